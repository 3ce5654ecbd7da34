#include "core/controller/controller_settings.h"

#include "common/names.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/text.h"
#include "core/launch/config_set.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace vexa {

namespace {

constexpr std::array<const char*, kKeySlots> kSlotKeys = {
    "coin", "test", "services", "start", "right", "left", "down", "up",
    "btn1", "btn2", "btn3", "btn4", "btn5", "btn6", "btn7", "btn8",
    "btn9", "btn10", "btn11", "btn12", "btn13"};

// Slots named by their own key; the buttons are found by number instead.
constexpr int kLastNamedSlot = 7;

const QString kCrLf = QStringLiteral("\r\n");

// The file format trims spaces only; a tab is part of the text.
// A player-section line the reader keeps as a combo assignment: "c", a digit, anything.
bool IsComboAssignment(const QString& lineText) {
  return lineText.size() >= 2 && lineText[0] == u'c' && lineText[1] >= u'0' && lineText[1] <= u'9';
}

// The definitions as the reader gives them back: each line without surrounding
// blanks, and without the empty lines that separate the section from the next.
QStringList DefinitionLines(const QString& text) {
  QStringList lines = SplitLines(text);
  for (QString& line : lines) line = TrimBlanks(line);
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The assignment lines as the reader gives them back: anything else in the text
// would be dropped on the next read or, worse, read as a key or a section.
QStringList AssignmentLines(const QString& text) {
  QStringList kept;
  for (const QString& line : SplitLines(text)) {
    const QString lineText = TrimBlanks(line.toLower());
    if (IsComboAssignment(lineText) && lineText.contains(u'=') && !lineText.contains(u'[')) {
      kept.append(lineText);
    }
  }
  return kept;
}

enum class Section { Player1, Player2, All };

class Reader {
 public:
  explicit Reader(ControllerSettings& s) : s_(s) {}

  void read(const QStringList& lines) {
    qsizetype i = 0;
    while (i < lines.size()) {
      const QString lineText = TrimBlanks(lines[i].toLower());
      ++i;
      if (lineText.startsWith(u';')) continue;
      if (lineText.contains(u'[')) {
        if (lineText == QLatin1String("[player1]")) section_ = Section::Player1;
        else if (lineText == QLatin1String("[player2]")) section_ = Section::Player2;
        else if (lineText == QLatin1String("[all]")) section_ = Section::All;
        else if (lineText == QLatin1String("[combos]")) i = readCombos(lines, i);
        continue;
      }
      const qsizetype eq = lineText.indexOf(u'=');
      if (eq < 0) {
        if (!lineText.isEmpty()) readPositional(lineText);
        continue;
      }
      s_.KeyValueFormat = true;
      readSetting(lineText, TrimBlanks(lineText.left(eq)), TrimBlanks(lineText.mid(eq + 1)));
    }
  }

 private:
  // Reads the definitions up to the next line with "[", which the main loop then
  // takes as any other header. Returns the index of that line.
  qsizetype readCombos(const QStringList& lines, qsizetype i) {
    QStringList definitions;
    while (i < lines.size() && !lines[i].contains(u'[')) {
      definitions.append(lines[i]);
      ++i;
    }
    s_.CombosSection = true;
    s_.CombosText.clear();
    for (const QString& line : DefinitionLines(definitions.join(kCrLf))) s_.CombosText += line + kCrLf;
    return i;
  }

  void readPositional(const QString& lineText) {
    if (counter_ >= kKeySlots) return;
    assignSlot(counter_, ValueToKey(lineText));
    ++counter_;
  }

  void readSetting(const QString& lineText, const QString& key, const QString& value) {
    for (int slot = 0; slot <= kLastNamedSlot; ++slot) {
      if (key == QLatin1String(kSlotKeys[static_cast<size_t>(slot)])) {
        assignSlot(slot, ValueToKey(value));
        return;
      }
    }
    if (key == QLatin1String("usekaillera")) {
      if (const auto number = ParseLeadingNumber(value)) {
        const double state = RoundHalfEven(*number);
        if (state == 0 || state == 1 || state == 2) s_.UseKaillera = static_cast<int>(state);
      }
      return;
    }
    if (key == QLatin1String("usemm")) {
      if (section_ == Section::All) return;
      if (const auto number = LeadingInt16(value)) s_.UseMM[player()] = *number;
      return;
    }
    if (key == QLatin1String("autofire")) {
      if (section_ != Section::All) readAutoFire(value + u'b');
      return;
    }
    if (lineText.startsWith(QLatin1String("btn"))) {
      const auto number = ParseLeadingNumber(QStringView(lineText).mid(3));
      if (!number) return;
      const double slot = kLastNamedSlot + RoundHalfEven(*number);
      if (slot >= 0 && slot < kKeySlots) assignSlot(static_cast<int>(slot), ValueToKey(value));
      return;
    }
    if (IsComboAssignment(lineText)) {
      if (section_ != Section::All) s_.ComboAssign[player()] += lineText + kCrLf;
      return;
    }
  }

  // Only turns flags on; "b1b3b" names btn1 and btn3, and "b10b" does not name btn1.
  void readAutoFire(const QString& flags) {
    auto& autoFire = s_.AutoFire[player()];
    if (flags.contains(QLatin1String("all"), Qt::CaseInsensitive)) {
      autoFire.fill(true);
      return;
    }
    for (int n = 1; n <= kAutoFireAll; ++n) {
      if (flags.contains(QStringLiteral("b%1b").arg(n), Qt::CaseInsensitive)) {
        autoFire[static_cast<size_t>(n - 1)] = true;
      }
    }
  }

  void assignSlot(int slot, int key) {
    if (section_ == Section::All) {
      for (auto& keys : s_.KeyIndex) keys[static_cast<size_t>(slot)] = key;
    } else {
      s_.KeyIndex[player()][static_cast<size_t>(slot)] = key;
    }
  }

  size_t player() const { return section_ == Section::Player2 ? 1 : 0; }

  ControllerSettings& s_;
  Section section_ = Section::Player1;
  int counter_ = 0;
};

QString AutoFireText(const std::array<bool, kAutoFireFlags>& flags) {
  if (flags[kAutoFireAll]) return QStringLiteral("all");
  QString text;
  for (int n = 1; n <= kAutoFireAll; ++n) {
    if (flags[static_cast<size_t>(n - 1)]) text += u'b' + QString::number(n);
  }
  return text;
}

}  // namespace

namespace {

// The plug-ins come from Windows, where "Controller.vxp" and "controller.vxp"
// are one file; a copied folder keeps whatever case the archive had.
QString FileInFolder(const QString& folder, const QString& name) {
  const QString exact = folder + name;
  if (QFileInfo::exists(exact)) return exact;
  const QStringList found = QDir(folder).entryList({name}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  return found.isEmpty() ? exact : folder + found.first();
}

}  // namespace

QString SlotKey(int slot) {
  if (slot < 0 || slot >= kKeySlots) return {};
  return QLatin1String(kSlotKeys[static_cast<size_t>(slot)]);
}

QDateTime GeneralSectionDate() {
  return QDateTime(QDate(2002, 12, 12), QTime(0, 0));
}

std::optional<QDateTime> ControllerPluginDate(const QString& appPath) {
  const QString path = FileInFolder(appPath, QStringLiteral("controller.vxp"));
  if (!FileExists(path)) return std::nullopt;
  const QDateTime modified = QFileInfo(path).lastModified();
  if (!modified.isValid()) return std::nullopt;
  return modified;
}

QDateTime DirectXOptionDate() {
  return QDateTime(QDate(2002, 6, 25), QTime(0, 0));
}

bool KailleraClientExists(const QString& appPath) {
  return FileExists(FileInFolder(appPath, QStringLiteral("kailleraclient.dll")));
}

bool WritesGeneralSection(const std::optional<QDateTime>& pluginDate) {
  return !pluginDate || *pluginDate >= GeneralSectionDate();
}

void ReadControllerSettings(const QByteArray& bytes, ControllerSettings& s) {
  Reader(s).read(SplitLines(DecodeText(bytes, &s.Encoding)));
}

ReadOutcome ReadControllerSettingsFile(const QString& path, ControllerSettings& s) {
  QByteArray bytes;
  const ReadOutcome read = ReadExistingFile(path, &bytes);
  if (read) ReadControllerSettings(bytes, s);
  return read;
}

QByteArray WriteControllerSettings(const ControllerSettings& s, const PlayerKeys& currentPlayerKeys,
                                   const QString& appPath, const QDateTime& now,
                                   const std::optional<QDateTime>& pluginDate) {
  QStringList out;
  out << QStringLiteral(";Created with ") + kFrontEndAuthor + QStringLiteral("'s Vexa Front End ") + ShortDateTimeText(now)
      << QStringLiteral(";Home Page: ") + kFrontEndWebAddress
      << QStringLiteral("; ");
  if (WritesGeneralSection(pluginDate)) {
    out << QStringLiteral("[General]")
        << QStringLiteral(";file to output controller messages and errors")
        << QStringLiteral("output = \"") + appPath + QStringLiteral("swerror.txt\"")
        << QStringLiteral(";indicate if controller will fail or not if a config error occured")
        << QStringLiteral("NOERROR = 1")
        << QString();
  }

  if (!s.KeyValueFormat) {
    for (int key : currentPlayerKeys) out << KeyToValue(key);
    return JoinCrLf(out, s.Encoding);
  }

  // Written as the reader gives them back, so that a file read and written again
  // comes out the same.
  const QStringList definitions = DefinitionLines(s.CombosText);
  // A "[combos]" section read without definitions still owns the players' "cN=" lines.
  const bool hasCombos = !definitions.isEmpty() || s.CombosSection;
  if (hasCombos) out << QStringLiteral("[combos]") << definitions << QString();

  out << QStringLiteral("[all]");
  if (s.UseKaillera != 0) out << QStringLiteral("usekaillera=") + QString::number(s.UseKaillera);
  out << QStringLiteral("test=") + KeyToValue(s.KeyIndex[0][1])
      << QStringLiteral("services=") + KeyToValue(s.KeyIndex[0][2])
      << QString();

  for (size_t p = 0; p < kControllerPlayers; ++p) {
    out << QStringLiteral("[player%1]").arg(p + 1);
    const QString autoFire = AutoFireText(s.AutoFire[p]);
    if (!autoFire.isEmpty()) out << QStringLiteral("autofire=") + autoFire;
    if (s.UseMM[p] != 0) out << QStringLiteral("useMM=") + QString::number(s.UseMM[p]);
    for (int slot = 0; slot < kKeySlots; ++slot) {
      if (slot == 1 || slot == 2) continue;  // shared, written in "[all]"
      const QString value = KeyToValue(s.KeyIndex[p][static_cast<size_t>(slot)]);
      if (value != QLatin1String("k00")) out << SlotKey(slot) + u'=' + value;
    }
    if (hasCombos) out << AssignmentLines(s.ComboAssign[p]) << QString() << QString();
    out << QString();
  }
  return JoinCrLf(out, s.Encoding);
}

QString DefinitionLineEndingCombos(const QString& combosText) {
  for (const QString& line : DefinitionLines(combosText)) {
    if (line.contains(u'[')) return line;
  }
  return {};
}

bool SaveControllerSettings(const ControllerSettings& s, const PlayerKeys& currentPlayerKeys,
                            const QString& appPath, const QDateTime& now, QString* error) {
  const QByteArray bytes =
      WriteControllerSettings(s, currentPlayerKeys, appPath, now, ControllerPluginDate(appPath));
  return WriteFileAtomic(MainFilePath(appPath, ConfigFile::Controller), bytes, error);
}

}  // namespace vexa
