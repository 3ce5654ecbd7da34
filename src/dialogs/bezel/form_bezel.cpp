#include "dialogs/bezel/form_bezel.h"

#include "common/settings_store.h"
#include "core/bezel/bezel_layout.h"
#include "core/launcher/emulator.h"
#include "platform/platform.h"
#include "widgets/dialog_controls.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace vexa {

namespace {

// Qt's own picker rather than the desktop's, so it looks and behaves the same
// everywhere, also over a full-screen window. One existing file, or an empty
// text on Cancel.
QString OpenBackgroundGraphic(QWidget* owner) {
  QFileDialog picker(owner, QStringLiteral("Open Background Graphic"));
  picker.setOption(QFileDialog::DontUseNativeDialog);
  picker.setFileMode(QFileDialog::ExistingFile);
  picker.setAcceptMode(QFileDialog::AcceptOpen);
  // Qt separates patterns with blanks and would take "*.jpg;*.gif;*.bmp" for one
  // pattern that no file matches; the patterns come last, and the list shows
  // only what goes before them.
  picker.setOption(QFileDialog::HideNameFilterDetails);
  picker.setNameFilter(QStringLiteral("Graphic Files (*.jpg;*.gif;*.bmp) (*.jpg *.gif *.bmp)"));
  if (picker.exec() != QDialog::Accepted) return {};
  const QStringList chosen = picker.selectedFiles();
  // Qt's picker answers with "/" on every system; the path is stored and shown
  // as the system writes it ("C:\...\bg.jpg" on Windows).
  return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen.first());
}

}  // namespace

formBezel::formBezel(const DialogContext& context, const QString& caption, const QString& previewPicture)
    : QDialog(context.Owner), context_(context) {
  setObjectName(QStringLiteral("formBezel"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(caption);
  BuildControls();
  // Esc closes the window also while the pointer is over the game.
  if (context_.Shell) context_.Shell->KeepEscapeKey(winId());

  // Opening, before the window is shown.
  setWindowIcon(context_.Icon);
  if (context_.Settings) {
    const QPixmap background(StoredBackground(*context_.Settings, context_.EntryText, previewPicture));
    if (!background.isNull()) Image1->setPixmap(background);
    MenuAction(StoredSizeIndex(*context_.Settings));
  } else {
    MenuAction(kDefaultSizeIndex);
  }
}

formBezel::~formBezel() {
  ReleaseEmulatorWindow();
}

void formBezel::Show(const DialogContext& context, const QString& caption, const QString& previewPicture) {
  formBezel bezel(context, caption, previewPicture);
  // Maximised; the screen's free area too, for a desktop without a window
  // manager to maximise it.
  if (QScreen* screen = context.Owner ? context.Owner->screen() : bezel.screen()) {
    bezel.setGeometry(screen->availableGeometry());
  }
  bezel.setWindowState(Qt::WindowMaximized);
  bezel.exec();
}

void formBezel::BuildControls() {
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setScaledContents(true);

  // Created after the picture and a window of its own, so that the emulator's
  // window can be taken into it and it stays above the picture.
  Picture1 = new QWidget(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setAutoFillBackground(true);
  Picture1->setAttribute(Qt::WA_NativeWindow);
  Picture1->raise();

  for (QWidget* area : {static_cast<QWidget*>(Image1), Picture1}) area->installEventFilter(this);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, &formBezel::Embed);
  Timer1->start();

  mnuMainOptions = new QMenu(this);
  mnuMainOptions->setObjectName(QStringLiteral("mnuMainOptions"));
  const char* captions[] = {"&Background Graphic...", "-", "640x480", "800x600", "1024x768"};
  for (int index = 0; index < static_cast<int>(mnuOptions.size()); ++index) {
    QAction* item = index == 1 ? mnuMainOptions->addSeparator()
                               : mnuMainOptions->addAction(QString::fromLatin1(captions[index]));
    item->setObjectName(ControlArrayName("mnuOptions", index));
    item->setCheckable(index >= kFirstSizeIndex);
    connect(item, &QAction::triggered, this, [this, index] { MenuAction(index); });
    mnuOptions[index] = item;
  }
}

void formBezel::MenuAction(int index) {
  if (index == 0) {
    ChooseBackground();
    return;
  }
  const std::optional<QSize> size = HostSizeOfIndex(index);
  if (!size) return;
  for (int item = kFirstSizeIndex; item <= kLastSizeIndex; ++item) mnuOptions[item]->setChecked(item == index);
  HostWidth = static_cast<int16_t>(size->width());
  HostHeight = static_cast<int16_t>(size->height());
  Embed();
  if (context_.Settings) StoreSizeIndex(*context_.Settings, index);
}

void formBezel::ChooseBackground() {
  const QString path = OpenBackgroundGraphic(this);
  if (path.isEmpty()) return;
  // A picture that cannot be loaded leaves the one shown; the choice is kept all the same.
  const QPixmap background(path);
  if (!background.isNull()) Image1->setPixmap(background);
  if (context_.Settings) StoreBackground(*context_.Settings, context_.EntryText, path);
}

void formBezel::LayOut() {
  Image1->setGeometry(rect());
  Picture1->setGeometry(HostArea(size(), HostSize()));
}

void formBezel::Embed() {
  LayOut();
  Platform* shell = context_.Shell;
  if (!shell) return;
  if (!EmulatorWindow) {
    quintptr found = shell->FindTopLevelWindow(QString(kEmulatorWindowTitle09));
    if (!found) found = shell->FindTopLevelWindow(QString(kEmulatorWindowTitle11));
    if (!found) return;
    // Refused (the window went away between the search and now, or is not
    // ready to be taken): the next tick searches afresh.
    if (!shell->EmbedWindow(found, Picture1->winId())) {
      refused_ = found;
      return;
    }
    EmulatorWindow = found;
    refused_ = 0;
  }
  const EmbeddedFrame frame = shell->EmbeddedWindowFrame();
  shell->MoveEmbeddedWindow(EmulatorWindow, EmbeddedPlacement(HostSize(), frame.frame, frame.border));
  Timer1->stop();
}

void formBezel::ReleaseEmulatorWindow() {
  // A window found but not yet taken in may have been hidden on its way in;
  // it is given back and asked to close all the same.
  const quintptr window = EmulatorWindow ? EmulatorWindow : refused_;
  if (window && context_.Shell) context_.Shell->ReleaseWindow(window);
  EmulatorWindow = 0;
  refused_ = 0;
}

void formBezel::done(int result) {
  Timer1->stop();
  ReleaseEmulatorWindow();
  QDialog::done(result);
}

void formBezel::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
}

void formBezel::contextMenuEvent(QContextMenuEvent* event) {
  // The menu key (or Shift+F10) opens the menu over the host area; the mouse
  // opens it on the button's release, over the picture or the host area.
  if (event->reason() == QContextMenuEvent::Keyboard) {
    mnuMainOptions->popup(Picture1->mapToGlobal(Picture1->rect().center()));
    event->accept();
    return;
  }
  event->ignore();
}

bool formBezel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 || watched == Picture1) {
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        mnuMainOptions->popup(mouse->globalPosition().toPoint());
        return true;
      }
      if (mouse->button() == Qt::LeftButton) Embed();
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vexa
