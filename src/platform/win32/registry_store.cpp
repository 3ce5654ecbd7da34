// The user's settings in the Windows registry, where earlier front ends of this
// name kept theirs (see settings_store.h).
#include "common/settings_store.h"
#include "platform/platform.h"

#include <windows.h>

#include <memory>

namespace vexa {

namespace {

// The registry keeps the settings as the VB runtime's SaveSetting did: a key
// per section under this one, each setting a REG_SZ value named as it stands,
// "/" and "\" included.
std::wstring RegistryKey(const QString& section) {
  return (QStringLiteral("Software\\VB and VBA Program Settings\\VexaFE\\") + section).toStdWString();
}

std::optional<QString> RegistryRead(const QString& section, const QString& key) {
  const std::wstring subkey = RegistryKey(section);
  const std::wstring name = key.toStdWString();
  const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), flags, nullptr, nullptr, &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), flags, nullptr, text.data(), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return QString::fromWCharArray(text.c_str());  // up to the terminating zero
}

bool RegistryWrite(const QString& section, const QString& key, const QString& value) {
  const std::wstring subkey = RegistryKey(section);
  const std::wstring name = key.toStdWString();
  const std::wstring data = value.toStdWString();
  return RegSetKeyValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), REG_SZ, data.c_str(),
                         static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// The registry keeps each value on its own and is always current: writing a
// value is all there is, and reading one reads what the other program wrote.
class RegistrySettingsStore : public SettingsStore {
 public:
  bool Sync(QString* error, int) override {
    if (!failed_) return true;
    failed_ = false;
    if (error) *error = QStringLiteral("The settings could not be saved in the registry.");
    return false;
  }
  bool HasChanges() const override { return false; }

 protected:
  std::optional<QString> Read(const QString& section, const QString& key) const override {
    return RegistryRead(section, key);
  }
  // One that fails is told at the next Sync.
  void Write(const QString& section, const QString& key, const QString& value, bool ifMissing) override {
    if (ifMissing && RegistryRead(section, key)) return;
    if (!RegistryWrite(section, key, value)) failed_ = true;
  }
  // Read and written at once, so what the other program added meanwhile stays
  // counted; summed as the INI file's counts are.
  void Add(const QString& section, const QString& key, qint64 delta) override {
    if (!RegistryWrite(section, key, QString::number(AddToCount(RegistryRead(section, key), delta)))) failed_ = true;
  }

 private:
  bool failed_ = false;  // a write failed since the last Sync
};

}  // namespace

std::unique_ptr<SettingsStore> CreateRegistrySettingsStore() { return std::make_unique<RegistrySettingsStore>(); }

}  // namespace vexa
