/*
 * A trigger makes "DataBase" open its connection, and "Query" then pulls that connection from its
 * input 0 as a pointer. "Query" pushes its record set on through L2R_RecordSet, a plain nested
 * call, so "Get Fields" and "Loop" do their work before "Query" closes the set. Results are stored
 * in members before TriggerNew announces them, so a component that asks back through an R2L method
 * reads the new value.
 */
#include "prims/host/database_components.h"

#include "platform/msgbox.h"
#include "prims/host/input_values.h"

using namespace kn::hostio;

namespace {

// Returns the text without the prefix shown in the box, so "Query" can keep the bare error as its
// result.
CString ReportDatabaseError(const CDBException& e) {
  AfxMessageBox(CString("Database error: ") + e.m_strError, MB_OK);
  return e.m_strError;
}

}  // namespace

// --- DataBase ----------------------------------------------------------------------------

void CInstDBDataBase::InitAfterLoad() { TriggerNew(this, 1); }

bool CInstDBDataBase::R2L_GetBoolean(int, int k) { return kn::ConnIndex(k) == 1 && m_bOpen != 0; }

// The pointer is to a member this component owns, and the next trigger at input 1 closes that
// connection.
CDatabase* CInstDBDataBase::R2L_GetDataBase(int, int) { return m_bOpen != 0 ? &m_db : nullptr; }

void CInstDBDataBase::L2R_TriggerId(int, int k) {
  if (kn::ConnIndex(k) != 1) return;
  const CString connect = InString(this, 0, NewEventId());
  const BYTE wasOpen = m_bOpen;
  // A new open replaces the connection: the old one is closed first.
  m_db.Close();
  // Cleared before the attempt because Open can throw, and the flag must then read closed.
  m_bOpen = 0;
  try {
    m_bOpen = m_db.Open(nullptr, FALSE, FALSE, connect, TRUE) ? 1 : 0;
  } catch (const CDBException& e) {
    ReportDatabaseError(e);
  }
  // A failed open is announced only if it ended an open connection: open to closed triggers,
  // closed to closed stays silent.
  if (m_bOpen != 0 || wasOpen != 0) TriggerNew(this, 1);
}

// --- Query -------------------------------------------------------------------------------

bool CInstDBQuery::R2L_GetBoolean(int, int k) { return kn::ConnIndex(k) == 1 && m_bOk; }

CString CInstDBQuery::R2L_GetString(int, int k, CInstReference*) {
  return kn::ConnIndex(k) == 1 ? m_sError : CString();
}

void CInstDBQuery::L2R_TriggerId(int, int k) {
  if (kn::ConnIndex(k) != 2) return;
  CInstInput* in = InputAt(0);
  CDatabase* db = in != nullptr ? in->R2L_GetDataBase(NewEventId(), 0) : nullptr;
  const CString sql = InString(this, 1, NewEventId());
  m_bOk = false;
  m_sError.Empty();
  try {
    // Thrown here so that a missing connection takes the same path as a refused statement: error
    // text kept, box shown, "Done" still sent.
    if (db == nullptr) throw CDBException(-1, "The database connection is not open.\n", "08003");
    CRecordset set(db);
    set.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
    if (CInstOutput* out = OutputAt(0)) out->L2R_RecordSet(NewEventId(), &set, 0);
    set.Close();
    m_bOk = true;
  } catch (const CDBException& e) {
    m_sError = ReportDatabaseError(e);
  }
  TriggerNew(this, 1);
}

// --- Get Fields --------------------------------------------------------------------------

void CInstDBGetFields::L2R_RecordSet(int id, CRecordset* recordSet, int k) {
  if (kn::ConnIndex(k) != 0 || recordSet == nullptr || id == m_pLastEventId) return;
  // An event arriving twice, say over two links, is handled once.
  m_pLastEventId = id;
  const CString name = InString(this, 1, NewEventId());
  bool read = false;
  try {
    // A set without records has no fields: the value is empty.
    if (recordSet->IsEOF()) {
      m_sValue.Empty();
    } else {
      recordSet->GetFieldValue(name, m_sValue);
    }
    // Also reached for an empty set, so the empty value is announced; after an exception it is
    // not.
    read = true;
  } catch (const CDBException& e) {
    m_sValue.Empty();
    ReportDatabaseError(e);
  }
  if (read) TriggerNew(this, 1);
  if (CInstOutput* out = OutputAt(0)) out->L2R_RecordSet(id, recordSet, 0);
}

// --- Loop --------------------------------------------------------------------------------

void CInstDBLoop::L2R_RecordSet(int id, CRecordset* recordSet, int k) {
  if (kn::ConnIndex(k) != 0 || recordSet == nullptr || id == m_pLastEventId) return;
  m_pLastEventId = id;
  CInstOutput* out = OutputAt(0);
  try {
    while (!recordSet->IsEOF()) {
      // Each record needs a fresh id, since receivers such as "Get Fields" ignore one they have
      // just seen. Three records give three sends, an empty set none.
      if (out != nullptr) out->L2R_RecordSet(NewEventId(), recordSet, 0);
      recordSet->MoveNext();
    }
  } catch (const CDBException& e) {
    ReportDatabaseError(e);
  }
}
