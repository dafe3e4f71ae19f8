// Helpers of the application tests: a temporary folder and whole-file I/O.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/file.h"
#include "tests/support/temp_folder.h"

namespace kn::test {

// Writes a file, creating its folders.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string Contents(const CMemFile& file) {
  return std::string(reinterpret_cast<const char*>(file.Data()), static_cast<size_t>(file.GetLength()));
}

// A memory file holding a copy of bytes.
inline std::unique_ptr<CMemFile> MemFileOf(const std::string& bytes) {
  auto file = std::make_unique<CMemFile>(1024);
  file->Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file->SeekToBegin();
  return file;
}

}  // namespace kn::test
