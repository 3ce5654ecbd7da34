#include "dialogs/bezel/form_bezel.h"

#include "common/names.h"
#include "common/settings_store.h"
#include "core/bezel/bezel_layout.h"
#include "core/controller/pad_exit_hold.h"
#include "core/catalogue/emulator.h"
#include "platform/joystick.h"
#include "platform/platform.h"
#include "widgets/dialog_controls.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cmath>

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

formBezel::formBezel(const DialogContext& context, const QString& caption, const QString& previewPicture,
                     const QList<quintptr>& earlierWindows)
    : QDialog(context.Owner), context_(context), earlierWindows_(earlierWindows) {
  setObjectName(QStringLiteral("formBezel"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(caption);
  BuildControls();
  if (context_.Shell) {
    frame_ = context_.Shell->EmbeddedWindowFrame();
    // Esc closes the window also while the game has the keyboard.
    context_.Shell->KeepEscapeKey(winId());
    // The game's window is taken in as soon as it shows; the timer stays as
    // the fallback where the window system does not tell.
    windowWatch_ = context_.Shell->WatchWindows([this] {
      if (!EmulatorWindow && Timer1->isActive()) Embed();
    });
    // The keyboard comes to this window: from a window manager that hands it
    // back after the game's window was taken from it, from a closed picker.
    focusWatch_ = context_.Shell->WatchFocus(winId(), [this] { FocusGame(); });
  }
  // The pad alone leaves too: two buttons held for a second close the window as Esc does.
  if (context_.Pads && context_.Switches.UseJoystick) {
    padLease_ = context_.Pads->KeepReading();
    auto* hold = new PadExitHold(this);
    connect(context_.Pads, &Joysticks::Input, hold, &PadExitHold::Feed);
    connect(hold, &PadExitHold::Held, this, &QDialog::reject);
  }

  // Opening, before the window is shown.
  setWindowIcon(context_.Icon);
  opening_ = true;
  if (context_.Settings) {
    const QPixmap background(StoredBackground(*context_.Settings, context_.EntryText, previewPicture));
    if (!background.isNull()) Image1->setPixmap(background);
    MenuAction(StoredSizeIndex(*context_.Settings));
  } else {
    MenuAction(kDefaultSizeIndex);
  }
  opening_ = false;
}

formBezel::~formBezel() {
  ReleaseEmulatorWindow();
}

void formBezel::Show(const DialogContext& context, const QString& caption, const QString& previewPicture,
                     const QList<quintptr>& earlierWindows) {
  formBezel bezel(context, caption, previewPicture, earlierWindows);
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
  // The keyboard goes back to the game once the menu has closed (and has run
  // its choice, which is queued after this).
  connect(mnuMainOptions, &QMenu::aboutToHide, this, [this] {
    QTimer::singleShot(0, this, &formBezel::FocusGame);
  });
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
  if (context_.Settings) {
    StoreSizeIndex(*context_.Settings, index);
    // A choice is kept at once; the opening only restores what is stored.
    if (!opening_) SaveSettings();
  }
}

void formBezel::SaveSettings() {
  QString error;
  if (!context_.Settings->Sync(&error)) QMessageBox::information(this, QString(kProgramTitle), error);
}

void formBezel::ChooseBackground() {
  const QString path = OpenBackgroundGraphic(this);
  FocusGame();
  if (path.isEmpty()) return;
  // A picture that cannot be loaded leaves the one shown; the choice is kept all the same.
  const QPixmap background(path);
  if (!background.isNull()) Image1->setPixmap(background);
  if (context_.Settings) {
    StoreBackground(*context_.Settings, context_.EntryText, path);
    SaveSettings();
  }
}

void formBezel::LayOut() {
  Image1->setGeometry(rect());
  // The chosen resolution is the game's, in screen pixels: the host area is
  // laid out in device pixels and then given to Qt in its scaled ones, taken
  // outward where they do not divide, so that it covers the device area.
  const qreal ratio = devicePixelRatioF();
  const QSize inner(qRound(width() * ratio), qRound(height() * ratio));
  const QRect device = HostArea(inner, HostSize(), frame_.border != 0);
  const int left = static_cast<int>(std::floor(device.x() / ratio));
  const int top = static_cast<int>(std::floor(device.y() / ratio));
  const int right = static_cast<int>(std::ceil((device.x() + device.width()) / ratio));
  const int bottom = static_cast<int>(std::ceil((device.y() + device.height()) / ratio));
  Picture1->setGeometry(left, top, right - left, bottom - top);
  // Where the device area begins in the host's own (device) pixels; Qt places
  // a child window at its scaled position, rounded.
  hostOffset_ = device.topLeft() - QPoint(qRound(left * ratio), qRound(top * ratio));
}

void formBezel::FocusGame() {
  // Only while this window is the one in use: not while a menu or a picker
  // of ours has the keyboard.
  if (!EmulatorWindow || !context_.Shell || !isVisible()) return;
  if (QApplication::activePopupWidget()) return;
  if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) return;
  // A window manager that insists on keeping the keyboard for this window
  // keeps it: no endless tug of war.
  if (!focusBurst_.isValid() || focusBurst_.hasExpired(2000)) {
    focusBurst_.start();
    focusGiven_ = 0;
  }
  if (++focusGiven_ > 10) return;
  context_.Shell->FocusEmbeddedWindow(EmulatorWindow);
}

void formBezel::Embed() {
  LayOut();
  Platform* shell = context_.Shell;
  if (!shell) return;
  if (!EmulatorWindow) {
    const quintptr found = FindEmulatorWindow();
    if (!found) return;
    // Refused (the window went away between the search and now, or is not
    // ready to be taken): the next tick searches afresh.
    if (!shell->EmbedWindow(found, Picture1->winId())) {
      refused_ = found;
      return;
    }
    EmulatorWindow = found;
    refused_ = 0;
    shell->MoveEmbeddedWindow(EmulatorWindow, Placement());
    Timer1->stop();
    // Keys typed now are the game's, wherever the pointer is.
    if (isActiveWindow()) FocusGame();
    return;
  }
  shell->MoveEmbeddedWindow(EmulatorWindow, Placement());
  Timer1->stop();
}

quintptr formBezel::FindEmulatorWindow() const {
  Platform* shell = context_.Shell;
  for (const QLatin1StringView title : {kEmulatorWindowTitle09, kEmulatorWindowTitle11}) {
    const quintptr preferred = shell->FindTopLevelWindow(QString(title));
    if (!preferred) continue;
    if (!earlierWindows_.contains(preferred)) return preferred;
    // The window system prefers an earlier game's window: another of the title.
    for (const quintptr window : shell->TopLevelWindows(QString(title))) {
      if (!earlierWindows_.contains(window)) return window;
    }
  }
  return 0;
}

QRect formBezel::Placement() {
  // The frame is read again at each placement, as the system may change it.
  if (context_.Shell) frame_ = context_.Shell->EmbeddedWindowFrame();
  return EmbeddedPlacement(HostSize(), frame_.frame, frame_.border).translated(hostOffset_);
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
  windowWatch_.reset();
  focusWatch_.reset();
  ReleaseEmulatorWindow();
  QDialog::done(result);
}

void formBezel::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
  // Where the device area begins in the host may have moved by a pixel.
  if (EmulatorWindow && context_.Shell) context_.Shell->MoveEmbeddedWindow(EmulatorWindow, Placement());
}

void formBezel::keyPressEvent(QKeyEvent* event) {
  // Esc closes whatever is held with it: the key grab takes Shift, Ctrl and
  // Alt too, and a dialog would ignore them.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

void formBezel::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Each time this window comes to the front the game gets the keyboard; after
  // the window system has finished handing the focus to us.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    QTimer::singleShot(0, this, &formBezel::FocusGame);
  }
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
