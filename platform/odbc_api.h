// The ODBC calls beneath platform/odbc_database.h, apart from the
// framework's types (the ODBC headers define Windows type names of their
// own). Handles are the driver manager's, passed as void*. Every failure
// throws kn::odbc::Error with the driver's diagnostics.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kn::odbc {

struct Error {
  short retCode;
  // Every diagnostic record's message, each ended by a line feed.
  std::string message;
  // The first record's five-character state.
  std::string state;
};

// How long a connection or a statement waits for a database that another
// program holds locked, at most.
inline constexpr unsigned kTimeoutSeconds = 2;

// A connection from the connection string, never with the driver's prompt,
// waiting at most kTimeoutSeconds for a lock (the SQLite driver gets its
// "Timeout" keyword unless the string names one). A string longer than
// ODBC's 16-bit length is refused.
void* Connect(const std::string& text, bool readOnly);
// The value of keyword `key` (case aside) in a connection string
// ("key=value;..." with values in braces where they hold a ';'); empty when
// it is not there.
std::string ConnectionValue(std::string_view text, std::string_view key);
void Disconnect(void* dbc);
// Runs the statement read forward; fills the result's column names (none
// for a statement without a result set).
void* Execute(void* dbc, const std::string& sql, bool readOnly, std::vector<std::string>* columns);
// The next row, every column as text (an SQL NULL as none); false after the
// last row.
bool FetchRow(void* stmt, std::size_t columns, std::vector<std::optional<std::string>>* row);
void FreeStatement(void* stmt);

}  // namespace kn::odbc
