/*
 * Each handler turns its input text into a path with ComponentFilePath, does the file work within
 * the trigger call and stores any result before triggering its outputs. The inputs are read under
 * the incoming event's id.
 */
#include "prims/host/file_components.h"

#include <string>

#include "platform/file_find.h"
#include "platform/msgbox.h"
#include "platform/text_files.h"
#include "prims/host/file_paths.h"
#include "prims/host/input_values.h"

using namespace kn::hostio;

void CInstTextLoad::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 1) return;
  std::string bytes;
  // Leaving here keeps the previously loaded text.
  if (!kn::ReadWholeFile(kn::ComponentFilePath(this, InString(this, 0, id)), &bytes, kMaxFileBytes)) return;
  kn::TextLines lines(bytes);
  CString text, line;
  while (lines.Next(&line)) text += line + "\r\n";
  // Every line, the last included, now ends in CR LF: lines "a" and "b" give "a\r\nb\r\n".
  m_sText = text;
  TriggerNew(this, 0);
  TriggerNew(this, 1);
}

void CInstTextSave::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 2) return;
  const CString text = InString(this, 0, id);
  kn::WriteFailure failure;
  if (kn::WriteWholeFile(kn::ComponentFilePath(this, InString(this, 1, id)), text.view(), &failure)) {
    TriggerNew(this, 0);
  } else if (failure.refused) {
    AfxMessageBox(CString("Text Save: ") + failure.message.c_str());
  }
}

CString CInstFindFiles::R2L_GetString(int, int k, CInstReference*) {
  if (kn::ConnIndex(k) != 0) return CString();
  CString list;
  for (const CString& name : m_fileNames) list += name + "\r\n";
  return list;
}

void CInstFindFiles::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 1) return;
  m_fileNames = kn::FindMatchingFiles(kn::ComponentFilePath(this, InString(this, 0, id)));
  for (int out = 0; out < 3; ++out) TriggerNew(this, out);
}
