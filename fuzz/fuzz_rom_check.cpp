// Any bytes as a ROM archive through the check (it reads by path, so the input
// goes into a scratch folder): a verdict always, with a reason unless fine, and
// the whole file done with. A zip bomb that slipped through would show as a
// run over the time limit.

#include "fuzz_support.h"
#include "core/roms/rom_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexa;
  if (!fuzz::WriteScratchFile(QStringLiteral("game.zip"), fuzz::Bytes(data, size))) return 0;
  RomCheckProgress progress;
  const std::optional<RomCheckResult> result = CheckRomArchive(fuzz::ScratchFolder() + QStringLiteral("game.zip"), &progress);
  VEXA_FUZZ_CHECK(result.has_value());
  VEXA_FUZZ_CHECK(result->Reason.isEmpty() == (result->Status == RomStatus::Fine));
  VEXA_FUZZ_CHECK(progress.BytesDone == static_cast<qint64>(size));
  return 0;
}
