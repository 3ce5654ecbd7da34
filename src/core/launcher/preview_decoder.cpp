#include "core/launcher/preview_decoder.h"

#include "core/launcher/preview.h"

namespace vexa {

PreviewDecoder::PreviewDecoder() : latest_(std::make_shared<std::atomic<quint64>>(0)) { pool_.setMaxThreadCount(1); }

PreviewDecoder::~PreviewDecoder() {
  latest_->fetch_add(1);
  pool_.clear();
  pool_.waitForDone();
}

void PreviewDecoder::Decode(const QString& path, const QSize& size, std::function<void(const QImage&)> done) {
  const quint64 request = latest_->fetch_add(1) + 1;
  pool_.clear();
  pool_.start([latest = latest_, request, path, size, done = std::move(done)] {
    if (latest->load() != request) return;
    done(DecodePreview(path, size));
  });
}

}  // namespace vexa
