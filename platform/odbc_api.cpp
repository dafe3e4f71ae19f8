#include "platform/odbc_api.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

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

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (EqualsNoCase(text.substr(i, part.size()), part)) return true;
  }
  return false;
}

// The driver of the data source `dsn`, from the driver manager's list;
// empty when there is no such source.
std::string DriverOfDataSource(SQLHENV env, const std::string& dsn) {
  SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
  SQLCHAR driver[256];
  SQLSMALLINT nameLength = 0, driverLength = 0;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
       SQL_SUCCEEDED(
           SQLDataSources(env, direction, name, sizeof name, &nameLength, driver, sizeof driver, &driverLength));
       direction = SQL_FETCH_NEXT) {
    if (EqualsNoCase(reinterpret_cast<const char*>(name), dsn)) return reinterpret_cast<const char*>(driver);
  }
  return std::string();
}

// True when the driver registered as `driver` (or the library it names) is
// the SQLite driver.
bool IsSqliteDriver(SQLHENV env, const std::string& driver) {
  if (ContainsNoCase(driver, "sqlite")) return true;
  SQLCHAR name[256];
  SQLCHAR attributes[2048];
  SQLSMALLINT nameLength = 0, attributesLength = 0;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
       SQL_SUCCEEDED(SQLDrivers(env, direction, name, sizeof name, &nameLength, attributes, sizeof attributes,
                                &attributesLength));
       direction = SQL_FETCH_NEXT) {
    if (!EqualsNoCase(reinterpret_cast<const char*>(name), driver)) continue;
    // "key=value" pairs, each ended by a zero, the list by another.
    for (const char* a = reinterpret_cast<const char*>(attributes); *a != '\0'; a += std::strlen(a) + 1) {
      if (ContainsNoCase(a, "sqlite")) return true;
    }
  }
  return false;
}

// The name of result column `column`, whole. The length is asked first
// (without a buffer a driver tells the whole length), then the name is read
// into room for it; a name that fills the buffer is read again with twice
// the room, as a driver may cut a name without saying so (the SQLite
// driver tells the length it cut to). A name cut at a fixed length would
// not match the name a design asks for, and could end inside a UTF-8
// character.
std::string ColumnName(SQLHSTMT stmt, SQLUSMALLINT column) {
  // ODBC takes the buffer's length as a 16-bit count.
  constexpr std::size_t kLargest = std::numeric_limits<SQLSMALLINT>::max();
  SQLSMALLINT length = 0, dataType = 0, digits = 0, nullable = 0;
  SQLULEN size = 0;
  std::size_t room = 256;
  if (SQL_SUCCEEDED(SQLDescribeCol(stmt, column, nullptr, 0, &length, &dataType, &size, &digits, &nullable))) {
    room = std::max(room, static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)) + 1);
  }
  std::vector<SQLCHAR> name;
  for (;;) {
    room = std::min(room, kLargest);
    name.assign(room, 0);
    if (!SQL_SUCCEEDED(SQLDescribeCol(stmt, column, name.data(), static_cast<SQLSMALLINT>(room), &length, &dataType,
                                      &size, &digits, &nullable))) {
      return {};
    }
    const auto* text = reinterpret_cast<const char*>(name.data());
    const std::size_t written = strnlen(text, room - 1);
    if (written + 1 < room || room == kLargest) return std::string(text, written);
    room *= 2;
  }
}

}  // namespace

std::string ConnectionValue(std::string_view text, std::string_view key) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t equals = text.find('=', i);
    if (equals == std::string_view::npos) break;
    std::string_view name = text.substr(i, equals - i);
    // Text without a "=" before it ("ODBC;") names nothing.
    if (const std::size_t semicolon = name.rfind(';'); semicolon != std::string_view::npos) {
      name.remove_prefix(semicolon + 1);
    }
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    std::size_t end = equals + 1;
    std::string value;
    if (end < text.size() && text[end] == '{') {
      // A braced value runs to its closing brace; "}}" stands for one.
      for (++end; end < text.size(); ++end) {
        if (text[end] == '}') {
          if (end + 1 < text.size() && text[end + 1] == '}') {
            value += '}';
            ++end;
            continue;
          }
          ++end;
          break;
        }
        value += text[end];
      }
      end = std::min(text.find(';', end), text.size());
    } else {
      end = std::min(text.find(';', end), text.size());
      value = std::string(text.substr(equals + 1, end - equals - 1));
    }
    if (EqualsNoCase(name, key)) return value;
    i = end + 1;
  }
  return std::string();
}

void* Connect(const std::string& text, bool readOnly) {
  SQLHENV env = Environment();
  if (env == SQL_NULL_HENV) throw Error{SQL_ERROR, "The ODBC environment could not be made.\n", "HY001"};
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLRETURN ret = SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  if (!SQL_SUCCEEDED(ret)) throw Diagnostics(SQL_HANDLE_ENV, env, ret);
  if (readOnly) {
    SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
  }
  // A database another program holds locked must not hold the caller for
  // minutes: drivers that keep to the login timeout give up after it. The
  // SQLite driver does not; it takes its wait for a lock (for the
  // connection and every statement after) from the connection string,
  // where it is given unless the string names one itself.
  SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN{kTimeoutSeconds}), 0);
  std::string in = text;
  if (ConnectionValue(in, "Timeout").empty()) {
    std::string driver = ConnectionValue(in, "Driver");
    if (driver.empty()) driver = DriverOfDataSource(env, ConnectionValue(in, "DSN"));
    if (!driver.empty() && IsSqliteDriver(env, driver)) {
      if (!in.empty() && in.back() != ';') in += ';';
      in += "Timeout=" + std::to_string(kTimeoutSeconds * 1000);
    }
  }
  // The driver manager takes the length as a 16-bit count.
  if (in.size() > static_cast<std::size_t>(std::numeric_limits<SQLSMALLINT>::max())) {
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    throw Error{SQL_ERROR,
                "The connection string is too long: " + std::to_string(in.size()) +
                    " characters, where ODBC takes at most 32767.\n",
                "HY090"};
  }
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
  SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN{kTimeoutSeconds}), 0);
  if (readOnly) {
    SQLSetStmtAttr(stmt, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQL_CONCUR_READ_ONLY), 0);
  }
  if (sql.size() > static_cast<std::size_t>(std::numeric_limits<SQLINTEGER>::max())) {
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    throw Error{SQL_ERROR, "The statement is too long for ODBC.\n", "HY090"};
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
  for (SQLSMALLINT i = 1; i <= count; ++i) columns->push_back(ColumnName(stmt, i));
  return stmt;
}

namespace {

// Column `column` of the current row as text; none for an SQL NULL. A long
// value is read in linear time: the first piece tells its whole length, the
// rest comes in one more call (drivers that cannot tell get pieces that
// double in size, so the calls stay few). Each call costs the driver time
// in proportion to what is left of the value, so pieces of a fixed size
// would cost time in proportion to the square of its length.
std::optional<std::string> ReadValue(SQLHSTMT stmt, SQLUSMALLINT column) {
  std::string value;
  std::size_t piece = 4096;
  for (;;) {
    // Each piece goes straight behind what the value holds.
    const std::size_t start = value.size();
    value.resize(start + piece);
    SQLLEN indicator = 0;
    const SQLRETURN ret =
        SQLGetData(stmt, column, SQL_C_CHAR, value.data() + start, static_cast<SQLLEN>(piece), &indicator);
    if (ret == SQL_NO_DATA) {
      value.resize(start);
      break;
    }
    if (!SQL_SUCCEEDED(ret)) throw Diagnostics(SQL_HANDLE_STMT, stmt, ret);
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    // A piece that did not fit fills the buffer less its terminator; the
    // indicator then says how much was left before this call (or that the
    // driver does not know).
    const bool more =
        ret == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(piece));
    const std::size_t n = more ? piece - 1
                          : indicator >= 0 ? std::min(static_cast<std::size_t>(indicator), piece - 1)
                                           : std::char_traits<char>::length(value.data() + start);
    value.resize(start + n);
    if (!more) break;
    piece = indicator == SQL_NO_TOTAL ? 2 * piece : static_cast<std::size_t>(indicator) - n + 1;
  }
  return value;
}

}  // namespace

bool FetchRow(void* handle, std::size_t columns, std::vector<std::optional<std::string>>* row) {
  SQLHSTMT stmt = static_cast<SQLHSTMT>(handle);
  row->clear();
  SQLRETURN ret = SQLFetch(stmt);
  if (ret == SQL_NO_DATA) return false;
  if (!SQL_SUCCEEDED(ret)) throw Diagnostics(SQL_HANDLE_STMT, stmt, ret);
  for (SQLUSMALLINT i = 1; i <= columns; ++i) {
    row->emplace_back(ReadValue(stmt, i));
  }
  return true;
}

void FreeStatement(void* stmt) { SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(stmt)); }

}  // namespace kn::odbc
