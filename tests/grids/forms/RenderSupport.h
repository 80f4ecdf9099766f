// Drawing a window into the render folder of the test run (KY_RENDER_DIR), so that the
// windows can be looked at; nothing when the variable is not set.
#pragma once

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ky::test {

inline void Render(QWidget& window, const char* name) {
  const char* folder = std::getenv("KY_RENDER_DIR");
  if (!folder || !*folder) return;
  window.show();
  QApplication::processEvents();
  window.grab().save(QString::fromStdString((std::filesystem::path(folder) / (std::string(name) + ".png")).string()));
}

}  // namespace ky::test
