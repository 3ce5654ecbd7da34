#include "platform/direct_start.h"
#include "platform/platform.h"

namespace vexa {

quintptr NullPlatform::FindTopLevelWindow(const QString&) {
  return 0;
}

bool NullPlatform::ShellOpen(const QString& target) {
  opened.append(target);
  return false;
}

bool NullPlatform::StartEmulator(const EmulatorStart& start, QString* error) {
  started.append(start);
  return StartDirectly(start, error);
}

}  // namespace vexa
