/*
 * Opens database connections and reads query results row by row, forward only, through the
 * kn::odbc calls, whose errors leave here as CDBException. A CDatabase owns the connection and
 * lists the record sets with a live statement on it; a CRecordset joins that list once its
 * statement has run and leaves it on Close. Opening a record set already fetches the first row, so
 * a caller checks for the end, reads fields and then calls MoveNext.
 */
#include "platform/odbc_database.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/codepage.h"
#include "platform/odbc_api.h"

namespace {

// Texts cross the ODBC calls as UTF-8 (what the drivers on this system
// speak) and are Windows-1252 in the program: converted both ways here.
CString FromDriver(const std::string& text) { return CString(kn::Utf8ToCp1252(text)); }

CDBException ToException(const kn::odbc::Error& e) {
  return CDBException(e.retCode, FromDriver(e.message), CString(e.state.c_str()));
}

// Builds an error raised here in the form of a driver's: -1 is the value of SQL_ERROR, and the
// message ends with a line feed.
CDBException Failure(const CString& message, const char* state) { return CDBException(-1, message + "\n", state); }

}  // namespace

// --- CDatabase -------------------------------------------------------------------------

CDatabase::~CDatabase() { Close(); }

// Joins both sources of keywords: dsn "Parts" with connect "ODBC;UID=x" gives "DSN=Parts;UID=x".
// Either may be null. An earlier connection is closed first, so after a failed open m_hdbc is
// null.
BOOL CDatabase::Open(const char* dsn, BOOL /*exclusive*/, BOOL readOnly, const char* connect,
                     BOOL /*useCursorLib*/) {
  Close();
  CString text;
  if (dsn != nullptr && *dsn != '\0') text = CString("DSN=") + dsn + ";";
  CString rest = connect != nullptr ? CString(connect) : CString();
  // The framework's "ODBC;" prefix names the kind of source, not a keyword.
  if (rest.Left(5).CompareNoCase("ODBC;") == 0) rest = rest.Mid(5);
  text += rest;
  try {
    m_hdbc = kn::odbc::Connect(kn::Cp1252ToUtf8(text.view()), readOnly != FALSE);
  } catch (const kn::odbc::Error& e) {
    throw ToException(e);
  }
  return TRUE;
}

// Statements must be freed before their connection. Each record set's Close detaches it from
// m_recordsets, which is what ends the loop.
void CDatabase::Close() {
  while (!m_recordsets.empty()) m_recordsets.back()->Close();
  if (m_hdbc == nullptr) return;
  kn::odbc::Disconnect(m_hdbc);
  m_hdbc = nullptr;
}

void CDatabase::Attach(CRecordset* set) { m_recordsets.push_back(set); }

void CDatabase::Detach(CRecordset* set) { std::erase(m_recordsets, set); }

// --- CRecordset ------------------------------------------------------------------------

CRecordset::~CRecordset() { Close(); }

BOOL CRecordset::Open(UINT /*openType*/, const char* sql, DWORD options) {
  Close();
  if (m_pDatabase == nullptr || !m_pDatabase->IsOpen()) {
    throw Failure("The database connection is not open.", "08003");
  }
  std::vector<std::string> columns;
  try {
    m_hstmt = kn::odbc::Execute(m_pDatabase->m_hdbc, kn::Cp1252ToUtf8(sql != nullptr ? sql : ""),
                                (options & readOnly) != 0, &columns);
  } catch (const kn::odbc::Error& e) {
    throw ToException(e);
  }
  // Attached only after Execute succeeded, so a set whose statement failed is not listed. If the
  // first Fetch below throws, the set stays attached until its Close.
  m_pDatabase->Attach(this);
  for (const std::string& c : columns) m_columns.push_back(FromDriver(c));
  // Cleared before Fetch, which only ever sets this flag.
  m_bEOF = false;
  Fetch();
  return TRUE;
}

void CRecordset::Close() {
  if (m_hstmt != nullptr) {
    kn::odbc::FreeStatement(m_hstmt);
    m_hstmt = nullptr;
    if (m_pDatabase != nullptr) m_pDatabase->Detach(this);
  }
  m_columns.clear();
  m_row.clear();
  m_bEOF = true;
}

// Reads the next row whole, so that its fields can be asked for in any
// order and more than once.
void CRecordset::Fetch() {
  m_row.clear();
  std::vector<std::optional<std::string>> row;
  bool got = false;
  // A statement without a result set, such as an INSERT, has no columns; fetching from it would be
  // an ODBC error, so it counts as at its end at once.
  if (!m_columns.empty()) {
    try {
      got = kn::odbc::FetchRow(m_hstmt, m_columns.size(), &row);
    } catch (const kn::odbc::Error& e) {
      // m_row is empty by now, so the end flag keeps GetFieldValue from indexing into it.
      m_bEOF = true;
      throw ToException(e);
    }
  }
  if (!got) {
    m_bEOF = true;
    return;
  }
  // One entry is kept per column, NULLs included, so that m_row and m_columns share their indexes.
  for (const auto& v : row) {
    if (v) {
      m_row.emplace_back(FromDriver(*v));
    } else {
      m_row.emplace_back(std::nullopt);
    }
  }
}

void CRecordset::MoveNext() {
  if (m_hstmt == nullptr || m_bEOF) throw Failure("The record set is at its end.", "24000");
  Fetch();
}

// Column names match regardless of case, and the first of several equal names wins. An SQL NULL
// comes back as an empty string; when an exception is thrown, value is left unchanged.
void CRecordset::GetFieldValue(const char* name, CString& value) {
  if (m_hstmt == nullptr || m_bEOF) throw Failure("The record set has no current record.", "24000");
  const CString wanted = name != nullptr ? name : "";
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    if (m_columns[i].CompareNoCase(wanted) == 0) {
      value = m_row[i].value_or(CString());
      return;
    }
  }
  throw Failure("Field name not found: " + wanted, "42S22");
}
