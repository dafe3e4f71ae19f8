#include "platform/file_writer.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace kn {

namespace {

// Links followed before a path counts as a loop (the kernel's own limit).
constexpr int kMaxLinks = 40;

// The number in the next temporary file's name; any thread takes one with
// fetch_add, so two writers in one process never pick the same name.
std::atomic<unsigned> g_nextTemporary{0};

// The folder part of a path ("." for a bare name, "/" for a name at the root).
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

bool SetFailure(WriteFailure* failure, bool refused, const std::string& path, const std::string& why) {
  if (failure != nullptr) {
    failure->refused = refused;
    failure->message = "Cannot write " + Quoted(path) + ": " + why;
  }
  return false;
}

// What the path leads to, for messages about a link's end.
std::string LeadsTo(const std::string& path, const std::string& end) {
  return end == path ? std::string("it is ") : "it leads to " + Quoted(end) + ", which is ";
}

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some file systems cannot sync a folder; that is no failure of the write.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  ::close(fd);
  return synced;
}

}  // namespace

bool FindWriteTarget(const std::string& path, WriteTarget* target, WriteFailure* failure) {
  *target = WriteTarget{};
  if (path.empty()) return SetFailure(failure, false, path, "no file name is given");
  if (path.back() == '/') return SetFailure(failure, true, path, "it names a folder, not a file");
  std::string current = path;
  for (int links = 0;; ++links) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      const int error = errno;
      if (error != ENOENT) return SetFailure(failure, false, path, std::strerror(error));
      // A new file: its folder must exist and be a folder.
      const std::string folder = FolderOf(current);
      struct stat folderInfo {};
      if (::stat(folder.c_str(), &folderInfo) != 0) {
        return SetFailure(failure, false, path,
                          "the folder " + Quoted(folder) + " cannot be reached (" + std::strerror(errno) + ")");
      }
      if (!S_ISDIR(folderInfo.st_mode)) {
        return SetFailure(failure, true, path, Quoted(folder) + " is " + KindOf(folderInfo.st_mode));
      }
      target->file = current;
      return true;
    }
    if (S_ISLNK(info.st_mode)) {
      if (links >= kMaxLinks) return SetFailure(failure, true, path, "its links lead round in a loop");
      std::string link(PATH_MAX, '\0');
      const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
      if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) {
        return SetFailure(failure, false, path, "its link cannot be read");
      }
      link.resize(static_cast<std::size_t>(length));
      current = link.front() == '/' ? link : FolderOf(current) + "/" + link;
      continue;
    }
    if (!S_ISREG(info.st_mode)) return SetFailure(failure, true, path, LeadsTo(path, current) + KindOf(info.st_mode));
    // The write permission is honoured as an open for writing would honour
    // it, though a rename would pass over it.
    if (::faccessat(AT_FDCWD, current.c_str(), W_OK, AT_EACCESS) != 0) {
      const int error = errno;
      return SetFailure(failure, false, path,
                        error == EACCES || error == EROFS ? std::string("the file may not be written")
                                                           : std::string(std::strerror(error)));
    }
    target->file = current;
    target->exists = true;
    target->mode = info.st_mode & 07777;
    target->owner = info.st_uid;
    target->group = info.st_gid;
    return true;
  }
}

bool FileWriter::Fail(const std::string& why, int error) {
  SetFailure(&m_failure, false, m_path, error != 0 ? why + " (" + std::strerror(error) + ")" : why);
  Discard();
  return false;
}

void FileWriter::Discard() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  m_fd = -1;
  m_temp.clear();
  m_writeFailed = false;
}

bool FileWriter::Open(const std::string& path, NewFileKind kind) {
  Discard();
  m_path = path;
  m_failure = WriteFailure{};
  if (!FindWriteTarget(path, &m_target, &m_failure)) return false;
  const std::string folder = FolderOf(m_target.file);
  const std::string name = NameOf(m_target.file);
  // A new file is made with the permissions an open would give it (the mask
  // and a folder's default access list apply); a replacement starts private
  // and takes the old file's permissions before it is renamed.
  const mode_t mode = m_target.exists ? 0600 : kind == NewFileKind::Executable ? 0777 : 0666;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string suffix =
        ".kn-" + std::to_string(::getpid()) + "-" + std::to_string(g_nextTemporary.fetch_add(1));
    const std::string temp = folder + "/" + (name.size() + suffix.size() <= NAME_MAX ? name : std::string()) + suffix;
    m_fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (m_fd >= 0) {
      m_temp = temp;
      break;
    }
    if (errno != EEXIST) return Fail("no file can be made in its folder", errno);
  }
  if (m_fd < 0) return Fail("no file can be made in its folder", EEXIST);
  if (m_target.exists) {
    // The owner where the process may set it (the group alone, else);
    // then the permissions, which a change of owner may have cut.
    if ((m_target.owner != ::geteuid() || m_target.group != ::getegid()) &&
        ::fchown(m_fd, m_target.owner, m_target.group) != 0) {
      [[maybe_unused]] const int ignored = ::fchown(m_fd, static_cast<uid_t>(-1), m_target.group);
    }
    if (::fchmod(m_fd, m_target.mode) != 0) return Fail("its permissions cannot be kept", errno);
  }
  return true;
}

bool FileWriter::Write(const void* bytes, std::size_t size) {
  if (m_fd < 0 || m_writeFailed) return false;
  const auto* p = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = ::write(m_fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetFailure(&m_failure, false, m_path, std::string("the content cannot be written (") +
                                                std::strerror(n < 0 ? errno : ENOSPC) + ")");
      m_writeFailed = true;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool FileWriter::Commit() {
  if (m_fd < 0) {
    if (m_failure.message.empty()) SetFailure(&m_failure, false, m_path, "nothing was opened");
    return false;
  }
  if (m_writeFailed) {
    Discard();
    return false;
  }
  if (::fsync(m_fd) != 0) return Fail("the content cannot be synced", errno);
  const int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0) return Fail("the content cannot be written", errno);
  if (::rename(m_temp.c_str(), m_target.file.c_str()) != 0) return Fail("the file cannot be replaced", errno);
  m_temp.clear();
  if (!SyncFolder(FolderOf(m_target.file))) {
    SetFailure(&m_failure, false, m_path, "the file was written but its folder cannot be synced");
    return false;
  }
  return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, WriteFailure* failure, NewFileKind kind) {
  FileWriter writer;
  const bool written = writer.Open(path, kind) && writer.Write(bytes) && writer.Commit();
  if (!written && failure != nullptr) *failure = writer.Failure();
  return written;
}

}  // namespace kn
