#pragma once
// Decodes preview pictures on one worker thread, newest request first: a
// request that a later one has overtaken before its turn is skipped, so holding
// a key through the game list decodes only the lines the user stops on.

#include "core/preview/preview.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace vexa {

// What came of one request.
struct PreviewDecodeResult {
  qsizetype index = -1;  // the position of the path decoded; -1 when none was
  qsizetype failed = 0;  // how many paths from the first were tried and did not decode
  QImage image;
};

class PreviewDecoder {
 public:
  explicit PreviewDecoder(PreviewFit fit = PreviewFit::Stretch);
  // Waits for the decode under way, if any; those not begun are dropped.
  ~PreviewDecoder();
  PreviewDecoder(const PreviewDecoder&) = delete;
  PreviewDecoder& operator=(const PreviewDecoder&) = delete;

  // Decodes the first of `paths` that decodes at `size` (DecodePreview) and
  // hands the result to `done`, on the worker thread. The paths are tried in
  // turn until one decodes or those that failed have spent the request's
  // budget (kPreviewBudgetPixels, kPreviewBudgetMs); the rest are left untried.
  // Every earlier request not yet finished is dropped: its `done` never runs,
  // and it tries no further path.
  void Decode(const QStringList& paths, const QSize& size, std::function<void(const PreviewDecodeResult&)> done);

  // Drops every request. True when nothing is being decoded any more; false
  // when a decode is under way, which cannot be cut short (the one picture
  // under way ends when the decoder is done with it).
  bool Stop();

 private:
  PreviewFit fit_;
  std::shared_ptr<std::atomic<quint64>> latest_;
  QThreadPool pool_;
};

}  // namespace vexa
