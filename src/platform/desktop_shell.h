#pragma once
// Opening through Qt's desktop handler, for every platform whose system
// offers nothing better (all but Windows, and the null platform everywhere).

#include <QString>

namespace vexa {

// Opens an existing file (by its absolute path) or else a web address with the
// desktop's handler. False when nothing could be started.
bool OpenWithDesktop(const QString& target);

}  // namespace vexa
