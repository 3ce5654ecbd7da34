#pragma once
// The bezel window's rules that need no window: the three host sizes and the
// menu index each is stored as, where the host area lies in the window, where
// the emulator's window lies in the host area, and what the "BG" settings give.

#include "core/frontend/frontend_settings.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace vexa {

class SettingsStore;

// The host sizes are stored as the index of their menu item.
inline constexpr int kFirstSizeIndex = 2;  // 640x480
inline constexpr int kLastSizeIndex = 4;   // 1024x768
inline constexpr int kDefaultSizeIndex = static_cast<int>(kBgSize.number);

// The resolution of a size menu item; none for any other index.
std::optional<QSize> HostSizeOfIndex(int index);

// The host area: HostWidth wide, centred in a window of the given inner size
// (the halves drop their remainder toward zero, so a host larger than the
// window gets a negative left or top). For a window that comes with its
// frame (`framed`, Windows) 8 pixels less than HostHeight high, which cuts the
// frame's lower edge; otherwise HostHeight high.
QRect HostArea(const QSize& inner, const QSize& host, bool framed = true);

// Where the emulator's window goes, in the host area's coordinates, so that its
// side frames, top frame and caption bar lie outside the host area and are cut
// off: `frame` is the height of a sizing frame, `border` that of a sizing frame
// and a caption bar together. A window without either (both 0) fills the host
// area from its corner.
QRect EmbeddedPlacement(const QSize& host, int frame, int border);

// The size index stored under kBgSize (2 when none is stored). A stored
// value that is no size index (the window writes only 2, 3 and 4) gives 2.
int StoredSizeIndex(const SettingsStore& settings);
void StoreSizeIndex(SettingsStore& settings, int index);

// The game's background picture: the path stored under its entry text, else
// `fallback` (the preview's picture). A game without an entry text has none stored.
QString StoredBackground(const SettingsStore& settings, const QString& entryText, const QString& fallback);
// Saves the path under the game's entry text; nothing without an entry text.
void StoreBackground(SettingsStore& settings, const QString& entryText, const QString& path);

}  // namespace vexa
