// The keyboard's scan codes under X11 (and XWayland), where the front end runs
// on Linux and other POSIX systems.

#include "core/controller/input_keys.h"

namespace vexa {

ScanCodeSet SystemScanCodeSet() { return ScanCodeSet::Xkb; }

}  // namespace vexa
