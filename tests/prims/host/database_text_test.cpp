// What the database components read and write as text: the program's
// Windows-1252 strings stored as UTF-8 in a real SQLite file and read back
// as they were, in values, column names, SQL text and the driver's
// messages; long values read whole, across the pieces the driver hands
// over; column names of any length.
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "platform/msgbox.h"
#include "tests/prims/host/database_fixture.h"

namespace kn::test {
namespace {

using DatabaseText = DatabaseComponents;

// Hex digits of the bytes, as SQLite's hex() writes them.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// Runs the sqlite3 program on the database `file` with the SQL text `sql`
// (UTF-8); true when it ended well.
bool Sqlite3(const std::string& file, const std::string& sql) {
  std::string program = "sqlite3", database = file, text = sql;
  char* argv[] = {program.data(), database.data(), text.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "sqlite3", nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(DatabaseText, WindowsTextIsStoredAsUtf8AndReadBackAsItWas) {
  ScriptedMessageBoxes boxes;
  Open();
  // "café", "grüß" and "€5" in the program's code page, written through a
  // query.
  m_sql->m_value = CString("CREATE TABLE words (word TEXT, \"pr\xE9nom\" TEXT)");
  Fire(m_query, 2);
  m_sql->m_value =
      CString("INSERT INTO words VALUES ('caf\xE9', 'Zo\xE9'), ('gr\xFC\xDF', 'J\xFCrgen'), ('\x80" "5', 'x')");
  Fire(m_query, 2);
  ASSERT_TRUE(m_query->R2L_GetBoolean(0, 1)) << m_query->R2L_GetString(0, 1, nullptr);
  // The file holds UTF-8, as any other program reads it.
  EXPECT_EQ(ReadAll("SELECT hex(word) AS h FROM words ORDER BY rowid", "h"),
            (std::vector<CString>{Hex("caf\xC3\xA9"), Hex("gr\xC3\xBC\xC3\x9F"), Hex("\xE2\x82\xAC" "5")}));
  // Read back, values and column names are the program's text again.
  EXPECT_EQ(ReadAll("SELECT word FROM words ORDER BY rowid", "word"),
            (std::vector<CString>{"caf\xE9", "gr\xFC\xDF", "\x80" "5"}));
  EXPECT_EQ(ReadAll("SELECT * FROM words WHERE word = 'caf\xE9'", "pr\xE9nom"), std::vector<CString>{"Zo\xE9"});
  // Text another program stored (the UTF-8 bytes of "łódź"), with
  // characters the code page lacks.
  Run({"INSERT INTO words VALUES (CAST(X'C582C3B364C5BA' AS TEXT), 'y')"});
  EXPECT_EQ(ReadAll("SELECT word FROM words WHERE \"pr\xE9nom\" = 'y'", "word"), std::vector<CString>{"?\xF3" "d?"});
  EXPECT_TRUE(boxes.Asked().empty());
  // The driver's message names the table as it was written.
  m_sql->m_value = CString("SELECT * FROM t\xFCr");
  Fire(m_query, 2);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_NE(boxes.Asked()[0].text.Find("no such table: t\xFCr"), -1) << boxes.Asked()[0].text;
}

TEST_F(DatabaseText, LongValuesArriveWholeAcrossThePieces) {
  ScriptedMessageBoxes boxes;
  Run({"CREATE TABLE long (n INTEGER, value TEXT)"});
  // Lengths around the driver's pieces of 4,096 bytes, and a megabyte; an
  // "é" (two bytes in the file) lies across the first piece's end.
  struct Case {
    int length;
    bool accentAtPieceEnd;
  };
  const Case cases[] = {{0, false}, {1, false}, {4094, false}, {4095, false}, {4096, false},
                        {4097, false}, {4095, true}, {1 << 20, false}, {(1 << 20) + 7, true}};
  std::vector<CString> expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string text;
    for (int c = 0; c < cases[i].length; ++c) text += static_cast<char>('a' + (c * 7 + c / 26) % 26);
    if (cases[i].accentAtPieceEnd) text.replace(4094, 1, "\xE9");
    expected.emplace_back(text);
    const CString insert = FormatString("INSERT INTO long VALUES (%zu, '", i) + CString(text) + "')";
    Run({insert.GetString()});
  }
  Run({"INSERT INTO long VALUES (99, NULL)"});
  expected.emplace_back("");
  Open();
  const std::vector<CString> read = ReadAll("SELECT value FROM long ORDER BY n", "value");
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_TRUE(read[i] == expected[i]) << "case " << i << ": " << read[i].GetLength() << " characters read of "
                                       << expected[i].GetLength();
  }
  EXPECT_TRUE(boxes.Asked().empty());
}

TEST_F(DatabaseText, ColumnNamesLongerThan255BytesAreReadWhole) {
  ScriptedMessageBoxes boxes;
  // Each name as the file holds it (UTF-8) and as a design asks for it
  // (Windows-1252): 300 characters; 128 "\xE9" (256 bytes in the file); a
  // name whose 255th and 256th bytes are one "\xE9"; two names alike in
  // their first 255 bytes.
  struct Column {
    std::string utf8, design;
  };
  std::string accents, accents1252;
  for (int i = 0; i < 128; ++i) accents += "\xC3\xA9", accents1252 += "\xE9";
  std::string letters;
  for (int i = 0; i < 300; ++i) letters += static_cast<char>('a' + i % 26);
  const std::string same(255, 'x');
  const Column columns[] = {{letters, letters},
                            {accents, accents1252},
                            {std::string(254, 'a') + "\xC3\xA9", std::string(254, 'a') + "\xE9"},
                            {same + "1", same + "1"},
                            {same + "2", same + "2"}};
  std::string create = "CREATE TABLE wide (", insert = "INSERT INTO wide VALUES (";
  for (std::size_t i = 0; i < std::size(columns); ++i) {
    create += (i ? ", \"" : "\"") + columns[i].utf8 + "\" TEXT";
    insert += (i ? ", 'v" : "'v") + std::to_string(i) + "'";
  }
  ASSERT_TRUE(Sqlite3(m_file, create + "); " + insert + ");"));
  Open();
  for (std::size_t i = 0; i < std::size(columns); ++i) {
    EXPECT_EQ(ReadAll("SELECT * FROM wide", columns[i].design.c_str()),
              std::vector<CString>{CString(("v" + std::to_string(i)).c_str())})
        << "column " << i;
  }
  for (const MessageBoxRequest& box : boxes.Asked()) ADD_FAILURE() << box.text.GetString();
}

}  // namespace
}  // namespace kn::test
