#pragma once
// The preview's pictures: which of the selected game's pictures to show, their
// decoding away from the window thread, and the slide show through a set. It
// holds no widget: it says what to show, and the window shows it.

#include "core/preview/preview.h"

#include <QCache>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QImage;
class QTimer;

namespace vexa {

class FolderNames;
class PreviewDecoder;
struct GameTable;
struct PreviewDecodeResult;

class PreviewPane : public QObject {
  Q_OBJECT

 public:
  // What the decoded pictures last seen may take of memory by default.
  static constexpr qint64 kDefaultCacheBytes = 32 * 1024 * 1024;

  // `pictureSize` tells the size, in device pixels, a picture is decoded for,
  // and `fit` how it fills that size. The pictures last decoded are kept, up to
  // `cacheBytes`, and show again at once at the same size.
  explicit PreviewPane(std::function<QSize()> pictureSize, PreviewFit fit = PreviewFit::Stretch,
                       qint64 cacheBytes = kDefaultCacheBytes, QObject* parent = nullptr);
  // Waits for a decode under way; its result is dropped.
  ~PreviewPane() override;

  // A line of the game list selected (`entry` its text): its game's picture,
  // or its set of pictures as a slide show.
  void Select(const GameTable& table, const QString& entry, const QString& appPath);
  // No line selected (the list emptied): nothing to show.
  void SelectNone();

  // True while the picture is still being decoded.
  bool Loading() const { return loading_; }
  // Drops the pending decodes; false when one is still under way.
  bool StopDecoding();

  // The slide show's timer: each tick shows the set's next picture that
  // decodes. Its interval is the pause between pictures.
  QTimer* ShowTimer() const { return show_; }

  // The current game's picture set and the position the slide show last showed
  // (1-based; 0 after a selection).
  QStringList ShotList;
  int16_t ShotIndex = 0;
  // The path of the picture shown, or being decoded to be; empty when none is.
  QString PreviewPicture;

 signals:
  // Whether the preview has a picture from now on (its pixels may still be on
  // their way); the window sizes itself by it.
  void HasPicture(bool picture);
  // A picture to show in place of the last one, decoded at the picture size.
  void ShowPicture(const QImage& image);
  // Nothing to show any more.
  void ClearPicture();

 private:
  // What every selection starts with: the last game's set forgotten.
  void BeginSelection();
  void Tick();
  // Decodes the first of `paths` that decodes; `selection` says whether none
  // decoding clears the picture (a selection) or keeps the last one (a tick).
  void Load(const QStringList& paths, bool selection);
  void DecodePending();  // hands the request Load left to the decoder
  void Decoded(int generation, const QStringList& paths, const QSize& size, const PreviewDecodeResult& result,
               bool selection);
  // A picture decoded, or found decoded: shown in place of the last one.
  void Show(const QString& path, const QImage& image, bool selection);
  void Clear();

  std::function<QSize()> pictureSize_;
  std::unique_ptr<PreviewDecoder> decoder_;
  std::unique_ptr<FolderNames> folderNames_;  // the screenshot folder's names, between selections
  QTimer* show_ = nullptr;
  QSet<QString> damagedShots_;     // pictures of the current set that did not decode
  QElapsedTimer lastSelection_;    // since the last selection
  bool selectionRepeating_ = false;  // the current one came as fast as a held key repeats
  QTimer* rest_ = nullptr;         // waits for a held key's selections to rest
  QStringList pendingPaths_;       // the request waiting for it
  bool pendingSelection_ = false;
  int pendingGeneration_ = 0;
  int generation_ = 0;
  bool loading_ = false;
  QString shown_;  // the path of the picture shown now
  // Decoded pictures by path, size and the file's time of change; costs in KiB.
  QCache<QString, QImage> cache_;
};

}  // namespace vexa
