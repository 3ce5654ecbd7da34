// Text files of the front end's own on Linux and other POSIX systems.

#include "common/text.h"

namespace vexa {

TextEncoding NewFileEncoding() { return TextEncoding::Utf8; }

QString SystemLineEnd() { return QStringLiteral("\n"); }

}  // namespace vexa
