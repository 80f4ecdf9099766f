// The form base of diagram windows: placement by percentages of a reference rectangle (kept
// when the user resizes the window), and the Alt-key filter that keeps an Alt-drag in a
// diagram from reaching the window (and the menu bar) when Alt is let go.
#pragma once

#include <QWidget>

#include "oneline/FormPlacement.h"

namespace ky {

// The placement context of the running program: the main window (when given), the monitor
// that holds it and the desktop. Floating: diagram windows are top-level windows.
TOnelinePlacementContext OnelinePlacementContext(const QWidget* mainWindow, bool floating);

class TDiagramFormBase : public QWidget {
 public:
  // Percentages of the reference; a window that starts maximised or minimised keeps the
  // place it has and ignores them.
  TDiagramFormBase(QWidget* parent, const TOnelinePlacementContext& context, int leftPercent, int topPercent,
                   int widthPercent, int heightPercent, Qt::WindowStates state = Qt::WindowNoState);
  ~TDiagramFormBase() override;

  TOnelineFormPlacement& Placement() { return placement_; }
  void SetPercentBounds(float width, float height, float left, float top);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  TOnelineFormPlacement placement_;
};

}  // namespace ky
