#pragma once
// An emulator folder of native Windows paths whose "Vexa.exe" is the Windows
// stand-in, settings of its own (an INI file beside it, never the user's
// registry), and the Win32 platform. The folder's name is the test's choice,
// so that names with blanks and the command interpreter's special characters
// are tried.

#include "common/settings_store.h"
#include "platform/platform.h"
#include "win32/win_stand_in.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace vexa::test {

// Waits, events running, until `done` holds or the time is up; says whether it holds.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QTest::qWait(10);
  return done();
}

// The length of release 1.1's executable.
inline constexpr qint64 kRelease11Length = 664064;

class Win32Emulator {
 public:
  explicit Win32Emulator(const QString& folderName = QStringLiteral("emu"))
      : folder_(QDir::toNativeSeparators(base_.path() + u'/' + folderName) + u'\\'),
        settings_(base_.path() + QStringLiteral("/VexaFE.ini")),
        platform_(CreatePlatform()) {
    QDir().mkpath(folder_);
    settings_.Set(QStringLiteral("Settings"), QStringLiteral("AppPath"), folder_);
    settings_.Set(QStringLiteral("Settings"), QStringLiteral("LastUsedVersion"), QStringLiteral("1.1"));
    standIn_.emplace(folder_);
  }

  // The emulator folder, native, ending in "\".
  const QString& folder() const { return folder_; }
  SettingsStore& settings() { return settings_; }
  Platform& platform() { return *platform_; }
  WinStandIn& standIn() { return *standIn_; }

  bool Write(const QString& name, const QByteArray& bytes) const {
    QFile file(folder_ + name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
  }
  QByteArray Read(const QString& name) const {
    QFile file(folder_ + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  QTemporaryDir base_;
  QString folder_;
  IniSettingsStore settings_;
  std::unique_ptr<Platform> platform_;
  std::optional<WinStandIn> standIn_;
};

}  // namespace vexa::test
