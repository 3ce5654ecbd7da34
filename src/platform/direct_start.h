#pragma once
// Starting the emulator as a program of its own, with no shell in between, so
// nothing in a path or a game's title can act as shell syntax. Shared by the
// platforms that do not run the batch file.

#include "platform/platform.h"

namespace vexa {

// Starts start.program (made absolute) with start.arguments in
// start.workingFolder, detached; standard output goes to a new
// start.outputFile when one is given. Outside Windows a program whose file
// begins with "MZ" runs through wine, and is not started when wine is not on
// the PATH. Not running when the program could not be started; `error`, when
// given, then receives the reason.
// The start tells when the program ends.
Started StartDirectly(const EmulatorStart& start, QString* error = nullptr);

#ifdef _WIN32
// Waits on a thread of its own for the process whose handle (a HANDLE with
// SYNCHRONIZE access) is given, and closes the handle once it has ended.
ProgramEnded WatchProcessHandle(void* process);
#endif

}  // namespace vexa
