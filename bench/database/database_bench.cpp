// Reading one long text value from a real SQLite file through unixODBC and
// the SQLite ODBC driver, as the "Query" and "Get Fields" components read
// it: the statement run, the row fetched whole (its value converted to the
// program's code page), the field asked for. Values of 8 MB and 100 MB;
// the time per byte should not grow with the length.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/odbc_database.h"

namespace {

// A database file in a folder of its own holding one value of `bytes`
// characters, removed with the object.
class LongValueFile {
 public:
  explicit LongValueFile(std::int64_t bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kn-bench-XXXXXX").string();
    m_folder = ::mkdtemp(pattern.data());
    m_connection = "Driver=SQLite3;Database=" + m_folder + "/long.db";
    CDatabase db;
    db.Open(nullptr, FALSE, FALSE, m_connection.c_str());
    for (const std::string& sql :
         {std::string("CREATE TABLE long (value TEXT)"),
          "INSERT INTO long VALUES (printf('%." + std::to_string(bytes) + "c', 'x'))"}) {
      CRecordset set(&db);
      set.Open(CRecordset::forwardOnly, sql.c_str());
    }
  }
  ~LongValueFile() {
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
  }
  LongValueFile(const LongValueFile&) = delete;
  LongValueFile& operator=(const LongValueFile&) = delete;
  const char* Connection() const { return m_connection.c_str(); }

 private:
  std::string m_folder;
  std::string m_connection;
};

void BM_ReadLongValue(benchmark::State& state) {
  const std::int64_t bytes = state.range(0);
  LongValueFile file(bytes);
  CDatabase db;
  try {
    db.Open(nullptr, FALSE, TRUE, file.Connection());
  } catch (const CDBException& e) {
    state.SkipWithError(e.m_strError.GetString());
    return;
  }
  for (auto _ : state) {
    CRecordset set(&db);
    set.Open(CRecordset::forwardOnly, "SELECT value FROM long", CRecordset::readOnly);
    CString value;
    set.GetFieldValue("value", value);
    if (value.GetLength() != bytes) {
      state.SkipWithError("the value was not read whole");
      return;
    }
    benchmark::DoNotOptimize(value.GetString());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadLongValue)->ArgName("bytes")->Arg(8'000'000)->Arg(100'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
