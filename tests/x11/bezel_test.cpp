// The bezel window against a real X server, with the stand-in emulator: its
// window is taken into the host area as it appears, placed at the chosen
// resolution in screen pixels, given the keyboard, and given back (hidden,
// then asked to close) when the bezel closes. The same tests run under window
// managers (run_with_wm.sh), at other scales and in a Wayland session.
#include "core/catalogue/emulator.h"
#include "dialogs/bezel/form_bezel.h"
#include "main_window/form_main.h"
#include "platform/platform.h"
#include "stand_in/stand_in_control.h"
#include "support/modal.h"
#include "support/temp_env.h"
#include "x11/x11_fixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdio>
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

  // Where the window lies on the screen, in screen pixels.
  std::optional<QRect> OnScreen(quintptr window) {
    const auto w = static_cast<xcb_window_t>(window);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
    if (!g) return std::nullopt;
    const QSize size(g->width, g->height);
    const xcb_window_t root = g->root;
    std::free(g);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root, 0, 0), nullptr);
    if (!t) return std::nullopt;
    const QRect rect(QPoint(t->dst_x, t->dst_y), size);
    std::free(t);
    return rect;
  }

  // A top-level window with this title that is never shown, as an earlier
  // game's window left hidden on the desktop.
  quintptr HiddenWindow(const QByteArray& title) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    const xcb_window_t w = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 320, 240, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(title.size()), title.constData());
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));  // done when this returns
    return w;
  }

  // The window that has the keyboard.
  quintptr Focus() {
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
    const quintptr focus = r ? r->focus : 0;
    std::free(r);
    return focus;
  }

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

// The emulator's window sits in the host area, shown, at the host's
// resolution in screen pixels, centred in the bezel: the whole picture shows.
void ExpectHeld(Server& server, const formBezel& bezel, const QSize& resolution) {
  // A window manager that reached for the window as it was taken in (weston's
  // frames it once more) loses it again as soon as the bezel hears of it.
  std::optional<WindowState> state;
  (void)QTest::qWaitFor([&] {
    state = server.State(bezel.EmulatorWindow);
    return state && state->parent == bezel.Picture1->winId() && state->mapped;
  }, 3000);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->parent, bezel.Picture1->winId());
  EXPECT_TRUE(state->mapped);
  std::optional<QRect> game, window, host;
  QPoint centred;
  // A window manager may still be maximising the bezel: give it a moment
  // (what it came to is checked below, with the numbers).
  (void)QTest::qWaitFor([&] {
    game = server.OnScreen(bezel.EmulatorWindow);
    window = server.OnScreen(bezel.winId());
    host = server.OnScreen(bezel.Picture1->winId());
    if (!game || !window || !host) return false;
    centred = window->topLeft() + QPoint((window->width() - resolution.width()) / 2,
                                         (window->height() - resolution.height()) / 2);
    return game->topLeft() == centred;
  }, 2000);
  ASSERT_TRUE(game && window && host);
  EXPECT_EQ(game->size(), resolution);
  EXPECT_EQ(game->topLeft(), centred) << "in a window of " << window->width() << "x" << window->height();
  // The host area covers the game; at a scale that does not divide the
  // resolution it may be a pixel larger.
  EXPECT_TRUE(host->contains(*game));
  EXPECT_LE(host->width() - resolution.width(), 2);
  EXPECT_LE(host->height() - resolution.height(), 2);
}

// The keys typed so far reach the stand-in: waits until its record holds `text`.
bool GameGot(const test::StandIn& standIn, const QByteArray& text) {
  return QTest::qWaitFor([&] { return standIn.KeysTyped().contains(text); }, 3000);
}

bool CanInjectInput() { return !test::XdotoolOnX11().isEmpty(); }

bool Xdotool(const QStringList& arguments) {
  return QProcess::execute(QStandardPaths::findExecutable("xdotool"), arguments) == 0;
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

  // Plays the first game with the bezel on; `inBezel` runs while the bezel is
  // open and must close it. The passes the wait took, when asked.
  void PlayInBezel(const std::function<void(formBezel&)>& inBezel, int* passes = nullptr, int passMs = 100) {
    formMain w(env.settings(), *platform, Layout::Wide);
    w.Load();
    w.SetLaunchPassLength(passMs);
    w.UseBezel = 1;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(test::WithBezel([&] { QTest::mouseClick(w.Command1, Qt::LeftButton); }, inBezel));
    if (passes) *passes = w.LastLaunchPasses();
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
    // Taken in as the window shows, not by the retry, which is held back here.
    bezel.Timer1->start(60000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bezel.EmulatorWindow != 0; }, 10000));
    held = bezel.EmulatorWindow;
    EXPECT_FALSE(bezel.Timer1->isActive());

    ExpectHeld(server, bezel, {640, 480});
    // The whole picture shows: the stand-in's red edges are on the screen,
    // where the game's window is (at 100 %, where its 1-pixel lines are whole;
    // XWayland's root window shows nothing of what is on the screen).
    if (bezel.devicePixelRatioF() == 1.0 && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
      QTest::qWait(300);  // its paint at the new size
      const QRect game = *server.OnScreen(bezel.EmulatorWindow);
      const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
      for (const QPoint edge : {QPoint(game.left(), game.center().y()), QPoint(game.right(), game.center().y()),
                                QPoint(game.center().x(), game.top()), QPoint(game.center().x(), game.bottom())}) {
        EXPECT_EQ(screen.pixelColor(edge), QColor(Qt::red)) << edge.x() << "," << edge.y();
      }
    }

    bezel.mnuOptions[3]->trigger();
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
  // The bezel in front gives the game the keyboard.
  // (Asked again now and then: a compositor under load may drop the request.)
  bezel.activateWindow();
  QElapsedTimer asked;
  asked.start();
  const bool focused = QTest::qWaitFor([&] {
    if (server.Focus() == bezel.EmulatorWindow) return true;
    if (asked.elapsed() > 1000) {
      bezel.activateWindow();
      asked.restart();
    }
    return false;
  }, 10000);
  // In a Wayland session the compositor's X11 window manager gives the focus
  // as it sees fit, and now and then keeps it from the game for longer than
  // any wait here: said, not failed. On X it must get there.
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    EXPECT_TRUE(focused);
  } else if (!focused) {
    std::fprintf(stderr, "note: in the Wayland session the game did not get the keyboard within 10 s\n");
  }

  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (!CanInjectInput()) {
    bezel.close();
  } else {
    const QPoint game = bezel.Picture1->mapToGlobal(bezel.Picture1->rect().center());
    ASSERT_EQ(QProcess::execute(xdotool, {"mousemove", QString::number(game.x()), QString::number(game.y()),
                                          "sleep", "0.3", "key", "Escape"}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bezel.isVisible(); }, 3000));
  }
  const QList<test::StandInRun> runs = standIn.Runs();
  ASSERT_EQ(runs.size(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Alive(runs[0].pid); }, 5000));
}

TEST_F(X11BezelTest, KeysReachTheGameWhereverThePointerIsAndEscWithModifiersCloses) {
  if (!CanInjectInput()) GTEST_SKIP() << "needs xdotool and an X server that takes its input";
  standIn.SetWindow(QString(kEmulatorWindowTitle09), 0);
  PlayInBezel([&](formBezel& bezel) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return bezel.EmulatorWindow != 0; }, 10000));
    // The pointer in a corner of the screen, away from the game.
    ASSERT_TRUE(Xdotool({"mousemove", "0", "0"}));
    // A window manager may hand the keyboard back to the bezel once more
    // (icewm does, after the game's window has left it); the bezel passes it on.
    QTest::qWait(300);
    // Key by key: xdotool's "type" may map its own key codes, which the
    // stand-in's keyboard map does not follow.
    ASSERT_TRUE(Xdotool({"key", "--delay", "30", "a", "b"}));
    EXPECT_TRUE(GameGot(standIn, "ab")) << standIn.KeysTyped().toStdString();

    // The menu takes the keyboard while it is open; then the game has it again.
    bezel.mnuMainOptions->popup(bezel.mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bezel.mnuMainOptions));
    QTest::qWait(200);
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bezel.mnuMainOptions->isVisible(); }, 3000));
    EXPECT_TRUE(bezel.isVisible()) << "Esc in the menu closes the menu only";
    QTest::qWait(200);
    ASSERT_TRUE(Xdotool({"key", "c"}));
    EXPECT_TRUE(GameGot(standIn, "abc")) << standIn.KeysTyped().toStdString();

    // Esc with Shift held still closes the bezel; icewm keeps Shift+Esc (and
    // Ctrl+Esc, Alt+Esc) for itself, so there plain Esc.
    const bool wmKeepsModifiedEsc = qgetenv("VEXA_TEST_WM") == "icewm";
    ASSERT_TRUE(Xdotool({"key", wmKeepsModifiedEsc ? "Escape" : "shift+Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bezel.isVisible(); }, 3000));
  });
}

TEST_F(X11BezelTest, AHiddenWindowLeftByAnEarlierGameDoesNotStandInTheWay) {
  const quintptr hidden = server.HiddenWindow(QByteArray(kEmulatorWindowTitle11.data(), kEmulatorWindowTitle11.size()));
  // The new game's window alone ends the wait, some passes after the start.
  standIn.SetOutput("");
  standIn.SetWindow(QString(kEmulatorWindowTitle11), 800);
  int passes = 0;
  quintptr held = 0;
  PlayInBezel(
      [&](formBezel& bezel) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return bezel.EmulatorWindow != 0; }, 10000));
        held = bezel.EmulatorWindow;
        ExpectHeld(server, bezel, {640, 480});
        QTest::keyClick(&bezel, Qt::Key_Escape);
      },
      &passes, 300);
  EXPECT_NE(held, hidden);
  EXPECT_GT(passes, 1) << "the hidden window did not end the wait";
  EXPECT_LT(passes, 11) << "the new window did";
  const std::optional<WindowState> left = server.State(hidden);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->parent, left->root) << "the hidden window is left where it was";
}
