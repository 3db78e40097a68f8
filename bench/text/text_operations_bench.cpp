// findText ignoring case, decodeJsonEscapes and extractBetween over
// answer-shaped texts of 300 KB and 16 MB, each beside a floor that does the
// least work over the same bytes (memmem for a search, one memcpy for a
// rewrite). Bytes per second are reported, so the cost per byte can be
// compared across the two sizes. Every Text made here is owned and released
// by the benchmark that made it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string.h>  // memmem

#include "bench/text/answer_text.h"
#include "lookup/extract_between.h"
#include "lookup/json_string.h"
#include "runtime/text/text_operations.h"

namespace {

constexpr std::int64_t kSmall = 300 * 1024;
constexpr std::int64_t kLarge = 16 * 1024 * 1024;

// Absent from the answers, so both the search and its floor read everything.
constexpr char kNotFound[] = "Sound not exist";

void setBytes(benchmark::State& state, const Text& text) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.length());
}

void findIgnoringCase(benchmark::State& state) {
  const Text text = answerShapedText(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(findText(text, kNotFound, true));
  setBytes(state, text);
}

void findFloor(benchmark::State& state) {
  const Text text = answerShapedText(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(memmem(text.bytes(), static_cast<std::size_t>(text.length()),
                                    kNotFound, sizeof kNotFound - 1));
  }
  setBytes(state, text);
}

// A whole answer, escapes and double-byte characters throughout, where the
// lookup decodes only the address: the walk's cost per byte.
void decodeEscapes(benchmark::State& state) {
  const Text text = answerShapedText(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    Text result = decodeJsonEscapes(text);
    benchmark::DoNotOptimize(result.bytes());
  }
  setBytes(state, text);
}

void copyFloor(benchmark::State& state) {
  const Text text = answerShapedText(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    // One fresh block per pass, as a result would need.
    Text copy = Text::withLength(text.length());
    std::memcpy(copy.writableBytes(), text.bytes(), static_cast<std::size_t>(text.length()));
    benchmark::DoNotOptimize(copy.bytes());
  }
  setBytes(state, text);
}

void extractSource(benchmark::State& state) {
  const Text text = answerShapedText(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    Text result = extractBetween(text, kSourceLeftMarker, kSourceRightMarker, 1);
    benchmark::DoNotOptimize(result.bytes());
  }
  setBytes(state, text);
}

void extractFloor(benchmark::State& state) {
  const Text text = answerShapedText(static_cast<std::int32_t>(state.range(0)));
  const char* end = text.bytes() + text.length();
  for (auto _ : state) {
    const char* left =
        static_cast<const char*>(memmem(text.bytes(), static_cast<std::size_t>(text.length()),
                                        kSourceLeftMarker, sizeof kSourceLeftMarker - 1));
    const char* from = left + sizeof kSourceLeftMarker - 1;
    const char* right =
        static_cast<const char*>(memmem(from, static_cast<std::size_t>(end - from),
                                        kSourceRightMarker, sizeof kSourceRightMarker - 1));
    Text piece = Text::copyOf(from, static_cast<std::size_t>(right - from));
    benchmark::DoNotOptimize(piece.bytes());
  }
  setBytes(state, text);
}

}  // namespace

BENCHMARK(findIgnoringCase)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(findFloor)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(decodeEscapes)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(copyFloor)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(extractSource)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(extractFloor)->Arg(kSmall)->Arg(kLarge);
