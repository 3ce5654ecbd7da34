#pragma once
// The front end's registry key for the Windows tests: reg.exe to set and read
// it as a user (or regedit) would, and a backup that puts the key of the user
// running the tests back as it was.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vexa::test {

inline const QString kRegistryKey = QStringLiteral("HKCU\\Software\\VB and VBA Program Settings\\VexaFE");

inline int Reg(const QStringList& arguments, QString* output = nullptr) {
  QProcess reg;
  reg.start(QStringLiteral("reg.exe"), arguments);
  if (!reg.waitForFinished(30000)) return -1;
  if (output) *output = QString::fromLocal8Bit(reg.readAllStandardOutput());
  return reg.exitCode();
}

// Sets a value of the front end's key as "reg add" does: REG_SZ unless told.
inline int RegAdd(const QString& section, const QString& name, const QString& data,
                  const QString& type = QStringLiteral("REG_SZ")) {
  return Reg({"add", kRegistryKey + u'\\' + section, "/v", name, "/t", type, "/d", data, "/f"});
}

// What "reg query" says a value is: its type and data ("REG_SZ 3"), or empty when missing.
inline QString RegQuery(const QString& section, const QString& name) {
  QString out;
  if (Reg({"query", kRegistryKey + u'\\' + section, "/v", name}, &out) != 0) return {};
  for (const QString& line : out.split(u'\n')) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(name + QStringLiteral("    "))) return trimmed.mid(name.size()).simplified();
  }
  return {};
}

// Whether the front end's key exists at all.
inline bool RegKeyExists() { return Reg({"query", kRegistryKey}) == 0; }

// Saves the whole key now and puts it back (or removes it, when there was none) at the end.
class RegistryBackup {
 public:
  RegistryBackup() {
    saved_ = Reg({"export", kRegistryKey, dir_.filePath("saved.reg"), "/y"}) == 0;
    Reg({"delete", kRegistryKey, "/f"});
  }
  ~RegistryBackup() {
    Reg({"delete", kRegistryKey, "/f"});
    if (saved_) Reg({"import", dir_.filePath("saved.reg")});
  }
  RegistryBackup(const RegistryBackup&) = delete;
  RegistryBackup& operator=(const RegistryBackup&) = delete;

 private:
  QTemporaryDir dir_;
  bool saved_ = false;
};

}  // namespace vexa::test
