// The table of (control, field) rows: a text row over any line edit, whether
// showing a record runs the controls' change handlers, rows over a part of the
// record chosen when they run, and what a switch takes from a greyed box.
#include "widgets/dialog_controls.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>

#include <array>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

struct Paths {
  QString folder;
  QString rate;
};

struct Case {
  const char* name;
  OnShow handlers;
  int changesSeen;
};

TEST(FieldBindingTest, TextRowsShowWholeValuesAndRunHandlersOnlyWhenBoundAsAnEdit) {
  const Case cases[] = {{"quiet", OnShow::Quiet, 0}, {"as an edit", OnShow::AsEdit, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto* line = new QLineEdit(&window);
    auto* digits = new DigitBox(QStringLiteral("100"), &window, 2);
    const std::vector<FieldBinding<Paths>> table = {BindText(line, &Paths::folder, c.handlers),
                                                    BindText(digits, &Paths::rate, c.handlers)};
    QSignalSpy lineChanges(line, &QLineEdit::textChanged);
    QSignalSpy digitChanges(digits, &QLineEdit::textChanged);

    // Longer than the value box lets the user type, and not digits only: kept whole.
    ShowRecord(table, Paths{QStringLiteral("C:\\VEXA~1\\roms"), QStringLiteral("59.94")});
    EXPECT_EQ(line->text(), "C:\\VEXA~1\\roms");
    EXPECT_EQ(digits->text(), "59.94");
    EXPECT_EQ(lineChanges.count(), c.changesSeen);
    EXPECT_EQ(digitChanges.count(), c.changesSeen);

    const Paths taken = TakeRecord(table);
    EXPECT_EQ(taken.folder, "C:\\VEXA~1\\roms");
    EXPECT_EQ(taken.rate, "59.94");
  }
}

// Two players' parts of a record, and a field no row binds.
struct Players {
  std::array<int, 2> key{};
  std::array<bool, 2> turbo{};
  QString name;
};

TEST(FieldBindingTest, RowsOverAPartReadAndWriteThePartChosenWhenTheyRun) {
  QWidget window;
  auto* list = NewList(QStringLiteral("list"), {"a", "b", "c"}, &window);
  auto* turbo = new QPushButton(&window);
  turbo->setCheckable(true);
  int player = 0;
  const std::vector<FieldBinding<Players>> table = {
      BindIndex<Players>(list, [&](auto& r) -> auto& { return r.key[static_cast<size_t>(player)]; }),
      BindSwitch<Players>(turbo, [&](auto& r) -> auto& { return r.turbo[static_cast<size_t>(player)]; }),
  };
  QSignalSpy choices(list, &QComboBox::currentIndexChanged);
  QSignalSpy toggles(turbo, &QPushButton::toggled);
  Players record{{1, 2}, {false, true}, QStringLiteral("kept")};

  player = 1;
  ShowRecord(table, record);
  EXPECT_EQ(list->currentIndex(), 2);
  EXPECT_TRUE(turbo->isChecked());
  EXPECT_EQ(choices.count() + toggles.count(), 0);  // shown quietly

  // Taken over the record: only the shown player's part changes.
  list->setCurrentIndex(0);
  turbo->setChecked(false);
  record = TakeRecord(table, record);
  EXPECT_EQ(record.key, (std::array<int, 2>{1, 0}));
  EXPECT_EQ(record.turbo, (std::array<bool, 2>{false, false}));
  EXPECT_EQ(record.name, "kept");

  // A key beyond the list leaves the list as it was.
  player = 0;
  record.key[0] = 3;
  ShowRecord(table, record);
  EXPECT_EQ(list->currentIndex(), 0);
}

TEST(FieldBindingTest, ASwitchIsOnWhenTickedNotWhenGreyed) {
  struct Switch {
    bool on = false;
  };
  QWidget window;
  auto* box = new QCheckBox(&window);
  box->setTristate(true);
  const std::vector<FieldBinding<Switch>> table = {BindSwitch(box, &Switch::on)};
  const std::pair<Qt::CheckState, bool> cases[] = {
      {Qt::Checked, true}, {Qt::PartiallyChecked, false}, {Qt::Unchecked, false}};
  for (const auto& [state, on] : cases) {
    box->setCheckState(state);
    EXPECT_EQ(TakeRecord(table).on, on) << state;
  }
  ShowRecord(table, Switch{true});
  EXPECT_EQ(box->checkState(), Qt::Checked);
}

}  // namespace
