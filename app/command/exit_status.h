// brennic-url's exit statuses, as its help tells them.
#pragma once

inline constexpr int kAllFound = 0;
inline constexpr int kAllSaved = 0;
inline constexpr int kSomeNotFound = 1;
inline constexpr int kSomeNotSaved = 1;
inline constexpr int kUsageError = 2;
// A line could not be written: nothing more is asked, as no one is reading.
inline constexpr int kWriteFailed = 3;
