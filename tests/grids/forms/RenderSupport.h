// Drawing a window into a PNG file for looking at it: KY_RENDER_DIR/<name>.png when the
// variable is set, nothing otherwise.
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ky::grid_forms_test {

inline void Render(QWidget& window, const char* name) {
  const char* folder = std::getenv("KY_RENDER_DIR");
  if (!folder || !*folder) return;
  window.show();
  QApplication::processEvents();
  window.grab().save(QString::fromStdString((std::filesystem::path(folder) / (std::string(name) + ".png")).string()));
}

}  // namespace ky::grid_forms_test
