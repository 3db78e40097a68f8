// What one answer of the information endpoint comes to: the steps of the
// lookup between the fetch and what the user is told, free of any window,
// so that they can be tried on any answer text.
#pragma once

#include "runtime/base/text.h"

enum class AnswerOutcome {
  SoundMissing,  // the answer says "Sound not exist": nothing is copied
  NoAddress,     // no download address in the answer: nothing is copied
  Address,       // a download address, to be copied
};

// Settles `result`, which holds the answer text on entry, the way the
// lookup's global does: the answer stays for SoundMissing; NoAddress leaves
// "获取失败"; Address leaves the address with its escapes decoded
// (json_string.h). An address that is empty, that holds a byte below 0x20,
// or that could not be made for lack of memory is no address: whatever the
// answer's size, this never ends the program.
// Each new value is computed from the old one before the old is released.
// `title`, when given, gets with an Address the sound's title (its raw
// JSON string, json_title.h), the absent text when it has none.
AnswerOutcome settleAnswer(Text& result, Text* title = nullptr);

// The same for the body of an answer, made a text in `result` first: an
// absent body, a failed fetch, leaves "获取失败" as NoAddress.
AnswerOutcome settleBody(ByteSet body, Text& result, Text* title = nullptr);

// The address as the answer's string has it: the text up to its first
// double quote that no backslash escapes (a backslash escapes the character
// after it; the walk steps over double-byte characters whole). A new text,
// or a copy of the whole when no such quote is in it; the absent text when
// the memory for it cannot be had.
Text cutAtStringEnd(const Text& raw);

inline constexpr char kSoundMissingText[] = "歌曲不存在";
inline constexpr char kAddressLabel[] = "下载地址：";
inline constexpr char kCopiedSentence[] = "\r\n下载地址已经复制到剪贴板！请粘贴到迅雷下载！";
inline constexpr char kCopyFailedSentence[] = "\r\n复制到剪贴板失败！请手动复制下载地址。";
