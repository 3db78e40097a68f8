// Focus order computed from a window description: the main window's own,
// and a description whose tab indices differ.
#include <gtest/gtest.h>

#include <vector>

#include "app/main_window.h"
#include "runtime/window/tab_order.h"

// The main window's handlers are not under test here.
void onDownloadClicked() {}
void onSaveRequested() {}
void onHintClicked() {}
void pickUpCopiedAddresses() {}
bool takesDroppedText(std::string_view) { return false; }
void onTextDropped(Text) {}

namespace {

// The flags are copied into a fixed array of 16, so focusable must not be longer. computeTabOrder
// fills order and returns how many entries it wrote, which bounds the vector.
std::vector<int> tabOrderOf(const WindowDescription& window, std::vector<bool> focusable) {
  bool flags[16] = {};
  for (std::size_t i = 0; i < focusable.size(); ++i) flags[i] = focusable[i];
  int order[16];
  int count = computeTabOrder(window, flags, order);
  return std::vector<int>(order, order + count);
}

// Uses the same flag copy as tabOrderOf. firstFocusEntry gives an entry index, or -1 when no entry
// can take focus.
int firstFocusOf(const WindowDescription& window, std::vector<bool> focusable) {
  bool flags[16] = {};
  for (std::size_t i = 0; i < focusable.size(); ++i) flags[i] = focusable[i];
  return firstFocusEntry(window, flags);
}

// One flag per main-window entry: false for entry 0 and for the label's place.
const std::vector<bool> kAllButLabel = {false, true, true, false, true};

TEST(MainWindowFocusTest, EditBoxThenHintThenDownload) {
  // The expected order is written with the entry ids, so it holds however the ids are numbered.
  EXPECT_EQ(tabOrderOf(kMainWindowDescription, kAllButLabel),
            (std::vector<int>{kIdEditBox, kHintButton, kDownloadButton}));
  EXPECT_EQ(firstFocusOf(kMainWindowDescription, kAllButLabel), kIdEditBox);
}

TEST(MainWindowFocusTest, DescriptionMarksOnlyTheLabelAsNoTabStop) {
  // Starts at 1, skipping entry 0, which the flag tables also mark as never focusable.
  for (int entry = 1; entry < kMainWindowDescription.entryCount; ++entry) {
    EXPECT_EQ(kMainWindowDescription.entries[entry].tabStop, entry != kIdLabel) << entry;
  }
}

TEST(MainWindowFocusTest, ADisabledEditBoxPassesFirstFocusToTheLastButtonListed) {
  // With the edit box's flag false, first focus goes to the hint button. With no focusable entry
  // there is none, and -1 comes back.
  EXPECT_EQ(firstFocusOf(kMainWindowDescription, {false, true, true, false, false}), kHintButton);
  EXPECT_EQ(firstFocusOf(kMainWindowDescription, {false, false, false, false, false}), -1);
}

// stepTabOrder moves one place through order and wraps at both ends. A current that is not in the
// order, such as 3 or -1, goes to the first entry going forward and to the last going back. An
// empty order gives -1.
TEST(TabOrderTest, WrapsBothWays) {
  const int order[] = {4, 2, 1};
  const struct {
    int current;
    bool forward;
    int expected;
  } cases[] = {{4, true, 2},  {2, true, 1}, {1, true, 4},  {4, false, 1}, {1, false, 2},
               {2, false, 4}, {3, true, 4}, {3, false, 1}, {-1, true, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(stepTabOrder(order, 3, c.current, c.forward), c.expected)
        << c.current << (c.forward ? " forward" : " backward");
  }
  EXPECT_EQ(stepTabOrder(order, 0, 4, true), -1);
}

TEST(TabOrderTest, SortsByTabIndexKeepingListedOrderForTies) {
  // Entry 0 is the window, never focusable. The buttons carry tab indices 2, 1, 2, 1, so each
  // index has a tie.
  const ControlDescription entries[] = {
      {ControlKind::Window, "", 0, 0, 10, 10, "", true, false, false, 0, nullptr},
      {ControlKind::Button, "a", 0, 0, 1, 1, "", true, false, true, 2, nullptr},
      {ControlKind::Button, "b", 0, 0, 1, 1, "", true, false, true, 1, nullptr},
      {ControlKind::Button, "c", 0, 0, 1, 1, "", true, false, true, 2, nullptr},
      {ControlKind::Button, "d", 0, 0, 1, 1, "", true, false, true, 1, nullptr},
  };
  // Five entries, the count matching the array.
  const WindowDescription window = {7, entries, 5};
  const std::vector<bool> all = {false, true, true, true, true};
  // Listed from the last entry: d, c, b, a; sorted stably by index.
  EXPECT_EQ(tabOrderOf(window, all), (std::vector<int>{4, 2, 3, 1}));
  // Ties go to the entry examined first, the last one listed.
  EXPECT_EQ(firstFocusOf(window, all), 4);
}

}  // namespace
