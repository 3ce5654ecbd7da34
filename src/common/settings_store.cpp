#include "common/settings_store.h"

#include "common/numbers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <algorithm>
#include <limits>

namespace vexa {

namespace {

// The bezel keys are game titles that hold "/" and "\". In the file they are
// escaped (with "%" escaping itself) so that no key reads as a path.
QString EscapeKey(const QString& key) {
  // Most keys hold none of them, and are shared rather than copied.
  if (std::none_of(key.begin(), key.end(), [](QChar c) { return c == u'%' || c == u'/' || c == u'\\'; })) return key;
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

// How long a lock that names no program (empty, cut short) must stay held by
// nobody before it is broken: far longer than QLockFile takes between making
// the file and holding it.
constexpr int kUnheldLockMs = 500;

// Takes the lock, waiting up to `waitMs` for a live program that holds it.
// Empty when it was taken, or when it cannot even be made (a read-only folder:
// the write then says why); otherwise what holds it, in the user's words.
QString TakeLock(QLockFile& lock, const QString& path, int waitMs) {
  const QDeadlineTimer deadline(waitMs);
  QElapsedTimer unheld;  // since when the lock has looked left by nobody
  for (;;) {
    if (lock.tryLock(0) || lock.error() != QLockFile::LockFailedError) return {};
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
      return QStringLiteral("in the place of its lock file %1 there is %2, which cannot be a lock and which no "
                            "program holds; remove it so that the settings can be saved")
          .arg(shown, info.isDir() ? QStringLiteral("a folder") : QStringLiteral("something that is no file"));
    }
    qint64 pid = 0;
    QString host, app;
    const bool named = lock.getLockInfo(&pid, &host, &app);
    const bool here = !named || host.isEmpty() || IsThisComputer(host);
    const WriterHold hold = WriterHoldOn(path);
    // QLockFile itself takes over the lock of a program gone from this
    // computer. One held by nobody here is left by nobody alive either.
    if (hold == WriterHold::None && here) {
      if (!unheld.isValid()) {
        unheld.start();
      } else if (unheld.elapsed() >= kUnheldLockMs && lock.removeStaleLockFile()) {
        unheld.invalidate();
        continue;
      }
    } else {
      unheld.invalidate();
    }
    if (deadline.hasExpired()) {
      const QString who = app.isEmpty() ? QStringLiteral("process %1").arg(pid)
                                        : QStringLiteral("%1 (process %2)").arg(app).arg(pid);
      if (named && !here) {
        return QStringLiteral("it stayed locked by %1 on the computer %2, which cannot be checked from here; if that "
                              "program no longer runs, delete %3")
            .arg(who, host, shown);
      }
      if (named) {
        return QStringLiteral("it stayed locked by %1, which still runs on this computer and has not finished its "
                              "write (lock file %2)")
            .arg(who, shown);
      }
      return QStringLiteral("it stayed locked by a program on this computer that has not finished its write "
                            "(lock file %1)")
          .arg(shown);
    }
    QThread::msleep(20);
  }
}


}  // namespace

qint64 AddToCount(const std::optional<QString>& stored, qint64 delta) {
  qint64 count = 0;
  if (stored) {
    bool ok = false;
    const qint64 value = TrimmedView(*stored).toLongLong(&ok);
    if (ok && value >= 0) count = value;
  }
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  if (delta > 0 && count > kMax - delta) return kMax;
  return std::max<qint64>(count + delta, 0);
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::Get(const QString& section, const QString& key, const QString& defaultValue) const {
  const QString result = Read(section, key).value_or(defaultValue);
  seen_.insert(Id(section, key), result);
  return result;
}

std::optional<QString> SettingsStore::Find(const QString& section, const QString& key) const {
  std::optional<QString> result = Read(section, key);
  seen_.insert(Id(section, key), result);
  return result;
}

std::optional<double> SettingsStore::GetNumber(const QString& section, const QString& key,
                                               double defaultValue) const {
  const std::optional<QString> text = Read(section, key);
  // What the caller was given, for telling a later Set of the same value from a change.
  seen_.insert(Id(section, key), text.value_or(NumberText(defaultValue)));
  if (!text) return defaultValue;
  if (!HasLeadingNumber(*text)) return std::nullopt;
  return ParseLeadingNumber(*text);
}

void SettingsStore::AddToNumber(const QString& section, const QString& key, qint64 delta) {
  // What the sum will be is known only when the store writes: a later Set of
  // the key is a change whatever its value.
  seen_.remove(Id(section, key));
  Add(section, key, delta);
}

void SettingsStore::Set(const QString& section, const QString& key, const QString& value) {
  const QString stored = Storable(value);
  const QString id = Id(section, key);
  bool ifMissing = false;
  if (!ChangePending(section, key)) {
    const auto seen = seen_.constFind(id);
    ifMissing = seen != seen_.cend() ? *seen == stored : Read(section, key) == stored;
  }
  seen_.insert(id, stored);
  Write(section, key, stored, ifMissing);
}

IniSettingsStore::IniSettingsStore(const QString& iniPath, Origin origin) : iniPath_(iniPath), origin_(origin) {
  load();
}

IniSettingsStore::~IniSettingsStore() = default;

void IniSettingsStore::load() {
  // A settings file we cannot take in is left alone: not read, not written over.
  const auto setAside = [this](const char* why) {
    writable_ = false;
    startupProblem_ = QStringLiteral("The settings file %1 %2. The settings of this session will not be saved.")
                          .arg(QDir::toNativeSeparators(iniPath_), QLatin1String(why));
  };
  // Writing would replace settings we never saw. A file that the other
  // program holds for a moment while it replaces it is tried again briefly.
  FileRead read = reload();
  for (QDeadlineTimer retry(kBusyFileRetryMs); read == FileRead::Failed && !retry.hasExpired(); read = reload()) {
    QThread::msleep(20);
  }
  switch (read) {
    case FileRead::Done:
    case FileRead::Missing:
      return;
    case FileRead::Folder:
      if (origin_ == Origin::Portable) return setAside("is a folder, not a file, and was not read");
      return parse({});  // holds no settings; a write says why it fails
    case FileRead::NotRegularFile:
      return setAside("is not a regular file and was not read");  // a fifo, a device
    case FileRead::Failed:
      return setAside("cannot be read");
  }
}

FileRead IniSettingsStore::reload(bool toWrite) const {
  const Stamp stamp = StampOf(iniPath_);
  QByteArray bytes;
  const FileRead read = ReadRegularFile(iniPath_, &bytes);
  if (read != FileRead::Done && read != FileRead::Missing) return read;
  parse(bytes);
  stamp_ = stamp;
  // Values set unchanged are put in by a write alone, where the file lacks them.
  for (const Change& change : changes_) {
    if (toWrite || !change.ifMissing) apply(change);
  }
  return read;
}

void IniSettingsStore::refreshIfChanged() const {
  // The file as it was at the start stays the program's view when it could not
  // be taken in then.
  if (!writable_) return;
  if (readBatches_ > 0) {
    if (lookedInBatch_) return;
    lookedInBatch_ = true;
  }
  if (StampOf(iniPath_) == stamp_) return;
  // A file that cannot be read now, or is no regular file, leaves what was read before.
  reload();
}

void IniSettingsStore::parse(const QByteArray& bytes) const {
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

void IniSettingsStore::BeginReadBatch() const {
  if (readBatches_++ == 0) lookedInBatch_ = false;
}

void IniSettingsStore::EndReadBatch() const { --readBatches_; }

IniSettingsStore::Line* IniSettingsStore::find(const QString& escapedSection, const QString& escapedKey) const {
  // The last of repeated sections or keys wins, as in other INI readers.
  for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
    if (s->name != escapedSection) continue;
    for (auto l = s->lines.rbegin(); l != s->lines.rend(); ++l) {
      if (l->isEntry && l->key == escapedKey) return &*l;
    }
  }
  return nullptr;
}

void IniSettingsStore::apply(const Change& change) const {
  if (change.add) {
    const Line* existing = find(change.section, change.key);
    const qint64 sum = AddToCount(existing ? std::optional<QString>(existing->value) : std::nullopt, change.delta);
    return apply(Change{change.section, change.key, QString::number(sum)});
  }
  const QString lineText = FileKey(change.key) + u'=' + change.value;
  if (Line* existing = find(change.section, change.key)) {
    // A line that already says so stays as it is written.
    if (!change.ifMissing && existing->value != change.value) *existing = Line{lineText, change.key, change.value, true};
    return;
  }
  auto s = std::find_if(sections_.rbegin(), sections_.rend(),
                        [&](const Section& candidate) { return candidate.name == change.section; });
  if (s == sections_.rend()) {
    sections_.append(Section{change.section, {Line{u'[' + FileKey(change.section) + u']', {}, {}, false}}});
    s = sections_.rbegin();
  }
  // After the section's last entry, so a blank line that parts it from the next stays last.
  auto& lines = s->lines;
  qsizetype at = lines.size();
  while (at > 1 && !lines[at - 1].isEntry && TrimmedView(lines[at - 1].text).isEmpty()) --at;
  lines.insert(at, Line{lineText, change.key, change.value, true});
}

std::optional<QString> IniSettingsStore::Read(const QString& section, const QString& key) const {
  refreshIfChanged();
  const Line* line = find(EscapeKey(section), EscapeKey(key));
  if (!line) return std::nullopt;
  return line->value;
}

QString IniSettingsStore::Storable(const QString& value) const { return OneLine(value); }

bool IniSettingsStore::ChangePending(const QString& section, const QString& key) const {
  const QString escapedSection = EscapeKey(section);
  const QString escapedKey = EscapeKey(key);
  return std::any_of(changes_.begin(), changes_.end(), [&](const Change& c) {
    return c.section == escapedSection && c.key == escapedKey && !c.ifMissing;
  });
}

void IniSettingsStore::Write(const QString& section, const QString& key, const QString& value, bool ifMissing) {
  const QString escapedSection = EscapeKey(section);
  const QString escapedKey = EscapeKey(key);
  auto change = std::find_if(changes_.begin(), changes_.end(), [&](const Change& c) {
    return c.section == escapedSection && c.key == escapedKey;
  });
  // A key first set unchanged and changed now takes the place of a change made
  // now; a value set takes the place of an addition.
  if (change != changes_.end() && (change->ifMissing != ifMissing || change->add)) {
    changes_.erase(change);
    change = changes_.end();
  }
  if (change != changes_.end()) change->value = value;
  else changes_.append(Change{escapedSection, escapedKey, value, ifMissing});
  if (!ifMissing) apply(Change{escapedSection, escapedKey, value});
}

void IniSettingsStore::Add(const QString& section, const QString& key, qint64 delta) {
  const QString escapedSection = EscapeKey(section);
  const QString escapedKey = EscapeKey(key);
  auto change = std::find_if(changes_.begin(), changes_.end(), [&](const Change& c) {
    return c.section == escapedSection && c.key == escapedKey;
  });
  // Adding to a value this program set is setting the sum.
  if (change != changes_.end() && !change->add && !change->ifMissing) {
    const QString sum = QString::number(AddToCount(change->value, delta));
    change->value = sum;
    apply(Change{escapedSection, escapedKey, sum});
    return;
  }
  if (change != changes_.end() && change->ifMissing) changes_.erase(change);
  change = std::find_if(changes_.begin(), changes_.end(), [&](const Change& c) {
    return c.section == escapedSection && c.key == escapedKey && c.add;
  });
  if (change != changes_.end()) change->delta += delta;
  else changes_.append(Change{escapedSection, escapedKey, {}, false, true, delta});
  apply(Change{escapedSection, escapedKey, {}, false, true, delta});
}

bool IniSettingsStore::HasChanges() const {
  return std::any_of(changes_.begin(), changes_.end(), [](const Change& c) { return !c.ifMissing; });
}

bool IniSettingsStore::Sync(QString* error, int lockWaitMs) {
  if (changes_.isEmpty() || !writable_) return true;
  const auto fail = [&](const QString& reason) {
    if (error) {
      *error = QStringLiteral("The settings could not be saved to %1: %2.")
                   .arg(QDir::toNativeSeparators(iniPath_), reason);
    }
    return false;
  };
  // Values set unchanged need a write only where the file on disk lacks them.
  if (!HasChanges()) {
    reload();
    if (std::all_of(changes_.begin(), changes_.end(), [this](const Change& c) { return find(c.section, c.key); })) {
      changes_.clear();
      return true;
    }
  }
  const QString folder = QFileInfo(iniPath_).absolutePath();
  if (!QDir().mkpath(folder)) {
    return fail(QStringLiteral("the folder %1 cannot be created").arg(QDir::toNativeSeparators(folder)));
  }
  // The other program writes the same file: one at a time, each on top of what
  // the other wrote.
  const QString lockPath = iniPath_ + QStringLiteral(".lock");
  QLockFile lock(lockPath);
  if (const QString held = TakeLock(lock, lockPath, lockWaitMs); !held.isEmpty()) return fail(held);
  switch (reload(/*toWrite=*/true)) {
    case FileRead::Done:
    case FileRead::Missing:
      break;
    case FileRead::Failed:
      return fail(QStringLiteral("it cannot be read"));
    default:
      return fail(QStringLiteral("it is not a regular file"));
  }
  QString text;
  for (const Section& section : sections_) {
    for (const Line& line : section.lines) text += line.text + lineEnd_;
  }
  if (QString reason; !WriteFileAtomic(iniPath_, EncodeText(text, encoding_), &reason)) return fail(reason);
  stamp_ = StampOf(iniPath_);
  changes_.clear();
  return true;
}

}  // namespace vexa
