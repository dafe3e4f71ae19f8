// The application library (app/): the container appended to the executable,
// the design archive, the self-extractor, the shared-memory file and the
// recent-file list. It may include the libraries below it in the layer order.
// Threads: the user-interface thread only.
//
// The design entry of the container, in its two forms: the plain module
// stream, or a scrambled zip archive whose single item ("schematic.kqx" when
// written here; the reader takes the first item whatever its name) is the
// module stream. CDesignArchive turns a compressed entry into a readable
// module stream, or a written module stream into a compressed entry.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/archive.h"
#include "platform/file.h"
#include "platform/types.h"

class CDesignArchive {
 public:
  // Loading: reads the whole of file (from its start), undoes the scrambling
  // when asked, opens it as a zip archive and extracts its first item into
  // the memory file, positioned at 0. Throws CArchiveException when the entry
  // is not a readable archive or its item does not extract to exactly the
  // size its header gives.
  // Storing: the caller writes the module stream through GetArchive(); Finish
  // then replaces the contents of file with the design entry.
  CDesignArchive(CFile* file, bool loading, bool scrambled);
  ~CDesignArchive();
  CDesignArchive(const CDesignArchive&) = delete;
  CDesignArchive& operator=(const CDesignArchive&) = delete;

  CArchive& GetArchive() { return *m_pArchive; }

  // Loading: closes the archive and the memory file. Storing: zips the
  // written stream as "schematic.kqx", scrambles it when asked and makes it
  // the file's contents, which are left positioned at their end; when the zip
  // library refuses the stream, the file holds the plain stream instead.
  void Finish();

 private:
  void Extract();
  void Compress();

  bool m_bLoading;
  bool m_bScrambled;
  bool m_bFinished = false;
  CMemFile m_memFile{2000000};
  CFile* m_pTarget;
  std::unique_ptr<CArchive> m_pArchive;
};

// True when the first two bytes of file, unscrambled, are "PK"; the file is
// left positioned at 0. False for a file shorter than two bytes.
bool IsCompressedDesign(CFile* file);

namespace kn {

// The scrambling step of compressed design entries. Byte i of the zip archive
// with k = kDesignScrambleTable[i % 4] is stored as ((byte XOR k) + k) mod
// 256, and restored as ((stored - k) mod 256) XOR k. start is the position of
// data[0] in the entry.
inline constexpr BYTE kDesignScrambleTable[4] = {0x3A, 0xC5, 0x96, 0x5F};
void ScrambleDesign(BYTE* data, size_t size, size_t start = 0);
void UnscrambleDesign(BYTE* data, size_t size, size_t start = 0);

// Reads a design entry of either form from its start: read is handed the
// loading archive of the module stream. Archive and file exceptions (a
// damaged entry, a short stream) reach the caller.
void ReadDesignEntry(CFile& entry, const std::function<void(CArchive&)>& read);

// The panel size at 100 % zoom from the first two integers of a design entry;
// 200 x 100 for a zero width and height, for no entry and for an entry too
// short or too damaged to give both.
constexpr int kDefaultPanelWidth = 200;
constexpr int kDefaultPanelHeight = 100;
void ReadDesignPanelSize(CFile* entry, int* width, int* height);

}  // namespace kn
