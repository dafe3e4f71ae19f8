/*
 * Shows page text in a captioned dialog and closes it when one of two element ids is clicked. The
 * constructor makes sure the template is registered; SetText works only once the window exists.
 */
#include "prims/panel/html_dialog.h"

#include "platform/msgbox.h"

namespace {

// The dialog's resource: a captioned box that the page fills.
void RegisterTemplate() {
  // The initializer of a local static runs on the first call only, so later dialogs reuse the one
  // registration.
  static const bool registered = [] {
    kn::DialogTemplate t;
    t.caption = "Dialog";
    t.size = CSize(250, 180);
    kn::RegisterDialogTemplate(CKNDHtmlDialog::kTemplate, std::move(t));
    return true;
  }();
  (void)registered;
}

}  // namespace

CKNDHtmlDialog::CKNDHtmlDialog(CWnd* parent) : CDHtmlDialog(kTemplate, parent) { RegisterTemplate(); }

BOOL CKNDHtmlDialog::OnInitDialog() {
  CDHtmlDialog::OnInitDialog();
  return TRUE;
}

void CKNDHtmlDialog::SetText(const CString& text) {
  if (m_hWnd == nullptr) {
    AfxMessageBox("CKNDHtmlDialog::SetText> pDoc==NULL", MB_OK);
    return;
  }
  SetHtml(text);
}

void CKNDHtmlDialog::OnHtmlClick(const CString& elementId) {
  if (elementId == "ButtonOK") {
    OnOK();
  } else if (elementId == "ButtonCancel") {
    OnCancel();
  }
}
