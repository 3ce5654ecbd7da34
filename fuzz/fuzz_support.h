#pragma once
// What the fuzz targets share: a fixed clock, a scratch folder for the readers
// that take paths, and a check that stops the run where an invariant breaks.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>
#include <QTime>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vexa::fuzz {

// A broken invariant is a finding: say which, then crash so libFuzzer keeps the input.
#define VEXA_FUZZ_CHECK(cond)                                                      \
  do {                                                                             \
    if (!(cond)) {                                                                 \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                \
    }                                                                              \
  } while (0)

inline QByteArray Bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Written files carry a date; a fixed one keeps two writes comparable.
inline QDateTime FixedNow() {
  return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
}

// Written dates follow the month-first format the tests use.
inline void UseTestLocale() {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// One folder for the whole run, ending in the separator; removed at exit.
inline const QString& ScratchFolder() {
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vexa_fuzz_XXXXXX"));
  static const QString path = dir.path() + QLatin1Char('/');
  return path;
}

inline bool WriteScratchFile(const QString& name, const QByteArray& bytes) {
  QFile file(ScratchFolder() + name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(bytes) == bytes.size();
}

}  // namespace vexa::fuzz

// A small quarantine: with the default one every input touches fresh pages and
// a target runs about half as many inputs.
//
// A short allocation stack: the sanitizer keeps every distinct allocation stack
// for the life of the process, and records them with its fast frame-pointer
// walk. Qt and the C++ library are built without frame pointers, so past their
// frames that walk reads stale stack words, often heap addresses that change
// from one input to the next: each input then adds "new" stacks, and a long run
// (or a replay of one input) grows by hundreds of megabytes until it stops on
// the memory limit. The first four frames are read right; the crash reports
// themselves use the full, slow walk. ASAN_OPTIONS still overrides both.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16:malloc_context_size=4";
}
