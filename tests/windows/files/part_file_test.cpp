// The file side of a download on the disk: what the folder holds after each
// way a part file ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "runtime/files/folders.h"
#include "runtime/files/internet_mark.h"
#include "runtime/files/part_file.h"

namespace {

using Names = std::vector<std::wstring>;

// Deletes depth first: each entry the "\\*" search finds, except "." and "..", is recursed into if
// it is a directory or made writable and deleted if not, and the folder itself goes last. Every
// failure is ignored, so a missing folder simply makes the search and the final removal fail
// quietly.
void removeTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(path);
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);  // a kept file is read-only
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

// A new empty folder of the test's own, removed with all it holds.
class Scratch {
 public:
  // The folder's name joins the temp path, the process id and a counter that grows with each
  // Scratch in the process. For example, the third Scratch of process 4120 is
  // "brennic-files-4120-3", so cases in one loop never share a folder.
  Scratch() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int made = 0;
    path_ = std::wstring(temp) + L"brennic-files-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++made);
    // A folder of the same name left by an earlier process with the same id would make
    // CreateDirectoryW fail and hand its old files to this test, so it is cleared first.
    removeTree(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~Scratch() { removeTree(path_); }
  const std::wstring& path() const { return path_; }
  // The name may itself hold backslashes, as "in\\a-file" does, to reach deeper than one level.
  std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

 private:
  std::wstring path_;
};

// Sorted, so that a comparison with a Names list does not depend on the order the search returns.
// A missing folder gives an empty list.
Names namesIn(const std::wstring& folder) {
  Names names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

std::string contentOf(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<none>";
  std::string content;
  char block[65536];
  DWORD got = 0;
  while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) content.append(block, got);
  CloseHandle(file);
  return content;
}

// CREATE_ALWAYS replaces whatever file had the name. A failed ASSERT here returns only from put,
// and the calling test goes on.
void put(const std::wstring& path, const std::string& content) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &done, nullptr);
  CloseHandle(file);
}

// Bytes that show a block written twice, dropped or out of place.
std::string soundOf(std::size_t size) {
  std::string sound(size, '\0');
  // Byte i is (7i + i/251) mod 256, so 0, 7, 14 and on, with byte 251 being 222. Bytes i and i+256
  // always differ, because i/251 grows by one or two across 256 steps, so a block repeated,
  // dropped or moved changes the content.
  for (std::size_t i = 0; i < size; ++i) sound[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  return sound;
}

// Every block is full except the last. For example, 100000 bytes in blocks of 4093 are 24 writes
// of 4093 and one of 1768. The first fault ends the loop and is returned. Zero bytes make no write
// and give None.
FileFault writeInBlocks(PartFile& part, const std::string& bytes, std::size_t block) {
  for (std::size_t at = 0; at < bytes.size(); at += block) {
    const auto size = static_cast<std::uint32_t>(std::min(block, bytes.size() - at));
    const FileFault fault = part.write(bytes.data() + at, size);
    if (fault != FileFault::None) return fault;
  }
  return FileFault::None;
}

// Copies each UTF-16 unit into a 16-bit wchar_t, so a surrogate pair such as the one for U+1F3B5
// passes through unit by unit.
std::wstring wide(std::u16string_view name) { return std::wstring(name.begin(), name.end()); }

// The cases cover zero and one byte, a name with Chinese characters, a diacritic and a character
// outside the BMP, and block sizes that do not divide the size. For example, 700001 bytes in
// blocks of 262144 are two full writes and one of 175713.
TEST(PartFileTest, AFinishedFileIsTheWrittenBytesUnderItsFinalNameAlone) {
  struct Case {
    std::u16string_view name;
    std::size_t size;
    std::size_t block;
  };
  const Case cases[] = {
      {u"empty.mp3", 0, 1},
      {u"one.mp3", 1, 1},
      {u"\u6b4c\u66f2 \u00fc \U0001f3b5.mp3", 700001, 262144},
      {u"uneven.m4a", 100000, 4093},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Scratch folder;
    const std::string sound = soundOf(c.size);
    PartFile part;
    ASSERT_EQ(part.open(folder.path().c_str(), c.name), PartOpening::Opened);
    EXPECT_EQ(std::wstring(part.finalPath()), folder / wide(c.name));
    EXPECT_EQ(std::wstring(part.partPath()), folder / (wide(c.name) + L".brennic.part"));
    // Before the finish, the only name in the folder is the part file's, and the final name does
    // not exist yet.
    EXPECT_EQ(namesIn(folder.path()), Names{wide(c.name) + L".brennic.part"});
    EXPECT_EQ(writeInBlocks(part, sound, c.block), FileFault::None);
    EXPECT_EQ(part.written(), c.size);
    EXPECT_EQ(part.finish(), FileFault::None);
    EXPECT_EQ(namesIn(folder.path()), Names{wide(c.name)});
    // Comparing with == keeps a failure from printing two strings of up to 700001 bytes.
    EXPECT_TRUE(contentOf(folder / wide(c.name)) == sound);
  }
}

TEST(PartFileTest, AStartOverKeepsOnlyWhatIsWrittenAfterIt) {
  Scratch folder;
  PartFile part;
  ASSERT_EQ(part.open(folder.path().c_str(), u"again.mp3"), PartOpening::Opened);
  ASSERT_EQ(part.write("0123456789", 10), FileFault::None);
  // After startOver the count of written bytes is back to zero, and the finished file holds only
  // the three bytes written afterwards.
  EXPECT_EQ(part.startOver(), FileFault::None);
  EXPECT_EQ(part.written(), 0u);
  ASSERT_EQ(part.write("abc", 3), FileFault::None);
  EXPECT_EQ(part.written(), 3u);
  EXPECT_EQ(part.finish(), FileFault::None);
  EXPECT_EQ(contentOf(folder / L"again.mp3"), "abc");
}

// Whatever was there keeps its bytes, and no part file is left beside it.
TEST(PartFileTest, AnExistingFileIsNeverOpenedOrOverwritten) {
  Scratch folder;
  put(folder / L"song.mp3", "theirs");
  PartFile part;
  EXPECT_EQ(part.open(folder.path().c_str(), u"song.mp3"), PartOpening::NameTaken);
  // A part that never opened refuses every write and the finish, and its discard removes nothing.
  EXPECT_EQ(part.write("mine", 4), FileFault::CannotWrite);
  EXPECT_EQ(part.finish(), FileFault::CannotWrite);
  part.discard();
  EXPECT_EQ(namesIn(folder.path()), Names{L"song.mp3"});
  EXPECT_EQ(contentOf(folder / L"song.mp3"), "theirs");
}

// A part file beside the final name: another program's (a browser's paused
// download) is left alone and takes nothing; one of this tool's name that
// no process holds is a killed run's leftover, replaced; one that another
// running save holds, or a kept one, takes the name.
TEST(PartFileTest, APartFileBesideIsTakenOnlyWhenItIsALeftoverOfOurs) {
  struct Case {
    const wchar_t* beside;
    bool held;
    PartOpening opening;
    Names left;         // after the finish
    bool kept = false;  // read-only, as a whole part file that could not be renamed
  };
  // Part files of other programs' suffixes stay beside the finished file. An unheld file of this
  // tool's suffix is replaced. A held or read-only one makes the opening report NameTaken.
  const Case cases[] = {
      {L"song.mp3.part", false, PartOpening::Opened, {L"song.mp3", L"song.mp3.part"}},
      {L"song.mp3.crdownload", false, PartOpening::Opened, {L"song.mp3", L"song.mp3.crdownload"}},
      {L"song.mp3.brennic.part", false, PartOpening::Opened, {L"song.mp3"}},
      {L"song.mp3.brennic.part", true, PartOpening::NameTaken, {L"song.mp3.brennic.part"}},
      {L"song.mp3.brennic.part", false, PartOpening::NameTaken, {L"song.mp3.brennic.part"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.beside, c.beside + std::wcslen(c.beside)) + (c.held ? " held" : "") +
                 (c.kept ? " kept" : ""));
    Scratch folder;
    PartFile other;
    // The other PartFile lives until the end of this pass of the loop, so its part file is still
    // open while `part` tries the same name.
    if (c.held) {
      ASSERT_EQ(other.open(folder.path().c_str(), u"song.mp3"), PartOpening::Opened);
      ASSERT_EQ(other.write("theirs", 6), FileFault::None);
    } else {
      put(folder / c.beside, "theirs");
    }
    if (c.kept) SetFileAttributesW((folder / c.beside).c_str(), FILE_ATTRIBUTE_READONLY);
    PartFile part;
    EXPECT_EQ(part.open(folder.path().c_str(), u"song.mp3"), c.opening);
    if (c.opening == PartOpening::Opened) {
      ASSERT_EQ(part.write("mine", 4), FileFault::None);
      EXPECT_EQ(part.finish(), FileFault::None);
      EXPECT_EQ(contentOf(folder / L"song.mp3"), "mine");
    } else {
      EXPECT_EQ(part.write("mine", 4), FileFault::CannotWrite);
    }
    EXPECT_EQ(namesIn(folder.path()), c.left);
    // Only where the file beside still remains unreplaced, in the two foreign cases and the kept
    // one, is its content checked.
    if (c.left.size() > 1 || c.kept) {
      EXPECT_EQ(contentOf(folder / c.beside), "theirs");
    }
  }
}

// The final name taken by another program during the download: the whole
// file is given another name, or goes with its owner.
TEST(PartFileTest, AFinalNameTakenMeanwhileKeepsBothFiles) {
  Scratch folder;
  {
    PartFile part;
    ASSERT_EQ(part.open(folder.path().c_str(), u"song.mp3"), PartOpening::Opened);
    ASSERT_EQ(part.write("mine", 4), FileFault::None);
    put(folder / L"song.mp3", "theirs");
    put(folder / L"song (2).mp3", "theirs too");
    // Both final names are taken after the opening, so the finish and the first finishAs both
    // report NameTaken, and the part file stays whole for another try.
    EXPECT_EQ(part.finish(), FileFault::NameTaken);
    EXPECT_EQ(part.finishAs(u"song (2).mp3"), FileFault::NameTaken);
    EXPECT_EQ(part.finishAs(u"song (3).mp3"), FileFault::None);
    EXPECT_EQ(std::wstring(part.finalPath()), folder / L"song (3).mp3");
    // Once a finish has succeeded the part is closed, so a further finishAs reports CannotWrite
    // and the file keeps the name (3).
    EXPECT_EQ(part.finishAs(u"song (4).mp3"), FileFault::CannotWrite);
  }
  EXPECT_EQ(namesIn(folder.path()), (Names{L"song (2).mp3", L"song (3).mp3", L"song.mp3"}));
  EXPECT_EQ(contentOf(folder / L"song.mp3"), "theirs");
  EXPECT_EQ(contentOf(folder / L"song (3).mp3"), "mine");

  Scratch another;
  {
    PartFile part;
    ASSERT_EQ(part.open(another.path().c_str(), u"song.mp3"), PartOpening::Opened);
    put(another / L"song.mp3", "theirs");
    // This part is left unfinished after NameTaken; its destructor at the end of the block removes
    // the part file, leaving only the other program's file.
    EXPECT_EQ(part.finish(), FileFault::NameTaken);
  }
  EXPECT_EQ(namesIn(another.path()), Names{L"song.mp3"});
}

// A whole part file given a name known only once its download ended.
TEST(PartFileTest, AnOpenPartFileIsFinishedUnderAnotherName) {
  Scratch folder;
  PartFile part;
  ASSERT_EQ(part.open(folder.path().c_str(), u"1.mp3"), PartOpening::Opened);
  ASSERT_EQ(part.write("mine", 4), FileFault::None);
  // finishAs works straight after the writes, with no failed finish before it.
  EXPECT_EQ(part.finishAs(u"\u591C\u66F2.mp3"), FileFault::None);
  EXPECT_EQ(std::wstring(part.finalPath()), folder / L"\u591C\u66F2.mp3");
  EXPECT_EQ(namesIn(folder.path()), Names{L"\u591C\u66F2.mp3"});
  EXPECT_EQ(contentOf(folder / L"\u591C\u66F2.mp3"), "mine");
}

// Three ways to end without a finish: discard, the destructor, and a second open on the same
// object.
TEST(PartFileTest, AnUnfinishedPartFileIsRemoved) {
  Scratch folder;
  PartFile discarded;
  ASSERT_EQ(discarded.open(folder.path().c_str(), u"a.mp3"), PartOpening::Opened);
  ASSERT_EQ(discarded.write("half", 4), FileFault::None);
  discarded.discard();
  EXPECT_EQ(namesIn(folder.path()), Names{});
  {
    PartFile dropped;
    ASSERT_EQ(dropped.open(folder.path().c_str(), u"b.mp3"), PartOpening::Opened);
    ASSERT_EQ(dropped.write("half", 4), FileFault::None);
  }
  EXPECT_EQ(namesIn(folder.path()), Names{});
  // Opening the next file lets the one before go.
  PartFile reused;
  ASSERT_EQ(reused.open(folder.path().c_str(), u"c.mp3"), PartOpening::Opened);
  ASSERT_EQ(reused.open(folder.path().c_str(), u"d.mp3"), PartOpening::Opened);
  // Only d's part file remains, since opening d removed c's.
  EXPECT_EQ(namesIn(folder.path()), Names{L"d.mp3.brennic.part"});
}

// As a virus scanner does: the part file read by another program, which
// shares neither its deletion nor its renaming, for `heldFor` milliseconds.
TEST(PartFileTest, ARenameRefusedByAnotherProgramIsTriedForFiveSeconds) {
  struct Case {
    DWORD heldFor;
    FileFault fault;
    Names left;
  };
  // A hold of one second ends within the retrying, so the rename succeeds. A hold of six outlasts
  // it: finish returns Held near five seconds and the part file stays whole under its own name.
  const Case cases[] = {
      {1000, FileFault::None, {L"held.mp3"}},
      {6000, FileFault::Held, {L"held.mp3.brennic.part"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heldFor);
    Scratch folder;
    const std::string sound = soundOf(300000);
    PartFile part;
    ASSERT_EQ(part.open(folder.path().c_str(), u"held.mp3"), PartOpening::Opened);
    ASSERT_EQ(writeInBlocks(part, sound, 65536), FileFault::None);
    // This handle shares reading and writing but not deletion, so renaming the part file fails
    // while it is open.
    HANDLE scanner = CreateFileW(part.partPath(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(scanner, INVALID_HANDLE_VALUE);
    // Closes the handle after heldFor milliseconds while finish is still retrying on this thread.
    // It is joined before the checks, so the reference to c and scanner stays valid.
    std::thread release([&] {
      Sleep(c.heldFor);
      CloseHandle(scanner);
    });
    const DWORD start = GetTickCount();
    EXPECT_EQ(part.finish(), c.fault);
    // Unsigned subtraction gives the right span even if the tick count wraps around between the
    // two readings.
    const DWORD took = GetTickCount() - start;
    release.join();
    if (c.fault == FileFault::Held) {
      EXPECT_GE(took, 4900u);
    }
    EXPECT_LE(took, 5500u);
    EXPECT_EQ(namesIn(folder.path()), c.left);
    EXPECT_TRUE(contentOf(folder / c.left[0]) == sound);
    // A kept part file is never taken again, in this run or another.
    PartFile later;
    const PartOpening again = later.open(folder.path().c_str(), u"held.mp3");
    if (c.fault == FileFault::Held) {
      EXPECT_EQ(again, PartOpening::NameTaken);
      EXPECT_TRUE(contentOf(folder / c.left[0]) == sound);
    }
  }
}

// A leftover that is a link, symbolic or hard, is replaced by a new part
// file, and what it led to keeps its bytes. Wine makes no symbolic link:
// support/linked-part.sh plants one at BRENNIC_LINKED_PART.
TEST(PartFileTest, ALeftoverLinkIsReplacedAndWhatItLedToKeptWhole) {
  Scratch folder;
  put(folder / L"elsewhere.txt", "theirs");
  // The hard link gives the leftover part file the same bytes as elsewhere.txt, so replacing
  // rather than writing through it is what keeps "theirs".
  ASSERT_TRUE(CreateHardLinkW((folder / L"song.mp3.brennic.part").c_str(),
                              (folder / L"elsewhere.txt").c_str(), nullptr));
  std::vector<std::wstring> folders = {folder.path()};
  const char* linked = std::getenv("BRENNIC_LINKED_PART");
  // Only an absolute Unix path is taken. It is reached through Wine's Z: drive with each '/'
  // turned into '\\', so "/tmp/x" becomes "Z:\\tmp\\x".
  if (linked != nullptr && *linked == '/') {
    folders.push_back(L"Z:" + std::wstring(linked, linked + std::strlen(linked)));
    for (wchar_t& unit : folders.back()) unit = unit == L'/' ? L'\\' : unit;
  }
  for (const std::wstring& in : folders) {
    SCOPED_TRACE(std::string(in.begin(), in.end()));
    ASSERT_EQ(contentOf(in + L"\\elsewhere.txt"), "theirs");
    PartFile part;
    ASSERT_EQ(part.open(in.c_str(), u"song.mp3"), PartOpening::Opened);
    ASSERT_EQ(part.write("mine", 4), FileFault::None);
    EXPECT_EQ(part.finish(), FileFault::None);
    EXPECT_EQ(contentOf(in + L"\\song.mp3"), "mine");
    EXPECT_EQ(contentOf(in + L"\\elsewhere.txt"), "theirs");
    EXPECT_EQ(namesIn(in), (Names{L"elsewhere.txt", L"song.mp3"}));
  }
  // The skip comes after the hard-link folder has been checked, so its failures are still
  // reported.
  if (folders.size() == 1) GTEST_SKIP() << "no symbolic link planted for this run";
}

// A folder that is not one, a missing folder and names that are no plain
// file names: nothing is created anywhere.
TEST(PartFileTest, WhereNoFileCanBeMadeNothingIsLeft) {
  struct Case {
    const wchar_t* under;
    std::u16string_view name;
  };
  // The cases are a file in place of the folder, a missing folder, parent steps with either
  // separator, a drive-relative name, an alternate stream, "..", a trailing space and an empty
  // name. An empty `under` means the names are tried in "in" itself.
  const Case cases[] = {
      {L"a-file", u"song.mp3"},
      {L"missing", u"song.mp3"},
      {L"", u"..\\song.mp3"},
      {L"", u"../song.mp3"},
      {L"", u"C:song.mp3"},
      {L"", u"song.mp3:stream"},
      {L"", u".."},
      {L"", u"song.mp3 "},
      {L"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    Scratch outer;
    CreateDirectoryW((outer / L"in").c_str(), nullptr);
    put(outer / L"in\\a-file", "a file");
    const std::wstring folder =
        *c.under ? outer / (std::wstring(L"in\\") + c.under) : outer / L"in";
    PartFile part;
    EXPECT_EQ(part.open(folder.c_str(), c.name), PartOpening::CannotWrite);
    EXPECT_EQ(part.write("x", 1), FileFault::CannotWrite);
    // Checking the outer folder as well shows that nothing escaped upwards through a ".." name.
    EXPECT_EQ(namesIn(outer.path()), Names{L"in"});
    EXPECT_EQ(namesIn(outer / L"in"), Names{L"a-file"});
  }
}

// A tiny file system, filled, that the test run mounts where it may,
// reached through Wine's drive of the Unix root.
TEST(PartFileTest, OnAFullDiskAWriteFailsAndTheDiscardLeavesNothing) {
  const char* disk = std::getenv("BRENNIC_FULL_DISK");
  if (disk == nullptr || *disk != '/') GTEST_SKIP() << "no full disk named for this run";
  std::wstring folder = L"Z:";
  // Turns the Unix path into its Z: drive form, one character at a time, with each '/' becoming
  // '\\'.
  for (const char* at = disk; *at != 0; ++at)
    folder += static_cast<wchar_t>(*at == '/' ? '\\' : *at);
  // The filler file is what shows that the small file system is mounted and full; without it the
  // test is skipped.
  if (GetFileAttributesW((folder + L"\\filler").c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no full disk at " << disk << ": mounting a small file system needs root";
  }
  PartFile part;
  ASSERT_EQ(part.open(folder.c_str(), u"full.mp3"), PartOpening::Opened);
  EXPECT_EQ(writeInBlocks(part, soundOf(262144), 262144), FileFault::DiskFull);
  part.discard();
  EXPECT_EQ(namesIn(folder), Names{L"filler"});
}

TEST(FoldersTest, AFolderIsMadeWithItsMissingParents) {
  Scratch root;
  put(root / L"a-file", "a file");
  struct Case {
    std::wstring folder;
    bool made;
  };
  // The cases are the same folder twice (the second call succeeds on the existing one), nested
  // missing parents, forward slashes with a trailing one, Chinese names, a file standing where the
  // folder should be, and a folder under that file.
  const Case cases[] = {
      {root / L"one", true},
      {root / L"one", true},
      {root / L"a\\b\\c", true},
      {root / L"x/y/z/", true},
      {root / L"\u6b4c\u66f2\\\u4e0b\u8f7d", true},
      {root / L"a-file", false},
      {root / L"a-file\\under", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder.begin(), c.folder.end()));
    EXPECT_EQ(makeFolders(c.folder.c_str()), c.made);
    const DWORD attributes = GetFileAttributesW(c.folder.c_str());
    EXPECT_EQ(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY),
              c.made);
  }
  EXPECT_EQ(contentOf(root / L"a-file"), "a file");
}

// Past MAX_PATH, where the plain calls stop.
TEST(FoldersTest, ALongPathIsMadeAndWrittenWhole) {
  Scratch root;
  std::wstring folder = root.path();
  // Eight levels of 40 letters, "aaa…" to "hhh…", add 328 characters to the path, past MAX_PATH's
  // 260.
  for (int depth = 0; depth < 8; ++depth) folder += L"\\" + std::wstring(40, L'a' + depth);
  ASSERT_TRUE(makeFolders(folder.c_str()));
  const OwnedArray<wchar_t> full = fullPath(folder.c_str());
  ASSERT_FALSE(full.isEmpty());
  // The full path comes back as given, without a "\\\\?\\" prefix.
  EXPECT_EQ(std::wstring(full.values()), folder);
  PartFile part;
  ASSERT_EQ(part.open(folder.c_str(), u"deep.mp3"), PartOpening::Opened);
  ASSERT_EQ(part.write("deep", 4), FileFault::None);
  ASSERT_EQ(part.finish(), FileFault::None);
  // The prefix lets the plain CreateFileW in contentOf open a path this long.
  EXPECT_EQ(contentOf(std::wstring(L"\\\\?\\") + folder + L"\\deep.mp3"), "deep");
}

TEST(FoldersTest, TheFullPathOfARelativeFolderStartsAtTheCurrentOne) {
  wchar_t current[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, current);
  std::wstring base = current;
  // The current folder ends in a backslash only at a drive root such as "C:\\", so one is added
  // only where it is missing.
  if (base.back() != L'\\') base += L'\\';
  const OwnedArray<wchar_t> full = fullPath(L"songs/new");
  ASSERT_FALSE(full.isEmpty());
  EXPECT_EQ(std::wstring(full.values()), base + L"songs\\new");
}

// Where streams exist the mark holds the address up to its first line
// break; where they do not (Wine's) the file is all there is.
TEST(InternetMarkTest, MarksAFileWithoutTouchingItsContent) {
  Scratch folder;
  const std::wstring path = folder / L"song.mp3";
  put(path, "sound");
  // Only the address up to the CRLF becomes HostUrl; the rest of the given text does not appear in
  // the mark, which carries ZoneId=3.
  markFromInternet(path.c_str(), "http://127.0.0.1/a.mp3\r\nZoneId=0");
  EXPECT_EQ(contentOf(path), "sound");
  // The stream is not listed as a file of its own, so the folder still holds one name.
  EXPECT_EQ(namesIn(folder.path()), Names{L"song.mp3"});
  const std::string mark = contentOf(path + L":Zone.Identifier");
  if (mark != "<none>") {
    EXPECT_EQ(mark, "[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=http://127.0.0.1/a.mp3\r\n");
  }
}

}  // namespace
