// The Tarvolin program entry.
#include <QApplication>
#include <clocale>

#include "app/ui/program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName("Tarvolin");
  // Numbers in every text file use "." whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  tarvolin::ui::Program program(tarvolin::ui::Program::default_paths());
  program.main_window->show();
  return app.exec();
}
