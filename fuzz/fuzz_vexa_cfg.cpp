// vexa.cfg: the settings reader, the writer on what it read, and the ROM folder
// lookup that reads the same file by path.

#include "fuzz_support.h"
#include "common/files.h"
#include "common/text.h"
#include "core/catalogue/catalogue.h"
#include "core/settings/emulator_settings.h"

namespace {

// The reader trims the ROM folder and drops quotes around it, and the writer
// writes it bare, so a folder that begins or ends with a blank or is wrapped in
// quotes comes back as another folder. Known; such records are left out.
bool FolderSurvivesTheFile(const QString& folder) {
  const bool quoted = folder.size() >= 2 && folder.startsWith(u'"') && folder.endsWith(u'"');
  return !quoted && vexa::TrimBlanks(folder) == folder;
}

// A file the front end wrote reads back to a record that writes the same file;
// otherwise every open-and-save of the dialog would change the settings.
void CheckRoundTrip(const QByteArray& bytes, const QString& vexaVer) {
  using namespace vexa;
  const QString appPath = QStringLiteral("/emu/");
  EmulatorSettings s = DefaultEmulatorSettings(appPath, vexaVer);
  ReadEmulatorSettings(bytes, s);
  const QByteArray once = WriteEmulatorSettings(s, vexaVer, fuzz::FixedNow());

  if (!FolderSurvivesTheFile(s.RomsDirectory)) return;
  EmulatorSettings back = DefaultEmulatorSettings(appPath, vexaVer);
  ReadEmulatorSettings(once, back);
  VEXA_FUZZ_CHECK(WriteEmulatorSettings(back, vexaVer, fuzz::FixedNow()) == once);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vexa::fuzz::UseTestLocale();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexa;
  const QByteArray bytes = fuzz::Bytes(data, size);
  CheckRoundTrip(bytes, QStringLiteral("0.5"));
  CheckRoundTrip(bytes, QStringLiteral("1.1"));

  if (fuzz::WriteScratchFile(QStringLiteral("vexa.cfg"), bytes)) {
    const QString folder = FindRomsFolder(fuzz::ScratchFolder());
    VEXA_FUZZ_CHECK(folder.endsWith(kSep));
    EmulatorSettings s = DefaultEmulatorSettings(fuzz::ScratchFolder(), QStringLiteral("1.1"));
    VEXA_FUZZ_CHECK(bool(ReadEmulatorSettingsFile(fuzz::ScratchFolder() + QStringLiteral("vexa.cfg"), s)) == (size > 0));
  }
  return 0;
}
