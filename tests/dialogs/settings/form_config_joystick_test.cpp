// The setup dialog's "Use Joystick in the Front End": shown in the front
// end's column, from and to the main window's switch, kept across starts.
#include "dialogs/settings/form_config.h"

#include "support/main_window.h"
#include "support/widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

using SetupJoystickTest = test::MainWindowFixture;

}  // namespace

TEST_F(SetupJoystickTest, TheBoxShowsTheSwitchOnByDefaultAndAcceptOrCancelDecideIt) {
  auto main = Start();
  ASSERT_EQ(main->UseJoystick, 1);
  {
    formConfig d(main->Context(), *main);
    d.show();
    ASSERT_NE(d.chkJoystick, nullptr);
    EXPECT_EQ(d.chkJoystick->text(), "Use Joystick in the Front End");
    EXPECT_TRUE(d.chkJoystick->isVisible());
    EXPECT_TRUE(d.chkJoystick->isChecked());
    // In the front end's column, under its other switches.
    EXPECT_EQ(d.chkJoystick->x(), d.Check1[15]->x());
    EXPECT_GT(d.chkJoystick->y(), d.Check1[15]->y());
    test::Click(d.chkJoystick);
    test::Click(d.Command2);  // Cancel
  }
  EXPECT_EQ(main->UseJoystick, 1);
  {
    formConfig d(main->Context(), *main);
    d.show();
    test::Click(d.chkJoystick);
    ASSERT_TRUE(d.Accept());
  }
  EXPECT_EQ(main->UseJoystick, 0);
  EXPECT_FALSE(main->Context().Switches.UseJoystick);
  main->close();
  EXPECT_EQ(env.settings().Get("Settings", "UseJoystick", "?"), "0");

  auto again = Start();
  EXPECT_EQ(again->UseJoystick, 0);
  formConfig d(again->Context(), *again);
  EXPECT_FALSE(d.chkJoystick->isChecked());
}
