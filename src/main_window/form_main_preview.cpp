// The preview beside the game list: the selected game's picture or slide show,
// the window's size by whether there is a picture, and the letter search.
#include "main_window/form_main.h"

#include "core/launcher/catalogue.h"
#include "core/launcher/preview.h"
#include "core/launcher/preview_decoder.h"
#include "widgets/click_label.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>

namespace vexa {

namespace {

// Sees the keys of the game list before the list does, and leaves them to it;
// `handled`, when given, runs once the list has had the key.
class LetterKeys : public QObject {
 public:
  LetterKeys(std::function<void(int, Qt::KeyboardModifiers)> search, QObject* parent,
             std::function<void()> handled = {})
      : QObject(parent), search_(std::move(search)), handled_(std::move(handled)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      search_(key->key(), key->modifiers());
      if (handled_) QMetaObject::invokeMethod(this, handled_, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(int, Qt::KeyboardModifiers)> search_;
  std::function<void()> handled_;
};

// Drops the clicks on the preview that land outside the window, where the
// preview is cut off: the narrow window's hidden half, the compact window below
// its edge.
class VisibleClicks : public QObject {
 public:
  VisibleClicks(std::function<bool(const QPoint&)> visibleAt, QObject* parent)
      : QObject(parent), visibleAt_(std::move(visibleAt)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
        if (!visibleAt_(static_cast<QMouseEvent*>(event)->position().toPoint())) return true;
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool(const QPoint&)> visibleAt_;
};

// Selections less than this apart come from a held key (key repeat runs at
// 25 to 30 a second); their pictures wait until the selection has rested for
// kRestMs, so that a picture nobody would see is not decoded.
constexpr qint64 kRepeatingMs = 100;
constexpr int kRestMs = 50;

constexpr int kWideWidthTwips = 11000;
constexpr int kPreviewWidthTwips = 5910;

}  // namespace

void formMain::ConnectPreview() {
  previewDecoder_ = std::make_unique<PreviewDecoder>();
  folderNames_ = std::make_unique<FolderNames>();
  previewRest_ = new QTimer(this);
  previewRest_->setSingleShot(true);
  previewRest_->setInterval(kRestMs);
  connect(previewRest_, &QTimer::timeout, this, &formMain::DecodePending);
  connect(cmbGames, &QListWidget::currentRowChanged, this, [this] { cmbGames_Click(); });
  connect(tmrImages, &QTimer::timeout, this, &formMain::tmrImages_Timer);
  auto* letters = new LetterKeys([this](int key, Qt::KeyboardModifiers m) { LetterSearch(key, m); }, this);
  cmbGames->installEventFilter(letters);
  if (cmbGamesDropDown) {
    cmbGamesDropDown->installEventFilter(letters);
    // The drop-down's open list is the list too: the keys that move its
    // highlight move the selection (the pointer moving over it does not), and
    // letters search by title rather than the list's own search through the
    // entry texts, which begin with digits.
    QAbstractItemView* open = cmbGamesDropDown->view();
    const auto isOpen = [open] { return open->isVisible(); };
    open->installEventFilter(new LetterKeys([this](int key, Qt::KeyboardModifiers m) { LetterSearch(key, m); }, this,
                                            [this, open, isOpen] {
                                              const int row = open->currentIndex().row();
                                              if (isOpen() && row >= 0 && row != cmbGames->currentRow()) {
                                                cmbGames->setCurrentRow(row);
                                              }
                                            }));
    connect(cmbGames, &QListWidget::currentRowChanged, open, [open, isOpen](int row) {
      if (!isOpen() || row < 0 || open->currentIndex().row() == row) return;
      const QModelIndex index = open->model()->index(row, 0);
      open->setCurrentIndex(index);
      open->scrollTo(index);
    });
  }
  Image1->installEventFilter(new VisibleClicks([this](const QPoint& pos) { return PreviewVisibleAt(pos); }, this));
}

void formMain::cmbGames_Click() {
  selectionRepeating_ = lastSelection_.isValid() && lastSelection_.elapsed() < kRepeatingMs;
  lastSelection_.start();
  ShotList.clear();
  ShotIndex = 0;
  damagedShots_.clear();
  // The list being emptied selects no line: nothing to show.
  if (cmbGames->currentRow() < 0) {
    ClearPreview();
    tmrImages->stop();
    SizeForPreview(false);
    return;
  }
  const PreviewPlan plan = PlanPreview(gameTable_, SelectedEntryText(), AppPath, folderNames_.get());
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
  ClearPreview();
  if (first >= 0) LoadPreview(candidates.mid(first), true);

  // An interval of 0 stops the show, as it stops a timer: ticking without a
  // pause would only keep the decoder busy.
  if (ShotList.size() - damagedShots_.size() > 1 && tmrImages->interval() > 0) {
    tmrImages->start();
  } else {
    tmrImages->stop();
  }
  SizeForPreview(first >= 0);
}

void formMain::tmrImages_Timer() {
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
  LoadPreview(paths, false);
}

void formMain::LoadPreview(const QStringList& paths, bool selection) {
  PreviewPicture = paths.first();
  previewLoading_ = true;
  pendingPaths_ = paths;
  pendingSelection_ = selection;
  pendingGeneration_ = ++previewGeneration_;
  // Selections that follow each other as fast as a held key repeats are not
  // decoded one by one: the picture of the one the key rests on is, a moment
  // after the last. A single selection is decoded once control is back in the
  // event loop, so that one the same call overtakes (start-up selects the
  // first line, then the game last played) is never decoded.
  if (selection && selectionRepeating_) {
    previewRest_->start();
  } else {
    previewRest_->stop();
    QMetaObject::invokeMethod(this, &formMain::DecodePending, Qt::QueuedConnection);
  }
}

void formMain::DecodePending() {
  if (pendingGeneration_ != previewGeneration_ || pendingPaths_.isEmpty()) return;  // cleared meanwhile
  const int generation = pendingGeneration_;
  const QStringList paths = std::exchange(pendingPaths_, {});
  const bool selection = pendingSelection_;
  const QSize size = Image1->size() * Image1->devicePixelRatioF();
  previewDecoder_->Decode(paths, size, [this, generation, paths, selection](const PreviewDecodeResult& result) {
    QMetaObject::invokeMethod(
        this, [this, generation, paths, result, selection] { PreviewDecoded(generation, paths, result, selection); },
        Qt::QueuedConnection);
  });
}

void formMain::PreviewDecoded(int generation, const QStringList& paths, const PreviewDecodeResult& result,
                              bool selection) {
  if (generation != previewGeneration_) return;  // a later selection or tick took over
  previewLoading_ = false;
  // What was tried and did not decode is skipped by the show from now on;
  // what the budget left untried may have its turn at a later tick.
  for (qsizetype i = 0; i < result.failed; ++i) {
    if (ShotList.contains(paths.at(i))) damagedShots_.insert(paths.at(i));
  }
  const qsizetype index = result.index;
  if (index >= 0) {
    QPixmap pixmap = QPixmap::fromImage(result.image);
    pixmap.setDevicePixelRatio(Image1->devicePixelRatioF());
    Image1->setPixmap(pixmap);
    shownPicture_ = paths.at(index);
    PreviewPicture = shownPicture_;
    if (const qsizetype position = ShotList.indexOf(shownPicture_); !selection && position >= 0) {
      ShotIndex = static_cast<int16_t>(position + 1);
    }
  } else if (selection) {
    // Nothing decoded within the budget: as if there had been no picture, and
    // no show to try the rest at every tick.
    ClearPreview();
    SizeForPreview(false);
    tmrImages->stop();
  } else {
    PreviewPicture = shownPicture_;
  }
  // A show of fewer than two pictures that decode has nothing to change.
  if (ShotList.size() - damagedShots_.size() < 2) tmrImages->stop();
}

bool formMain::StopPreviewDecoding() { return previewDecoder_->Stop(); }

void formMain::ClearPreview() {
  ++previewGeneration_;
  previewLoading_ = false;
  Image1->clear();
  PreviewPicture.clear();
  shownPicture_.clear();
}

void formMain::SizeForPreview(bool picture) {
  if (layout_ == Layout::Wide) {
    setFixedWidth(TwipsToPixelsX(picture ? kWideWidthTwips : kWideWidthTwips - kPreviewWidthTwips));
    // The narrow window is the list alone: no sliver of the right half's
    // picture or credit lines shows at its edge.
    for (QWidget* right : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(lblCredits[0]),
                           static_cast<QWidget*>(lblCredits[1])}) {
      right->setVisible(picture);
    }
  } else {
    setFixedHeight(compactHeight_ + (picture ? Image1->height() : 0));
  }
}

bool formMain::PreviewVisibleAt(const QPoint& pos) const {
  return Image1->isVisibleTo(this) && rect().contains(Image1->mapTo(this, pos));
}

void formMain::LetterSearch(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return;
  // Keys that stand for a character (letters as capitals, digits) search; the
  // others (arrows, page keys, function keys) only move the list.
  if (key < 0x20 || key > 0x7E) return;
  const QString letter(QChar(static_cast<char16_t>(key)));
  const int count = cmbGames->count();
  const auto matches = [&](int row) {
    return TitlePart(cmbGames->item(row)->text()).startsWith(letter, Qt::CaseInsensitive);
  };
  for (int row = cmbGames->currentRow() + 1; row < count; ++row) {
    if (matches(row)) return cmbGames->setCurrentRow(row);
  }
  for (int row = 0; row < count; ++row) {
    if (matches(row)) return cmbGames->setCurrentRow(row);
  }
}

}  // namespace vexa
