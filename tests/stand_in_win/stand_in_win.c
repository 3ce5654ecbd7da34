/* A stand-in for the emulator on Windows: a console program, as the emulator
 * is, that the Windows tests and the Windows package's demo folder start for
 * real. Plain C and the Win32 API only, so that it runs wherever the front end
 * does, wine included.
 *
 * Told what to do by "stand_in.txt" in its own folder, one "key=value" a line:
 *   print=TEXT          writes TEXT and a line end to standard output (repeatable)
 *   window=TITLE        opens a top-level window with this title; "1.1" and "0.9"
 *                       stand for the titles of those releases of the emulator
 *   window_delay_ms=N   ... N milliseconds after the start
 *   lifetime_ms=N       quits after N milliseconds (default 60000); without a
 *                       window it quits at once after printing
 * Each start appends to "stand_in_runs.txt" in the same folder, in UTF-8:
 *   start pid=N
 *   cmdline=the command line as the program got it
 *   cwd=the working folder
 *   arg=each argument, one line each
 *   end
 * and, while its window is open, "window pid=N hwnd=0x..." once it is shown,
 * "key pid=N vk=N" for each key the window gets, and "close pid=N toplevel=0|1
 * visible=0|1" when it is asked to close (toplevel: the desktop is its parent).
 */
#define WIN32_LEAN_AND_MEAN
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#include <windows.h>
#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

/* The titles of the emulator's main window, releases 1.1 and 0.9. */
static const wchar_t kTitle11[] = L"Vexa 1.1 - (c) 1997-2005 the Vexa Team (http://www.vexa.example.org)";
static const wchar_t kTitle09[] =
    L"Vexa 2002 0.9-beta - (c) 1997-2002 the Vexa Team (http://vexa.example.net)";

static wchar_t g_folder[MAX_PATH];
static wchar_t g_title[1024];
static DWORD g_delay_ms;
static DWORD g_lifetime_ms = 60000;

enum { kMaxPrints = 64 };
static char* g_prints[kMaxPrints];
static int g_print_count;

static void AppendRecord(const wchar_t* text) {
  wchar_t path[MAX_PATH + 32];
  swprintf(path, sizeof path / sizeof path[0], L"%ls\\stand_in_runs.txt", g_folder);
  /* Several starts may write at once: append-only handle, one write a record. */
  HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
  if (bytes > 1) {
    char* utf8 = malloc((size_t)bytes);
    if (utf8) {
      WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, bytes, NULL, NULL);
      DWORD written = 0;
      WriteFile(file, utf8, (DWORD)(bytes - 1), &written, NULL);
      free(utf8);
    }
  }
  CloseHandle(file);
}

/* Appends `piece` to the growing record text `*text`. */
static void Add(wchar_t** text, size_t* size, const wchar_t* piece) {
  size_t used = *text ? wcslen(*text) : 0;
  size_t need = used + wcslen(piece) + 1;
  if (need > *size) {
    size_t grown = need * 2;
    wchar_t* bigger = realloc(*text, grown * sizeof(wchar_t));
    if (!bigger) return;
    *text = bigger;
    *size = grown;
    if (used == 0) (*text)[0] = 0;
  }
  wcscat(*text, piece);
}

static void RecordStart(void) {
  wchar_t* text = NULL;
  size_t size = 0;
  wchar_t line[64];
  swprintf(line, 64, L"start pid=%lu\r\n", (unsigned long)GetCurrentProcessId());
  Add(&text, &size, line);
  Add(&text, &size, L"cmdline=");
  Add(&text, &size, GetCommandLineW());
  Add(&text, &size, L"\r\ncwd=");
  wchar_t cwd[MAX_PATH * 2] = L"";
  GetCurrentDirectoryW(MAX_PATH * 2, cwd);
  Add(&text, &size, cwd);
  Add(&text, &size, L"\r\n");
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; argv && i < argc; ++i) {
    Add(&text, &size, L"arg=");
    Add(&text, &size, argv[i]);
    Add(&text, &size, L"\r\n");
  }
  if (argv) LocalFree(argv);
  Add(&text, &size, L"end\r\n");
  if (text) AppendRecord(text);
  free(text);
}

static void ReadControlFile(void) {
  wchar_t path[MAX_PATH + 32];
  swprintf(path, sizeof path / sizeof path[0], L"%ls\\stand_in.txt", g_folder);
  FILE* file = _wfopen(path, L"rb");
  if (!file) return;
  char line[4096];
  while (fgets(line, sizeof line, file)) {
    line[strcspn(line, "\r\n")] = 0;
    char* eq = strchr(line, '=');
    if (!eq) continue;
    *eq = 0;
    const char* key = line;
    const char* value = eq + 1;
    if (strcmp(key, "print") == 0 && g_print_count < kMaxPrints) {
      g_prints[g_print_count++] = _strdup(value);
    } else if (strcmp(key, "window") == 0) {
      if (strcmp(value, "1.1") == 0) wcscpy(g_title, kTitle11);
      else if (strcmp(value, "0.9") == 0) wcscpy(g_title, kTitle09);
      else MultiByteToWideChar(CP_UTF8, 0, value, -1, g_title, (int)(sizeof g_title / sizeof g_title[0]));
    } else if (strcmp(key, "window_delay_ms") == 0) {
      g_delay_ms = (DWORD)strtoul(value, NULL, 10);
    } else if (strcmp(key, "lifetime_ms") == 0) {
      g_lifetime_ms = (DWORD)strtoul(value, NULL, 10);
    }
  }
  fclose(file);
}

static void Print(void) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  for (int i = 0; i < g_print_count; ++i) {
    DWORD written = 0;
    if (out && out != INVALID_HANDLE_VALUE) {
      WriteFile(out, g_prints[i], (DWORD)strlen(g_prints[i]), &written, NULL);
      WriteFile(out, "\r\n", 2, &written, NULL);
    }
  }
}

enum { kTimerShow = 1, kTimerQuit = 2 };

/* A game screen that shows where it is cut: a red line along each edge and a
 * cross through the middle. */
static void Paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r;
  GetClientRect(window, &r);
  HBRUSH blue = CreateSolidBrush(RGB(20, 40, 120));
  FillRect(dc, &r, blue);
  DeleteObject(blue);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, red);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  SelectObject(dc, white);
  MoveToEx(dc, r.left, r.top, NULL);
  LineTo(dc, r.right, r.bottom);
  MoveToEx(dc, r.right - 1, r.top, NULL);
  LineTo(dc, r.left - 1, r.bottom);
  SelectObject(dc, old);
  DeleteObject(red);
  DeleteObject(white);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  DrawTextW(dc, g_title, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EndPaint(window, &ps);
}

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  wchar_t line[96];
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_KEYDOWN:
      swprintf(line, 96, L"key pid=%lu vk=%u\r\n", (unsigned long)GetCurrentProcessId(), (unsigned)wp);
      AppendRecord(line);
      return 0;
    case WM_TIMER:
      if (wp == kTimerShow) {
        KillTimer(window, kTimerShow);
        SetWindowTextW(window, g_title);
        ShowWindow(window, SW_SHOWNORMAL);
        swprintf(line, 96, L"window pid=%lu hwnd=0x%llx\r\n", (unsigned long)GetCurrentProcessId(),
                 (unsigned long long)(ULONG_PTR)window);
        AppendRecord(line);
      } else if (wp == kTimerQuit) {
        DestroyWindow(window);
      }
      return 0;
    case WM_CLOSE:
      /* Where the window stands when it is asked to close: a window given back
       * by the front end has the desktop for its parent and is hidden. */
      swprintf(line, 96, L"close pid=%lu toplevel=%d visible=%d\r\n", (unsigned long)GetCurrentProcessId(),
               GetAncestor(window, GA_PARENT) == GetDesktopWindow(), IsWindowVisible(window) ? 1 : 0);
      AppendRecord(line);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wp, lp);
  }
}

int main(void) {
  GetModuleFileNameW(NULL, g_folder, MAX_PATH);
  wchar_t* slash = wcsrchr(g_folder, L'\\');
  if (slash) *slash = 0;
  RecordStart();
  ReadControlFile();
  Print();
  if (!g_title[0]) return 0;

  WNDCLASSW wc = {0};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(NULL);
  wc.hCursor = LoadCursor(NULL, IDC_ARROW);
  wc.lpszClassName = L"VexaStandIn";
  RegisterClassW(&wc);
  /* The window exists from the start, untitled and hidden, so that it appears
   * on time: only its title and its showing wait. */
  RECT r = {0, 0, 640, 480};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowW(wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 40, 40, r.right - r.left,
                              r.bottom - r.top, NULL, NULL, wc.hInstance, NULL);
  if (!window) return 1;
  SetTimer(window, kTimerShow, g_delay_ms ? g_delay_ms : USER_TIMER_MINIMUM, NULL);
  SetTimer(window, kTimerQuit, g_lifetime_ms, NULL);
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
