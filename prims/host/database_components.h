// The database components: "DataBase" (type 351) opens an ODBC connection
// from a connection string and hands it down its DataBase output; "Query"
// (352) runs an SQL statement on that connection and sends the record set
// along its RecordSet output; "Get Fields" (353) reads one named field of
// the current record as the set passes; "Loop" (354) sends the set on once
// per record. A record set lives only while the query's event travels.
//
// Trusted input only: the connection string and the SQL text are run as
// they stand, with the rights the connection has; a design must never build
// either from text that comes from outside it. Connections open without the
// driver's prompt.
//
// Failures never leave a trigger: a connection that cannot be opened, a
// statement the driver refuses, a query on a closed connection, a field
// that is not in the set and a failed move each show the message box
// "Database error: " with the driver's text. "Query" then answers its
// status on its "Done" output: false and the error text (true and an empty
// text after a query that ran), and sends "Done" after every query. A
// database that another program holds locked holds the open and each
// statement a few seconds at most; a statement that could not run is
// reported the same way (platform/odbc_api.h).
//
// Thread rule: the thread that carries the triggers (the user-interface
// thread); the connection and the record set are used on it only.
#pragma once

#include "core/inst.h"
#include "platform/odbc_database.h"

class CInstDBDataBase final : public CInst {
 public:
  using CInst::CInst;
  void InitAfterLoad() override;
  // Output 1: whether the connection is open.
  bool R2L_GetBoolean(int id, int k) override;
  void L2R_TriggerId(int id, int k) override;
  // Any output: the connection while it is open, else none.
  CDatabase* R2L_GetDataBase(int id, int k) override;
  CString GetName() override { return "DataBase"; }
  CString GetHelpText() override { return "Opens a connection to a database"; }

  CDatabase m_db;
  BYTE m_bOpen = 0;
};

class CInstDBQuery final : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  // Output 1 ("Done"): whether the last query ran, and its error text.
  bool R2L_GetBoolean(int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  CString GetName() override { return "Query"; }
  CString GetHelpText() override { return "Performs a query on a database"; }

  bool m_bOk = false;
  CString m_sError;
};

class CInstDBGetFields final : public CInst {
 public:
  using CInst::CInst;
  CString R2L_GetString(int, int, CInstReference*) override { return m_sValue; }
  void L2R_RecordSet(int id, CRecordset* recordSet, int k) override;
  CString GetName() override { return "Get Fields"; }
  CString GetHelpText() override {
    return "Creates a comma separated string of all the fields in a recordset with a specified name.";
  }

  CString m_sValue;
};

class CInstDBLoop final : public CInst {
 public:
  using CInst::CInst;
  void L2R_RecordSet(int id, CRecordset* recordSet, int k) override;
  CString GetName() override { return "Loop"; }
  CString GetHelpText() override { return "Loops through all the records in the record set"; }
};
