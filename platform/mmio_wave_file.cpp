/*
 * Reads WAVE audio from a disk file, a registered resource or a caller's memory block, and
 * describes its sample format. Opening selects the source, then OpenSource parses the RIFF header
 * and format and finds the data chunk; the parsing and Read fetch their bytes through ReadAt,
 * which checks bounds and hides the kind of source. While reading, m_chunkData.cksize counts the
 * data bytes still unread and m_nDataBytes keeps the full size, so the position is their
 * difference. Resources must be registered before Open can find them by name.
 */
#include "platform/mmio_wave_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

namespace {

// The first character lands in the lowest byte, so "RIFF" is 0x46464952, the value LittleDword
// reads from those four bytes in a file.
constexpr DWORD FourCC(const char id[4]) {
  return static_cast<DWORD>(static_cast<BYTE>(id[0])) | static_cast<DWORD>(static_cast<BYTE>(id[1])) << 8 |
         static_cast<DWORD>(static_cast<BYTE>(id[2])) << 16 | static_cast<DWORD>(static_cast<BYTE>(id[3])) << 24;
}

DWORD LittleDword(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }
WORD LittleWord(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

// Does not own the bytes: registered memory must stay valid until it is unregistered.
struct ResourceBytes {
  const BYTE* data;
  std::size_t size;
};

// Key: type and name, both in upper case.
std::map<std::string, ResourceBytes>& Resources() {
  static std::map<std::string, ResourceBytes> resources;
  return resources;
}

std::string ResourceKey(const char* type, const char* name) {
  // The separator keeps type "WAV" with name "EX" apart from type "WAVE" with name "X".
  std::string key = std::string(type) + '\n' + name;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

const ResourceBytes* FindResource(const char* type, const char* name) {
  const auto it = Resources().find(ResourceKey(type, name));
  return it == Resources().end() ? nullptr : &it->second;
}

}  // namespace

CMmioWaveFile::~CMmioWaveFile() {
  Close();
  FreeFormat();
}

void CMmioWaveFile::FreeFormat() {
  m_pFormatBytes.reset();
  m_pFormat = nullptr;
}

// A disk file comes first, then a resource of type "WAVE", then "WAV". A file that opens but does
// not parse fails without trying the resources. Bad arguments are refused before the current
// source is closed.
HRESULT CMmioWaveFile::Open(const char* name, WAVEFORMATEX* /*format*/, DWORD mode) {
  if (name == nullptr || mode != WAVEFILE_READ) return E_INVALIDARG;
  Close();
  FreeFormat();
  auto file = std::make_unique<CFile>();
  if (file->Open(name, CFile::modeRead | CFile::shareDenyWrite)) {
    try {
      m_nSourceSize = file->GetLength();
    } catch (const CFileException&) {
      return E_FAIL;
    }
    m_pFile = std::move(file);
    return OpenSource();
  }
  const ResourceBytes* resource = FindResource("WAVE", name);
  if (resource == nullptr) resource = FindResource("WAV", name);
  if (resource == nullptr || resource->size == 0) return E_FAIL;
  // Copied, so the resource may be unregistered while this object still reads it.
  m_resourceBytes.assign(resource->data, resource->data + resource->size);
  m_pMemory = m_resourceBytes.data();
  m_nSourceSize = m_resourceBytes.size();
  return OpenSource();
}

HRESULT CMmioWaveFile::OpenMemory(const BYTE* data, std::size_t size) {
  Close();
  FreeFormat();
  if (data == nullptr) return E_INVALIDARG;
  // Kept by pointer, not copied: the caller's block must outlive the reading.
  m_pMemory = data;
  m_nSourceSize = size;
  return OpenSource();
}

HRESULT CMmioWaveFile::OpenSource() {
  const HRESULT header = ReadHeader();
  if (FAILED(header)) {
    Close();
    return header;
  }
  const HRESULT rewound = Rewind();
  if (SUCCEEDED(rewound)) m_nDataBytes = m_chunkData.cksize;
  return rewound;
}

bool CMmioWaveFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  // Compares with the bytes left instead of adding, which could overflow: for size 100 and offset
  // 90, a count of 20 exceeds 10 and fails.
  if (offset > m_nSourceSize || count > m_nSourceSize - offset) return false;
  if (m_pMemory != nullptr) {
    std::memcpy(buffer, m_pMemory + offset, count);
    return true;
  }
  if (!m_pFile) return false;
  try {
    m_pFile->Seek(static_cast<LONGLONG>(offset), CFile::begin);
    std::size_t done = 0;
    while (done < count) {
      // Steps of at most 1 GiB keep the count within a UINT.
      const UINT step = static_cast<UINT>(std::min<std::size_t>(count - done, 1u << 30));
      const UINT got = m_pFile->Read(static_cast<BYTE*>(buffer) + done, step);
      if (got == 0) return false;
      done += got;
    }
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

HRESULT CMmioWaveFile::ReadHeader() {
  BYTE riff[12];
  if (!ReadAt(0, riff, sizeof riff)) return E_FAIL;
  m_chunkRiff = MMCKINFO();
  m_chunkRiff.ckid = LittleDword(riff);
  m_chunkRiff.cksize = LittleDword(riff + 4);
  m_chunkRiff.fccType = LittleDword(riff + 8);
  m_chunkRiff.dwDataOffset = 8;
  if (m_chunkRiff.ckid != FourCC("RIFF") || m_chunkRiff.fccType != FourCC("WAVE") || m_chunkRiff.cksize < 4) {
    return E_FAIL;
  }
  MMCKINFO fmt;
  if (!FindChunk("fmt ", &fmt) || fmt.cksize < 16) return E_FAIL;
  BYTE head[18] = {};
  if (!ReadAt(fmt.dwDataOffset, head, 16)) return E_FAIL;
  const WORD tag = LittleWord(head);
  WORD extra = 0;
  if (tag != WAVE_FORMAT_PCM && fmt.cksize >= 18) {
    if (!ReadAt(fmt.dwDataOffset + 16, head + 16, 2)) return E_FAIL;
    // Limits the extra size to what the chunk holds: a 40-byte chunk leaves 40 - 18 = 22 bytes,
    // even if the field claims more.
    extra = static_cast<WORD>(std::min<DWORD>(LittleWord(head + 16), fmt.cksize - 18));
  }
  auto bytes = std::make_unique<BYTE[]>(sizeof(WAVEFORMATEX) + extra);
  std::memcpy(bytes.get(), head, 16);
  // Stores the limited size as cbSize, so readers of the format do not run past the allocation.
  std::memcpy(bytes.get() + 16, &extra, 2);
  if (extra > 0 && !ReadAt(fmt.dwDataOffset + 18, bytes.get() + sizeof(WAVEFORMATEX), extra)) return E_FAIL;
  m_pFormatBytes = std::move(bytes);
  m_pFormat = reinterpret_cast<WAVEFORMATEX*>(m_pFormatBytes.get());
  return S_OK;
}

bool CMmioWaveFile::FindChunk(const char id[4], MMCKINFO* chunk) {
  // The RIFF chunk's sub-chunks end at its size or at the end of the file.
  const std::uint64_t end =
      std::min<std::uint64_t>(m_chunkRiff.dwDataOffset + std::uint64_t{m_chunkRiff.cksize}, m_nSourceSize);
  std::uint64_t at = m_chunkRiff.dwDataOffset + 4;
  while (at + 8 <= end) {
    BYTE head[8];
    if (!ReadAt(at, head, sizeof head)) return false;
    const DWORD size = LittleDword(head + 4);
    if (LittleDword(head) == FourCC(id)) {
      chunk->ckid = LittleDword(head);
      chunk->dwDataOffset = static_cast<DWORD>(at + 8);
      // Cut to the bytes present: a chunk claiming 1000 bytes from offset 44, where the end is
      // 544, gets 500.
      chunk->cksize = static_cast<DWORD>(std::min<std::uint64_t>(size, end - (at + 8)));
      chunk->fccType = 0;
      chunk->dwFlags = 0;
      return true;
    }
    // A size of 5 advances by 8 + 5 + 1 = 14. The 64-bit sum cannot wrap for a huge size, so the
    // search moves forward and ends.
    at += 8 + std::uint64_t{size} + (size & 1);  // chunks are word-aligned
  }
  return false;
}

HRESULT CMmioWaveFile::Rewind() {
  if (!m_pFile && m_pMemory == nullptr) return CO_E_NOTINITIALIZED;
  // Finding the chunk again restores cksize, which Read counts down, to its full value.
  if (!FindChunk("data", &m_chunkData)) return E_FAIL;
  return S_OK;
}

HRESULT CMmioWaveFile::Read(BYTE* buffer, UINT count, UINT* read) {
  if (!m_pFile && m_pMemory == nullptr) return CO_E_NOTINITIALIZED;
  if (buffer == nullptr || read == nullptr) return E_INVALIDARG;
  *read = 0;
  const UINT n = std::min<UINT>(count, m_chunkData.cksize);
  // With 1000 data bytes from offset 44 and 400 unread, this is 44 + 600 = 644. At the end of the
  // data n is 0, and Read succeeds with *read 0.
  const std::uint64_t at = std::uint64_t{m_chunkData.dwDataOffset} + (m_nDataBytes - m_chunkData.cksize);
  if (n > 0 && !ReadAt(at, buffer, n)) return E_FAIL;
  m_chunkData.cksize -= n;
  *read = n;
  return S_OK;
}

// Leaves the format in place; FreeFormat drops that separately, on the next opening or in the
// destructor.
void CMmioWaveFile::Close() {
  if (m_pFile) m_pFile->Abort();
  m_pFile.reset();
  m_pMemory = nullptr;
  m_resourceBytes.clear();
  m_resourceBytes.shrink_to_fit();
  m_nSourceSize = 0;
  m_chunkRiff = MMCKINFO();
  m_chunkData = MMCKINFO();
  m_nDataBytes = 0;
}

namespace kn {

WaveSampleFormat DescribeWaveFormat(const WAVEFORMATEX* format) {
  WaveSampleFormat result;
  if (format == nullptr) return result;
  result.bits = format->wBitsPerSample;
  result.channels = format->nChannels;
  // Limited to the largest int, so a huge rate does not turn negative.
  result.rate = static_cast<int>(std::min<DWORD>(format->nSamplesPerSec, 0x7FFFFFFF));
  WORD tag = format->wFormatTag;
  // The extensible form names its real format in the first two bytes of its
  // sub-format, after the valid bits (2) and the channel mask (4).
  if (tag == WAVE_FORMAT_EXTENSIBLE && format->cbSize >= 22) {
    tag = LittleWord(reinterpret_cast<const BYTE*>(format) + sizeof(WAVEFORMATEX) + 6);
  }
  if (tag == WAVE_FORMAT_PCM) result.kind = WaveSampleFormat::kPcm;
  if (tag == WAVE_FORMAT_IEEE_FLOAT) result.kind = WaveSampleFormat::kFloat;
  return result;
}

void RegisterWaveResource(const char* type, const char* name, const BYTE* data, std::size_t size) {
  // Registering the same type and name again, in any letter case, replaces the earlier entry.
  Resources()[ResourceKey(type, name)] = ResourceBytes{data, size};
}

void UnregisterWaveResource(const char* type, const char* name) { Resources().erase(ResourceKey(type, name)); }

}  // namespace kn
