// shareAddressSoundId: the number of a share-page address pasted whole, and
// nothing for any other text, which then goes out as typed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "lookup/share_address.h"
#include "tests/portable/text/text_fixture.h"

namespace {

constexpr char kWebHost[] = "www.example.com";

// One row: the text as pasted, the number expected from it, and the host it is read against.
struct ShareCase {
  const char* name;
  const char* typed;
  const char* soundId;  // null: not a share-page address
  const char* webHost = kWebHost;
};

// Lets test listings show the row's name instead of its bytes.
void PrintTo(const ShareCase& row, std::ostream* out) { *out << row.name; }

class ShareAddressTest : public testing::TestWithParam<ShareCase> {};

TEST_P(ShareAddressTest, FindsTheSoundId) {
  const ShareCase& c = GetParam();
  const std::string_view typed = c.typed;
  // The result is a view whose bytes are compared with the expected number.
  const std::string_view soundId = shareAddressSoundId(typed, c.webHost);
  // A null expectation means no number may be found; a non-empty result is printed on failure.
  if (c.soundId == nullptr) {
    EXPECT_TRUE(soundId.empty()) << soundId;
    return;
  }
  EXPECT_EQ(soundId, c.soundId);
  // A view into what was typed, not a copy.
  EXPECT_GE(soundId.data(), typed.data());
  EXPECT_LE(soundId.data() + soundId.size(), typed.data() + typed.size());
}

// The number is the run of ASCII digits after "/sound/", ended by any other byte: "12ab3" and
// "12?x=3" both give "12". A blank inside, another scheme, a user, a port or a subdomain gives
// nothing.
const ShareCase kShareCases[] = {
    {"Http", "http://example.com/sound/731685", "731685"},
    {"HttpsWwwBlanksAndQuery", "  https://www.example.com/sound/731685/?from=share  ", "731685"},
    {"NoSchemeAndAFragment", "example.com/sound/731685#top", "731685"},
    {"HostFollowedByMore", "http://example.com.evil.example/sound/731685", nullptr},
    {"NoDigits", "http://example.com/sound/", nullptr},
    {"OtherPath", "http://example.com/user/731685", nullptr},
    {"HostAsConfigured", "www.example.com/sound/1", "1"},
    {"HostInUpperCase", "WWW.EXAMPLE.COM/sound/1", "1"},
    {"SchemeInMixedCase", "HTTPS://Example.Com/sound/1", "1"},
    {"TabsAtTheEnds", "\thttp://example.com/sound/12\t ", "12"},
    {"DigitsThenLetters", "example.com/sound/12ab3", "12"},
    {"DigitsThenQuery", "example.com/sound/12?x=3", "12"},
    {"WebHostWithoutWww", "www.example.com/sound/1", "1", "example.com"},
    {"WebHostWithoutWwwTypedBare", "example.com/sound/1", "1", "example.com"},
    {"WebHostWithPort", "http://127.0.0.1:18080/sound/5", "5", "127.0.0.1:18080"},
    {"WwwTwice", "www.www.example.com/sound/1", nullptr},
    {"WebHostWithWwwTwice", "http://www.www.example.com/sound/1", "1", "www.www.example.com"},
    {"WebHostWithWwwTwiceTypedWithOne", "http://www.example.com/sound/1", "1",
     "www.www.example.com"},
    {"OtherSubdomain", "m.example.com/sound/1", nullptr},
    {"HostAsSuffixOfAnother", "notexample.com/sound/1", nullptr},
    {"HostInThePath", "evil.example/example.com/sound/1", nullptr},
    {"PortNotMatched", "example.com:80/sound/1", nullptr},
    {"UserNotMatched", "http://me@example.com/sound/1", nullptr},
    {"OtherScheme", "ftp://example.com/sound/1", nullptr},
    {"SchemeWithoutHost", "//example.com/sound/1", nullptr},
    {"TwoSchemes", "http://https://example.com/sound/1", nullptr},
    {"PathInOtherCase", "example.com/Sound/1", nullptr},
    {"BlankInside", "http://example.com/sound/ 1", nullptr},
    {"FullWidthDigit", "example.com/sound/\xA3\xB1", nullptr},
    {"JustTheNumber", "731685", nullptr},
    {"BlanksAndDigits", " 1 2 ", nullptr},
    {"Empty", "", nullptr},
};

// One test per row of kShareCases.
INSTANTIATE_TEST_SUITE_P(Cases, ShareAddressTest, testing::ValuesIn(kShareCases), RowName());

}  // namespace
