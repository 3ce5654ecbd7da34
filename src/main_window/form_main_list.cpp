// The game list's keys: a letter selects the next game whose title begins
// with it, in the list and in the compact window's open drop-down list.
#include "main_window/form_main.h"

#include "core/catalogue/catalogue.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>

#include <functional>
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

}  // namespace

void formMain::ConnectListKeys() {
  auto* letters = new LetterKeys([this](int key, Qt::KeyboardModifiers m) { LetterSearch(key, m); }, this);
  cmbGames->installEventFilter(letters);
  if (!cmbGamesDropDown) return;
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
