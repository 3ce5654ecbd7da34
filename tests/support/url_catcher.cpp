/*
 * Sends openings of "file" and "https" addresses to Catch, which records each one, and gives both
 * schemes back when destroyed.
 */
#include "support/url_catcher.h"

#include <QDesktopServices>

namespace vexa::test {

UrlCatcher::UrlCatcher() {
  for (const char* scheme : {"file", "https"}) QDesktopServices::setUrlHandler(scheme, this, "Catch");
}

UrlCatcher::~UrlCatcher() {
  for (const char* scheme : {"file", "https"}) QDesktopServices::unsetUrlHandler(scheme);
}

void UrlCatcher::Catch(const QUrl& url) { caught.append(url); }

}  // namespace vexa::test
