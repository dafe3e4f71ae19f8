// CKNDHtmlDialog: the modeless HTML dialog of the DHtml Dialog component.
// The page text the component sets is shown as a static document in the
// window layer's rich-text view: no scripts run, nothing is loaded from the
// network or from files, and links do not navigate. A link to "#ButtonOK"
// closes the dialog with OK, one to "#ButtonCancel" with Cancel.
//
// Fields: user-interface thread only.
#pragma once

#include "platform/ui/controls.h"

class CKNDHtmlDialog : public CDHtmlDialog {
 public:
  static constexpr UINT kTemplate = 105;

  explicit CKNDHtmlDialog(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  // Replaces the whole page with the text and repaints; without a window
  // (no document) a message box says so and nothing changes.
  void SetText(const CString& text);

 protected:
  void OnHtmlClick(const CString& elementId) override;
};
