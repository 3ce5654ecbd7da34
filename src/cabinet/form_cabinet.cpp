/*
 * Shows the host's game list full screen, for play with a pad, a keyboard or a mouse: the list on
 * the left, the selected game's picture, title and play record on the right, the controls line
 * below, and a menu and a message laid over them. The list view shares the host's model and
 * selection model, so a change of selection from here, from the host or from the attract show
 * reaches ShowSelected, which feeds the preview pane. Enter installs an application-wide event
 * filter and hands the joysticks to the pad navigation; Leave and a close by other means undo
 * both. While playing_, leaving_ or closing_ is set, TakesPresses refuses pad input. An idle timer
 * starts the attract show, which steps through the games until any input wakes the window and puts
 * the player's row back.
 */
#include "cabinet/form_cabinet.h"

#include "common/names.h"
#include "common/settings_store.h"
#include "core/controller/pad_actions.h"
#include "core/controller/pad_exit_hold.h"
#include "core/catalogue/catalogue.h"
#include "core/frontend/frontend_settings.h"
#include "core/preview/preview_pane.h"
#include "widgets/click_label.h"
#include "widgets/pad_navigation.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QFontMetrics>
#include <QFrame>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <iterator>

namespace vexa {

namespace {

// The decoded pictures kept for moving back and forth: a few dozen full-screen ones.
constexpr qint64 kPictureCacheBytes = 192LL * 1024 * 1024;
// How often a game in a window of its own is looked at for its end.
constexpr int kGameEndPollMs = 250;
// The choices of the attract show's wait, in minutes; 0 never.
constexpr int kAttractChoices[] = {0, 1, 3, 5, 10, 30};

// Menu text for the game order; Catalogue, and any value the switch does not list, gets the text
// after it.
QString OrderName(GameOrder order) {
  switch (order) {
    case GameOrder::Catalogue: break;
    case GameOrder::Title: return QStringLiteral("by title");
    case GameOrder::MostPlayed: return QStringLiteral("most played first");
    case GameOrder::LastPlayed: return QStringLiteral("last played first");
  }
  return QStringLiteral("as the catalogue lists them");
}

// Direct3D, and any value the switch does not list, gets the text after it.
QString RendererName(Renderer renderer) {
  switch (renderer) {
    case Renderer::Direct3D: break;
    case Renderer::OpenGL: return QStringLiteral("OpenGL");
    case Renderer::Glide: return QStringLiteral("Glide");
  }
  return QStringLiteral("Direct3D");
}

// The colours are keyed on the object names set in BuildControls; the disabled colour marks
// renderers the host reports as unavailable.
constexpr QLatin1StringView kStyle{R"(
QWidget#formCabinet { background: #0c0c12; }
QLabel { color: #e8e8f0; }
QLabel#lblStats { color: #c4c8dc; }
QLabel#lblHints { color: #8c90a8; }
QLabel#lblMessage { background: rgba(8, 8, 12, 235); color: #ffffff; }
QListView#lstGames { background: #14141e; color: #d8dae8; border: none; outline: 0; }
QListView#lstGames::item:selected { background: #2c5ab4; color: #ffffff; }
QFrame#frmMenu { background: #1a1a28; border: 3px solid #5a82d8; }
QListWidget#lstMenu { background: #1a1a28; color: #e8e8f0; border: none; outline: 0; }
QListWidget#lstMenu::item:selected { background: #2c5ab4; color: #ffffff; }
QListWidget#lstMenu::item:disabled { color: #5c5c70; }
)"};

// The message over everything: its lines break between words, and inside a
// word too long for a line (a path, say) rather than cut it off.
class MessageLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  // Draws the text itself with the label's alignment, its foreground colour and its contents
  // rectangle, so the margins SizeText sets keep the lines off the screen's edges.
  void paintEvent(QPaintEvent*) override {
    // (The style sheet's background is already painted.)
    QPainter painter(this);
    QTextOption lines(alignment());
    lines.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QRectF(contentsRect()), text(), lines);
  }
};

}  // namespace

// The preview is told the label's size in device pixels, so pictures are decoded for the pixels
// actually shown; imgPreview is read only when the lambda is called, because BuildControls creates
// it further down.
formCabinet::formCabinet(CabinetHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window),
      host_(host),
      preview_(std::make_unique<PreviewPane>(
          [this] { return imgPreview->size() * imgPreview->devicePixelRatioF(); }, PreviewFit::KeepAspect,
          kPictureCacheBytes)) {
  setObjectName(QStringLiteral("formCabinet"));
  setWindowTitle(QString(kProgramTitle));
  setFocusPolicy(Qt::StrongFocus);
  setStyleSheet(QString(kStyle));
  // This must come before the connections below, which use imgPreview.
  BuildControls();
  ConnectPad();

  // One list and one selection with the host: whatever changes either shows here.
  QItemSelectionModel* selection = host_.GameListSelection();
  connect(selection, &QItemSelectionModel::currentChanged, this, &formCabinet::ShowSelected);
  QAbstractItemModel* model = host_.GameListModel();
  // A row that is added or changed may hold the selected game's record (a play, a favourite), so
  // the statistics line is redrawn; ShowRecord does nothing when there is no current row.
  connect(model, &QAbstractItemModel::rowsInserted, this, &formCabinet::ShowRecord);
  connect(model, &QAbstractItemModel::dataChanged, this, &formCabinet::ShowRecord);

  connect(preview_.get(), &PreviewPane::ShowPicture, this, [this](const QImage& image) {
    QPixmap pixmap = QPixmap::fromImage(image);
    // The image was decoded at device size; this ratio draws it at the label's logical size, one
    // image pixel per screen pixel.
    pixmap.setDevicePixelRatio(imgPreview->devicePixelRatioF());
    imgPreview->setPixmap(pixmap);
    emit PictureShown();
  });
  connect(preview_.get(), &PreviewPane::ClearPicture, imgPreview, &QLabel::clear);
  // The interval between a game's pictures is taken from the settings only when it lies between 0
  // and 65535 ms; otherwise the pane keeps the interval it had.
  if (const auto ms = ReadNumber(host_.settings(), kShotInterval); ms && *ms >= 0 && *ms <= 65535) {
    preview_->ShowTimer()->setInterval(static_cast<int>(*ms));
  }

  // Fires once, after the attract wait; Woken restarts it on every input, so it fires only after
  // that long without any.
  tmrIdle = new QTimer(this);
  tmrIdle->setObjectName(QStringLiteral("tmrIdle"));
  tmrIdle->setSingleShot(true);
  connect(tmrIdle, &QTimer::timeout, this, &formCabinet::StartAttract);
  // Also fires once; AttractStep restarts it after each step for as long as the game's pictures
  // take.
  tmrAttract = new QTimer(this);
  tmrAttract->setObjectName(QStringLiteral("tmrAttract"));
  tmrAttract->setSingleShot(true);
  connect(tmrAttract, &QTimer::timeout, this, &formCabinet::AttractStep);

  gameEnd_ = new QTimer(this);
  gameEnd_->setInterval(kGameEndPollMs);
  // Play sets running_ when the game runs in a window of its own, and its flag stays false while
  // the game goes on. Once the flag is true, or running_ is empty, polling stops and this window
  // comes back.
  connect(gameEnd_, &QTimer::timeout, this, [this] {
    if (running_ && !running_->load()) return;
    gameEnd_->stop();
    running_.reset();
    BringToFront();
  });
}

// The filter is removed here too, for a window that is deleted without Leave or closeEvent having
// run.
formCabinet::~formCabinet() {
  qApp->removeEventFilter(this);
  // The preview goes first: it waits for a decode under way.
  preview_.reset();
}

// The list view takes the host's model and selection model, so nothing is copied and both windows
// show the same current game.
void formCabinet::BuildControls() {
  lstGames = new QListView(this);
  lstGames->setObjectName(QStringLiteral("lstGames"));
  lstGames->setAccessibleName(QStringLiteral("Games"));
  lstGames->setModel(host_.GameListModel());
  lstGames->setSelectionModel(host_.GameListSelection());
  lstGames->setSelectionMode(QAbstractItemView::SingleSelection);
  lstGames->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Uniform item sizes let PageRows measure row 0 alone for the height of every row.
  lstGames->setUniformItemSizes(true);
  lstGames->setTextElideMode(Qt::ElideRight);
  lstGames->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lstGames->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The window takes the keys, so that the pad, the keyboard and the menu
  // move through the list alike.
  lstGames->setFocusPolicy(Qt::NoFocus);
  // A double click, like a click on the picture, plays the current game; Play ignores it when
  // there is no current row or a game is under way.
  connect(lstGames, &QListView::doubleClicked, this, &formCabinet::Play);

  imgPreview = new ClickLabel(this);
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  imgPreview->setAlignment(Qt::AlignCenter);
  // With Ignored the picture never grows the layout and takes whatever room is left; the 1x1
  // minimum keeps the size the preview asks for from being empty.
  imgPreview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  imgPreview->setMinimumSize(1, 1);
  connect(imgPreview, &ClickLabel::clicked, this, &formCabinet::Play);

  // The texts wrap within the width the list leaves them; none widens the window.
  lblTitle = new QLabel(this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblStats = new QLabel(this);
  lblStats->setObjectName(QStringLiteral("lblStats"));
  lblHints = new QLabel(this);
  lblHints->setObjectName(QStringLiteral("lblHints"));
  for (QLabel* text : {lblTitle, lblStats, lblHints}) {
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    // Ignored horizontally, so a long title cannot widen the layout; height-for-width gives the
    // wrapped text the lines it needs.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    text->setSizePolicy(policy);
  }

  auto* right = new QVBoxLayout;
  right->addWidget(imgPreview, 1);
  right->addWidget(lblTitle);
  right->addWidget(lblStats);
  auto* body = new QHBoxLayout;
  body->addWidget(lstGames);
  // Stretch 1 on the right: SizeText fixes the list's width, and the rest goes to the picture
  // side.
  body->addLayout(right, 1);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(body, 1);
  outer->addWidget(lblHints);

  // The menu frame sits outside the layouts; OpenMenu places it over the window by hand.
  menuFrame_ = new QFrame(this);
  menuFrame_->setObjectName(QStringLiteral("frmMenu"));
  menuFrame_->hide();
  lstMenu = new QListWidget(menuFrame_);
  (new QVBoxLayout(menuFrame_))->addWidget(lstMenu);
  lstMenu->setObjectName(QStringLiteral("lstMenu"));
  lstMenu->setAccessibleName(QStringLiteral("Menu"));
  lstMenu->setFocusPolicy(Qt::NoFocus);
  lstMenu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lstMenu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A click on a disabled line is ignored; an enabled line becomes current and is chosen, as Enter
  // would choose it.
  connect(lstMenu, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (!(item->flags() & Qt::ItemIsEnabled)) return;
    lstMenu->setCurrentItem(item);
    ChooseInMenu();
  });

  // Also outside the layouts: ShowMessage and resizeEvent stretch it over the whole window.
  lblMessage = new MessageLabel(this);
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->setAlignment(Qt::AlignCenter);
  lblMessage->setWordWrap(true);
  lblMessage->setTextFormat(Qt::PlainText);  // a program's words, never markup
  lblMessage->hide();
}

// The pad navigation calls back here: takesPresses gates its input, step gets a direction from 0
// to 3 (one up, a page up, a page down, one down, going by the steps below), play gets the play
// press, and button gets each button input for PadButton.
void formCabinet::ConnectPad() {
  pad_ = std::make_unique<PadNavigation>(PadNavigation::Window{
      .takesPresses = [this] { return TakesPresses(); },
      .step =
          [this](int direction) {
            // A direction that wakes the window, or puts a message away, is
            // let go: the next press moves.
            if (Woken()) return false;
            if (MessageShown()) {
              HideMessage();
              return false;
            }
            if (MenuOpen()) {
              if (direction == 0 || direction == 3) MoveInMenu(direction == 0 ? -1 : 1);
              return true;
            }
            // With a page of 12 rows, direction 1 moves the selection 12 rows up and direction 2
            // moves it 12 rows down; Move clamps at the list's ends.
            const int page = PageRows();
            const std::array<int, 4> steps{-1, -page, page, 1};
            Move(steps[static_cast<size_t>(direction)]);
            return true;
          },
      .play =
          [this] {
            if (Woken()) return;
            if (MessageShown()) HideMessage();
            else if (MenuOpen()) ChooseInMenu();
            else Play();
          },
      .button = [this](const PadInput& input) { PadButton(input); },
  });
  // Holding the leave combination for kLeaveHoldMs emits Held; the window leaves only if it still
  // takes presses, so not during a game or while a modal box is open.
  leaveHold_ = new PadExitHold(this, kLeaveHoldMs);
  connect(leaveHold_, &PadExitHold::Held, this, [this] {
    if (TakesPresses()) Leave();
  });
}

// Called by the host once the window exists. The controls line is set before SizeText, which
// shrinks its type to fit that text; the final Woken starts the idle count.
void formCabinet::Enter() {
  host_.CabinetShown(true);
  ReadAttractMinutes();
  const bool leaving = LeavingAllowed();
  lblHints->setText(QStringLiteral("Play: A, 1 or Enter      Favourite: Y, 3 or F      Menu: Start, 4 or M      "
                                   "Back: B, 2 or Backspace") +
                    (leaving ? QStringLiteral("      Leave: hold Select+Start (9+10), or Esc") : QString()));
  SizeText();
  qApp->installEventFilter(this);
  // A mouse moved wakes the window too.
  setMouseTracking(true);
  // The children track the mouse as well, since a move with no button down reaches a widget only
  // when it tracks the mouse; the filter then sees it.
  for (QWidget* child : findChildren<QWidget*>()) child->setMouseTracking(true);
  FillScreen();
  raise();
  activateWindow();
  setFocus();
  pad_->SetJoysticks(host_.joysticks());
  ShowSelected();
  Woken();
}

// Does nothing where leaving is off, during a game, or a second time. Input is cut off and the
// host's window shown before close, and leaving_ is already set, so closeEvent does not end the
// whole front end.
void formCabinet::Leave() {
  if (!LeavingAllowed() || playing_ || leaving_) return;
  StopAttract();
  CloseMenu();
  HideMessage();
  leaving_ = true;
  tmrIdle->stop();
  qApp->removeEventFilter(this);
  pad_->SetJoysticks(nullptr);
  // The host's window shows first: the program goes on with it.
  host_.CabinetShown(false);
  close();
  emit Left();
}

void formCabinet::FillScreen() {
  showFullScreen();
  // Without a window manager (a cabinet may run none) nobody makes the
  // window full screen but itself.
  if (const QScreen* screen = this->screen()) setGeometry(screen->geometry());
}

// When the setting gives no value, leaving is allowed.
bool formCabinet::LeavingAllowed() const { return ReadOn(host_.settings(), kAllowLeaving).value_or(true); }

// closing_ makes a later close event do nothing but accept.
void formCabinet::closeEvent(QCloseEvent* event) {
  // Closed otherwise than by leaving (the window system, "Close Frontend"):
  // the whole front end ends, keeping the state as its window's closing does.
  if (!leaving_ && !closing_) {
    closing_ = true;
    StopAttract();
    tmrIdle->stop();
    qApp->removeEventFilter(this);
    pad_->SetJoysticks(nullptr);
    host_.CloseFrontEnd();
  }
  event->accept();
}

// The one gate for pad and attract input: false during a game, while leaving or closing, while
// hidden, and while any modal dialog is open.
bool formCabinet::TakesPresses() const {
  return !playing_ && !leaving_ && !closing_ && isVisible() && !QApplication::activeModalWidget();
}

// With no current row the preview is cleared, and the title reads "No games to show" only when the
// list is empty. Otherwise the title part of the entry, the record and the pictures are shown, and
// the row is scrolled to the middle.
void formCabinet::ShowSelected() {
  const QModelIndex current = host_.GameListSelection()->currentIndex();
  if (!current.isValid()) {
    preview_->SelectNone();
    lblTitle->setText(host_.GameListModel()->rowCount() == 0 ? QStringLiteral("No games to show") : QString());
    lblStats->clear();
    return;
  }
  const QString entry = current.data(Qt::DisplayRole).toString();
  lblTitle->setText(TitlePart(entry));
  ShowRecord();
  preview_->Select(host_.gameTable(), entry, host_.AppFolder());
  lstGames->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void formCabinet::ShowRecord() {
  if (!host_.GameListSelection()->currentIndex().isValid()) return;
  const PlayRecord record = host_.SelectedRecord();
  lblStats->setText((record.favourite ? QStringLiteral("\u2605 Favourite      ") : QString()) +
                    PlayStatisticsText(record));
}

// Moves the current row by the given count, clamped to the list. With 50 games, current row 45 and
// a page of 12 down, the target 57 becomes 49; with no current row the move counts from row 0.
// Nothing is set when the row would not change.
void formCabinet::Move(int rows) {
  QAbstractItemModel* model = host_.GameListModel();
  const int count = model->rowCount();
  if (count == 0) return;
  QItemSelectionModel* selection = host_.GameListSelection();
  const int from = selection->currentIndex().isValid() ? selection->currentIndex().row() : 0;
  const int row = std::clamp(from + rows, 0, count - 1);
  if (row != selection->currentIndex().row()) {
    selection->setCurrentIndex(model->index(row, 0), QItemSelectionModel::ClearAndSelect);
  }
}

// The rows that fit in the view, less one, and at least 1. A 600-pixel view with 28-pixel rows and
// spacing 3 gives 600 / 34 - 1 = 16.
int formCabinet::PageRows() const {
  const int row = std::max(lstGames->sizeHintForRow(0) + 2 * lstGames->spacing(), 1);
  return std::max(lstGames->viewport()->height() / row - 1, 1);
}

// The host may show its boxes as messages here. The window may already be deleted or closing when
// the host returns, so self is checked before any member is touched.
void formCabinet::Play() {
  if (playing_ || !host_.GameListSelection()->currentIndex().isValid()) return;
  StopAttract();
  CloseMenu();
  HideMessage();
  playing_ = true;
  tmrIdle->stop();
  const QPointer<formCabinet> self(this);
  const PlayOutcome outcome = host_.PlaySelected(this, [this](const QString& text) { ShowMessage(text); });
  if (!self || closing_) return;  // "Close Frontend": the front end ends with the start
  playing_ = false;
  // Buttons pressed in the game are none of this window's.
  held_.clear();
  startAlone_ = false;
  // Each condition counts: a game that failed, did not start, went into the bezel or has already
  // ended brings the window back at once.
  if (outcome.started && !outcome.failed && !outcome.bezelShown && outcome.ended && !outcome.ended->load()) {
    // The game plays in a window of its own: this one comes back when it ends.
    running_ = outcome.ended;
    gameEnd_->start();
  } else {
    BringToFront();
  }
  Woken();
}

void formCabinet::BringToFront() {
  if (!isVisible() || closing_) return;
  // A window manager may have taken the full screen away for the bezel's.
  if (!isFullScreen()) FillScreen();
  raise();
  activateWindow();
  setFocus();
  // The window that closed a moment ago (the bezel, the game's) may still hand
  // the focus on as it goes, to nobody where no window manager runs: asked
  // again until it is here.
  for (const int ms : {100, 400, 1000}) {
    // Each retry has this window as its context, so none runs after the window is deleted.
    QTimer::singleShot(ms, this, [this] {
      if (isVisible() && !closing_ && !isActiveWindow()) {
        raise();
        activateWindow();
      }
    });
  }
}

// The host keeps the record; the statistics line is redrawn at once.
void formCabinet::Favourite() {
  if (!host_.GameListSelection()->currentIndex().isValid()) return;
  host_.ToggleFavourite();
  ShowRecord();
}

// Closes only the top layer, the message first and otherwise the menu; with neither shown it does
// nothing.
void formCabinet::Back() {
  if (MessageShown()) HideMessage();
  else if (MenuOpen()) CloseMenu();
}

// A button is keyed by joystick and button together, the joystick in the high 32 bits, so the same
// button on two pads counts as two held buttons. The leave hold is fed every press and release
// before anything else looks at them.
void formCabinet::PadButton(const PadInput& input) {
  const quint64 id = (static_cast<quint64>(static_cast<quint32>(input.joystick)) << 32) |
                     static_cast<quint32>(input.button);
  const PadAction action = PadActionOf(input);
  leaveHold_->Feed(input);
  if (!input.pressed) {
    held_.remove(id);
    // Start alone, pressed and let go, opens (or closes) the menu; with Back
    // it was the leaving combination.
    if (action == PadAction::Start && std::exchange(startAlone_, false) && TakesPresses()) {
      MenuOpen() ? CloseMenu() : OpenMenu();
    }
    return;
  }
  // othersHeld is read before this press is added: Start counts as alone only when nothing else
  // was down, and any other press clears startAlone_, so Start with Back never opens the menu.
  const bool othersHeld = !held_.isEmpty();
  held_.insert(id);
  if (action != PadAction::Start) startAlone_ = false;
  // A press that wakes the window or puts a message away does nothing else, though it stays
  // recorded as held.
  if (Woken()) return;
  if (MessageShown()) {
    HideMessage();
    return;
  }
  switch (action) {
    case PadAction::Start: startAlone_ = !othersHeld; break;
    case PadAction::Menu: MenuOpen() ? CloseMenu() : OpenMenu(); break;
    case PadAction::Back: Back(); break;
    case PadAction::Favourite:
      if (!MenuOpen()) Favourite();
      break;
    case PadAction::Play: case PadAction::None: break;
  }
}

// The keyboard's equivalents of the pad. With the menu open only up, down, the choose keys,
// Escape, Backspace and the menu keys act. Home and End move by the whole row count, which Move
// clamps to the first or the last row.
void formCabinet::keyPressEvent(QKeyEvent* event) {
  const bool menu = MenuOpen();
  switch (event->key()) {
    case Qt::Key_Up: menu ? MoveInMenu(-1) : Move(-1); break;
    case Qt::Key_Down: menu ? MoveInMenu(1) : Move(1); break;
    case Qt::Key_Left: case Qt::Key_PageUp:
      if (!menu) Move(-PageRows());
      break;
    case Qt::Key_Right: case Qt::Key_PageDown:
      if (!menu) Move(PageRows());
      break;
    case Qt::Key_Home:
      if (!menu) Move(-host_.GameListModel()->rowCount());
      break;
    case Qt::Key_End:
      if (!menu) Move(host_.GameListModel()->rowCount());
      break;
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Space:
      // The repeats of a held key neither choose nor play again.
      if (event->isAutoRepeat()) break;
      menu ? ChooseInMenu() : Play();
      break;
    case Qt::Key_Escape:
      if (menu) CloseMenu();
      else Leave();
      break;
    case Qt::Key_Backspace: Back(); break;
    case Qt::Key_F:
      if (!menu) Favourite();
      break;
    case Qt::Key_D:
      // Ctrl+D toggles the favourite as F does.
      if (!menu && (event->modifiers() & Qt::ControlModifier)) Favourite();
      break;
    case Qt::Key_M: case Qt::Key_Menu: case Qt::Key_F10:
      menu ? CloseMenu() : OpenMenu();
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

// Sees input for every widget in the application; only presses, wheels, moves and releases within
// this window count. Woken is called for each of them, so each one restarts the idle count.
bool formCabinet::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  switch (type) {
    case QEvent::KeyPress: case QEvent::MouseButtonPress: case QEvent::MouseButtonDblClick: case QEvent::Wheel:
    case QEvent::MouseMove: case QEvent::MouseButtonRelease:
      break;
    default:
      return false;
  }
  const auto* widget = qobject_cast<QWidget*>(watched);
  // Input to other windows, such as a modal dialog, passes on untouched.
  if (!widget || widget->window() != this) return false;
  // The release of a click that woke the window (a click plays on release).
  if (type == QEvent::MouseButtonRelease) return std::exchange(swallowRelease_, false);
  if (type == QEvent::MouseMove) {
    // Only a mouse that really moved is someone there.
    const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    // A move to the last known position passes on without waking the window.
    if (at == lastMouse_) return false;
    lastMouse_ = at;
  }
  // Input that wakes the window, or puts a message away, does nothing else.
  const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
  // A mouse move puts a message away only when it also ends the attract show. Returning true stops
  // the event, so the press that wakes the window does not also play or choose.
  if (Woken() || (type != QEvent::MouseMove && MessageShown())) {
    HideMessage();
    swallowRelease_ = press;
    return true;
  }
  return false;
}

// The type sizes, the message's cover and an open menu's place all follow the window's size.
// ShowSelected is queued so that it runs after this event, once the layout has resized the
// picture.
void formCabinet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  SizeText();
  lblMessage->setGeometry(rect());
  if (MenuOpen()) OpenMenu();  // placed anew
  // The picture is decoded for the size it is shown at.
  QMetaObject::invokeMethod(this, [this] {
    if (isVisible() && host_.GameListSelection()->currentIndex().isValid()) ShowSelected();
  }, Qt::QueuedConnection);
}

// At 1080 pixels high the list's type is 36, the title's 54, the statistics' 31, the menu's 49 and
// the margin 30.
void formCabinet::SizeText() {
  // Everything in proportion to the screen, so that it reads the same from a
  // sofa at 1280x720 as at 3840x2160, at any display scale.
  const int h = std::max(height(), 240);
  const auto sized = [](QWidget* widget, int pixels, bool bold = false) {
    QFont font = widget->font();
    font.setPixelSize(std::max(pixels, 10));
    font.setBold(bold);
    widget->setFont(font);
  };
  sized(lstGames, h / 30);
  lstGames->setIconSize(QSize(h / 32, h / 32));
  lstGames->setSpacing(std::max(h / 240, 1));
  // The list takes two fifths of the width, the picture and its texts the rest.
  lstGames->setFixedWidth(std::max(width() * 2 / 5, 160));
  sized(lblTitle, h / 20, true);
  sized(lblStats, h / 34);
  sized(lstMenu, h / 22);
  menuFrame_->layout()->setContentsMargins(h / 40, h / 80, h / 40, h / 80);
  sized(lblMessage, h / 20);
  // A message's lines keep off the screen's edges.
  lblMessage->setContentsMargins(h / 12, h / 12, h / 12, h / 12);
  const int margin = h / 36;
  // The controls' line stays one line: its type shrinks to the width.
  int hints = h / 48;
  for (QFont font = lblHints->font(); hints > 10; --hints) {
    font.setPixelSize(hints);
    if (QFontMetrics(font).horizontalAdvance(lblHints->text()) <= width() - 3 * margin) break;
  }
  sized(lblHints, hints);
  layout()->setContentsMargins(margin, margin, margin, margin / 2);
  layout()->setSpacing(margin / 2);
}

// Called on every input. It restarts the idle count when a wait is set and no game plays; if the
// attract show is running it ends the show and returns true, so the caller drops that input.
bool formCabinet::Woken() {
  if (tmrIdle->interval() > 0 && !playing_) tmrIdle->start();
  if (!attracting_) return false;
  StopAttract();
  return true;
}

// Minutes from the settings: none, zero or negative means never, and the wait is capped at a day.
// 3 gives 180000 ms; 2000 is capped at 1440, which gives 86400000 ms, within an int.
void formCabinet::ReadAttractMinutes() {
  const auto minutes = ReadNumber(host_.settings(), kAttractMinutes);
  const double wait = minutes && *minutes > 0 ? std::min(*minutes, 24.0 * 60) : 0;
  tmrIdle->setInterval(static_cast<int>(wait * 60 * 1000));
  // setInterval leaves a running timer running, so a wait of never also stops it.
  if (wait == 0) tmrIdle->stop();
}

// Sets both waits directly, without the settings; the idle count starts only when the window could
// go on to show the games.
void formCabinet::SetAttractTimes(int idleMs, int pictureMs) {
  tmrIdle->setInterval(idleMs);
  attractPictureMs_ = pictureMs;
  if (idleMs > 0 && isVisible() && !playing_) tmrIdle->start();
  else tmrIdle->stop();
}

// When the show cannot start, the idle count starts over, if a wait is set, rather than firing
// again at once.
void formCabinet::StartAttract() {
  // Only over the list itself, with the window in front and more than one game.
  if (!TakesPresses() || MenuOpen() || MessageShown() || !isActiveWindow() ||
      host_.GameListModel()->rowCount() < 2) {
    if (tmrIdle->interval() > 0) tmrIdle->start();
    return;
  }
  // Keeps the row to come back to and the pane's picture interval, then cycles the pictures every
  // attractPictureMs_ while the show runs.
  attracting_ = true;
  attractFrom_ = host_.GameListSelection()->currentIndex().row();
  QTimer* show = preview_->ShowTimer();
  restInterval_ = show->interval();
  show->setInterval(attractPictureMs_);
  AttractStep();
}

// Moves to the next row, wrapping from the last to the first, and waits for each of its pictures.
// At 2000 ms a picture, five shots give 2000 × 3 = 6000 ms, and an empty shot list gives 2000.
void formCabinet::AttractStep() {
  if (!attracting_) return;
  const int count = host_.GameListModel()->rowCount();
  if (count == 0) return;
  const QModelIndex current = host_.GameListSelection()->currentIndex();
  const int next = current.isValid() ? (current.row() + 1) % count : 0;
  host_.GameListSelection()->setCurrentIndex(host_.GameListModel()->index(next, 0),
                                             QItemSelectionModel::ClearAndSelect);
  // Each of the game's pictures (up to three) has its turn.
  const int pictures = static_cast<int>(std::clamp<qsizetype>(preview_->ShotList.size(), 1, 3));
  tmrAttract->start(attractPictureMs_ * pictures);
}

// Puts the pane's interval back, and stops its timer when that interval is 0. The saved row is
// restored only if it still exists, since the list may have changed during the show.
void formCabinet::StopAttract() {
  if (!attracting_) return;
  attracting_ = false;
  tmrAttract->stop();
  preview_->ShowTimer()->setInterval(restInterval_);
  if (restInterval_ == 0) preview_->ShowTimer()->stop();
  // Back to the game the player had chosen.
  QAbstractItemModel* model = host_.GameListModel();
  if (attractFrom_ >= 0 && attractFrom_ < model->rowCount()) {
    host_.GameListSelection()->setCurrentIndex(model->index(attractFrom_, 0), QItemSelectionModel::ClearAndSelect);
  }
  attractFrom_ = -1;
}

// Closing the menu first leaves the message as the only layer; it covers the whole window until an
// input puts it away.
void formCabinet::ShowMessage(const QString& text) {
  CloseMenu();
  lblMessage->setText(text + QStringLiteral("\n\nPress any button to go on."));
  lblMessage->setGeometry(rect());
  lblMessage->show();
  lblMessage->raise();
}

void formCabinet::HideMessage() { lblMessage->hide(); }

bool formCabinet::MessageShown() const { return lblMessage->isVisible(); }

bool formCabinet::MenuOpen() const { return menuFrame_->isVisible(); }

// Rebuilds every line from the host's present state. The current row is kept by position and
// clamped to the new count (-1 becomes 0), then moved down past a disabled line.
void formCabinet::FillMenu() {
  const int row = lstMenu->currentRow();
  lstMenu->clear();
  const auto add = [this](const QString& text, MenuItem item, bool enabled = true) {
    auto* line = new QListWidgetItem(text, lstMenu);
    // ChooseInMenu reads this stored item back.
    line->setData(Qt::UserRole, static_cast<int>(item));
    if (!enabled) line->setFlags(line->flags() & ~Qt::ItemIsEnabled);
  };
  const Renderer selected = host_.SelectedRenderer();
  for (const Renderer renderer : {Renderer::Direct3D, Renderer::OpenGL, Renderer::Glide}) {
    add((renderer == selected ? QStringLiteral("\u25cf  ") : QStringLiteral("\u25cb  ")) + RendererName(renderer),
        renderer == Renderer::Direct3D ? MenuItem::Direct3D
        : renderer == Renderer::OpenGL ? MenuItem::OpenGL
                                       : MenuItem::Glide,
        host_.RendererAvailable(renderer));
  }
  add(QStringLiteral("Order: ") + OrderName(host_.Order()), MenuItem::Order);
  add(QStringLiteral("Favourites only: ") + (host_.FavouritesOnly() ? QStringLiteral("on") : QStringLiteral("off")),
      MenuItem::FavouritesOnly);
  // Whole minutes from the interval: 180000 ms reads "after 3 minutes".
  const int minutes = tmrIdle->interval() / 60000;
  add(QStringLiteral("Show the games when idle: ") +
          (tmrIdle->interval() <= 0 ? QStringLiteral("never")
                                    : QStringLiteral("after %1 minute%2").arg(minutes).arg(minutes == 1 ? "" : "s")),
      MenuItem::Attract);
  if (LeavingAllowed()) add(QStringLiteral("Leave cabinet mode"), MenuItem::Leave);
  add(QStringLiteral("Back"), MenuItem::Back);
  lstMenu->setCurrentRow(std::clamp(row, 0, lstMenu->count() - 1));
  if (!(lstMenu->currentItem()->flags() & Qt::ItemIsEnabled)) MoveInMenu(1);
}

// Reopening a menu that is already open, as resizeEvent does, only places it anew and keeps its
// current line. It is at least half the window wide, tall enough for every row at row 0's height,
// and centred.
void formCabinet::OpenMenu() {
  if (!MenuOpen()) {
    lstMenu->setCurrentRow(-1);
    FillMenu();
    // The renderer in use first; the other lines below it.
    lstMenu->setCurrentRow(static_cast<int>(host_.SelectedRenderer()));
  }
  const QMargins margins = menuFrame_->layout()->contentsMargins();
  const int menuWidth = std::max(width() / 2, lstMenu->sizeHintForColumn(0) + 24) + margins.left() + margins.right();
  const int menuHeight = lstMenu->sizeHintForRow(0) * lstMenu->count() + 4 + margins.top() + margins.bottom();
  lstMenu->setFixedHeight(menuHeight - margins.top() - margins.bottom());
  menuFrame_->setGeometry((width() - menuWidth) / 2, (height() - menuHeight) / 2, menuWidth, menuHeight);
  menuFrame_->show();
  menuFrame_->raise();
}

void formCabinet::CloseMenu() { menuFrame_->hide(); }

// Moves to the nearest enabled line in the step's direction; where there is none the current line
// stays, with no wrapping.
void formCabinet::MoveInMenu(int step) {
  const int count = lstMenu->count();
  for (int row = lstMenu->currentRow() + step; row >= 0 && row < count; row += step) {
    if (lstMenu->item(row)->flags() & Qt::ItemIsEnabled) {
      lstMenu->setCurrentRow(row);
      return;
    }
  }
}

// Acts on the item stored in the current line, then refills the menu to show the new state; Leave
// and Back return first, because both close it.
void formCabinet::ChooseInMenu() {
  const QListWidgetItem* line = lstMenu->currentItem();
  if (!line || !(line->flags() & Qt::ItemIsEnabled)) return;
  switch (static_cast<MenuItem>(line->data(Qt::UserRole).toInt())) {
    case MenuItem::Direct3D: host_.SelectRenderer(Renderer::Direct3D); break;
    case MenuItem::OpenGL: host_.SelectRenderer(Renderer::OpenGL); break;
    case MenuItem::Glide: host_.SelectRenderer(Renderer::Glide); break;
    case MenuItem::Order: {
      const auto at = std::find(std::begin(kGameOrders), std::end(kGameOrders), host_.Order());
      // The order after the current one in kGameOrders, wrapping from the last to the first.
      host_.SetGameOrder(kGameOrders[static_cast<size_t>(at - std::begin(kGameOrders) + 1) % std::size(kGameOrders)]);
      break;
    }
    case MenuItem::FavouritesOnly: host_.SetFavouritesOnly(!host_.FavouritesOnly()); break;
    case MenuItem::Attract: {
      const int minutes = tmrIdle->interval() / 60000;
      // The next choice above the current wait. 3 gives 5, 30 gives 0 (never), and a wait of 7
      // that is not in the list gives 10.
      const int* next = std::upper_bound(std::begin(kAttractChoices), std::end(kAttractChoices), minutes);
      const int chosen = next == std::end(kAttractChoices) ? kAttractChoices[0] : *next;
      // Written and synced to the settings, then read back, so the timer follows what the settings
      // hold.
      Write(host_.settings(), kAttractMinutes, chosen);
      host_.settings().Sync();
      ReadAttractMinutes();
      break;
    }
    case MenuItem::Leave: Leave(); return;
    case MenuItem::Back: CloseMenu(); return;
  }
  FillMenu();
}

}  // namespace vexa
