#pragma once
// The front end's per-user settings: text values addressed by section and key
// under the application name "VexaFE", each read with a default.
//
// SettingsStore is what every store does with what the program reads and sets;
// where the values are kept is a store of its own. The platform layer picks
// the user's store: on Windows the registry, under
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\VexaFE\<section>,
// where earlier front ends of this name kept theirs; elsewhere the INI file
// VexaFE/VexaFE.ini under the per-user configuration folder
// ($XDG_CONFIG_HOME, default ~/.config), one INI section per settings section.
//
// The INI file is read and written by IniSettingsStore itself, one "key=value"
// a line: a value is everything after the first "=", kept exactly as written
// (by hand or by the program), so paths with ",", ";", quotes or backslashes
// stay whole. Lines the store does not change are written back as they were.
//
// Both programs of the front end may run at once on the same file. Each store
// keeps only the keys its own program changed since it read them; a write takes
// a lock that the other program's store honours, reads the file afresh, puts in
// those keys and replaces the file. A key set to what this program read is no
// change, but it is written where the file on disk does not have it at all:
// then it cannot be the other program's. A read of a key first takes in the
// file again when it changed on disk, so what the other program wrote is seen.
//
// The lock is "VexaFE.ini.lock" beside the file (QLockFile). One that no live
// program holds is broken: QLockFile breaks that of a program gone from this
// computer, the store breaks one naming no program that nobody holds. One held
// by a live program, or made on another computer, is waited for; a folder in
// its place is no lock, and is reported as such at once.
//
// What differs by system is defined in settings_store_posix.cpp and in
// settings_store_win32.cpp.

#include "common/files.h"
#include "common/text.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vexa {

class SettingsStore {
 public:
  SettingsStore() = default;
  virtual ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  QString Get(const QString& section, const QString& key, const QString& defaultValue) const;
  // The stored text; none when the key is missing. For a default that is no
  // constant (it changes while the program runs): a later Set of a key read
  // missing here is always a change, whatever its value.
  std::optional<QString> Find(const QString& section, const QString& key) const;
  // A value equal to the one this program last read or wrote for the key is no
  // change: the other program may have changed it since. It is written only
  // where the store has no such key when it writes.
  void Set(const QString& section, const QString& key, const QString& value);
  // The stored text read by the leading-number rule; the default when the key is
  // missing; no value when the stored text is no number (the caller skips its step).
  std::optional<double> GetNumber(const QString& section, const QString& key, double defaultValue) const;
  // Adds `delta` to the whole number stored under the key, as the store holds it
  // when it writes, not as this program last read it: two programs adding to one
  // count at once both count. The sum is AddToCount's.
  void AddToNumber(const QString& section, const QString& key, qint64 delta);

  // How long a write waits for the other program's write to end; at shut-down,
  // the last chance to keep the changes, longer.
  static constexpr int kLockWaitMs = 5000;
  static constexpr int kShutDownLockWaitMs = 20000;

  // Writes this program's changes, keeping every other key as the store now
  // holds it. False when they could not be written; then `error` says where
  // and why (and what holds the file's lock, when that is why), and the
  // changes are kept for the next Sync.
  virtual bool Sync(QString* error = nullptr, int lockWaitMs = kLockWaitMs) = 0;
  // True while there are changes that Sync has not written.
  virtual bool HasChanges() const = 0;

  // What the user should be told about the store at start-up (a settings file
  // that could not be taken in, so this session's settings will not be saved).
  // Empty when all is well.
  virtual QString StartupProblem() const { return {}; }

  // While one lives, reads take in what the other program wrote only at the
  // first of them: a run of reads that belong together (a record for each game
  // of the list) looks at the store once, not once a key, and sees one state of it.
  class ReadBatch {
   public:
    explicit ReadBatch(const SettingsStore& store) : store_(store) { store_.BeginReadBatch(); }
    ~ReadBatch() { store_.EndReadBatch(); }
    ReadBatch(const ReadBatch&) = delete;
    ReadBatch& operator=(const ReadBatch&) = delete;

   private:
    const SettingsStore& store_;
  };

 protected:
  // For a store that looks for the other program's changes at each read.
  virtual void BeginReadBatch() const {}
  virtual void EndReadBatch() const {}
  // The stored text of a key; none when it is missing.
  virtual std::optional<QString> Read(const QString& section, const QString& key) const = 0;
  // Keeps `value` (as Storable made it). `ifMissing`: it is what this program
  // last saw, no change, so it only fills a key the store lacks when it writes.
  virtual void Write(const QString& section, const QString& key, const QString& value, bool ifMissing) = 0;
  // True while a change of the key (not a value set unchanged) waits for Sync.
  virtual bool ChangePending(const QString& section, const QString& key) const {
    (void)section;
    (void)key;
    return false;
  }
  // Adds to the stored whole number (see AddToNumber).
  virtual void Add(const QString& section, const QString& key, qint64 delta) = 0;
  // A value as the store can keep it.
  virtual QString Storable(const QString& value) const { return value; }

 private:
  static QString Id(const QString& section, const QString& key) { return section + u'\n' + key; }

  // The value this program last read or wrote per key: what a Set is compared
  // with. A key read while missing holds the default given; one read missing
  // through Find holds none.
  mutable QHash<QString, std::optional<QString>> seen_;
};

// A count as stored, plus `delta`: a stored text that is no whole number of at
// least 0 (missing, damaged, negative, too large) counts as 0, so the new value
// replaces it; the sum stops at the largest number a count can hold rather
// than turning negative.
qint64 AddToCount(const std::optional<QString>& stored, qint64 delta);

// Whether the computer a lock file names (QLockFile's host name) is this one.
bool IsThisComputer(const QString& host);

// The settings in an INI file (see above).
class IniSettingsStore : public SettingsStore {
 public:
  // How the file came to be the store. Portable: its presence beside the
  // programs chose it, so whatever stands there is meant as the settings: a
  // folder in its place is told at start too (as a fifo or a file that cannot
  // be read always is), not left to fail at the first write.
  enum class Origin { UserFolder, Portable };
  explicit IniSettingsStore(const QString& iniPath, Origin origin = Origin::UserFolder);
  ~IniSettingsStore() override;

  bool Sync(QString* error = nullptr, int lockWaitMs = kLockWaitMs) override;
  bool HasChanges() const override;
  // The settings file was something other than a regular file (a fifo, a
  // device; for a portable one also a folder) or could not be read, so it was
  // taken as missing and will not be written.
  QString StartupProblem() const override { return startupProblem_; }

 protected:
  std::optional<QString> Read(const QString& section, const QString& key) const override;
  void Write(const QString& section, const QString& key, const QString& value, bool ifMissing) override;
  // Kept as an addition, made to the value the file holds at each read and at
  // the write, under the lock.
  void Add(const QString& section, const QString& key, qint64 delta) override;
  bool ChangePending(const QString& section, const QString& key) const override;
  // A line end in a value would start a line of its own.
  QString Storable(const QString& value) const override;
  void BeginReadBatch() const override;
  void EndReadBatch() const override;

 private:
  struct Line {
    QString text;      // the line as written in the file
    QString key;       // the unescaped key of a "key=value" line; empty otherwise
    QString value;     // its value
    bool isEntry = false;
  };
  struct Section {
    QString name;      // unescaped; empty for the lines before the first header
    QList<Line> lines; // the header line first, when there is one
  };

  // What tells a changed file from the one read last: a write by the other
  // program replaces the file, so its identity changes even within one tick.
  struct Stamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Change {
    QString section;  // escaped, as in Section::name
    QString key;      // escaped, as in Line::key
    QString value;
    bool ifMissing = false;  // no change: only fills a key the file lacks
    bool add = false;        // adds `delta` to the number in the file; `value` unused
    qint64 delta = 0;
  };

  static Stamp StampOf(const QString& path);
  void load();
  // Takes in the file's current content with this program's changes on top,
  // and for a write also the values set unchanged that the file lacks.
  // Done or Missing when it did; otherwise nothing is changed.
  FileRead reload(bool toWrite = false) const;
  void refreshIfChanged() const;
  void parse(const QByteArray& bytes) const;
  void apply(const Change& change) const;
  Line* find(const QString& section, const QString& key) const;

  QString iniPath_;
  Origin origin_;
  mutable TextEncoding encoding_ = TextEncoding::Utf8;
  mutable QString lineEnd_ = SystemLineEnd();
  mutable QList<Section> sections_;
  mutable Stamp stamp_;
  // Open read batches, and whether the file was looked at in the outermost one.
  mutable int readBatches_ = 0;
  mutable bool lookedInBatch_ = false;
  // This program's changes not yet written, in the order they were made, and
  // the values set unchanged, for a file that lacks them.
  QList<Change> changes_;
  bool writable_ = true;
  QString startupProblem_;
};

}  // namespace vexa
