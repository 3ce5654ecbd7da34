// Reads a file of junk bytes and a file of very long lines through every reader
// of outside files, beside a plain read of the same bytes, at two sizes. A
// reader should cost a small multiple of the plain read and grow with the size
// of the file (about 5x from 2 MB to 10 MB), never with its square.
//
// Usage: reader_bench [runs]   (at least 5 runs each by default)
//
// With junk bytes the decoded text and its ~80,000 lines take fresh pages from
// the system on every run, which costs more per page the more there are; on
// glibc MALLOC_MMAP_THRESHOLD_=2000000000 MALLOC_TRIM_THRESHOLD_=2000000000
// keeps freed memory and leaves only the readers' own work.

#include "common/files.h"
#include "common/text.h"
#include "core/controller/controller_settings.h"
#include "core/catalogue/catalogue.h"
#include "core/settings/emulator_settings.h"
#include "core/video/glide_renderer_settings.h"
#include "core/video/renderer_settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace vexa;

constexpr qsizetype kMB = 1024 * 1024;

QByteArray JunkBytes(qsizetype size) {
  std::mt19937 random(20240305);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Lines of a twentieth of the size each, so that the lines grow with
// the file: a reader whose cost grows with the square of a line shows it here.
// Each line goes down a different path of some reader; a few short lines open
// the sections those paths need.
QByteArray LongLines(qsizetype size) {
  const qsizetype length = size / 20;
  const auto line = [length](const char* head, const char* fill, const char* tail = "") {
    QByteArray text(head);
    const QByteArray filler(fill);
    while (text.size() + filler.size() + qsizetype(std::strlen(tail)) <= length) text += filler;
    return text + tail + "\r\n";
  };
  QByteArray bytes;
  bytes += line("--roms-directory=\"", "r", "\"");                // vexa.cfg: text value
  bytes += line("--sound-filter-cutoff=", "7");                   // vexa.cfg: a number of a million digits
  bytes += line("XSize = ", "1 ");                                // renderer.cfg: blanks inside a number
  bytes += line("FramerateManual\t\t= 0.", "9");                  // both renderers: long fraction
  bytes += line("Key_ShowFPS = 0x", "F");                         // glide: key code
  bytes += line("Resolution = ", " ", "5");                       // glide: blanks before the number
  bytes += line("ShowFPS = &H", "0", "1");                        // hexadecimal
  bytes += "[player1]\r\n";
  bytes += line("autofire=", "b1b2b3b4b5b6b7b8b9b10b11b12b13");   // controller: flags
  bytes += line("btn", "0", "1=k1e");                             // controller: button number
  bytes += line("c1=", "x");                                      // controller: combo assignment
  bytes += line("k", "0");                                        // controller: positional key code
  bytes += "[combos]\r\n";
  bytes += line("1=", "d,,dr,,");                                 // controller: combo definition
  bytes += "[player2]\r\n";
  bytes += line(";", "comment ");
  bytes += line("", "=");
  bytes += line("", "x");
  bytes += line("72 Own Game|", "romset");                        // gamelist: entry
  bytes.resize(size, 'x');
  return bytes;
}

struct Reader {
  const char* name;
  std::function<qsizetype(const QString& folder)> read;  // returns something to keep the work alive
};

const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers = {
      {"ReadFileBytes (baseline)",
       [](const QString& folder) { return ReadFileBytes(folder + "vexa.cfg").size(); }},
      // Not a reader: what every reader does before it looks at a line.
      {"(ReadTextLines: decode+split)",
       [](const QString& folder) { return ReadTextLines(folder + "vexa.cfg").size(); }},
      {"vexa.cfg",
       [](const QString& folder) {
         EmulatorSettings s = DefaultEmulatorSettings(folder, QStringLiteral("1.1"));
         ReadEmulatorSettingsFile(folder + "vexa.cfg", s);
         return s.RomsDirectory.size() + s.SoundFilterCutoff.size();
       }},
      {"vexa.cfg (FindRomsFolder)",
       [](const QString& folder) { return FindRomsFolder(folder).size(); }},
      {"renderer.cfg",
       [](const QString& folder) {
         RendererSettings s = DefaultRendererSettings();
         ReadRendererSettingsFile(folder + "renderer.cfg", s);
         return s.XSize.size() + s.FramerateManual.size();
       }},
      {"glide_renderer.cfg",
       [](const QString& folder) {
         GlideRendererSettings s = DefaultGlideRendererSettings();
         ReadGlideRendererSettingsFile(folder + "glide_renderer.cfg", s);
         return qsizetype(s.Resolution) + s.FramerateManual.size();
       }},
      {"controller.cfg",
       [](const QString& folder) {
         ControllerSettings s;
         ReadControllerSettingsFile(folder + "controller.cfg", s);
         return s.CombosText.size() + s.ComboAssign[0].size() + s.KeyIndex[0][0];
       }},
      {"gamelist.txt",
       [](const QString& folder) { return qsizetype(BuildGameTable(QStringLiteral("1.1"), folder).count); }},
  };
  return readers;
}

void WriteAll(const QString& folder, const QByteArray& bytes) {
  for (const char* name : {"vexa.cfg", "renderer.cfg", "glide_renderer.cfg", "controller.cfg", "gamelist.txt"}) {
    QFile file(folder + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
      std::exit(1);
    }
  }
}

volatile qsizetype g_sink = 0;

// The best of at least `runs` runs and of as many as fit in two seconds, the
// small and the large file taking turns so that a busy spell of the machine
// slows both alike; the fastest run is the truest, as other work only adds time.
std::pair<double, double> Milliseconds(const Reader& reader, const QString& smallFolder,
                                       const QString& largeFolder, int runs) {
  using Clock = std::chrono::steady_clock;
  const auto time = [&reader](const QString& folder) {
    const Clock::time_point start = Clock::now();
    g_sink = g_sink + reader.read(folder);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  std::pair<double, double> best{1e300, 1e300};
  const Clock::time_point until = Clock::now() + std::chrono::seconds(2);
  for (int i = 0; i < runs || Clock::now() < until; ++i) {
    best.first = std::min(best.first, time(smallFolder));
    best.second = std::min(best.second, time(largeFolder));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  const QString smallFolder = dir.path() + QStringLiteral("/small/");
  const QString largeFolder = dir.path() + QStringLiteral("/large/");
  QDir().mkpath(smallFolder);
  QDir().mkpath(largeFolder);

  struct Content { const char* name; QByteArray (*make)(qsizetype); };
  const Content contents[] = {{"junk bytes", JunkBytes}, {"long lines", LongLines}};

  // times[content][reader] = {2 MB, 10 MB}
  std::vector<std::vector<std::pair<double, double>>> times;
  for (const Content& content : contents) {
    WriteAll(smallFolder, content.make(2 * kMB));
    WriteAll(largeFolder, content.make(10 * kMB));
    times.emplace_back();
    for (const Reader& reader : Readers()) times.back().push_back(Milliseconds(reader, smallFolder, largeFolder, runs));
  }

  std::printf("best of at least %d runs and of two seconds; ratio = reader / ReadFileBytes at 10 MB;\n"
              "growth = 10 MB / 2 MB (linear: 5)\n\n", runs);
  std::printf("%-30s", "");
  for (const Content& content : contents) std::printf(" | %-36s", content.name);
  std::printf("\n%-30s", "reader");
  for (size_t c = 0; c < std::size(contents); ++c) std::printf(" | %8s %9s %7s %7s", "2 MB ms", "10 MB ms", "ratio", "growth");
  std::printf("\n");
  // Decoding and splitting is where every reader starts, so its growth is the
  // floor: a reader is suspect only when it grows well beyond it.
  const size_t reference = 1;
  bool linear = true;
  for (size_t r = 0; r < Readers().size(); ++r) {
    std::printf("%-30s", Readers()[r].name);
    for (size_t c = 0; c < std::size(contents); ++c) {
      const auto [t2, t10] = times[c][r];
      const double growth = t10 / std::max(t2, 1e-6);
      std::printf(" | %8.2f %9.2f %6.1fx %6.1fx", t2, t10, t10 / std::max(times[c][0].second, 1e-6), growth);
      const auto [ref2, ref10] = times[c][reference];
      const double expected = std::max(5.0, ref10 / std::max(ref2, 1e-6));
      // Short times are noise; only a reader that takes real time can show its shape.
      if (growth > 1.6 * expected && t10 > 5.0) linear = false;
    }
    std::printf("\n");
  }
  // A busy machine can fake a high growth once; run again before believing it.
  std::printf("\n%s\n", linear ? "every reader grows linearly with the file"
                               : "a reader grew much faster than decoding and splitting did: run again to confirm");
  return 0;
}
