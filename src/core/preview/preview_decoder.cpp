/*
 * Decode, Stop and the destructor each bump a shared counter and clear queued tasks; the
 * single-thread task compares that counter with its own request number before each path and before
 * calling done, and quits once it has been overtaken.
 */
#include "core/preview/preview_decoder.h"

#include "core/preview/preview.h"

#include <QElapsedTimer>

namespace vexa {

PreviewDecoder::PreviewDecoder(PreviewFit fit) : fit_(fit), latest_(std::make_shared<std::atomic<quint64>>(0)) {
  pool_.setMaxThreadCount(1);
}

PreviewDecoder::~PreviewDecoder() {
  latest_->fetch_add(1);
  pool_.clear();
  pool_.waitForDone();
}

void PreviewDecoder::Decode(const QStringList& paths, const QSize& size,
                            std::function<void(const PreviewDecodeResult&)> done) {
  // This is the value the counter holds after this call; any later Decode or Stop moves it on, so
  // this task's checks then fail.
  const quint64 request = latest_->fetch_add(1) + 1;
  pool_.clear();
  pool_.start([latest = latest_, request, paths, size, fit = fit_, done = std::move(done)] {
    QElapsedTimer clock;
    clock.start();
    qint64 spent = 0;
    PreviewDecodeResult result;
    for (qsizetype i = 0; i < paths.size(); ++i) {
      if (latest->load() != request) return;
      if (spent >= kPreviewBudgetPixels || clock.elapsed() >= kPreviewBudgetMs) break;
      qint64 pixels = 0;
      result.image = DecodePreview(paths.at(i), size, &pixels, fit);
      spent += pixels;
      if (!result.image.isNull()) {
        result.index = i;
        break;
      }
      // For example, two failures followed by a success give failed 2 and index 2.
      result.failed = i + 1;
    }
    if (latest->load() == request) done(result);
  });
}

bool PreviewDecoder::Stop() {
  latest_->fetch_add(1);
  pool_.clear();
  // A timeout of 0 does not block: the result is false while a task is still running.
  return pool_.waitForDone(0);
}

}  // namespace vexa
