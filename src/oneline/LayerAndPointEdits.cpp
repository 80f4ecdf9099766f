/*
 * Works on copies of a layer's settings and of a line's points, and also deletes layers. The
 * constructors read the model into the copy, and edits reach the layer or line only through Apply
 * or ApplyToLine, so an abandoned edit changes nothing. Zoom limits are percentages in the copy
 * and factors in the layer: 0.5 appears as 50.
 */
#include "oneline/LayerAndPointEdits.h"

#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenLayer.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

std::string TrimmedText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

void Show(std::string_view unit, std::string_view key) {
  KyMessageDlg(GetMsgText(unit, key), KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
}

bool AskYes(const WideString& text) {
  return KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes;
}

}  // namespace

// Without a layer, previousName_ stays empty, and that later makes Apply add a layer instead of
// renaming one. The proposed name uses the current count: with 3 layers it is "Layer 3".
TScreenLayerEdit::TScreenLayerEdit(TNWin& window, TScreenLayer* layer) : window_(window), layer_(layer) {
  if (!layer) {
    Entries.Name = "Layer " + std::to_string(window.Layers().Count());
    return;
  }
  Entries.Name = layer->Name;
  Entries.Shown = layer->Shown;
  Entries.Selectable = layer->SelectableInEditMode;
  Entries.UseZoomRange = layer->UseZoomRange;
  Entries.LowZoomPercent = layer->LowZoom * 100;
  Entries.HighZoomPercent = layer->HighZoom * 100;
  Entries.Memo = layer->Description;
  previousName_ = layer->Name;
}

// The trimmed name decides the course: a known name edits that layer, an unknown one renames the
// previous layer after a question, or adds a layer if there was none. Every false return comes
// before anything is written.
bool TScreenLayerEdit::Apply() {
  const std::string name = TrimmedText(Entries.Name);
  TScreenLayer* found = window_.Layers().FindLayerByName(name);
  TScreenLayer* edited = nullptr;
  if (found) {
    if (!name.empty() && !previousName_.empty() && name != previousName_ && found != layer_) {
      Show("ScreenLayerOpts", "KYS_Msg_Thatlayernamehasalreadybeenassignedtoanotherlayer");
      return false;
    }
    edited = found;
  } else if (name.empty()) {
    Show("ScreenLayerOpts", "KYS_Msg_ScreenLayernamemustbenonempty");
    return false;
  } else if (!previousName_.empty()) {
    const WideString question = GetMsgText("ScreenLayerOpts", "KYS_Msg_Doyouwishtorenamelayerfromto:1") +
                                UTF8ToWide(previousName_) +
                                GetMsgText("ScreenLayerOpts", "KYS_Msg_Doyouwishtorenamelayerfromto:2") +
                                UTF8ToWide(name) + u"?";
    if (!AskYes(question)) return false;
    edited = window_.Layers().FindLayerByName(previousName_);
    if (edited && !edited->IsDefaultLayer()) {
      edited->Name = name;
      // Keeps a second Apply on the same edit comparing against the new name.
      previousName_ = name;
    }
  } else {
    edited = window_.Layers().Add(std::make_unique<TScreenLayer>(
        name, Entries.Shown, Entries.Selectable, Entries.UseZoomRange, Entries.LowZoomPercent / 100,
        Entries.HighZoomPercent / 100, &window_, false));
  }
  // A layer just added passes through here too, which is how it gets its description. The default
  // layer keeps all its values.
  if (edited && !edited->IsDefaultLayer()) {
    edited->Shown = Entries.Shown;
    edited->SelectableInEditMode = Entries.Selectable;
    edited->UseZoomRange = Entries.UseZoomRange;
    edited->LowZoom = Entries.LowZoomPercent / 100;
    edited->HighZoom = Entries.HighZoomPercent / 100;
    edited->Description = Entries.Memo;
  }
  layer_ = edited;
  window_.RequestRepaint();
  return true;
}

bool DeleteScreenLayer(TNWin& window, TScreenLayer* layer, bool deleteObjects) {
  if (!layer) return true;
  if (layer->IsDefaultLayer()) return false;
  // Yes turns the request into deletion of the objects as well; any other answer leaves layer and
  // objects as they were.
  if (!deleteObjects && layer->NoReassignToDefault) {
    const WideString question = GetMsgText("ScreenLayerForm", "KYS_Msg_Objectsinthelayercannotbeassignedtothedefaultlayer:1") +
                                UTF8ToWide(layer->Name) +
                                GetMsgText("ScreenLayerForm", "KYS_Msg_Objectsinthelayercannotbeassignedtothedefaultlayer:2") +
                                u"\n" +
                                GetMsgText("ScreenLayerForm", "KYS_Msg_Objectsinthelayercannotbeassignedtothedefaultlayer:3");
    if (!AskYes(question)) return false;
    deleteObjects = true;
  }
  if (deleteObjects) {
    // Emptied before the objects go, so that the selection holds none of them.
    window.Selection().Clear();
    window.BeginUndoGroup();
    window.Objects().DeleteObjectsOnLayer(layer);
    window.EndUndoGroup();
  } else {
    window.MoveObjectsToDefaultLayer(layer->Name);
  }
  // Comes last because both branches above still need the layer, one by pointer and one by name.
  const bool removed = window.Layers().RemoveModifiableLayer(layer);
  window.RequestRepaint();
  return removed;
}

TLinePointsEdit::TLinePointsEdit(TLine* line) : line_(line) {
  if (line) Points = line->Vertices;
}

// Rows count from 1, and the new point takes the given row. Between two points it is their
// midpoint: with (0,0) and (10,4), row 2 gives (5,2). At either end it repeats the end point.
void TLinePointsEdit::Insert(int row) {
  if (row < 1) return;
  const std::size_t r = static_cast<std::size_t>(row);
  // Testing row first matters: for row 1 the unsigned r - 2 would wrap round.
  const bool hasA = row >= 2 && r - 2 < Points.size();
  const bool hasB = r - 1 < Points.size();
  TLinePoint p;
  if (hasA && hasB)
    p = TLinePoint{(Points[r - 2].X + Points[r - 1].X) / 2, (Points[r - 2].Y + Points[r - 1].Y) / 2};
  else if (hasB)
    p = Points[r - 1];
  else if (hasA)
    p = Points[r - 2];
  // The clamp turns a row far past the end into an append.
  Points.insert(Points.begin() + static_cast<std::ptrdiff_t>(std::min(r - 1, Points.size())), p);
}

void TLinePointsEdit::Delete(int row) {
  if (row >= 1 && static_cast<std::size_t>(row) <= Points.size())
    Points.erase(Points.begin() + (row - 1));
}

void TLinePointsEdit::ShiftAll(double dx, double dy) {
  for (TLinePoint& p : Points) {
    p.X += dx;
    p.Y += dy;
  }
}

// Scales about the coordinate origin, so a line away from it also moves: (10,4) by 2 and 2 becomes
// (20,8).
void TLinePointsEdit::ScaleAll(double sx, double sy) {
  for (TLinePoint& p : Points) {
    p.X *= sx;
    p.Y *= sy;
  }
}

// Both checks precede ClearVertices, so a refused edit leaves the line intact. The message is set
// only on failure.
bool TLinePointsEdit::ApplyToLine(std::u16string& message) {
  if (!line_) {
    message = GetMsgText("GraphObj", "KYS_Msg_InvalidLine");
    return false;
  }
  if (Points.size() < 2) {
    message = GetMsgText("GraphObj", "KYS_Msg_LineMustHaveAtLeastTwoPoints");
    return false;
  }
  line_->ClearVertices();
  for (const TLinePoint& p : Points) line_->AddPoint(p.X, p.Y);
  line_->SetPokeRegion();
  return true;
}

bool TLinePointsEdit::EditAllowed() const {
  return !line_ || !line_->Window || line_->Window->IsEditMode();
}

}  // namespace ky
