// What the user is shown and given of a lookup of many items: the one
// message, the clipboard's text and the window title's progress. Each is
// made in one block obtained once, and is the absent text when that memory
// cannot be had: none of them ends the program.
#pragma once

#include <cstdint>
#include <string_view>

#include "lookup/batch_results.h"
#include "lookup/save_run.h"
#include "runtime/base/owned_array.h"
#include "runtime/base/text.h"

inline constexpr char kTooManyItemsText[] = "一次最多查询 50 首歌曲，请分批查询。";

// No more item lines than this in the message, where the clipboard has
// them all.
inline constexpr std::int32_t kMostLinesShown = 20;

// "下载地址（found/total）：", then one line for each item in order: its
// address, "<number>：歌曲不存在" or "<number>：获取失败". Past
// kMostLinesShown of them, one line "……另有 K 首" stands for the K others,
// except with kCopyFailedSentence: every line is shown then. Then
// `sentence` (kCopiedSentence or kCopyFailedSentence, each beginning a
// line of its own), but only when an address was found.
Text batchMessage(const BatchResults& results, const Text& sentence);

// Every address found, in order, joined by CRLF, with none at the end; the
// absent text when none was found.
Text batchClipboardText(const BatchResults& results);

// `title` followed by "（current/total）".
Text progressTitle(const Text& title, std::int32_t current, std::int32_t total);

enum class ItemLineForm {
  AsListed,  // as the message lists it
  Tabbed,    // "<number>", a tab, then the address, "歌曲不存在" or "获取失败"
};

// One item's line, ended by CRLF: as the message lists it, its address,
// "<number>：歌曲不存在" or "<number>：获取失败"; or tabbed. The absent text
// when its memory cannot be had.
Text itemLine(std::string_view number, AnswerOutcome outcome, const Text& address,
              ItemLineForm form);

inline constexpr char kSaveFailedLabel[] = "保存失败：";

// One item's line when its sound could not be saved, ended by CRLF:
// "<number>：保存失败：<why>", or tabbed "<number>", a tab, "保存失败：<why>".
// The absent text when its memory cannot be had.
Text saveFailedLine(std::string_view number, std::string_view why, ItemLineForm form);

// One item of a list of saves as its line shows it: its number, what it
// came to, and the name its file was saved under.
struct SaveLine {
  std::string_view number;
  SavedItem item = {AnswerOutcome::NoAddress, SaveFault::None};
  OwnedArray<char16_t> fileName;  // NUL-terminated UTF-16; only when saved, or kept (Held)

  bool saved() const {
    return item.outcome == AnswerOutcome::Address && item.fault == SaveFault::None;
  }
};

// The message at the end of a list of saves: "已保存到：<folder>（saved/total）",
// then one line for each item in order: its file's name, "<number>：歌曲不存在",
// "<number>：获取失败" or "<number>：保存失败：<why>" (for a file kept, its
// name after the words). Past kMostLinesShown of them,
// one line "……另有 K 首" stands for the others, except when nothing was saved:
// every line is shown then, under "保存失败（0/total）：" in place of the folder.
// In UTF-16, ended by a NUL: the program's texts decoded through `gbk`, the
// folder and the names as they are, so that a name GBK lacks reads whole.
// Empty when its memory cannot be had.
OwnedArray<char16_t> saveMessage(AnsiDecoder gbk, std::u16string_view folder, const SaveLine* lines,
                                 std::int32_t total);

// The message of one sound saved, "已保存到：<path>", as saveMessage makes its.
OwnedArray<char16_t> savedMessage(AnsiDecoder gbk, std::u16string_view path);

// The message of one sound whose whole file another program held:
// "保存失败：", the words of Held and the kept part file's path.
OwnedArray<char16_t> keptMessage(AnsiDecoder gbk, std::u16string_view path);

// `title` followed by "（current/total percent%）", or "（percent%）" for one.
Text saveProgressTitle(const Text& title, std::int32_t current, std::int32_t total,
                       std::int32_t percent);
