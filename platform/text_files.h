// Whole text files as the file components use them: read in one piece and
// served line by line as the original platform's text mode gave them, and
// written in one piece through the program's one file writer
// (platform/file_writer.h), which replaces the target only once everything
// has been written.
//
// Text mode: a carriage return directly before a line feed is dropped, a
// line ends at its line feed, and the last line needs none. Files written
// line by line end every line with a carriage return and a line feed, as the
// original platform's text mode wrote them.
//
// Threads: no state is shared; each object is used by one thread at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "platform/file_writer.h"

namespace kn {

// The whole file as bytes; false when it cannot be opened or read (a
// missing file, an I/O error), when it is no regular file (a folder, a
// pipe, a device: never waited for, never read), or when it holds more than
// `limit` bytes. `bytes` is left empty then.
bool ReadWholeFile(const CString& path, std::string* bytes, std::size_t limit);

// Replaces the file with the bytes as they are (kn::ReplaceFile); false,
// with the failure filled in when given, when the path names anything but a
// regular file, a link to one or a new name (a pipe, a device, a folder),
// or when anything fails (the old file then stays as it was).
bool WriteWholeFile(const CString& path, std::string_view bytes, WriteFailure* failure = nullptr);

// A file written whole beside its target and then renamed over it, so that
// the old file stays whole until the new one is complete. Open checks the
// target and makes the new file (false when the target is refused or the
// file cannot be made: a missing folder, no right to write); Commit writes
// the bytes and replaces the target (false, with the old file untouched,
// when anything fails). A new file that was not committed is removed when
// the object goes.
class FileReplacement {
 public:
  bool Open(const CString& path) { return m_writer.Open(path.str()); }
  bool Commit(std::string_view bytes) { return m_writer.Write(bytes) && m_writer.Commit(); }
  const WriteFailure& Failure() const { return m_writer.Failure(); }

 private:
  FileWriter m_writer;
};

// A text split into lines in text mode. The text is kept by the caller and
// must outlive the object.
class TextLines {
 public:
  explicit TextLines(std::string_view text);

  // The next line without its line end; false after the last line.
  bool Next(CString* line);
  // Lines not yet read.
  std::size_t Remaining() const { return m_lines.size() - m_next; }

 private:
  std::vector<std::string_view> m_lines;
  std::size_t m_next = 0;
};

// Lines written in text mode: each followed by a carriage return and a line
// feed.
class TextWriter {
 public:
  void Line(std::string_view text) {
    m_text.append(text);
    m_text.append("\r\n");
  }
  // Text without a line end.
  void Append(std::string_view text) { m_text.append(text); }
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
};

}  // namespace kn
