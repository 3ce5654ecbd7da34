/*
 * Gives each test a throwaway emulator folder and settings file inside a QTemporaryDir, plus file
 * helpers whose paths are relative to that folder. The constructor makes the "emu" folder and
 * opens an IniSettingsStore on a path under "config", next to "emu" and not inside it. Every
 * helper builds its path as appPath() plus the relative path, so the trailing separator is what
 * separates the two. The folder and everything in it go away with the TempEnv.
 */
#include "support/temp_env.h"

#include "common/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vexa::test {

TempEnv::TempEnv() {
  QDir(root_.path()).mkpath(QStringLiteral("emu"));
  settings_ = std::make_unique<IniSettingsStore>(settingsPath());
}

QString TempEnv::appPath() const {
  // As the front end writes it: the system's separators throughout.
  return QDir::toNativeSeparators(root_.path() + QStringLiteral("/emu")) + kSep;
}

QString TempEnv::settingsPath() const {
  return root_.path() + QStringLiteral("/config/VexaFE/VexaFE.ini");
}

QString TempEnv::write(const QString& relativePath, const QByteArray& bytes) const {
  const QString path = appPath() + relativePath;
  // Parent folders are made first. If the file still cannot be opened, nothing is written, but the
  // path is returned all the same.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  return path;
}

QString TempEnv::writeSized(const QString& relativePath, qint64 size) const {
  return write(relativePath, QByteArray(static_cast<qsizetype>(size), '\0'));
}

QByteArray TempEnv::read(const QString& relativePath) const {
  return ReadFileBytes(appPath() + relativePath);
}

bool TempEnv::exists(const QString& relativePath) const {
  return QFileInfo::exists(appPath() + relativePath);
}

void TempEnv::mkdir(const QString& relativePath) const {
  QDir().mkpath(appPath() + relativePath);
}

QString TempEnv::writeUnreadable(const QString& relativePath) const {
  const QString path = write(relativePath, "unreadable\r\n");
  const auto unreadable = [&path] {
    QFile file(path);
    // FileExists must still see the file, so a path that is missing does not count as unreadable.
    return FileExists(path) && !file.open(QIODevice::ReadOnly);
  };
  // Clearing every permission is enough unless the process runs as root, which reads regardless;
  // the check below finds that out.
  QFile::setPermissions(path, {});
  if (unreadable()) return path;
  QFile::remove(path);
  // Write-only attributes of the platform bus, wherever sysfs is mounted; only
  // ever opened for reading here, which fails whoever asks.
  for (const char* attribute : {"/sys/bus/platform/uevent", "/sys/bus/platform/drivers_probe"}) {
    if (QFile::link(QString::fromLatin1(attribute), path) && unreadable()) return path;
    QFile::remove(path);
  }
  // Neither way worked, and the path has already been removed.
  return {};
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // ASSERT only returns from WriteAll. The calling test is marked failed but goes on running.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

}  // namespace vexa::test
