// How the body takes memory, over the failing heap (tests/stand_ins), which
// refuses blocks larger than kFailingHeapLargestBlock. Running out while the
// body grows is not fatal: reading stops and the bytes received are kept.
#include <gtest/gtest.h>

#include <string>

#include "runtime/http/http_fetch_body.h"
#include "tests/stand_ins/failing_heap.h"

namespace {

std::string bytesOf(const ByteSet& set) {
  return std::string(reinterpret_cast<const char*>(set.data()), set.size());
}

TEST(FetchBodyOutOfMemoryTest, KeepsWhatItHasWhenTheBlockCannotGrow) {
  const std::string chunk(10000, 'c');
  FetchBody body;
  std::string kept;
  while (body.append(chunk.data(), chunk.size())) kept += chunk;

  ASSERT_FALSE(kept.empty());
  EXPECT_LE(kept.size(), kFailingHeapLargestBlock);
  // A failed growth leaves the body as it was.
  EXPECT_EQ(body.size(), kept.size());
  EXPECT_TRUE(bytesOf(body.toByteSet()) == kept);  // not printed: tens of kilobytes
}

TEST(FetchBodyGrowthTest, ManySmallChunksTakeFewResizes) {
  // Doubling: a dozen resizes for 3,000 bytes, where growing by each chunk
  // would take a thousand and cost quadratic time.
  FetchBody body;
  const std::size_t before = failingHeapRequestCount();
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(body.append("abc", 3));
  EXPECT_LE(failingHeapRequestCount() - before, 12u);
}

TEST(FetchBodyOutOfMemoryTest, HugeAnnouncedLengthFallsBackToGrowing) {
  // A false, huge announcement must not decide the body's fate: when its
  // length cannot be had, memory is taken as bytes arrive. The length is
  // one that is taken on trust, so the one-step request is made and refused.
  constexpr std::size_t kAnnounced = FetchBody::kMostTrusted / 2;
  static_assert(kAnnounced > kFailingHeapLargestBlock, "the heap must refuse the announced length");
  FetchBody body;
  body.expect(kAnnounced);
  ASSERT_TRUE(body.append("abc", 3));
  EXPECT_EQ(bytesOf(body.toByteSet()), "abc");
}

TEST(FetchBodyOutOfMemoryTest, AnnouncementIsTakenOnTrustOnlyUpToItsBound) {
  // Within the bound the announced length is asked for in one step; beyond
  // it nothing larger than what has arrived is asked for.
  FetchBody honest;
  honest.expect(FetchBody::kMostTrusted);
  ASSERT_TRUE(honest.append("abc", 3));
  EXPECT_EQ(failingHeapLargestRequest(), FetchBody::kMostTrusted);

  FetchBody boastful;
  boastful.expect(FetchBody::kMostTrusted + 1);
  ASSERT_TRUE(boastful.append("abc", 3));
  EXPECT_EQ(failingHeapLargestRequest(), FetchBody::kMostTrusted) << "no larger request since";
}

}  // namespace
