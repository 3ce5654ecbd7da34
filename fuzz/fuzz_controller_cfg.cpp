// controller.cfg: the reader, the writer on what it read, and a second read.
// The sectioned format promises that a file read and written again comes out
// the same; the positional one does so only without the "[General]" block,
// which the reader takes for a sectioned file.

#include "core/controller/controller_settings.h"
#include "fuzz_support.h"

namespace {

const QString kAppPath = QStringLiteral("/emu/");

QByteArray Write(const vexa::ControllerSettings& s, const std::optional<QDateTime>& pluginDate) {
  return vexa::WriteControllerSettings(s, s.KeyIndex[0], kAppPath, vexa::fuzz::FixedNow(), pluginDate);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vexa::fuzz::UseTestLocale();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexa;
  ControllerSettings s;
  ReadControllerSettings(fuzz::Bytes(data, size), s);
  for (const PlayerKeys& keys : s.KeyIndex) {
    for (int key : keys) VEXA_FUZZ_CHECK(key >= 0 && key < kKeyListSize);
  }
  VEXA_FUZZ_CHECK(s.UseKaillera >= 0 && s.UseKaillera <= 2);

  const QDateTime oldPlugin(QDate(2002, 6, 1), QTime(12, 0));
  const std::optional<QDateTime> pluginDates[] = {oldPlugin, std::nullopt};
  for (const auto& pluginDate : pluginDates) {
    const QByteArray once = Write(s, pluginDate);
    ControllerSettings back;
    ReadControllerSettings(once, back);
    const QByteArray twice = Write(back, pluginDate);
    if (s.KeyValueFormat || !WritesGeneralSection(pluginDate)) VEXA_FUZZ_CHECK(twice == once);
  }
  return 0;
}
