#pragma once
// Golden files and the settings files compared with them.

#include <QByteArray>
#include <QString>

#include <initializer_list>

namespace vexa::test {

// The bytes of tests/<folder>/golden/<name>; a file that cannot be read fails the test.
QByteArray Golden(const char* folder, const char* name);

// Everything after the first line, the header that carries the date of writing.
QByteArray AfterHeader(const QByteArray& file);

// The lines, each ended by CR LF, as the settings files are written.
QByteArray CrLfLines(std::initializer_list<const char*> lines);

// A ROM folder as the reader of vexa.cfg gives it back here: in lower case on
// Windows, whose file names ignore case; as it stands elsewhere.
QString RomsFolderAsRead(const QString& folder);
// `file` with the value of its "--roms-directory=" line as RomsFolderAsRead gives it.
QByteArray WithRomsFolderAsRead(const QByteArray& file);

}  // namespace vexa::test
