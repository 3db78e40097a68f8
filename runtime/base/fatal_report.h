// The fatal runtime error report: an error box captioned "错误" (a console
// program writes it to standard error instead), then the end of the process
// with exit code -1 and without the exit routines.
// It takes bytes, not a Text, and builds the report without the heap, so
// that running out of memory can end through it.
#pragma once

#include <cstddef>
#include <string_view>

// Shows the report for `message` and ends the process; never returns.
// Windows: lifecycle/fatal_report_box_win32.cpp or, in a console program,
// console/fatal_report_stream_win32.cpp (brennic_link_runtime picks one);
// natively: fatal_report_native.cpp.
[[noreturn]] void reportFatalError(std::string_view message);

inline constexpr char kFatalReportCaption[] = "错误";

// Writes "运行时出错!\r\n\r\n", followed, when the message is not empty, by
// "错误信息：", the message and "\r\n". The result is cut to fit `capacity`
// (at least 1) and always ends with a NUL.
void formatFatalReport(std::string_view message, char* out, std::size_t capacity);

// Writes "分配 %d 字节内存失败!" with `bytes` in decimal in the place of %d.
void formatOutOfMemoryMessage(std::size_t bytes, char* out, std::size_t capacity);
