#include "platform/sdl/sdl_joysticks.h"

#include <SDL.h>

#include <QMetaObject>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexa {

namespace {

// SDL is loaded when the joysticks are first wanted, not with the program:
// it brings some thirty libraries (sound, Wayland, X11 extensions) that a
// start would otherwise wait for the system to load. Windows links it.
#define VEXA_SDL_FUNCTIONS(X)                                                                                    \
  X(SDL_EventState) X(SDL_FlushEvents) X(SDL_GameControllerMappingForDeviceIndex) X(SDL_InitSubSystem)          \
  X(SDL_JoystickClose) X(SDL_JoystickGetDeviceInstanceID) X(SDL_JoystickInstanceID) X(SDL_JoystickNumButtons)   \
  X(SDL_JoystickNumHats) X(SDL_JoystickOpen) X(SDL_NumJoysticks) X(SDL_PeepEvents) X(SDL_PumpEvents)            \
  X(SDL_QuitSubSystem) X(SDL_SetHint) X(SDL_TLSCleanup) X(SDL_free)

struct Sdl {
#define VEXA_SDL_POINTER(name) decltype(&::name) name = nullptr;
  VEXA_SDL_FUNCTIONS(VEXA_SDL_POINTER)
#undef VEXA_SDL_POINTER
};

// Null when the library or one of its functions is missing. Loaded once and
// kept: SDL is never unloaded while the program runs.
const Sdl* LoadSdl() {
  static const std::optional<Sdl> loaded = []() -> std::optional<Sdl> {
    Sdl sdl;
#ifdef _WIN32
#define VEXA_SDL_BIND(name) sdl.name = &::name;
    VEXA_SDL_FUNCTIONS(VEXA_SDL_BIND)
#else
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return std::nullopt;
    bool complete = true;
#define VEXA_SDL_BIND(name)                                               \
  sdl.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  complete = complete && sdl.name;
    VEXA_SDL_FUNCTIONS(VEXA_SDL_BIND)
    if (!complete) return std::nullopt;
#endif
#undef VEXA_SDL_BIND
    return sdl;
  }();
  return loaded ? &*loaded : nullptr;
}

// A stick counts as pushed past half its travel, and as let go below 40 %: a
// stick resting near the edge of the dead zone does not flicker.
constexpr int kAxisPress = 16384;
constexpr int kAxisRelease = 13107;

constexpr int Bit(PadDirection d) { return 1 << static_cast<int>(d); }
constexpr std::array<PadDirection, 4> kDirections = {PadDirection::Up, PadDirection::Left, PadDirection::Right,
                                                     PadDirection::Down};

int HatDirections(Uint8 hat) {
  int bits = 0;
  if (hat & SDL_HAT_UP) bits |= Bit(PadDirection::Up);
  if (hat & SDL_HAT_DOWN) bits |= Bit(PadDirection::Down);
  if (hat & SDL_HAT_LEFT) bits |= Bit(PadDirection::Left);
  if (hat & SDL_HAT_RIGHT) bits |= Bit(PadDirection::Right);
  return bits;
}

// One axis of the main stick: `negative` is left or up, `positive` right or down.
int AxisDirections(int held, Sint16 value, PadDirection negative, PadDirection positive) {
  const auto follow = [&](PadDirection d, bool pushed) {
    const bool was = held & Bit(d);
    const int travel = std::abs(static_cast<int>(value));
    const bool now = pushed && (was ? travel >= kAxisRelease : travel > kAxisPress);
    held = now ? (held | Bit(d)) : (held & ~Bit(d));
  };
  follow(negative, value < 0);
  follow(positive, value > 0);
  return held;
}

// The game pad layout SDL knows for a device ("a:b0,back:b6,start:b7,..."):
// which of its buttons are the pad's A, B, X, Y, Back (Select) and Start.
std::vector<PadRole> PadRoles(const Sdl& sdl, int deviceIndex, int buttons) {
  std::vector<PadRole> roles(static_cast<size_t>(std::max(buttons, 0)), PadRole::None);
  char* mapping = sdl.SDL_GameControllerMappingForDeviceIndex(deviceIndex);
  if (!mapping) return roles;
  const std::string text(mapping);
  sdl.SDL_free(mapping);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string field = text.substr(start, end - start);
    start = end + 1;
    const size_t colon = field.find(':');
    if (colon == std::string::npos || colon + 2 > field.size() || field[colon + 1] != 'b') continue;
    const std::string name = field.substr(0, colon);
    static const std::pair<const char*, PadRole> kRoles[] = {{"a", PadRole::A},         {"b", PadRole::B},
                                                             {"x", PadRole::X},         {"y", PadRole::Y},
                                                             {"back", PadRole::Back},   {"start", PadRole::Start}};
    PadRole role = PadRole::None;
    for (const auto& [roleName, value] : kRoles) {
      if (name == roleName) role = value;
    }
    if (role == PadRole::None) continue;
    const int button = std::atoi(field.c_str() + colon + 2);
    if (button >= 0 && button < static_cast<int>(roles.size())) roles[static_cast<size_t>(button)] = role;
  }
  return roles;
}

}  // namespace

struct SdlJoysticks::Device {
  SDL_Joystick* handle = nullptr;
  SDL_JoystickID id = -1;
  std::vector<PadRole> roles;
  std::vector<bool> held;  // buttons pressed
  int axes = 0;            // directions the stick holds
  std::vector<int> hats;   // directions each hat holds
  int directions = 0;      // what was last reported: the stick's and the hats' together
};

SdlJoysticks::SdlJoysticks(std::chrono::milliseconds pollInterval) : pollInterval_(pollInterval) {
  qRegisterMetaType<PadInput>();
}

void SdlJoysticks::StartThread() {
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

bool SdlJoysticks::Available() {
  StartThread();
  std::unique_lock<std::mutex> lock(mutex_);
  setUpWanted_ = true;
  wake_.notify_all();
  wake_.wait(lock, [this] { return started_; });
  return available_;
}

void SdlJoysticks::Started(bool available) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    available_ = available;
    started_ = true;
  }
  wake_.notify_all();
}

SdlJoysticks::~SdlJoysticks() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SdlJoysticks::StartReading() {
  StartThread();
  SetReading(true);
}
void SdlJoysticks::StopReading() { SetReading(false); }

void SdlJoysticks::SetReading(bool on) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    reading_ = on;
  }
  wake_.notify_all();
}

void SdlJoysticks::Run() {
  // SDL is set up only once the joysticks are wanted, which is after the
  // window is up: its start opens the session bus (and, where there is none,
  // has libdbus launch one), reads every input device and parses its pad
  // layouts, none of which a start should wait for.
  {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return quit_ || reading_ || setUpWanted_; });
    if (quit_) return;
  }
  const Sdl* loaded = LoadSdl();
  if (!loaded) {
    Started(false);
    return;
  }
  const Sdl& sdl = *loaded;
  // SDL has no window of ours: whether the front end is in front is decided
  // by the windows, which stop reading when it is not.
  sdl.SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl.SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
    Started(false);
    sdl.SDL_TLSCleanup();
    return;
  }
  // Only the joysticks' own events are wanted; the game pad layer's copies of them are not.
  for (Uint32 type = SDL_CONTROLLERAXISMOTION; type <= SDL_CONTROLLERSENSORUPDATE; ++type) {
    sdl.SDL_EventState(type, SDL_IGNORE);
  }
  Started(true);

  std::vector<std::unique_ptr<Device>> devices;  // in the order they were opened
  // The last change reported: a stick that jitters at rest reports nothing and keeps the reading idle.
  using Clock = std::chrono::steady_clock;
  Clock::time_point lastActivity = Clock::now();
  const auto post = [this, &lastActivity](const PadInput& input) {
    lastActivity = Clock::now();
    QMetaObject::invokeMethod(this, [this, input] { emit Input(input); }, Qt::QueuedConnection);
  };
  const auto countChanged = [&] {
    count_ = static_cast<int>(devices.size());
    QMetaObject::invokeMethod(this, [this, n = static_cast<int>(devices.size())] { emit CountChanged(n); },
                              Qt::QueuedConnection);
  };
  const auto numberOf = [&](const Device* device) {
    for (size_t i = 0; i < devices.size(); ++i) {
      if (devices[i].get() == device) return static_cast<int>(i) + 1;
    }
    return 0;
  };
  const auto find = [&](SDL_JoystickID id) -> Device* {
    for (auto& device : devices) {
      if (device->id == id) return device.get();
    }
    return nullptr;
  };
  const auto reportDirections = [&](Device* device) {
    int now = device->axes;
    for (int hat : device->hats) now |= hat;
    for (PadDirection d : kDirections) {
      const bool was = device->directions & Bit(d);
      const bool is = now & Bit(d);
      if (was == is) continue;
      PadInput input;
      input.joystick = numberOf(device);
      input.kind = PadInput::Kind::Direction;
      input.direction = d;
      input.pressed = is;
      post(input);
    }
    device->directions = now;
  };
  const auto reportButton = [&](Device* device, int button, bool pressed) {
    if (button < 0 || button >= static_cast<int>(device->held.size())) return;
    if (device->held[static_cast<size_t>(button)] == pressed) return;
    device->held[static_cast<size_t>(button)] = pressed;
    PadInput input;
    input.joystick = numberOf(device);
    input.kind = PadInput::Kind::Button;
    input.button = button + 1;
    input.role = device->roles[static_cast<size_t>(button)];
    input.pressed = pressed;
    post(input);
  };
  const auto open = [&](int index) {
    if (find(sdl.SDL_JoystickGetDeviceInstanceID(index))) return;
    SDL_Joystick* handle = sdl.SDL_JoystickOpen(index);
    if (!handle) return;
    auto device = std::make_unique<Device>();
    device->handle = handle;
    device->id = sdl.SDL_JoystickInstanceID(handle);
    const int buttons = sdl.SDL_JoystickNumButtons(handle);
    device->roles = PadRoles(sdl, index, buttons);
    device->held.assign(static_cast<size_t>(std::max(buttons, 0)), false);
    device->hats.assign(static_cast<size_t>(std::max(sdl.SDL_JoystickNumHats(handle), 0)), 0);
    devices.push_back(std::move(device));
    countChanged();
    lastActivity = Clock::now();
  };
  // Whatever a closing device held is let go first, so that nothing stays pressed.
  const auto close = [&](size_t at) {
    Device* device = devices[at].get();
    for (size_t b = 0; b < device->held.size(); ++b) reportButton(device, static_cast<int>(b), false);
    device->axes = 0;
    std::fill(device->hats.begin(), device->hats.end(), 0);
    reportDirections(device);
    sdl.SDL_JoystickClose(device->handle);
    devices.erase(devices.begin() + static_cast<std::ptrdiff_t>(at));
    countChanged();
  };
  const auto handle = [&](const SDL_Event& event) {
    switch (event.type) {
      case SDL_JOYDEVICEADDED:
        open(event.jdevice.which);
        break;
      case SDL_JOYDEVICEREMOVED:
        for (size_t i = 0; i < devices.size(); ++i) {
          if (devices[i]->id == event.jdevice.which) {
            close(i);
            break;
          }
        }
        break;
      case SDL_JOYBUTTONDOWN:
      case SDL_JOYBUTTONUP:
        if (Device* device = find(event.jbutton.which)) {
          reportButton(device, event.jbutton.button, event.jbutton.state == SDL_PRESSED);
        }
        break;
      case SDL_JOYAXISMOTION:
        if (Device* device = find(event.jaxis.which)) {
          if (event.jaxis.axis == 0) {
            device->axes = AxisDirections(device->axes, event.jaxis.value, PadDirection::Left, PadDirection::Right);
          } else if (event.jaxis.axis == 1) {
            device->axes = AxisDirections(device->axes, event.jaxis.value, PadDirection::Up, PadDirection::Down);
          }
          reportDirections(device);
        }
        break;
      case SDL_JOYHATMOTION:
        if (Device* device = find(event.jhat.which)) {
          if (event.jhat.hat < device->hats.size()) device->hats[event.jhat.hat] = HatDirections(event.jhat.value);
          reportDirections(device);
        }
        break;
      default:
        break;
    }
  };

  const auto holding = [&] {
    for (const auto& device : devices) {
      if (device->directions != 0 || std::find(device->held.begin(), device->held.end(), true) != device->held.end()) {
        return true;
      }
    }
    return false;
  };

  std::unique_lock<std::mutex> lock(mutex_);
  bool wasReading = false;
  while (!quit_) {
    if (!reading_) {
      if (wasReading) {
        lock.unlock();
        while (!devices.empty()) close(devices.size() - 1);
        lock.lock();
        wasReading = false;
      }
      wake_.wait(lock, [this] { return quit_ || reading_; });
      continue;
    }
    lock.unlock();
    if (!wasReading) {
      // Devices that came and went while nothing was read are only news now.
      sdl.SDL_PumpEvents();
      sdl.SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYDEVICEREMOVED);
      for (int index = 0; index < sdl.SDL_NumJoysticks(); ++index) open(index);
      wasReading = true;
      lastActivity = Clock::now();
    }
    sdl.SDL_PumpEvents();
    SDL_Event event;
    while (sdl.SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
    if (holding()) lastActivity = Clock::now();
    lock.lock();
    const bool idle = Clock::now() - lastActivity > kIdleAfter;
    const auto pause = devices.empty() ? kPlugInterval
                       : idle              ? std::max(kIdlePollInterval, pollInterval_)
                                           : pollInterval_;
    wake_.wait_for(lock, pause, [this] { return quit_ || !reading_; });
  }
  lock.unlock();
  while (!devices.empty()) close(devices.size() - 1);
  sdl.SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  // SDL keeps per-thread data (its error text) that it frees by itself only on threads it made.
  sdl.SDL_TLSCleanup();
}

}  // namespace vexa
