// The bus view's drawing: the elements it gathers around the bus, the radial buses, the
// sizes, the central bus with its header, fields and notes, the device columns above it,
// the neighbourhood layout of three or more tiers and the page without a bus. The branch
// columns below the bus are in BusViewBranches.cpp.
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <unordered_map>

#include "case/PowerSystem.h"
#include "case/TopologyGroups.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "objects/ModeFlags.h"
#include "oneline/TextObject.h"
#include "oneline/autoinsert/AutoInsert.h"
#include "oneline/busview/BusLinkObject.h"
#include "oneline/busview/BusView.h"
#include "oneline/insert/BusLayoutGraph.h"
#include "oneline/busview/BusViewSettings.h"
#include "oneline/busview/ViewColours.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/defaults/AutoInsertRules.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/layout/SharedRandom.h"
#include "oneline/layout/SystemGraph.h"
#include "oneline/options/DisplayOptionSets.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Captions are wide text while the text objects here take UTF-8, so each lookup in the "BusView"
// section is converted on the way.
std::string BusViewLayoutBmc(std::string_view key) { return WideToUTF8(GetBmcText("BusView", key)); }

// The lowest byte holds red, so 0x0000FF is red, not blue. Grey marks secondary labels; red marks
// the central bus's name and its box in the neighbourhood layout.
constexpr std::int32_t kGrey = 0x808080;
constexpr std::int32_t kRed = 0x0000FF;

}  // namespace

// ---- Radial buses ----

int TRadialBusWithShunts::RowCount() const {
  // Devices stand above the radial bus and its connections leave below it, sharing the same
  // columns, so the larger count decides. One generator and one load with three connections need 3
  // columns, not 5.
  const int devices = static_cast<int>(Generators.size() + Loads.size() + Shunts.size());
  return std::max(devices, static_cast<int>(Connections.size()));
}

// Orders by generator count, then load count, then shunt count, each descending; a later key
// counts only when the earlier ones tie. A bus with 1 generator and no load therefore precedes one
// with 5 loads and no generator.
void SortRadialBuses(std::vector<TRadialBusWithShunts>& list) {
  std::stable_sort(list.begin(), list.end(), [](const TRadialBusWithShunts& a, const TRadialBusWithShunts& b) {
    if (a.Generators.size() != b.Generators.size()) return a.Generators.size() > b.Generators.size();
    if (a.Loads.size() != b.Loads.size()) return a.Loads.size() > b.Loads.size();
    if (a.Shunts.size() != b.Shunts.size()) return a.Shunts.size() > b.Shunts.size();
    // The last key is descending too: with equal device counts bus 200 comes before bus 100.
    return a.Bus->GetBusNum() > b.Bus->GetBusNum();
  });
}

// ---- Gathering ----

namespace {

// The terminal of the connection's element that is not the far bus.
TBus* NearBusOf(const TConnection& c) {
  // Needs FarBus to be one of the branch's terminals. Any other element kind gives null, which
  // AddRadialBuses replaces by the current bus.
  if (const TTRLine* branch = c.GetBranch()) return branch->GetOtherBus(c.FarBus);
  if (c.Kind == KyConnectionDCLine)
    if (const auto* line = dynamic_cast<const TDCLine*>(c.Element))
      return line->GetRectifierBus() == c.FarBus ? line->GetInverterBus() : line->GetRectifierBus();
  return nullptr;
}

// No devices, exactly one connection, an open AC branch, and no multi-terminal DC terminal.
bool IsOpenStub(const TBus& bus) {
  // The far bus's single connection is the one leading back, so with the branch open nothing is
  // left to show there. CollectBusConnections uses this to leave such buses out of a consolidated
  // view.
  if (bus.HasGens() || bus.HasLoad() || bus.HasSwitchedShunts()) return false;
  if (bus.Connections().size() != 1) return false;
  const TConnection& c = bus.Connections().front();
  // GetBranch gives null when the element is no AC branch, so a bus whose single connection is a
  // DC line is not a stub.
  const TTRLine* branch = c.GetBranch();
  return branch && !branch->GetStatus();
}

// Blanks are trimmed so that padding in the circuit ID does not affect the order. A DC line gives
// an empty text and sorts before the named circuits to the same bus.
std::string CircuitOf(const TConnection& c) {
  if (const TTRLine* branch = c.GetBranch()) return TrimBlank(branch->GetCircuit());
  return {};
}

}  // namespace

// True only when the bus is one of the two terminals of the whole multi-section line. At a bus
// between two sections the answer is false, and the section is treated there as an ordinary
// branch.
bool TBusViewOneLine::IsMultiSectionLineEnd(const TConnection& c, const TBus& bus) const {
  if (!RepresentMultiSection) return false;
  const TTRLine* branch = c.GetBranch();
  const TMSLine* line = branch ? branch->GetMSLine() : nullptr;
  return line && (line->GetFromBus() == &bus || line->GetToBus() == &bus);
}

// Higher nominal voltage first, then lower far bus number, then circuit ID. A missing far bus
// counts as 0 kV and number 0, which keeps this a consistent ordering for the sort. Example: far
// buses 7 (138 kV), 3 (138 kV) and 9 (345 kV) come out as 9, 3, 7.
bool TBusViewOneLine::CompareConnections(const TConnection& a, const TConnection& b) {
  const double ka = a.FarBus ? a.FarBus->GetNomVolt() : 0;
  const double kb = b.FarBus ? b.FarBus->GetNomVolt() : 0;
  if (ka != kb) return ka > kb;
  const int na = a.FarBus ? a.FarBus->GetBusNum() : 0;
  const int nb = b.FarBus ? b.FarBus->GetBusNum() : 0;
  if (na != nb) return na < nb;
  return CircuitOf(a) < CircuitOf(b);
}

// Appends to the list without clearing it, so CollectElements can call it for one group member
// after another. The limit applies per call: a superbus with several members can end up with more
// than MaxConnections entries.
void TBusViewOneLine::CollectBusConnections(TBus& bus, std::vector<TConnection>& list) const {
  const std::string equivID = TEquivOptions::getEquivLineID();
  // Counts entries that were really added; connections skipped by a filter do not use up the
  // limit.
  int taken = 0;
  for (const TConnection& c : bus.Connections()) {
    if (taken >= MaxConnections) break;
    if (c.Kind != KyConnectionACBranch && c.Kind != KyConnectionDCLine) continue;
    // The code that sorts, groups and draws the list dereferences FarBus, so an entry without one
    // must not get in.
    if (!c.FarBus) continue;
    const TTRLine* branch = c.GetBranch();
    if (!ShowEquivalentLines && branch && IsEquivalentCircuitID(branch->GetCircuit(), equivID)) continue;
    if (IsMultiSectionLineEnd(c, bus)) {
      // The line stands as one object: its section at the far end, seen from there.
      TMSLine* line = branch->GetMSLine();
      TBus* farEnd = line->OtherEndBus(&bus);
      TTRLine* last = farEnd ? line->GetEndSection(farEnd) : nullptr;
      // A line whose other end or end section cannot be found is left out altogether rather than
      // shown as a loose section.
      if (!farEnd || !last) continue;
      // Both ends lie in the same superbus, so the line is internal to the consolidated bus.
      if (Consolidated && SameSuper(farEnd, &bus)) continue;
      list.push_back(TConnection{KyConnectionACBranch, farEnd, last});
      ++taken;
      continue;
    }
    // The same rule for ordinary connections, plus the open stubs. Without Consolidated both kinds
    // stay in the list.
    if (Consolidated && (SameSuper(c.FarBus, &bus) || IsOpenStub(*c.FarBus))) continue;
    list.push_back(c);
    ++taken;
  }
}

// Gathers over the members of the bus's group, and a null list pointer skips that kind of element.
// The device lists and the connections are appended to, so callers pass empty lists. Connections
// get further work at the end: sorting, removal of repeats and, when consolidated, grouping.
void TBusViewOneLine::CollectElements(TBus& bus, std::vector<TGen*>* gens, std::vector<TBusLoad*>* loads,
                                      std::vector<TMultiTerminalDC*>* mtdcs, std::vector<TConnection>* connections,
                                      std::vector<TSwitchedSHunt*>* shunts) const {
  for (TBus* member : GroupMembers(bus)) {
    if (gens) gens->insert(gens->end(), member->Generators().begin(), member->Generators().end());
    if (loads) loads->insert(loads->end(), member->Loads().begin(), member->Loads().end());
    if (shunts) shunts->insert(shunts->end(), member->SwitchedShunts().begin(), member->SwitchedShunts().end());
    if (connections) CollectBusConnections(*member, *connections);
    if (mtdcs && Case) {
      TMTDCList& records = Case->MTDCRecords();
      for (int i = 0; i < records.Count(); ++i) {
        TMultiTerminalDC* record = records.GetItem(i);
        // One DC record can have converters at several members of the group; the search keeps it
        // from being listed twice.
        if (record && record->HasConverterAtBus(member) &&
            std::find(mtdcs->begin(), mtdcs->end(), record) == mtdcs->end())
          mtdcs->push_back(record);
      }
    }
  }
  if (!connections) return;
  // The sort has to come before the removal of repeats, since std::unique compares neighbouring
  // entries only. Element and far bus must both match, so parallel lines to one bus all stay.
  std::stable_sort(connections->begin(), connections->end(), CompareConnections);
  connections->erase(std::unique(connections->begin(), connections->end(),
                                 [](const TConnection& a, const TConnection& b) {
                                   return a.Element == b.Element && a.FarBus == b.FarBus;
                                 }),
                     connections->end());
  if (!Consolidated) return;
  // Grouped by far superbus: a later entry of a group moves up behind the group's last one.
  std::vector<TConnection> grouped;
  // Moves entries without disturbing the order inside a group: far superbuses A, B, A become A, A,
  // B. Groups keep the order in which their first entry appeared.
  for (const TConnection& c : *connections) {
    auto last = std::find_if(grouped.rbegin(), grouped.rend(),
                             [&](const TConnection& g) { return SameSuper(g.FarBus, c.FarBus); });
    // The search runs backwards, so it finds the group's last entry; base() of that reverse
    // iterator points just behind it, which is where the new entry goes.
    if (last == grouped.rend())
      grouped.push_back(c);
    else
      grouped.insert(last.base(), c);
  }
  *connections = std::move(grouped);
}

// Fills the lists and column counts that the sizing and all the column methods read, so it has to
// run before ComputeBusViewSizes. Connections to a radial bus with devices are taken out of
// Connections and moved to RadialBuses; each connection ends up in one of the two.
void TBusViewOneLine::CollectViewElements() {
  Generators.clear();
  Loads.clear();
  Shunts.clear();
  MTDCRecords.clear();
  Connections.clear();
  RadialBuses.clear();
  // Reset before the early return, so a view without a bus holds no counts from the last one.
  BranchRows = GenColumns = LoadColumns = ShuntColumns = RadialColumns = 0;
  if (!CurrentBus) return;
  CollectElements(*CurrentBus, &Generators, &Loads, &MTDCRecords, &Connections, &Shunts);
  std::vector<TConnection> kept;
  std::vector<TRadialBusWithShunts> radials;
  // Walked from the back while inserting at the front, which leaves both the kept connections and
  // those within a radial bus in their sorted order.
  for (auto c = Connections.rbegin(); c != Connections.rend(); ++c) {
    auto earlier = std::find_if(radials.begin(), radials.end(),
                                [&](const TRadialBusWithShunts& r) { return SameSuper(r.Bus, c->FarBus); });
    // The far superbus has already passed the radial test, so a parallel connection joins it
    // without a second test.
    if (earlier != radials.end()) {
      earlier->Connections.insert(earlier->Connections.begin(), *c);
      continue;
    }
    TRadialBusWithShunts candidate;
    candidate.Bus = c->FarBus;
    std::vector<TConnection> farConnections;
    std::vector<TMultiTerminalDC*> farMTDC;
    // The far side is gathered with the same filters as the current bus, so a connection hidden by
    // the view's settings has no say in whether the bus counts as radial.
    CollectElements(*c->FarBus, &candidate.Generators, &candidate.Loads, &farMTDC, &farConnections, &candidate.Shunts);
    // Radial means that all the connections found lead back to the current superbus and no
    // multi-terminal DC record ends there. The test for an empty list is needed because all_of is
    // true for one. Two parallel lines back to the current bus pass; a third line to another bus
    // fails.
    const bool radial = !farConnections.empty() && farMTDC.empty() &&
                        std::all_of(farConnections.begin(), farConnections.end(),
                                    [&](const TConnection& f) { return SameSuper(f.FarBus, CurrentBus); });
    const bool devices = !candidate.Generators.empty() || !candidate.Loads.empty() || !candidate.Shunts.empty();
    // A radial bus without devices stays an ordinary connection, since there would be nothing to
    // draw above its bar.
    if (radial && devices) {
      candidate.Connections.push_back(*c);
      radials.push_back(std::move(candidate));
    } else {
      kept.insert(kept.begin(), *c);
    }
  }
  Connections = std::move(kept);
  RadialBuses = std::move(radials);
  SortRadialBuses(RadialBuses);
  const int branches = static_cast<int>(Connections.size() + MTDCRecords.size());
  // Field labels take one more column, but not for zero branches and not in the input data view.
  // Four branches with labels give 5, or 4 in the input data view.
  BranchRows = branches + (branches > 0 && IncludeFieldLabels && ViewKind != KyBusViewInputData ? 1 : 0);
  const auto columns = [this](std::size_t count) {
    // The same label column for a device kind: three generators with labels take 4 columns, and no
    // generators take 0 either way.
    return static_cast<int>(count) + (count > 0 && IncludeFieldLabels ? 1 : 0);
  };
  GenColumns = columns(Generators.size());
  LoadColumns = columns(Loads.size());
  ShuntColumns = columns(Shunts.size());
  // Radial buses get no label column of their own, so the sum of their row counts is the whole
  // need.
  for (const TRadialBusWithShunts& r : RadialBuses) RadialColumns += r.RowCount();
}

// ---- Shared drawing operations ----

double TBusViewOneLine::TextWorldWidth(const std::string& text, int size) const {
  // The font size becomes whole pixels, the text is measured in pixels and the result is converted
  // back to drawing units. The const_cast is there because MeasureText is not a const method.
  const int pixels = RoundHalfEvenToInt32(TextHeightPixels(nullptr, 1.0, size));
  const TIntPoint extent = const_cast<TBusViewOneLine*>(this)->MeasureText(text, DefaultFontName, pixels);
  return extent.X * XUnitsPerPixel();
}

double TBusViewOneLine::TextWorldHeight(const std::string& text, int size) const {
  // The same steps as for the width, but converted with the vertical factor.
  const int pixels = RoundHalfEvenToInt32(TextHeightPixels(nullptr, 1.0, size));
  const TIntPoint extent = const_cast<TBusViewOneLine*>(this)->MeasureText(text, DefaultFontName, pixels);
  return extent.Y * YUnitsPerPixel();
}

// Last step for a new field. Callers set font size, prefix and location beforehand, because
// linking and the poke region come at the end here. A null anchor leaves the field free, and a
// negative colour keeps the field's own; 0 is a real colour, black, and is applied.
void TBusViewOneLine::AttachViewField(TKyAnalogGenericObject& field, int code, TScreenObject* anchor,
                                      std::int32_t fontColour) {
  field.ANATYPE = static_cast<std::int16_t>(code);
  if (anchor) field.AttachToAnchor(anchor, true);
  if (fontColour >= 0) field.FontColor = fontColour;
  // Must follow the assignment of ANATYPE, as the unit depends on which value the field shows.
  field.UpdateUnitSuffix();
  field.IncludeSuffix = ShowFieldSuffixes;
  // An increment of zero means the field has no click step, so SetStep is left out.
  if (field.IncrementValue != 0) field.SetStep(field.IncrementValue);
  field.LinkObject();
  field.SetPokeRegion();
}

// The counterpart for plain text, with the same meaning of a null anchor and a negative colour;
// there is nothing to link.
void TBusViewOneLine::AttachViewText(TTextObject& text, TScreenObject* anchor, std::int32_t fontColour) {
  if (anchor) text.AttachToAnchor(anchor, true);
  if (fontColour >= 0) text.FontColor = fontColour;
  text.SetPokeRegion();
}

// Reduces the font in proportion to the excess width and never enlarges it. The 0.5 taken off
// before rounding keeps the result from rounding up past the width: a text 12 wide at size 25 that
// must fit 9 gives 18.75, then 18.25, so 18. The size never drops below 1.
void TBusViewOneLine::ShrinkTextToWidth(TTextObject& text, double width) {
  // Drawing on the measuring canvas brings XMIN and XMAX up to date for the current text and font;
  // without it the width below would be stale.
  text.Draw(MeasureCanvas(), false);
  const double poke = text.XMAX - text.XMIN;
  if (poke > width && poke > 0)
    text.FontSize = static_cast<std::uint16_t>(std::max(1, RoundHalfEvenToInt32(width * text.FontSize / poke - 0.5)));
}

// Puts the number to the left of x, clear of the device's stem. With a text width of 2.2 and the
// normal gap of 1.0 it starts at x - 3.2; the shift is capped at 4, so long numbers may reach
// closer to the stem.
TKyAnalogGenericObject* TBusViewOneLine::AddMemberBusNumberLabel(int number, bool narrowGap, double y, double x) {
  auto* field = Take(new TBusAnaObject(this, x, y, number, -1, 3, 1, 0));
  field->FontColor = kGrey;
  // Set before the measurement below, which reads this size.
  field->FontSize = static_cast<std::uint16_t>(RoundHalfEvenToInt32(0.8 * ViewFontSize()));
  const double w = std::min(TextWorldWidth(std::to_string(number), field->FontSize) + (narrowGap ? 0.5 : 1.0), 4.0);
  field->X = x - w;
  AttachViewField(*field, -1, nullptr, -1);
  return field;
}

// ---- The build ----

void TBusViewOneLine::ApplyNamedDisplaySet() {
  // The state is filled from the window first and the set is applied over it, then the result is
  // written back. An unknown set name changes nothing.
  if (const TKyFormOptions* set = KyDisplayOptionSets().FindByName(ViewDisplaySetName())) {
    TOnelineDisplayState state;
    FillDisplayState(state);
    set->ApplyToWindow(&state);
    ApplyDisplayState(state);
  }
}

// Rebuilds the whole view from CurrentBus, ViewKind and Tiers. One of four things results: an
// empty page while a custom view is being defined, the page without a bus, the neighbourhood
// layout, or the normal drawing of header, device columns and branches.
void TBusViewOneLine::BuildView(bool updateHistory) {
  // The neighbourhood layout's own insertion of lines relinks the window: nothing to redo.
  if (InNeighbourhoodLayout) return;
  UpdateTopologyControls();
  // These hold pointers to objects of the previous drawing, so they are emptied before that
  // drawing is cleared.
  LinkBoxes.clear();
  DrawnConnections.clear();
  CentralBusSymbol = nullptr;
  if (ViewKind == KyBusViewDefineCustom) {
    ClearView();
    NotifyViewChanged();
    return;
  }
  if (!CurrentBus) {
    ShowNoBusPage();
    return;
  }
  // A consolidated view is centred on the superbus's own bus. The switch comes before the history
  // entry, so the history records that bus and not the member that was asked for.
  if (Consolidated && SuperOf(CurrentBus) != CurrentBus) SetCurrentBus(SuperOf(CurrentBus));
  if (updateHistory) RecordInHistories(*CurrentBus);
  if (Tiers >= 3) {
    BuildNeighbourhoodView(updateHistory);
    return;
  }
  ClearView();
  CollectViewElements();
  // Depends on the column counts that CollectViewElements has just set; the column methods below
  // then read Sizes.
  Sizes = ComputeBusViewSizes(BranchRows, DeviceColumnCount());
  const double W = Sizes.W, H = Sizes.H;
  ShowDrawingFromTop(Sizes.Scale, W, H);
  double noteOffset = 0;
  // Radial buses stand 0.2 H above the central bus, so the view moves up by the same amount. The
  // notes near the bottom get that offset too and so keep their place on the screen.
  if (!RadialBuses.empty()) {
    PanBy(false, false, 0, 0.2 * H);
    noteOffset = 0.2 * H;
  }
  ClearView();
  const double busY = Fractions.Bus * H;
  // First of the drawing steps, since the device symbols and many fields anchor to
  // CentralBusSymbol.
  DrawCentralBus(busY, noteOffset);
  ApplyNamedDisplaySet();
  // Must precede the loads, shunts and radial buses: it may lower MinDeviceSymbolSize, and those
  // three take their symbol sizes from it.
  AddGeneratorColumns(busY);
  AddLoadColumns(busY);
  AddShuntColumns(busY);
  AddRadialBuses(busY);
  AddBusShuntTotals(busY);
  AddBranchColumns(busY);
  // Waits until all the columns have added their boxes, so that one pass covers the boxes of
  // radial buses and branches alike.
  for (TBusLinkObject* box : LinkBoxes) box->FitTextToBox();
  if (CentralBusSymbol) Objects().BringToFront(CentralBusSymbol);
  SetMode(KyOnelineRunMode);
  if (updateHistory) UpdateNavigationControls();
  // Inserting the objects is not an edit by the user, so the flag is cleared once the drawing is
  // complete.
  Modified = false;
  RepaintView();
  NotifyViewChanged();
}

// Rows are spaced by q: the header counts upward from busY, the bus fields count downward from it,
// and the notes count upward from the bottom. The symbol is created first because the texts and
// fields after it use it as their anchor.
void TBusViewOneLine::DrawCentralBus(double busY, double noteOffset) {
  const double W = Sizes.W;
  const double q = Fractions.Row;
  TBus& bus = *CurrentBus;
  const std::int32_t colour = BusColourRule(bus);
  // The bar runs from X = 10 with length W - 20, rounded to a whole number: a W of 120 gives 100.
  auto* symbol = Take(new TBusObject(this, KyOnelineRunMode, bus.GetBusNum(), 10, busY, 1,
                                     RoundHalfEvenToInt32(W - 20), 1, 1, 0));
  symbol->SetColor(colour);
  // A superbus is drawn hollow, with the background colour inside a thicker outline; a single bus
  // is filled with its own colour.
  if (Consolidated) {
    symbol->FillColor = BackgroundColor;
    symbol->Thickness = 3;
  } else {
    symbol->FillColor = colour;
  }
  symbol->LinkObject();
  symbol->SetPokeRegion();
  CentralBusSymbol = symbol;

  const auto text = [this, symbol](double y, const std::string& content) {
    auto* t = Take(new TTextObject(this, KyOnelineRunMode, 1, y, content));
    t->FontSize = ViewFontSize();
    AttachViewText(*t, symbol, -1);
    return t;
  };
  // The header.
  auto* name = Take(new TBusAnaObject(this, 1, busY + 7.5 * q, bus.GetBusNum(), -2, 1, 1, 0));
  name->FontSize = 50;
  AttachViewField(*name, -2, symbol, kRed);
  // A long name keeps clear of the device columns, which start at X = 20.
  if (DeviceColumnCount() > 0) ShrinkTextToWidth(*name, 19);
  text(busY + 5 * q, BusViewLayoutBmc("KYS_BMC_Bus") + TrimBlank(bus.GetName()) + " (" + std::to_string(bus.GetBusNum()) + ")");
  // The consolidated header has an extra row for the members at 4 q, so the rows below it move
  // down by one: nominal voltage, area and zone stand at 3, 2 and 1 instead of 4, 3 and 2.
  const double u = Consolidated ? 3 : 4;
  if (Consolidated) {
    auto* members = Take(new TBusAnaObject(this, 1, busY + 4 * q, bus.GetBusNum(), 2319, 1, 1, 0));
    members->FontSize = static_cast<std::uint16_t>(RoundHalfEvenToInt32(0.8 * ViewFontSize()));
    AttachViewField(*members, 2319, symbol, kGrey);
  }
  text(busY + u * q, BusViewLayoutBmc("KYS_BMC_NomkV") + FormatRealWithDecimalsDot(6, 2, bus.GetNomVolt()));
  // Without an area or zone object the name stays empty and the number from the bus is still
  // shown.
  const std::string areaName = bus.GetArea() ? TrimBlank(bus.GetArea()->GetName()) : std::string();
  const std::string zoneName = bus.GetZone() ? TrimBlank(bus.GetZone()->GetName()) : std::string();
  text(busY + (u - 1) * q, BusViewLayoutBmc("KYS_BMC_Area") + areaName + " (" + std::to_string(bus.GetAreaNum()) + ")");
  text(busY + (u - 2) * q, BusViewLayoutBmc("KYS_BMC_Zone") + zoneName + " (" + std::to_string(bus.GetZoneNum()) + ")");

  // Bus fields below the bar.
  const auto field = [&](int code, int location, double x, double y, int digits, int decimals, TScreenObject* anchor,
                         const std::u16string& prefix = {}, float step = 0) {
    auto* f = Take(new TBusAnaObject(this, x, y, bus.GetBusNum(), static_cast<std::int16_t>(code),
                                     static_cast<std::int16_t>(digits), static_cast<std::int16_t>(decimals), step));
    f->BUSLOC = location;
    f->Prefix = WideToUTF8(prefix);
    f->FontSize = ViewFontSize();
    AttachViewField(*f, code, anchor, -1);
    return f;
  };
  // Captions stay free of the bus symbol and are shrunk to 9 units, so a long field name does not
  // run into the drawing to its right.
  const auto label = [&](const std::string& caption, double y) {
    auto* t = Take(new TTextObject(this, KyOnelineRunMode, 1, y, caption + "="));
    t->FontSize = ViewFontSize();
    AttachViewText(*t, nullptr, -1);
    ShrinkTextToWidth(*t, 9);
    return t;
  };
  if (ViewKind == KyBusViewCustom) {
    for (const TDDAnaType& e : FieldSet.List(TBusViewPlace::Bus).Items()) {
      // With labels each position takes two rows, the caption above its value: position 1 has its
      // caption at busY - 2 q and its value at busY - 3 q. Without labels the value of position 1
      // stands at busY - q.
      const int r = e.Position;
      if (IncludeFieldLabels) {
        label(DDFieldTypeName(KyDDTableBus, e.FieldType, e.Location), busY - 2 * r * q);
        field(e.FieldType, e.Location, 1.1, busY - 2 * r * q - q, e.TotalDigits, e.Decimals, nullptr, e.Prefix,
              e.DeltaPerClick);
      } else {
        field(e.FieldType, e.Location, 1.0, busY - r * q, e.TotalDigits, e.Decimals, nullptr, e.Prefix, e.DeltaPerClick);
      }
    }
  } else if (ViewKind == KyBusViewSystemState) {
    struct TRow {
      int Code;
      int Decimals;
    };
    // Field code and decimals of each row, drawn in this order. With labels the first caption is
    // at busY, its value at busY - q and the next caption at busY - 2 q; without them each value
    // takes one row.
    const TRow rows[] = {{0, 4}, {104, 2}, {12, 2}, {10, 2}};
    double y = busY;
    for (const TRow& row : rows) {
      if (IncludeFieldLabels) {
        label(DDFieldTypeName(KyDDTableBus, row.Code, 0), y);
        y -= q;
        field(row.Code, 0, 1.1, y, 6, row.Decimals, symbol);
      } else {
        field(row.Code, 0, 1.0, y, 6, row.Decimals, symbol);
      }
      y -= q;
    }
  }

  // Notes near the bottom.
  if (!ShowEquivalentLines) text(noteOffset + 10 + 3 * q, BusViewLayoutBmc("KYS_BMC_NoteNotshowingequivalentlines"));
  // Only the first connections of a bus are drawn: the view says so when some are left out.
  const auto drawable = std::count_if(bus.Connections().begin(), bus.Connections().end(), [](const TConnection& c) {
    // Multi-terminal DC and other kinds are left out of the count, as CollectBusConnections does
    // not list them either.
    return c.Kind == KyConnectionACBranch || c.Kind == KyConnectionDCLine;
  });
  // Each note has a fixed row above the base: the mismatch fields use rows 0 and 1, their heading
  // row 2, the equivalent lines note row 3 and this one row 4. Notes can appear in any combination
  // without overlapping.
  if (drawable > MaxConnections) text(noteOffset + 10 + 4 * q, BusViewLayoutBmc("KYS_BMC_Note51Connections"));
  // The mismatch notes need a solution and a mismatch function in the case, and are left out for
  // the DC approximation, the input data view and a superbus.
  if (ViewKind != KyBusViewInputData && Case && Case->GetSolutionData() && !TPowerSystem::UseDCApprox() && !Consolidated &&
      Case->HasMismatchFunction()) {
    const int index = bus.GetTableIndex();
    // First and last index are the same, so the calculation covers just this bus, and it has to
    // run before the values are read below.
    if (index > 0) Case->CalculateBusMismatches(0, index, index, false);
    const std::string mismatch = TrimBlank(bus.SGGetField(28, 0, 8, 4, 0));
    bool valid = false;
    const double value = static_cast<double>(bus.SGGetValue(28, 0, 0, valid));
    // The tolerance is per unit and the mismatch is in power units, hence the factor of the system
    // base. A tolerance of 0.001 on a base of 100 gives a limit of 0.1, and a value at or below it
    // shows no note.
    if (!mismatch.empty() && valid && value > static_cast<double>(TTesSolutionOptions::getConvergenceTol()) * GetSBase()) {
      text(noteOffset + 10 + 2 * q, BusViewLayoutBmc("KYS_BMC_Mismatches"));
      field(126, 0, 1, noteOffset + 10 + q, 8, 4, symbol);
      field(127, 0, 1, noteOffset + 10, 8, 4, symbol);
    }
  }
  std::string title;
  if (ViewKind == KyBusViewSystemState) title = BusViewLayoutBmc("KYS_BMC_SystemState");
  if (ViewKind == KyBusViewInputData) title = BusViewLayoutBmc("KYS_BMC_InputData");
  if (ViewKind == KyBusViewCustom) title = FieldSet.GetName();
  // The title keeps clear of the label column of the far buses (at X = 10.2).
  ShrinkTextToWidth(*text(noteOffset + 3 + 2 * q, title), 9);
}

void TBusViewOneLine::ShowNoBusPage() {
  // If the bus shown before can be found in the case again, the view returns to it after a message
  // instead of showing the empty page.
  if (PreviousBusNumber != 0 && Case)
    if (TBus* previous = Case->GetBusByNumber(PreviousBusNumber)) {
      // CurrentBus has to be set before BuildView is called, since BuildView comes back to this
      // method when it is null. Clearing PreviousBusNumber makes this return a one-time step.
      CurrentBus = previous;
      CurrentBusNumber = previous->GetBusNum();
      PreviousBusNumber = 0;
      KyMessageDlg(GetMsgText("BusView", "KYS_Msg_BusNotInCase"), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
      BuildView(true);
      return;
    }
  ClearView();
  // The page uses fixed coordinates, with the two lines of text at heights 90 and 80, so zoom and
  // centre are fixed as well.
  SetZoom(false, false, 1, false);
  CenterOn(false, 50, 50);
  for (const auto& [key, y] : {std::pair{"KYS_BMC_ClickontheSearchForbuttonAboveTo:1", 90.0},
                               std::pair{"KYS_BMC_ClickontheSearchForbuttonAboveTo:2", 80.0}}) {
    auto* t = Take(new TTextObject(this, KyOnelineRunMode, 5, y, BusViewLayoutBmc(key)));
    t->FontSize = 50;
    t->SetPokeRegion();
  }
  UpdateNavigationControls();
  SetMode(KyOnelineRunMode);
  Modified = false;
  RepaintView();
  NotifyViewChanged();
}

// ---- Device columns ----

void TBusViewOneLine::AddGeneratorColumns(double busY) {
  if (Generators.empty()) return;
  const double q = Fractions.Row;
  const int T = DeviceColumnCount();
  // The generators' share of the width is divided into GenColumns + 1 steps, leaving a step free
  // at both ends. With Wd = 130, 3 generator columns out of T = 5 get 60 units, so b = 15 and the
  // columns stand at 35, 50 and 65; the next kind's share begins at 80.
  const double b = (static_cast<double>(GenColumns) / T) * (Sizes.Wd - 30) / (GenColumns + 1);
  // Symbols fill at most nine tenths of a column, so neighbours do not touch, and are capped at
  // 10. In the example above 13.5 becomes 10.
  const double c = std::min(0.9 * b, 10.0);
  // Carries the smallest size on to the loads, shunts and radial buses, so their symbols do not
  // tower over the generators.
  MinDeviceSymbolSize = std::min(MinDeviceSymbolSize, c);
  double x = 20;
  if (IncludeFieldLabels) {
    // The labels occupy the first column, and the generators follow from the second one on.
    x = 20 + b;
    const auto label = [&](int code, int location, double y) {
      // Starts half a symbol left of the column, as the fields in AddDevice do. The lambda refers
      // to x, which stays on the label column until the loop over the generators.
      auto* t = Take(new TTextObject(this, KyOnelineRunMode, x - c / 2, y,
                                     DDFieldTypeName(KyDDTableGenerator, code, location) + "="));
      t->FontSize = ViewFontSize();
      AttachViewText(*t, nullptr, -1);
      ShrinkTextToWidth(*t, b);
    };
    if (ViewKind == KyBusViewInputData) {
      // Codes and rows must match the list AddGenerator passes for this view kind, or a caption
      // would stand beside a different value.
      label(195, 0, busY + c + 2 * q);
      label(194, 0, busY + c + q);
    } else if (ViewKind == KyBusViewCustom) {
      // Position 1 stands two rows above the symbol's top and position 3 level with it. AddDevice
      // uses the same formula for the values, so the two have to change together.
      for (const TDDAnaType& e : FieldSet.List(TBusViewPlace::Gen).Items())
        label(e.FieldType, e.Location, busY + c + (3 - e.Position) * q);
    } else {
      label(0, 0, busY + c + 2 * q);
      label(1, 0, busY + c + q);
    }
  }
  for (TGen* gen : Generators) {
    x += b;
    AddGenerator(*gen, c, c, busY, x);
  }
}

void TBusViewOneLine::AddLoadColumns(double busY) {
  if (Loads.empty()) return;
  const double q = Fractions.Row;
  const int T = DeviceColumnCount();
  const double Wd = Sizes.Wd;
  // Begins where the generators' share ends. The product is taken in floating point before the
  // division by T, so the column counts do not truncate.
  double x = 20 + (Wd - 30) * GenColumns / T;
  // Start of the next share minus start of this one, again divided into one step more than there
  // are columns.
  const double g = ((Wd - 30) * (GenColumns + LoadColumns) / T + 20 - x) / (LoadColumns + 1);
  const double s = MinDeviceSymbolSize;
  if (IncludeFieldLabels) {
    x += g;
    const auto label = [&](int code, int location, double y) {
      // 2.5 is half the load symbol's fixed width of 5, which puts the caption in line with the
      // left edge of the fields.
      auto* t = Take(new TTextObject(this, KyOnelineRunMode, x - 2.5, y, DDFieldTypeName(KyDDTableLoad, code, location) + "="));
      t->FontSize = ViewFontSize();
      AttachViewText(*t, nullptr, -1);
      ShrinkTextToWidth(*t, g);
    };
    if (ViewKind == KyBusViewCustom) {
      for (const TDDAnaType& e : FieldSet.List(TBusViewPlace::Load).Items())
        label(e.FieldType, e.Location, busY + s + (3 - e.Position) * q);
    } else {
      // Used for the input data view as well, because AddLoad passes the same two codes for it.
      label(0, 0, busY + s + 2 * q);
      label(1, 0, busY + s + q);
    }
  }
  for (TBusLoad* load : Loads) {
    x += g;
    AddLoad(*load, 5, s, busY, x);
  }
}

void TBusViewOneLine::AddShuntColumns(double busY) {
  if (Shunts.empty()) return;
  const double q = Fractions.Row;
  const int T = DeviceColumnCount();
  const double Wd = Sizes.Wd;
  const double s = MinDeviceSymbolSize;
  // Skips the shares of the generators and loads; a kind without devices has 0 columns and takes
  // no room.
  double x = 20 + (Wd - 30) * (GenColumns + LoadColumns) / T;
  const double l = ((Wd - 30) * (GenColumns + LoadColumns + ShuntColumns) / T + 20 - x) / (ShuntColumns + 1);
  if (IncludeFieldLabels) {
    x += l;
    const auto label = [&](int code, int location, double y) {
      // Shunt symbols are s / 2 wide, so s / 4 is the half width that lines captions up with the
      // fields.
      auto* t = Take(new TTextObject(this, KyOnelineRunMode, x - s / 4, y, DDFieldTypeName(KyDDTableShunt, code, location) + "="));
      t->FontSize = ViewFontSize();
      AttachViewText(*t, nullptr, -1);
      ShrinkTextToWidth(*t, l);
    };
    if (ViewKind == KyBusViewInputData) {
      label(383, 0, busY + s + 2 * q);
      label(384, 0, busY + s + q);
    } else if (ViewKind == KyBusViewCustom) {
      for (const TDDAnaType& e : FieldSet.List(TBusViewPlace::Shunt).Items())
        label(e.FieldType, e.Location, busY + s + (3 - e.Position) * q);
    } else {
      // A single caption, one row above the symbol, matching the single field AddShunt passes for
      // these views.
      label(0, 0, busY + s + q);
    }
  }
  for (TSwitchedSHunt* shunt : Shunts) {
    x += l;
    AddShunt(*shunt, s / 2, s, busY, x);
  }
}

namespace {

// A field of a device kind: its code and how many row steps above the symbol's top it stands.
struct TDeviceField {
  int Code;
  double RowsAbove;
};

// The area a device counts in: a generator's own, else its bus's; a load's or shunt's own
// when it has one, else its bus's.
std::int32_t DeviceArea(const TGen& gen) { return gen.GetAreaNumber(); }
std::int32_t DeviceArea(const TPSShuntObject& device) {
  // A device without a bus returns its own number even when that is 0, as there is nothing to fall
  // back on.
  if (device.GetAreaNum() != 0 || !device.GetBus()) return device.GetAreaNum();
  return device.GetBus()->GetAreaNum();
}

// A generator, load or switched shunt above its bar: the symbol (orientation code 2,
// thickness 2) at (x, baseY), anchored to the central bus; an area field when the device's
// area is not its bus's (not in a custom view); the kind's fields (the custom set's for a
// custom view) left-aligned on the symbol; its ID; with Consolidated the member bus number.
template <class TSymbol, class TField, class TDevice>
void AddDevice(TBusViewOneLine& view, TDevice& device, const char* colourClass, TBusViewPlace place, double areaRows,
               std::initializer_list<TDeviceField> fields, double width, double height, double baseY, double x) {
  // A device without a bus is still drawn, with bus number 0, but gets neither the voltage colour
  // nor an area field.
  const double q = view.Fractions.Row;
  TBus* bus = device.GetBus();
  const int number = bus ? bus->GetBusNum() : 0;
  auto* symbol = view.Take(new TSymbol(&view, KyOnelineRunMode, number, device.GetID(), x, baseY, height, width, 2, 2));
  if (bus) symbol->SetColor(DDColour(colourClass, bus->GetNomVolt(), symbol->Color));
  symbol->AttachToAnchor(view.CentralBusSymbol, true);
  symbol->LinkObject();
  symbol->SetPokeRegion();
  // An area equal to the bus's would repeat the header, so it is shown only where it differs. For
  // generators and loads it stands at row 3, above the two value rows.
  if (view.ViewKind != KyBusViewCustom && bus && DeviceArea(device) != bus->GetAreaNum()) {
    auto* area = view.Take(new TAreaAnaObject(&view, x - width / 2, baseY + height + areaRows * q, DeviceArea(device), -2,
                                              3, 1, 0));
    view.AttachViewField(*area, -2, nullptr, -1);
  }
  const auto field = [&](int code, int location, double y, int digits, int decimals, const std::u16string& prefix,
                         float step) {
    auto* f = view.Take(new TField(&view, x - width / 2, y, number, device.GetID(), static_cast<std::int16_t>(code),
                                   static_cast<std::int16_t>(digits), static_cast<std::int16_t>(decimals), step));
    f->BUSLOC = location;
    f->Prefix = WideToUTF8(prefix);
    f->FontSize = view.ViewFontSize();
    // The values are anchored to the central bus, like the symbol itself, also for devices that
    // stand on a radial bus.
    view.AttachViewField(*f, code, view.CentralBusSymbol, -1);
  };
  if (view.ViewKind == KyBusViewCustom) {
    // Same row formula as the captions in the column methods, so label and value share a row.
    for (const TDDAnaType& e : view.FieldSet.List(place).Items())
      field(e.FieldType, e.Location, baseY + height + (3 - e.Position) * q, e.TotalDigits, e.Decimals, e.Prefix,
            e.DeltaPerClick);
  } else {
    for (const TDeviceField& f : fields) field(f.Code, 0, baseY + height + f.RowsAbove * q, 8, 3, {}, 0);
  }
  // The ID goes to the right of the stem and the member bus number to its left, so both fit beside
  // it just above the bar.
  auto* id = view.Take(new TTextObject(&view, KyOnelineRunMode, x + 1, baseY + q + 1, "ID " + device.GetID()));
  id->FontSize = view.ViewFontSize();
  view.AttachViewText(*id, nullptr, -1);
  if (view.Consolidated) view.AddMemberBusNumberLabel(number, view.OnlyBreakers, baseY + q, x);
}

}  // namespace

void TBusViewOneLine::AddGenerator(TGen& gen, double width, double height, double baseY, double x) {
  // The two codes must agree with the captions in AddGeneratorColumns. In a custom view AddDevice
  // ignores this list and takes the fields from the custom set.
  if (ViewKind == KyBusViewInputData)
    AddDevice<TGenObject, TGenAnaObject>(*this, gen, "TGenObject", TBusViewPlace::Gen, 3, {{195, 2}, {194, 1}}, width,
                                          height, baseY, x);
  else
    AddDevice<TGenObject, TGenAnaObject>(*this, gen, "TGenObject", TBusViewPlace::Gen, 3, {{0, 2}, {1, 1}}, width,
                                          height, baseY, x);
}

void TBusViewOneLine::AddLoad(TBusLoad& load, double width, double height, double baseY, double x) {
  AddDevice<TLoadObject, TLoadAnaObject>(*this, load, "TLoadObject", TBusViewPlace::Load, 3, {{0, 2}, {1, 1}}, width,
                                          height, baseY, x);
}

void TBusViewOneLine::AddShunt(TSwitchedSHunt& shunt, double width, double height, double baseY, double x) {
  // The input data view shows two values and the others one, as in the captions of
  // AddShuntColumns.
  if (ViewKind == KyBusViewInputData)
    AddDevice<TSwitchedShuntObject, TShuntAnaObject>(*this, shunt, "TSwitchedShuntObject", TBusViewPlace::Shunt, 2,
                                                     {{383, 2}, {384, 1}}, width, height, baseY, x);
  else
    AddDevice<TSwitchedShuntObject, TShuntAnaObject>(*this, shunt, "TSwitchedShuntObject", TBusViewPlace::Shunt, 2,
                                                     {{0, 1}}, width, height, baseY, x);
}

void TBusViewOneLine::AddRadialBuses(double busY) {
  // The radial buses take the last share of the device width. Each gets a box as its bar one level
  // above the central bus, its devices above that box and its connections running down to the
  // central bus.
  if (RadialBuses.empty()) return;
  const double q = Fractions.Row;
  const int T = DeviceColumnCount();
  const double Wd = Sizes.Wd;
  const int nGLS = GenColumns + LoadColumns + ShuntColumns;
  const double x0 = 20 + (Wd - 30) * nGLS / T;
  const double x1 = 20 + (Wd - 30) * (nGLS + RadialColumns) / T;
  // One step more than there are columns, as for the other kinds. RadialColumns is the sum of the
  // RowCount values, so x has to advance by exactly RowCount steps per bus.
  const double E = (x1 - x0) / (RadialColumns + 1);
  // The same 0.2 H by which BuildView moves the view when there are radial buses; changing one
  // without the other would push these devices out of sight.
  const double B = busY + 0.2 * Sizes.H;
  const double D = 0.7 * MinDeviceSymbolSize;
  // The connections have to fit a column here, yet should not be larger than those below the bus,
  // so the narrower column decides. With m = 12, c becomes 4 and p becomes 6.
  const double m = std::min(BranchColumnWidth(), E);
  const double c = std::min(m / 3, 10.0);
  const double p = std::min<double>(RoundHalfEvenToInt32(m / 2), 10.0);
  double x = x0;
  for (TRadialBusWithShunts& radial : RadialBuses) {
    // In a consolidated view the box and number stand for the far superbus rather than for the
    // member the connection ends at.
    TBus* shown = SuperOf(radial.Bus);
    const double I = std::min(0.8 * E, 9.0);
    const double J = E * (radial.RowCount() - 1) + I;
    auto* box = Take(new TBusLinkObject(this, J, B, x + E - I / 2, "", shown->GetBusNum()));
    box->ShowDeviceMarks = false;
    box->SetPokeRegion();
    LinkBoxes.push_back(box);
    auto* number = Take(new TBusAnaObject(this, x + E - I / 2, B + q, shown->GetBusNum(), -1, 3, 1, 0));
    number->FontSize = ViewFontSize();
    // Colour 0 is black and is applied, unlike the -1 used elsewhere, which keeps the field's own
    // colour.
    AttachViewField(*number, -1, nullptr, 0);
    const double boxX = box->X;
    int devices = 0;
    for (TGen* gen : radial.Generators) {
      x += E;
      AddGenerator(*gen, D, D, B, x);
      ++devices;
    }
    for (TBusLoad* load : radial.Loads) {
      x += E;
      AddLoad(*load, 3.5, D, B, x);
      ++devices;
    }
    for (TSwitchedSHunt* shunt : radial.Shunts) {
      x += E;
      AddShunt(*shunt, D / 2, D, B, x);
      ++devices;
    }
    const int R = static_cast<int>(radial.Connections.size());
    // Steps over the columns that have no device, so the next radial bus starts behind this box.
    // One device with three connections advances x by 1 + 2 = 3 columns.
    if (R > devices) x += E * (R - devices);
    for (int i = 0; i < R; ++i) {
      const TConnection& c2 = radial.Connections[static_cast<std::size_t>(i)];
      const bool multiSection = IsMultiSectionLineEnd(c2, *CurrentBus);
      TBus* nearBus = NearBusOf(c2);
      if (multiSection) {
        const TMSLine* line = c2.GetBranch()->GetMSLine();
        // For a multi-section line the element is the section at the far end, whose other terminal
        // is a bus inside the line. The near end is therefore taken from the line itself, at the
        // current bus.
        nearBus = line->GetFromBus() == CurrentBus ? line->GetFromBus() : line->GetToBus();
      }
      if (!nearBus) nearBus = CurrentBus;
      // The box width is divided evenly among the connections, each in the middle of its part: for
      // J = 28 and two connections they stand at 7 and 21 from the box's left.
      TScreenObject* drawn = AddBranch(c2, *nearBus, p, c, B - q, busY, boxX + (J / R) * (i + 0.5),
                                       c2.FarBus->GetBusNum(), nearBus->GetBusNum(), multiSection);
      // Ties the element to its drawn object and its box; BuildView empties this list at the start
      // of the next build.
      DrawnConnections.push_back({c2.Element, drawn, box});
    }
  }
}

void TBusViewOneLine::AddBusShuntTotals(double busY) {
  const double q = Fractions.Row;
  const double X0 = Sizes.W - 10;
  double o = 0;
  if (IncludeFieldLabels) {
    // The G row stands above the B row. The same heights are used for the values in both cases
    // below, so captions and values stay paired.
    for (const auto& [caption, y] : {std::pair{"B=", busY + q}, std::pair{"G=", busY + 2 * q}}) {
      auto* t = Take(new TTextObject(this, KyOnelineRunMode, X0, y, caption));
      t->FontSize = ViewFontSize();
      AttachViewText(*t, nullptr, -1);
    }
    // Moves the values to the right to make room for the captions; without labels they start at X0
    // itself.
    o = 0.75 * q;
  }
  const std::vector<TBus*> members = GroupMembers(*CurrentBus);
  if (Consolidated && members.size() > 1) {
    // A sum over several buses belongs to no single bus field, so it is written as plain text with
    // its unit. A single bus gets linked fields instead.
    double g = 0, b = 0;
    for (TBus* member : members) {
      bool valid = false;
      g += static_cast<double>(member->SGGetValue(16, 0, 0, valid));
      b += static_cast<double>(member->SGGetValue(17, 0, 0, valid));
    }
    // Both texts appear when either sum is nonzero; with both at zero neither is written.
    if (g != 0 || b != 0) {
      for (const auto& [value, unit, y] : {std::tuple{g, RealPowerUnitText(), busY + 2 * q},
                                           std::tuple{b, ReactivePowerUnitText(), busY + q}}) {
        auto* t = Take(new TTextObject(this, KyOnelineRunMode, X0 + o, y,
                                       FormatRealWithDecimalsDot(6, 2, value) + " " + WideToUTF8(unit)));
        t->FontSize = ViewFontSize();
        AttachViewText(*t, nullptr, -1);
      }
    }
    return;
  }
  for (const auto& [code, y] : {std::pair{116, busY + 2 * q}, std::pair{117, busY + q}}) {
    auto* f = Take(new TBusAnaObject(this, X0 + o, y, CurrentBus->GetBusNum(), static_cast<std::int16_t>(code), 6, 2, 0));
    f->FontSize = ViewFontSize();
    AttachViewField(*f, code, CentralBusSymbol, -1);
  }
}

double TBusViewOneLine::BranchColumnWidth() const {
  // BranchRows can be 0, for instance when all neighbours were moved to the radial buses, and
  // AddRadialBuses still asks for a width. The whole width is returned then: Wb = 120 gives 100
  // for no rows and 20 for five.
  return BranchRows > 0 ? (Sizes.Wb - 20) / BranchRows : Sizes.Wb - 20;
}

// ---- The neighbourhood layout ----

void TBusViewOneLine::BuildNeighbourhoodView(bool updateNavigation) {
  // Draws the buses at the positions from the graph, then lets the automatic insertion add the
  // lines between them. The order matters, since the insertion works on the symbols already in the
  // window.
  ClearView();
  if (!Case || !CurrentBus) return;
  // The buses within the tiers: the bus layout graph around the bus in a 100 by 100 square
  // (a repeatable placement from its fixed seed), transformers drawn short.
  TKyBusLayoutMarks marks;
  // Fills marks with the vertex of each bus it takes in; the loop below uses them to tell which
  // buses of the case belong to the drawing.
  const std::unique_ptr<TGraph> graph = BuildGraphAroundBus(100, 100, Tiers, *CurrentBus, *Case, marks);
  graph->Layout();
  std::vector<TBus*> buses;
  std::unordered_map<const TBus*, TVertex*> vertexOf;
  // Slots count from 1. Collecting the buses in slot order gives a repeatable drawing order, which
  // the unordered map could not provide.
  for (int slot = 1; slot <= Case->BusCount(); ++slot)
    if (TBus* bus = Case->GetBus(slot); bus && marks.Vertex(*bus)) {
      buses.push_back(bus);
      vertexOf[bus] = marks.Vertex(*bus);
    }
  double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
  for (const auto& [bus, vertex] : vertexOf) {
    left = std::min(left, vertex->X);
    right = std::max(right, vertex->X);
    bottom = std::min(bottom, vertex->Y);
    top = std::max(top, vertex->Y);
  }
  // Area of the occupied rectangle per bus, with floors of 1 for a flat or single-point layout. 50
  // buses over 100 by 100 give a = 200, so the bus symbol size is about 1.41 and the font height
  // is -4.
  const double a = std::max((right - left) * (top - bottom), 1.0) / std::max<std::size_t>(buses.size(), 1);
  const double s = std::max(std::sqrt(a) / 10, 1.0);
  FontHeight = -std::max(1, RoundHalfEvenToInt32(a / 50));
  for (TBus* bus : buses) {
    const TVertex* vertex = vertexOf[bus];
    const double x = vertex->X, y = vertex->Y;
    auto* symbol = Take(new TBusObject(this, KyOnelineRunMode, bus->GetBusNum(), x, y, 0.2, s, 1, 1, 0));
    symbol->SetColor(BusColourRule(*bus));
    symbol->FillColor = symbol->Color;
    symbol->LinkObject();
    symbol->SetPokeRegion();
    auto* box = Take(new TBusLinkObject(this, 2, y, x, "", bus->GetBusNum()));
    box->Thickness = 1;
    box->StackLevel = KyStackLevelTop;
    box->FontSize = ViewFontSize();
    // The centre of the neighbourhood stands out by a red box and a doubled font.
    if (bus == CurrentBus) {
      box->FontSize = static_cast<std::uint16_t>(2 * box->FontSize);
      box->FillColor = kRed;
    }
    box->SetPokeRegion();
    LinkBoxes.push_back(box);
  }
  // The lines between them by the automatic insertion, with its settings put back afterwards
  // (the view changes nothing of the user's choices).
  TAutoInsertSettings& settings = KyAutoInsertSettings();
  // A full copy, since the settings are shared with the user's own insertions. The code up to the
  // restoring assignment must not return early, or the temporary values would stay in force.
  const TAutoInsertSettings kept = settings;
  settings.AIInsertEquivalenced = true;
  settings.AINoPieIfLimitIsZero = true;
  settings.AIMinKV = 0;
  settings.BusTieMaxImp = 0.001;
  settings.BusTieNoStubs = true;
  settings.BusTieOneCB = false;
  settings.AIUseOnlySelected = false;
  // Makes BuildView return at once when the insertion relinks the window; otherwise it would clear
  // and rebuild the drawing in the middle of this one.
  InNeighbourhoodLayout = true;
  AutoInsertLines(*this);
  InNeighbourhoodLayout = false;
  settings = kept;
  SetMode(KyOnelineRunMode);
  if (updateNavigation) UpdateNavigationControls();
  Modified = false;
  // Comes after the insertion so that the lines count towards the extent as well as the buses.
  ZoomToFit();
  RepaintView();
  NotifyViewChanged();
}

}  // namespace ky
