/*
 * Loads an sfz file on a trigger and turns its regions into parallel arrays, one per setting. Load
 * resolves the path, empties the old results, reads and parses the text, fills the arrays and then
 * triggers the outputs. Bus requests afterwards find an array by its name, and index i means the
 * same region in each of them.
 */
#include "prims/host/inst_sfz.h"

#include <string>

#include "platform/file.h"
#include "platform/parse_path.h"
#include "platform/text_files.h"
#include "prims/host/file_paths.h"
#include "prims/host/input_values.h"

using namespace kn::hostio;

namespace {

constexpr int kPathInput = 0, kLoadInput = 1;

// The loop of a sample file on disk.
bool FileLoop(const CString& path, int* start, int* end) {
  CFile file;
  // A sample that cannot be opened simply supplies no loop.
  if (!file.Open(path.GetString(), CFile::modeRead | CFile::typeBinary)) return false;
  try {
    return kn::ReadWaveLoop(file, start, end);
  } catch (const CFileException&) {
    return false;  // an I/O error: no loop is taken from the file
  }
}

// Both tables share the length N, and a name's position is its array's index; an unknown name
// gives null.
template <class Array, std::size_t N>
Array* ByName(std::array<Array, N>& arrays, const std::array<const char*, N>& names, const CString& name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (name == names[i]) return &arrays[i];
  }
  return nullptr;
}

}  // namespace

CString CInstSFZ::GetHelpText() {
  return "Parses an sfz sample definition file and extracts data for each region. The data is ouput as a "
         "collection of arrays with each index refering to a specific region";
}

void CInstSFZ::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) == kLoadInput) Load(id);
}

void CInstSFZ::Reset() {
  m_nResult = kSuccess;
  m_samples.clear();
  for (auto& a : m_ints) a.clear();
  for (auto& a : m_floats) a.clear();
}

void CInstSFZ::Load(int id) {
  m_sPath = InString(this, kPathInput, id);
  const CString path = kn::ComponentFilePath(this, m_sPath);
  m_sFolder = CParsePath(path).GetDirectory();
  // Emptied before reading, so a failed load leaves no regions of the previous file.
  Reset();
  std::string bytes;
  if (!kn::ReadWholeFile(path, &bytes, kMaxFileBytes)) {
    m_nResult = kBadFile;
  } else {
    kn::TextLines lines(bytes);
    kn::SfzReader reader(m_sFolder, FileLoop);
    if (reader.Read(lines)) {
      BuildArrays(reader.Regions());
    } else {
      m_nResult = kParseFail;
    }
  }
  // Sent after failures too, so the design learns the result, and only once the arrays are
  // complete.
  for (int k = 0; k < GetOutputCount(); ++k) TriggerNew(this, k);
}

void CInstSFZ::BuildArrays(const std::vector<kn::SfzRegion>& regions) {
  // Every region adds one element to every array, which keeps their lengths equal.
  for (const kn::SfzRegion& r : regions) {
    m_samples.push_back(r.sample);
    for (std::size_t i = 0; i < m_ints.size(); ++i) m_ints[i].push_back(r.ints[i]);
    for (std::size_t i = 0; i < m_floats.size(); ++i) m_floats[i].push_back(r.floats[i]);
  }
}

kn::FloatVector* CInstSFZ::R2L_BusGetFloatArray(CString bus, int, int) {
  return ByName(m_floats, kn::kSfzFloatNames, bus);
}

kn::IntVector* CInstSFZ::R2L_BusGetIntArray(CString bus, int, int) { return ByName(m_ints, kn::kSfzIntNames, bus); }

kn::StringVector* CInstSFZ::R2L_BusGetStringArray(CString bus, int, int) {
  return bus == "sample" ? &m_samples : nullptr;
}
