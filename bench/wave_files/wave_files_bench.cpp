// Wave file loading speed: a 60 s stereo 24-bit file (44,100 Hz) loaded by
// "Wave File" into a buffer of floats, beside a plain loop that reads the
// same data with stdio and converts it. Throughput counts the file's sample
// bytes; the file stays in the page cache.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/conn_kinds.h"
#include "devices/offline_runner.h"
#include "modules/inst_custom.h"
#include "stream/wave_files.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 60;
constexpr std::size_t kDataBytes = std::size_t{kRate} * kSeconds * 2 * 3;
constexpr long kDataOffset = 44;

void Put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, static_cast<int>(v & 0xFFFF));
  Put16(s, static_cast<int>(v >> 16));
}

// The benchmark file, written once into a temporary folder.
class BenchFile {
 public:
  BenchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kn-bench-XXXXXX").string();
    m_folder = ::mkdtemp(pattern.data());
    m_path = m_folder + "/sixty.wav";
    std::string header = "RIFF";
    Put32(header, static_cast<std::uint32_t>(36 + kDataBytes));
    header += "WAVEfmt ";
    Put32(header, 16);
    Put16(header, 1);
    Put16(header, 2);
    Put32(header, kRate);
    Put32(header, kRate * 6);
    Put16(header, 6);
    Put16(header, 24);
    header += "data";
    Put32(header, static_cast<std::uint32_t>(kDataBytes));
    std::vector<char> data(kDataBytes);
    std::uint32_t x = 12345;
    for (char& c : data) {
      x = x * 1664525u + 1013904223u;
      c = static_cast<char>(x >> 24);
    }
    std::FILE* f = std::fopen(m_path.c_str(), "wb");
    std::fwrite(header.data(), 1, header.size(), f);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
  ~BenchFile() {
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_folder;
  std::string m_path;
};

const BenchFile& File() {
  static BenchFile file;
  return file;
}

class PathSource : public CInst {
 public:
  using CInst::CInst;
  CString R2L_GetString(int, int, CInstReference*) override { return m_sPath; }
  bool TriggerOnConnect(int) override { return false; }
  CString m_sPath;
};

void BM_WaveFileLoad(benchmark::State& state) {
  kn::OfflineRunner runner(1);
  auto* wave = runner.Add<CInstWaveFileMem>(
      runner.MakeSymbol({kKindString, kKindTrigger, kKindTrigger}, {kKindMem, kKindInt, kKindInt, kKindInt, kKindInt}));
  auto* path = runner.Add<PathSource>(runner.MakeSymbol({}, {kKindString}));
  path->m_sPath = File().Path().c_str();
  runner.Link(path, 0, wave, 0);
  for (auto _ : state) {
    wave->L2R_TriggerId(wave->NewEventId(), 1);
    benchmark::DoNotOptimize(wave->m_mem.m_pBytes);
  }
  if (wave->m_nStatus != CInstWaveFileMem::kLoaded || wave->m_nFloats != static_cast<int>(kDataBytes / 3)) {
    state.SkipWithError("the file did not load");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDataBytes));
}
BENCHMARK(BM_WaveFileLoad)->Unit(benchmark::kMillisecond);

// The plain loop: stdio read of the data into a block, then one pass that
// converts each 24-bit sample into a new buffer of floats (each load makes
// a buffer of its own, as "Wave File" does).
void BM_PlainReadAndConvert(benchmark::State& state) {
  const std::string& path = File().Path();
  for (auto _ : state) {
    std::unique_ptr<float[]> floats(new float[kDataBytes / 3]);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, kDataOffset, SEEK_SET);
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[kDataBytes]);
    const std::size_t got = std::fread(bytes.get(), 1, kDataBytes, f);
    std::fclose(f);
    for (std::size_t i = 0; i < got / 3; ++i) {
      const unsigned char* p = bytes.get() + 3 * i;
      const auto s = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                               static_cast<std::uint32_t>(p[1]) << 16 |
                                               static_cast<std::uint32_t>(p[2]) << 24);
      floats[i] = static_cast<float>(s) * (1.0f / 2147483648.0f);
    }
    benchmark::DoNotOptimize(floats.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDataBytes));
}
BENCHMARK(BM_PlainReadAndConvert)->Unit(benchmark::kMillisecond);

}  // namespace
