// The emulator as launch_bench sees it: prints the moment it runs (the system's
// monotonic clock, in nanoseconds) and ends. Small, so that what is measured is
// the start itself.
#include <cstdio>
#include <ctime>

int main() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  return 0;
}
