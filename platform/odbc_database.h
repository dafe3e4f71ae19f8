// The framework's ODBC database classes on unixODBC: CDatabase (a
// connection), CRecordset (the rows of one statement, read forward) and
// CDBException (what both throw). Only the members the program uses.
//
// A connection is always opened without the driver's prompt: a connection
// string that does not name everything the driver needs fails with the
// driver's message instead of showing a dialog. Connection strings and SQL
// text are run as they stand; their authors are trusted.
//
// Texts are Windows-1252 in the program and UTF-8 at the driver: the
// connection string, the SQL text, column names, values and the driver's
// messages are converted on the way (a character the code page lacks reads
// as '?'). A database that another program holds locked holds the
// connection or a statement a few seconds at most (odbc_api.h).
//
// Thread rule: a connection and its record sets are used by one thread at a
// time (the thread that carries the design's triggers); the process's ODBC
// environment is made once and shared.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CRecordset;

// A failed ODBC call: the driver's diagnostics.
class CDBException {
 public:
  CDBException(short retCode, CString error, CString sqlState)
      : m_nRetCode(retCode), m_strError(std::move(error)), m_strSqlState(std::move(sqlState)) {}

  short m_nRetCode;
  // Every diagnostic record's message, each ended by a line feed.
  CString m_strError;
  // The first record's five-character state ("HY000", "IM002", ...).
  CString m_strSqlState;
};

class CDatabase {
 public:
  CDatabase() = default;
  // Closes an open connection.
  ~CDatabase();
  CDatabase(const CDatabase&) = delete;
  CDatabase& operator=(const CDatabase&) = delete;

  // Opens the connection: with a data source name "DSN=name;" goes in
  // front of the connection string. readOnly asks the driver for a
  // read-only connection; exclusive and the cursor library have no
  // meaning here. An open connection is closed first. Answers true when
  // connected; throws CDBException with the driver's diagnostics when the
  // connection fails.
  BOOL Open(const char* dsn, BOOL exclusive = FALSE, BOOL readOnly = FALSE, const char* connect = "ODBC;",
            BOOL useCursorLib = TRUE);
  // Closes the record sets still open on it, then the connection.
  void Close();
  BOOL IsOpen() const { return m_hdbc != nullptr; }

 private:
  friend class CRecordset;
  void Attach(CRecordset* set);
  void Detach(CRecordset* set);

  void* m_hdbc = nullptr;  // SQLHDBC
  std::vector<CRecordset*> m_recordsets;
};

class CRecordset {
 public:
  enum OpenType { dynaset = 0, snapshot = 1, forwardOnly = 3, dynamic = 2 };
  enum OpenOptions : DWORD { none = 0, readOnly = 0x0004 };

  explicit CRecordset(CDatabase* database) : m_pDatabase(database) {}
  ~CRecordset();
  CRecordset(const CRecordset&) = delete;
  CRecordset& operator=(const CRecordset&) = delete;

  // Runs the SQL text and moves to the first row. A statement that gives
  // no rows (or no result set at all) leaves the record set at its end.
  // Throws CDBException when the connection is closed or the driver
  // refuses the statement. Only forward reading is offered, whatever the
  // type asks.
  BOOL Open(UINT openType, const char* sql, DWORD options = none);
  void Close();
  BOOL IsOpen() const { return m_hstmt != nullptr; }
  // True after the last row (and for a set without rows).
  BOOL IsEOF() const { return m_bEOF; }
  // Moves to the next row; throws CDBException at the end or on an error.
  void MoveNext();
  // The current row's value of the named column (names compare without
  // regard to case), as text; an SQL NULL is empty. Throws CDBException
  // for a name that is not a column, or with no current row.
  void GetFieldValue(const char* name, CString& value);
  short GetODBCFieldCount() const { return static_cast<short>(m_columns.size()); }

 private:
  void Fetch();

  CDatabase* m_pDatabase;
  void* m_hstmt = nullptr;  // SQLHSTMT
  bool m_bEOF = true;
  std::vector<CString> m_columns;
  std::vector<std::optional<CString>> m_row;
};
