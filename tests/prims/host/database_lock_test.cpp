// Connections the database components make: a database that another
// program holds locked (a real sqlite3 process inside an exclusive
// transaction) fails the statement after a short wait, through the
// components' own error path, and the connection works again once the lock
// goes; a connection string names its own wait; a connection string longer
// than ODBC can take is refused; the keywords of a connection string.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/msgbox.h"
#include "platform/odbc_api.h"
#include "tests/prims/host/database_fixture.h"
#include "tests/support/child_line.h"
#include "tests/support/program_run.h"

extern char** environ;

namespace kn::test {
namespace {

using Clock = std::chrono::steady_clock;

// The sqlite3 tool holding an exclusive lock on a database file from its
// construction to its destruction (when its input closes, it rolls back and
// ends).
class LockHolder {
 public:
  explicit LockHolder(const std::string& file) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string program = "sqlite3", path = file;
    char* argv[] = {program.data(), path.data(), nullptr};
    if (posix_spawnp(&m_pid, "sqlite3", &actions, nullptr, argv, environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    m_input = in[1];
    const std::string take = "BEGIN EXCLUSIVE;\nSELECT 'locked';\n";
    if (m_pid > 0 && write(m_input, take.data(), take.size()) == static_cast<ssize_t>(take.size())) {
      // Locked once the tool answers.
      m_locked = ReadLineWithin(out[0], std::chrono::seconds(30)) == "locked";
    }
    close(out[0]);
  }
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool Locked() const { return m_locked; }
  void Release() {
    if (m_input >= 0) close(m_input);
    m_input = -1;
    if (m_pid > 0) WaitForExit(m_pid, std::chrono::seconds(30));  // the tool ends at its input's end
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  int m_input = -1;
  bool m_locked = false;
};

using DatabaseConnection = DatabaseComponents;

// Seconds the call takes.
template <class F>
double Seconds(F f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST_F(DatabaseConnection, ALockedDatabaseFailsTheQueryAfterAShortWaitAndWorksOnceReleased) {
  ScriptedMessageBoxes boxes;
  LockHolder lock(m_file);
  ASSERT_TRUE(lock.Locked()) << "the sqlite3 tool did not lock the file";
  // Opening waits for the lock as long as the driver is told, then opens.
  EXPECT_LT(Seconds([&] { Open(); }), 3.0 * kn::odbc::kTimeoutSeconds);
  // A read and a write each fail after a few seconds, said once each
  // through the message box and answered on "Done".
  for (const char* sql : {"SELECT name FROM people", "INSERT INTO people VALUES ('Dora', 50, NULL)"}) {
    SCOPED_TRACE(sql);
    m_sql->m_value = CString(sql);
    const double waited = Seconds([&] { Fire(m_query, 2); });
    EXPECT_GE(waited, 0.9 * kn::odbc::kTimeoutSeconds);  // it did wait for the lock
    EXPECT_LT(waited, 3.0 * kn::odbc::kTimeoutSeconds);
    EXPECT_FALSE(m_query->R2L_GetBoolean(0, 1));
    EXPECT_NE(m_query->R2L_GetString(0, 1, nullptr).Find("database is locked"), -1)
        << m_query->R2L_GetString(0, 1, nullptr);
  }
  ASSERT_EQ(boxes.Asked().size(), 2u);
  for (const auto& box : boxes.Asked()) EXPECT_EQ(box.text.Left(16), "Database error: ");
  EXPECT_EQ(m_sink->Triggers(0), 2);
  // Released, the same connection reads and writes.
  lock.Release();
  m_sql->m_value = CString("INSERT INTO people VALUES ('Dora', 50, NULL)");
  Fire(m_query, 2);
  EXPECT_TRUE(m_query->R2L_GetBoolean(0, 1)) << m_query->R2L_GetString(0, 1, nullptr);
  EXPECT_EQ(ReadAll("SELECT name FROM people ORDER BY age", "name"),
            (std::vector<CString>{"Cleo, the second", "Ada", "Brian", "Dora"}));
  EXPECT_EQ(boxes.Asked().size(), 2u);
}

TEST_F(DatabaseConnection, AConnectionStringThatNamesItsOwnWaitKeepsIt) {
  ScriptedMessageBoxes boxes;
  // 1 ms (the SQLite driver takes 0 to mean its own default).
  m_connect->m_value = CString("Driver=SQLite3;Timeout=1;Database=") + m_file.c_str();
  LockHolder lock(m_file);
  ASSERT_TRUE(lock.Locked());
  Open();
  m_sql->m_value = CString("SELECT name FROM people");
  EXPECT_LT(Seconds([&] { Fire(m_query, 2); }), 0.5 * kn::odbc::kTimeoutSeconds);
  EXPECT_FALSE(m_query->R2L_GetBoolean(0, 1));
  EXPECT_EQ(boxes.Asked().size(), 1u);
}

TEST_F(DatabaseConnection, AConnectionStringLongerThanOdbcTakesIsRefused) {
  Watch(m_base, 1, 1);
  // Padded with a keyword the driver passes over, to the length given; the
  // string names its wait, so nothing is added to it.
  const auto padded = [&](std::size_t length) {
    std::string text = "Driver=SQLite3;Timeout=2000;Database=" + m_file + ";Comment=";
    text.resize(length, 'x');
    return CString(text);
  };
  m_connect->m_value = padded(32767);
  {
    ScriptedMessageBoxes boxes;
    Open();
    EXPECT_TRUE(boxes.Asked().empty());
  }
  for (std::size_t length : {32768u, 40000u, 1000000u}) {
    SCOPED_TRACE(length);
    m_connect->m_value = padded(length);
    ScriptedMessageBoxes boxes;
    Fire(m_base, 1);
    EXPECT_FALSE(m_base->R2L_GetBoolean(0, 1));
    EXPECT_FALSE(m_base->m_db.IsOpen());
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].text.Left(16), "Database error: ");
    EXPECT_NE(boxes.Asked()[0].text.Find("connection string is too long"), -1) << boxes.Asked()[0].text.Left(200);
  }
}

TEST(OdbcConnectionString, KeywordsAreFoundWhateverTheirCaseAndBraces) {
  struct Case {
    const char* text;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"Driver=SQLite3;Database=a.db", "driver", "SQLite3"},
      {"Driver=SQLite3;Database=a.db", "DATABASE", "a.db"},
      {"DSN=Mine; timeout = 50 ;", "Timeout", " 50 "},
      {"Driver={SQLite3 ODBC; Driver};Database=b.db", "Database", "b.db"},
      {"Driver={SQLite3 ODBC; Driver};Database=b.db", "Driver", "SQLite3 ODBC; Driver"},
      {"Driver={a}}b};Timeout=1", "Driver", "a}b"},
      {"Driver={a}}b};Timeout=1", "Timeout", "1"},
      {"ODBC;Driver=SQLite3", "Driver", "SQLite3"},
      {"Database=Timeout=5", "Timeout", ""},
      {"NoTimeout=5", "Timeout", ""},
      {"", "Driver", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kn::odbc::ConnectionValue(c.text, c.key), c.value) << c.text << " " << c.key;
  }
}

}  // namespace
}  // namespace kn::test
