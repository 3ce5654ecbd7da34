#pragma once
// The style the program would have anyway, except that a standard icon is read
// from its file when first drawn rather than when asked for. Qt reads a
// picture by loading every image format plugin (and the libraries behind them)
// to ask each whether it reads the file; the menu bar asks the style for its
// extension button's icon as it is built, which put all that loading before
// the main window could show, for a button that is seldom drawn.

#include <QProxyStyle>

namespace vexa {

class DeferredIconStyle : public QProxyStyle {
 public:
  explicit DeferredIconStyle(const QString& baseStyleName);

  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace vexa
