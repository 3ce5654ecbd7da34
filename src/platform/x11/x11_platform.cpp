#include "platform/desktop_shell.h"
#include "platform/direct_start.h"
#include "platform/platform.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace vexa {

namespace {

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// xcb replies are malloc'ed; this frees them.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The events that may tell of a top-level window come, gone, shown or retitled.
constexpr uint32_t kForeignEvents =
    XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;

// How long a window withdrawn from its window manager may still be marked as
// kept by it before it is taken in all the same, wherever it is.
constexpr qint64 kLetGoMs = 200;

// How deep below the root a client window may lie in a window manager's frames.
constexpr int kMaxFrameDepth = 6;

class X11Platform;

class X11Watch : public WindowWatch {
 public:
  X11Watch(X11Platform* platform, std::function<void()> changed);
  ~X11Watch() override;
  std::function<void()> changed;

 private:
  X11Platform* platform_;
};

// Tells when Qt's connection reports the keyboard focus coming to one of our
// top-level windows.
class X11FocusWatch : public WindowWatch, public QAbstractNativeEventFilter {
 public:
  X11FocusWatch(xcb_window_t window, std::function<void()> gained) : window_(window), gained_(std::move(gained)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~X11FocusWatch() override {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_FOCUS_IN) return false;
    const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
    // Keyboard grabs (a menu) come and go without the focus moving.
    const bool moved = focus->mode == XCB_NOTIFY_MODE_NORMAL || focus->mode == XCB_NOTIFY_MODE_WHILE_GRABBED;
    if (focus->event == window_ && moved && focus->detail != XCB_NOTIFY_DETAIL_POINTER) {
      // After Qt has seen the event too.
      QTimer::singleShot(0, &context_, gained_);
    }
    return false;
  }

 private:
  xcb_window_t window_;
  std::function<void()> gained_;
  QObject context_;
};

class X11Platform : public Platform {
 public:
  explicit X11Platform(xcb_connection_t* c) : c_(c) {
    netWmName_ = InternAtom(c_, "_NET_WM_NAME");
    utf8_ = InternAtom(c_, "UTF8_STRING");
    wmState_ = InternAtom(c_, "WM_STATE");
    clientList_ = InternAtom(c_, "_NET_CLIENT_LIST");
    // Told of every window the root gets, shown, hidden or reparented, and of
    // the window manager's client list changing.
    for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(xcb_get_setup(c_)); s.rem; xcb_screen_next(&s)) {
      const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
      xcb_change_window_attributes(c_, s.data->root, XCB_CW_EVENT_MASK, &mask);
      roots_.push_back(s.data->root);
    }
    xcb_flush(c_);
    if (QCoreApplication::instance()) {
      notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c_), QSocketNotifier::Read);
      QObject::connect(notifier_.get(), &QSocketNotifier::activated, &context_, [this] { Drain(false); });
    }
  }
  ~X11Platform() override {
    notifier_.reset();
    xcb_disconnect(c_);
  }

  quintptr FindTopLevelWindow(const QString& title) override {
    // A shown window first; then one of ours on its way in; then one its
    // manager keeps minimised. The last of equals is the newest.
    xcb_window_t best = 0;
    int bestRank = 0;
    for (const Ranked& found : Find(title)) {
      if (found.rank >= bestRank) {
        best = found.window;
        bestRank = found.rank;
      }
    }
    Drain(true);
    return best;
  }

  QList<quintptr> TopLevelWindows(const QString& title) override {
    QList<quintptr> windows;
    for (const Ranked& found : Find(title)) windows << found.window;
    Drain(true);
    return windows;
  }

  std::unique_ptr<WindowWatch> WatchWindows(std::function<void()> changed) override {
    if (!notifier_) return nullptr;
    // The windows already there are watched from now on too.
    for (xcb_window_t root : roots_) Candidates(root);
    Drain(true);
    return std::make_unique<X11Watch>(this, std::move(changed));
  }

  bool ShellOpen(const QString& target) override { return OpenWithDesktop(target); }

  Started StartEmulator(const EmulatorStart& start, QString* error = nullptr) override {
    return StartDirectly(start, error);
  }

  // The window manager's frame and caption do not come along: the window taken
  // in is the client area alone.
  EmbeddedFrame EmbeddedWindowFrame() override { return {}; }

  bool EmbedWindow(quintptr window, quintptr host) override {
    const bool held = Embed(static_cast<xcb_window_t>(window), static_cast<xcb_window_t>(host));
    Drain(true);
    return held;
  }

  bool MoveEmbeddedWindow(quintptr window, const QRect& place) override {
    const auto w = static_cast<xcb_window_t>(window);
    if (!w) return false;
    if (auto it = embedded_.find(w); it != embedded_.end()) it->second.place = place;
    const bool moved = Place(w, place);
    Drain(true);
    return moved;
  }

  void FocusEmbeddedWindow(quintptr window) override {
    const auto w = static_cast<xcb_window_t>(window);
    // Only a shown window can have the focus; back to its host should it go.
    if (w && MapState(w) == XCB_MAP_STATE_VIEWABLE) {
      Check(xcb_set_input_focus_checked(c_, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME));
    }
    Drain(true);
  }

  std::unique_ptr<WindowWatch> WatchFocus(quintptr window, std::function<void()> gained) override {
    if (!window || !QtConnection() || !QCoreApplication::instance()) return nullptr;
    return std::make_unique<X11FocusWatch>(static_cast<xcb_window_t>(window), std::move(gained));
  }

  void ReleaseWindow(quintptr window) override {
    const auto w = static_cast<xcb_window_t>(window);
    withdrawn_.erase(w);
    embedded_.erase(w);
    if (w && Exists(w)) {
      // Hidden before it goes back: a window mapped at the desktop's level would
      // be taken by the window manager and shown before it could be hidden.
      Check(xcb_unmap_window_checked(c_, w));
      const xcb_window_t root = Links(w).root;
      if (root) Check(xcb_reparent_window_checked(c_, w, root, 0, 0));
      ChangeSaveSet(XCB_SET_MODE_DELETE, w);
      AskToClose(w);
    }
    Drain(true);
  }

  void KeepEscapeKey(quintptr window) override {
    // The grab must be Qt's own, so that the key comes to Qt's connection.
    xcb_connection_t* qt = QtConnection();
    if (!qt || !window) return;
    const xcb_keycode_t escape = KeycodeOf(0xff1b);  // XK_Escape
    if (!escape) return;
    // Any modifiers: Esc with Shift, Ctrl or Alt closes the bezel too.
    // owner_events: over our own windows the key goes where it would anyway.
    std::free(xcb_request_check(qt, xcb_grab_key_checked(qt, 1, static_cast<xcb_window_t>(window), XCB_MOD_MASK_ANY,
                                                         escape, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
  }

  void AddWatch(X11Watch* watch) { watches_.push_back(watch); }
  void RemoveWatch(X11Watch* watch) { std::erase(watches_, watch); }

 private:
  // An embedded window: its host, and where it was placed there.
  struct Embedded {
    xcb_window_t host = 0;
    std::optional<QRect> place;
  };

  // Reads the events that have come (from the socket, or only those xcb has
  // queued while waiting for a reply) and tells the watches, once, soon.
  void Drain(bool queuedOnly) {
    bool changed = false;
    while (xcb_generic_event_t* event = queuedOnly ? xcb_poll_for_queued_event(c_) : xcb_poll_for_event(c_)) {
      changed |= Handle(event);
      std::free(event);
    }
    if (changed) NotifySoon(0);
  }

  // True when the event may matter to someone looking for a window.
  bool Handle(const xcb_generic_event_t* event) {
    switch (event->response_type & 0x7f) {
      case XCB_CREATE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        if (IsRoot(e->parent)) Watch(e->window);
        return true;
      }
      case XCB_REPARENT_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (auto it = embedded_.find(e->window); it != embedded_.end() && e->parent != it->second.host) {
          // A window manager reached for a window we hold: it goes back.
          const xcb_window_t w = e->window;
          QTimer::singleShot(0, &context_, [this, w] { Retake(w); });
        }
        Watch(e->window);
        return true;
      }
      case XCB_MAP_NOTIFY:
      case XCB_UNMAP_NOTIFY:
        return true;
      case XCB_DESTROY_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        watched_.erase(e->window);
        return true;
      }
      case XCB_PROPERTY_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        return e->atom == XCB_ATOM_WM_NAME || e->atom == netWmName_ || e->atom == clientList_ ||
               e->atom == wmState_;
      }
      default:
        return false;  // errors of unchecked requests on windows gone meanwhile, configures, ...
    }
  }

  void NotifySoon(int ms) {
    if (notifyPending_ && ms == 0) return;
    if (ms == 0) notifyPending_ = true;
    QTimer::singleShot(ms, &context_, [this, ms] {
      if (ms == 0) notifyPending_ = false;
      const std::vector<X11Watch*> now = watches_;
      for (X11Watch* watch : now) {
        // One call may end another watch.
        if (std::find(watches_.begin(), watches_.end(), watch) != watches_.end() && watch->changed) watch->changed();
      }
    });
  }

  bool IsRoot(xcb_window_t w) const { return std::find(roots_.begin(), roots_.end(), w) != roots_.end(); }

  // Asks to be told of the window's changes, once per window.
  void Watch(xcb_window_t w) {
    if (!w || IsRoot(w) || !watched_.insert(w).second) return;
    xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &kForeignEvents);
  }

  // The windows that may be a program's top-level window: the window
  // manager's client list and the root's children; without a client list,
  // the windows that carry WM_STATE at any depth, else the root's children.
  // Requests go out together and their answers are read after, so the search
  // costs a few round trips however many windows there are.
  std::vector<xcb_window_t> Candidates(xcb_window_t root) {
    const xcb_get_property_cookie_t listCookie =
        xcb_get_property(c_, 0, root, clientList_, XCB_ATOM_WINDOW, 0, 1 << 16);
    const std::vector<xcb_window_t> children = Children(root);
    std::vector<xcb_window_t> out;
    Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(c_, listCookie, nullptr));
    if (list && list->type == XCB_ATOM_WINDOW && list->format == 32) {
      const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
      out.assign(ids, ids + xcb_get_property_value_length(list.get()) / 4);
      out.insert(out.end(), children.begin(), children.end());
    } else {
      std::vector<xcb_window_t> level = children;
      for (int depth = 0; depth < kMaxFrameDepth && !level.empty(); ++depth) {
        std::vector<xcb_get_property_cookie_t> states;
        for (xcb_window_t w : level) states.push_back(xcb_get_property(c_, 0, w, wmState_, wmState_, 0, 0));
        std::vector<xcb_window_t> frames;
        for (size_t i = 0; i < level.size(); ++i) {
          Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(c_, states[i], nullptr));
          if (state && state->type == wmState_) {
            out.push_back(level[i]);
          } else {
            frames.push_back(level[i]);
            Watch(level[i]);
          }
        }
        std::vector<xcb_query_tree_cookie_t> trees;
        for (xcb_window_t w : frames) trees.push_back(xcb_query_tree(c_, w));
        level.clear();
        for (xcb_query_tree_cookie_t cookie : trees) {
          Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, cookie, nullptr));
          if (!tree) continue;
          const xcb_window_t* kids = xcb_query_tree_children(tree.get());
          level.insert(level.end(), kids, kids + xcb_query_tree_children_length(tree.get()));
        }
      }
      if (out.empty()) out = children;
    }
    for (xcb_window_t w : out) Watch(w);
    return out;
  }

  // A window of the asked title, and how much it counts: 3 shown; 2 one of
  // ours on its way into the bezel; 1 one its manager keeps minimised.
  struct Ranked {
    xcb_window_t window = 0;
    int rank = 0;
  };

  // The windows titled exactly `title` that count, in the candidates' order. A
  // window hidden otherwise is no game's window (any more).
  std::vector<Ranked> Find(const QString& title) {
    std::vector<xcb_window_t> candidates;
    for (xcb_window_t root : roots_) {
      const std::vector<xcb_window_t> found = Candidates(root);
      candidates.insert(candidates.end(), found.begin(), found.end());
    }
    // Ours, withdrawn on their way into the bezel, are no client of anyone now.
    for (const auto& [w, since] : withdrawn_) candidates.push_back(w);
    QSet<xcb_window_t> seen;
    std::vector<xcb_window_t> titled;
    {
      struct Asked {
        xcb_window_t w;
        xcb_get_property_cookie_t net, plain;
      };
      std::vector<Asked> asked;
      for (xcb_window_t w : candidates) {
        if (seen.contains(w)) continue;
        seen.insert(w);
        asked.push_back({w, xcb_get_property(c_, 0, w, netWmName_, utf8_, 0, 1024),
                         xcb_get_property(c_, 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 1024)});
      }
      for (const Asked& a : asked) {
        Reply<xcb_get_property_reply_t> net(xcb_get_property_reply(c_, a.net, nullptr));
        Reply<xcb_get_property_reply_t> plain(xcb_get_property_reply(c_, a.plain, nullptr));
        if (TitleOf(net.get(), plain.get()) == title) titled.push_back(a.w);
      }
    }
    std::vector<Ranked> ranked;
    for (xcb_window_t w : titled) {
      int rank = 0;
      if (MapState(w) == XCB_MAP_STATE_VIEWABLE) {
        rank = 3;
      } else if (withdrawn_.count(w)) {
        rank = 2;
      } else if (WmState(w) == 3) {
        rank = 1;
      }
      if (rank > 0) ranked.push_back({w, rank});
    }
    return ranked;
  }

  // _NET_WM_NAME (UTF-8) when set, else WM_NAME (Latin-1).
  QString TitleOf(xcb_get_property_reply_t* net, xcb_get_property_reply_t* plain) const {
    const auto bytes = [](xcb_get_property_reply_t* r) {
      return QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
    };
    if (net && net->type != XCB_ATOM_NONE && net->format == 8) return QString::fromUtf8(bytes(net));
    if (plain && plain->type != XCB_ATOM_NONE && plain->format == 8) return QString::fromLatin1(bytes(plain));
    return {};
  }

  bool Embed(xcb_window_t w, xcb_window_t h) {
    if (!w || !h || !Exists(w) || !Exists(h)) return false;
    const TreeLinks links = Links(w);
    if (links.parent == h) {
      embedded_[w].host = h;
      return true;
    }
    const bool shown = MapState(w) == XCB_MAP_STATE_VIEWABLE;
    const uint32_t state = WmState(w);
    const bool managed = state == 1 || state == 3;  // NormalState, IconicState
    const auto withdrawn = withdrawn_.find(w);
    if (withdrawn == withdrawn_.end()) {
      // A window a window manager keeps is first withdrawn from it, as a
      // program withdraws its own window: taken from under the manager's feet,
      // it would be framed and put back on the desktop.
      if (managed || links.parent != links.root) {
        Withdraw(w, links.root);
        withdrawn_[w].start();
        Watch(w);
        // Asked again once the manager has had its time, should it not say so.
        NotifySoon(static_cast<int>(kLetGoMs) + 10);
        return false;
      }
      // A window on its way to being shown (titled, not yet mapped) waits until it is.
      if (!shown) return false;
    } else {
      // The manager lets go of it in a moment: it no longer marks the window
      // as kept (most also put it back on the root; weston's leaves it in its
      // frame). One that keeps it longer loses it where it is. Should the
      // manager reach for it after all, the window comes back (Retake).
      if (managed && !withdrawn->second.hasExpired(kLetGoMs)) return false;
    }
    withdrawn_.erase(w);
    if (!Check(xcb_reparent_window_checked(c_, w, h, 0, 0))) return false;
    embedded_[w] = {h, std::nullopt};
    Watch(w);
    ChangeSaveSet(XCB_SET_MODE_INSERT, w);
    // Reparenting a mapped window maps it again; one that was hidden is shown.
    const bool shownNow = Check(xcb_map_window_checked(c_, w));
    // A manager that still held it may have reached for it meanwhile (weston's
    // frames it anew once): it comes back at once, and stays ours.
    if (Links(w).parent != h) Retake(w);
    return shownNow;
  }

  // Puts a held window back into its host, where it was.
  void Retake(xcb_window_t w) {
    const auto it = embedded_.find(w);
    if (it == embedded_.end() || !Exists(w) || !Exists(it->second.host)) return;
    if (Links(w).parent != it->second.host) {
      Check(xcb_reparent_window_checked(c_, w, it->second.host, 0, 0));
      if (it->second.place) Place(w, *it->second.place);
      Check(xcb_map_window_checked(c_, w));
    }
    Drain(true);
  }

  bool Place(xcb_window_t w, const QRect& place) {
    const uint32_t values[] = {static_cast<uint32_t>(place.x()), static_cast<uint32_t>(place.y()),
                               static_cast<uint32_t>(qMax(1, place.width())),
                               static_cast<uint32_t>(qMax(1, place.height()))};
    return Check(xcb_configure_window_checked(
        c_, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
        values));
  }

  // The first key code that gives `keysym`; 0 when none does.
  xcb_keycode_t KeycodeOf(xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr));
    if (!reply) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perCode = reply->keysyms_per_keycode;
    for (int code = 0; code < count; ++code) {
      for (int i = 0; i < perCode; ++i) {
        if (syms[code * perCode + i] == keysym) return static_cast<xcb_keycode_t>(setup->min_keycode + code);
      }
    }
    return 0;
  }

  // Sends the request and waits for the server's answer; false on an error.
  bool Check(xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(c_, cookie);
    if (!error) return true;
    std::free(error);
    return false;
  }

  // The window's map state; none when the window does not exist (any more).
  std::optional<uint8_t> MapState(xcb_window_t w) {
    Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
    if (!reply) return std::nullopt;
    return reply->map_state;
  }
  bool Exists(xcb_window_t w) { return MapState(w).has_value(); }

  // The window's WM_STATE: 1 normal, 3 iconic (kept by a window manager); 0 when none.
  uint32_t WmState(xcb_window_t w) {
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, wmState_, wmState_, 0, 2), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  }

  // Hides the window and tells the window manager, with the synthetic
  // UnmapNotify a program sends to withdraw its own window.
  void Withdraw(xcb_window_t w, xcb_window_t root) {
    Check(xcb_unmap_window_checked(c_, w));
    xcb_unmap_notify_event_t event = {};
    event.response_type = XCB_UNMAP_NOTIFY;
    event.event = root;
    event.window = w;
    event.from_configure = 0;
    Check(xcb_send_event_checked(c_, 0, root,
                                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                 reinterpret_cast<const char*>(&event)));
  }

  struct TreeLinks {
    xcb_window_t root = 0;
    xcb_window_t parent = 0;
  };
  TreeLinks Links(xcb_window_t w) {
    Reply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
    if (!reply) return {};
    return {reply->root, reply->parent};
  }

  // The host belongs to Qt's connection, so it is Qt's save-set that counts:
  // should the front end end without giving the window back (a crash), the
  // server returns the window to the desktop instead of destroying it with
  // the host.
  static void ChangeSaveSet(uint8_t mode, xcb_window_t w) {
    xcb_connection_t* qt = QtConnection();
    if (!qt) return;
    std::free(xcb_request_check(qt, xcb_change_save_set_checked(qt, mode, w)));
  }

  // The connection Qt's own windows live on; none when Qt does not run on X11.
  static xcb_connection_t* QtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
  }

  // What the window's close button does: WM_DELETE_WINDOW when the program
  // takes it (it then closes the window its own way), else nothing.
  void AskToClose(xcb_window_t w) {
    const xcb_atom_t protocols = InternAtom(c_, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = InternAtom(c_, "WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) return;
    if (!Lists(w, protocols, deleteWindow)) return;
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    Check(xcb_send_event_checked(c_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event)));
  }

  // True when the window's ATOM list property holds `atom`.
  bool Lists(xcb_window_t w, xcb_atom_t property, xcb_atom_t atom) {
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int n = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + n, atom) != atoms + n;
  }

  std::vector<xcb_window_t> Children(xcb_window_t w) {
    Reply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
    if (!reply) return {};
    const xcb_window_t* kids = xcb_query_tree_children(reply.get());
    return {kids, kids + xcb_query_tree_children_length(reply.get())};
  }

  xcb_connection_t* c_;
  xcb_atom_t netWmName_ = XCB_ATOM_NONE;
  xcb_atom_t utf8_ = XCB_ATOM_NONE;
  xcb_atom_t wmState_ = XCB_ATOM_NONE;
  xcb_atom_t clientList_ = XCB_ATOM_NONE;
  std::vector<xcb_window_t> roots_;
  std::map<xcb_window_t, QElapsedTimer> withdrawn_;  // withdrawn by us, to be taken in; since when
  std::map<xcb_window_t, Embedded> embedded_;         // taken in, until given back
  std::set<xcb_window_t> watched_;                   // windows whose changes we are told of
  std::vector<X11Watch*> watches_;
  bool notifyPending_ = false;
  QObject context_;  // owns the timers, which end with the platform
  std::unique_ptr<QSocketNotifier> notifier_;
};

X11Watch::X11Watch(X11Platform* platform, std::function<void()> changed)
    : changed(std::move(changed)), platform_(platform) {
  platform_->AddWatch(this);
}

X11Watch::~X11Watch() {
  platform_->RemoveWatch(this);
}

}  // namespace

std::unique_ptr<Platform> CreateX11Platform() {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return nullptr;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (!c || xcb_connection_has_error(c)) {
    if (c) xcb_disconnect(c);
    return nullptr;
  }
  return std::make_unique<X11Platform>(c);
}

}  // namespace vexa
