#include "platform/platform.h"

namespace vexa {

quintptr NullPlatform::FindTopLevelWindow(const QString&) {
  return 0;
}

bool NullPlatform::ShellOpen(const QString& target) {
  opened.append(target);
  return false;
}

}  // namespace vexa
