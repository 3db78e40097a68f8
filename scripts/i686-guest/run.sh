# Run by the guest's boot.sh from the disk of the run: sets up the virtual
# display and the Wine prefix as the windows stage does, then runs each test
# of tests.sh, writing to the console (the host's log) a line for each and
# the last lines of the output of those that fail.
set -u
payload="$(cd "$(dirname "$0")" && pwd)"
export HOME=/root USER=root PATH=/usr/sbin:/usr/bin:/sbin:/bin
say() { echo "brennic-guest: $*"; }
since() { echo $(( $(date +%s) - $1 )); }

# The build's files are at the host's paths, as the tests were configured.
root="$(cat "$payload/root.path")"
mkdir -p "$(dirname "$root")"
ln -s "$payload/tree" "$root"
cd "$root"
say "up after $(cut -d' ' -f1 /proc/uptime) s"

Xvfb :7 -screen 0 1024x768x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
for _ in $(seq 100); do [ -S /tmp/.X11-unix/X7 ] && break; sleep 0.2; done
[ -S /tmp/.X11-unix/X7 ] || { say "Xvfb did not start:"; cat /tmp/xvfb.log; exit 1; }
export DISPLAY=:7

# The Wine prefix and its server, started apart from the tests.
start=$(date +%s)
. scripts/wine-env.sh
run=(scripts/wine-run.sh --prefix="$root/build-win/wineprefix" --arch=i686)
"${run[@]}" cmd /c exit </dev/null >/dev/null 2>&1 || true
brennic_wine_settings i686 "$root/build-win/wineprefix"
"$WINESERVER" -w
"$WINESERVER" -p </dev/null >/dev/null 2>&1
"${run[@]}" cmd /c exit </dev/null >/dev/null 2>&1 || say "the first Wine start failed"
say "first Wine start: $(since "$start") s"

passed=0 failed=0
# run_test NAME TIMEOUT FOLDER COMMAND...
run_test() {
  local name="$1" limit="$2" folder="$3" start status
  shift 3
  start=$(date +%s)
  mkdir -p "$folder"
  (cd "$folder" && timeout -k 10 "$limit" "$@") </dev/null >"/tmp/$name.log" 2>&1
  status=$?
  # A filter that matches no case passes in GoogleTest: here it fails.
  local ran
  ran="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "/tmp/$name.log" | tr -d '\r')"
  if [ "$status" = 0 ] && [ "${ran:-0}" -gt 0 ]; then
    passed=$((passed + 1))
    say "passed $name ($ran cases) in $(since "$start") s"
  else
    failed=$((failed + 1))
    [ "$status" = 0 ] && status="0, but no case ran"
    [ "$status" = 124 ] && status="124, timed out after $limit s"
    say "FAILED $name in $(since "$start") s (status $status); its last lines:"
    tail -n 80 "/tmp/$name.log" | sed 's/^/  | /'
  fi
}
. "$payload/tests.sh"
say "result: $passed passed, $failed failed"
