// The preview beside the game list: Image1 showing what the preview pane
// decoded, the window's size by whether there is a picture, and the clicks on
// the part of the picture the window shows.
#include "main_window/form_main.h"

#include "core/launcher/preview_pane.h"
#include "widgets/click_label.h"

#include <QEvent>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>

#include <functional>
#include <utility>

namespace vexa {

namespace {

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

constexpr int kWideWidthTwips = 11000;
constexpr int kPreviewWidthTwips = 5910;

}  // namespace

void formMain::ConnectPreview() {
  connect(preview_.get(), &PreviewPane::ShowPicture, this, [this](const QImage& image) {
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(Image1->devicePixelRatioF());
    Image1->setPixmap(pixmap);
  });
  connect(preview_.get(), &PreviewPane::ClearPicture, Image1, &QLabel::clear);
  connect(preview_.get(), &PreviewPane::HasPicture, this, [this](bool picture) {
    // An empty list selects no line and runs no selection handler: the window
    // keeps its size.
    if (cmbGames->currentRow() >= 0) SizeForPreview(picture);
  });
  connect(cmbGames, &QListWidget::currentRowChanged, this, [this] { cmbGames_Click(); });
  Image1->installEventFilter(new VisibleClicks([this](const QPoint& pos) { return PreviewVisibleAt(pos); }, this));
}

void formMain::cmbGames_Click() {
  // Hidden behind the cabinet, the preview rests until it is needed.
  if (cabinetShown_) {
    previewStale_ = true;
    return;
  }
  ShowPreview();
}

void formMain::ShowPreview() {
  previewStale_ = false;
  // The list being emptied selects no line: nothing to show.
  if (cmbGames->currentRow() < 0) {
    preview_->SelectNone();
  } else {
    preview_->Select(gameTable_, SelectedEntryText(), AppPath);
  }
}

bool formMain::PreviewLoading() const { return preview_->Loading(); }

bool formMain::StopPreviewDecoding() { return preview_->StopDecoding(); }

void formMain::SizeForPreview(bool picture) {
  if (layout_ == Layout::Wide) {
    setFixedWidth(TwipsToPixelsX(picture ? kWideWidthTwips : kWideWidthTwips - kPreviewWidthTwips));
    // The narrow window is the list alone: no sliver of the right half's
    // picture, credit lines or statistics shows at its edge.
    for (QWidget* right : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(lblCredits[0]),
                           static_cast<QWidget*>(lblCredits[1]), static_cast<QWidget*>(lblStats)}) {
      right->setVisible(picture);
    }
  } else {
    setFixedHeight(compactHeight_ + (picture ? Image1->height() : 0));
  }
}

bool formMain::PreviewVisibleAt(const QPoint& pos) const {
  return Image1->isVisibleTo(this) && rect().contains(Image1->mapTo(this, pos));
}

}  // namespace vexa
