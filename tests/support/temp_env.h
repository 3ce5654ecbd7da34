#pragma once
// A temporary emulator folder and settings store for one test. Nothing touches
// the real user's settings.

#include "common/settings_store.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vexa::test {

class TempEnv {
 public:
  TempEnv();

  // The emulator folder, ending in the folder separator.
  QString appPath() const;
  // Writes a file under the emulator folder (folders are created as needed).
  QString write(const QString& relativePath, const QByteArray& bytes) const;
  // A file of `size` bytes (filled with zeros), e.g. an emulator or plug-in of a given length.
  QString writeSized(const QString& relativePath, qint64 size) const;
  QByteArray read(const QString& relativePath) const;
  bool exists(const QString& relativePath) const;
  void mkdir(const QString& relativePath) const;
  // Puts there a file that FileExists sees but this program cannot read: one
  // without read permission, or, where that stops nobody (root), a link to a
  // kernel attribute that can only be written. Its path; empty when the system
  // offers neither (the test then skips).
  QString writeUnreadable(const QString& relativePath) const;

  SettingsStore& settings() { return *settings_; }
  QString settingsPath() const;

 private:
  QTemporaryDir root_;
  std::unique_ptr<SettingsStore> settings_;
};

// Writes `bytes` to the file at `path`, making its folder; the test fails
// where it cannot.
void WriteAll(const QString& path, const QByteArray& bytes);

}  // namespace vexa::test
