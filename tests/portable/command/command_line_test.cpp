// brennic-url's command line: its options wherever they stand before "--",
// the first unknown one refused whatever else is asked, and the item
// arguments joined for the list of items.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/command/command_line.h"
#include "tests/shared/row_name.h"

namespace {

// One row of the table: the arguments to read and the fields the resulting CommandRequest must
// hold, with "" standing for no unknown option and for absent items.
struct CommandLineCase {
  const char* name;
  // The program's name is left out here because the test puts "brennic-url" in front as argv[0].
  std::vector<const char*> arguments;  // after the program's name
  CommandAction action;
  bool tabbed;
  const char* unknownOption;
  // True when any argument was taken as an item, even if no items are joined: in "UnknownOption",
  // {"-x", "1"} gives itemArguments true but items "".
  bool itemArguments;
  // Items are joined with one line break between them, so {"", ""} gives "\n" and {"", "7"} gives
  // "\n7"; help, version and refused requests leave them "".
  const char* items;  // joined; "" for the absent text
};

// Prints only the row's name, so a failure shows which row failed rather than the row's fields.
void PrintTo(const CommandLineCase& row, std::ostream* out) { *out << row.name; }

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsOptionsAndItems) {
  const CommandLineCase& c = GetParam();
  std::vector<const char*> argv = {"brennic-url"};
  argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
  // The argument count is the vector's size, with argv[0] included, cast to the int that
  // readCommandLine takes.
  const CommandRequest request = readCommandLine(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(request.action, c.action);
  EXPECT_EQ(request.tabbed, c.tabbed);
  EXPECT_EQ(request.unknownOption, c.unknownOption);
  EXPECT_EQ(request.itemArguments, c.itemArguments);
  EXPECT_EQ(request.items.view(), c.items);
}

// Short aliases keep each row of the table on one line.
constexpr CommandAction kLookUp = CommandAction::LookUp;
constexpr CommandAction kHelp = CommandAction::Help;
constexpr CommandAction kVersion = CommandAction::Version;
constexpr CommandAction kRefused = CommandAction::UsageError;

// Some rows to note: "HelpBeforeVersion" shows that help wins over version in either order.
// "FirstUnknownOptionNamed" names "--all" rather than "-q", and still sets tabbed from the "--tsv"
// before it. After "--", as in "ItemsAfterTheEndOfOptions", even "-5" and "--tsv" are items.
const CommandLineCase kCommandLineCases[] = {
    {"Nothing", {}, kLookUp, false, "", false, ""},
    {"OneItem", {"123"}, kLookUp, false, "", true, "123"},
    {"ItemsOnLinesOfTheirOwn",
     {"1", "http://x/sound/2", "3,4"},
     kLookUp,
     false,
     "",
     true,
     "1\nhttp://x/sound/2\n3,4"},
    {"TsvBeforeItems", {"--tsv", "1", "2"}, kLookUp, true, "", true, "1\n2"},
    {"TsvAfterItems", {"1", "--tsv"}, kLookUp, true, "", true, "1"},
    {"TsvAlone", {"--tsv"}, kLookUp, true, "", false, ""},
    {"ShortHelp", {"-h"}, kHelp, false, "", false, ""},
    {"LongHelpBesideItems", {"1", "--help"}, kHelp, false, "", true, ""},
    {"Version", {"--version"}, kVersion, false, "", false, ""},
    {"HelpBeforeVersion", {"--version", "-h"}, kHelp, false, "", false, ""},
    {"UnknownOption", {"-x", "1"}, kRefused, false, "-x", true, ""},
    {"FirstUnknownOptionNamed",
     {"--tsv", "--all", "-q", "--help"},
     kRefused,
     true,
     "--all",
     false,
     ""},
    {"OptionInAnotherCase", {"--TSV"}, kRefused, false, "--TSV", false, ""},
    {"NegativeNumberIsAnOption", {"-5"}, kRefused, false, "-5", false, ""},
    {"LoneDashIsAnItem", {"-"}, kLookUp, false, "", true, "-"},
    {"ItemsAfterTheEndOfOptions", {"--", "-5", "--tsv"}, kLookUp, false, "", true, "-5\n--tsv"},
    {"EmptyArgumentIsAnItemOfNothing", {""}, kLookUp, false, "", true, ""},
    {"EmptyArguments", {"", ""}, kLookUp, false, "", true, "\n"},
    {"EmptyArgumentBesideAnItem", {"", "7"}, kLookUp, false, "", true, "\n7"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest, testing::ValuesIn(kCommandLineCases), RowName());

}  // namespace

namespace {

// "--save" takes its folder from the next argument or after "=", and the
// folder is never an item.
TEST(CommandLineSaveTest, TakesTheFolderAndLeavesTheItems) {
  // The value after "--save" is taken as the folder even when it looks like an option, as the
  // "--tsv" row shows.
  const struct {
    std::vector<const char*> arguments;
    bool save;
    const char* folder;
    const char* unknownOption;
    const char* items;
    // An index into argv, with argv[0] counted: {"--save", "d", "1"} gives 2 for "d", and {"1",
    // "--save=C:\\m\\o", "2"} gives 2 for the "--save=" argument itself. It is 0 when there is no
    // folder.
    int folderArgument;  // where the wide command line holds the folder
  } cases[] = {
      {{"--save", "d", "1"}, true, "d", "", "1", 2},
      {{"1", "--save=C:\\m\\o", "2"}, true, "C:\\m\\o", "", "1\n2", 2},
      {{"--save", "--tsv", "1"}, true, "--tsv", "", "1", 2},
      {{"1", "--save"}, true, "", "--save", "", 0},
      {{"--save=", "1"}, true, "", "--save=", "", 1},
      {{"--", "--save", "d"}, false, "", "", "--save\nd", 0},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"brennic-url"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const CommandRequest request = readCommandLine(static_cast<int>(argv.size()), argv.data());
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(request.save, c.save);
    EXPECT_EQ(request.saveFolder, c.folder);
    EXPECT_EQ(request.unknownOption, c.unknownOption);
    EXPECT_EQ(request.items.view(), c.items);
    EXPECT_EQ(request.saveFolderArgument, c.folderArgument);
  }
}

// "--utf8" asks for UTF-8 wherever it stands before "--", and is no item.
TEST(CommandLineUtf8Test, AsksForUtf8AsAnOptionOnly) {
  // "--UTF8" is expected to set neither utf8 nor an item, because option names are matched in
  // their exact case.
  const struct {
    std::vector<const char*> arguments;
    bool utf8;
    const char* items;
  } cases[] = {
      {{"1"}, false, "1"},
      {{"--utf8", "1"}, true, "1"},
      {{"1", "--utf8", "--tsv"}, true, "1"},
      {{"--", "--utf8"}, false, "--utf8"},
      {{"--UTF8"}, false, ""},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"brennic-url"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const CommandRequest request = readCommandLine(static_cast<int>(argv.size()), argv.data());
    // front() needs a first argument, which every row has.
    SCOPED_TRACE(c.arguments.front());
    EXPECT_EQ(request.utf8, c.utf8);
    EXPECT_EQ(request.items.view(), c.items);
  }
}

// "--save 731685" and nothing after it: the folder is likely forgotten (a
// usage error when someone types standard input); a folder of digits with
// items after it, or given with "=", is a folder.
TEST(CommandLineSaveTest, TellsAFolderThatLooksLikeTheOnlyItem) {
  // True only when the folder is a separate argument made only of digits and no item follows it.
  // In the second row, "-j 2" after the folder is an option with its count, so the folder is still
  // the only item-like argument and the row is true.
  const struct {
    std::vector<const char*> arguments;
    bool looksLikeAnItem;
  } cases[] = {
      {{"--save", "731685"}, true},     {{"--tsv", "--save", "2024", "-j", "2"}, true},
      {{"--save", "2024", "1"}, false}, {{"--save=2024"}, false},
      {{"--save", "music"}, false},     {{"--save", "12a"}, false},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"brennic-url"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const CommandRequest request = readCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(request.saveFolderLooksLikeAnItem, c.looksLikeAnItem) << c.arguments.size();
  }
}

}  // namespace

namespace {

// The lookups at a time: 4 unless a count from 1 to 8 is given, which is
// never an item; any other count is refused.
TEST(CommandLineJobsTest, TakesTheCountOrRefusesIt) {
  // Among the rows, "-j4" is refused as an unknown option because the count is not read from the
  // same argument. When the count is given twice, as in "-j 2 --jobs=3", the last one wins and
  // gives 3. A "-j" with nothing after it is refused under its own name.
  const struct {
    std::vector<const char*> arguments;
    std::int32_t jobs;
    const char* unknownOption;
    const char* items;
  } cases[] = {
      {{"1", "2"}, 4, "", "1\n2"},
      {{"-j", "1", "7"}, 1, "", "7"},
      {{"7", "--jobs", "8"}, 8, "", "7"},
      {{"--jobs=2", "7"}, 2, "", "7"},
      {{"-j", "2", "--jobs=3", "7"}, 3, "", "7"},
      {{"-j", "0", "7"}, 0, "-j", ""},
      {{"-j", "9", "7"}, 0, "-j", ""},
      {{"--jobs=12", "7"}, 0, "--jobs=12", ""},
      {{"--jobs=", "7"}, 0, "--jobs=", ""},
      {{"--jobs", "x"}, 0, "--jobs", ""},
      {{"--jobs", "-1"}, 0, "--jobs", ""},
      {{"7", "-j"}, 0, "-j", ""},
      {{"-j4", "7"}, 4, "-j4", ""},
      {{"--", "-j", "2"}, 4, "", "-j\n2"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"brennic-url"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const CommandRequest request = readCommandLine(static_cast<int>(argv.size()), argv.data());
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    // Refused rows leave jobs unchecked, so the 0 they hold is only a placeholder and is never
    // compared.
    if (*c.unknownOption == '\0') {
      EXPECT_EQ(request.jobs, c.jobs);
    }
    EXPECT_EQ(request.unknownOption, c.unknownOption);
    // The expected action follows from the row: LookUp when nothing is refused, UsageError
    // otherwise. Refused rows also expect no items.
    EXPECT_EQ(request.action,
              *c.unknownOption == '\0' ? CommandAction::LookUp : CommandAction::UsageError);
    EXPECT_EQ(request.items.view(), c.items);
  }
}

}  // namespace
