// See display_scale.h.
#include "runtime/window/display_scale.h"

namespace {

// Within these bounds the product and its half divisor fit in 32 bits, so
// the i686 build needs no 64-bit division routine.
constexpr int kLargestValue = 32767;
constexpr int kLargestFactor = 65535;

int clamped(int value, int least, int most) {
  return value < least ? least : value > most ? most : value;
}

}  // namespace

// The magnitude is scaled and the sign put back afterwards, so halves round away from zero: -3 × 1
// / 2 gives (3 + 1) / 2 = 2, then -2. A negative numerator is clamped to 0, so the result is then
// 0.
int scaleFigure(int value, int numerator, int denominator) {
  if (denominator <= 0) return value;
  unsigned magnitude = static_cast<unsigned>(value < 0 ? -clamped(value, -kLargestValue, 0)
                                                       : clamped(value, 0, kLargestValue));
  unsigned factor = static_cast<unsigned>(clamped(numerator, 0, kLargestFactor));
  unsigned divisor = static_cast<unsigned>(clamped(denominator, 1, kLargestFactor));
  // Adding half the divisor before the truncating division rounds to nearest: 1 at 144 DPI gives
  // (144 + 48) / 96 = 2.
  int scaled = static_cast<int>((magnitude * factor + divisor / 2) / divisor);
  return value < 0 ? -scaled : scaled;
}

PixelRect entryRectAtDpi(const ControlDescription& entry, int dpi) {
  return {figureAtDpi(entry.left, dpi), figureAtDpi(entry.top, dpi), figureAtDpi(entry.width, dpi),
          figureAtDpi(entry.height, dpi)};
}

int windowFigureAtDpi(int figure, int systemDpi, int systemFrame, int frame, int dpi) {
  // The system-DPI frame is taken off, the client area scaled and the target frame added: 300 at
  // 96 with frame 16 gives 284, then 284 × 144 / 96 = 426, plus frame 24 gives 450.
  return scaleFigure(figureAtDpi(figure, systemDpi) - systemFrame, dpi, systemDpi) + frame;
}
