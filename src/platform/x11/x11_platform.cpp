#include "platform/direct_start.h"
#include "platform/platform.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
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

 private:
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
