#include "common/files.h"

#include "common/text.h"
#include "support/temp_env.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <string>

using namespace vexa;

TEST(Files, ExistenceCopyDeleteAndAtomicWrite) {
  test::TempEnv env;
  const QString empty = env.write("empty.txt", "");
  const QString full = env.write("full.txt", "abc");
  EXPECT_FALSE(FileExists(empty));
  EXPECT_TRUE(FileExists(full));
  EXPECT_FALSE(FileExists(env.appPath() + "missing"));
  EXPECT_FALSE(FileExists(env.appPath()));  // a folder is no file
  EXPECT_EQ(ReadWholeFile(empty), "");
  EXPECT_EQ(ReadWholeFile(full), "abc");

  // Copy replaces the target byte for byte; into a missing folder it fails.
  env.write("target.txt", "old old old");
  EXPECT_TRUE(CopyFileOver(full, env.appPath() + "target.txt"));
  EXPECT_EQ(env.read("target.txt"), "abc");
  EXPECT_FALSE(CopyFileOver(full, env.appPath() + "nofolder/target.txt"));
  EXPECT_FALSE(env.exists("nofolder"));
  EXPECT_FALSE(CopyFileOver(env.appPath() + "missing", env.appPath() + "target.txt"));
  EXPECT_EQ(env.read("target.txt"), "abc");

  EXPECT_TRUE(DeleteFileQuiet(env.appPath() + "target.txt"));
  EXPECT_FALSE(env.exists("target.txt"));
  EXPECT_TRUE(DeleteFileQuiet(env.appPath() + "target.txt"));

  QString error;
  EXPECT_TRUE(WriteFileAtomic(env.appPath() + "a.cfg", JoinCrLf({"x", "y"}), &error));
  EXPECT_EQ(env.read("a.cfg"), "x\r\ny\r\n");
  EXPECT_FALSE(WriteFileAtomic(env.appPath() + "gone/a.cfg", "z", &error));
  EXPECT_FALSE(error.isEmpty());
}

#ifndef _WIN32
TEST(Files, FailedWriteLeavesTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  test::TempEnv env;
  env.mkdir("ro");
  env.write("ro/a.cfg", "old");
  QFile::setPermissions(env.appPath() + "ro", QFile::ReadOwner | QFile::ExeOwner);
  QString error;
  EXPECT_FALSE(WriteFileAtomic(env.appPath() + "ro/a.cfg", "new", &error));
  QFile::setPermissions(env.appPath() + "ro", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(env.read("ro/a.cfg"), "old");
}
#endif

// ---------------------------------------------------------------- what is no regular file

#ifndef _WIN32
namespace {

QString MakeFifo(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  return mkfifo(native.constData(), 0600) == 0 ? path : QString();
}

}  // namespace

TEST(Files, ReadsNoFileThatIsNotARegularFile) {
  test::TempEnv env;
  const QString fifo = MakeFifo(env.appPath() + "fifo");
  ASSERT_FALSE(fifo.isEmpty());
  // Each of these would block for ever on the fifo.
  EXPECT_TRUE(ReadFileBytes(fifo).isEmpty());
  EXPECT_TRUE(ReadTextLines(fifo).isEmpty());
  EXPECT_FALSE(CopyFileOver(fifo, env.appPath() + "copy"));
  EXPECT_FALSE(env.exists("copy"));
  EXPECT_TRUE(ReadFileBytes(env.appPath()).isEmpty());
}

// A configuration file that is there but cannot be read counts as unread, and
// unlike a missing one says so.
TEST(Files, AnExistingFileIsReadAndWhatIsThereUnreadSaysSo) {
  test::TempEnv env;
  env.write("plain", "abc");
  struct Case {
    const char* what;
    QString path;  // empty: the system offers no such thing
    ReadOutcome::Kind kind;
  };
  ASSERT_TRUE(QFile::link(env.appPath() + "loop2", env.appPath() + "loop1"));
  ASSERT_TRUE(QFile::link(env.appPath() + "loop1", env.appPath() + "loop2"));
  const Case cases[] = {
      {"a file", env.appPath() + "plain", ReadOutcome::Read},
      {"nothing there", env.appPath() + "missing", ReadOutcome::Absent},
      {"an empty file", env.write("empty", ""), ReadOutcome::Absent},
      {"a path through a file", env.appPath() + "plain/x.cfg", ReadOutcome::Absent},
      {"a folder", env.appPath(), ReadOutcome::Unreadable},
      {"a fifo", MakeFifo(env.appPath() + "fifo"), ReadOutcome::Unreadable},
      {"links that loop", env.appPath() + "loop1", ReadOutcome::Unreadable},
      {"a file the system will not read", env.writeUnreadable("unreadable"), ReadOutcome::Unreadable},
  };
  for (const Case& c : cases) {
    if (c.path.isEmpty()) continue;
    SCOPED_TRACE(c.what);
    QByteArray bytes = "left over";
    const ReadOutcome read = ReadExistingFile(c.path, &bytes);
    EXPECT_EQ(read.kind, c.kind);
    EXPECT_EQ(static_cast<bool>(read), c.kind == ReadOutcome::Read);
    EXPECT_EQ(bytes, c.kind == ReadOutcome::Read ? "abc" : "");
  }
}

TEST(Files, WritesThroughALinkToARegularFileOnly) {
  test::TempEnv env;
  env.write("real.cfg", "old");
  ASSERT_TRUE(QFile::link(env.appPath() + "real.cfg", env.appPath() + "link.cfg"));
  QString error;
  ASSERT_TRUE(WriteFileAtomic(env.appPath() + "link.cfg", "new", &error)) << error.toStdString();
  EXPECT_EQ(env.read("real.cfg"), "new");
  EXPECT_TRUE(QFileInfo(env.appPath() + "link.cfg").isSymLink());

  // A link to a fifo, a fifo itself, a folder: refused, and left as they were.
  const QString fifo = MakeFifo(env.appPath() + "fifo");
  ASSERT_FALSE(fifo.isEmpty());
  ASSERT_TRUE(QFile::link(fifo, env.appPath() + "to_fifo.cfg"));
  env.mkdir("folder.cfg");
  for (const char* name : {"to_fifo.cfg", "fifo", "folder.cfg"}) {
    error.clear();
    EXPECT_FALSE(WriteFileAtomic(env.appPath() + name, "new", &error)) << name;
    EXPECT_TRUE(error.contains("not a regular file")) << error.toStdString();
  }
  EXPECT_TRUE(QFileInfo(env.appPath() + "to_fifo.cfg").isSymLink());
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // A link to a link to a file is followed to its end; a loop of links is refused.
  ASSERT_TRUE(QFile::link(env.appPath() + "link.cfg", env.appPath() + "link2.cfg"));
  EXPECT_TRUE(WriteFileAtomic(env.appPath() + "link2.cfg", "newer", &error));
  EXPECT_EQ(env.read("real.cfg"), "newer");
  ASSERT_TRUE(QFile::link(env.appPath() + "loop_a", env.appPath() + "loop_b"));
  ASSERT_TRUE(QFile::link(env.appPath() + "loop_b", env.appPath() + "loop_a"));
  EXPECT_FALSE(WriteFileAtomic(env.appPath() + "loop_a", "x", &error));
}
// What a write killed half way leaves beside its file is removed by the next
// write of that file, unless a program still writes it (holds it, or made it
// a moment ago); files of any other name stay.
TEST(Files, AWriteRemovesWhatKilledWritesOfTheSameFileLeft) {
  test::TempEnv env;
  const QString target = env.write("vexa.cfg", "old");
  const auto leave = [&](const QString& name, qint64 secondsAgo) {
    QFile file(env.write(name, "half"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
  };
  const QStringList leftovers = {"vexa.cfg.~4242-1.tmp", "vexa.cfg.~1-17.tmp"};
  const QStringList kept = {
      "vexa.cfg.~4243-2.tmp",  // held: its program is stopped inside its write
      "vexa.cfg.~4244-3.tmp",  // made a moment ago
      "vexa.cfg.backup", "vexa.cfg.AbC123", "vexa.cfg.~4242-1.tmp.bak", "vexa.cfg.~x-1.tmp", "Vexa.cfg.~4242-1.tmp",
      "controller.cfg.~4242-1.tmp", "vexa.cfg.~4245-4.tmp/inner", "vexa.cfg.~-1.tmp", "vexa.cfg.~1-.tmp",
      "vexa.cfg.~12.tmp", "vexa.cfg.~1-2-3.tmp"};
  for (const QString& name : leftovers + kept) leave(name, name == "vexa.cfg.~4244-3.tmp" ? 1 : 3600);
  QFile held(env.appPath() + "vexa.cfg.~4243-2.tmp");
  ASSERT_TRUE(held.open(QIODevice::ReadWrite));
  ASSERT_EQ(flock(held.handle(), LOCK_EX | LOCK_NB), 0);

  QString error;
  ASSERT_TRUE(WriteFileAtomic(target, "new", &error)) << error.toStdString();
  EXPECT_EQ(env.read("vexa.cfg"), "new");
  for (const QString& name : leftovers) EXPECT_FALSE(env.exists(name)) << name.toStdString();
  for (const QString& name : kept) EXPECT_TRUE(env.exists(name)) << name.toStdString();
  // The write's own file is gone once it took the old one's place: the file,
  // and those kept but the one in a folder.
  EXPECT_EQ(QDir(env.appPath()).entryList(QDir::Files | QDir::Hidden).size(), 1 + kept.size() - 1);
}

#endif

TEST(Files, AReadOnlyFileIsNotReplaced) {
  test::TempEnv env;
  const QString path = env.write("ro.cfg", "old");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  QString error;
  EXPECT_FALSE(WriteFileAtomic(path, "new", &error));
  EXPECT_TRUE(error.contains("read-only")) << error.toStdString();
  EXPECT_EQ(env.read("ro.cfg"), "old");
}

// ---------------------------------------------------------------- a full disk

#ifndef _WIN32
namespace {

// A small file system of its own, so that it can be filled. Needs the right
// to mount (root, outside most containers' limits).
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const QString& size) {
    if (!dir_.isValid()) return;
    const QByteArray options = "size=" + size.toLatin1();
    mounted_ = mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    if (!mounted_) reason_ = QString::fromLocal8Bit(strerror(errno));
  }
  ~SmallFileSystem() {
    if (mounted_) umount(QFile::encodeName(dir_.path()).constData());
  }
  bool mounted() const { return mounted_; }
  std::string reason() const { return reason_.toStdString(); }
  QString path(const QString& name) const { return dir_.path() + u'/' + name; }
  // Writes until the file system is full.
  void fill() const {
    QFile filler(path("filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(1024, 'f');
    while (filler.write(block) == block.size()) {}
  }

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
  QString reason_;
};

}  // namespace

TEST(Files, AFullDiskLeavesTheOldFileAndSaysSo) {
  SmallFileSystem fs(QStringLiteral("64k"));
  if (!fs.mounted()) GTEST_SKIP() << "cannot mount a small file system here: " << fs.reason();
  const QString path = fs.path("vexa.cfg");
  const QByteArray old = QByteArray("--use-sound=yes\r\n").repeated(100);
  ASSERT_TRUE(WriteFileAtomic(path, old));
  fs.fill();

  // Larger than what is left, and larger than one buffered write: the first
  // pages would land and the rest be lost.
  for (const qsizetype size : {qsizetype(100), qsizetype(6000), qsizetype(40000)}) {
    QString error;
    EXPECT_FALSE(WriteFileAtomic(path, QByteArray(size, 'n'), &error)) << size;
    EXPECT_FALSE(error.isEmpty()) << size;
    EXPECT_EQ(ReadFileBytes(path), old) << size;
  }
  // No half-written temporary file stays behind.
  EXPECT_EQ(QDir(fs.path("")).entryList(QDir::Files | QDir::Hidden).size(), 2);
  // Nor does a copy over the file on a full disk count as done.
  QTemporaryDir elsewhere;
  const QString source = elsewhere.path() + "/source.cfg";
  ASSERT_TRUE(WriteFileAtomic(source, QByteArray(20000, 's')));
  EXPECT_FALSE(CopyFileOver(source, path));
  EXPECT_EQ(ReadFileBytes(path), old);
}
#endif
