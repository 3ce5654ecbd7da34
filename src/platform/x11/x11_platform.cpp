#include "platform/direct_start.h"
#include "platform/platform.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QUrl>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace vexa {

QString ShortPathOf(const QString& path) {
  // No short names here.
  return path;
}

namespace {

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// The window's title: _NET_WM_NAME (UTF-8) when set, else WM_NAME (Latin-1).
QString WindowTitle(xcb_connection_t* c, xcb_window_t w, xcb_atom_t netWmName, xcb_atom_t utf8) {
  auto read = [&](xcb_atom_t property, xcb_atom_t type, bool* found) -> QByteArray {
    *found = false;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr);
    if (!reply) return {};
    QByteArray bytes;
    if (reply->type != XCB_ATOM_NONE && reply->format == 8) {
      *found = true;
      bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                         xcb_get_property_value_length(reply));
    }
    std::free(reply);
    return bytes;
  };
  bool found = false;
  if (netWmName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE) {
    const QByteArray name = read(netWmName, utf8, &found);
    if (found) return QString::fromUtf8(name);
  }
  const QByteArray name = read(XCB_ATOM_WM_NAME, XCB_ATOM_ANY, &found);
  return found ? QString::fromLatin1(name) : QString();
}

class X11Platform : public Platform {
 public:
  explicit X11Platform(xcb_connection_t* c) : c_(c) {
    netWmName_ = InternAtom(c_, "_NET_WM_NAME");
    utf8_ = InternAtom(c_, "UTF8_STRING");
  }
  ~X11Platform() override { xcb_disconnect(c_); }

  quintptr FindTopLevelWindow(const QString& title) override {
    // Top-level windows are the root's children, or (under a reparenting
    // window manager) one level below them; look at both levels.
    const xcb_setup_t* setup = xcb_get_setup(c_);
    for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
      for (xcb_window_t w : Children(s.data->root)) {
        if (WindowTitle(c_, w, netWmName_, utf8_) == title) return w;
        for (xcb_window_t inner : Children(w)) {
          if (WindowTitle(c_, inner, netWmName_, utf8_) == title) return inner;
        }
      }
    }
    return 0;
  }

  bool ShellOpen(const QString& target) override {
    const QFileInfo info(target);
    const QUrl url = info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl(target);
    return url.isValid() && QDesktopServices::openUrl(url);
  }

  bool StartEmulator(const EmulatorStart& start, QString* error = nullptr) override {
    return StartDirectly(start, error);
  }

  // The window manager's frame and caption do not come along: the window taken
  // in is the client area alone.
  EmbeddedFrame EmbeddedWindowFrame() override { return {}; }

  bool EmbedWindow(quintptr window, quintptr host) override {
    const auto w = static_cast<xcb_window_t>(window);
    const auto h = static_cast<xcb_window_t>(host);
    if (!w || !h || !Exists(w) || !Exists(h)) return false;
    const TreeLinks links = Links(w);
    if (links.parent == h) return true;
    const bool shown = MapState(w) == XCB_MAP_STATE_VIEWABLE;
    const bool managed = links.parent != links.root || Managed(w);
    // A window a window manager keeps is first withdrawn from it, as a
    // program withdraws its own window: taken from under the manager's feet,
    // it would be framed and put back on the desktop. The manager lets go of
    // it in a moment, and a later try takes it in.
    if (shown && managed) {
      Withdraw(w, links.root);
      withdrawn_.insert(w);
      return false;
    }
    // A window on its way to being shown (titled, but not yet mapped or
    // framed by the window manager) waits until it is; so does one whose
    // manager has not let go of it yet.
    if (!shown && (managed || !withdrawn_.contains(w))) return false;
    withdrawn_.remove(w);
    if (!Check(xcb_reparent_window_checked(c_, w, h, 0, 0))) return false;
    ChangeSaveSet(XCB_SET_MODE_INSERT, w);
    // Reparenting a mapped window maps it again; one that was hidden is shown.
    return Check(xcb_map_window_checked(c_, w)) && Links(w).parent == h;
  }

  bool MoveEmbeddedWindow(quintptr window, const QRect& place) override {
    const auto w = static_cast<xcb_window_t>(window);
    if (!w) return false;
    const uint32_t values[] = {static_cast<uint32_t>(place.x()), static_cast<uint32_t>(place.y()),
                               static_cast<uint32_t>(qMax(1, place.width())),
                               static_cast<uint32_t>(qMax(1, place.height()))};
    return Check(xcb_configure_window_checked(
        c_, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
        values));
  }

  void ReleaseWindow(quintptr window) override {
    const auto w = static_cast<xcb_window_t>(window);
    withdrawn_.remove(w);
    if (!w || !Exists(w)) return;
    // Hidden before it goes back: a window mapped at the desktop's level would
    // be taken by the window manager and shown before it could be hidden.
    Check(xcb_unmap_window_checked(c_, w));
    const xcb_window_t root = Links(w).root;
    if (root) Check(xcb_reparent_window_checked(c_, w, root, 0, 0));
    ChangeSaveSet(XCB_SET_MODE_DELETE, w);
    AskToClose(w);
  }

  void KeepEscapeKey(quintptr window) override {
    // The grab must be Qt's own, so that the key comes to Qt's connection.
    xcb_connection_t* qt = QtConnection();
    if (!qt || !window) return;
    const xcb_keycode_t escape = KeycodeOf(0xff1b);  // XK_Escape
    if (!escape) return;
    // owner_events: over our own windows the key goes where it would anyway.
    std::free(xcb_request_check(qt, xcb_grab_key_checked(qt, 1, static_cast<xcb_window_t>(window), XCB_MOD_MASK_ANY,
                                                         escape, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
  }

 private:
  // The first key code that gives `keysym`; 0 when none does.
  xcb_keycode_t KeycodeOf(xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    if (!reply) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    for (int code = 0; code < count && !found; ++code) {
      for (int i = 0; i < perCode; ++i) {
        if (syms[code * perCode + i] == keysym) {
          found = static_cast<xcb_keycode_t>(setup->min_keycode + code);
          break;
        }
      }
    }
    std::free(reply);
    return found;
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
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
    if (!reply) return std::nullopt;
    const uint8_t state = reply->map_state;
    std::free(reply);
    return state;
  }
  bool Exists(xcb_window_t w) { return MapState(w).has_value(); }

  // True while a window manager keeps the window (its WM_STATE is normal or iconic).
  bool Managed(xcb_window_t w) {
    if (wmState_ == XCB_ATOM_NONE) wmState_ = InternAtom(c_, "WM_STATE");
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, wmState_, wmState_, 0, 2), nullptr);
    if (!reply) return false;
    bool managed = false;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
      const uint32_t state = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
      managed = state == 1 || state == 3;  // NormalState, IconicState
    }
    std::free(reply);
    return managed;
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
    xcb_query_tree_reply_t* reply = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
    if (!reply) return {};
    const TreeLinks links{reply->root, reply->parent};
    std::free(reply);
    return links;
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
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (!reply) return false;
    bool found = false;
    if (reply->format == 32) {
      const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      const int n = xcb_get_property_value_length(reply) / 4;
      for (int i = 0; i < n && !found; ++i) found = atoms[i] == atom;
    }
    std::free(reply);
    return found;
  }

  std::vector<xcb_window_t> Children(xcb_window_t w) {
    std::vector<xcb_window_t> out;
    xcb_query_tree_reply_t* reply = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
    if (!reply) return out;
    const xcb_window_t* kids = xcb_query_tree_children(reply);
    out.assign(kids, kids + xcb_query_tree_children_length(reply));
    std::free(reply);
    return out;
  }

  xcb_connection_t* c_;
  xcb_atom_t netWmName_ = XCB_ATOM_NONE;
  xcb_atom_t utf8_ = XCB_ATOM_NONE;
  xcb_atom_t wmState_ = XCB_ATOM_NONE;
  QSet<xcb_window_t> withdrawn_;  // withdrawn by us, to be taken in
};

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

std::unique_ptr<Platform> CreatePlatform() {
  if (auto x11 = CreateX11Platform()) return x11;
  return std::make_unique<NullPlatform>();
}

}  // namespace vexa
