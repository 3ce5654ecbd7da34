/*
 * Paints one frame of a game's attract screen into a rectangle, from a DemoSetup that fixes the
 * look and a Frame that carries the moment, the input and the counters. PaintAttract saves the
 * painter and clips to the area, then paints back to front: background, bouncing title, two
 * figures, the blinking coin prompt, the header line and, when the frame asks, a settings panel;
 * it restores the painter at the end. Sizes are shares of the area, so the picture scales with the
 * rectangle, and colours come from the game number.
 */
#include "attract.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRect>

#include <cmath>

namespace vexa::demo {

namespace {

QFont Font(const QRect& area, double share, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  // The floor is 8 pixels: a 100-pixel-high area at share 0.05 would give 5, which is raised to 8.
  font.setPixelSize(std::max(8, static_cast<int>(area.height() * share)));
  font.setBold(bold);
  return font;
}

// Each game gets its own colours, so that pictures of different games differ at a glance.
QColor GameColour(int gameNumber, double lightness, double shift = 0) {
  // The hue steps by 0.137 per game and wraps at 1.0; game 3 with shift 0.1 gives 0.511.
  const double hue = std::fmod(gameNumber * 0.137 + shift, 1.0);
  return QColor::fromHslF(static_cast<float>(hue), 0.7f, static_cast<float>(lightness));
}

void PaintBackground(QPainter& p, const QRect& area, const DemoSetup& setup, double t) {
  QLinearGradient sky(area.topLeft(), area.bottomLeft());
  sky.setColorAt(0, GameColour(setup.gameNumber, 0.12));
  sky.setColorAt(1, GameColour(setup.gameNumber, 0.35, 0.1));
  p.fillRect(area, sky);

  // A field of stars drifting left at three speeds; fixed positions so that
  // every run and every screenshot is the same.
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 90; ++i) {
    const int layer = i % 3 + 1;
    const double seed = std::fmod(i * 0.618034, 1.0);
    // The +1 keeps the argument positive, so std::fmod never returns a negative x; the drift is
    // 0.04 widths per second times the layer, so a layer-3 star crosses the area in about 8.3
    // seconds.
    const double x = std::fmod(seed * 7.0 + 1.0 - std::fmod(t * 0.04 * layer, 1.0), 1.0);
    const double y = std::fmod(i * 0.2718, 1.0);
    // On a 400-pixel-high area the three layers get radii 1, 2 and 3; below that, all stay at 1.
    const int size = std::max(1, area.height() * layer / 400);
    p.setBrush(QColor(255, 255, 255, 60 + 60 * layer));
    p.drawEllipse(QPointF(area.left() + x * area.width(), area.top() + y * area.height()), size, size);
  }

  // A floor grid scrolling towards the viewer.
  const double horizon = area.top() + area.height() * 0.62;
  p.setPen(QPen(GameColour(setup.gameNumber, 0.6, 0.5), 1));
  for (int i = 0; i < 8; ++i) {
    const double depth = std::fmod(i / 8.0 + t * 0.25, 1.0);
    const double y = horizon + (area.bottom() - horizon) * depth * depth;
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
  }
  for (int i = -8; i <= 8; ++i) {
    const double x = area.center().x() + i * area.width() / 16.0;
    // The bottom end works out to centre + 3·i·width/16, so the outer lines end beyond the area
    // and the clip cuts them.
    p.drawLine(QPointF(area.center().x() + i * area.width() / 80.0, horizon), QPointF(x * 3 - area.center().x() * 2, area.bottom()));
  }
}

void PaintTitle(QPainter& p, const QRect& area, const DemoSetup& setup, double t) {
  // The bounce is 3% of the height, repeating about every 2.86 seconds.
  const double bounce = std::sin(t * 2.2) * area.height() * 0.03;
  const QRect numberBox(area.left(), area.top() + static_cast<int>(area.height() * 0.1 + bounce), area.width(),
                        static_cast<int>(area.height() * 0.22));
  p.setFont(Font(area, 0.18, true));
  p.setPen(QColor(0, 0, 0, 140));
  // The shadow copy is offset by height/120 + 2 pixels, 7 on a 600-pixel-high area, and is drawn
  // first so the coloured number covers it.
  p.drawText(numberBox.translated(area.height() / 120 + 2, area.height() / 120 + 2), Qt::AlignCenter,
             QStringLiteral("#%1").arg(setup.gameNumber));
  p.setPen(GameColour(setup.gameNumber, 0.75, 0.5));
  p.drawText(numberBox, Qt::AlignCenter, QStringLiteral("#%1").arg(setup.gameNumber));

  const QRect titleBox(area.left() + area.width() / 20, numberBox.bottom(), area.width() * 9 / 10,
                       static_cast<int>(area.height() * 0.16));
  QFont font = Font(area, 0.06, true);
  // Long titles shrink to the width rather than being cut.
  while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(setup.title) > titleBox.width()) {
    // Shrinks a pixel at a time and stops at 8 pixels even if the title is still too wide.
    font.setPixelSize(font.pixelSize() - 1);
  }
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(titleBox, Qt::AlignCenter, setup.title);
}

void PaintFighters(QPainter& p, const QRect& area, const DemoSetup& setup, const Frame& frame) {
  // Two figures trading places on the floor; player 1's moves nudge the left one.
  const double floorY = area.top() + area.height() * 0.74;
  const double unit = area.height() / 12.0;
  double nudge = 0, jump = 0;
  // Only the left figure takes input; left and right pressed together cancel out.
  if (frame.pressed.contains(QStringLiteral("left"))) nudge -= unit;
  if (frame.pressed.contains(QStringLiteral("right"))) nudge += unit;
  if (frame.pressed.contains(QStringLiteral("up"))) jump = unit;
  for (int side = 0; side < 2; ++side) {
    // The π offset puts the two figures half a cycle apart in sway and hop.
    const double phase = frame.seconds * 1.3 + side * 3.14159;
    const double x = area.center().x() + (side ? 1 : -1) * area.width() * (0.2 + 0.06 * std::sin(phase)) +
                     (side ? 0 : nudge);
    // The absolute sine keeps every hop at or above the floor.
    const double hop = std::abs(std::sin(phase * 2)) * unit * 0.3 + (side ? 0 : jump);
    QPainterPath body;
    body.addRoundedRect(QRectF(x - unit * 0.4, floorY - unit * 2 - hop, unit * 0.8, unit * 1.4), unit * 0.2, unit * 0.2);
    body.addEllipse(QPointF(x, floorY - unit * 2.4 - hop), unit * 0.35, unit * 0.35);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(GameColour(setup.gameNumber, 0.55, 0.25 + side * 0.45));
    p.drawPath(body);
    p.setBrush(QColor(0, 0, 0, 80));
    p.setPen(Qt::NoPen);
    // The shadow stays on the floor line, whatever the hop.
    p.drawEllipse(QPointF(x, floorY - unit * 0.5), unit * 0.5, unit * 0.12);
  }
}

void PaintSettings(QPainter& p, const QRect& area, const DemoSetup& setup) {
  QStringList lines;
  QString screen = QStringLiteral("%1  %2x%3  Sound %4  FPS %5")
                       .arg(setup.renderer)
                       .arg(setup.resolution.width())
                       .arg(setup.resolution.height())
                       .arg(setup.sound ? QStringLiteral("on") : QStringLiteral("off"),
                            setup.showFps ? QStringLiteral("shown") : QStringLiteral("hidden"));
  // Glide shows no full-screen or windowed word.
  if (setup.renderer != QLatin1StringView("Glide")) {
    screen += setup.fullScreen ? QStringLiteral("  Full screen") : QStringLiteral("  Windowed");
  }
  lines << screen;
  QStringList keys;
  for (const auto& [action, key] : setup.player1Keys) keys << action + u'=' + key;
  lines << (keys.isEmpty() ? QStringLiteral("P1 keys: none assigned") : QStringLiteral("P1 ") + keys.join(u' '));

  const QFont font = Font(area, 0.032, false);
  const int lineHeight = QFontMetrics(font).height();
  // The panel holds exactly two lines plus half a line of margin and ends at the area's bottom
  // edge.
  const QRect panel(area.left(), area.bottom() - lineHeight * 2 - lineHeight / 2, area.width(), lineHeight * 2 + lineHeight / 2 + 1);
  p.fillRect(panel, QColor(0, 0, 0, 170));
  p.setFont(font);
  p.setPen(QColor(220, 230, 255));
  const QRect text = panel.adjusted(area.width() / 40, lineHeight / 4, -area.width() / 40, 0);
  p.drawText(QRect(text.left(), text.top(), text.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(font).elidedText(lines[0], Qt::ElideRight, text.width()));
  p.drawText(QRect(text.left(), text.top() + lineHeight, text.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(font).elidedText(lines[1], Qt::ElideRight, text.width()));
}

}  // namespace

void PaintAttract(QPainter& p, const QRect& area, const DemoSetup& setup, const Frame& frame) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setClipRect(area);
  PaintBackground(p, area, setup, frame.seconds);
  PaintTitle(p, area, setup, frame.seconds);
  PaintFighters(p, area, setup, frame);

  // The blinking invitation, as arcade boards show it between games.
  const QRect prompt(area.left(), area.top() + static_cast<int>(area.height() * 0.78), area.width(),
                     static_cast<int>(area.height() * 0.07));
  // The prompt shows for the first 0.6 of each second.
  if (std::fmod(frame.seconds, 1.0) < 0.6) {
    p.setFont(Font(area, 0.05, true));
    p.setPen(QColor(255, 230, 80));
    const QString text = frame.credits > 0 ? QStringLiteral("CREDIT %1 - PRESS START").arg(frame.credits)
                                           : QStringLiteral("INSERT COIN");
    p.drawText(prompt, Qt::AlignCenter, text);
  }

  p.setFont(Font(area, 0.035, true));
  p.setPen(QColor(255, 255, 255, 200));
  const QRect top = area.adjusted(area.width() / 40, area.height() / 60, -area.width() / 40, 0);
  p.drawText(top, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("VEXA %1 DEMO").arg(QLatin1StringView(kDemoRelease)));
  // A negative fps hides the readout.
  if (frame.fps >= 0) {
    p.drawText(top, Qt::AlignRight | Qt::AlignTop, QStringLiteral("%1 FPS").arg(qRound(frame.fps)));
  }
  if (frame.showSettings) PaintSettings(p, area, setup);
  p.restore();
}

}  // namespace vexa::demo
