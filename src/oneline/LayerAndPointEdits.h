// What the screen layer dialogs and the line points grid decide: the options of a new or
// edited layer and whether they may be applied, deleting a layer with its objects moved to
// the default layer or deleted, and the edited copies of a line's vertices that are written
// back only when applied. The dialogs and grids of the front end show these.
#pragma once

#include <string>
#include <vector>

#include "oneline/Polyline.h"

namespace ky {

class TNWin;
class TScreenLayer;

// The entries of the screen layer options dialog (zoom levels in percent).
struct TScreenLayerEntries {
  std::string Name;
  bool Shown = true;
  bool Selectable = true;
  bool UseZoomRange = false;
  double LowZoomPercent = 0;
  double HighZoomPercent = 9900;
  std::string Memo;
};

class TScreenLayerEdit {
 public:
  // Layer none: a new layer, proposed as "Layer " and the window's number of layers.
  TScreenLayerEdit(TNWin& window, TScreenLayer* layer);
  // Applies the entries; false (with the message shown) when the name is empty or taken, or
  // a rename was not confirmed: the dialog then stays open. "Default Layer" keeps its
  // settings.
  bool Apply();

  TScreenLayerEntries Entries;
  TScreenLayer* Layer() const { return layer_; }

 private:
  TNWin& window_;
  TScreenLayer* layer_;
  std::string previousName_;
};

// Deletes the layer: "Default Layer" never goes. With DeleteObjects its objects are deleted
// (to the undo stack while recording); otherwise they move to "Default Layer", unless the
// layer keeps its objects from moving: then the user is asked whether to delete them
// instead (No keeps the layer). True when the layer was removed.
bool DeleteScreenLayer(TNWin& window, TScreenLayer* layer, bool deleteObjects);

// Copies of a line's vertices under edit.
class TLinePointsEdit {
 public:
  explicit TLinePointsEdit(TLine* line);
  // A new point before the 1-based row: midway between the rows around it, or a copy of
  // the one there is, or (0, 0). Nothing without a row (row < 1).
  void Insert(int row);
  void Delete(int row);
  void ShiftAll(double dx, double dy);
  void ScaleAll(double sx, double sy);
  // Writes the points to the line; false with the message key's text when there is no line
  // or fewer than two points (the line keeps its vertices).
  bool ApplyToLine(std::u16string& message);
  // Cells may be edited unless the line's window is in Run mode.
  bool EditAllowed() const;

  std::vector<TLinePoint> Points;

 private:
  TLine* line_;
};

}  // namespace ky
