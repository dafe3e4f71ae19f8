/*
 * Loads wave files into float samples for three components: one holds a single wave, one an array
 * of waves brought to a common channel count, and one plays a fixed-size stereo table from
 * generated code. A load checks the format, reads the raw bytes and converts them before it
 * replaces the samples in use, so a failed load leaves those samples as they were. In the array,
 * old sample memory outlives the announcement on output 0, which lets readers bind to the new data
 * first. Saved data holds the converted floats, not the file.
 */
#include "stream/wave_files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/archive.h"
#include "platform/msgbox.h"
#include "platform/wave_samples.h"
#include "stream/code_address.h"

using kn::mem::FilePath;
using kn::mem::InBool;
using kn::mem::InInt;
using kn::mem::InString;
using kn::mem::OwnedMem;
using kn::mem::Send;

namespace {

// Channels, and a rate to play them at: a wave of 0 channels or a rate of 0
// is a bad format for every component here.
bool HasChannelsAndRate(const kn::WaveSampleFormat& f) { return f.channels > 0 && f.rate > 0; }

// Samples of 2 or 3 bytes are narrower than a float, which the in-place conversion of a single
// wave relies on. PCM of other widths and float files are refused.
bool IsPcm16Or24(const kn::WaveSampleFormat& f) {
  return HasChannelsAndRate(f) && f.kind == kn::WaveSampleFormat::kPcm && (f.bits == 16 || f.bits == 24);
}

// The first `size` bytes of the sample data, read whole from the start;
// null when the file gives fewer.
std::unique_ptr<BYTE[]> ReadData(CMmioWaveFile& reader, DWORD size) {
  // At least one byte is allocated, so an empty wave returns a non-null pointer and is not
  // mistaken for a failed read.
  std::unique_ptr<BYTE[]> data(new BYTE[size > 0 ? size : 1]);
  UINT read = 0;
  if (reader.Rewind() != S_OK || reader.Read(data.get(), size, &read) != S_OK || read != size) return nullptr;
  return data;
}

}  // namespace

// ---------------------------------------------------------------------------
// Wave File

void CInstWaveFileMem::SetStatus(int status) {
  // Stored before the send, because R2L_GetInt answers output 4 from this member.
  m_nStatus = status;
  Send(this, 4, NewEventId());
}

void CInstWaveFileMem::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 1: Load(id); break;
    case 2: Delete(id); break;
    default: break;
  }
}

// The rate, channel count and samples in use are not touched until the new data is converted. A
// failure before that changes the status alone, and the earlier wave remains.
void CInstWaveFileMem::Load(int id) {
  m_pWaveFile = std::make_unique<CMmioWaveFile>();
  const CString path = FilePath(this, InString(this, 0, id));
  if (m_pWaveFile->Open(path, nullptr, CMmioWaveFile::WAVEFILE_READ) != S_OK) {
    SetStatus(kBadFile);
    return;
  }
  SetStatus(kLoading);
  const kn::WaveSampleFormat format = kn::DescribeWaveFormat(m_pWaveFile->m_pFormat);
  if (!IsPcm16Or24(format)) {
    SetStatus(kBadFormat);
    m_pWaveFile->Close();
    return;
  }
  // The samples are read into the end of the new floats and converted there.
  const std::int64_t width = format.bits / 8;
  // Whole samples; a cut-off last one is dropped. For 24-bit data of 3000 bytes this gives 1000
  // floats, which take 4000 bytes.
  const std::int64_t floats = m_pWaveFile->GetSize() / width;
  BYTE* bytes = kn::AllocMemBytes(floats * 4, "Wave File");
  UINT read = 0;
  const auto size = static_cast<UINT>(floats * width);
  // No memory is acceptable for a wave of 0 floats. In the 24-bit example the raw bytes go to
  // offset 1000 and end exactly at 4000, so a conversion from the front does not overwrite samples
  // still to be read.
  if ((floats > 0 && bytes == nullptr) || m_pWaveFile->Rewind() != S_OK ||
      (bytes && m_pWaveFile->Read(bytes + floats * (4 - width), size, &read) != S_OK) || read != size) {
    kn::FreeMemBytes(bytes);  // too large, or the file gave less than it announced
    SetStatus(kBadFile);
    m_pWaveFile->Close();
    return;
  }
  if (bytes) kn::ConvertWaveSamplesInPlace(format, bytes, static_cast<std::size_t>(floats));
  // Set before the sends below, since readers that respond to them get these values through
  // R2L_GetInt.
  m_nRate = format.rate;
  m_nChannels = format.channels;
  m_nFloats = static_cast<int>(floats);
  m_mem.Replace(OwnedMem::Record(bytes, m_nFloats * 4, m_nChannels), bytes, [&] {
    for (int out = 0; out < 4; ++out) Send(this, out, id);
  });
  SetStatus(kLoaded);
  m_pWaveFile->Close();
}

void CInstWaveFileMem::Delete(int id) {
  m_nFloats = m_nRate = m_nChannels = 0;
  m_mem.Replace(nullptr, nullptr, [&] {
    for (int out = 0; out < 4; ++out) Send(this, out, id);
  });
  SetStatus(kEmpty);
}

int CInstWaveFileMem::R2L_GetInt(int /*id*/, int k) {
  switch (kn::ConnIndex(k)) {
    case 1: return m_nRate;
    case 2: return m_nChannels;
    // Samples per channel: 2000 floats in 2 channels give 1000. The test avoids a division by zero
    // while no wave is loaded.
    case 3: return m_nChannels != 0 ? m_nFloats / m_nChannels : 0;
    case 4: return m_nStatus;
    default: return 0;
  }
}

void CInstWaveFileMem::SaveData(CArchive& ar) {
  // Without a buffer the count is written as 0 and no samples follow. LoadData reads the same
  // order: rate, channels, float count, floats.
  const int floats = m_mem.m_pBuffer ? m_nFloats : 0;
  ar << static_cast<LONG>(m_nRate) << static_cast<LONG>(m_nChannels) << static_cast<LONG>(floats);
  if (floats > 0) ar.Write(m_mem.m_pBytes, static_cast<UINT>(floats) * 4);
}

void CInstWaveFileMem::LoadData(CArchive& ar, short /*version*/) {
  LONG rate = 0, channels = 0, floats = 0;
  ar >> rate >> channels >> floats;
  BYTE* bytes = kn::LoadMemBytes(ar, std::int64_t{floats} * 4, "Wave File");
  m_nRate = rate;
  m_nChannels = channels;
  // Without sample memory the count must be 0, or output 3 would report a length for a wave that
  // is not there. The status is set directly, without a send.
  m_nFloats = bytes ? floats : 0;
  m_nStatus = bytes ? kLoaded : kEmpty;
  m_mem.Set(OwnedMem::Record(bytes, m_nFloats * 4, m_nChannels), bytes);
}

// LoadData announces nothing; this send tells readers about the loaded wave.
void CInstWaveFileMem::InitAfterLoad() { Send(this, 0, NewEventId()); }

CString CInstWaveFileMem::GetName() { return "Wave File"; }
CString CInstWaveFileMem::GetHelpText() { return "Loads and stores a wave file"; }

// ---------------------------------------------------------------------------
// Wave File Array

CInstWaveFileMemArray::~CInstWaveFileMemArray() { DestroySlots(m_buffers, m_floats); }

// The lists are moved into locals first, so the caller's vectors are already empty while the
// records are destroyed. A record without a matching float entry is destroyed with null.
void CInstWaveFileMemArray::DestroySlots(kn::MemBufferVector& buffers, std::vector<BYTE*>& floats) {
  kn::MemBufferVector records;
  std::vector<BYTE*> data;
  records.swap(buffers);
  data.swap(floats);
  for (std::size_t i = 0; i < records.size(); ++i) kn::DestroyMemBuffer(records[i], i < data.size() ? data[i] : nullptr);
}

// Inputs 0, 3 and 4 hold the count, the slot and the path and start nothing; they are read when
// one of these triggers arrives. Input 6 is trigger and value in one.
void CInstWaveFileMemArray::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 1: Resize(id); break;
    case 2: DeleteSlot(id); break;
    case 5: LoadSlot(id); break;
    case 6: SetMono(id); break;
    default: break;
  }
}

void CInstWaveFileMemArray::Resize(int id) {
  const int n = InInt(this, 0, id);
  const int c = static_cast<int>(m_buffers.size());
  if (n < 0 || n == c) return;  // a negative count changes nothing
  if (n > kMaxSlots) {
    AfxMessageBox(FormatString("Wave File Array: %d waves asked for; an array holds at most %d", n, kMaxSlots));
    return;
  }
  // Growing adds empty slots at the end and keeps the existing waves at their indexes.
  if (n > c) {
    m_buffers.resize(n, nullptr);
    m_floats.resize(n, nullptr);
    m_rates.resize(n, 0);
    m_samples.resize(n, 0);
    Send(this, 0, NewEventId());
  } else {
    // Shrinking from 5 to 3 sets slots 3 and 4 aside and shortens the lists under the audio lock.
    // Their memory is destroyed after the send on output 0, so that readers can let go of it
    // first.
    kn::MemBufferVector cutBuffers(m_buffers.begin() + n, m_buffers.end());
    std::vector<BYTE*> cutFloats(m_floats.begin() + n, m_floats.end());
    {
      kn::AudioLock lock;
      m_buffers.resize(n);
      m_floats.resize(n);
    }
    Send(this, 0, NewEventId());
    DestroySlots(cutBuffers, cutFloats);
    m_rates.resize(n);
    m_samples.resize(n);
  }
  Send(this, 1, id);
  Send(this, 2, id);
}

// Empties the slot but keeps its place, so the other waves do not change their index. The old
// record is destroyed last, after the sends.
void CInstWaveFileMemArray::DeleteSlot(int id) {
  const int i = InInt(this, 3, id);
  if (i < 0 || i >= static_cast<int>(m_buffers.size())) return;
  CMemBuffer* oldRecord = m_buffers[i];
  BYTE* oldFloats = m_floats[i];
  {
    kn::AudioLock lock;
    m_buffers[i] = nullptr;
    m_floats[i] = nullptr;
  }
  Send(this, 0, NewEventId());
  m_rates[i] = 0;
  m_samples[i] = 0;
  Send(this, 1, id);
  Send(this, 2, id);
  kn::DestroyMemBuffer(oldRecord, oldFloats);
}

void CInstWaveFileMemArray::LoadSlot(int id) {
  CMmioWaveFile reader;
  if (reader.Open(FilePath(this, InString(this, 4, id)), nullptr, CMmioWaveFile::WAVEFILE_READ) != S_OK) return;
  const int i = InInt(this, 3, id);
  const kn::WaveSampleFormat format = kn::DescribeWaveFormat(reader.m_pFormat);
  // An index outside the array, more than two channels or an unsupported format ends the load
  // without a message, and the slot keeps its wave.
  if (i < 0 || i >= static_cast<int>(m_buffers.size()) || format.channels > 2 || !IsPcm16Or24(format)) return;
  const int required = m_nChannels;
  const bool down = format.channels == 2 && required == 1;
  const bool up = format.channels != 2 && required == 2;
  const DWORD size = reader.GetSize();
  const std::int64_t samples = size / (format.bits / 8);  // as stored
  // With 1000 stored samples, a stereo file for a mono array gives 500 values, a mono file for a
  // stereo array 2000, and a matching file 1000.
  const std::int64_t values = down ? samples / 2 : up ? samples * 2 : samples;
  BYTE* bytes = kn::AllocMemBytes(values * 4, "Wave File Array");
  if (values > 0 && bytes == nullptr) return;
  std::unique_ptr<BYTE[]> data = ReadData(reader, size);
  if (data == nullptr) {
    kn::FreeMemBytes(bytes);
    return;
  }
  std::vector<float> converted(static_cast<std::size_t>(samples));
  kn::ConvertWaveSamples(format, data.get(), converted.size(), converted.data());
  auto* out = reinterpret_cast<float*>(bytes);
  for (std::int64_t v = 0; v < values; ++v) {
    if (down) {
      // The mean of left and right: 0.8 and 0.4 give 0.6, and two full-scale samples stay within
      // full scale.
      out[v] = (converted[2 * v] + converted[2 * v + 1]) * 0.5f;
    } else if (up) {
      // Doubles the sample for both channels: values 6 and 7 both come from sample 3.
      out[v] = converted[v / 2];
    } else {
      out[v] = converted[v];
    }
  }
  // The old memory is remembered here and destroyed after the sends, as readers may use it until
  // then.
  CMemBuffer* oldRecord = m_buffers[i];
  BYTE* oldFloats = m_floats[i];
  {
    kn::AudioLock lock;
    m_buffers[i] = OwnedMem::Record(bytes, static_cast<int>(values * 4), required);
    m_floats[i] = bytes;
  }
  m_rates[i] = format.rate;
  // Samples per channel: 2000 values in a stereo array are stored as 1000.
  m_samples[i] = static_cast<int>(values / required);
  for (int out0 = 0; out0 < 3; ++out0) Send(this, out0, id);
  kn::DestroyMemBuffer(oldRecord, oldFloats);
}

void CInstWaveFileMemArray::SetMono(int id) {
  const bool mono = InBool(this, 6, id);
  // Returns when the array already has the wanted form. Mono asked of a 2-channel array goes on,
  // as does stereo asked of a 1-channel one.
  if (mono != (m_nChannels == 2)) return;
  const std::size_t n = m_buffers.size();
  // The whole array is converted into new lists before anything is swapped, so the channel count
  // and the waves change together or not at all.
  kn::MemBufferVector buffers(n, nullptr);
  std::vector<BYTE*> floats(n, nullptr);
  for (std::size_t i = 0; i < n; ++i) {
    const CMemBuffer* old = m_buffers[i];
    if (old == nullptr) continue;
    const auto* in = reinterpret_cast<const float*>(old->m_pData);
    // A stereo buffer of 4000 bytes folds to 4000 / 8 = 500 values; a mono one of 4000 bytes grows
    // to 2000. The length per channel is unchanged, so m_samples needs no update.
    const std::int64_t values = mono ? old->m_nSize / 8 : std::int64_t{old->m_nSize / 4} * 2;
    BYTE* bytes = kn::AllocMemBytes(values * 4, "Wave File Array");
    if (values > 0 && bytes == nullptr) {  // refused: nothing changes
      DestroySlots(buffers, floats);
      return;
    }
    auto* out = reinterpret_cast<float*>(bytes);
    for (std::int64_t v = 0; v < values; ++v) out[v] = mono ? (in[2 * v] + in[2 * v + 1]) * 0.5f : in[v / 2];
    buffers[i] = OwnedMem::Record(bytes, static_cast<int>(values * 4), mono ? 1 : 2);
    floats[i] = bytes;
  }
  {
    kn::AudioLock lock;
    // After the swaps the locals hold the old waves, which are destroyed at the end, once outputs
    // 0 and 3 have been sent.
    m_buffers.swap(buffers);
    m_floats.swap(floats);
    m_nChannels = mono ? 1 : 2;
  }
  Send(this, 0, id);
  Send(this, 3, id);
  DestroySlots(buffers, floats);
}

// Hands out the member lists themselves, not copies, so a caller sees later changes and must not
// keep references to elements across a resize.
kn::IntVector* CInstWaveFileMemArray::R2L_GetIntArray(int /*id*/, int k) {
  switch (kn::ConnIndex(k)) {
    case 1: return &m_rates;
    case 2: return &m_samples;
    default: return nullptr;
  }
}

int CInstWaveFileMemArray::R2L_GetInt(int /*id*/, int k) { return kn::ConnIndex(k) == 3 ? m_nChannels : 0; }

CString CInstWaveFileMemArray::R2L_GetString(int /*id*/, int /*k*/, CInstReference* /*ref*/) {
  if (m_buffers.empty()) return "Empty wave array";
  CString text = FormatString("%d Waves\r\n", static_cast<int>(m_buffers.size()));
  text += "index\tbytes\tsamples\tchannels\trate\r\n";
  for (std::size_t i = 0; i < m_buffers.size(); ++i) {
    text.AppendFormat("%d\t\t", static_cast<int>(i));
    if (const CMemBuffer* b = m_buffers[i]) {
      const int channels = b->m_nChannels;
      text.AppendFormat("%d\t%d\t%d\t%d", b->m_nSize, channels > 0 ? b->m_nSize / (4 * channels) : 0, channels,
                        m_rates[i]);
    } else {
      text += "<empty>";
    }
    text += "\r\n";
  }
  return text;
}

// An empty slot is written too, with a float count of 0 and its rate and sample count, so the
// waves keep their indexes after loading.
void CInstWaveFileMemArray::SaveData(CArchive& ar) {
  ar << static_cast<LONG>(m_nChannels) << static_cast<LONG>(m_buffers.size());
  for (std::size_t i = 0; i < m_buffers.size(); ++i) {
    const CMemBuffer* b = m_buffers[i];
    const LONG floats = b ? b->m_nSize / 4 : 0;
    ar << floats;
    if (floats > 0) ar.Write(b->m_pData, static_cast<UINT>(floats) * 4);
    ar << static_cast<LONG>(m_rates[i]) << static_cast<LONG>(m_samples[i]);
  }
}

void CInstWaveFileMemArray::LoadData(CArchive& ar, short version) {
  DestroySlots(m_buffers, m_floats);
  m_rates.clear();
  m_samples.clear();
  LONG channels = 2;
  // Data before version 85 has no channel count and is taken as stereo.
  if (version >= 85) ar >> channels;
  m_nChannels = channels;
  LONG slots = 0;
  ar >> slots;
  // Every slot takes at least its float count.
  if (slots < 0 || static_cast<ULONGLONG>(slots) * 4 > ar.GetRemaining()) {
    throw CArchiveException(CArchiveException::endOfFile);
  }
  for (LONG i = 0; i < slots; ++i) {
    LONG floats = 0;
    ar >> floats;
    BYTE* bytes = kn::LoadMemBytes(ar, std::int64_t{floats} * 4, "Wave File Array");
    LONG rate = 0, samples = 0;
    // Data before version 88 lacks both numbers. The rate stays 0 and the length is worked out, so
    // 2000 floats in 2 channels give 1000.
    if (version >= 88) {
      ar >> rate >> samples;
    } else {
      samples = channels > 0 ? floats / channels : 0;
    }
    m_buffers.push_back(OwnedMem::Record(bytes, bytes ? floats * 4 : 0, m_nChannels));
    m_floats.push_back(bytes);
    m_rates.push_back(rate);
    m_samples.push_back(samples);
  }
}

void CInstWaveFileMemArray::InitAfterLoad() { Send(this, 0, NewEventId()); }

CString CInstWaveFileMemArray::GetName() { return "Wave File Array"; }
CString CInstWaveFileMemArray::GetHelpText() {
  return "An array of wave files. Set the size of the array then load a wave into each of the slots.\nAll waves in "
         "the array must have the same number of channels. You can specify mono or stereo as an input (default "
         "stereo). Files that are loaded which do not match the required number of channels will be converted.";
}

// ---------------------------------------------------------------------------
// Wave File, the stream primitive

CInstWaveFile::CInstWaveFile(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  std::memset(m_left, 0, sizeof m_left);
  std::memset(m_right, 0, sizeof m_right);
  // The addresses of the counter and both tables are written into the code as numbers, so the
  // object must stay at one place in memory.
  const CString counter = FormatString("mov eax,%d;\r\n", kn::CodeAddress(&m_nCounter));
  // The position is the low 16 bits of the counter, times 4 for bytes: counter 65537 reads sample
  // 1. Playback therefore loops after 65536 steps, and the counter goes up by one per run.
  m_sCode = counter + "mov eax,[eax];\r\nand eax,65535;\r\nshl eax,2;\r\npush eax;\r\n" +
            FormatString("add eax,%d;\r\n", kn::CodeAddress(m_left)) + "fld [eax];\r\nfstp out0[0];\r\npop eax;\r\n" +
            "push eax;\r\n" + FormatString("add eax,%d;\r\n", kn::CodeAddress(m_right)) +
            "fld [eax];\r\nfstp out1[0];\r\npop eax;\r\n" + counter + "inc [eax];\r\n";
  Recompile();
}

// Clears both tables before copying, so a shorter wave leaves no tail of the previous one. The
// lock covers the whole exchange, and the play position is not reset.
void CInstWaveFile::Install(const float* left, const float* right, int frames) {
  frames = std::clamp(frames, 0, kFrames);
  kn::AudioLock lock;
  std::memset(m_left, 0, sizeof m_left);
  std::memset(m_right, 0, sizeof m_right);
  if (frames > 0) {  // an empty wave brings no samples (and may bring no block)
    std::memcpy(m_left, left, static_cast<std::size_t>(frames) * 4);
    std::memcpy(m_right, right, static_cast<std::size_t>(frames) * 4);
  }
  m_nFrames = frames;
}

// Reads the file's own format (mono or more channels; 8-, 16-, 24- and
// 32-bit PCM, 32- and 64-bit float, plain or extensible): left is the first
// channel, right the second (the first again for a mono file).
void CInstWaveFile::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 0) return;
  m_pWaveFile = std::make_unique<CMmioWaveFile>();
  if (m_pWaveFile->Open(FilePath(this, InString(this, 0, id)), nullptr, CMmioWaveFile::WAVEFILE_READ) != S_OK) return;
  const kn::WaveSampleFormat format = kn::DescribeWaveFormat(m_pWaveFile->m_pFormat);
  if (!kn::CanConvertWaveSamples(format) || !HasChannelsAndRate(format)) return;
  const std::size_t frameBytes = static_cast<std::size_t>(format.channels) * (format.bits / 8);
  // Counts whole frames and stops at the table length, so a long file is read just as far as it
  // can be played. A 16-bit stereo frame takes 2 * 2 = 4 bytes.
  const int frames = static_cast<int>(std::min<std::size_t>(m_pWaveFile->GetSize() / frameBytes, kFrames));
  const std::unique_ptr<BYTE[]> data = ReadData(*m_pWaveFile, static_cast<DWORD>(frames * frameBytes));
  if (data == nullptr) return;
  std::vector<float> samples(static_cast<std::size_t>(frames) * format.channels);
  kn::ConvertWaveSamples(format, data.get(), samples.size(), samples.data());
  std::vector<float> left(frames), right(frames);
  for (int f = 0; f < frames; ++f) {
    left[f] = samples[static_cast<std::size_t>(f) * format.channels];
    // The offset picks the second channel, or the first again for mono. In a file with six
    // channels the last four are ignored.
    right[f] = samples[static_cast<std::size_t>(f) * format.channels + (format.channels > 1 ? 1 : 0)];
  }
  Install(left.data(), right.data(), frames);
}

void CInstWaveFile::SaveData(CArchive& ar) {
  ar << static_cast<LONG>(m_nFrames);
  // Left and right alternate frame by frame, 8 bytes a frame, and LoadData depends on that order.
  for (int f = 0; f < m_nFrames; ++f) ar << m_left[f] << m_right[f];
}

void CInstWaveFile::LoadData(CArchive& ar, short /*version*/) {
  LONG n = 0;
  ar >> n;
  if (n < 0) n = 0;
  // Checked before memory is set aside or the loops run, so a damaged count cannot start a long
  // read.
  if (static_cast<ULONGLONG>(n) * 8 > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
  // Frames past the table length are still read below, so the archive ends up right behind this
  // component's data.
  const int kept = std::min<int>(n, kFrames);
  std::vector<float> left(kept), right(kept);
  for (int f = 0; f < kept; ++f) ar >> left[f] >> right[f];
  for (LONG f = kept; f < n; ++f) {  // frames beyond the tables are passed over
    float skip;
    ar >> skip >> skip;
  }
  Install(left.data(), right.data(), kept);
}

CString CInstWaveFile::GetName() { return "Wave File"; }
