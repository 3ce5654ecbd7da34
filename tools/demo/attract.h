#pragma once
// The demo's attract screen: one frame at a given time, drawn the same way in
// the demo emulator's window and in the screenshots the build makes.

#include "demo_setup.h"

#include <QSet>

class QPainter;
class QRect;

namespace vexa::demo {

struct Frame {
  double seconds = 0;   // time since the start; everything moves with it
  double fps = -1;      // measured frames per second; below 0 nothing is shown
  bool showSettings = true;  // the panel that lists what the emulator read
  QSet<QString> pressed;     // player 1's actions whose keys are held ("coin", "up", ...)
  int credits = 0;
};

void PaintAttract(QPainter& painter, const QRect& area, const DemoSetup& setup, const Frame& frame);

}  // namespace vexa::demo
