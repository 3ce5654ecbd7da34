#include "common/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace vexa {

namespace {

// The bezel keys are game titles that hold "/" and "\". They are escaped (with
// "%" escaping itself) so that no key reads as a path, in the registry as in
// the file.
QString EscapeKey(const QString& key) {
  QString out;
  out.reserve(key.size());
  for (QChar c : key) {
    if (c == u'%') out += QStringLiteral("%25");
    else if (c == u'/') out += QStringLiteral("%2F");
    else if (c == u'\\') out += QStringLiteral("%5C");
    else out += c;
  }
  return out;
}

// Keys and section names in the file: letters, digits, "_", "-" and "." as they
// are, every other character as "%XX" or "%UXXXX" (so "=", "[", ";" and blanks
// cannot end a key early). Files written by earlier versions use the same form.
QString FileKey(const QString& name) {
  static const char kHex[] = "0123456789ABCDEF";
  QString out;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
        u == u'-' || u == u'.') {
      out += c;
    } else if (u == u'/') {
      out += u'\\';
    } else if (u <= 0xFF) {
      out += u'%';
      out += QLatin1Char(kHex[u / 16]);
      out += QLatin1Char(kHex[u % 16]);
    } else {
      out += QStringLiteral("%U");
      for (int shift = 12; shift >= 0; shift -= 4) out += QLatin1Char(kHex[(u >> shift) & 0xF]);
    }
  }
  return out;
}

// The reverse of FileKey; a key written by hand ("Some Key") reads as it stands.
QString NameOfFileKey(QStringView text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\\') {
      out += u'/';
      continue;
    }
    if (c == u'%') {
      const bool wide = i + 1 < text.size() && text[i + 1] == u'U';
      const qsizetype digits = wide ? 4 : 2;
      const qsizetype from = i + 1 + (wide ? 1 : 0);
      bool ok = false;
      const uint code = from + digits <= text.size() ? text.mid(from, digits).toUInt(&ok, 16) : 0;
      if (ok) {
        out += QChar(static_cast<char16_t>(code));
        i = from + digits - 1;
        continue;
      }
    }
    out += c;
  }
  return out;
}

QStringView TrimmedView(QStringView text) { return text.trimmed(); }


}  // namespace

SettingsStore::SettingsStore() {
#ifdef _WIN32
  registry_ = std::make_unique<QSettings>(
      QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\VexaFE"),
      QSettings::NativeFormat);
#else
  iniPath_ = DefaultIniPath();
  load();
#endif
}

SettingsStore::SettingsStore(const QString& iniPath) : iniPath_(iniPath) { load(); }

SettingsStore::~SettingsStore() = default;

void SettingsStore::load() {
  // A settings file we cannot take in is left alone: not read, not written over.
  const auto setAside = [this](const char* why) {
    writable_ = false;
    startupProblem_ = QStringLiteral("The settings file %1 %2. The settings of this session will not be saved.")
                          .arg(QDir::toNativeSeparators(iniPath_), QLatin1String(why));
  };
  const QFileInfo info(iniPath_);
  // A fifo would block start-up for ever, a device may never end.
  if (info.exists() && !info.isFile() && !info.isDir()) return setAside("is not a regular file and was not read");
  const QByteArray bytes = ReadFileBytes(iniPath_);
  // Writing would replace settings we never saw.
  if (bytes.isEmpty() && info.isFile() && info.size() > 0) return setAside("cannot be read");
  encoding_ = TextEncoding::Utf8;
  const QString text = bytes.isEmpty() ? QString() : DecodeText(bytes, &encoding_);
  // A new file, or one of plain ASCII, is written in UTF-8 on every system.
  if (encoding_ == TextEncoding::SystemAnsi) encoding_ = TextEncoding::Utf8;

  // The line ends of the file as found; a new file gets the system's own.
  if (text.contains(QLatin1String("\r\n"))) lineEnd_ = QStringLiteral("\r\n");
  else if (text.contains(u'\n')) lineEnd_ = QStringLiteral("\n");
  else if (text.contains(u'\r')) lineEnd_ = QStringLiteral("\r");

  sections_ = {Section{}};
  for (const QString& lineText : SplitLines(text)) {
    const QStringView trimmed = TrimmedView(lineText);
    if (trimmed.startsWith(u'[') && trimmed.contains(u']')) {
      const QStringView name = trimmed.sliced(1, trimmed.indexOf(u']') - 1);
      sections_.append(Section{NameOfFileKey(TrimmedView(name)), {Line{lineText, {}, {}, false}}});
      continue;
    }
    Line line{lineText, {}, {}, false};
    const qsizetype eq = lineText.indexOf(u'=');
    if (eq > 0 && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#')) {
      const QStringView fileKey = TrimmedView(QStringView(lineText).first(eq));
      if (!fileKey.isEmpty()) {
        line.isEntry = true;
        line.key = NameOfFileKey(fileKey);
        line.value = lineText.sliced(eq + 1);
      }
    }
    sections_.last().lines.append(line);
  }
}

SettingsStore::Line* SettingsStore::find(const QString& section, const QString& key) {
  const QString escapedSection = EscapeKey(section);
  const QString escapedKey = EscapeKey(key);
  // The last of repeated sections or keys wins, as in other INI readers.
  for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
    if (s->name != escapedSection) continue;
    for (auto l = s->lines.rbegin(); l != s->lines.rend(); ++l) {
      if (l->isEntry && l->key == escapedKey) return &*l;
    }
  }
  return nullptr;
}

std::optional<QString> SettingsStore::value(const QString& section, const QString& key) const {
  if (registry_) {
    const QVariant v = registry_->value(EscapeKey(section) + u'/' + EscapeKey(key));
    if (!v.isValid()) return std::nullopt;
    return v.toString();
  }
  // find() changes nothing; it is shared with Set().
  const Line* line = const_cast<SettingsStore*>(this)->find(section, key);
  if (!line) return std::nullopt;
  return line->value;
}

QString SettingsStore::Get(const QString& section, const QString& key, const QString& defaultValue) const {
  return value(section, key).value_or(defaultValue);
}

void SettingsStore::Set(const QString& section, const QString& key, const QString& value) {
  if (registry_) {
    registry_->setValue(EscapeKey(section) + u'/' + EscapeKey(key), value);
    return;
  }
  // A line end in a value would start a line of its own.
  const QString oneLine = OneLine(value);
  const QString escapedSection = EscapeKey(section);
  const QString escapedKey = EscapeKey(key);
  const QString lineText = FileKey(escapedKey) + u'=' + oneLine;
  if (Line* existing = find(section, key)) {
    if (existing->value == oneLine) return;
    *existing = Line{lineText, escapedKey, oneLine, true};
    dirty_ = true;
    return;
  }
  auto s = std::find_if(sections_.rbegin(), sections_.rend(),
                        [&](const Section& candidate) { return candidate.name == escapedSection; });
  if (s == sections_.rend()) {
    sections_.append(Section{escapedSection, {Line{u'[' + FileKey(escapedSection) + u']', {}, {}, false}}});
    s = sections_.rbegin();
  }
  // After the section's last entry, so a blank line that parts it from the next stays last.
  auto& lines = s->lines;
  qsizetype at = lines.size();
  while (at > 1 && !lines[at - 1].isEntry && TrimmedView(lines[at - 1].text).isEmpty()) --at;
  lines.insert(at, Line{lineText, escapedKey, oneLine, true});
  dirty_ = true;
}

std::optional<double> SettingsStore::GetNumber(const QString& section, const QString& key,
                                               double defaultValue) const {
  const std::optional<QString> text = value(section, key);
  if (!text) return defaultValue;
  if (!HasLeadingNumber(*text)) return std::nullopt;
  return ParseLeadingNumber(*text);
}

bool SettingsStore::Sync(QString* error) {
  if (registry_) {
    registry_->sync();
    if (registry_->status() == QSettings::NoError) return true;
    if (error) *error = QStringLiteral("The settings could not be saved in the registry.");
    return false;
  }
  if (!dirty_ || !writable_) return true;
  QString text;
  for (const Section& section : sections_) {
    for (const Line& line : section.lines) text += line.text + lineEnd_;
  }
  QString reason;
  const QString folder = QFileInfo(iniPath_).absolutePath();
  bool written = QDir().mkpath(folder);
  if (!written) reason = QStringLiteral("the folder %1 cannot be created").arg(QDir::toNativeSeparators(folder));
  else written = WriteFileAtomic(iniPath_, EncodeText(text, encoding_), &reason);
  if (!written) {
    if (error) {
      *error = QStringLiteral("The settings could not be saved to %1: %2.")
                   .arg(QDir::toNativeSeparators(iniPath_), reason);
    }
    return false;
  }
  dirty_ = false;
  return true;
}

QString SettingsStore::DefaultIniPath() {
#ifdef _WIN32
  return {};
#else
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/VexaFE/VexaFE.ini");
#endif
}

}  // namespace vexa
