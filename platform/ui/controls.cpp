/*
 * Puts the Windows-style controls, dialogs and choosers on top of Qt widgets. A control's
 * CreateWidget makes the Qt widget and connects its signals, which travel to the parent window as
 * WM_COMMAND with the control's id and a notification code. A dialog builds its controls from a
 * template registered under its id, and DoModal then waits in a nested event loop until EndDialog
 * stores a result. Each box, dialog and chooser that waits here enters itself in one shared list
 * for as long as its loop runs, so that DismissModalLoops can end them from outside.
 */
#include "platform/ui/controls.h"

#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QCheckBox>
#include <QRadioButton>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/msgbox.h"
#include "platform/msgbox_owner.h"
#include "platform/ui/frame.h"
#include "platform/ui/ui_internal.h"

using kn::ui::FromQt;
using kn::ui::ToQt;

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Made on first use, so a template registered during static initialisation finds the map ready.
std::map<UINT, kn::DialogTemplate>& DialogTemplates() {
  static std::map<UINT, kn::DialogTemplate> templates;
  return templates;
}

// Without a parent the main window owns the dialog; with no main window either, it has no owner.
QWidget* OwnerWidget(CWnd* parent) {
  if (!parent) parent = AfxGetMainWnd();
  return parent ? parent->GetQWidget() : nullptr;
}

}  // namespace

namespace kn::ui {

namespace {

// The modal loops open now, innermost last. User-interface thread only.
std::vector<const ModalLoop*>& ModalLoops() {
  static std::vector<const ModalLoop*> loops;
  return loops;
}

// Shows the box and answers the button that closed it. A box of the main
// window is modal and shows the application's name for an empty caption;
// a box of no window is not modal (every window stays usable while this
// thread waits in its loop) and shows the caption as given.
int RunMessageBox(const MessageBoxRequest& request, MessageBoxOwner owner) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (request.type & MB_ICONMASK) {
    case MB_ICONSTOP: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
  }
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  switch (request.type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case MB_YESNOCANCEL: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    default: break;
  }
  const bool ownerless = owner == MessageBoxOwner::None;
  CString caption = request.caption;
  if (!ownerless && caption.IsEmpty() && AfxGetApp()) caption = AfxGetApp()->m_pszAppName;
  QMessageBox box(icon, ToQt(caption), ToQt(request.text), buttons, ownerless ? nullptr : OwnerWidget(nullptr));
  // Dismissed, the box closes with no button: its caller gets the default.
  const ModalLoop open([&box] {
    // A box that is not on screen is left alone. Closing with 0 names no button, so the switch at
    // the end falls to its default case.
    if (box.isVisible()) box.done(0);
  });
  if (ownerless) {
    box.setWindowModality(Qt::NonModal);
    // exec would make the box modal whatever its modality says, so it is shown normally and a loop
    // of its own waits for finished.
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    loop.exec();
  } else {
    box.exec();
  }
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return DefaultMessageBoxAnswer(request.type);
  }
}

}  // namespace

// The list keeps this object's address, so the object has to stay in place until its loop has
// ended.
ModalLoop::ModalLoop(std::function<void()> dismiss) : m_dismiss(std::move(dismiss)) {
  ModalLoops().push_back(this);
}

ModalLoop::~ModalLoop() { std::erase(ModalLoops(), this); }

void InstallMessageBoxPresenter() {
  SetMessageBoxPresenter(
      [](const MessageBoxRequest& request) { return RunMessageBox(request, MessageBoxOwner::MainWindow); });
  SetOwnerlessMessageBoxPresenter(
      [](const MessageBoxRequest& request) { return RunMessageBox(request, MessageBoxOwner::None); });
}

}  // namespace kn::ui

bool kn::ModalLoopOpen() { return !ui::ModalLoops().empty(); }

void kn::DismissModalLoops() {
  // Walks a copy, because a dismissal can end loops and so change the live list. With a file
  // chooser opened from a dialog, the chooser is dismissed first and the dialog after it.
  const std::vector<const ui::ModalLoop*> open = ui::ModalLoops();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    // A loop that ended meanwhile (its dismissal returned into it) is gone.
    if (std::find(ui::ModalLoops().begin(), ui::ModalLoops().end(), *it) != ui::ModalLoops().end()) (*it)->Dismiss();
  }
}

// ---------------------------------------------------------------------------
// Edit control.

CEdit::CEdit() = default;

// Destroyed here and not left to the base class, since virtual calls made from the base destructor
// would no longer reach CEdit's overrides.
CEdit::~CEdit() {
  if (m_hWnd) DestroyWindow();
}

// Sets m_multi or m_line according to ES_MULTILINE. The other methods test these two pointers to
// find which Qt widget they work on; while both are null there is no widget yet.
QWidget* CEdit::CreateWidget(const CREATESTRUCT& cs, QWidget* qtParent) {
  m_ownPaint = false;
  if (cs.style & ES_MULTILINE) {
    auto* edit = new kn::ui::Host<QPlainTextEdit>(this, qtParent);
    edit->setVerticalScrollBarPolicy((cs.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy((cs.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                               : Qt::ScrollBarAlwaysOff);
    // Either style turns wrapping off: a field that scrolls sideways keeps long lines whole,
    // others wrap at the widget's width.
    edit->setLineWrapMode((cs.style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                      : QPlainTextEdit::WidgetWidth);
    edit->setReadOnly(cs.style & ES_READONLY);
    if (!(cs.style & WS_BORDER)) edit->setFrameStyle(QFrame::NoFrame);
    edit->setPlainText(ToQt(cs.lpszName));
    // Connected after the first text is set, so creating the field announces no change. The edit
    // is also the connection's context, which ends the connection when the widget goes.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] { Notify(EN_CHANGE); });
    m_multi = edit;
    return edit;
  }
  auto* edit = new kn::ui::Host<QLineEdit>(this, qtParent);
  edit->setFrame(cs.style & WS_BORDER);
  edit->setReadOnly(cs.style & ES_READONLY);
  if (cs.style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
  // Centring wins when both alignment styles are given.
  if (cs.style & ES_CENTER) edit->setAlignment(Qt::AlignCenter);
  else if (cs.style & ES_RIGHT) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit->setText(ToQt(cs.lpszName));
  QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { Notify(EN_CHANGE); });
  m_line = edit;
  return edit;
}

// Tells the parent in the Windows form: control id in the low word, notification code in the high
// word, window handle in lParam. Without a window handle nothing is sent.
void CEdit::Notify(UINT code) {
  if (!m_hWnd) return;
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_id, code), reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CUT: Cut(); return 0;
    case WM_COPY: Copy(); return 0;
    case WM_PASTE: Paste(); return 0;
    case WM_CLEAR: Clear(); return 0;
    case WM_UNDO: return Undo();
    case WM_GETDLGCODE: {
      // The base class sees the message, but its answer is dropped for the field's own.
      CWnd::DefWindowProc(message, wParam, lParam);
      const UINT code = DLGC_WANTCHARS | DLGC_WANTARROWS;
      if (!m_multi) return code;
      // A multi-line field takes every key but those that end its dialog:
      // Escape always, Return when the field cannot be edited (one that can
      // starts a new line with it).
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      if (key != nullptr && key->message == WM_KEYDOWN &&
          (key->wParam == VK_ESCAPE || (key->wParam == VK_RETURN && m_multi->isReadOnly())))
        return code;
      // DLGC_WANTALLKEYS is the same bit as DLGC_WANTMESSAGE in the Windows API, the one
      // CDialog::PreTranslateMessage tests before it takes Return or Escape. It is also the answer
      // when no key is passed, as DefaultButton asks.
      return code | DLGC_WANTALLKEYS;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // Handling the focus message can delete this control, so the token is taken beforehand and
      // checked before Notify reads a member.
      std::weak_ptr<int> life = LifeToken();
      LRESULT result = CWnd::DefWindowProc(message, wParam, lParam);
      if (!life.expired()) Notify(message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
      return result;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
  }
}

// Goes through the same textChanged signal as typing, so a change of text made by the program
// reaches the parent as EN_CHANGE too. A parent that sets the text from its EN_CHANGE handler has
// to allow for that.
void CEdit::SetTextImpl(const CString& text) {
  if (m_line) m_line->setText(ToQt(text));
  else if (m_multi) m_multi->setPlainText(ToQt(text));
  else CWnd::SetTextImpl(text);
}

CString CEdit::GetTextImpl() const {
  if (m_line) return FromQt(m_line->text());
  if (m_multi) return FromQt(m_multi->toPlainText());
  return CWnd::GetTextImpl();
}

void CEdit::SetSel(int start, int end, BOOL /*noScroll*/) {
  // Counts a line break as one character, as toPlainText gives it and as the cursor positions
  // below count it.
  int length = GetTextImpl().GetLength();
  // A negative start only removes the selection; the text and the caret stay.
  if (start < 0) {
    if (m_line) m_line->deselect();
    if (m_multi) {
      QTextCursor c = m_multi->textCursor();
      c.clearSelection();
      m_multi->setTextCursor(c);
    }
    return;
  }
  // A negative end means the end of the text, so SetSel(0, -1) selects everything.
  if (end < 0 || end > length) end = length;
  start = std::min(start, length);
  // The line edit wants a length and not an end: in "abcdef", SetSel(2, -1) makes end 6 and
  // selects 4 characters from position 2.
  if (m_line) m_line->setSelection(start, end - start);
  if (m_multi) {
    QTextCursor c = m_multi->textCursor();
    c.setPosition(start);
    // The first setPosition moves the anchor along with the caret; KeepAnchor then leaves it at
    // start while the caret goes to end, which selects the text between.
    c.setPosition(end, QTextCursor::KeepAnchor);
    m_multi->setTextCursor(c);
  }
}

// Without a selection both answers are the caret's position, and without a widget both are 0. The
// end is the position just after the last selected character.
void CEdit::GetSel(int& start, int& end) const {
  start = end = 0;
  if (m_line) {
    if (m_line->hasSelectedText()) {
      start = m_line->selectionStart();
      end = m_line->selectionEnd();
    } else {
      start = end = m_line->cursorPosition();
    }
  } else if (m_multi) {
    QTextCursor c = m_multi->textCursor();
    start = c.selectionStart();
    end = c.selectionEnd();
  }
}

// Replaces the selected text, or inserts at the caret when nothing is selected.
void CEdit::ReplaceSel(LPCTSTR text, BOOL /*canUndo*/) {
  if (m_line) m_line->insert(ToQt(text));
  if (m_multi) m_multi->insertPlainText(ToQt(text));
}

void CEdit::Cut() {
  if (m_line) m_line->cut();
  if (m_multi) m_multi->cut();
}

void CEdit::Copy() {
  if (m_line) m_line->copy();
  if (m_multi) m_multi->copy();
}

void CEdit::Paste() {
  if (m_line) m_line->paste();
  if (m_multi) m_multi->paste();
}

void CEdit::Clear() {
  if (m_line) m_line->del();
  if (m_multi) m_multi->textCursor().removeSelectedText();
}

BOOL CEdit::Undo() {
  if (m_line && m_line->isUndoAvailable()) {
    m_line->undo();
    return TRUE;
  }
  if (m_multi) {
    m_multi->undo();
    return TRUE;
  }
  return FALSE;
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
  if (m_line) m_line->setReadOnly(readOnly);
  if (m_multi) m_multi->setReadOnly(readOnly);
  return TRUE;
}

void CEdit::LimitText(int chars) {
  // Zero or less brings back 32767, the line edit's usual maximum. A multi-line field takes no
  // limit from here.
  if (m_line) m_line->setMaxLength(chars > 0 ? chars : 32767);
}

// Counts the lines divided by line breaks; a long line that wraps on screen still counts once.
int CEdit::GetLineCount() const { return m_multi ? m_multi->document()->blockCount() : 1; }

void CEdit::SetRect(const CRect& rect) {
  CRect client;
  GetClientRect(&client);
  // Turns the rectangle into distances from the client area's edges. In a client area of 200 by
  // 20, the rectangle (4, 2, 190, 18) leaves margins of 4, 2, 10 and 2.
  QMargins margins(rect.left, rect.top, std::max(client.right - rect.right, 0),
                   std::max(client.bottom - rect.bottom, 0));
  if (m_line) m_line->setTextMargins(margins);
  // A document has a single margin for all its sides, so the larger of left and top is used: 4 in
  // that example.
  if (m_multi) m_multi->document()->setDocumentMargin(std::max({rect.left, rect.top, 0}));
}

// Answers no brush, which makes BeforeQtPaint keep the widget's own colours. An override chooses
// colours by setting the text colour on the device context and answering a brush for the
// background.
HBRUSH CEdit::CtlColor(CDC*, UINT) { return nullptr; }

void CEdit::BeforeQtPaint() {
  // Serves only to carry the text colour out of CtlColor; nothing is drawn on it.
  CDC dc;
  HBRUSH brush = CtlColor(&dc, 1);
  if (!brush || !m_widget) return;
  QPalette palette = m_widget->palette();
  QColor text = ToQColor(dc.GetTextColor()), back = ToQColor(brush->Colour());
  // Setting a palette asks for another paint, so colours already in place end the matter here;
  // otherwise each paint would bring on the next.
  if (palette.color(QPalette::Text) == text && palette.color(QPalette::Base) == back) return;
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Base, back);
  palette.setColor(QPalette::Window, back);
  m_widget->setPalette(palette);
}

// ---------------------------------------------------------------------------
// Buttons and static texts.

QWidget* CButton::CreateWidget(const CREATESTRUCT& cs, QWidget* qtParent) {
  m_ownPaint = false;
  // The low four bits of the style hold one button kind as a number, not as separate flags, so
  // they are compared whole.
  const DWORD kind = cs.style & 0xF;
  if (kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON) {
    QAbstractButton* box = nullptr;
    if (kind == BS_AUTOCHECKBOX) {
      box = new kn::ui::Host<QCheckBox>(this, ToQt(cs.lpszName), qtParent);
    } else {
      auto* radio = new kn::ui::Host<QRadioButton>(this, ToQt(cs.lpszName), qtParent);
      // Left on, Qt would treat all radio buttons of the same parent as one group, and would not
      // let SetCheck clear the checked one.
      radio->setAutoExclusive(false);
      box = radio;
    }
    // clicked comes from the user's click and not from setChecked, so SetCheck sends the parent
    // nothing.
    QObject::connect(box, &QAbstractButton::clicked, box, [this] {
      if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
    });
    return box;
  }
  auto* button = new kn::ui::Host<QPushButton>(this, ToQt(cs.lpszName), qtParent);
  button->setDefault((cs.style & 0xF) == BS_DEFPUSHBUTTON);
  QObject::connect(button, &QPushButton::clicked, button, [this] {
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
  });
  return button;
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_GETDLGCODE) return CWnd::DefWindowProc(message, wParam, lParam);
  CWnd::DefWindowProc(message, wParam, lParam);
  // The dialog reads these answers when Return is pressed: either push button code makes a focused
  // button take the key, and DLGC_DEFPUSHBUTTON is what DefaultButton looks for.
  switch (GetStyle() & 0xF) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_AUTORADIOBUTTON: return DLGC_RADIOBUTTON;
    default: return DLGC_BUTTON;
  }
}

void CButton::SetTextImpl(const CString& text) {
  CWnd::SetTextImpl(text);
  // The cast gives null before the widget exists; only the base class gets the text then.
  if (auto* button = qobject_cast<QAbstractButton*>(m_widget)) button->setText(ToQt(text));
}

int CButton::GetCheck() const {
  auto* button = qobject_cast<QAbstractButton*>(m_widget);
  return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
  if (auto* button = qobject_cast<QAbstractButton*>(m_widget)) {
    // A Qt push button is not checkable from the start and would ignore setChecked.
    button->setCheckable(true);
    button->setChecked(check == BST_CHECKED);
  }
}

QWidget* CProgressCtrl::CreateWidget(const CREATESTRUCT& cs, QWidget* qtParent) {
  m_ownPaint = false;
  auto* bar = new kn::ui::Host<QProgressBar>(this, qtParent);
  // Range and position may be set before the window exists; the members hold them until the bar is
  // made here.
  bar->setRange(m_nLower, m_nUpper);
  bar->setValue(m_nPos);
  (void)cs;
  return bar;
}

void CProgressCtrl::SetRange32(int lower, int upper) {
  m_nLower = lower;
  // Keeps the upper bound from falling below the lower, which std::clamp in SetPos requires. A
  // range of 10 to 5 becomes 10 to 10.
  m_nUpper = std::max(lower, upper);
  if (auto* bar = qobject_cast<QProgressBar*>(m_widget)) bar->setRange(m_nLower, m_nUpper);
}

int CProgressCtrl::SetPos(int pos) {
  const int old = m_nPos;
  // With a range of 0 to 100, SetPos(150) stores 100, and the following call answers that 100 as
  // the old position.
  m_nPos = std::clamp(pos, m_nLower, m_nUpper);
  if (auto* bar = qobject_cast<QProgressBar*>(m_widget)) bar->setValue(m_nPos);
  return old;
}

QWidget* CStatic::CreateWidget(const CREATESTRUCT& cs, QWidget* qtParent) {
  m_ownPaint = false;
  return new kn::ui::Host<QLabel>(this, ToQt(cs.lpszName), qtParent);
}

void CStatic::SetTextImpl(const CString& text) {
  CWnd::SetTextImpl(text);
  if (auto* label = qobject_cast<QLabel*>(m_widget)) label->setText(ToQt(text));
}

// ---------------------------------------------------------------------------
// List box.

QWidget* CListBox::CreateWidget(const CREATESTRUCT& /*cs*/, QWidget* qtParent) {
  m_ownPaint = false;
  auto* list = new kn::ui::Host<QListWidget>(this, qtParent);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Only a change the user makes is announced.
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this, list] {
    // SetCurSel and ResetContent block the list's signals while they work, so the parent hears
    // nothing of their changes.
    if (list->signalsBlocked()) return;
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
  });
  return list;
}

int CListBox::AddString(LPCTSTR text) {
  auto* list = qobject_cast<QListWidget*>(m_widget);
  if (list == nullptr) return LB_ERR;
  list->addItem(ToQt(text));
  // New items go to the end and the list is not sorted, so the last index belongs to the new text.
  return list->count() - 1;
}

void CListBox::ResetContent() {
  if (auto* list = qobject_cast<QListWidget*>(m_widget)) {
    const QSignalBlocker quiet(list);
    list->clear();
  }
}

int CListBox::GetCount() const {
  auto* list = qobject_cast<QListWidget*>(m_widget);
  return list ? list->count() : 0;
}

int CListBox::GetCurSel() const {
  auto* list = qobject_cast<QListWidget*>(m_widget);
  if (list == nullptr) return LB_ERR;
  // Asks for the selected items and not for Qt's current row, which can remain set after
  // SetCurSel(-1) has cleared the selection.
  const QList<QListWidgetItem*> chosen = list->selectedItems();
  return chosen.isEmpty() ? LB_ERR : list->row(chosen.front());
}

int CListBox::SetCurSel(int index) {
  auto* list = qobject_cast<QListWidget*>(m_widget);
  if (list == nullptr) return LB_ERR;
  const QSignalBlocker quiet(list);
  // Clearing the selection answers LB_ERR too, so that answer alone does not mean failure.
  if (index < 0) {
    list->clearSelection();
    return LB_ERR;
  }
  // An index past the end changes nothing: with three items, SetCurSel(3) leaves the old choice in
  // place.
  if (index >= list->count()) return LB_ERR;
  list->setCurrentRow(index);
  return index;
}

void CListBox::GetText(int index, CString& text) const {
  auto* list = qobject_cast<QListWidget*>(m_widget);
  QListWidgetItem* item = list && index >= 0 ? list->item(index) : nullptr;
  // An index outside the list, or a list without a widget, gives an empty text.
  text = item ? FromQt(item->text()) : CString();
}

// ---------------------------------------------------------------------------
// Dialogs.

void kn::RegisterDialogTemplate(UINT id, DialogTemplate tmpl) { DialogTemplates()[id] = std::move(tmpl); }

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
  // The controls go while the dialog is still whole.
  if (m_hWnd) DestroyWindow();
  m_controls.clear();
}

// Makes the window, still hidden, and its controls in the template's order. That order counts
// later: OnInitDialog focuses the first edit field and DefaultButton takes the first default
// button. Answers FALSE for an unknown template id or a window that cannot be made.
BOOL CDialog::CreateFromTemplate(CWnd* parent) {
  auto it = DialogTemplates().find(m_nIDTemplate);
  if (it == DialogTemplates().end()) return FALSE;
  const kn::DialogTemplate& tmpl = it->second;
  QFont font(ToQt(tmpl.fontFace));
  font.setPointSize(tmpl.pointSize);
  QFontMetrics metrics(font);
  // Dialog base units of the font: a quarter of the average letter width,
  // an eighth of the line height.
  int baseX = (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
  int baseY = metrics.height();
  // Suppose the 52 letters measure 364 pixels and a line is 16 high: baseX is (364 / 26 + 1) / 2 =
  // 7 and baseY is 16. A button of 50 by 14 units then becomes 50 * 7 / 4 = 87 by 14 * 16 / 8 = 28
  // pixels, fractions dropped.
  auto toPixels = [&](const CRect& r) {
    return CRect(r.left * baseX / 4, r.top * baseY / 8, r.right * baseX / 4, r.bottom * baseY / 8);
  };
  // Brush and window class are made with the first dialog and shared by later ones. The class is
  // given the brush's address, so the brush has to outlive this call.
  static CBrush face(RGB(240, 240, 240));
  static CString dialogClass = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW), &face);
  if (!parent) parent = AfxGetMainWnd();
  CRect client = toPixels(CRect(0, 0, tmpl.size.cx, tmpl.size.cy));
  if (!CreateEx(0, dialogClass, tmpl.caption, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, client.Width(),
                client.Height(), parent, 0))
    return FALSE;
  // Set before the controls are made: Qt widgets take their parent's font, and the positions were
  // worked out from this one.
  m_widget->setFont(font);
  m_widget->resize(client.Width(), client.Height());
  for (const kn::DialogItem& item : tmpl.items) {
    std::unique_ptr<CWnd> control;
    switch (item.kind) {
      case kn::DialogItem::Edit: control = std::make_unique<CEdit>(); break;
      case kn::DialogItem::Button: control = std::make_unique<CButton>(); break;
      case kn::DialogItem::ListBox: control = std::make_unique<CListBox>(); break;
      case kn::DialogItem::Progress: control = std::make_unique<CProgressCtrl>(); break;
      default: control = std::make_unique<CStatic>(); break;
    }
    // A control that cannot be made is left out and the dialog opens without it.
    if (!control->Create(nullptr, item.text, WS_CHILD | WS_VISIBLE | item.style, toPixels(item.rect), this,
                         item.id))
      continue;
    m_controls.push_back(std::move(control));
  }
  CenterWindow();
  return TRUE;
}

// FALSE says, as in Windows, that the focus has already been placed. DoModal and Create do not use
// the answer; they call this for its effect, after the controls exist.
BOOL CDialog::OnInitDialog() {
  for (auto& control : m_controls)
    if (dynamic_cast<CEdit*>(control.get())) {
      control->SetFocus();
      return FALSE;
    }
  return TRUE;
}

// Disables the owner, shows the dialog and waits in a nested loop until EndDialog stores a result
// and leaves the loop. The window is destroyed only afterwards, so OnOK and OnCancel can still
// read the controls. Answers -1 when the window cannot be made or when the dialog object was
// deleted while it ran.
INT_PTR CDialog::DoModal() {
  m_modal = true;
  // -1 means that no result has been given yet; EndDialog overwrites it, and the tests below rely
  // on it.
  m_nModalResult = -1;
  std::weak_ptr<int> life = LifeToken();
  if (!CreateFromTemplate(m_pParentWnd)) return -1;
  CWnd* owner = GetOwner();
  HWND ownerHwnd = owner ? owner->GetSafeHwnd() : nullptr;
  if (owner) owner->EnableWindow(FALSE);
  // The dialog's window is a child window of its owner's, and the toolkit
  // disables a window's child windows with it: enabled again here (a
  // window may be enabled under a disabled parent), its controls take the
  // mouse and look enabled.
  m_widget->setEnabled(true);
  // Has to come before the window is shown, because Qt does not apply a new modality to a visible
  // window.
  m_widget->setWindowModality(Qt::ApplicationModal);
  ShowWindow(SW_SHOW);
  OnInitDialog();
  // OnInitDialog may already have ended or deleted the dialog. EndDialog had no loop to leave at
  // that point, so entering one now would wait for an exit that has already been asked for.
  if (!life.expired() && m_hWnd && m_nModalResult == -1) {
    QEventLoop loop;
    m_loop = &loop;
    {
      const kn::ui::ModalLoop open([this, life] {
        // Dismissal takes the same way as the Cancel button, so an overridden OnCancel runs, but
        // only while no result is set.
        if (!life.expired() && m_loop != nullptr && m_nModalResult == -1) OnCancel();
      });
      loop.exec();
    }
    // The loop is a local variable; the pointer must not outlast it, since EndDialog follows it.
    if (!life.expired()) m_loop = nullptr;
  }
  // Looked up again by handle, as the owner may have been destroyed while the loop ran. This uses
  // only local variables and comes before the check below, so the owner becomes usable again even
  // when the dialog object is gone.
  if (CWnd* w = CWnd::FromHandle(ownerHwnd)) w->EnableWindow(TRUE);
  if (life.expired()) return -1;
  if (m_hWnd) DestroyWindow();
  m_controls.clear();
  m_modal = false;
  return m_nModalResult;
}

// Opens the dialog without waiting. With m_modal false, EndDialog destroys the window itself, as
// no DoModal is there to do it.
BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDTemplate = templateId;
  m_modal = false;
  if (!CreateFromTemplate(parent)) return FALSE;
  OnInitDialog();
  return TRUE;
}

void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  if (m_modal) {
    // Only hides the window; DoModal destroys it once its loop has returned.
    if (m_hWnd) ShowWindow(SW_HIDE);
    if (m_loop) m_loop->exit();
  } else {
    DestroyWindow();
  }
}

void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }
void CDialog::OnClose() { OnCancel(); }

// OK and Cancel are known by id alone, so a clicked button and the bare command that
// PreTranslateMessage sends end up in the same overridable methods.
BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
  }
}

CWnd* CDialog::DefaultButton() const {
  for (const auto& control : m_controls) {
    // Asked without a key, a CButton answers from its style. Controls that have no window are
    // passed over.
    if (control->GetSafeHwnd() && (control->SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON))
      return control.get();
  }
  return nullptr;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  // FALSE lets the key go on to the focused control in the normal way; only Return and Escape
  // going down matter here.
  if (msg->message != WM_KEYDOWN || (msg->wParam != VK_ESCAPE && msg->wParam != VK_RETURN)) return FALSE;
  // The focused control is asked with the key in hand and keeps a key it
  // uses itself.
  CWnd* focus = CWnd::FromHandle(msg->hwnd);
  UINT code = 0;
  if (focus && focus != this)
    code = static_cast<UINT>(focus->SendMessage(WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg)));
  // An editable multi-line field keeps Return this way and starts a new line, while a single-line
  // field lets it through to the default button.
  if (code & DLGC_WANTMESSAGE) return FALSE;
  // A button's click, as its parent hears it (no button: as a command).
  auto click = [this](UINT id, CWnd* button) {
    const HWND hwnd = button ? button->m_hWnd : nullptr;
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
  };
  if (msg->wParam == VK_ESCAPE) {
    // Escape also works in a dialog without a Cancel button; the command then carries a null
    // handle.
    click(IDCANCEL, GetDlgItem(IDCANCEL));
    return TRUE;
  }
  // Return presses the focused push button, else the default one (a
  // disabled one stays unpressed), else asks for OK.
  CWnd* button = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? focus : DefaultButton();
  if (button == nullptr) click(IDOK, nullptr);
  else if (button->IsWindowEnabled()) click(static_cast<UINT>(button->GetDlgCtrlID()), button);
  // Reported as used even when the default button is disabled, so Return does not reach the
  // focused control after all.
  return TRUE;
}

// ---------------------------------------------------------------------------
// Choosers.

CColorDialog::CColorDialog(COLORREF initial, DWORD /*flags*/, CWnd* parent)
    : m_color(initial), m_parent(parent) {}

INT_PTR CColorDialog::DoModal() {
  QColorDialog dialog(ToQColor(m_color), OwnerWidget(m_parent));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  // Dismissal rejects the chooser, so the caller gets the same IDCANCEL as from a user who gave
  // up, and m_color keeps the colour it had.
  const kn::ui::ModalLoop open([&dialog] { dialog.reject(); });
  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  QColor c = dialog.selectedColor();
  m_color = RGB(c.red(), c.green(), c.blue());
  return IDOK;
}

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags,
                         LPCTSTR filter, CWnd* parent)
    : m_open(openFileDialog),
      m_defaultExt(defaultExt),
      m_fileName(fileName),
      m_filter(filter),
      m_parent(parent) {
  m_ofn.Flags = flags;
}

// Turns a Windows filter list into Qt name filters: "Songs|*.abc;*.xyz|All|*.*||" gives "Songs
// (*.abc *.xyz)" and "All (*.*)". A description with no bar after it is dropped.
std::vector<CString> CFileDialog::ParseFilter(const char* filter) {
  std::vector<CString> out;
  CString f(filter);
  int pos = 0;
  while (pos < f.GetLength()) {
    int bar = f.Find('|', pos);
    if (bar < 0 || bar == pos) break;  // "||" ends the list
    CString description = f.Mid(pos, bar - pos);
    int end = f.Find('|', bar + 1);
    // The last pattern may lack its closing bar; pos then passes the length and the loop ends.
    if (end < 0) end = f.GetLength();
    CString patterns = f.Mid(bar + 1, end - bar - 1);
    patterns.Replace(';', ' ');
    out.push_back(description + " (" + patterns.Trim() + ")");
    pos = end + 1;
  }
  return out;
}

INT_PTR CFileDialog::DoModal() {
  QFileDialog dialog(OwnerWidget(m_parent), ToQt(m_ofn.lpstrTitle));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(m_open && (m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                  : QFileDialog::AnyFile);
  // Qt asks before overwriting unless told not to, so a missing flag has to switch the question
  // off.
  if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters;
  for (const CString& f : ParseFilter(m_filter)) filters << ToQt(f);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  CString ext = m_defaultExt;
  // ".abc" and "abc" both give the suffix "abc"; with an empty one, names stay as typed.
  ext.TrimLeft('.');
  if (!ext.IsEmpty()) dialog.setDefaultSuffix(ToQt(ext));
  if (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir) dialog.setDirectory(ToQt(m_ofn.lpstrInitialDir));
  // Comes after the initial folder, because a name with a full path moves the dialog to that
  // path's own folder.
  if (!m_fileName.IsEmpty()) dialog.selectFile(ToQt(m_fileName));
  const kn::ui::ModalLoop open([&dialog] { dialog.reject(); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
  m_path = FromQt(dialog.selectedFiles().front());
  return IDOK;
}

// Changes path only when a folder was chosen; after a cancel it keeps the caller's value.
bool BrowseForFolder(CWnd* owner, CString& path) {
  QFileDialog dialog(OwnerWidget(owner), QStringLiteral("Please select a folder and press 'OK'."));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  const kn::ui::ModalLoop open([&dialog] { dialog.reject(); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = FromQt(dialog.selectedFiles().front());
  return true;
}

// Without a slash ReverseFind gives -1, so Mid(0) answers the whole path.
CString CFileDialog::GetFileName() const { return m_path.Mid(m_path.ReverseFind('/') + 1); }

CString CFileDialog::GetFileExt() const {
  // Looks in the file name only, so a dot in a folder does not count: "/a.b/c" has no extension,
  // and "x.tar.gz" has "gz".
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

// ---------------------------------------------------------------------------
// HTML dialog.

namespace {

// A browser that never loads anything: no network, no files.
class OfflineBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  // An empty answer leaves out the images and style sheets a page names. The page itself comes in
  // through setHtml, which does not ask here.
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

}  // namespace

CDHtmlDialog::CDHtmlDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
CDHtmlDialog::~CDHtmlDialog() {
  if (m_hWnd) DestroyWindow();
}

int CDHtmlDialog::OnCreate(LPCREATESTRUCT cs) {
  if (CDialog::OnCreate(cs) == -1) return -1;
  auto* browser = new OfflineBrowser(ClientWidget());
  // A click then does not lead to another page but only emits anchorClicked, which the connection
  // below passes to OnHtmlClick.
  browser->setOpenLinks(false);
  browser->setOpenExternalLinks(false);
  QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [this](const QUrl& url) {
    // A link to "#play" arrives as "play"; a link without a fragment arrives as its whole address.
    QString target = url.hasFragment() ? url.fragment() : url.toString();
    OnHtmlClick(FromQt(target));
  });
  browser->show();
  m_browser = browser;
  return 0;
}

void CDHtmlDialog::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // A size message may come before OnCreate has made the browser.
  if (m_browser) m_browser->setGeometry(0, 0, cx, cy);
}

void CDHtmlDialog::SetHtml(const CString& html) {
  // A page set before the window exists is not kept, so the dialog has to be created first.
  if (!m_browser) return;
  m_browser->setHtml(ToQt(html));
  Invalidate();
}

// Answers the page as Qt writes it out from its document, which is not the same text that SetHtml
// was given.
CString CDHtmlDialog::GetHtml() const { return m_browser ? FromQt(m_browser->toHtml()) : CString(); }

// Does nothing by itself; a derived dialog overrides it to act on its links.
void CDHtmlDialog::OnHtmlClick(const CString&) {}
