// The programs' real start, as the user waits for it: from the process being
// started to its main window being mapped on an X server, against a bare Qt
// Widgets window (a list of 200 lines) started the same way. Everything a
// start does is in it: the X connection, SDL, the single-instance lock, the
// settings file, and whatever talks to a session bus. The goal is a ratio of
// at most 1.10, with a session bus and without one.
//
// Usage: window_start_bench [runs] [bus|nobus]   (20 runs, both cases, by default)
//
// It starts its own Xvfb (no window manager) and, for the "bus" case, a private
// `dbus-daemon --session`; each program gets a home, a runtime folder and a
// settings file of its own (an emulator folder of release 1.1), so nothing of
// the user's is read or changed. The programs are started in turn, round by
// round, in a rotating order; each is closed as a window manager would close it
// (WM_DELETE_WINDOW), so it saves its settings and frees its lock as usual.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The length by which the front end knows release 1.1.
constexpr std::size_t kRelease11Length = 664064;
constexpr auto kMapTimeout = std::chrono::seconds(20);
constexpr auto kExitTimeout = std::chrono::seconds(10);

// The X server and the bus, ended on the way out, whichever way that is.
std::vector<pid_t> helpers;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "window_start_bench: %s\n", what.c_str());
  for (const pid_t pid : helpers) kill(pid, SIGTERM);
  std::exit(1);
}

// A helper process (the X server, the bus) that prints one line on `fd` when ready.
struct Helper {
  pid_t pid = -1;
  std::string line;
};

Helper StartHelper(std::vector<std::string> argv, const std::vector<std::string>& env) {
  int fds[2];
  if (pipe(fds) != 0) Fail("pipe");
  for (std::string& arg : argv) {
    if (const std::size_t at = arg.find("@FD@"); at != std::string::npos) arg.replace(at, 4, std::to_string(fds[1]));
  }
  Helper helper;
  helper.pid = fork();
  if (helper.pid < 0) Fail("fork");
  if (helper.pid == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (std::string& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(fds[1]);
  helpers.push_back(helper.pid);
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') helper.line += c;
  close(fds[0]);
  if (helper.line.empty()) Fail("could not start " + argv[0]);
  return helper;
}

void StopHelper(Helper& helper) {
  if (helper.pid <= 0) return;
  kill(helper.pid, SIGTERM);
  waitpid(helper.pid, nullptr, 0);
  helpers.erase(std::remove(helpers.begin(), helpers.end(), helper.pid), helpers.end());
  helper.pid = -1;
}

std::vector<std::string> Environment(const std::vector<std::pair<std::string, std::string>>& set) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    const bool replaced = std::any_of(set.begin(), set.end(), [&](const auto& s) { return s.first == name; });
    static const char* const kDropped[] = {"DISPLAY",        "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                                           "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"};
    const bool dropped =
        std::any_of(std::begin(kDropped), std::end(kDropped), [&](const char* d) { return name == d; });
    if (!replaced && !dropped) env.push_back(entry);
  }
  for (const auto& [name, value] : set) env.push_back(name + '=' + value);
  return env;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) Fail("cannot write " + path.string());
}

struct Program {
  const char* name;
  const char* path;
  std::vector<std::string> env;  // for the current case
  std::vector<double> ms;
  std::vector<double> cpuMs;  // CPU time of all its threads until mapped
};

class Display {
 public:
  explicit Display(const std::string& name) : c_(xcb_connect(name.c_str(), nullptr)) {
    if (xcb_connection_has_error(c_)) Fail("cannot connect to the X server");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    pidAtom_ = Atom("_NET_WM_PID");
    protocolsAtom_ = Atom("WM_PROTOCOLS");
    deleteAtom_ = Atom("WM_DELETE_WINDOW");
  }
  ~Display() { xcb_disconnect(c_); }

  // Waits for a top-level window of `pid` to be mapped: the window, or nothing
  // when the process ended or the time ran out.
  std::optional<xcb_window_t> WaitForMap(pid_t pid, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
        std::optional<xcb_window_t> mapped;
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
          const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
          if (map->event == root_) mapped = map->window;
        }
        std::free(event);
        if (mapped && PidOf(*mapped) == pid) return mapped;
      }
      if (xcb_connection_has_error(c_)) Fail("lost the X server");
      if (waitpid(pid, nullptr, WNOHANG) == pid) return std::nullopt;
      pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
      poll(&fd, 1, 20);
    }
    return std::nullopt;
  }

  // As a window manager closes a window.
  void Close(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocolsAtom_;
    message.data.data32[0] = deleteAtom_;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(c_);
  }

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply) Fail("cannot intern an atom");
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
  }

  pid_t PidOf(xcb_window_t window) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = -1;
    if (reply && xcb_get_property_value_length(reply) == 4) {
      pid = static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
    }
    std::free(reply);
    return pid;
  }

  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
  xcb_atom_t pidAtom_ = 0;
  xcb_atom_t protocolsAtom_ = 0;
  xcb_atom_t deleteAtom_ = 0;
};

// The CPU time that all threads of `pid` have run so far, in milliseconds
// (the scheduler's own count, in nanoseconds): unlike the time to the window,
// it hardly moves when other programs load the machine.
double CpuMs(pid_t pid) {
  double ns = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "schedstat");
    double run = 0;
    if (in >> run) ns += run;
  }
  return ns / 1e6;
}

// One start: the milliseconds from the spawn to the window mapped, and the CPU
// time spent until then. The program is then closed and waited for.
std::pair<double, double> StartOnce(Display& display, Program& program) {
  std::vector<char*> envp;
  for (std::string& e : program.env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program.path), nullptr};
  pid_t pid = -1;
  const Clock::time_point begin = Clock::now();
  const int error = posix_spawn(&pid, program.path, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) Fail(std::string("cannot start ") + program.path);
  const std::optional<xcb_window_t> window = display.WaitForMap(pid, begin + kMapTimeout);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  const double cpu = CpuMs(pid);
  if (!window) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    Fail(std::string(program.name) + " showed no window");
  }
  display.Close(*window);
  const Clock::time_point deadline = Clock::now() + kExitTimeout;
  while (waitpid(pid, nullptr, WNOHANG) != pid) {
    if (Clock::now() > deadline) {
      std::fprintf(stderr, "window_start_bench: %s did not close; killed\n", program.name);
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      break;
    }
    usleep(2000);
  }
  return {ms, cpu};
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const double at = p * static_cast<double>(v.size() - 1);
  const auto lo = static_cast<std::size_t>(at);
  const std::size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

// A home with the front end's settings file, a runtime folder for the lock,
// and an emulator folder; the environment that points there.
std::vector<std::pair<std::string, std::string>> MakeUser(const fs::path& root, const std::string& display) {
  const fs::path home = root / "home";
  const fs::path emulator = home / "games" / "vexa";
  const fs::path runtime = root / "runtime";
  fs::create_directories(home / ".config" / "VexaFE");
  fs::create_directories(emulator / "roms");
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  WriteFile(emulator / "Vexa.exe", std::string(kRelease11Length, '\0'));
  for (const char* romset : {"game1.zip", "game2.zip", "game3.zip"}) WriteFile(emulator / "roms" / romset, "PK");
  WriteFile(home / ".config" / "VexaFE" / "VexaFE.ini", "[Settings]\nAppPath=" + emulator.string() + "/\n");
  return {{"DISPLAY", display},
          {"HOME", home.string()},
          {"XDG_CONFIG_HOME", (home / ".config").string()},
          {"XDG_CACHE_HOME", (home / ".cache").string()},
          {"XDG_DATA_HOME", (home / ".local" / "share").string()},
          {"XDG_RUNTIME_DIR", runtime.string()}};
}

void RunCase(Display& display, std::vector<Program>& programs, int runs, const std::string& title) {
  for (Program& p : programs) {
    p.ms.clear();
    p.cpuMs.clear();
  }
  // Not counted: the first start writes the settings of the release it found,
  // and fills the file cache.
  for (int warm = 0; warm < 2; ++warm) {
    for (Program& p : programs) StartOnce(display, p);
  }
  for (int round = 0; round < runs; ++round) {
    for (std::size_t i = 0; i < programs.size(); ++i) {
      Program& p = programs[(i + static_cast<std::size_t>(round)) % programs.size()];
      const auto [ms, cpu] = StartOnce(display, p);
      p.ms.push_back(ms);
      p.cpuMs.push_back(cpu);
    }
  }
  const double bare = Percentile(programs[0].ms, 0.5);
  std::printf("%s, %d interleaved runs each: process start to main window mapped\n", title.c_str(), runs);
  for (const Program& p : programs) {
    std::printf("  %-12s median %6.1f ms  (quartiles %6.1f - %6.1f, min %6.1f, max %6.1f)", p.name,
                Percentile(p.ms, 0.5), Percentile(p.ms, 0.25), Percentile(p.ms, 0.75), Percentile(p.ms, 0),
                Percentile(p.ms, 1));
    if (&p != &programs[0]) std::printf("  ratio %.2f", Percentile(p.ms, 0.5) / bare);
    std::printf("\n");
  }
  const double bareCpu = Percentile(programs[0].cpuMs, 0.5);
  std::printf("  CPU time of all threads until mapped (little moved by other load):\n");
  for (const Program& p : programs) {
    std::printf("  %-12s median %6.1f ms  (min %6.1f, max %6.1f)", p.name, Percentile(p.cpuMs, 0.5),
                Percentile(p.cpuMs, 0), Percentile(p.cpuMs, 1));
    if (&p != &programs[0]) std::printf("  ratio %.2f", Percentile(p.cpuMs, 0.5) / bareCpu);
    std::printf("\n");
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const std::string only = argc > 2 ? argv[2] : "";
  signal(SIGPIPE, SIG_IGN);

  char pattern[] = "/tmp/window_start_bench.XXXXXX";
  if (!mkdtemp(pattern)) Fail("mkdtemp");
  const fs::path root(pattern);

  Helper xserver = StartHelper({"Xvfb", "-displayfd", "@FD@", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                "-noreset"},
                               Environment({}));
  const std::string displayName = ':' + xserver.line;

  std::vector<Program> programs = {{"bare window", VEXA_BENCH_BARE_WINDOW, {}, {}},
                                   {"VexaFE2", VEXA_BENCH_WIDE_PROGRAM, {}, {}},
                                   {"VexaFE", VEXA_BENCH_COMPACT_PROGRAM, {}, {}}};
  std::vector<std::vector<std::pair<std::string, std::string>>> users;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    users.push_back(MakeUser(root / ("user" + std::to_string(i)), displayName));
  }

  {
    Display display(displayName);
    std::printf("Xvfb on %s, no window manager\n", displayName.c_str());
    if (only.empty() || only == "nobus") {
      for (std::size_t i = 0; i < programs.size(); ++i) programs[i].env = Environment(users[i]);
      RunCase(display, programs, runs, "Without a session bus (DBUS_SESSION_BUS_ADDRESS unset)");
    }
    if (only.empty() || only == "bus") {
      Helper bus = StartHelper({"dbus-daemon", "--session", "--nofork", "--print-address=@FD@"},
                               Environment({{"DISPLAY", displayName}}));
      for (std::size_t i = 0; i < programs.size(); ++i) {
        auto env = users[i];
        env.emplace_back("DBUS_SESSION_BUS_ADDRESS", bus.line);
        programs[i].env = Environment(env);
      }
      RunCase(display, programs, runs, "With a private session bus");
      StopHelper(bus);
    }
  }
  StopHelper(xserver);
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
