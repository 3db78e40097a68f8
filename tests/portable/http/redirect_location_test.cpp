// Which statuses redirect, and where a redirection's Location leads: each
// kind of location resolved against the URL just requested, the "." and ".."
// segments of the result's path, and the locations that lead nowhere.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "runtime/http/http_redirect.h"

namespace {

struct LocationCase {
  const char* name;
  std::string_view base;
  std::string_view location;
  std::optional<std::string> resolved;  // empty: the absent text
};

void PrintTo(const LocationCase& row, std::ostream* out) { *out << row.name; }

class ResolveLocationTest : public testing::TestWithParam<LocationCase> {};

TEST_P(ResolveLocationTest, GivesTheAbsoluteUrl) {
  const LocationCase& c = GetParam();
  Text resolved = resolveLocation(c.base, c.location);
  if (c.resolved) {
    EXPECT_EQ(std::string(resolved.view()), *c.resolved);
  } else {
    EXPECT_TRUE(resolved.isAbsent()) << resolved.bytes();
  }
}

// A base with a folder, a query and a fragment, as the caller may pass it.
constexpr std::string_view kBase = "http://h:81/a/b/c?q=1#f";

INSTANTIATE_TEST_SUITE_P(
    Redirect, ResolveLocationTest,
    testing::Values(
        // A location with a scheme stands on its own, whatever the scheme:
        // the fetch decides which it follows.
        LocationCase{"Absolute", kBase, "http://o:82/x?y", "http://o:82/x?y"},
        LocationCase{"AbsoluteSecure", kBase, "https://o/x", "https://o/x"},
        LocationCase{"AbsoluteSchemeInCapitals", kBase, "HTTP://o/x", "HTTP://o/x"},
        LocationCase{"AbsoluteOtherScheme", kBase, "ftp://o/x", "ftp://o/x"},
        LocationCase{"SchemeWithoutAuthority", kBase, "mailto:a@b", "mailto:a@b"},
        LocationCase{"AbsoluteWithDots", kBase, "http://o/x/../y/./z", "http://o/y/z"},
        LocationCase{"SchemeRelative", kBase, "//o:83/x", "http://o:83/x"},
        LocationCase{"HostRelative", kBase, "/x?y=2", "http://h:81/x?y=2"},
        LocationCase{"Relative", kBase, "x?y=2", "http://h:81/a/b/x?y=2"},
        LocationCase{"RelativeUp", kBase, "../x", "http://h:81/a/x"},
        LocationCase{"RelativeUpPastTheRoot", kBase, "../../../../x", "http://h:81/x"},
        LocationCase{"RelativeDotsInside", kBase, "./x/./y/../z", "http://h:81/a/b/x/z"},
        LocationCase{"RelativeDotAlone", kBase, ".", "http://h:81/a/b/"},
        LocationCase{"RelativeDotDotAlone", kBase, "..", "http://h:81/a/"},
        LocationCase{"RelativeEndingInDotDot", kBase, "x/..", "http://h:81/a/b/"},
        // A digit first is no scheme: "1x:" is a path segment.
        LocationCase{"ColonInARelativePath", kBase, "1x:2", "http://h:81/a/b/1x:2"},
        // The query is no path: its dots stay.
        LocationCase{"DotsInTheQueryKept", kBase, "/a/../x?p=../q/./r", "http://h:81/x?p=../q/./r"},
        LocationCase{"QueryOnly", kBase, "?z=3", "http://h:81/a/b/c?z=3"},
        LocationCase{"FragmentOnly", kBase, "#g", "http://h:81/a/b/c?q=1#g"},
        LocationCase{"BlanksAround", kBase, " \t/x \t", "http://h:81/x"},
        LocationCase{"BaseWithoutPath", "http://h:81", "x", "http://h:81/x"},
        LocationCase{"BaseWithQueryOnly", "http://h:81?q", "x", "http://h:81/x"},
        LocationCase{"BaseFolderOnly", "http://h:81/a/", "x", "http://h:81/a/x"},
        LocationCase{"Empty", kBase, "", std::nullopt},
        LocationCase{"BlanksOnly", kBase, " \t ", std::nullopt},
        LocationCase{"BaseNotAbsolute", "h:81/a/b", "x", std::nullopt}),
    [](const testing::TestParamInfo<LocationCase>& row) { return row.param.name; });

// Only these five statuses lead on; every other, its neighbours included,
// is the answer itself.
TEST(IsRedirectionTest, FollowsOnlyTheFiveRedirectingStatuses) {
  for (unsigned long status : {301, 302, 303, 307, 308}) {
    EXPECT_TRUE(isRedirection(status)) << status;
  }
  for (unsigned long status : {0, 200, 204, 300, 304, 305, 306, 309, 310, 404, 500, 0x1012E}) {
    EXPECT_FALSE(isRedirection(status)) << status;
  }
}

}  // namespace
