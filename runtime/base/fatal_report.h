// The fatal runtime error report: an error box captioned "错误", then the
// end of the process with exit code -1 and without the exit routines.
// Building the report needs no heap, so running out of memory can use it.
#pragma once

#include <cstddef>

#include "runtime/base/text.h"

// Shows the report for `message` and ends the process; never returns.
[[noreturn]] void reportFatalError(const Text& message);

// The caption of the report box.
inline constexpr char kFatalReportCaption[] = "错误";

// Writes "运行时出错!\r\n\r\n", followed, when the message is not empty, by
// "错误信息：", the message and "\r\n". The result is cut to fit `capacity`
// (at least 1) and always ends with a NUL.
void formatFatalReport(const Text& message, char* out, std::size_t capacity);

// Writes "分配 %d 字节内存失败!" with `bytes` in decimal in the place of %d.
void formatOutOfMemoryMessage(std::size_t bytes, char* out, std::size_t capacity);
