// The keyboard's scan codes on Windows.

#include "core/controller/input_keys.h"

namespace vexa {

ScanCodeSet SystemScanCodeSet() { return ScanCodeSet::Windows; }

}  // namespace vexa
