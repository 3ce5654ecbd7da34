// gamelist.txt through BuildGameTable (it reads by path, so the input goes into a
// scratch folder), then the entry helpers on every slot.

#include "fuzz_support.h"
#include "core/catalogue/catalogue.h"

#include <array>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vexa::fuzz::UseTestLocale();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexa;
  if (!fuzz::WriteScratchFile(QStringLiteral("gamelist.txt"), fuzz::Bytes(data, size))) return 0;

  // The release decides how many slots the file may fill; vary it with the input.
  static const std::array<QString, 5> releases = {QStringLiteral("1.1"), QStringLiteral("1.0"),
                                                  QStringLiteral("1.01"), QStringLiteral("0.9"), QString()};
  const QString& vexaVer = releases[size % releases.size()];
  const GameTable table = BuildGameTable(vexaVer, fuzz::ScratchFolder());
  VEXA_FUZZ_CHECK(table.count >= ReleaseTable(vexaVer).size() && table.count <= GameTable::kSlots);

  for (int n = 0; n <= GameTable::kSlots + 1; ++n) {
    const QString entry = table.Slot(n);
    VEXA_FUZZ_CHECK(entry.size() <= kMaxGameListLineLength * 2);  // one line, capped
    const QString text = EntryText(entry);
    (void)GameNumber(text);
    (void)TitlePart(text);
    const QString romset = RomsetOfSlot(table, n);
    VEXA_FUZZ_CHECK(romset.size() <= entry.size());
  }
  (void)GameListEntries(table, false, fuzz::ScratchFolder());
  (void)GameListEntries(table, true, fuzz::ScratchFolder());
  return 0;
}
