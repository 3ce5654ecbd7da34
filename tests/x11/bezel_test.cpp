// The bezel window against a real X server, with the stand-in emulator: its
// window is taken into the host area when it appears, placed by the host's
// size, and given back (hidden, then asked to close) when the bezel closes.
// The same tests run once more under a window manager (run_with_wm.sh).
#include "core/launcher/emulator.h"
#include "dialogs/bezel/form_bezel.h"
#include "main_window/form_main.h"
#include "platform/platform.h"
#include "stand_in/stand_in_control.h"
#include "support/modal.h"
#include "support/temp_env.h"
#include "x11/x11_fixture.h"

#include <QAction>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <signal.h>

using namespace vexa;

namespace {

// What the server says of a window: its parent, its place there, whether it is mapped.
struct WindowState {
  xcb_window_t root = 0;
  xcb_window_t parent = 0;
  QRect geometry;
  bool mapped = false;
};

class Server {
 public:
  Server() : c_(xcb_connect(nullptr, nullptr)) {}
  ~Server() { xcb_disconnect(c_); }

  std::optional<WindowState> State(quintptr window) {
    const auto w = static_cast<xcb_window_t>(window);
    WindowState state;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
    if (!tree) return std::nullopt;
    state.root = tree->root;
    state.parent = tree->parent;
    std::free(tree);
    if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr)) {
      state.geometry = QRect(g->x, g->y, g->width, g->height);
      std::free(g);
    }
    if (xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr)) {
      state.mapped = a->map_state != XCB_MAP_STATE_UNMAPPED;
      std::free(a);
    }
    return state;
  }

 private:
  xcb_connection_t* c_;
};

bool Alive(qint64 pid) {
  return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// The emulator's window sits in the host area, shown, placed for the host's resolution.
void ExpectHeld(Server& server, const formBezel& bezel, const QSize& resolution) {
  const std::optional<WindowState> state = server.State(bezel.EmulatorWindow);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->parent, bezel.Picture1->winId());
  EXPECT_TRUE(state->mapped);
  // Its lowest 8 pixels and rightmost column lie outside the host area.
  EXPECT_EQ(state->geometry, QRect(QPoint(1, 0), resolution));
}

class X11BezelTest : public test::X11EmulatorTest {
 protected:
  void SetUp() override {
    X11EmulatorTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The output ends the launch wait at its first pass, so the window comes
    // only after the bezel has opened, and one of its later ticks takes it in.
    standIn.SetOutput("started\n");
  }

  // Plays the first game with the bezel on; `inBezel` runs while the bezel is open and must close it.
  void PlayInBezel(const std::function<void(formBezel&)>& inBezel) {
    formMain w(env.settings(), *platform, Layout::Wide);
    w.Load();
    w.SetLaunchPassLength(100);
    w.UseBezel = 1;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    bool opened = false;
    test::WithModal([&] { QTest::mouseClick(w.Command1, Qt::LeftButton); },
                    [&](QWidget* modal) {
                      auto* bezel = qobject_cast<formBezel*>(modal);
                      opened = bezel != nullptr;
                      if (bezel) inBezel(*bezel);
                      modal->close();  // in case the test stopped early
                    });
    EXPECT_TRUE(opened);
  }

  Server server;
};

}  // namespace

TEST_F(X11BezelTest, TakesInTheWindowWhenItAppearsAndGivesItBackOnEsc) {
  // Release 1.1's title: the one looked for second.
  standIn.SetWindow(QString(kEmulatorWindowTitle11), 1500);
  quintptr held = 0;
  PlayInBezel([&](formBezel& bezel) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bezel));
    EXPECT_EQ(bezel.EmulatorWindow, 0u) << "the window is not there yet";
    EXPECT_TRUE(bezel.Timer1->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bezel.EmulatorWindow != 0; }, 10000));
    held = bezel.EmulatorWindow;
    EXPECT_FALSE(bezel.Timer1->isActive());

    const QRect host = bezel.Picture1->geometry();
    EXPECT_EQ(host.size(), QSize(640, 472));
    EXPECT_LE(std::abs(host.center().x() - bezel.rect().center().x()), 1);
    EXPECT_LE(std::abs(host.center().y() - bezel.rect().center().y()), 1);
    ExpectHeld(server, bezel, {640, 480});

    bezel.mnuOptions[3]->trigger();
    EXPECT_EQ(bezel.Picture1->size(), QSize(800, 592));
    ExpectHeld(server, bezel, {800, 600});

    QTest::keyClick(&bezel, Qt::Key_Escape);
    EXPECT_FALSE(bezel.isVisible());
    EXPECT_EQ(bezel.EmulatorWindow, 0u);
    std::optional<WindowState> state = server.State(held);
    // Back on the desktop and hidden, unless the stand-in has closed it already.
    if (state) {
      EXPECT_EQ(state->parent, state->root);
      EXPECT_FALSE(state->mapped);
    }
  });
  // The main window's wait is over (Play has returned) and the emulator, asked to close, is gone.
  ASSERT_NE(held, 0u);
  const QList<test::StandInRun> runs = standIn.Runs();
  ASSERT_EQ(runs.size(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Alive(runs[0].pid); }, 5000));
}

TEST_F(X11BezelTest, WithoutEitherTitleKeepsTryingAndEscLeavesTheEmulatorAlone) {
  // Release 1.02's window has a title of its own.
  standIn.SetWindow("Vexa 1.02", 0);
  PlayInBezel([&](formBezel& bezel) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bezel));
    QTest::qWait(1200);  // two ticks and more
    EXPECT_EQ(bezel.EmulatorWindow, 0u);
    EXPECT_TRUE(bezel.Timer1->isActive());
    QTest::keyClick(&bezel, Qt::Key_Escape);
    EXPECT_FALSE(bezel.isVisible());
  });
  const QList<test::StandInRun> runs = standIn.Runs();
  ASSERT_EQ(runs.size(), 1);
  QTest::qWait(300);
  EXPECT_TRUE(Alive(runs[0].pid));
  EXPECT_TRUE(platform->FindTopLevelWindow("Vexa 1.02")) << "its window is where it was";
}

TEST_F(X11BezelTest, TakesInAWindowAlreadyOnTheDesktopAndClosesOnEscOverIt) {
  // Under a window manager the window is managed by now, framed by it.
  standIn.SetWindow(QString(kEmulatorWindowTitle09), 0);
  EmulatorStart start;
  start.program = env.appPath() + "Vexa.exe";
  start.workingFolder = env.appPath();
  ASSERT_TRUE(platform->StartEmulator(start));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const quintptr w = platform->FindTopLevelWindow(QString(kEmulatorWindowTitle09));
    const std::optional<WindowState> state = w ? server.State(w) : std::nullopt;
    return state && state->mapped;
  }, 10000));
  QTest::qWait(300);

  DialogContext context;
  context.Settings = &env.settings();
  context.Shell = platform.get();
  context.EntryText = "1 Star Gladiator (US 960627)";
  formBezel bezel(context, "VeXa - Star Gladiator (US 960627)", QString());
  bezel.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bezel));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bezel.EmulatorWindow != 0; }, 5000));
  // Still there once a window manager has had the time to take it back.
  QTest::qWait(1000);
  ExpectHeld(server, bezel, {640, 480});

  // A real Esc with the pointer over the game, whose program takes keys meant for its window.
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (xdotool.isEmpty()) {
    bezel.close();
  } else {
    bezel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bezel));
    const QPoint game = bezel.Picture1->mapToGlobal(bezel.Picture1->rect().center());
    ASSERT_EQ(QProcess::execute(xdotool, {"mousemove", QString::number(game.x()), QString::number(game.y()),
                                          "sleep", "0.3", "key", "Escape"}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bezel.isVisible(); }, 3000));
  }
  const QList<test::StandInRun> runs = standIn.Runs();
  ASSERT_EQ(runs.size(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Alive(runs[0].pid); }, 5000));
}
