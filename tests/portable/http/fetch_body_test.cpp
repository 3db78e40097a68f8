// The body as it arrives: the bytes come back in order, NUL bytes
// included, however the chunks fall and whether or not a length was
// announced, honestly or not; an empty body gives the absent set.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/http/http_fetch_body.h"
#include "tests/shared/row_name.h"

namespace {

std::string patterned(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

std::string bytesOf(const ByteSet& set) {
  return std::string(reinterpret_cast<const char*>(set.data()), set.size());
}

struct ChunkCase {
  const char* name;
  std::size_t announced;  // 0: none
  std::vector<std::size_t> chunks;
};

void PrintTo(const ChunkCase& row, std::ostream* out) { *out << row.name; }

class FetchBodyTest : public testing::TestWithParam<ChunkCase> {};

// Feeds the row's chunks to a body through `add(body, bytes, count)`, and
// checks that every byte comes back in order.
template <typename Add>
void expectEveryByteKept(const ChunkCase& c, Add add) {
  std::size_t total = 0;
  for (std::size_t chunk : c.chunks) total += chunk;
  std::string expected = patterned(total);

  FetchBody body;
  body.expect(c.announced);
  std::size_t at = 0;
  for (std::size_t chunk : c.chunks) {
    add(body, expected.data() + at, chunk);
    if (testing::Test::HasFatalFailure()) return;
    at += chunk;
  }
  EXPECT_EQ(body.size(), total);
  EXPECT_EQ(bytesOf(body.toByteSet()), expected);
}

TEST_P(FetchBodyTest, KeepsEveryByteInOrder) {
  expectEveryByteKept(GetParam(), [](FetchBody& body, const char* bytes, std::size_t count) {
    ASSERT_TRUE(body.append(bytes, count));
  });
}

// As the fetch reads: each read given room for one byte more than it
// fills, as a read asks for the announced length plus one.
TEST_P(FetchBodyTest, KeepsEveryByteReadInPlace) {
  expectEveryByteKept(GetParam(), [](FetchBody& body, const char* bytes, std::size_t count) {
    if (count == 0) return;  // a read that brings nothing ends the body
    unsigned char* room = body.room(count + 1);
    ASSERT_NE(room, nullptr);
    std::memcpy(room, bytes, count);
    body.commit(count);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, FetchBodyTest,
    testing::Values(ChunkCase{"OneChunk", 0, {5}},
                    ChunkCase{"ManySmallChunks", 0, std::vector<std::size_t>(1000, 3)},
                    ChunkCase{"ReadSizedChunks", 0, {10240, 10240, 10240, 5000}},
                    ChunkCase{"EmptyChunksBetween", 0, {7, 0, 9, 0}},
                    ChunkCase{"GrowingChunks", 0, {1, 2, 4, 100, 1000, 100000, 3}},
                    ChunkCase{"AnnouncedHonestly", 300000, {102400, 102400, 95200}},
                    ChunkCase{"MoreThanAnnounced", 10, {6, 6, 6, 6}},
                    ChunkCase{"LessThanAnnounced", 1000000, {400, 300}}),
    RowName());

// The cap of 16 MB: a body one byte short of it is kept; the append that
// would make it reach the cap is refused and marks the body too large,
// leaving it as it was.
struct CapCase {
  const char* name;
  std::vector<std::size_t> chunks;  // every append but the last succeeds
  std::size_t kept;
  bool tooLarge;
};

void PrintTo(const CapCase& row, std::ostream* out) { *out << row.name; }

class FetchBodyCapTest : public testing::TestWithParam<CapCase> {};

constexpr std::size_t k16MB = 16 * 1024 * 1024;

TEST_P(FetchBodyCapTest, KeepsWhatIsShortOfItOnly) {
  const CapCase& c = GetParam();
  static const std::string source = patterned(k16MB + 16);
  FetchBody body;
  std::size_t at = 0;
  for (std::size_t i = 0; i < c.chunks.size(); ++i) {
    const bool last = i + 1 == c.chunks.size();
    ASSERT_EQ(body.append(source.data() + at, c.chunks[i]), !last || !c.tooLarge) << "chunk " << i;
    at += c.chunks[i];
  }
  EXPECT_EQ(body.tooLarge(), c.tooLarge);
  ASSERT_EQ(body.size(), c.kept);
  ByteSet kept = body.toByteSet();
  EXPECT_TRUE(kept.size() == 0 || std::memcmp(kept.data(), source.data(), kept.size()) == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cap, FetchBodyCapTest,
    testing::Values(CapCase{"JustUnderInOneChunk", {k16MB - 1}, k16MB - 1, false},
                    CapCase{"JustUnderInTwoChunks", {k16MB - 2, 1}, k16MB - 1, false},
                    CapCase{"ReachedInOneChunk", {k16MB}, 0, true},
                    CapCase{"ReachedByTheLastByte", {k16MB - 1, 1}, k16MB - 1, true},
                    CapCase{"PassedByALargeChunk", {10, k16MB}, 10, true}),
    [](const testing::TestParamInfo<CapCase>& row) { return row.param.name; });

TEST(FetchBodyEmptyTest, GivesTheAbsentSet) {
  FetchBody body;
  EXPECT_TRUE(body.append("x", 0));
  EXPECT_TRUE(body.toByteSet().isAbsent());
}

}  // namespace
