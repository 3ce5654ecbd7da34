#pragma once
// The null platform that also remembers what it was asked to open and start.
// Opening stays a record only, so that no test starts the desktop's viewer.

#include "platform/platform.h"

#include <QList>
#include <QStringList>

namespace vexa::test {

class SpyPlatform : public NullPlatform {
 public:
  bool ShellOpen(const QString& target) override {
    opened.append(target);
    return false;
  }
  Started StartEmulator(const EmulatorStart& start, QString* error = nullptr) override {
    started.append(start);
    return NullPlatform::StartEmulator(start, error);
  }

  QStringList opened;            // every target given to ShellOpen, in order
  QList<EmulatorStart> started;  // every start asked for, in order
};

}  // namespace vexa::test
