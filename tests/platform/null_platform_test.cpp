// The null platform finds no window, but documents and web addresses still
// open with the desktop's handler (seen here by handlers of our own, so that no
// viewer starts).
#include "platform/platform.h"
#include "support/url_catcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vexa;

TEST(NullPlatform, OpensFilesAndWebAddressesWithTheDesktopHandler) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString output = dir.filePath("output.txt");
  QFile file(output);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  struct Case {
    const char* name;
    QString target;
    QUrl expected;
  };
  const Case cases[] = {
      {"an existing file", output, QUrl::fromLocalFile(output)},
      {"a file named relative to the working folder", QDir::current().relativeFilePath(output),
       QUrl::fromLocalFile(output)},
      {"a web address", "https://example.org/vexa", QUrl("https://example.org/vexa")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UrlCatcher catcher;
    NullPlatform platform;
    EXPECT_TRUE(platform.ShellOpen(c.target));
    EXPECT_EQ(catcher.caught, QList<QUrl>{c.expected});
  }
}

