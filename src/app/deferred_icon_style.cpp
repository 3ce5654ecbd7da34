/*
 * Wraps each standard icon asked for without a style option in an engine that calls the base style
 * only when the icon is first painted, sized or listed. Each such query goes through Icon(), which
 * makes the icon once and then reuses it. The base style and the widget are held by QPointer, so
 * if the style is gone by the first draw the icon made is empty.
 */
#include "app/deferred_icon_style.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QWidget>

#include <functional>
#include <optional>

namespace vexa {

namespace {

// Makes the real icon the first time anything needs more than to know that
// there is one.
class DeferredIconEngine : public QIconEngine {
 public:
  explicit DeferredIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  // Before the icon is made it counts as present, so asking whether there is one does not make it;
  // once made, the made icon answers.
  bool isNull() override { return icon_ ? icon_->isNull() : false; }
  QString key() const override { return QStringLiteral("DeferredIconEngine"); }
  // The copy takes the making function and, if already made, the icon, so each copy makes its icon
  // at most once.
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

 private:
  const QIcon& Icon() {
    if (!icon_) icon_ = make_();
    return *icon_;
  }

  std::function<QIcon()> make_;
  std::optional<QIcon> icon_;
};

}  // namespace

DeferredIconStyle::DeferredIconStyle(const QString& baseStyleName)
    : QProxyStyle(QStyleFactory::create(baseStyleName)) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const {
  // An option describes a moment of drawing: such an icon is made at once.
  if (option) return QProxyStyle::standardIcon(standardIcon, option, widget);
  QPointer<QStyle> base(baseStyle());
  QPointer<QWidget> target(const_cast<QWidget*>(widget));
  return QIcon(new DeferredIconEngine([base, target, standardIcon] {
    return base ? base->standardIcon(standardIcon, nullptr, target.data()) : QIcon();
  }));
}

}  // namespace vexa
