/*
 * Passes plain text between the program's strings and Qt's clipboard, which both directions reach
 * through one helper that answers null where the clipboard may not be used.
 */
#include "platform/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>

#include "platform/ui/ui_internal.h"

namespace kn::ui {

namespace {

QClipboard* Clipboard() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // A console program's QCoreApplication fails the cast and so gets null.
  if (app == nullptr || QThread::currentThread() != app->thread()) return nullptr;
  return QGuiApplication::clipboard();
}

}  // namespace

bool SetClipboardText(const CString& text) {
  QClipboard* clipboard = Clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(ToQt(text.GetString()));
  return true;
}

CString GetClipboardText() {
  QClipboard* clipboard = Clipboard();
  return clipboard ? FromQt(clipboard->text()) : CString();
}

}  // namespace kn::ui
