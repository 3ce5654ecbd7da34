#pragma once
// The front end's own settings, each declared once: where it lives (section and
// key), its default, and the rule by which its stored text is read. Start-up,
// shut-down, the setup dialog, the catalogue and the bezel window read and write
// them only through these declarations and the helpers below.
//
// A new setting is one line here. Numbers are stored as decimal text; a read that
// finds no number (by the leading-number rule) gives none, and the caller skips
// its step, leaving what it had.

#include <QAnyStringView>
#include <QLatin1StringView>
#include <QString>

#include <cstdint>
#include <optional>

namespace vexa {

class SettingsStore;

// How a setting's stored text is read.
enum class SettingRule {
  Text,          // the text as it stands, compared exactly
  Number,        // the leading number, rounded half to even
  RoundedOn,     // the leading number, rounded half to even: any but 0 is on
  NonZeroOn,     // the leading number as it stands: any but 0 is on
  ExactlyOneOn,  // the leading number as it stands: on only when exactly 1
};

struct SettingKey {
  QLatin1StringView section;
  QAnyStringView key;
  SettingRule rule;
  double number = 0;            // the default of a number read (every rule but Text)
  QLatin1StringView text = {};  // the default of a text read
};

inline constexpr QLatin1StringView kSettingsSection{"Settings"};
inline constexpr QLatin1StringView kBezelSection{"BG"};

// Set outside the front end; read with the front end's own folder as default,
// which is known only while it runs.
inline constexpr SettingKey kAppPath{kSettingsSection, "AppPath", SettingRule::Text};
inline constexpr SettingKey kLastUsedVersion{kSettingsSection, "LastUsedVersion", SettingRule::Text, 0,
                                             QLatin1StringView("0.5")};
// The list position; "-1" when no line was selected.
inline constexpr SettingKey kLastUsedGame{kSettingsSection, "LastUsedGame", SettingRule::Number, 0};
// "0" Direct3D, "1" OpenGL, "2" Glide.
inline constexpr SettingKey kLastUsedRenderer{kSettingsSection, "LastUsedRenderer", SettingRule::Text, 0,
                                              QLatin1StringView("0")};
// The switches the setup dialog edits, kept by the main window (kFrontEndSwitches below).
inline constexpr SettingKey kClose{kSettingsSection, "Close", SettingRule::RoundedOn, 0};
inline constexpr SettingKey kGameSetting{kSettingsSection, "GameSetting", SettingRule::RoundedOn, 1};
inline constexpr SettingKey kBezel{kSettingsSection, "Bezel", SettingRule::RoundedOn, 0};
inline constexpr SettingKey kUseJoystick{kSettingsSection, "UseJoystick", SettingRule::RoundedOn, 1};
// The preview's slide interval in milliseconds; set by hand only.
inline constexpr SettingKey kShotInterval{kSettingsSection, "ShotInterval", SettingRule::Number, 5000};
// The setup dialog's check boxes, written "1" or "0". The dialog shows them by
// the rounded number (0 clear, 1 ticked), not by the rule that uses them.
inline constexpr SettingKey kStartTrainer{kSettingsSection, "StartTrainer", SettingRule::ExactlyOneOn, 0};
inline constexpr SettingKey kListAvailableGames{kSettingsSection, "ListAvailableGames", SettingRule::NonZeroOn, 0};
// The bezel window's host size, as the index of its menu item (2 is 640x480).
inline constexpr SettingKey kBgSize{kBezelSection, "Size", SettingRule::Number, 2};

// The front end's switches as the main window keeps them, 1 on and 0 off: the
// setup dialog shows and sets them, the other windows read them. Start-up
// reads them from the settings, shut-down writes them back. The values here
// are those before start-up has read any.
struct FrontEndSwitches {
  int16_t UseBezel = 0;        // the game runs inside the bezel window
  int16_t UseGameSetting = 0;  // per-game copies of the configuration files are kept and used
  int16_t CloseFrontend = 0;   // the front end closes once the game has started
  int16_t UseJoystick = 1;     // the joysticks drive the front end's windows
};

// One switch: where it is stored and how it is read, its field in the record,
// and the setup dialog's check box for it (object name, caption, tooltip).
struct FrontEndSwitch {
  const SettingKey& key;
  int16_t FrontEndSwitches::*field;
  QLatin1StringView boxName;
  QLatin1StringView caption;
  QLatin1StringView toolTip = {};
};

// Every switch, in the order of their boxes down the setup dialog's left column.
// A new switch is a field above and a line here; start-up, shut-down and the
// dialog take it from this list.
inline constexpr FrontEndSwitch kFrontEndSwitches[] = {
    {kBezel, &FrontEndSwitches::UseBezel, QLatin1StringView("Check1(13)"),
     QLatin1StringView("Use Background Graphic")},
    {kGameSetting, &FrontEndSwitches::UseGameSetting, QLatin1StringView("Check1(14)"),
     QLatin1StringView("Use Settings per Game")},
    {kClose, &FrontEndSwitches::CloseFrontend, QLatin1StringView("Check1(15)"),
     QLatin1StringView("Close Frontend when the Game Starts")},
    {kUseJoystick, &FrontEndSwitches::UseJoystick, QLatin1StringView("chkJoystick"),
     QLatin1StringView("Use Joystick in the Front End"),
     QLatin1StringView("Directions move through the games, button 1 plays; "
                       "holding Select and Start (or buttons 9 and 10) for a second leaves the bezel")},
};

// What the player builds up, one section per kind, each keyed by the game's
// key (GameLine::Key, the romset): kept apart from the sections earlier front
// ends know, and found again when a release numbers the games anew.
inline constexpr QLatin1StringView kFavouritesSection{"Favourites"};  // "1" a favourite, "0" no longer
inline constexpr QLatin1StringView kPlayCountSection{"PlayCount"};    // how many times it was started
inline constexpr QLatin1StringView kPlayTimeSection{"PlayTime"};      // seconds played in all
inline constexpr QLatin1StringView kLastPlayedSection{"LastPlayed"};  // the last start, ISO 8601 in UTC
// How the game list is shown.
inline constexpr QLatin1StringView kGameListSection{"GameList"};
// "Catalogue" (the catalogue's own order), "Title", "MostPlayed" or "LastPlayed".
inline constexpr SettingKey kGameOrder{kGameListSection, "Order", SettingRule::Text, 0,
                                       QLatin1StringView("Catalogue")};
inline constexpr SettingKey kFavouritesOnly{kGameListSection, "FavouritesOnly", SettingRule::RoundedOn, 0};

// The full-screen cabinet window.
inline constexpr QLatin1StringView kCabinetSection{"Cabinet"};
// The front end starts in it.
inline constexpr SettingKey kStartInCabinet{kCabinetSection, "StartInCabinet", SettingRule::RoundedOn, 0};
// Minutes without input before it shows the games by itself; 0 never.
inline constexpr SettingKey kAttractMinutes{kCabinetSection, "AttractMinutes", SettingRule::Number, 3};
// Whether the player may leave it (held buttons, Esc, its menu); "0" keeps an
// arcade cabinet in it.
inline constexpr SettingKey kAllowLeaving{kCabinetSection, "AllowLeaving", SettingRule::RoundedOn, 1};

// A game's record of one kind. The key views `gameKey`, which must outlive it.
SettingKey GameRecordKey(QLatin1StringView section, const QString& gameKey);
SettingKey GameRecordKey(QLatin1StringView section, QString&&) = delete;

// A game's background picture in the bezel window, keyed by its entry text. Its
// default, the preview's picture, changes while the program runs: read it with
// FindText. The key views `entryText`, which must outlive it.
SettingKey BackgroundKey(const QString& entryText);
SettingKey BackgroundKey(QString&&) = delete;

// Text: the stored text, or the declared default (or `fallback`, for a default
// known only at run time) when the key is missing.
QString ReadText(const SettingsStore& settings, const SettingKey& key);
QString ReadText(const SettingsStore& settings, const SettingKey& key, const QString& fallback);
// The stored text; none when the key is missing. A later write of a key read
// missing here is always a change, whatever its value.
std::optional<QString> FindText(const SettingsStore& settings, const SettingKey& key);
// The leading number (the declared default when missing), rounded half to even,
// whatever the key's rule; none when the text is no number.
std::optional<double> ReadNumber(const SettingsStore& settings, const SettingKey& key);
// An on/off setting by its rule; none when the text is no number.
std::optional<bool> ReadOn(const SettingsStore& settings, const SettingKey& key);

void Write(SettingsStore& settings, const SettingKey& key, const QString& value);
// As decimal text.
void Write(SettingsStore& settings, const SettingKey& key, int value);
// "1" or "0".
void WriteOn(SettingsStore& settings, const SettingKey& key, bool on);
// Adds to a stored whole number as the store holds it when it writes (see
// SettingsStore::AddToNumber).
void AddTo(SettingsStore& settings, const SettingKey& key, qint64 delta);

}  // namespace vexa
