#pragma once
// Takes the desktop's handling of "file" and "https" addresses for as long as
// it lives, so that a test sees what would be opened and no viewer starts.

#include <QList>
#include <QObject>
#include <QUrl>

namespace vexa::test {

class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  UrlCatcher();
  ~UrlCatcher() override;

  QList<QUrl> caught;

 public slots:
  void Catch(const QUrl& url);
};

}  // namespace vexa::test
