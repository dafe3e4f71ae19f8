/*
 * Turns Windows-1252 text into a strictly parsed, absolute http or https address and hands it to a
 * replaceable opener or, when none is set, to the desktop.
 */
#include "platform/ui/web_url.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include <utility>

#include "platform/codepage.h"

namespace kn {

namespace {

WebUrlOpener& Opener() {
  static WebUrlOpener opener;
  return opener;
}

QUrl ParseWebUrl(const CString& text) {
  const std::string utf8 = Cp1252ToUtf8(text.view());
  const QString trimmed = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).trimmed();
  QUrl url(trimmed, QUrl::StrictMode);
  // An empty QUrl is invalid, which is how each refusal reaches the callers; text without a scheme
  // is relative and ends here.
  if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return QUrl();
  const QString scheme = url.scheme().toLower();
  if (scheme != "http" && scheme != "https") return QUrl();
  return url;
}

}  // namespace

bool IsWebUrl(const CString& text) { return ParseWebUrl(text).isValid(); }

bool OpenWebUrl(const CString& text) {
  const QUrl url = ParseWebUrl(text);
  if (!url.isValid()) return false;
  if (Opener()) return Opener()(url.toString(QUrl::FullyEncoded).toStdString());
  return QDesktopServices::openUrl(url);
}

void SetWebUrlOpener(WebUrlOpener opener) { Opener() = std::move(opener); }

}  // namespace kn
