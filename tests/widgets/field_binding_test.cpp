// The table of (control, field) rows: a text row over any line edit, and
// whether showing a record runs the controls' change handlers.
#include "widgets/dialog_controls.h"

#include <QSignalSpy>
#include <QWidget>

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

}  // namespace
