// How much memory loading a design entry from a container costs: the bytes
// allocated at the peak, counted through the sanitizers' allocation hooks,
// from reading the container to the last byte of the module stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string>

#include "app/container_reader.h"
#include "app/design_archive.h"
#include "app/self_extractor.h"
#include "tests/app/test_files.h"

extern "C" {
// The sanitizer runtimes' allocation hooks (weak: absent from a build
// without a sanitizer, where the test is skipped).
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*)) __attribute__((weak));
size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));
}

namespace {

using kn::test::TempFolder;

// Bytes allocated since Start and their peak. Written by every thread's
// allocations (atomics); only the test's thread allocates meanwhile.
struct AllocationCounter {
  std::atomic<bool> counting{false};
  std::atomic<long long> live{0};
  std::atomic<long long> peak{0};

  void Start() {
    live = 0;
    peak = 0;
    counting = true;
  }
  long long Stop() {
    counting = false;
    return peak;
  }
};

AllocationCounter g_counter;

void OnMalloc(const volatile void*, size_t size) {
  if (!g_counter.counting.load(std::memory_order_relaxed)) return;
  const long long now = g_counter.live.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
  long long peak = g_counter.peak.load();
  while (now > peak && !g_counter.peak.compare_exchange_weak(peak, now)) {
  }
}

void OnFree(const volatile void* p) {
  if (!g_counter.counting.load(std::memory_order_relaxed) || p == nullptr) return;
  g_counter.live.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(p)));
}

bool InstallHooks() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                __sanitizer_get_allocated_size != nullptr &&
                                __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  return installed;
}

constexpr long long kMiB = 1 << 20;

// A module stream of size bytes that deflate halves or so.
std::string Stream(size_t size) {
  std::string stream(size, '\0');
  unsigned x = 99;
  for (char& c : stream) c = static_cast<char>('a' + ((x = x * 1103515245u + 12345u) >> 28));
  return stream;
}

// Writes a container holding the design entry to path; answers the entry's
// size.
long long WriteContainer(const std::string& path, const std::string& stream, bool compressed) {
  CMemFile entry(1 << 20);
  if (compressed) {
    CDesignArchive design(&entry, false, true);
    design.GetArchive().Write(stream.data(), static_cast<UINT>(stream.size()));
    design.Finish();
  } else {
    entry.Write(stream.data(), static_cast<UINT>(stream.size()));
  }
  entry.SeekToBegin();
  kn::test::WriteFile(path, "\x7f" "ELF image");
  CFile output;
  EXPECT_TRUE(output.Open(path.c_str(), CFile::modeWrite));
  output.SeekToEnd();
  CSelfExtractor writer;
  EXPECT_TRUE(writer.AddEntry(&entry, "design.kqe"));
  EXPECT_EQ(writer.WriteContainer(output), CONTAINER_SUCCESS);
  output.Close();
  return static_cast<long long>(entry.GetLength());
}

}  // namespace

TEST(DesignEntryMemory, LoadingHoldsTheEntryOnce) {
  if (!InstallHooks()) GTEST_SKIP() << "no allocation hooks in this build";
  const std::string stream = Stream(8 * kMiB);
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    TempFolder folder;
    const std::string path = folder / "player";
    const long long entrySize = WriteContainer(path, stream, compressed);

    g_counter.Start();
    size_t read = 0;
    bool same = true;
    {
      CContainerReader reader;
      CContainerReader::FileList files = reader.Open(path.c_str());
      ASSERT_EQ(files.size(), 1u);
      kn::ReadDesignEntry(*files[0], [&](CArchive& ar) {
        char chunk[65536];
        while (UINT n = ar.Read(chunk, sizeof chunk)) {
          same = same && stream.compare(read, n, chunk, n) == 0;
          read += n;
        }
      });
      EXPECT_EQ(reader.Open(path.c_str()).size(), 1u);  // the cached entry, handed out again
    }
    const long long peak = g_counter.Stop();
    EXPECT_EQ(read, stream.size());
    EXPECT_TRUE(same);
    // The entry once, the extracted stream once when compressed, and the
    // buffers of reading: the extraction's chunk of a million bytes, the
    // extracted file's room rounded up to its step of two million, less
    // than a quarter of a megabyte besides.
    const long long bound =
        entrySize + (compressed ? static_cast<long long>(stream.size()) : 0) + 3 * kMiB + kMiB / 4;
    EXPECT_LE(peak, bound) << "entry " << entrySize << " bytes";
  }
}
