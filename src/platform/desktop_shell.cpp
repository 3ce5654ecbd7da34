/*
 * Opens an existing file or else a web address through Qt's desktop handler; outside Windows, a
 * path's short form is the path itself.
 */
#include "platform/desktop_shell.h"

#include "platform/platform.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace vexa {

bool OpenWithDesktop(const QString& target) {
  const QFileInfo info(target);
  const QUrl url = info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl(target);
  return url.isValid() && QDesktopServices::openUrl(url);
}

#ifndef _WIN32
QString ShortPathOf(const QString& path) {
  // No short names here.
  return path;
}
#endif

}  // namespace vexa
