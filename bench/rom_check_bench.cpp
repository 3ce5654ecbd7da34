// Checks a folder of more than 500 MB of ROM archives (stored and deflated
// members, data that packs well, some and not at all) and times it against
// `unzip -tq` on the same archives, which also inflates every member and
// checks its CRC-32. The check should take at most about 1.2 times unzip's time.
//
// Usage: rom_check_bench [runs] [folder]   (3 runs each by default; the archives
// are written to a temporary folder, or kept in the given one and reused)
//
// Both read from the page cache: each runs once before it is timed.

#include "core/roms/rom_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace {

using namespace vexa;
using Clock = std::chrono::steady_clock;

constexpr qint64 kMB = 1024 * 1024;
constexpr qint64 kWantedBytes = 520 * kMB;

// Kinds of member data: what a ROM dump holds ranges from plain noise (packed
// graphics, sound) to long runs (empty space, tables).
QByteArray Noise(std::mt19937& random, qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  auto* words = reinterpret_cast<quint32*>(bytes.data());
  for (qsizetype i = 0; i < size / 4; ++i) words[i] = random();
  return bytes;
}

QByteArray FewSymbols(std::mt19937& random, qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& c : bytes) c = static_cast<char>("\x00\x00\x00\x01\x10\xff\x7e\x20"[random() & 7]);
  return bytes;
}

QByteArray Runs(std::mt19937& random, qsizetype size) {
  QByteArray bytes;
  bytes.reserve(size);
  while (bytes.size() < size) bytes.append(static_cast<qsizetype>(random() % 4096) + 1, static_cast<char>(random()));
  bytes.truncate(size);
  return bytes;
}

bool WriteArchive(const QString& path, std::mt19937& random) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  std::vector<QByteArray> data;
  data.reserve(8);
  for (int i = 0; i < 8; ++i) {
    const qsizetype size = static_cast<qsizetype>(256 * 1024 + random() % (3 * kMB));
    const int kind = i % 4;
    data.push_back(kind == 0 || kind == 1 ? Noise(random, size) : kind == 2 ? FewSymbols(random, size) : Runs(random, size));
    zip_source_t* source = zip_source_buffer(archive, data.back().constData(), static_cast<zip_uint64_t>(size), 0);
    const QByteArray name = QByteArray("rom") + QByteArray::number(i) + ".bin";
    const zip_int64_t index = zip_file_add(archive, name.constData(), source, 0);
    if (index < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
    // One noise member in two is stored, as a packer does when deflating gains nothing.
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), kind == 1 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return false;
  }
  return true;
}

// The archives of the folder, written until they hold kWantedBytes.
QStringList MakeArchives(const QString& folder) {
  QStringList paths;
  qint64 total = 0;
  std::mt19937 random(20240611);
  for (int n = 0; total < kWantedBytes; ++n) {
    const QString path = QDir(folder).filePath(QStringLiteral("game%1.zip").arg(n, 3, 10, QLatin1Char('0')));
    if (!QFileInfo::exists(path) && !WriteArchive(path, random)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      std::exit(1);
    }
    paths << path;
    total += QFileInfo(path).size();
  }
  return paths;
}

double Seconds(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Best(int runs, const std::function<void()>& run) {
  run();  // into the page cache
  double best = 1e9;
  for (int i = 0; i < runs; ++i) best = std::min(best, Seconds(run));
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  QTemporaryDir temporary;
  const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
  QDir().mkpath(folder);

  std::printf("writing the archives to %s...\n", qPrintable(folder));
  std::fflush(stdout);
  const QStringList paths = MakeArchives(folder);
  std::vector<RomCheckItem> items;
  qint64 bytes = 0;
  for (const QString& path : paths) {
    items.push_back(RomCheckItem{QFileInfo(path).baseName(), QFileInfo(path).baseName(), path});
    bytes += QFileInfo(path).size();
  }
  std::printf("%lld archives, %.1f MB\n", static_cast<long long>(paths.size()), static_cast<double>(bytes) / kMB);

  int fine = 0;
  const double check = Best(runs, [&] {
    RomCheckProgress progress;
    fine = 0;
    CheckRomArchives(items, progress, [&](size_t, const RomCheckResult& r) { fine += r.Status == RomStatus::Fine; });
  });
  if (fine != static_cast<int>(items.size())) {
    std::fprintf(stderr, "only %d of %lld archives were found fine\n", fine, static_cast<long long>(items.size()));
    return 1;
  }

  // unzip takes a wildcard of its own and tests every archive it matches in one process.
  int unzipExit = 0;
  const double unzip = Best(runs, [&] {
    QProcess unzip;
    unzip.setStandardOutputFile(QProcess::nullDevice());  // a line per archive
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), QDir(folder).filePath(QStringLiteral("game*.zip"))});
    unzipExit = unzip.waitForFinished(-1) && unzip.exitStatus() == QProcess::NormalExit ? unzip.exitCode() : -1;
  });
  if (unzipExit != 0) {
    std::fprintf(stderr, "unzip -tq failed (%d): is unzip installed?\n", unzipExit);
    return 1;
  }

  std::printf("ROM check   %.3f s  (%.0f MB/s)\n", check, static_cast<double>(bytes) / kMB / check);
  std::printf("unzip -tq   %.3f s  (%.0f MB/s)\n", unzip, static_cast<double>(bytes) / kMB / unzip);
  std::printf("ratio       %.2fx of unzip's time (goal: at most 1.2x)\n", check / unzip);
  return 0;
}
