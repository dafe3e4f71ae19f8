/*
 * Limits the array sizes that components ask for, and moves float, int and string arrays to and
 * from the module stream. Loading checks the stored count before it allocates, then reads the
 * elements; sizes that are cut down are reported through CapNotice.
 */
#include "prims/data/array_value.h"

#include "modules/module_stream.h"
#include "platform/msgbox.h"

namespace kn::data {

void CapNotice::Report(const char* where, const char* what, long long asked) {
  // The exchange tests and sets the flag in one step, so of two threads reporting together only
  // one shows the box.
  if (m_bShown.exchange(true)) return;
  AfxMessageBox(FormatString("%s> %s=%lld is more than the %d elements an array may have", where, what,
                             asked, kMaxArrayElements));
}

int CapCount(int asked, int limit, CapNotice& notice, const char* where, const char* what) {
  // Negative sizes pass through too: with a limit of 1048576, -3 stays -3 and 2000000 becomes
  // 1048576.
  if (asked <= limit) return asked;
  notice.Report(where, what, asked);
  return limit;
}

namespace {

// The count of a stored array: checked against the bytes left (each element
// takes at least minBytes) before anything is allocated.
int ReadStoredCount(CArchive& ar, ULONGLONG minBytes, const char* owner) {
  LONG count = 0;
  ar >> count;
  if (count <= 0) return 0;
  // Multiplied in 64 bits, so a huge count cannot wrap to a small product; 1000 floats need 4000
  // bytes left.
  if (static_cast<ULONGLONG>(count) * minBytes > ar.GetRemaining()) {
    kn::AbandonSchematicLoad(FormatString(
        "%s::LoadData> count=%d is more than the stored data holds; the design is damaged", owner,
        static_cast<int>(count)));
  }
  return count;
}

// Reads count elements and keeps the first kMaxArrayElements.
template <typename T>
std::vector<T> ReadStoredElements(CArchive& ar, int count, const char* owner) {
  std::vector<T> values(static_cast<size_t>(std::min(count, kMaxArrayElements)));
  for (T& v : values) ar >> v;
  // Surplus elements are still read, so the stream ends up after the array: a count of 1048579
  // keeps 1048576 and drops 3.
  if (count > kMaxArrayElements) {
    T dropped{};
    for (int i = kMaxArrayElements; i < count; ++i) ar >> dropped;
    CapNotice notice;
    notice.Report(FormatString("%s::LoadData", owner).GetString(), "count", count);
  }
  return values;
}

}  // namespace

void SaveFloats(CArchive& ar, const std::vector<float>& values) {
  ar << static_cast<LONG>(values.size());
  for (float v : values) ar << v;
}

void SaveInts(CArchive& ar, const std::vector<int>& values) {
  ar << static_cast<LONG>(values.size());
  for (int v : values) ar << static_cast<LONG>(v);
}

void SaveStrings(CArchive& ar, const std::vector<CString>& values) {
  ar << static_cast<LONG>(values.size());
  for (const CString& v : values) ar << v;
}

std::vector<float> LoadFloats(CArchive& ar, const char* owner) {
  return ReadStoredElements<float>(ar, ReadStoredCount(ar, sizeof(float), owner), owner);
}

std::vector<int> LoadInts(CArchive& ar, const char* owner) {
  const int count = ReadStoredCount(ar, sizeof(LONG), owner);
  // Read as LONG, the type SaveInts writes.
  std::vector<LONG> stored = ReadStoredElements<LONG>(ar, count, owner);
  return std::vector<int>(stored.begin(), stored.end());
}

std::vector<CString> LoadStrings(CArchive& ar, const char* owner) {
  // The shortest stored string is its one length byte.
  return ReadStoredElements<CString>(ar, ReadStoredCount(ar, 1, owner), owner);
}

}  // namespace kn::data
