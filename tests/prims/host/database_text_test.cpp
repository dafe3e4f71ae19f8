// What the database components read and write as text: the program's
// Windows-1252 strings stored as UTF-8 in a real SQLite file and read back
// as they were, in values, column names, SQL text and the driver's
// messages; long values read whole, across the pieces the driver hands
// over.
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

}  // namespace
}  // namespace kn::test
