// See batch_texts.h. Each text is written twice over the same code: once
// to count its bytes, once into a text of exactly that size.
#include "lookup/batch_texts.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "lookup/extract_between.h"

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kNumberSeparator = "：";
constexpr std::string_view kSavedLabel = "已保存到：";

// Counts the bytes put into it, and writes them too once it has room.
class TextOut {
 public:
  explicit TextOut(char* room) : room_(room) {}
  void put(std::string_view part) {
    if (room_ != nullptr) std::memcpy(room_ + total_, part.data(), part.size());
    total_ += static_cast<std::int64_t>(part.size());
  }
  std::int64_t total() const { return total_; }

 private:
  char* room_;              // null while counting
  std::int64_t total_ = 0;  // many long addresses can count past 32 bits
};

// The text that `write` puts out, counted first.
template <class Write>
Text textWrittenBy(Write write) {
  TextOut count(nullptr);
  write(count);
  if (count.total() > std::numeric_limits<std::int32_t>::max() - 1) return Text();
  Text text = Text::tryWithLength(static_cast<std::int32_t>(count.total()));
  if (text.isAbsent()) return text;
  TextOut writer(text.writableBytes());
  write(writer);
  return text;
}

// Counts the UTF-16 units put into it, and writes them too once it has
// room: the program's texts decoded through `gbk`, at most one unit for
// each of their bytes, and names as they are.
class WideOut {
 public:
  WideOut(AnsiDecoder gbk, char16_t* room, std::int64_t size)
      : gbk_(gbk), room_(room), size_(size) {}
  void put(std::string_view gbkPart) {
    if (room_ == nullptr) {
      total_ += static_cast<std::int64_t>(gbkPart.size());
    } else {
      total_ += gbk_(gbkPart, room_ + total_, static_cast<std::int32_t>(size_ - total_));
    }
  }
  void put(std::u16string_view units) {
    if (room_ != nullptr) {
      std::memcpy(room_ + total_, units.data(), units.size() * sizeof(char16_t));
    }
    total_ += static_cast<std::int64_t>(units.size());
  }
  std::int64_t total() const { return total_; }

 private:
  AnsiDecoder gbk_;
  char16_t* room_;     // null while counting
  std::int64_t size_;  // the units counted, when writing
  std::int64_t total_ = 0;
};

// The UTF-16 text that `write` puts out, ended by a NUL: counted first, so
// its block may hold NULs past the end where GBK took two bytes a unit.
template <class Write>
OwnedArray<char16_t> wideWrittenBy(AnsiDecoder gbk, Write write) {
  WideOut count(gbk, nullptr, 0);
  write(count);
  if (count.total() > std::numeric_limits<std::int32_t>::max() - 1) return {};
  OwnedArray<char16_t> units =
      OwnedArray<char16_t>::tryWithCount(static_cast<std::int32_t>(count.total()) + 1);
  if (units.isEmpty()) return units;
  WideOut writer(gbk, &units[0], count.total());
  write(writer);
  return units;
}

std::u16string_view unitsOf(const OwnedArray<char16_t>& name) {
  return name.isEmpty() ? std::u16string_view() : std::u16string_view(name.values());
}

// A count in decimal digits, without allocating.
class Decimal {
 public:
  explicit Decimal(std::int32_t value) {
    do {
      digits_[--start_] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0);
  }
  std::string_view view() const {
    return std::string_view(digits_ + start_, sizeof digits_ - static_cast<std::size_t>(start_));
  }

 private:
  char digits_[10];
  std::int32_t start_ = sizeof digits_;
};

template <class Out>
void putItemLine(std::string_view number, AnswerOutcome outcome, const Text& address, Out& out) {
  switch (outcome) {
    case AnswerOutcome::Address:
      out.put(address.view());
      return;
    case AnswerOutcome::SoundMissing:
      out.put(number);
      out.put(kNumberSeparator);
      out.put(kSoundMissingText);
      return;
    case AnswerOutcome::NoAddress:
      out.put(number);
      out.put(kNumberSeparator);
      out.put(kExtractFailedText);
      return;
  }
}

void putItemLine(const BatchResults& results, std::int32_t index, TextOut& out) {
  putItemLine(results.number(index), results.outcome(index), results.address(index), out);
}

}  // namespace

Text batchMessage(const BatchResults& results, const Text& sentence) {
  // Where the copy failed, the message is all the user has of the addresses.
  const std::int32_t shown =
      results.total() < kMostLinesShown || sentence.view() == kCopyFailedSentence ? results.total()
                                                                                  : kMostLinesShown;
  return textWrittenBy([&](TextOut& out) {
    out.put("下载地址（");
    out.put(Decimal(results.found()).view());
    out.put("/");
    out.put(Decimal(results.total()).view());
    out.put("）：");
    for (std::int32_t i = 0; i < shown; ++i) {
      out.put(kLineBreak);
      putItemLine(results, i, out);
    }
    if (results.total() > shown) {
      out.put(kLineBreak);
      out.put("……另有 ");
      out.put(Decimal(results.total() - shown).view());
      out.put(" 首");
    }
    if (results.found() > 0) out.put(sentence.view());
  });
}

Text batchClipboardText(const BatchResults& results) {
  return textWrittenBy([&](TextOut& out) {
    bool first = true;
    for (std::int32_t i = 0; i < results.total(); ++i) {
      if (results.outcome(i) != AnswerOutcome::Address) continue;
      if (!first) out.put(kLineBreak);
      out.put(results.address(i).view());
      first = false;
    }
  });
}

Text progressTitle(const Text& title, std::int32_t current, std::int32_t total) {
  return textWrittenBy([&](TextOut& out) {
    out.put(title.view());
    out.put("（");
    out.put(Decimal(current).view());
    out.put("/");
    out.put(Decimal(total).view());
    out.put("）");
  });
}

Text itemLine(std::string_view number, AnswerOutcome outcome, const Text& address,
              ItemLineForm form) {
  return textWrittenBy([&](TextOut& out) {
    if (form == ItemLineForm::Tabbed) {
      out.put(number);
      out.put("\t");
      out.put(outcome == AnswerOutcome::Address        ? address.view()
              : outcome == AnswerOutcome::SoundMissing ? std::string_view(kSoundMissingText)
                                                       : std::string_view(kExtractFailedText));
    } else {
      putItemLine(number, outcome, address, out);
    }
    out.put(kLineBreak);
  });
}

Text saveFailedLine(std::string_view number, std::string_view why, ItemLineForm form) {
  return textWrittenBy([&](TextOut& out) {
    out.put(number);
    out.put(form == ItemLineForm::Tabbed ? std::string_view("\t") : kNumberSeparator);
    out.put(kSaveFailedLabel);
    out.put(why);
    out.put(kLineBreak);
  });
}

OwnedArray<char16_t> saveMessage(AnsiDecoder gbk, std::u16string_view folder, const SaveLine* lines,
                                 std::int32_t total) {
  std::int32_t saved = 0;
  for (std::int32_t i = 0; i < total; ++i) saved += lines[i].saved() ? 1 : 0;
  // Where nothing was saved, the message is all the user has of why.
  const std::int32_t shown = total < kMostLinesShown || saved == 0 ? total : kMostLinesShown;
  return wideWrittenBy(gbk, [&](WideOut& out) {
    if (saved == 0) {
      out.put("保存失败（0/");
      out.put(Decimal(total).view());
      out.put("）：");
    } else {
      out.put(kSavedLabel);
      out.put(folder);
      out.put("（");
      out.put(Decimal(saved).view());
      out.put("/");
      out.put(Decimal(total).view());
      out.put("）");
    }
    for (std::int32_t i = 0; i < shown; ++i) {
      const SaveLine& line = lines[i];
      out.put(kLineBreak);
      if (line.saved()) {
        out.put(unitsOf(line.fileName));
      } else if (line.item.outcome != AnswerOutcome::Address) {
        putItemLine(line.number, line.item.outcome, Text(), out);
      } else {
        out.put(line.number);
        out.put(kNumberSeparator);
        out.put(kSaveFailedLabel);
        out.put(saveFaultText(line.item.fault));
        if (line.item.fault == SaveFault::Held) out.put(unitsOf(line.fileName));
      }
    }
    if (total > shown) {
      out.put(kLineBreak);
      out.put("……另有 ");
      out.put(Decimal(total - shown).view());
      out.put(" 首");
    }
  });
}

OwnedArray<char16_t> savedMessage(AnsiDecoder gbk, std::u16string_view path) {
  return wideWrittenBy(gbk, [&](WideOut& out) {
    out.put(kSavedLabel);
    out.put(path);
  });
}

OwnedArray<char16_t> keptMessage(AnsiDecoder gbk, std::u16string_view path) {
  return wideWrittenBy(gbk, [&](WideOut& out) {
    out.put(kSaveFailedLabel);
    out.put(saveFaultText(SaveFault::Held));
    out.put(path);
  });
}

Text saveProgressTitle(const Text& title, std::int32_t current, std::int32_t total,
                       std::int32_t percent) {
  return textWrittenBy([&](TextOut& out) {
    out.put(title.view());
    out.put("（");
    if (total > 1) {
      out.put(Decimal(current).view());
      out.put("/");
      out.put(Decimal(total).view());
      out.put(" ");
    }
    out.put(Decimal(percent).view());
    out.put("%）");
  });
}
