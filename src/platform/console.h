#pragma once
// What the command line prints, where the user sees it.

#include <QString>

#include <cstdio>

namespace vexa {

// Windows: the programs have no console of their own, so started at a command
// prompt without redirection their standard output and error lead nowhere;
// those lead to the prompt's console instead (which shows its next prompt at
// once: a batch file, or "start /wait", waits for the program). Redirected
// ones stay as they are. Elsewhere: nothing to do.
void UseStartersConsole();

// Writes `text` to `stream` (stdout or stderr) at once: UTF-8 to a file or a
// pipe; to a Windows console as the characters themselves, whatever its code
// page.
void PrintText(std::FILE* stream, const QString& text);

}  // namespace vexa
