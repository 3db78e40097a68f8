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
