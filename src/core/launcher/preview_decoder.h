#pragma once
// Decodes preview pictures on one worker thread, newest request first: a
// request that a later one has overtaken before its turn is skipped, so holding
// a key through the game list decodes only the lines the user stops on.

#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace vexa {

class PreviewDecoder {
 public:
  PreviewDecoder();
  // Waits for the decode under way, if any; those not begun are dropped.
  ~PreviewDecoder();
  PreviewDecoder(const PreviewDecoder&) = delete;
  PreviewDecoder& operator=(const PreviewDecoder&) = delete;

  // Decodes `path` at `size` (DecodePreview) and hands the picture (null when
  // it cannot be read) to `done`, on the worker thread. Every earlier request
  // not yet begun is dropped, so `done` runs for it never.
  void Decode(const QString& path, const QSize& size, std::function<void(const QImage&)> done);

 private:
  std::shared_ptr<std::atomic<quint64>> latest_;
  QThreadPool pool_;
};

}  // namespace vexa
