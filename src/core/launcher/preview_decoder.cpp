/*
 * Runs decodes one at a time on a single pool thread. A shared counter stamps each request, and a
 * task stops between paths once a newer stamp appears.
 */
#include "core/launcher/preview_decoder.h"

#include "core/launcher/preview.h"

namespace vexa {

PreviewDecoder::PreviewDecoder() : latest_(std::make_shared<std::atomic<quint64>>(0)) { pool_.setMaxThreadCount(1); }

PreviewDecoder::~PreviewDecoder() {
  latest_->fetch_add(1);
  pool_.clear();
  pool_.waitForDone();
}

void PreviewDecoder::Decode(const QStringList& paths, const QSize& size,
                            std::function<void(qsizetype, const QImage&)> done) {
  // Queued tasks not yet started are cleared; a running one sees the new stamp before its next
  // path.
  const quint64 request = latest_->fetch_add(1) + 1;
  pool_.clear();
  pool_.start([latest = latest_, request, paths, size, done = std::move(done)] {
    for (qsizetype i = 0; i < paths.size(); ++i) {
      if (latest->load() != request) return;
      const QImage image = DecodePreview(paths.at(i), size);
      if (!image.isNull()) return done(i, image);
    }
    if (latest->load() == request) done(-1, QImage());
  });
}

bool PreviewDecoder::Stop() {
  latest_->fetch_add(1);
  pool_.clear();
  return pool_.waitForDone(0);
}

}  // namespace vexa
