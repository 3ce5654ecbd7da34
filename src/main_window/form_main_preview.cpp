// The preview beside the game list: Image1 showing what the preview pane
// decoded, the window's size by whether there is a picture and within its
// screen, and the clicks on the part of the picture the window shows.
#include "main_window/form_main.h"

#include "core/preview/preview_pane.h"
#include "widgets/click_label.h"

#include <QEvent>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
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

// The frame the window system has put around the window, as it has it now (the
// widget's own idea of it lags behind a window manager's); none until there is
// one, and none while it is being made and its size may still be nothing at all.
QMargins FrameOf(const QWidget* window) {
  const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
  const bool sound = frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
  return sound ? frame : QMargins();
}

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
    SetWideWidth(picture ? kWideWidthTwips : kWideWidthTwips - kPreviewWidthTwips);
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

void formMain::PlaceWidePreview() {
  const int preview = TwipsToPixelsX(kPreviewWidthTwips) - previewCut_;
  Image1->setGeometry(ScaledRect(326, 8, 0, 285).adjusted(0, 0, preview, 0));
  lblCredits[0]->setGeometry(ScaledRect(326, 295, 0, 22).adjusted(0, 0, preview, 0));
  const QRect credit = ScaledRect(326, 318, 120, 18);
  lblCredits[1]->setGeometry(credit.translated(preview - credit.width(), 0));
  // The statistics line, left of the front end's credit line.
  const int left = Image1->geometry().left();
  lblStats->setGeometry(left, credit.top(), lblCredits[1]->geometry().left() - left - 4, credit.height());
}

void formMain::SetWideWidth(int twips) {
  wideWidthTwips_ = twips;
  const bool preview = twips > kWideWidthTwips - kPreviewWidthTwips;
  setFixedWidth(TwipsToPixelsX(twips) - (preview ? previewCut_ : 0));
}

void formMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous()) return;
  FitOnScreen();
  // A window manager frames the window a moment after it shows, and nothing
  // tells the window: it looks until the frame is there (a second at most,
  // none comes without a window manager) and fits itself to it.
  WhenFramed(20);
}

void formMain::WhenFramed(int tries) {
  QTimer::singleShot(50, this, [this, tries] {
    if (!isVisible()) return;
    if (!FrameOf(this).isNull()) FitOnScreen();
    else if (tries > 1) WhenFramed(tries - 1);
  });
}

void formMain::FitOnScreen() {
  const QScreen* screen = this->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = FrameOf(this);
  if (layout_ == Layout::Wide) {
    // A screen narrower than the wide window (640 pixels, say, after the
    // cabinet) takes its lack from the preview, which stretches its picture
    // anyway; a quarter of it stays, and the list keeps its width.
    const int preview = TwipsToPixelsX(kPreviewWidthTwips);
    const int lack = TwipsToPixelsX(kWideWidthTwips) + frame.left() + frame.right() - area.width();
    const int cut = std::clamp(lack, 0, preview * 3 / 4);
    if (cut != previewCut_) {
      previewCut_ = cut;
      PlaceWidePreview();
      SetWideWidth(wideWidthTwips_);
    }
  }
  // The frame within the screen's free area; where it cannot be, its top left
  // corner (the title bar, the File menu) stays on the screen.
  const QRect framed = geometry().marginsAdded(frame);
  const int x = std::max(std::min(framed.left(), area.right() + 1 - framed.width()), area.left());
  const int y = std::max(std::min(framed.top(), area.bottom() + 1 - framed.height()), area.top());
  if (QPoint(x, y) != framed.topLeft()) setGeometry(QRect(QPoint(x + frame.left(), y + frame.top()), size()));
}

bool formMain::PreviewVisibleAt(const QPoint& pos) const {
  return Image1->isVisibleTo(this) && rect().contains(Image1->mapTo(this, pos));
}

}  // namespace vexa
