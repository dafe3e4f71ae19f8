#include "platform/odbc_api.h"

#include <sql.h>
#include <sqlext.h>

namespace kn::odbc {

namespace {

// The process's ODBC environment (ODBC 3 behaviour), made on first use and
// kept for the life of the process.
SQLHENV Environment() {
  static const SQLHENV env = [] {
    SQLHENV h = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h))) return SQLHENV(SQL_NULL_HENV);
    SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return h;
  }();
  return env;
}

Error Diagnostics(SQLSMALLINT type, SQLHANDLE handle, SQLRETURN ret) {
  Error e{static_cast<short>(ret), {}, {}};
  for (SQLSMALLINT i = 1; handle != SQL_NULL_HANDLE; ++i) {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message - 1, &length))) {
      break;
    }
    if (i == 1) e.state = reinterpret_cast<const char*>(state);
    e.message += reinterpret_cast<const char*>(message);
    e.message += "\n";
  }
  if (e.message.empty()) e.message = "The ODBC call failed.\n";
  return e;
}

}  // namespace

void* Connect(const std::string& text, bool readOnly) {
  SQLHENV env = Environment();
  if (env == SQL_NULL_HENV) throw Error{SQL_ERROR, "The ODBC environment could not be made.\n", "HY001"};
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLRETURN ret = SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  if (!SQL_SUCCEEDED(ret)) throw Diagnostics(SQL_HANDLE_ENV, env, ret);
  if (readOnly) {
    SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
  }
  std::string in = text;
  SQLCHAR out[1024] = {};
  SQLSMALLINT outLength = 0;
  ret = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), static_cast<SQLSMALLINT>(in.size()),
                         out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(ret)) {
    Error e = ret == SQL_NO_DATA ? Error{SQL_NO_DATA, "The connection was not made.\n", "08001"}
                                 : Diagnostics(SQL_HANDLE_DBC, dbc, ret);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    throw e;
  }
  return dbc;
}

void Disconnect(void* dbc) {
  SQLDisconnect(static_cast<SQLHDBC>(dbc));
  SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(dbc));
}

void* Execute(void* dbcHandle, const std::string& sql, bool readOnly, std::vector<std::string>* columns) {
  SQLHDBC dbc = static_cast<SQLHDBC>(dbcHandle);
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLRETURN ret = SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  if (!SQL_SUCCEEDED(ret)) throw Diagnostics(SQL_HANDLE_DBC, dbc, ret);
  SQLSetStmtAttr(stmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
  if (readOnly) {
    SQLSetStmtAttr(stmt, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQL_CONCUR_READ_ONLY), 0);
  }
  std::string text = sql;
  ret = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
  if (!SQL_SUCCEEDED(ret) && ret != SQL_NO_DATA) {
    Error e = Diagnostics(SQL_HANDLE_STMT, stmt, ret);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    throw e;
  }
  columns->clear();
  SQLSMALLINT count = 0;
  SQLNumResultCols(stmt, &count);
  for (SQLSMALLINT i = 1; i <= count; ++i) {
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0, dataType = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(stmt, i, name, sizeof name, &length, &dataType, &size, &digits, &nullable);
    columns->emplace_back(reinterpret_cast<const char*>(name));
  }
  return stmt;
}

bool FetchRow(void* handle, std::size_t columns, std::vector<std::optional<std::string>>* row) {
  SQLHSTMT stmt = static_cast<SQLHSTMT>(handle);
  row->clear();
  SQLRETURN ret = SQLFetch(stmt);
  if (ret == SQL_NO_DATA) return false;
  if (!SQL_SUCCEEDED(ret)) throw Diagnostics(SQL_HANDLE_STMT, stmt, ret);
  for (SQLUSMALLINT i = 1; i <= columns; ++i) {
    std::string value;
    bool isNull = false;
    for (;;) {
      char chunk[4096];
      SQLLEN indicator = 0;
      ret = SQLGetData(stmt, i, SQL_C_CHAR, chunk, sizeof chunk, &indicator);
      if (ret == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(ret)) throw Diagnostics(SQL_HANDLE_STMT, stmt, ret);
      if (indicator == SQL_NULL_DATA) {
        isNull = true;
        break;
      }
      // A piece that did not fit fills the buffer less its terminator.
      const bool more = ret == SQL_SUCCESS_WITH_INFO &&
                        (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof chunk));
      const std::size_t n = more ? sizeof chunk - 1
                            : indicator >= 0 ? static_cast<std::size_t>(indicator)
                                             : std::char_traits<char>::length(chunk);
      value.append(chunk, n);
      if (!more) break;
    }
    if (isNull) {
      row->emplace_back(std::nullopt);
    } else {
      row->emplace_back(std::move(value));
    }
  }
  return true;
}

void FreeStatement(void* stmt) { SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(stmt)); }

}  // namespace kn::odbc
