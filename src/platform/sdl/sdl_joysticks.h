#pragma once
// Joysticks read through SDL2 on a thread of their own. The thread opens every
// joystick attached (and those plugged in later), reads them at a steady pace
// while reading is on, and hands each change to the window thread as a queued
// signal. A joystick left alone for a while is read less often, so that an
// idle front end costs next to nothing; anything held, and anything done,
// brings the full pace back. While reading is off it closes them all and
// sleeps until woken: no device is touched and no time is spent.

#include "platform/joystick.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vexa {

class SdlJoysticks : public Joysticks {
 public:
  // How often open joysticks are read while in use: fast enough that no press
  // or release feels late.
  static constexpr std::chrono::milliseconds kPollInterval{8};
  // How often they are read once nothing has been held or done for kIdleAfter:
  // the first press after a pause still shows within a frame or two.
  static constexpr std::chrono::milliseconds kIdlePollInterval{33};
  static constexpr std::chrono::milliseconds kIdleAfter{2000};
  // How often a front end without a joystick looks for one being plugged in.
  static constexpr std::chrono::milliseconds kPlugInterval{250};

  explicit SdlJoysticks(std::chrono::milliseconds pollInterval = kPollInterval);
  ~SdlJoysticks() override;

  int Count() const override { return count_; }
  // False when SDL's joystick support could not be started: no joystick is ever
  // seen. SDL is set up when reading first starts; this sets it up now and waits.
  bool Available();

 protected:
  void StartReading() override;
  void StopReading() override;

 private:
  struct Device;
  // The thread starts when the joysticks are first wanted: a start of the
  // program does not wait for it.
  void StartThread();
  void Run();
  void Started(bool available);
  void SetReading(bool on);

  const std::chrono::milliseconds pollInterval_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool reading_ = false;  // guarded by mutex_
  bool quit_ = false;     // guarded by mutex_
  bool setUpWanted_ = false;  // guarded by mutex_: Available() asks for SDL before any reading
  bool started_ = false;      // guarded by mutex_: SDL is set up, or could not be
  std::atomic<int> count_{0};
  bool available_ = false;
  std::thread thread_;
};

}  // namespace vexa
