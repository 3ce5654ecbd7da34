#include "platform/platform.h"
#include "platform/direct_start.h"

#include "common/files.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace vexa {

QString ShortPathOf(const QString& path) {
  const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
  wchar_t buffer[1024] = {};
  const DWORD n = GetShortPathNameW(wide.c_str(), buffer, static_cast<DWORD>(std::size(buffer)));
  if (n == 0 || n >= std::size(buffer) || buffer[0] == 0) return path;
  return QString::fromWCharArray(buffer);
}

namespace {

// The system's words for an error code, without the trailing line end. Some
// name the file in a placeholder ("%1 is not a valid Win32 application."):
// `subject` fills it, and no placeholder is left for the user to see.
QString SystemMessage(DWORD code, const QString& subject) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  QString text = n ? QString::fromWCharArray(buffer, static_cast<int>(n)).trimmed()
                   : QStringLiteral("Error %1.").arg(code);
  if (buffer) LocalFree(buffer);
  text.replace(QStringLiteral("%1"), subject);
  static const QRegularExpression otherPlaceholders(QStringLiteral("%[0-9]+"));
  return text.remove(otherPlaceholders).simplified();
}

Started Fail(QString* error, DWORD code, const QString& subject) {
  if (error) *error = SystemMessage(code, subject);
  return {};
}

class Win32Platform : public Platform {
 public:
  quintptr FindTopLevelWindow(const QString& title) override {
    const std::wstring wide = title.toStdWString();
    return reinterpret_cast<quintptr>(FindWindowW(nullptr, wide.c_str()));
  }

  QList<quintptr> TopLevelWindows(const QString& title) override {
    const std::wstring wide = title.toStdWString();
    QList<quintptr> windows;
    // Each call goes on after the window found before; one that comes round
    // again (moved behind meanwhile) ends the search.
    for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, nullptr, wide.c_str())) != nullptr;) {
      const auto id = reinterpret_cast<quintptr>(w);
      if (windows.contains(id)) break;
      windows << id;
    }
    return windows;
  }

  bool ShellOpen(const QString& target) override {
    const bool isAddress = target.contains(QStringLiteral("://"));
    const std::wstring wide = (isAddress ? target : QDir::toNativeSeparators(target)).toStdWString();
    const HINSTANCE r = ShellExecuteW(nullptr, nullptr, wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(r) > 32;
  }

  Started StartEmulator(const EmulatorStart& start, QString* error = nullptr) override {
    const std::wstring folder = QDir::toNativeSeparators(start.workingFolder).toStdWString();
    const wchar_t* workingFolder = folder.empty() ? nullptr : folder.c_str();
    const std::wstring program = QDir::toNativeSeparators(start.program).toStdWString();
    // Only the command interpreter runs the batch file, and only it sends the
    // emulator's output to the file there. A batch file that cannot be written
    // leaves a start of the program itself, its output not captured.
    QString batch;
    if (!start.batchText.isEmpty()) {
      batch = QDir(start.workingFolder).filePath(QStringLiteral("VexaFE.bat"));
      DeleteFileQuiet(batch);
      if (!WriteFileAtomic(batch, start.batchText) || !FileExists(batch)) batch.clear();
    }
    // The command interpreter starts whether or not the program is there: look first.
    const QString name = QFileInfo(start.program).fileName();
    if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES) return Fail(error, GetLastError(), name);
    if (batch.isEmpty()) {
      const std::wstring parameters = start.argumentText.toStdWString();
      const HINSTANCE r = ShellExecuteW(nullptr, nullptr, program.c_str(), parameters.c_str(), workingFolder,
                                        SW_SHOWNORMAL);
      if (reinterpret_cast<INT_PTR>(r) <= 32) return Fail(error, GetLastError(), name);
      return {true, false};
    }
    // The command interpreter runs the batch; /d keeps AutoRun commands out.
    const std::wstring interpreter = CommandInterpreter();
    std::wstring commandLine = L"\"" + interpreter + L"\" /d /c " + BatchArgument(start.workingFolder, batch);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(interpreter.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workingFolder,
                        &startup, &process)) {
      return Fail(error, GetLastError(), QString::fromStdWString(interpreter));
    }
    CloseHandle(process.hThread);
    // The command interpreter ends with the emulator it runs.
    return {true, true, WatchProcessHandle(process.hProcess)};
  }

  EmbeddedFrame EmbeddedWindowFrame() override {
    const int frame = GetSystemMetrics(SM_CYFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    // 0 is what the calls give when they fail.
    if (caption <= 0) return {frame, 23};
    return {frame, frame + caption};
  }

  bool EmbedWindow(quintptr window, quintptr host) override {
    HWND w = reinterpret_cast<HWND>(window);
    HWND h = reinterpret_cast<HWND>(host);
    if (!IsWindow(w) || !IsWindow(h)) return false;
    SetParent(w, h);
    if (GetAncestor(w, GA_PARENT) != h) return false;
    ShowWindow(w, SW_SHOW);
    return true;
  }

  bool MoveEmbeddedWindow(quintptr window, const QRect& place) override {
    HWND w = reinterpret_cast<HWND>(window);
    return IsWindow(w) && MoveWindow(w, place.x(), place.y(), place.width(), place.height(), TRUE);
  }

  void ReleaseWindow(quintptr window) override {
    HWND w = reinterpret_cast<HWND>(window);
    if (!IsWindow(w)) return;
    SetParent(w, nullptr);
    ShowWindow(w, SW_HIDE);
    // As its close button would: the emulator ends its game its own way.
    PostMessageW(w, WM_CLOSE, 0, 0);
  }

  void FocusEmbeddedWindow(quintptr window) override {
    HWND w = reinterpret_cast<HWND>(window);
    // A child window shares its input with its parent's thread, so the focus
    // can be given to it although another program owns it.
    if (IsWindow(w) && IsWindowVisible(w)) SetFocus(w);
  }

  void KeepEscapeKey(quintptr window) override {
    escapeWindow_ = reinterpret_cast<HWND>(window);
    if (!escapeHook_) escapeHook_ = SetWindowsHookExW(WH_KEYBOARD_LL, EscapeHook, GetModuleHandleW(nullptr), 0);
  }

 private:
  // While the window that keeps Esc is in front and another program's window
  // in it has the focus (the game), Esc (with any modifiers) goes to the
  // window instead of the game. Our own menus and dialogs get it as usual.
  static LRESULT CALLBACK EscapeHook(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
      const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
      HWND window = escapeWindow_;
      // The game's window, put in with SetParent, keeps the styles of a
      // top-level window and can itself be the foreground window: what
      // counts is the top-level window it lies in.
      HWND front = GetForegroundWindow();
      if (key->vkCode == VK_ESCAPE && window && IsWindow(window) && front && GetAncestor(front, GA_ROOT) == window) {
        GUITHREADINFO gui = {};
        gui.cbSize = sizeof(gui);
        DWORD focusProcess = 0;
        if (GetGUIThreadInfo(0, &gui) && gui.hwndFocus) GetWindowThreadProcessId(gui.hwndFocus, &focusProcess);
        if (focusProcess && focusProcess != GetCurrentProcessId()) {
          PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
          return 1;
        }
      }
    }
    return CallNextHookEx(nullptr, code, message, data);
  }

  static inline HWND escapeWindow_ = nullptr;
  static inline HHOOK escapeHook_ = nullptr;

  // The batch file as cmd is to find it after /c. cmd expands %NAME% in its
  // own command line (not only in the batch), so a folder named "x%PATH%y"
  // would name another file: in the working folder the batch goes by its
  // plain name. Elsewhere the whole path, in the outer pair of quotes that cmd
  // strips from what follows /c.
  static std::wstring BatchArgument(const QString& workingFolder, const QString& batchPath) {
    const QFileInfo batch(batchPath);
    const QString name = batch.fileName();
    const bool plainName = !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
      return c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'-';
    });
    if (plainName && !workingFolder.isEmpty() &&
        QDir(workingFolder).absolutePath().compare(batch.absolutePath(), Qt::CaseInsensitive) == 0) {
      return L".\\" + name.toStdWString();
    }
    return L"\"\"" + QDir::toNativeSeparators(batchPath).toStdWString() + L"\"\"";
  }

  // %ComSpec%, else cmd.exe in the system folder.
  static std::wstring CommandInterpreter() {
    wchar_t buffer[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableW(L"ComSpec", buffer, MAX_PATH);
    if (n > 0 && n < MAX_PATH) return buffer;
    n = GetSystemDirectoryW(buffer, MAX_PATH);
    if (n > 0 && n < MAX_PATH) return std::wstring(buffer) + L"\\cmd.exe";
    return L"cmd.exe";
  }
};

}  // namespace

std::unique_ptr<Platform> CreateWin32Platform() {
  return std::make_unique<Win32Platform>();
}

}  // namespace vexa
#endif
