// The body as it arrives: the bytes come back in order, NUL bytes
// included, however the chunks fall and whether or not a length was
// announced, honestly or not; an empty body gives the absent set.
#include <gtest/gtest.h>

#include <cstddef>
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

TEST_P(FetchBodyTest, KeepsEveryByteInOrder) {
  const ChunkCase& c = GetParam();
  std::size_t total = 0;
  for (std::size_t chunk : c.chunks) total += chunk;
  std::string expected = patterned(total);

  FetchBody body;
  body.expect(c.announced);
  std::size_t at = 0;
  for (std::size_t chunk : c.chunks) {
    ASSERT_TRUE(body.append(expected.data() + at, chunk));
    at += chunk;
  }
  EXPECT_EQ(body.size(), total);
  EXPECT_EQ(bytesOf(body.toByteSet()), expected);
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

TEST(FetchBodyEmptyTest, GivesTheAbsentSet) {
  FetchBody body;
  EXPECT_TRUE(body.append("x", 0));
  EXPECT_TRUE(body.toByteSet().isAbsent());
}

}  // namespace
