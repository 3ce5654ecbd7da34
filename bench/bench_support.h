#pragma once
// What the benchmarks share: the process's CPU time, a summary of timings, and
// pictures with detail to decode.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace vexa::bench {

// User and system time this process has spent, in seconds.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Stats {
  double median, p95, max;
};

inline Stats Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)], ms.back()};
}

// The picture as a JPEG of quality 90.
inline QByteArray JpegBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return bytes;
}

}  // namespace vexa::bench
