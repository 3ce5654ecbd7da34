// The leading-number rule and the key value texts, on any text.

#include "common/numbers.h"
#include "core/controller/key_list.h"
#include "fuzz_support.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexa;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  const std::optional<double> parsed = ParseLeadingNumber(text);
  const double value = LeadingNumber(text);
  VEXA_FUZZ_CHECK(std::isfinite(value));
  VEXA_FUZZ_CHECK(value == parsed.value_or(0.0));
  if (!HasLeadingNumber(text)) VEXA_FUZZ_CHECK(value == 0.0);

  // The readers keep numbers as NumberText; reading that text again must give it back.
  const QString shortest = NumberText(value);
  const std::optional<double> again = ParseLeadingNumber(shortest);
  VEXA_FUZZ_CHECK(again.has_value());
  VEXA_FUZZ_CHECK(NumberText(*again) == shortest);

  if (const std::optional<int16_t> whole = LeadingInt16(text)) {
    VEXA_FUZZ_CHECK(parsed && *whole == RoundHalfEven(*parsed));
  } else {
    VEXA_FUZZ_CHECK(!parsed || RoundHalfEven(*parsed) < -32768.0 || RoundHalfEven(*parsed) > 32767.0);
  }

  const int key = ValueToKey(text);
  VEXA_FUZZ_CHECK(key >= 0 && key < kKeyListSize);
  // A value written for a key names a key that writes the same value.
  const QString written = KeyToValue(key);
  VEXA_FUZZ_CHECK(KeyToValue(ValueToKey(written)) == written);
  return 0;
}
