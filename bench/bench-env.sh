# Sourced by the Windows benchmarks' run.sh with the script's arguments:
# installs what is missing, takes the options they all have and gives the
# helpers they share. Sets `root`, `arch` and `rounds`; the other arguments
# are left in BENCH_ARGS.
#   --arch=i686|x86_64   the build to measure; else BRENNIC_BENCH_ARCH, else
#                        the one this machine runs
#   --rounds=N           how many times each is measured, where the
#                        benchmark takes it (else its own default)
# BRENNIC_BENCH_DISPLAY is the first virtual display number tried (99).
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/wine-env.sh"
bash "$root/scripts/install-deps.sh"
arch="${BRENNIC_BENCH_ARCH:-}"
rounds=""
BENCH_ARGS=()
for argument in "$@"; do
  case "$argument" in
    --arch=*) arch="${argument#--arch=}" ;;
    --rounds=*) rounds="${argument#--rounds=}" ;;
    *) BENCH_ARGS+=("$argument") ;;
  esac
done
arch="${arch:-$(brennic_machine_arch)}"
case "$arch" in
  i686 | x86_64) ;;
  *)
    echo "unknown Windows build: $arch (i686 or x86_64)" >&2
    exit 2
    ;;
esac

# Makes the Wine prefix of build BUILD outside the timing, with the settings
# of brennic_wine_settings, and ends its server, as a server started without
# a display would serve the runs without one.
bench_prepare_prefix() {
  brennic_wine_settings "$arch" "$1/wineprefix"
  "$root/scripts/wine-run.sh" --arch="$arch" cmd /c exit >/dev/null 2>&1 || true
  "$WINESERVER" -k 2>/dev/null || true
}

# Waits up to five seconds for FILE, which a server started beside the
# benchmark writes once it listens.
bench_wait_for() {
  for _ in $(seq 50); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  echo "no word from the benchmark's server in $1" >&2
  return 1
}

# Runs SCRIPT (bash, given ARGUMENTS as $1...) in a virtual display, the
# Wine server kept up throughout, as on a running desktop. No window manager
# runs there: Wine waits two seconds for one whenever a window is hidden, so
# every close takes that long, outside the timing.
bench_in_display() {
  local script="$1"
  shift
  xvfb-run -a -n "${BRENNIC_BENCH_DISPLAY:-99}" -s "-screen 0 1024x768x24" bash -c '
    "$WINESERVER" -p 60
    status=0
    '"$script"' || status=$?
    "$WINESERVER" -k
    exit $status
  ' bench "$@"
}

# The median of the values of the lines KEY=value in FILE.
bench_median() {
  sed -n "s/^$1=//p" "$2" | sort -n |
    awk '{v[NR] = $1} END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'
}

# The median of the ratios program_KEY / floor_KEY taken pair by pair, the
# two of a pair measured one right after the other in FILE: steadier than
# the ratio of the medians when the machine's load changes during a run.
bench_paired_ratio() {
  sed -n "s/^\(program\|floor\)_$1=/\1 /p" "$2" |
    awk '{value[$1] = $2} ("program" in value) && ("floor" in value) {
      print value["program"] / value["floor"]; split("", value)
    }' | sort -n |
    awk '{v[NR] = $1} END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'
}

bench_ratio_header() {
  printf "%-34s %12s %12s %8s %8s\n" "" "program" "floor" "ratio" "paired"
}

# One line of the medians of program_KEY and floor_KEY in FILE, the ratio of
# the medians, checked against BOUND if one is given, and the paired ratio:
#   bench_ratio LABEL KEY FILE [BOUND]
bench_ratio() {
  awk -v label="$1" -v p="$(bench_median "program_$2" "$3")" -v f="$(bench_median "floor_$2" "$3")" \
    -v paired="$(bench_paired_ratio "$2" "$3")" -v bound="${4:-}" 'BEGIN {
    printf "%-34s %9.2f ms %9.2f ms %7.3fx %7.3fx", label, p, f, p / f, paired
    if (bound != "") printf "  (median ratio at most %.2fx: %s)", bound, p / f <= bound ? "within" : "OVER"
    printf "\n"
  }'
}
