// The shortcut that starts one game: a desktop entry that the freedesktop
// tools accept, whose Exec line gives the program back each argument whole.
#include "platform/game_shortcut.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vexa;

#ifndef _WIN32
namespace {

// Returns whatever follows "Exec=" on the first line that starts with it, or an empty string if
// there is none, so a missing Exec line fails the comparison below instead of matching nothing.
QString ExecLine(const QString& entry) {
  for (const QString& line : entry.split(u'\n')) {
    if (line.startsWith("Exec=")) return line.mid(5);
  }
  return {};
}

}  // namespace

TEST(GameShortcut, TheDesktopEntryQuotesWhatMustBeQuoted) {
  struct Case {
    QString program;
    QString game;
    QString exec;
  };
  const Case cases[] = {
      {"/usr/bin/VexaFE2", "sfex2pj", "/usr/bin/VexaFE2 --play sfex2pj"},
      {"/home/me/my games/VexaFE2", "sfex", "\"/home/me/my games/VexaFE2\" --play sfex"},
      {"/opt/a$b`c/VexaFE2", "x", "\"/opt/a\\\\$b\\\\`c/VexaFE2\" --play x"},
      {"/opt/100%/VexaFE2", "72 A \"B\" 50%", "/opt/100%%/VexaFE2 --play \"72 A \\\\\"B\\\\\" 50%%\""},
      {"/opt/back\\slash/VexaFE2", "x", "\"/opt/back\\\\\\\\slash/VexaFE2\" --play x"},
  };
  for (const Case& c : cases) {
    // The last field only names the shortcut; the Exec line depends on the program and its
    // arguments alone.
    const QString entry = DesktopEntryText({"Title", "", c.program, {"--play", c.game}, "vexafe2-x"});
    EXPECT_EQ(ExecLine(entry), c.exec) << c.program.toStdString();
  }
}

TEST(GameShortcut, IsADesktopEntryInTheUsersApplicationsFolderThatTheValidatorAccepts) {
  QTemporaryDir data;
  // Points the user's data folder at the temporary folder, so the entry is written there and not
  // into the real applications folder.
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  const GameShortcut shortcut{"Street Fighter EX 2 PLUS (JP 990611)", "Play it with the VeXa Front End",
                              "/home/me/my games/VexaFE2", {"--play", "sfex2pj"}, "vexafe2-sfex2pj"};
  QString error;
  const QString path = CreateGameShortcut(shortcut, &error);
  // Unset before the ASSERT below, because a failing ASSERT returns at once and would leave the
  // variable set for later tests.
  qunsetenv("XDG_DATA_HOME");
  ASSERT_EQ(path, data.path() + "/applications/vexafe2-sfex2pj.desktop") << error.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(text.contains("\nName=Street Fighter EX 2 PLUS (JP 990611)\n"));
  EXPECT_TRUE(text.contains("\nExec=\"/home/me/my games/VexaFE2\" --play sfex2pj\n"));

  const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
  // The text checks above have already run, so a missing validator only skips the last check.
  if (validator.isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed";
  QProcess validate;
  validate.start(validator, {path});
  ASSERT_TRUE(validate.waitForFinished());
  EXPECT_EQ(validate.exitCode(), 0);
  EXPECT_EQ(validate.readAll(), "");  // no hint, no warning
}

// A title of gamelist.txt may hold control characters: the entry shows them
// as U+FFFD and stays one the validator accepts. A game's name on the command
// line holding one cannot be passed on whole: no entry is made, and the reason
// is said.
TEST(GameShortcut, ControlCharactersNeverMakeAnInvalidEntry) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  const QString title = QString::fromUtf8("Bad\x1b[2JTitle\x07 \x7f\xc2\x9b") + QChar(0) + "end";
  QString error;
  const QString path =
      CreateGameShortcut({title, "Play\x01it", "/usr/bin/VexaFE2", {"--play", "sfex"}, "vexafe2-sfex"}, &error);
  // A control character in an argument cannot be replaced without changing what the program
  // receives. Because of that, this call must fail, fill `error` and write no file.
  const QString refused =
      CreateGameShortcut({"T", "", "/usr/bin/VexaFE2", {"--play", "ro\x1bm"}, "vexafe2-ro_m"}, &error);
  // Unset only after both calls, since both must write under the temporary folder.
  qunsetenv("XDG_DATA_HOME");
  ASSERT_FALSE(path.isEmpty());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(u"\nName=Bad\uFFFD[2JTitle\uFFFD \uFFFD\uFFFD\uFFFDend\n"_qs)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"\nComment=Play\uFFFDit\n"_qs)) << text.toStdString();
  // Newlines are the only control characters allowed, because they separate the entry's lines.
  for (const QChar c : text) {
    if (c != u'\n') EXPECT_NE(c.category(), QChar::Other_Control) << int(c.unicode());
  }
  EXPECT_TRUE(refused.isEmpty());
  EXPECT_TRUE(error.contains("control character")) << error.toStdString();
  EXPECT_FALSE(QFile::exists(data.path() + "/applications/vexafe2-ro_m.desktop"));
  // A tab is refused as well, already while the text is built, before any file or folder is
  // touched.
  EXPECT_TRUE(DesktopEntryText({"T", "", "/usr/bin/VexaFE2", {"--play", "a\tb"}, "x"}).isEmpty());

  const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
  if (validator.isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed";
  QProcess validate;
  validate.start(validator, {path});
  ASSERT_TRUE(validate.waitForFinished());
  EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
}

TEST(GameShortcut, AFolderThatCannotBeMadeIsSaid) {
  QTemporaryDir data;
  // A plain file named "applications" stands where the folder must go, so the folder cannot be
  // created and the call has to report that instead of returning a path.
  QFile blocker(data.path() + "/applications");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder belongs
  blocker.close();
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  QString error;
  EXPECT_TRUE(CreateGameShortcut({"T", "", "/usr/bin/VexaFE2", {"--play", "x"}, "vexafe2-x"}, &error).isEmpty());
  qunsetenv("XDG_DATA_HOME");
  EXPECT_FALSE(error.isEmpty());
}
#endif
