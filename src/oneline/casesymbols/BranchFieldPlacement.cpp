#include "oneline/casesymbols/BranchFieldPlacement.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/Polyline.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/casesymbols/CaseMultiLineFields.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DDAnaType.h"
#include "oneline/symbols/LineSymbols.h"

namespace ky {

namespace {

// The height in world units of the text of a font size, as the fields around a branch
// take it.
constexpr double KyBranchFieldTextScale = 14.54;

// Y of a field beside an end on a mostly horizontal line: on a line running right 2.5 rows
// above the point (1.5 for the lower codes of a pair), on one running left 0.5 rows below it
// (1.5 for the lower codes).
double BesideEndY(double py, double dx, double r, bool lower) {
  const double s = dx > 0 ? 1.0 : -1.0;
  double y = py + 0.5 * r * s;
  if (s > 0) y += r;
  if (lower) y -= r;
  if (s > 0) y += r;
  return y;
}

}  // namespace

bool BranchFieldPoint(int code, double px, double py, double dx, double dy, double r, double w, double& x,
                      double& y) {
  x = 0;
  y = 0;
  const bool horizontal = std::fabs(dx) > std::fabs(dy);
  switch (code) {
    case 1: case 2: case 7: case 8: {
      const bool lower = code == 2 || code == 8;
      if (horizontal) {
        x = px - w - r;
        y = BesideEndY(py, dx, r, lower);
      } else {
        y = lower ? py + 0.5 * r : py + 1.5 * r;
        x = dy > 0 ? px + r : px - r - w;
      }
      return true;
    }
    case 3: case 4: case 9: case 10: {
      const bool lower = code == 4 || code == 10;
      if (horizontal) {
        x = px + r;
        y = BesideEndY(py, dx, r, lower);
      } else {
        y = lower ? py - 0.5 * r : py - 1.5 * r;
        x = dy > 0 ? px + r : px - r - w;
      }
      return true;
    }
    case 5: case 6: {
      // One row off the line along its normal: code 6 on the left of the direction, code 5
      // on its right; a field lying left of the line ends there.
      const double s = code == 6 ? 1.0 : -1.0;
      y = py + dx * r * s;
      x = px - dy * r * s;
      if (-dy * s < 0) x -= w;
      return true;
    }
    default:
      return false;
  }
}

double BranchFieldFraction(int code, bool drawnForward) {
  if (code == 5 || code == 6) return 0.5;
  const double fraction = code >= 7 ? 1.0 : 0.0;
  return drawnForward ? fraction : 1.0 - fraction;
}

namespace {

// The terminal buses of a line symbol's element (an AC branch or a multi-section line).
bool ElementBuses(const TKyObject* element, const TBus*& from, const TBus*& to) {
  if (const auto* branch = dynamic_cast<const TTRLine*>(element)) {
    from = branch->GetFromBus(), to = branch->GetToBus();
    return true;
  }
  if (const auto* ms = dynamic_cast<const TMSLine*>(element)) {
    from = ms->GetFromBus(), to = ms->GetToBus();
    return true;
  }
  return false;
}

template <class Field>
std::vector<Field*> PlaceLineFields(TBranchObject& symbol, const TDDAnaTypeList& list, bool redraw) {
  std::vector<Field*> added;
  auto* line = dynamic_cast<TMultiLineGenericObject*>(&symbol);
  TKyForm* window = AsKyForm(symbol.Window);
  if (list.Count() == 0 || !symbol.GetLinkedObject() || !line || !line->GetLineBody() || !window) return added;
  int fontSize = window->GetDefaultFontSize();
  bool forward = true;
  const TBus* from = nullptr;
  const TBus* to = nullptr;
  if (ElementBuses(symbol.GetLinkedObject(), from, to)) {
    if (from && to) fontSize = DefaultFieldFontPixels(symbol, std::min(from->GetNomVolt(), to->GetNomVolt()), fontSize);
    forward = from && from->GetBusNum() == symbol.FromBus;
  }
  const double r = 1.5 * fontSize / KyBranchFieldTextScale;
  const double w = 3 * r;
  for (const TDDAnaType& entry : list.Items()) {
    double px = 0, py = 0, dx = 0, dy = 0;
    line->GetLineBody()->GetPointAtFraction(BranchFieldFraction(entry.Position, forward), px, py, dx, dy);
    const double length = std::hypot(dx, dy);
    if (length > 0) dx /= length, dy /= length;
    double x = 0, y = 0;
    if (!BranchFieldPoint(entry.Position, px, py, dx, dy, r, w, x, y)) continue;
    const bool atFrom = entry.Position <= 6;
    std::unique_ptr<Field> field;
    const std::int32_t nearBus = atFrom ? symbol.FromBus : symbol.ToBus;
    const std::int32_t farBus = atFrom ? symbol.ToBus : symbol.FromBus;
    const auto digits = static_cast<std::int16_t>(entry.TotalDigits);
    const auto decimals = static_cast<std::int16_t>(entry.Decimals);
    if constexpr (std::is_same_v<Field, TLineAnaObject>)
      field = std::make_unique<Field>(window, x, y, nearBus, farBus, symbol.Circuit, entry.FieldType, digits,
                                      decimals, 0.0F);
    else
      field = std::make_unique<Field>(window, x, y, nearBus, farBus, symbol.Circuit, entry.FieldType, digits,
                                      decimals);
    Field* made = AddDefaultField(*window, std::move(field), entry, fontSize, symbol);
    if (redraw) made->SetPokeRegion();
    added.push_back(made);
  }
  if (redraw && !added.empty()) window->RepaintView();
  return added;
}

}  // namespace

std::vector<TLineAnaObject*> AddBranchFields(TBranchObject& symbol, const TDDAnaTypeList& list, bool redraw) {
  return PlaceLineFields<TLineAnaObject>(symbol, list, redraw);
}

std::vector<TMSLineAnaObject*> AddMultiSectionLineFields(TBranchObject& symbol, const TDDAnaTypeList& list,
                                                         bool redraw) {
  if (!dynamic_cast<const TMSLine*>(symbol.GetLinkedObject())) return {};
  return PlaceLineFields<TMSLineAnaObject>(symbol, list, redraw);
}

}  // namespace ky
