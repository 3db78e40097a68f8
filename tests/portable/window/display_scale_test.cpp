// The scaling of the description's figures to a DPI: MulDiv's rounding,
// which the Windows build checks against MulDiv itself, and the bounds
// within which it stays in 32 bits.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "runtime/window/display_scale.h"

namespace {

struct ScaleRow {
  int value, numerator, denominator, scaled;
};

const ScaleRow kAsMulDiv[] = {
    {298, 96, 96, 298},
    {298, 120, 96, 373},  // 372.5: the half goes up
    {142, 120, 96, 178},
    {142, 144, 96, 213},
    {142, 192, 96, 284},
    {-12, 120, 96, -15},
    {-11, 120, 96, -14},
    {-18, 96, 144, -12},
    {-1, 1, 2, -1},  // a negative half goes down
    {1, 1, 2, 1},
    {0, 192, 96, 0},
    {24, 0, 96, 0},
    {7, 1, 3, 2},
    {32767, 65535, 65535, 32767},
    {-32767, 65535, 1, -2147385345},
};

TEST(DisplayScaleTest, ScalesAsMulDivRounds) {
  for (const ScaleRow& row : kAsMulDiv) {
    SCOPED_TRACE(testing::Message()
                 << row.value << " * " << row.numerator << " / " << row.denominator);
    EXPECT_EQ(scaleFigure(row.value, row.numerator, row.denominator), row.scaled);
#ifdef _WIN32
    EXPECT_EQ(MulDiv(row.value, row.numerator, row.denominator), row.scaled);
#endif
  }
}

TEST(DisplayScaleTest, TakesItsArgumentsWithinTheirBounds) {
  const ScaleRow rows[] = {
      {40000, 96, 96, 32767}, {-40000, 96, 96, -32767}, {10, 70000, 1, 655350}, {10, -5, 1, 0},
      {10, 96, 70000, 0},     {10, 96, 0, 10},          {-10, 96, -96, -10},
  };
  for (const ScaleRow& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << row.value << " * " << row.numerator << " / " << row.denominator);
    EXPECT_EQ(scaleFigure(row.value, row.numerator, row.denominator), row.scaled);
  }
}

TEST(DisplayScaleTest, AnEntrysRectangleScalesEachFigure) {
  const ControlDescription edit = {
      ControlKind::EditBox, "e", 80, 32, 184, 24, "", true, false, true, 0, nullptr};
  PixelRect rect = entryRectAtDpi(edit, 144);
  EXPECT_EQ(rect.left, 120);
  EXPECT_EQ(rect.top, 48);
  EXPECT_EQ(rect.width, 276);
  EXPECT_EQ(rect.height, 36);
}

struct WindowRow {
  const char* name;
  int systemDpi;
  int systemFrame;  // drawn at the system DPI
  int frame;        // as the window has it at `dpi`
  int dpi;
  int outer;
};

// The height of a window of 142 at 96 DPI whose frame is a caption of 22
// and borders of 3 at 96 DPI: its client area is what the figure leaves at
// the system DPI.
const WindowRow kWindowRows[] = {
    {"At96", 96, 28, 28, 96, 142},
    {"ScaledFrameAt144", 96, 28, 42, 144, 213},
    // Windows 8.1 and 10 before 1703: the frame stays as the system draws it.
    {"SystemFrameAt120", 96, 28, 28, 120, 171},  // a client of 142.5 rounds up
    {"SystemFrameAt144", 96, 28, 28, 144, 199},
    {"SystemFrameAt192", 96, 28, 28, 192, 256},
    {"From144SystemTo96", 144, 42, 42, 96, 156},
    {"BackTo144System", 144, 42, 42, 144, 213},
};

TEST(DisplayScaleTest, TheWindowScalesItsClientAreaWithinTheFrameItHas) {
  for (const WindowRow& row : kWindowRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(windowFigureAtDpi(142, row.systemDpi, row.systemFrame, row.frame, row.dpi),
              row.outer);
  }
}

}  // namespace
