// The player's side of the game list: favourites and their star, the selected
// game's statistics, "Recently Played", the find field and the list's order.
// What they decide without a window is in game_records.h; the list still holds
// entry texts, so the preview, Play and the letter search read it as before.
#include "main_window/form_main.h"

#include "common/files.h"
#include "common/settings_store.h"
#include "core/frontend/frontend_settings.h"
#include "platform/game_shortcut.h"
#include "widgets/click_label.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>

namespace vexa {

namespace {

// The mark of a favourite in the list: a gold star.
QIcon StarIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath star;
  for (int i = 0; i < 10; ++i) {
    const double radius = i % 2 == 0 ? 7.5 : 3.2;
    const double angle = -M_PI / 2 + i * M_PI / 5;
    const QPointF point(8 + radius * std::cos(angle), 8.5 + radius * std::sin(angle));
    if (i == 0) star.moveTo(point);
    else star.lineTo(point);
  }
  star.closeSubpath();
  painter.setPen(QPen(QColor(150, 100, 0), 1));
  painter.setBrush(QColor(255, 200, 0));
  painter.drawPath(star);
  return QIcon(pixmap);
}

QIcon NoIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  return QIcon(pixmap);
}

QString OrderCaption(GameOrder order) {
  switch (order) {
    case GameOrder::Catalogue: break;
    case GameOrder::Title: return QStringLiteral("By &Title");
    case GameOrder::MostPlayed: return QStringLiteral("&Most Played");
    case GameOrder::LastPlayed: return QStringLiteral("&Last Played");
  }
  return QStringLiteral("&Catalogue Order");
}

// The find field's keys: Esc closes it, the arrow and page keys move the
// list's selection; Enter is left to the window, which presses "Play".
class FindKeys : public QObject {
 public:
  FindKeys(formMain* window, QListWidget* list) : QObject(window), window_(window), list_(list) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      window_->CloseFind();
      return true;
    }
    const int page = std::max(1, list_->height() / std::max(1, list_->sizeHintForRow(0)) - 1);
    const int step = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : key == Qt::Key_PageUp ? -page
                     : key == Qt::Key_PageDown ? page : 0;
    if (step == 0 || list_->count() == 0) return QObject::eventFilter(watched, event);
    list_->setCurrentRow(std::clamp(list_->currentRow() + step, 0, list_->count() - 1));
    return true;
  }

 private:
  formMain* window_;
  QListWidget* list_;
};

}  // namespace

void formMain::BuildGamesMenu() {
  mnuGames = new QMenu(QStringLiteral("&Games"), this);
  mnuGames->setObjectName(QStringLiteral("mnuGames"));
  menuBar()->insertMenu(mnuOptions->menuAction(), mnuGames);

  mnuGamesFavourite = mnuGames->addAction(QStringLiteral("&Favourite"), QKeySequence(Qt::CTRL | Qt::Key_D), this,
                                          &formMain::ToggleFavourite);
  mnuGamesFavourite->setObjectName(QStringLiteral("mnuGamesFavourite"));
  mnuGamesFavourite->setCheckable(true);
  mnuGamesFavouritesOnly = mnuGames->addAction(QStringLiteral("Favourites &Only"));
  mnuGamesFavouritesOnly->setObjectName(QStringLiteral("mnuGamesFavouritesOnly"));
  mnuGamesFavouritesOnly->setCheckable(true);
  mnuGamesFind = mnuGames->addAction(QStringLiteral("F&ind..."), QKeySequence(Qt::CTRL | Qt::Key_F), this,
                                     &formMain::OpenFind);
  mnuGamesFind->setObjectName(QStringLiteral("mnuGamesFind"));
  mnuGamesShortcut = mnuGames->addAction(QStringLiteral("Create &Desktop Shortcut"), this,
                                         &formMain::CreateDesktopShortcut);
  mnuGamesShortcut->setObjectName(QStringLiteral("mnuGamesShortcut"));
  mnuGames->addSeparator();
  mnuGamesRecent = mnuGames->addMenu(QStringLiteral("&Recently Played"));
  mnuGamesRecent->setObjectName(QStringLiteral("mnuGamesRecent"));
  mnuGamesSort = mnuGames->addMenu(QStringLiteral("&Sort"));
  mnuGamesSort->setObjectName(QStringLiteral("mnuGamesSort"));
  auto* orders = new QActionGroup(this);
  for (size_t i = 0; i < std::size(kGameOrders); ++i) {
    const GameOrder order = kGameOrders[i];
    QAction* action = mnuGamesSort->addAction(OrderCaption(order));
    action->setObjectName(QStringLiteral("mnuGamesSort(%1)").arg(i));
    action->setCheckable(true);
    orders->addAction(action);
    mnuGamesSortOrder[i] = action;
  }
  mnuGamesSortOrder[0]->setChecked(true);

  txtFind = new QLineEdit(centralWidget());
  txtFind->setObjectName(QStringLiteral("txtFind"));
  txtFind->setPlaceholderText(QStringLiteral("Find a game by title or romset"));
  txtFind->setAccessibleName(QStringLiteral("Find"));
  txtFind->hide();

  if (layout_ == Layout::Wide) {
    lblStats = new QLabel(centralWidget());
    lblStats->setObjectName(QStringLiteral("lblStats"));
    QFont smallType(QStringLiteral("Tahoma"));
    smallType.setPointSizeF(7);
    lblStats->setFont(smallType);
    QPalette navy = lblStats->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblStats->setPalette(navy);
  }
}

void formMain::ConnectGames() {
  connect(mnuGamesFavouritesOnly, &QAction::toggled, this, &formMain::SetFavouritesOnly);
  for (size_t i = 0; i < std::size(kGameOrders); ++i) {
    connect(mnuGamesSortOrder[i], &QAction::triggered, this, [this, i] { SetGameOrder(kGameOrders[i]); });
  }
  connect(mnuGamesRecent, &QMenu::aboutToShow, this, &formMain::FillRecentMenu);
  connect(txtFind, &QLineEdit::textChanged, this, [this](const QString& text) {
    view_.search = text;
    ShowGameList(SelectedLine());
  });
  txtFind->installEventFilter(new FindKeys(this, cmbGames));
  connect(cmbGames, &QListWidget::currentRowChanged, this, [this] { ShowSelectedRecord(); });

  endWatch_ = new QTimer(this);
  endWatch_->setInterval(500);
  connect(endWatch_, &QTimer::timeout, this, &formMain::CheckGamesEnded);
  checkpoint_ = new QTimer(this);
  checkpoint_->setInterval(60 * 1000);
  connect(checkpoint_, &QTimer::timeout, this, &formMain::CheckpointPlayTime);
  FillRecentMenu();
}

int formMain::SelectedLine() const {
  const int row = cmbGames->currentRow();
  return row >= 0 && row < shown_.size() ? shown_[row] : -1;
}

QString formMain::SelectedKey() const {
  const int line = SelectedLine();
  return line >= 0 ? lines_[line].Key() : QString();
}

void formMain::ShowGameList(int keepLine, bool selectionRuns) {
  const int before = SelectedLine();
  records_ = ReadPlayRecords(settings_, lines_);
  shown_ = ShownLines(lines_, records_, view_);
  // Stars only where there is a favourite to mark: a list without any looks
  // as it always did.
  const bool anyFavourite =
      std::any_of(shown_.begin(), shown_.end(), [this](int line) { return records_[line].favourite; });
  {
    // The list is filled quietly; the selection handler runs once at the end,
    // for the game selected then.
    const QSignalBlocker quiet(cmbGames);
    cmbGames->clear();
    for (int line : shown_) {
      auto* item = new QListWidgetItem(lines_[line].entryText);
      DecorateItem(item, line, anyFavourite);
      cmbGames->addItem(item);
    }
    const int row = shown_.indexOf(keepLine);
    cmbGames->setCurrentRow(row >= 0 ? row : shown_.isEmpty() ? -1 : 0);
  }
  if (cmbGamesDropDown) cmbGamesDropDown->setCurrentIndex(cmbGames->currentRow());
  if (selectionRuns || SelectedLine() != before) cmbGames_Click();
  ShowSelectedRecord();
}

void formMain::DecorateItem(QListWidgetItem* item, int line, bool anyFavourite) const {
  const PlayRecord& record = records_[line];
  if (anyFavourite) {
    static const QIcon star = StarIcon();
    static const QIcon none = NoIcon();
    item->setIcon(record.favourite ? star : none);
  }
  // A screen reader says what the star shows.
  if (record.favourite) item->setData(Qt::AccessibleTextRole, item->text() + QStringLiteral(", favourite"));
  item->setToolTip(PlayStatisticsText(record));
}

void formMain::ShowSelectedRecord() {
  const int line = SelectedLine();
  const PlayRecord record = line >= 0 ? records_[line] : PlayRecord{};
  const QString text = line >= 0 ? PlayStatisticsText(record) : QString();
  mnuGamesFavourite->setEnabled(line >= 0 && !lines_[line].Key().isEmpty());
  mnuGamesFavourite->setChecked(record.favourite);
  if (lblStats) {
    lblStats->setText(text);
    lblStats->setToolTip(text);
  }
  if (cmbGamesDropDown) cmbGamesDropDown->setToolTip(text);
}

void formMain::ToggleFavourite() {
  const int line = SelectedLine();
  if (line < 0) return;
  const QString key = lines_[line].Key();
  // As the settings hold it now: the other program may have changed it.
  SetFavourite(settings_, key, !ReadPlayRecord(settings_, key).favourite);
  // Under "Favourites Only" a game no longer a favourite leaves the list; the
  // line that takes its place is selected.
  const int row = cmbGames->currentRow();
  ShowGameList(line);
  if (SelectedLine() != line && cmbGames->count() > 0) cmbGames->setCurrentRow(std::min(row, cmbGames->count() - 1));
}

void formMain::SetFavouritesOnly(bool on) {
  if (mnuGamesFavouritesOnly->isChecked() != on) mnuGamesFavouritesOnly->setChecked(on);  // runs this again
  if (view_.favouritesOnly == on) return;
  view_.favouritesOnly = on;
  WriteOn(settings_, kFavouritesOnly, on);
  settings_.Sync();
  ShowGameList(SelectedLine());
}

void formMain::SetGameOrder(GameOrder order) {
  const auto at = std::find(std::begin(kGameOrders), std::end(kGameOrders), order) - std::begin(kGameOrders);
  mnuGamesSortOrder[static_cast<size_t>(at)]->setChecked(true);
  if (view_.order == order) return;
  view_.order = order;
  WriteGameOrder(settings_, order);
  ShowGameList(SelectedLine());
}

void formMain::OpenFind() {
  if (!txtFind->isVisible()) {
    listPlace_ = cmbGames->geometry();
    constexpr int kGap = 2;
    const int height = txtFind->sizeHint().height();
    if (layout_ == Layout::Wide) {
      // Over the list, which gives up its top rows for it.
      txtFind->setGeometry(listPlace_.left(), listPlace_.top(), listPlace_.width(), height);
      cmbGames->setGeometry(listPlace_.adjusted(0, height + kGap, 0, 0));
    } else {
      // Under the drop-down, which shows the match selected, in the place of
      // the emulator's credit line.
      const QRect dropDown = cmbGamesDropDown->geometry();
      txtFind->setGeometry(dropDown.left(), dropDown.bottom() + 1 + kGap, dropDown.width(), height);
      lblCredits[0]->hide();
    }
    // Its clear button's icon is loaded only now: the image plug-ins stay out
    // of a start-up that does not use the field.
    txtFind->setClearButtonEnabled(true);
    txtFind->show();
    txtFind->raise();
  }
  txtFind->setFocus();
  txtFind->selectAll();
}

void formMain::CloseFind() {
  if (!txtFind->isVisible()) return;
  const int line = SelectedLine();
  txtFind->hide();
  if (layout_ == Layout::Wide) cmbGames->setGeometry(listPlace_);
  else lblCredits[0]->show();
  {
    const QSignalBlocker quiet(txtFind);
    txtFind->clear();
  }
  view_.search.clear();
  ShowGameList(line);
  cmbGames->setFocus();
}

void formMain::SelectGame(int line) {
  if (line < 0 || line >= lines_.size()) return;
  if (!shown_.contains(line)) CloseFind();
  if (!shown_.contains(line)) SetFavouritesOnly(false);
  const int row = shown_.indexOf(line);
  if (row >= 0) cmbGames->setCurrentRow(row);
}

void formMain::FillRecentMenu() {
  mnuGamesRecent->clear();
  records_ = ReadPlayRecords(settings_, lines_);
  const QList<int> recent = RecentlyPlayed(lines_, records_);
  for (int line : recent) {
    // "&" in a title is no mnemonic.
    QString caption = lines_[line].entryText;
    caption.replace(u'&', QStringLiteral("&&"));
    QAction* action = mnuGamesRecent->addAction(caption, this, [this, line] { SelectGame(line); });
    action->setToolTip(PlayStatisticsText(records_[line]));
  }
  if (recent.isEmpty()) mnuGamesRecent->addAction(QStringLiteral("(none yet)"))->setEnabled(false);
}

void formMain::RecordGameStart(const QString& key, const ProgramEnded& ended) {
  if (key.isEmpty()) return;
  RecordStart(settings_, key, QDateTime::currentDateTimeUtc());
  if (ended) {
    running_ << RunningGame{key, std::chrono::steady_clock::now(), ended};
    endWatch_->start();
    if (!checkpoint_->isActive()) checkpoint_->start();
  }
  ShowGameList(SelectedLine());
}

void formMain::SetPlayTimeCheckpoint(int milliseconds) { checkpoint_->setInterval(milliseconds); }

void formMain::AddPlayTime(RunningGame& game) {
  const qint64 played =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - game.started).count();
  // Through the store's own addition, like every record: a write that fails
  // now is still made at the next one.
  RecordPlayTime(settings_, game.key, played - game.secondsAdded);
  game.secondsAdded = played;
}

void formMain::CheckGamesEnded() {
  bool any = false;
  for (qsizetype i = running_.size() - 1; i >= 0; --i) {
    if (!running_[i].ended->load()) continue;
    AddPlayTime(running_[i]);
    running_.removeAt(i);
    any = true;
  }
  if (running_.isEmpty()) {
    endWatch_->stop();
    checkpoint_->stop();
  }
  if (any) ShowGameList(SelectedLine());
}

void formMain::CheckpointPlayTime() {
  // A front end killed while a game runs loses at most the time since.
  for (RunningGame& game : running_) AddPlayTime(game);
}

void formMain::RecordRunningGames() {
  // The front end closes while a game runs: the time up to now is kept, as the
  // end will not be seen.
  for (RunningGame& game : running_) AddPlayTime(game);
  running_.clear();
  endWatch_->stop();
  checkpoint_->stop();
}

void formMain::CreateDesktopShortcut() {
  const int line = SelectedLine();
  if (line < 0) return;
  const GameLine& game = lines_[line];
  // The romset names the game in every release; a line without one, its text.
  const QString id = game.romset.isEmpty() ? game.entryText : game.romset;
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  QString stem = program.toLower() + u'-';
  bool altered = false;
  for (const QChar c : id) {
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                       c == u'-' || c == u'_';
    stem += plain ? c.toLower() : u'_';
    altered = altered || !plain;
  }
  // Names that read alike once made plain ("a?b" and "a_b") stay apart.
  if (altered) {
    stem += u'-' + QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
  }
  const GameShortcut shortcut{TitlePart(game.entryText), QStringLiteral("Play it with the VeXa Front End"),
                              QCoreApplication::applicationFilePath(), {QStringLiteral("--play"), id}, stem};
  // One of that name may be another game's (two titles alike on the desktop).
  if (const QString existing = GameShortcutPath(shortcut); !existing.isEmpty() && PathExists(existing)) {
    QMessageBox ask(QMessageBox::Question, windowTitle(),
                    QStringLiteral("There is a shortcut %1 already. Replace it with one that plays %2?")
                        .arg(QDir::toNativeSeparators(existing), shortcut.name),
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.setTextFormat(Qt::PlainText);
    ask.setDefaultButton(QMessageBox::No);
    if (ask.exec() != QMessageBox::Yes) return;
  }
  QString error;
  const QString path = CreateGameShortcut(shortcut, &error);
  const QString text = path.isEmpty() ? QStringLiteral("The shortcut could not be made: %1.").arg(error)
                                      : QStringLiteral("A shortcut that plays %1 was made:\n%2")
                                            .arg(shortcut.name, QDir::toNativeSeparators(path));
  QMessageBox box(QMessageBox::Information, windowTitle(), text, QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace vexa
