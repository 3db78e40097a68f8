// What brennic-url does with a long list on standard input before its first
// request: the list read (items split, share addresses taken, repeats
// dropped) and every item's URL made, for 10,000 and 100,000 distinct
// numbers and for 100,000 lines that are half repeats. Beside it, a floor
// that only scans the same bytes for their digit runs. Items per second are
// reported, so that the cost per item can be compared across the sizes: the
// same rate at both sizes is time that grows linearly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "lookup/item_list.h"
#include "lookup/request_address.h"

namespace {

constexpr char kWebHost[] = "www.example.com";
constexpr char kApiHost[] = "api.example.com";

// `lines` lines of seven-digit numbers in a scrambled order, one line in
// `repeatEvery` repeating the line before it (0: none), as a file saved on
// Windows would hold them.
std::string numberLines(std::int64_t lines, std::int64_t repeatEvery) {
  std::string text;
  std::int64_t number = 0;
  for (std::int64_t i = 0; i < lines; ++i) {
    if (repeatEvery == 0 || i % repeatEvery != 0) number = 1000000 + (i * 7919) % 9000000;
    text += std::to_string(number) + "\r\n";
  }
  return text;
}

void setItems(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void readList(benchmark::State& state) {
  const std::string text = numberLines(state.range(0), state.range(1));
  for (auto _ : state) {
    const ItemList items(text, kWebHost, ItemKinds::NumbersAndAddresses, kAnyNumberOfItems);
    benchmark::DoNotOptimize(items.count());
  }
  setItems(state);
}

// The list, then one URL per distinct item, as the program makes them all
// before it asks for the first.
void readListAndMakeUrls(benchmark::State& state) {
  const std::string text = numberLines(state.range(0), state.range(1));
  for (auto _ : state) {
    const ItemList items(text, kWebHost, ItemKinds::NumbersAndAddresses, kAnyNumberOfItems);
    for (std::int32_t i = 0; i < items.count(); ++i) {
      Text url = requestAddressOf(kApiHost, items.number(i));
      benchmark::DoNotOptimize(url.bytes());
    }
  }
  setItems(state);
}

// The least any reader does: every byte looked at once, the digit runs
// counted.
void scanFloor(benchmark::State& state) {
  const std::string text = numberLines(state.range(0), state.range(1));
  for (auto _ : state) {
    std::int64_t runs = 0;
    bool inRun = false;
    for (const char c : text) {
      const bool digit = c >= '0' && c <= '9';
      runs += digit && !inRun;
      inRun = digit;
    }
    benchmark::DoNotOptimize(runs);
  }
  setItems(state);
}

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Args({10000, 0})->Args({100000, 0})->Args({100000, 2});
  benchmark->ArgNames({"lines", "repeatEvery"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(readList)->Apply(sizes);
BENCHMARK(readListAndMakeUrls)->Apply(sizes);
BENCHMARK(scanFloor)->Apply(sizes);
