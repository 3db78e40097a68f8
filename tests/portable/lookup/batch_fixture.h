// A lookup of many items for the tests: the items of a typed text, each
// settled in turn with the answer of a table.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "lookup/batch_results.h"

inline constexpr char kBatchWebHost[] = "www.example.com";

inline std::string addressAnswer(const std::string& address) {
  return R"({"id":1,"source":")" + address + R"(","a":"b"})";
}
inline const std::string kMissingAnswer = R"({"msg":"Sound not exist"})";
inline const std::string kNoAddressAnswer = R"({"id":1,"url":"http:\/\/x\/y.mp3","a":"b"})";
// A fetch that failed gives no body at all.
inline const std::string* const kNoBody = nullptr;

// Items past the answers are never settled.
struct Batch {
  Batch(const std::string& typed, const std::vector<const std::string*>& answers)
      : text(typed), items(text, kBatchWebHost), results(items) {
    for (std::size_t i = 0; i < answers.size(); ++i) {
      ByteSet body = answers[i] == nullptr
                         ? ByteSet()
                         : ByteSet::copyOf(answers[i]->data(), answers[i]->size());
      results.settle(static_cast<std::int32_t>(i), std::move(body));
    }
  }
  std::string text;
  ItemList items;
  BatchResults results;
};
