// What journeys over the analysis tools' windows share: a window's or dialog's picture beside
// the main window's snapshot, and the open case tool window of a class.
#pragma once

#include <gtest/gtest.h>

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <string>

#include "journeys/JourneyTestCase.h"

namespace ky::test {

class JourneyToolWindowCase : public JourneyTestCase {
 protected:
  // Saves the widget's picture as <name>.png beside the main window's (<name>_main.png).
  void SnapshotOf(QWidget& widget, const std::string& name) {
    const std::filesystem::path file = Snapshot(name + "_main");
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((file.parent_path() / (name + ".png")).string()), "PNG"));
  }
  // The first open case tool window of the class; null when none is open.
  template <class T>
  T* OpenWindowOf() const {
    for (QWidget* widget : window_->CaseToolWindows())
      if (auto* form = dynamic_cast<T*>(widget)) return form;
    return nullptr;
  }
};

}  // namespace ky::test
