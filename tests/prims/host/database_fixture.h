// The database components against a real SQLite file through unixODBC and
// the SQLite ODBC driver: a file with a table of three people, a "DataBase"
// fed its connection string, a "Query" on it fed its SQL text, whose "Done"
// reaches sink input 0, and "Get Fields" readers that collect what they
// announce.
#pragma once

#include <string>
#include <vector>

#include "platform/odbc_database.h"
#include "prims/host/database_components.h"
#include "tests/prims/host/preset_fixture.h"
#include "tests/support/temp_folder.h"

namespace kn::test {

class DatabaseComponents : public PresetDesign {
 protected:
  void SetUp() override {
    PresetDesign::SetUp();
    m_file = m_folder / "design.db";
    // The file made through the same driver the components use.
    Run({"CREATE TABLE people (name TEXT, age INTEGER, note TEXT)", "INSERT INTO people VALUES ('Ada', 36, 'first')",
         "INSERT INTO people VALUES ('Brian', 41, NULL)", "INSERT INTO people VALUES ('Cleo, the second', 29, 'x')",
         "CREATE TABLE empty (name TEXT)"});
    m_base = Add<CInstDBDataBase>(351);
    m_connect = Feed(m_base, 0, Connection(m_file));
    m_query = Add<CInstDBQuery>(352);
    ASSERT_NE(m_root->CreateLink(m_base, m_query, 0, 0), nullptr);
    m_sql = Feed(m_query, 1, CString("SELECT name, age, note FROM people ORDER BY age"));
    Watch(m_query, 1, 0);  // "Done" to sink input 0
  }
  static CString Connection(const std::string& file) { return CString(("Driver=SQLite3;Database=" + file).c_str()); }
  static void Fire(CInst* inst, int k) { inst->L2R_TriggerId(inst->NewEventId(), k); }
  // Statements without results, run on a connection of their own.
  void Run(std::initializer_list<const char*> statements) {
    CDatabase db;
    ASSERT_TRUE(db.Open(nullptr, FALSE, FALSE, Connection(m_file)));
    for (const char* sql : statements) {
      CRecordset set(&db);
      set.Open(CRecordset::forwardOnly, sql);
      EXPECT_TRUE(set.IsEOF()) << sql;
    }
  }
  void Open() {
    Fire(m_base, 1);
    ASSERT_TRUE(m_base->R2L_GetBoolean(0, 1));
  }
  // A "Get Fields" for the field name fed to it (by `*nameSource` when
  // given), its value output to sink input `input`; every value it
  // announces is collected.
  CInstDBGetFields* Fields(const char* name, int input, std::vector<CString>* values,
                           ValueSource** nameSource = nullptr) {
    auto* fields = Add<CInstDBGetFields>(353);
    ValueSource* source = Feed(fields, 1, CString(name));
    if (nameSource) *nameSource = source;
    Watch(fields, 1, input);
    m_sink->m_onTrigger = [input, values, fields, previous = m_sink->m_onTrigger](int in) {
      if (previous) previous(in);
      if (in == input) values->push_back(fields->R2L_GetString(0, 1, nullptr));
    };
    return fields;
  }
  // The values of the named field of every record the query gives, read
  // through a loop and a "Get Fields" (made at the first call, on sink
  // input kSinkInputs - 1).
  std::vector<CString> ReadAll(const char* sql, const char* field) {
    if (m_readName == nullptr) {
      auto* fields = Fields("", kSinkInputs - 1, &m_readValues, &m_readName);
      auto* loop = Add<CInstDBLoop>(354);
      EXPECT_NE(m_root->CreateLink(m_query, loop, 0, 0), nullptr);
      EXPECT_NE(m_root->CreateLink(loop, fields, 0, 0), nullptr);
    }
    m_readName->m_value = CString(field);
    m_readValues.clear();
    m_sql->m_value = CString(sql);
    Fire(m_query, 2);
    return m_readValues;
  }

  TempFolder m_folder;
  std::string m_file;
  CInstDBDataBase* m_base = nullptr;
  CInstDBQuery* m_query = nullptr;
  ValueSource* m_connect = nullptr;
  ValueSource* m_sql = nullptr;
  // ReadAll's reader: its field name and what it collected.
  ValueSource* m_readName = nullptr;
  std::vector<CString> m_readValues;
};

}  // namespace kn::test
