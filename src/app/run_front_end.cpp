#include "app/run_front_end.h"

#include <QApplication>

namespace vexa {
int RunFrontEnd(int argc, char** argv, Layout) {
  QApplication app(argc, argv);
  return 0;
}
}
