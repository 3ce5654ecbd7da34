#pragma once
// The emulator as the front end sees it: which release is installed and the titles
// of its main window.

#include "common/names.h"

#include <QLatin1StringView>
#include <QString>

namespace vexa {

// The emulator's main window, found by its exact title: release 0.9's and release 1.1's.
inline constexpr QLatin1StringView kEmulatorWindowTitle09{
    "Vexa 2002 0.9-beta - (c) 1997-2002 the Vexa Team (http://vexa.example.net)"};
inline constexpr QLatin1StringView kEmulatorWindowTitle11{
    "Vexa 1.1 - (c) 1997-2005 the Vexa Team (http://www.vexa.example.org)"};

class SettingsStore;

// The emulator folder (AppPath): the setting "AppPath", by default the front
// end's own folder `programFolder`. A relative one counts from where the front
// end was started; in a portable set-up (settings beside the programs) from
// `programFolder`, so the folder with the programs, the emulator and the
// settings can move as a whole. Absolute, in native separators, ending in one.
QString EmulatorFolder(const SettingsStore& settings, const QString& programFolder, bool portable);

// The release ("0.5", "0.9", "1.0", "1.01", "1.02" or "1.1") from the executable's
// length; one length is shared by 1.0 and 1.01, told apart by the file's date.
// A missing or empty executable, or an unknown length, gives "0.9".
QString IdentifyRelease(const QString& emulatorPath);

// The emulator's credit line in the main window, worded for the release.
QString EmulatorCreditLine(const QString& vexaVer);

// The front end's credit line: "(c) " + year + " " + author.
QString FrontEndCreditLine();

}  // namespace vexa
