// CParsePath: a path text as a design gives it (typed, joined from strings,
// perhaps in double quotes, perhaps relative) split into drive, folder, file
// name and extension, rebuilt from its parts, and resolved against a base
// folder.
//
// Designs made on the original platform write "\" between folders; both "\"
// and "/" separate here, and every folder part comes out with "/". A drive is
// the first two characters when the second is a colon ("C:"), as the
// original split took it. Texts of any length are parsed whole; a resolved
// path longer than kMaxResolvedPath characters resolves to an empty text.
//
// Threads: an object is used by one thread at a time; nothing is shared.
#pragma once

#include "platform/cstring.h"

class CParsePath {
 public:
  CParsePath() = default;
  // Parses text (folderMode: the whole text names a folder).
  explicit CParsePath(const CString& text, bool folderMode = false);
  virtual ~CParsePath() = default;

  // Replaces every part by the parts of text. In folder mode the last
  // component belongs to the folder, which then ends in "/" unless empty,
  // and the file name and extension stay empty.
  void Parse(const CString& text, bool folderMode = false);

  // True when the folder part is not empty and does not start with "/".
  bool IsRelative() const { return m_bRelative; }
  // Drive followed by folder.
  CString GetDirectory() const;
  // File name, then "." and the extension when there is one.
  CString GetFileName() const;
  // Directory followed by file name.
  CString GetFullPath() const;
  // For a relative path and a base folder that is not empty: the base folder
  // with a "/" added, followed by the full path, with "." components removed
  // and ".." components folded into the folder before them. Otherwise, or
  // when the result is too long, an empty text.
  CString GetAbsolutePath(const CString& baseFolder) const;

  CString m_sDrive;     // "C:" or empty
  CString m_sDir;       // the folder part as split off, separators as "/"
  CString m_sFileName;  // without the extension
  CString m_sExt;       // without its dot; empty whenever the name is empty
  bool m_bRelative = false;
};

namespace kn {

// Longest text GetAbsolutePath answers.
constexpr int kMaxResolvedPath = 4095;

// Appends "/" unless text is empty or ends in "/" or "\".
CString AppendSeparator(const CString& text);

// The file a design's path text names, resolved as the file components do:
// a relative path is made absolute against the base folder, and a path that
// then has no folder part is put into the base folder. An empty base folder
// leaves an absolute path as it is and resolves anything else to an empty
// text.
CString ResolvePath(const CString& text, const CString& baseFolder);

}  // namespace kn
