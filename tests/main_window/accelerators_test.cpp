// Alt and a letter reaches one thing only: in each menu, and in each window
// among what it shows at once (its controls and its menu bar), no two items
// share the underlined letter. Walks both layouts of the main window and every
// window reachable from them.
#include "main_window/form_main.h"

#include "dialogs/bezel/form_bezel.h"
#include "dialogs/controller/combo_editor.h"
#include "dialogs/controller/form_controller.h"
#include "support/main_window.h"
#include "support/widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

constexpr qint64 kRelease11Length = 664064;

struct Item {
  QString name;
  QString text;  // with its "&"
};

// The items of one menu, submenus by their titles; a submenu's own items are
// another menu's.
QList<Item> MenuItems(const QMenu* menu) {
  QList<Item> items;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) items.append({action->objectName(), action->text()});
  }
  return items;
}

// What one Alt and letter may reach in `window` as it stands: the controls it
// shows and the titles of its menu bar.
QList<Item> WindowItems(const QWidget* window) {
  QList<Item> items;
  for (const QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(window) || widget->window() != window) continue;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      items.append({button->objectName(), button->text()});
    } else if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->buddy()) {
      items.append({label->objectName(), label->text()});
    } else if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
      items.append({box->objectName(), box->title()});
    } else if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
      for (int i = 0; i < tabs->count(); ++i) items.append({tabs->objectName(), tabs->tabText(i)});
    } else if (const auto* bar = qobject_cast<const QMenuBar*>(widget)) {
      for (const QAction* action : bar->actions()) {
        if (action->isVisible()) items.append({action->objectName(), action->text()});
      }
    }
  }
  return items;
}

// The letters more than one item of `items` underlines, each with the items.
QStringList Clashes(const QList<Item>& items) {
  QMap<QString, QStringList> byKey;
  for (const Item& item : items) {
    // Qt's own reading of the text: "&&" is an ampersand, the letter's case does not count.
    const QKeySequence key = QKeySequence::mnemonic(item.text);
    if (!key.isEmpty()) byKey[key.toString()] << QStringLiteral("%1 \"%2\"").arg(item.name, item.text);
  }
  QStringList clashes;
  for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
    if (it.value().size() > 1) clashes << it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
  }
  return clashes;
}

class AcceleratorsTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    env.writeSized("Vexa.exe", kRelease11Length);
    env.settings().Set("Settings", "LastUsedVersion", "1.1");
    for (const char* plugin : {"d3d_renderer.vxp", "ogl_renderer.vxp", "glide_renderer.vxp"}) env.write(plugin, "plug-in");
  }

  // Every menu of `window` (its menu bar's, its pop-up menus) and the window
  // itself, as it shows now.
  void Check(const QWidget* window, const QString& what) {
    const QStringList inWindow = Clashes(WindowItems(window));
    EXPECT_TRUE(inWindow.isEmpty()) << what.toStdString() << ": " << inWindow.join("; ").toStdString();
    for (const QMenu* menu : window->findChildren<QMenu*>()) {
      const QStringList inMenu = Clashes(MenuItems(menu));
      EXPECT_TRUE(inMenu.isEmpty()) << what.toStdString() << ", menu " << menu->objectName().toStdString() << " \""
                                    << menu->title().toStdString() << "\": " << inMenu.join("; ").toStdString();
    }
  }

  // The dialog that `command` opens, checked, then closed.
  void CheckDialog(QAction* command, const QString& what, const std::function<void(QWidget*)>& more = {}) {
    bool opened = false;
    test::WithModal([&] { command->trigger(); },
                    [&](QWidget* dialog) {
                      opened = true;
                      Check(dialog, what);
                      if (more) more(dialog);
                      dialog->close();
                    });
    EXPECT_TRUE(opened) << what.toStdString();
  }
};

}  // namespace

TEST_F(AcceleratorsTest, EveryMenuAndWindowUnderlinesEachLetterOnce) {
  for (const Layout layout : {Layout::Wide, Layout::Compact}) {
    const QString name = layout == Layout::Wide ? QStringLiteral("wide window") : QStringLiteral("compact window");
    auto w = std::make_unique<formMain>(env.settings(), platform, layout);
    messages = test::CloseMessageBoxes([&] { w->Load(); });
    w->show();
    Check(w.get(), name);

    CheckDialog(w->mnuOptionsSetup, name + QStringLiteral(": setup"));
    CheckDialog(w->mnuOptionsVideo, name + QStringLiteral(": video setup"));
    test::Click(w->Option3);
    CheckDialog(w->mnuOptionsVideo, name + QStringLiteral(": Glide setup"));
    CheckDialog(w->mnuController, name + QStringLiteral(": controller"), [&](QWidget* dialog) {
      auto* controller = qobject_cast<formController*>(dialog);
      ASSERT_NE(controller, nullptr);
      test::Click(controller->btnCombos);
      ASSERT_TRUE(controller->frmCombos->isVisible());
      Check(controller, name + QStringLiteral(": combo editor"));
    });
    CheckDialog(w->mnuFileRomCheck, name + QStringLiteral(": ROM archive check"));

    formBezel bezel(w->Context(), QStringLiteral("VeXa - ") + w->SelectedEntryText(), w->PreviewPicture);
    Check(&bezel, name + QStringLiteral(": bezel"));
  }
}
