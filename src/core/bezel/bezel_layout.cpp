/*
 * Computes the bezel window's geometry and its stored choices. It covers host sizes by menu index,
 * the host area centred in the window, and the emulator window's offset within that area. It also
 * reads and writes the size index and the per-game background paths through the settings helpers.
 */
#include "core/bezel/bezel_layout.h"

#include "common/settings_store.h"
#include "common/numbers.h"

#include <cmath>

namespace vexa {

std::optional<QSize> HostSizeOfIndex(int index) {
  switch (index) {
    case 2: return QSize(640, 480);
    case 3: return QSize(800, 600);
    case 4: return QSize(1024, 768);
    default: return std::nullopt;
  }
}

QRect HostArea(const QSize& inner, const QSize& host, bool framed) {
  // Example: an 800x600 window with a 640x480 host, framed, gives height 472, left 80 and top 64.
  const int height = framed ? host.height() - 8 : host.height();
  // Integer division truncates toward zero, as the layout wants for a negative difference too.
  const int left = (inner.width() - host.width()) / 2;
  const int top = (inner.height() - height) / 2;
  return QRect(left, top, host.width(), height);
}

QRect EmbeddedPlacement(const QSize& host, int frame, int border) {
  if (frame == 0 && border == 0) return QRect(QPoint(0, 0), host);
  // Example: frame 4 and border 30 on a 640x480 host give (-3, -30, 648, 510), which puts the side
  // frames, top frame and caption outside the host area.
  return QRect(1 - frame, -border, host.width() + 2 * frame, host.height() + border);
}

int StoredSizeIndex(const SettingsStore& settings) {
  const std::optional<double> index = ReadNumber(settings, kBgSize);
  // NaN, infinity and values outside 2..4 give the default. A value inside the range is truncated,
  // so 3.7 gives 3.
  if (!index || !std::isfinite(*index) || *index < kFirstSizeIndex || *index > kLastSizeIndex) {
    return kDefaultSizeIndex;
  }
  return static_cast<int>(*index);
}

void StoreSizeIndex(SettingsStore& settings, int index) {
  Write(settings, kBgSize, index);
}

QString StoredBackground(const SettingsStore& settings, const QString& entryText, const QString& fallback) {
  if (entryText.isEmpty()) return fallback;
  // The fallback follows the preview: a choice that equals it now must still be kept.
  return FindText(settings, BackgroundKey(entryText)).value_or(fallback);
}

void StoreBackground(SettingsStore& settings, const QString& entryText, const QString& path) {
  // Without an entry text there is no key to store under, so nothing is written.
  if (entryText.isEmpty()) return;
  Write(settings, BackgroundKey(entryText), path);
}

}  // namespace vexa
