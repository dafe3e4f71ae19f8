// The one way the program replaces a file. Every file it writes whole (presets,
// settings, exported programs and plug-ins, pictures, waves, text files, the
// wave-bank cache) goes through here:
//
// - The target must be a regular file or not exist. A symbolic link is
//   followed to the file it names, which is replaced while the link stays; a
//   link to nothing makes the file it names. Anything else (a folder, a named
//   pipe, a device, a socket, a link to one, a loop of links) is refused
//   before anything is opened, so a pipe is never waited on and a device is
//   never opened, let alone replaced.
// - An existing file the process may not write (its permissions) is refused
//   as an open for writing would refuse it.
// - The content is replaced whole or not at all: a temporary file in the
//   target's folder is written, synced, given the target's permissions (and
//   owner, where the process may set it), renamed over the target, and the
//   folder is synced. A new file gets the usual permissions under the
//   process's mask (created as an open would create it).
//
// Failures carry a text that names the path and why, for the writing
// component's own failure path.
//
// Threads: no state is shared; each object is used by one thread at a time.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kn {

// The permissions a new file starts from before the process's mask: 0666,
// or 0777 for an executable (an exported program or plug-in).
enum class NewFileKind { Plain, Executable };

// Why a write did not happen. `refused` when the target is no regular file
// (nor a link to one, nor a new name); otherwise the failure came from the
// file system (a missing folder, no right to write, a full disk).
struct WriteFailure {
  bool refused = false;
  std::string message;  // names the path and why
};

// The file a path writes to.
struct WriteTarget {
  std::string file;  // the path that is replaced, links followed
  bool exists = false;
  mode_t mode = 0;  // permission bits of the existing file
  uid_t owner = 0;
  gid_t group = 0;
};

// Checks the path without opening it: true with the target filled in when it
// may be written, else false with the failure filled in (when given).
bool FindWriteTarget(const std::string& path, WriteTarget* target, WriteFailure* failure = nullptr);

// A replacement written through a descriptor: Open checks the target and
// makes the temporary file beside it, Write (or the descriptor) fills it,
// Commit puts it in the target's place. A replacement not committed is
// removed when the object goes or is discarded; the target stays as it was.
class FileWriter {
 public:
  FileWriter() = default;
  ~FileWriter() { Discard(); }
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  bool Open(const std::string& path, NewFileKind kind = NewFileKind::Plain);
  bool IsOpen() const { return m_fd >= 0; }
  // The temporary file's descriptor (a plain blocking one), while open.
  int Descriptor() const { return m_fd; }
  // Writes all the bytes at the descriptor's position.
  bool Write(const void* bytes, std::size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Syncs, closes and renames the temporary over the target, then syncs the
  // folder. False (and nothing replaced) when any step before the rename
  // fails, or when a write failed earlier.
  bool Commit();
  void Discard();

  const WriteFailure& Failure() const { return m_failure; }
  // The file replaced, links followed (after Open).
  const std::string& TargetFile() const { return m_target.file; }

 private:
  bool Fail(const std::string& why, int error);
  std::string m_path;
  WriteTarget m_target;
  std::string m_temp;
  int m_fd = -1;
  bool m_writeFailed = false;
  WriteFailure m_failure;
};

// Replaces the file at the path with the bytes; false (with the failure
// filled in, when given) when the target is refused or anything fails.
bool ReplaceFile(const std::string& path, std::string_view bytes, WriteFailure* failure = nullptr,
                 NewFileKind kind = NewFileKind::Plain);

}  // namespace kn
