// Text files of the front end's own on Windows.

#include "common/text.h"

namespace vexa {

// The ANSI code page, which the emulator expects here.
TextEncoding NewFileEncoding() { return TextEncoding::SystemAnsi; }

QString SystemLineEnd() { return QStringLiteral("\r\n"); }

}  // namespace vexa
