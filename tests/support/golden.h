#pragma once
// Golden files and the settings files compared with them.

#include <QByteArray>

#include <initializer_list>

namespace vexa::test {

// The bytes of tests/<folder>/golden/<name>; a file that cannot be read fails the test.
QByteArray Golden(const char* folder, const char* name);

// Everything after the first line, the header that carries the date of writing.
QByteArray AfterHeader(const QByteArray& file);

// The lines, each ended by CR LF, as the settings files are written.
QByteArray CrLfLines(std::initializer_list<const char*> lines);

}  // namespace vexa::test
