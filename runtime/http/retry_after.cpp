// See retry_after.h.
#include "runtime/http/retry_after.h"

#include <cstring>

namespace {

// The cap on the result, INT32_MAX. Accumulating a run of digits stops once it is reached, so a
// long run cannot overflow the 64-bit sum.
constexpr std::int64_t kMostSeconds = 0x7FFFFFFF;

// Reads `text` left to right from `at_`. `take` moves on only when the byte matches, while
// `number` and `month` may stop part way; any failure makes httpDateSeconds return -1 anyway.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return at_ == text_.size(); }
  bool take(char c) {
    if (atEnd() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool peek(char c) const { return !atEnd() && text_[at_] == c; }
  // Exactly `count` digits.
  bool number(int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i, ++at_) {
      if (atEnd() || text_[at_] < '0' || text_[at_] > '9') return false;
      value = value * 10 + (text_[at_] - '0');
    }
    return true;
  }
  // A run of letters: a day's name, which says nothing the date does not.
  bool dayName() {
    const std::size_t from = at_;
    while (!atEnd() && ((text_[at_] | 0x20) >= 'a' && (text_[at_] | 0x20) <= 'z')) ++at_;
    return at_ - from >= 3;
  }
  // "Jan" to "Dec": 1 to 12.
  bool month(int& value) {
    static constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // Needs three bytes left; the names match case-sensitively, so "nov" fails.
    if (text_.size() - at_ < 3) return false;
    for (value = 1; value <= 12; ++value) {
      if (std::memcmp(kMonths + (value - 1) * 3, text_.data() + at_, 3) == 0) {
        at_ += 3;
        return true;
      }
    }
    return false;
  }
  // "HH:MM:SS" in seconds.
  bool clock(std::int64_t& seconds) {
    int h, m, s;
    if (!number(2, h) || !take(':') || !number(2, m) || !take(':') || !number(2, s)) return false;
    // Computed before the range check, but a false return makes the caller discard it. Seconds may
    // be 60, for a leap second.
    seconds = h * 3600 + m * 60 + s;
    return h <= 23 && m <= 59 && s <= 60;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// Days from 1970-01-01 to the civil date (the proleptic Gregorian calendar)
// of a year of four digits at most.
std::int32_t daysFromCivil(std::int32_t year, int month, int day) {
  // Counts the year from March, so that February's leap day falls last. 1970-01-01 traces to era
  // 4, year of era 369, day of year 306, giving 584388 + 135080 - 719468 = 0.
  year -= month <= 2;
  const std::int32_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int32_t yearOfEra = year - era * 400;
  const std::int32_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int32_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::int64_t httpDateSeconds(std::string_view text) {
  Cursor at(text);
  int day = 0, month = 0, year = 0;
  std::int64_t clock = 0;
  if (!at.dayName()) return -1;
  if (at.take(',')) {
    if (!at.take(' ') || !at.number(2, day)) return -1;
    if (at.take(' ')) {  // "Sun, 06 Nov 1994 08:49:37 GMT"
      if (!at.month(month) || !at.take(' ') || !at.number(4, year)) return -1;
    } else {  // "Sunday, 06-Nov-94 08:49:37 GMT"
      if (!at.take('-') || !at.month(month) || !at.take('-') || !at.number(2, year)) return -1;
      // "94" becomes 1994, "05" becomes 2005.
      year += year < 70 ? 2000 : 1900;
    }
    if (!at.take(' ') || !at.clock(clock) || !at.take(' ') || !at.take('G') || !at.take('M') ||
        !at.take('T')) {
      return -1;
    }
  } else {  // "Sun Nov  6 08:49:37 1994"
    if (!at.take(' ') || !at.month(month) || !at.take(' ')) return -1;
    // asctime pads a one-digit day with a space: "Nov  6" takes the second blank, then one digit.
    if (at.take(' ') ? !at.number(1, day) : !at.number(2, day)) return -1;
    if (!at.take(' ') || !at.clock(clock) || !at.take(' ') || !at.number(4, year)) return -1;
  }
  // Trailing bytes fail. The day is checked against 31 only, not against its month.
  if (!at.atEnd() || day < 1 || day > 31) return -1;
  return static_cast<std::int64_t>(daysFromCivil(year, month, day)) * 86400 + clock;
}

std::int32_t retryAfterSeconds(std::string_view value, std::int64_t nowSeconds) {
  while (!value.empty() && isBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && isBlank(value.back())) value.remove_suffix(1);
  if (value.empty()) return kNoRetryAfter;
  std::int64_t seconds = 0;
  // A leading digit means the seconds form, where any later non-digit fails: "120" gives 120,
  // "12s" gives kNoRetryAfter.
  if (value[0] >= '0' && value[0] <= '9') {
    for (const char c : value) {
      if (c < '0' || c > '9') return kNoRetryAfter;
      if (seconds < kMostSeconds) seconds = seconds * 10 + (c - '0');
    }
  } else {
    const std::int64_t date = httpDateSeconds(value);
    if (date < 0) return kNoRetryAfter;
    // A date already past asks for no wait.
    seconds = date > nowSeconds ? date - nowSeconds : 0;
  }
  return static_cast<std::int32_t>(seconds < kMostSeconds ? seconds : kMostSeconds);
}
