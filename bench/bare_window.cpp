// The baseline of window_start_bench: the least a Qt Widgets program does to
// show a window with a list in it.

#include <QApplication>
#include <QListWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QListWidget list;
  for (int i = 1; i <= 200; ++i) list.addItem(QStringLiteral("Line %1").arg(i));
  list.resize(640, 480);
  list.show();
  return app.exec();
}
