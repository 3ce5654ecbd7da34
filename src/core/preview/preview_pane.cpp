#include "core/preview/preview_pane.h"

#include "core/catalogue/catalogue.h"
#include "core/preview/preview.h"
#include "core/preview/preview_decoder.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>

namespace vexa {

namespace {

// Selections less than this apart come from a held key (key repeat runs at
// 25 to 30 a second); their pictures wait until the selection has rested for
// kRestMs, so that a picture nobody would see is not decoded.
constexpr qint64 kRepeatingMs = 100;
constexpr int kRestMs = 50;

constexpr int kShowIntervalMs = 5000;

// A picture in the cache: a file changed since (or another size) is decoded afresh.
QString CacheKey(const QString& path, const QSize& size) {
  const QFileInfo file(path);
  return QStringLiteral("%1x%2 %3 %4 ")
             .arg(size.width())
             .arg(size.height())
             .arg(file.lastModified().toMSecsSinceEpoch())
             .arg(file.size()) +
         path;
}

}  // namespace

PreviewPane::PreviewPane(std::function<QSize()> pictureSize, PreviewFit fit, qint64 cacheBytes, QObject* parent)
    : QObject(parent),
      pictureSize_(std::move(pictureSize)),
      decoder_(std::make_unique<PreviewDecoder>(fit)),
      folderNames_(std::make_unique<FolderNames>()),
      cache_(static_cast<qsizetype>(std::max<qint64>(cacheBytes / 1024, 0))) {
  show_ = new QTimer(this);
  show_->setObjectName(QStringLiteral("tmrImages"));
  show_->setInterval(kShowIntervalMs);
  connect(show_, &QTimer::timeout, this, &PreviewPane::Tick);
  rest_ = new QTimer(this);
  rest_->setSingleShot(true);
  rest_->setInterval(kRestMs);
  connect(rest_, &QTimer::timeout, this, &PreviewPane::DecodePending);
}

PreviewPane::~PreviewPane() {
  // The decoder goes first: it waits for a decode under way, whose result is
  // then dropped with the pane.
  decoder_.reset();
}

void PreviewPane::BeginSelection() {
  selectionRepeating_ = lastSelection_.isValid() && lastSelection_.elapsed() < kRepeatingMs;
  lastSelection_.start();
  ShotList.clear();
  ShotIndex = 0;
  damagedShots_.clear();
}

void PreviewPane::SelectNone() {
  BeginSelection();
  Clear();
  show_->stop();
  emit HasPicture(false);
}

void PreviewPane::Select(const GameTable& table, const QString& entry, const QString& appPath) {
  BeginSelection();
  const PreviewPlan plan = PlanPreview(table, entry, appPath, folderNames_.get());
  // A set larger than the slide show can count through is cut at its end.
  ShotList = plan.shotList.mid(0, std::numeric_limits<int16_t>::max());
  const QStringList candidates = ShotList + plan.candidates.mid(plan.shotList.size());

  // The first picture whose header is sound decides the window's size at once,
  // while the pixels follow; one that then does not decode gives way to the
  // next, and the window narrows only when none decodes. The last game's
  // picture goes at once: it is not this game's.
  const qsizetype first = FirstLoadable(candidates);
  for (qsizetype i = 0; i < (first < 0 ? ShotList.size() : std::min(first, ShotList.size())); ++i) {
    damagedShots_.insert(ShotList.at(i));
  }
  Clear();
  if (first >= 0) Load(candidates.mid(first), true);

  // An interval of 0 stops the show, as it stops a timer: ticking without a
  // pause would only keep the decoder busy.
  if (ShotList.size() - damagedShots_.size() > 1 && show_->interval() > 0) {
    show_->start();
  } else {
    show_->stop();
  }
  emit HasPicture(first >= 0);
}

void PreviewPane::Tick() {
  if (ShotList.isEmpty()) return;
  ShotIndex = static_cast<int16_t>(ShotIndex >= ShotList.size() ? 1 : ShotIndex + 1);
  // The set from this position on, round to where it began, without the
  // pictures known not to decode: the first of them that decodes is shown.
  QStringList paths;
  for (qsizetype k = 0; k < ShotList.size(); ++k) {
    const QString& path = ShotList.at((ShotIndex - 1 + k) % ShotList.size());
    if (!damagedShots_.contains(path)) paths << path;
  }
  if (paths.isEmpty()) return;
  ShotIndex = static_cast<int16_t>(ShotList.indexOf(paths.first()) + 1);
  Load(paths, false);
}

void PreviewPane::Load(const QStringList& paths, bool selection) {
  // A picture decoded before at this size shows at once: moving back and
  // forth through the list costs no decoding.
  if (const QImage* cached = cache_.object(CacheKey(paths.first(), pictureSize_()))) {
    ++generation_;
    rest_->stop();
    pendingPaths_.clear();
    loading_ = false;
    Show(paths.first(), *cached, selection);
    return;
  }
  PreviewPicture = paths.first();
  loading_ = true;
  pendingPaths_ = paths;
  pendingSelection_ = selection;
  pendingGeneration_ = ++generation_;
  // Selections that follow each other as fast as a held key repeats are not
  // decoded one by one: the picture of the one the key rests on is, a moment
  // after the last. A single selection is decoded once control is back in the
  // event loop, so that one the same call overtakes (start-up selects the
  // first line, then the game last played) is never decoded.
  if (selection && selectionRepeating_) {
    rest_->start();
  } else {
    rest_->stop();
    QMetaObject::invokeMethod(this, &PreviewPane::DecodePending, Qt::QueuedConnection);
  }
}

void PreviewPane::DecodePending() {
  if (pendingGeneration_ != generation_ || pendingPaths_.isEmpty()) return;  // cleared meanwhile
  const int generation = pendingGeneration_;
  const QStringList paths = std::exchange(pendingPaths_, {});
  const bool selection = pendingSelection_;
  const QSize size = pictureSize_();
  decoder_->Decode(paths, size, [this, generation, paths, size, selection](const PreviewDecodeResult& result) {
    QMetaObject::invokeMethod(
        this, [this, generation, paths, size, result, selection] { Decoded(generation, paths, size, result, selection); },
        Qt::QueuedConnection);
  });
}

void PreviewPane::Decoded(int generation, const QStringList& paths, const QSize& size,
                          const PreviewDecodeResult& result, bool selection) {
  if (generation != generation_) return;  // a later selection or tick took over
  loading_ = false;
  // What was tried and did not decode is skipped by the show from now on;
  // what the budget left untried may have its turn at a later tick.
  for (qsizetype i = 0; i < result.failed; ++i) {
    if (ShotList.contains(paths.at(i))) damagedShots_.insert(paths.at(i));
  }
  const qsizetype index = result.index;
  if (index >= 0) {
    const qsizetype kib = result.image.sizeInBytes() / 1024 + 1;
    cache_.insert(CacheKey(paths.at(index), size), new QImage(result.image), kib);
    Show(paths.at(index), result.image, selection);
  } else if (selection) {
    // Nothing decoded within the budget: as if there had been no picture, and
    // no show to try the rest at every tick.
    Clear();
    emit HasPicture(false);
    show_->stop();
  } else {
    PreviewPicture = shown_;
  }
  // A show of fewer than two pictures that decode has nothing to change.
  if (ShotList.size() - damagedShots_.size() < 2) show_->stop();
}

void PreviewPane::Show(const QString& path, const QImage& image, bool selection) {
  emit ShowPicture(image);
  shown_ = path;
  PreviewPicture = shown_;
  if (const qsizetype position = ShotList.indexOf(shown_); !selection && position >= 0) {
    ShotIndex = static_cast<int16_t>(position + 1);
  }
}

bool PreviewPane::StopDecoding() { return decoder_->Stop(); }

void PreviewPane::Clear() {
  ++generation_;
  loading_ = false;
  emit ClearPicture();
  PreviewPicture.clear();
  shown_.clear();
}

}  // namespace vexa
