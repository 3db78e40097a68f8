// The progress of a long task on the program's taskbar button, where the
// system has such a button (Windows 7 on); nothing elsewhere.
#pragma once

#include <cstdint>

// Shows `done` of `total` on the program window's taskbar button.
void showTaskbarProgress(std::uint64_t done, std::uint64_t total);

// The button shows no progress again.
void clearTaskbarProgress();
