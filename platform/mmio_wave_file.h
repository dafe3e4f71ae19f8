// CMmioWaveFile: the reader of RIFF wave files. It opens a file, or, when no
// file of that name exists, a wave the program carries (registered with
// kn::RegisterWaveResource, type "WAVE", then "WAV"), finds the "fmt " and
// "data" chunks in any order and hands out the format record, the size of
// the sample data and the sample bytes. It judges no format: that is the
// caller's business (kn::DescribeWaveFormat helps).
//
// Damaged files: chunks are looked for only inside the RIFF chunk and the
// file; a "data" chunk that claims more bytes than the file holds counts
// only the bytes present; the extra bytes of a format record are read only
// from a "fmt " chunk of at least 18 bytes, and never past its end.
//
// Threads: an object is used by one thread at a time; the resource table is
// filled at start, before any reader runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/file.h"
#include "platform/types.h"

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

#pragma pack(push, 2)
// The format record as stored in a "fmt " chunk, followed in memory by
// cbSize extra bytes.
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

// Where a chunk's data begin in the file and how many bytes they hold.
struct MMCKINFO {
  DWORD ckid = 0;
  DWORD cksize = 0;
  DWORD fccType = 0;
  DWORD dwDataOffset = 0;
  DWORD dwFlags = 0;
};

class CMmioWaveFile {
 public:
  static constexpr DWORD WAVEFILE_READ = 1;

  CMmioWaveFile() = default;
  ~CMmioWaveFile();
  CMmioWaveFile(const CMmioWaveFile&) = delete;
  CMmioWaveFile& operator=(const CMmioWaveFile&) = delete;

  // Opens name for reading (mode WAVEFILE_READ, the only mode; format is not
  // used) and positions at the first sample byte. S_OK, or E_INVALIDARG for
  // a missing name or another mode, E_FAIL for no such file or resource or
  // a file that is not a wave.
  HRESULT Open(const char* name, WAVEFORMATEX* format, DWORD mode);
  // The same over bytes the caller keeps alive until Close.
  HRESULT OpenMemory(const BYTE* data, std::size_t size);
  // Bytes of sample data found at the open.
  DWORD GetSize() const { return m_nDataBytes; }
  // Back to the first sample byte.
  HRESULT Rewind();
  // Copies up to count sample bytes into buffer; *read is how many.
  HRESULT Read(BYTE* buffer, UINT count, UINT* read);
  void Close();

  // The format record (owned; null until a header has been read).
  WAVEFORMATEX* m_pFormat = nullptr;

 private:
  HRESULT OpenSource();
  HRESULT ReadHeader();
  // Reads exactly count bytes at offset of the file or memory block.
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count);
  // The chunk with the id inside the RIFF chunk, from its first sub-chunk.
  bool FindChunk(const char id[4], MMCKINFO* chunk);
  void FreeFormat();

  std::unique_ptr<CFile> m_pFile;            // the open file, if any
  std::vector<BYTE> m_resourceBytes;         // a resource's private copy
  const BYTE* m_pMemory = nullptr;           // the bytes read when no file is open
  std::uint64_t m_nSourceSize = 0;           // bytes of the file or block
  std::unique_ptr<BYTE[]> m_pFormatBytes;    // storage of m_pFormat
  MMCKINFO m_chunkRiff;
  MMCKINFO m_chunkData;                      // cksize: sample bytes not yet read
  DWORD m_nDataBytes = 0;
};

namespace kn {

// What a format record holds, read through the extensible form.
struct WaveSampleFormat {
  enum Kind { kPcm, kFloat, kOther };
  Kind kind = kOther;
  int bits = 0;      // container bits per sample
  int channels = 0;
  int rate = 0;
};
WaveSampleFormat DescribeWaveFormat(const WAVEFORMATEX* format);

// Makes bytes known as a resource of the type ("WAVE" or "WAV") and name
// (case ignored); the bytes stay the caller's and must outlive the
// registration.
void RegisterWaveResource(const char* type, const char* name, const BYTE* data, std::size_t size);
void UnregisterWaveResource(const char* type, const char* name);

}  // namespace kn
