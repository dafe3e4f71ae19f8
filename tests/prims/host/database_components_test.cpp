// "DataBase", "Query", "Get Fields" and "Loop" against a real SQLite file
// through unixODBC and the SQLite ODBC driver: rows read through the loop,
// empty results, and every failure (driver, syntax, missing table, closed
// connection, unknown field) reported and answered on "Done".
#include <filesystem>

#include "platform/msgbox.h"
#include "tests/prims/host/database_fixture.h"

namespace kn::test {
namespace {

TEST_F(DatabaseComponents, LoopSendsEveryRecordAndGetFieldsReadsEach) {
  ScriptedMessageBoxes boxes;
  Open();
  std::vector<CString> names, notes, direct;
  // Linked first, so it reads the first record before the loop moves on.
  auto* first = Fields("age", 3, &direct);
  ASSERT_NE(m_root->CreateLink(m_query, first, 0, 0), nullptr);
  auto* loop = Add<CInstDBLoop>(354);
  ASSERT_NE(m_root->CreateLink(m_query, loop, 0, 0), nullptr);
  auto* name = Fields("NAME", 1, &names);  // field names compare without regard to case
  auto* note = Fields("note", 2, &notes);
  ASSERT_NE(m_root->CreateLink(loop, name, 0, 0), nullptr);
  ASSERT_NE(m_root->CreateLink(name, note, 0, 0), nullptr);  // passed on with the same id

  Fire(m_query, 2);
  EXPECT_EQ(names, (std::vector<CString>{"Cleo, the second", "Ada", "Brian"}));
  EXPECT_EQ(notes, (std::vector<CString>{"x", "first", ""}));  // NULL is empty
  EXPECT_EQ(direct, (std::vector<CString>{"29"}));            // the query's own event, once
  EXPECT_EQ(m_sink->Triggers(0), 1);
  EXPECT_TRUE(m_query->R2L_GetBoolean(0, 1));
  EXPECT_EQ(m_query->R2L_GetString(0, 1, nullptr), "");
  EXPECT_TRUE(boxes.Asked().empty());

  // An empty result: the loop sends nothing; the direct reader still gets
  // the set once, with an empty value.
  m_sql->m_value = CString("SELECT name, age, note FROM people WHERE age > 100");
  names.clear();
  direct.clear();
  Fire(m_query, 2);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(direct, (std::vector<CString>{""}));
  EXPECT_EQ(m_sink->Triggers(0), 2);
  EXPECT_TRUE(boxes.Asked().empty());
  // Triggers at the query's other inputs do nothing.
  Fire(m_query, 0);
  Fire(m_query, 1);
  EXPECT_EQ(m_sink->Triggers(0), 2);
}

TEST_F(DatabaseComponents, OneEventOverTwoLinksIsReadOnce) {
  Open();
  std::vector<CString> names;
  auto* name = Fields("name", 1, &names);
  ASSERT_NE(m_root->CreateLink(m_query, name, 0, 0), nullptr);
  ASSERT_NE(m_root->CreateLink(m_query, name, 0, 0), nullptr);
  Fire(m_query, 2);
  EXPECT_EQ(names, (std::vector<CString>{"Cleo, the second"}));
}

TEST_F(DatabaseComponents, EveryQueryFailureIsReportedAndAnsweredOnDone) {
  const struct {
    const char* sql;
    bool open;
    const char* says;
  } cases[] = {
      {"SELEC name FROM people", true, "syntax error"},
      {"SELECT * FROM missing_table", true, "no such table"},
      {"SELECT name FROM people", false, "connection is not open"},
  };
  int done = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    if (c.open) {
      Open();
    } else {
      m_connect->m_value = CString("Driver=NoSuchDriver");
      ScriptedMessageBoxes refused;
      Fire(m_base, 1);
      EXPECT_FALSE(m_base->R2L_GetBoolean(0, 1));
      EXPECT_EQ(m_base->R2L_GetDataBase(0, 0), nullptr);  // a closed connection is not answered
    }
    m_sql->m_value = CString(c.sql);
    ScriptedMessageBoxes boxes;
    Fire(m_query, 2);
    EXPECT_EQ(m_sink->Triggers(0), ++done);
    EXPECT_FALSE(m_query->R2L_GetBoolean(0, 1));
    EXPECT_NE(m_query->R2L_GetString(0, 1, nullptr).Find(c.says), -1) << m_query->R2L_GetString(0, 1, nullptr);
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].text.Left(16), "Database error: ");
  }
  // A query that runs again clears the status.
  m_connect->m_value = Connection(m_file);
  Open();
  m_sql->m_value = CString("SELECT name FROM people");
  Fire(m_query, 2);
  EXPECT_TRUE(m_query->R2L_GetBoolean(0, 1));
  EXPECT_EQ(m_query->R2L_GetString(0, 1, nullptr), "");
}

TEST_F(DatabaseComponents, AnUnknownFieldIsReportedAndTheSetStillPasses) {
  Open();
  std::vector<CString> missing, names;
  auto* bad = Fields("nosuchfield", 1, &missing);
  auto* name = Fields("name", 2, &names);
  ASSERT_NE(m_root->CreateLink(m_query, bad, 0, 0), nullptr);
  ASSERT_NE(m_root->CreateLink(bad, name, 0, 0), nullptr);
  ScriptedMessageBoxes boxes;
  Fire(m_query, 2);
  EXPECT_TRUE(missing.empty());
  EXPECT_EQ(bad->m_sValue, "");
  EXPECT_EQ(names, (std::vector<CString>{"Cleo, the second"}));
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_NE(boxes.Asked()[0].text.Find("Field name not found: nosuchfield"), -1);
  EXPECT_EQ(m_sink->Triggers(0), 1);
}

TEST_F(DatabaseComponents, OpeningUsesTheResultAndClosesTheOldConnectionFirst) {
  Watch(m_base, 1, 1);
  ScriptedMessageBoxes boxes;
  // Loading announces the state once.
  m_base->InitAfterLoad();
  EXPECT_EQ(m_sink->Triggers(1), 1);
  EXPECT_FALSE(m_base->R2L_GetBoolean(0, 1));
  EXPECT_FALSE(m_base->R2L_GetBoolean(0, 0));
  Fire(m_base, 0);  // the string input does not open
  EXPECT_EQ(m_sink->Triggers(1), 1);
  Open();
  EXPECT_EQ(m_sink->Triggers(1), 2);

  // A second open replaces the connection: queries go to the new file.
  const std::string other = m_folder / "other.db";
  {
    CDatabase db;
    db.Open(nullptr, FALSE, FALSE, Connection(other));
    CRecordset set(&db);
    set.Open(CRecordset::forwardOnly, "CREATE TABLE people (name TEXT, age INTEGER, note TEXT)");
  }
  m_connect->m_value = Connection(other);
  Open();
  EXPECT_EQ(m_sink->Triggers(1), 3);
  std::vector<CString> names;
  auto* name = Fields("name", 2, &names);
  auto* loop = Add<CInstDBLoop>(354);
  m_root->CreateLink(m_query, loop, 0, 0);
  m_root->CreateLink(loop, name, 0, 0);
  Fire(m_query, 2);
  EXPECT_TRUE(names.empty());  // the new file's table has no rows
  EXPECT_TRUE(m_query->R2L_GetBoolean(0, 1));

  // An open that fails (no prompt is ever shown) leaves it closed and says so.
  m_connect->m_value = CString("Driver=NoSuchDriver;Database=x.db");
  Fire(m_base, 1);
  EXPECT_FALSE(m_base->R2L_GetBoolean(0, 1));
  EXPECT_FALSE(m_base->m_db.IsOpen());
  EXPECT_EQ(m_sink->Triggers(1), 4);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].text.Left(16), "Database error: ");
  // Failing again changes nothing and sends nothing.
  Fire(m_base, 1);
  EXPECT_EQ(m_sink->Triggers(1), 4);
}

TEST(OdbcDatabase, RecordSetsCloseWithTheirConnection) {
  TempFolder folder;
  CDatabase db;
  EXPECT_FALSE(db.IsOpen());
  ASSERT_TRUE(db.Open(nullptr, FALSE, FALSE, ("ODBC;Driver=SQLite3;Database=" + (folder / "a.db")).c_str()));
  CRecordset set(&db);
  set.Open(CRecordset::forwardOnly, "SELECT 1 AS one, 'two' AS two");
  ASSERT_FALSE(set.IsEOF());
  EXPECT_EQ(set.GetODBCFieldCount(), 2);
  CString value;
  set.GetFieldValue("two", value);
  EXPECT_EQ(value, "two");
  set.GetFieldValue("two", value);  // any field, any number of times
  EXPECT_EQ(value, "two");
  set.MoveNext();
  EXPECT_TRUE(set.IsEOF());
  EXPECT_THROW(set.MoveNext(), CDBException);
  EXPECT_THROW(set.GetFieldValue("one", value), CDBException);
  set.Open(CRecordset::forwardOnly, "SELECT 1 AS one");
  db.Close();
  EXPECT_FALSE(set.IsOpen());
  EXPECT_TRUE(set.IsEOF());
  EXPECT_THROW(set.Open(CRecordset::forwardOnly, "SELECT 1"), CDBException);
  // A data source that does not exist: the driver manager's message.
  try {
    db.Open("NoSuchSource", FALSE, TRUE, "ODBC;");
    ADD_FAILURE();
  } catch (const CDBException& e) {
    EXPECT_EQ(e.m_strSqlState, "IM002");
    EXPECT_FALSE(e.m_strError.IsEmpty());
  }
}

}  // namespace
}  // namespace kn::test
