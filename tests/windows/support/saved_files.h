// What a save left in a folder, as the save tests look at it: the names
// there, and whether a file holds the file server's pattern.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/windows/support/file_server.h"

// A folder of its own under the temporary folder, not yet made.
inline std::string newFolder(const std::string& name) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  return std::string(temp) + "brennic-save-" + name + "-" + std::to_string(GetTickCount64());
}

inline std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// Whether the file at `path` is the served pattern of `size` bytes.
inline bool holdsThePattern(const std::string& path, std::uint64_t size) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::vector<unsigned char> block(1 << 20);
  std::uint64_t at = 0;
  DWORD read = 0;
  bool same = true;
  while (same && ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &read, nullptr) &&
         read > 0) {
    for (DWORD i = 0; i < read && same; ++i) same = block[i] == patternByte(at + i);
    at += read;
  }
  CloseHandle(file);
  return same && at == size;
}

inline std::string fileAddress(const FileServer& files, const std::string& name) {
  return "http://" + files.address() + "/s/" + name;
}

// Sounds kept under codes, each named elsewhere, as real services keep
// them: the file server names "8d7e6f" by its header's filename*, "dl31"
// by its filename and "d1e2" by one in GBK bytes, as Chinese servers send
// it, and redirects "get33" to a named file.
inline void nameByTheServer(ServedFile& file) {
  file.dispositions = {
      {"/s/8d7e6f", R"(attachment; filename*=UTF-8''%E5%A4%9C%E6%9B%B2.mp3; filename="yequ.mp3")"},
      {"/s/dl31", R"(attachment; filename="night song.mp3")"},
      {"/s/d1e2", R"(attachment; filename="夜曲 live.mp3")"}};
  file.redirects = {{"/s/get33", "/media/rain.mp3"}};
}

// The service's answers for the sounds of a list, with the names their
// files are to have: the ways of naming a file of `files`
// (nameByTheServer), its title among them, then two sounds of one title,
// the earlier's file coming from `slow` so that it ends last.
struct CodedSound {
  std::string sound;
  std::string answer;  // the JSON the service answers
  std::string name;
};
inline std::vector<CodedSound> codedSounds(const FileServer& files, const FileServer& slow) {
  const auto source = [](const std::string& address) { return R"("source":")" + address + R"(")"; };
  const std::string album = R"("album":{"title":"Album"},)";
  return {
      {"1", "{" + album + R"("sound":{)" + source(fileAddress(files, "8d7e6f")) + "}}", "夜曲.mp3"},
      {"2", "{" + source(fileAddress(files, "dl31")) + "}", "night song.mp3"},
      {"7", "{" + source(fileAddress(files, "d1e2")) + "}", "夜曲 live.mp3"},
      {"3", R"({"title":"\u6674\u5929",)" + source(fileAddress(files, "a1b2c3d4.mp3")) + "}",
       "晴天.mp3"},
      {"4", "{" + source(fileAddress(files, "get33")) + "}", "rain.mp3"},
      {"5", R"({"title":"Twice",)" + source(fileAddress(slow, "1")) + "}", "Twice.mp3"},
      {"6", R"({"title":"Twice",)" + source(fileAddress(files, "2")) + "}", "Twice (2).mp3"},
  };
}
