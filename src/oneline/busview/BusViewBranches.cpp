// The bus view's branch columns: one column per connection going down from the bus to a
// box of the bus at its far end, parallel connections sharing the box, chains of serial
// buses drawn down the column, the branches under each far bus with two tiers, and the
// multi-terminal DC columns; and AddBranch, which the radial buses use too.
#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "oneline/Polyline.h"
#include "oneline/TextObject.h"
#include "oneline/busview/BusLinkObject.h"
#include "oneline/busview/BusView.h"
#include "oneline/busview/BusViewSettings.h"
#include "oneline/busview/ViewColours.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CaseMSLinePie.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseMultiLineFields.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/defaults/DDAnaType.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// Walks the sorted connections from left to right, keeping a running column centre V, a top O and
// a far level Q. The first connection of each group traces its chain of serial buses, picks one
// branch of it to draw in full and hands that to AddBranch; later connections of the group reuse
// the end level and widen the boxes. The box lists, the previous end box and the second-tier list
// carry over between columns, so the order of the connections matters. The DC columns come last
// and continue from the V and Q left by the loop. New objects go through Take, then are linked and
// given their poke region once their geometry is set.
constexpr double kRowSpacing = 3.5;
constexpr std::int32_t kBlack = 0;
constexpr std::int32_t kWhite = 0xFFFFFF;

// Captions come from the "BusView" section as wide text; the drawing objects take UTF-8.
std::string Bmc(std::string_view key) { return WideToUTF8(GetBmcText("BusView", key)); }

// A breaker, disconnector or ZBR marked to consolidate (a merged switching device).
bool IsMergedSwitchingDevice(const TConnection& c) {
  const TTRLine* branch = c.GetBranch();
  // A connection without an AC branch, such as a DC line, counts as not merged, so it can stand
  // for its column in the serial walk.
  return branch && branch->GetConsolidateBranch();
}

std::uint8_t DeviceTypeOf(const TConnection& c) {
  // The cast is there because the getter is called on a non-const branch. A connection without a
  // branch gives 0, which lies outside the 4 to 6 range tested for switching devices.
  TTRLine* branch = const_cast<TTRLine*>(c.GetBranch());
  return branch ? branch->GetBranchDeviceType() : 0;
}

std::string CircuitText(const TConnection& c) {
  if (const TTRLine* branch = c.GetBranch()) return branch->GetCircuit();
  // A DC line's circuit is a single character, widened here to a string so that both kinds share
  // one key type. Any other element gives an empty circuit.
  if (const auto* line = dynamic_cast<const TDCLine*>(c.Element)) return std::string(1, line->GetCircuitID());
  return {};
}

// The terminal across from the connection's far bus, which is the real bus on the near side. In a
// consolidated view that can be a member of the group and not the bus the view stands on. Null
// when the element is neither a branch nor a DC line, so callers need a fallback.
TBus* OtherTerminal(const TConnection& c) {
  if (const TTRLine* branch = c.GetBranch()) return branch->GetOtherBus(c.FarBus);
  if (const auto* line = dynamic_cast<const TDCLine*>(c.Element))
    return line->GetRectifierBus() == c.FarBus ? line->GetInverterBus() : line->GetRectifierBus();
  return nullptr;
}

// The breaker's size formats (kinds 11 and 10) of a switchgear symbol (or a switch drawn in
// the window's switchgear shape) become the value.
void ScaleSwitchgear(TCBObject& cb, int shapeOfWindow, double value) {
  // Reads the style, so callers must set Style before this runs; the breaker helpers give device
  // type 5 its style 7 first. Breakers of other styles keep the size from their constructor.
  if (cb.Style == 7 || (cb.Style == 3 && shapeOfWindow == 7)) {
    cb.SetFormatDouble(KyFormatWidth, value);
    cb.SetFormatDouble(KyFormatSize, value);
  }
}

}  // namespace

// ---- One branch ----

TScreenObject* TBusViewOneLine::AddBranch(const TConnection& connection, TBus& nearBus, double pieSize,
                                          double seriesSize, double lowerY, double upperY, double x, int farNumber,
                                          int nearNumber, bool multiSection) {
  // upperY is the near bus's end and lowerY the far end, whichever is higher on the page. The sign
  // of r carries the direction, so the same formulas serve columns going down and up: from 100 to
  // 60, r is 3.5 and the stubs end at 96.5 and 63.5; from 60 to 100, r is -3.5 and they end at
  // 63.5 and 96.5. Equal levels count as going up.
  const double q = Fractions.Row;
  const double r = upperY > lowerY ? kRowSpacing : -kRowSpacing;
  const bool goingUp = r < 0;
  const bool dc = connection.Kind == KyConnectionDCLine;
  TTRLine* branch = const_cast<TTRLine*>(connection.GetBranch());
  // The line is set only when the caller asks for the multi-section form; otherwise a section is
  // drawn like an ordinary branch. Further down, line being non-null selects the multi-section
  // symbol, fields, breakers and pie.
  const TMSLine* line = multiSection && branch ? branch->GetMSLine() : nullptr;
  const std::string circuit = line ? line->GetCircuit() : CircuitText(connection);
  TBus* farBus = connection.FarBus;
  // A missing far bus counts as 0 kV, so it sets the low-voltage colour while the near bus sets
  // the high one.
  const double lowKV = std::min(nearBus.GetNomVolt(), farBus ? farBus->GetNomVolt() : 0.0F);
  const double highKV = std::max(nearBus.GetNomVolt(), farBus ? farBus->GetNomVolt() : 0.0F);

  // The symbol.
  TTransmissionLineGenericObject* symbol = nullptr;
  std::string colourClass = "TACTransmissionLineObject";
  if (dc) {
    symbol = new TDCLineObject(this, x, upperY, farNumber, nearNumber, circuit);
    colourClass = "TDCLineObject";
  } else if (line) {
    auto* ms = new TMSLineObject(this, x, upperY, farNumber, nearNumber, circuit);
    ms->SetSizeField(seriesSize / 2);
    ms->SectionCount = line->GetSectionCount();
    symbol = ms;
    colourClass = "TMSLineObject";
  } else if (branch && branch->IsTransformer()) {
    auto* xf = new TTransformerObject(this, x, upperY, farNumber, nearNumber, circuit);
    xf->SetSizeField(seriesSize);
    xf->SymbolSegment = 2;
    symbol = xf;
  } else if (branch && branch->IsSeriesCap()) {
    auto* cap = new TSeriesCapacitorObject(this, x, upperY, farNumber, nearNumber, circuit);
    cap->SetSizeField(seriesSize);
    // The plate gap follows the sign of the reactance: X = 0.02 gives 0.3, X = -0.05 gives 0.15.
    cap->Gap = branch->GetX() >= 0 ? 0.3F : 0.15F;
    cap->SymbolSegment = 2;
    symbol = cap;
  } else {
    symbol = new TACTransmissionLineObject(this, x, upperY, farNumber, nearNumber, circuit);
  }
  Take(symbol);
  symbol->Thickness = 2;
  // Each symbol class has its own colour table entry, looked up once per voltage end; the colours
  // the constructor gave are the fallback arguments.
  symbol->SetLineColors(DDColour(colourClass, lowKV, symbol->Color), DDColour(colourClass, highKV, symbol->SecondColor));
  TLine& body = *symbol->GetLineBody();
  // Four points make a short stub at each end and a long middle part. The breakers are later
  // placed at half of r from each end, which is the middle of a stub.
  body.AddPoint(x, upperY);
  body.AddPoint(x, upperY - r);
  body.AddPoint(x, lowerY + r);
  body.AddPoint(x, lowerY);
  // Both labels lie between the two ends, so each sign of direction needs its own offsets: going
  // up, the near label is above upperY and the far one below lowerY.
  if (Consolidated) {
    if (goingUp) {
      AddMemberBusNumberLabel(nearNumber, OnlyBreakers, upperY + q, x);
      AddMemberBusNumberLabel(farNumber, OnlyBreakers, lowerY - q, x);
    } else {
      AddMemberBusNumberLabel(nearNumber, OnlyBreakers, upperY - 0.5 * q, x);
      AddMemberBusNumberLabel(farNumber, OnlyBreakers, lowerY + q, x);
    }
  }
  // The bus references are set before LinkObject, and the poke region is computed last because it
  // depends on the points added above.
  symbol->FromBusRef = &nearBus;
  symbol->ToBusRef = farBus;
  symbol->LinkObject();
  symbol->SetPokeRegion();

  // The tap or series field.
  double offset = 0;
  if (!dc && !line && branch) {
    // The offset moves the tap or series field right of the symbol, and the pie chart left by the
    // same amount further down. It stays in force for a transformer whose field is left out, and
    // returns to 0 for a plain line, whose pie sits on the line itself.
    offset = goingUp ? 1 : seriesSize / 2;
    const double fieldY = goingUp ? lowerY : (upperY + lowerY) / 2;
    if (branch->IsTransformer()) {
      // A transformer with type below 1, a tap of exactly 1 and no phase shift has nothing to
      // show, so it gets no field; a tap of 1.025 does.
      const bool plain = branch->GetXFType() < 1 && branch->GetTap() == 1 && branch->GetPhase() == 0;
      if (!plain) {
        const int code = branch->GetXFType() == KyXFTypePhase ? 1 : 0;
        auto* tap = Take(new TTransAnaObject(this, x + offset, fieldY, farNumber, nearNumber, circuit,
                                             static_cast<std::int16_t>(code), 6, 4, 0));
        tap->Prefix = "tap";
        tap->FontSize = ViewFontSize();
        AttachViewField(*tap, code, symbol, -1);
      }
    } else if (branch->IsSeriesCap()) {
      auto* series = Take(new TSeriesCapAnaObject(this, x + offset, fieldY, farNumber, nearNumber, circuit, 0, 6, 4));
      series->FontSize = ViewFontSize();
      AttachViewField(*series, 0, symbol, -1);
    } else {
      offset = 0;
    }
  }

  // The branch fields.
  const auto lineField = [&](int code, int location, double y, int digits, int decimals, const std::u16string& prefix,
                             float step) {
    // The field class has to match the symbol's class, since each looks up its own kind of
    // element. Here the near bus is passed first and the far bus second, the reverse of the symbol
    // constructors. The click step reaches plain branch fields but not the DC or multi-section
    // ones.
    TKyAnalogGenericObject* f = nullptr;
    if (dc)
      f = new TDCLineAnaObject(this, x + 1, y, nearNumber, farNumber, circuit, static_cast<std::int16_t>(code),
                               static_cast<std::int16_t>(digits), static_cast<std::int16_t>(decimals));
    else if (line)
      f = new TMSLineAnaObject(this, x + 1, y, nearNumber, farNumber, circuit, static_cast<std::int16_t>(code),
                               static_cast<std::int16_t>(digits), static_cast<std::int16_t>(decimals));
    else
      f = new TLineAnaObject(this, x + 1, y, nearNumber, farNumber, circuit, static_cast<std::int16_t>(code),
                             static_cast<std::int16_t>(digits), static_cast<std::int16_t>(decimals), step);
    Take(f);
    f->BUSLOC = location;
    f->Prefix = WideToUTF8(prefix);
    f->FontSize = ViewFontSize();
    AttachViewField(*f, code, symbol, -1);
    return f;
  };
  // One non-zero G or B at either end is enough for the note. Multi-section lines are left out, as
  // the sections hold the shunts.
  const bool lineShunts = branch && !line &&
                          (branch->GetLineShuntGOf(0, true) != 0 || branch->GetLineShuntBOf(0, true) != 0 ||
                           branch->GetLineShuntGOf(0, false) != 0 || branch->GetLineShuntBOf(0, false) != 0);
  const auto lineShuntText = [&](double y) {
    auto* t = Take(new TTextObject(this, KyOnelineRunMode, x + 1, y, Bmc("KYS_BMC_LineShunts")));
    t->FontSize = ViewFontSize();
    AttachViewText(*t, symbol, -1);
  };
  if (dc) {
    if (ViewKind != KyBusViewInputData) {
      // Rows are counted downward from yF in both directions. Going up, yF is raised by the three
      // rows used, so they lie at 2.5, 1.5 and 0.5 rows above the near end and still read top to
      // bottom.
      const double yF = goingUp ? upperY + 3 * q : upperY;
      int row = 0;
      for (const int code : {4, 5, 3}) lineField(code, 0, yF - (row++ + 0.5) * q, 6, 1, {}, 0);
    }
  } else if (line) {
    if (ViewKind != KyBusViewInputData) {
      const double yF = goingUp ? upperY + 3 * q : upperY;
      int row = 0;
      for (const int code : {1, 2, 3}) lineField(code, 0, yF - (row++ + 0.5) * q, 6, 1, {}, 0);
    }
  } else if (ViewKind == KyBusViewCustom) {
    const TDDAnaTypeList& entries = FieldSet.List(TBusViewPlace::Line);
    // The positions come from the user's field set and may have gaps, so the room needed going up
    // follows the largest position and not the number of entries. With a largest position of 3, yF
    // is five rows up and the last field ends 1.5 rows above the near end.
    int largest = 0;
    for (const TDDAnaType& e : entries.Items()) largest = std::max<int>(largest, e.Position);
    const double yF = goingUp ? upperY + (largest + 2) * q : upperY;
    for (const TDDAnaType& e : entries.Items())
      lineField(e.FieldType, e.Location, yF - (e.Position + 0.5) * q, e.TotalDigits, e.Decimals, e.Prefix,
                e.DeltaPerClick);
  } else if (ViewKind == KyBusViewSystemState) {
    // Four rows are reserved going up, three for the fields and one for the shunt note at row 3.5.
    // AddBranchColumns puts its margin labels at the same row offsets, so change both together.
    const double yF = goingUp ? upperY + 4 * q : upperY;
    int row = 0;
    for (const int code : {0, 1, 2}) lineField(code, 0, yF - (row++ + 0.5) * q, 6, 1, {}, 0);
    if (lineShunts) lineShuntText(yF - 3.5 * q);
  } else if (ViewKind == KyBusViewInputData) {
    const double yF = goingUp ? upperY + 7.5 * q : upperY;
    struct TRow {
      int Code, Location, Digits, Decimals;
    };
    // The order must stay that of the captions R=, X=, G=, B=, LimA=, LimB=, LimC= in
    // AddBranchColumns, because the two lists meet only through their row numbers.
    const TRow rows[] = {{220, 0, 7, 5}, {221, 0, 7, 5}, {1003, 0, 7, 5}, {222, 0, 7, 5},
                         {226, 0, 7, 2}, {226, 1, 7, 2}, {226, 2, 7, 2}};
    int row = 0;
    for (const TRow& rr : rows) lineField(rr.Code, rr.Location, yF - (row++ + 0.5) * q, rr.Digits, rr.Decimals, {}, 0);
    if (lineShunts) lineShuntText(yF - 7.5 * q);
  }

  // The circuit.
  auto* ckt = Take(new TTextObject(this, KyOnelineRunMode, x + 1, lowerY + q, "CKT " + circuit));
  ckt->FontSize = ViewFontSize();
  if (goingUp) {
    // Going up, the text moves to the left of the line and ends one unit before it. The font size
    // has to be set already, as the width is measured with it.
    ckt->X = x - TextWorldWidth(ckt->Text, ckt->FontSize) - 1;
    ckt->Y = lowerY;
  }
  AttachViewText(*ckt, nullptr, -1);

  // Breakers.
  const bool superBuses = HasSuperBuses;
  const std::uint8_t deviceType = dc ? 0 : DeviceTypeOf(connection);
  const bool open = branch && !branch->GetStatus();
  // With super buses in use, device types 4 to 6 are drawn as one device in the middle of a thin
  // line, in place of a branch with a breaker at each end. DC and multi-section lines are
  // excluded.
  const bool switchingDevice = !dc && !line && superBuses && deviceType >= 4 && deviceType <= 6;
  const auto breaker = [&](const std::string& key, int to, int from, double y, double size, bool anchored) {
    auto* cb = Take(new TCBObject(this, KyOnelineRunMode, x, y, size, 1, key, to, from));
    cb->Orientation = 1;
    // The style is set before the return so that ScaleSwitchgear, which takes the result, sees it.
    if (deviceType == 5) cb->Style = 7;
    if (anchored) cb->AttachToAnchor(symbol, true);
    cb->LinkObject();
    cb->SetPokeRegion();
    return cb;
  };
  if (!dc && !line) {
    // Without super buses every ordinary branch gets a breaker at each end. With them, switching
    // devices are left to the block further down, and with OnlyBreakers set other branches show
    // breakers just when they are open, so the open state stays visible.
    if (!superBuses || ((!OnlyBreakers || open) && (deviceType < 4 || deviceType > 6))) {
      ScaleSwitchgear(*breaker(circuit, farNumber, nearNumber, upperY - r / 2, 1, true), DefaultBreakerShape, 2.0);
      ScaleSwitchgear(*breaker(circuit, nearNumber, farNumber, lowerY + r / 2, 1, true), DefaultBreakerShape, 2.0);
    }
  } else if (line && (!superBuses || !Consolidated || !OnlyBreakers || open)) {
    // A breaker is keyed by one branch record, and a multi-section line is several, so each end
    // needs the section that touches it. Only the first and last sections are tried, in that
    // order; section stays null when neither has the bus, and that end gets no breaker.
    const auto endSection = [&](int endNumber, TTRLine*& section) {
      section = nullptr;
      for (TTRLine* candidate : {line->GetSection(1), line->GetSection(line->GetSectionCount())}) {
        if (!candidate) continue;
        if ((candidate->GetFromBus() && candidate->GetFromBus()->GetBusNum() == endNumber) ||
            (candidate->GetToBus() && candidate->GetToBus()->GetBusNum() == endNumber)) {
          section = candidate;
          return;
        }
      }
    };
    TTRLine* section = nullptr;
    endSection(nearNumber, section);
    // The breaker takes the section's own circuit and the bus at the section's other end, which
    // for a line of two or more sections is an inner bus and not the far bus of the column.
    if (section)
      if (TBus* other = section->GetOtherBus(Case->GetBusByNumber(nearNumber)))
        ScaleSwitchgear(*breaker(section->GetCircuit(), other->GetBusNum(), nearNumber, upperY - r / 2, 1, true),
                        DefaultBreakerShape, 2.0);
    endSection(farNumber, section);
    if (section)
      if (TBus* other = section->GetOtherBus(Case->GetBusByNumber(farNumber)))
        ScaleSwitchgear(*breaker(section->GetCircuit(), other->GetBusNum(), farNumber, lowerY + r / 2, 1, true),
                        DefaultBreakerShape, 2.0);
  }
  if (switchingDevice) {
    // The device is the content of this column, so the line is thinned from 2 to 1 and the breaker
    // is left unanchored. Outside the input data view it sits at the middle at double size.
    symbol->Thickness = 1;
    if (ViewKind == KyBusViewInputData)
      ScaleSwitchgear(*breaker(circuit, farNumber, nearNumber, lowerY + r / 2, 1, false), DefaultBreakerShape, 2.0);
    else
      ScaleSwitchgear(*breaker(circuit, farNumber, nearNumber, (upperY + lowerY) / 2, 2, false), DefaultBreakerShape,
                      4.0);
  }

  // The pie chart.
  if (ViewKind != KyBusViewInputData && !dc && !switchingDevice) {
    TLinePieChartObject* pie = nullptr;
    if (line)
      pie = new TMSLinePieChartObject(this, x, (upperY + lowerY) / 2, nearNumber, farNumber, circuit, pieSize);
    else
      pie = new TLinePieChartObject(this, x - offset, (upperY + lowerY) / 2, nearNumber, farNumber, circuit, pieSize);
    Take(pie);
    pie->Text = "   ";
    pie->LinkObject();
    pie->SetPokeRegion();
    // Sent back now, with the symbol sent back after it at the end, which leaves the line beneath
    // the pie and the pie beneath the fields and breakers.
    Objects().SendToBack(pie);
  }
  if (dc || line) {
    // The x offset uses r and so changes sides with the direction: 5.25 to the right going down,
    // 5.25 to the left going up.
    auto* kind = Take(new TTextObject(this, KyOnelineRunMode, x + 1.5 * r, lowerY - 3, dc ? "DC" : "MS"));
    kind->FontSize = ViewFontSize();
    AttachViewText(*kind, nullptr, -1);
  }
  Objects().SendToBack(symbol);
  return symbol;
}

// ---- The second tier ----

void TBusViewOneLine::AddSecondTierBranches(std::vector<TScreenObject*>& list, TBus& farBus, double y1, double y2,
                                            double x, TBus* previousBus) {
  // The list is rebuilt for each new end box. It holds three entries per row, symbol, box and
  // number, and ShiftFollowingObjects relies on the symbol coming first in its row.
  list.clear();
  std::vector<TConnection> connections;
  for (TBus* member : GroupMembers(farBus)) CollectBusConnections(*member, connections);
  std::stable_sort(connections.begin(), connections.end(), CompareConnections);
  // Only the last bus taken is remembered, so parallel branches fold into one row because the sort
  // brings them together.
  int lastTaken = 0;
  int taken = 0;
  for (const TConnection& c : connections) {
    // The limit counts every connection looked at, including the parallel ones and the way back
    // that are skipped, so fewer rows than MaxConnections can appear.
    if (taken++ >= MaxConnections) break;
    TBus* far = SuperOf(c.FarBus);
    // The branch leading back to the previous bus is already drawn as the column, so it gets no
    // row here.
    if (!far || far->GetBusNum() == lastTaken || SameSuper(far, previousBus)) continue;
    lastTaken = far->GetBusNum();
    TBus* near = OtherTerminal(c);
    if (!near) continue;
    const bool dc = c.Kind == KyConnectionDCLine;
    TTRLine* branch = const_cast<TTRLine*>(c.GetBranch());
    const TMSLine* line = !dc && branch && IsMultiSectionLineEnd(c, farBus) ? branch->GetMSLine() : nullptr;
    const std::string circuit = line ? line->GetCircuit() : CircuitText(c);
    const int f = c.FarBus->GetBusNum(), g = near->GetBusNum();
    TTransmissionLineGenericObject* symbol = nullptr;
    std::string colourClass = "TACTransmissionLineObject";
    const double sx = dc ? x : x + 0.5;
    if (dc) {
      symbol = new TDCLineObject(this, sx, y2, f, g, circuit);
      colourClass = "TDCLineObject";
    } else if (line) {
      symbol = new TMSLineObject(this, sx, y2, f, g, circuit);
      colourClass = "TMSLineObject";
    } else if (branch && branch->IsTransformer()) {
      symbol = new TTransformerObject(this, sx, y2, f, g, circuit);
    } else if (branch && branch->IsSeriesCap()) {
      symbol = new TSeriesCapacitorObject(this, sx, y2, f, g, circuit);
    } else {
      symbol = new TACTransmissionLineObject(this, sx, y2, f, g, circuit);
    }
    Take(symbol);
    symbol->Thickness = 1;
    const double lowKV = std::min(near->GetNomVolt(), c.FarBus->GetNomVolt());
    const double highKV = std::max(near->GetNomVolt(), c.FarBus->GetNomVolt());
    symbol->SetLineColors(DDColour(colourClass, lowKV, symbol->Color), DDColour(colourClass, highKV, symbol->SecondColor));
    TLine& body = *symbol->GetLineBody();
    // The line drops from the end box to the row and turns right into the small box. Points 1 and
    // 2 share the row's height while point 0 stays at the box above, which is why a later shift
    // moves just those two.
    body.AddPoint(x + 0.5, y2);
    body.AddPoint(x + 0.5, y1 - 1);
    body.AddPoint(x + 2, y1 - 1);
    symbol->FromBusRef = near;
    symbol->ToBusRef = c.FarBus;
    symbol->LinkObject();
    symbol->SetPokeRegion();
    Objects().SendToBack(symbol);
    auto* box = Take(new TBusLinkObject(this, 7, y1, x + 2, "", far->GetBusNum()));
    box->FontSize = 18;
    box->Thickness = 1;
    box->SetPokeRegion();
    LinkBoxes.push_back(box);
    auto* number = Take(new TBusAnaObject(this, x + 2, y1 - 1.75, far->GetBusNum(), -1, 3, 1, 0));
    number->FontSize = 18;
    AttachViewField(*number, -1, nullptr, -1);
    list.push_back(symbol);
    list.push_back(box);
    list.push_back(number);
    // The next row lies 3.5 lower; ShiftFollowingObjects closes a gap by the same distance.
    y1 -= kRowSpacing;
  }
}

// Used when another column arrives at an end box that already has a second tier. The row to that
// column's near bus would now repeat the column, so it is hidden and the rows after it move up by
// one. With rows at 40, 36.5 and 33 and the second one hidden, the third goes to 36.5. If no row
// leads to the bus, nothing changes.
void TBusViewOneLine::ShiftFollowingObjects(std::vector<TScreenObject*>& list, TBus& bus) {
  const auto touches = [&](TScreenObject* o) {
    if (auto* box = dynamic_cast<TBusLinkObject*>(o)) return box->Bus() && SameSuper(box->Bus(), &bus);
    if (auto* branch = dynamic_cast<TBranchObject*>(o))
      return branch->FromBus == bus.GetBusNum() || branch->ToBus == bus.GetBusNum() ||
             (Consolidated && Case &&
              (SameSuper(Case->GetBusByNumber(branch->FromBus), &bus) || SameSuper(Case->GetBusByNumber(branch->ToBus), &bus)));
    if (auto* field = dynamic_cast<TBusAnaObject*>(o)) return field->DeviceNumber == bus.GetBusNum();
    return false;
  };
  bool shifting = false;
  for (TScreenObject* o : list) {
    if (!shifting && touches(o)) {
      shifting = true;
      // Hidden objects stay in the list and keep their order, so a further column can shift the
      // same list again.
      o->DrawEnabled = false;
      continue;
    }
    if (!shifting) continue;
    if (touches(o)) o->DrawEnabled = false;
    if (auto* line = dynamic_cast<TTransmissionLineGenericObject*>(o)) {
      TLine& body = *line->GetLineBody();
      // The starting point stays on the end box; just the corner and the end at the small box move
      // up.
      for (int v = 1; v <= 2 && v < body.VertexCount(); ++v) body.Vertices[static_cast<std::size_t>(v)].Y += kRowSpacing;
    } else {
      o->Y += kRowSpacing;
    }
    if (auto* poke = dynamic_cast<TPokeObject*>(o)) poke->SetPokeRegion();
  }
}

// ---- Multi-terminal DC columns ----

void TBusViewOneLine::AddMultiTerminalColumns(double& columnX, double topY, double& farY, double stagger,
                                              double columnWidth) {
  // columnX and farY are references: each record drawn moves them on by a column and a stagger
  // step, and a record without a converter flow at the current bus takes no space.
  const double q = Fractions.Row;
  const double base = GetDisplaySBase();
  for (TMultiTerminalDC* record : MTDCRecords) {
    double p = 0, qq = 0;
    std::vector<TBus*> others;
    if (!record->GetConverterFlowAtBus(CurrentBus, p, qq, others)) continue;
    const double V = columnX, O = topY, Q = farY;
    // Apparent power is formed per unit and scaled with the others when printed: 0.3 and 0.4 on a
    // base of 100 give 30.0, 40.0 and 50.0.
    const double s = std::sqrt(p * p + qq * qq);
    auto* stem = Take(new TLine(this, KyOnelineRunMode, 0, 2, GetDefaultFontColor()));
    for (const auto& [px, py] : {std::pair{V, O}, std::pair{V, O - 3.5}, std::pair{V, Q + 3.5}, std::pair{V, Q}})
      stem->AddPoint(px, py);
    stem->SetPokeRegion();
    Objects().SendToBack(stem);
    const auto text = [&](double x, double y, const std::string& content, std::int32_t colour) {
      auto* t = Take(new TTextObject(this, KyOnelineRunMode, x, y, content));
      t->FontSize = ViewFontSize();
      AttachViewText(*t, nullptr, colour);
    };
    text(V + 1, O - 0.5 * q, FormatRealWithDecimalsDot(6, 1, p * base) + " " + WideToUTF8(RealPowerUnitText()), -1);
    text(V + 1, O - 1.5 * q, FormatRealWithDecimalsDot(6, 1, qq * base) + " " + WideToUTF8(ReactivePowerUnitText()), -1);
    text(V + 1, O - 2.5 * q, FormatRealWithDecimalsDot(6, 1, s * base) + " " + WideToUTF8(ApparentPowerUnitText()), -1);
    // The boxes of the other converter buses go down the left side two rows apart, one row for the
    // box and one for the number under it.
    double y = Q - 2 * q;
    for (TBus* other : others) {
      auto* link = Take(new TLine(this, KyOnelineRunMode, 0, 2, GetDefaultFontColor()));
      for (const auto& [px, py] : {std::pair{V - 3.5, Q}, std::pair{V - 3.5, y - 1}, std::pair{V - 2, y - 1}})
        link->AddPoint(px, py);
      link->SetPokeRegion();
      auto* box = Take(new TBusLinkObject(this, 7, y, V - 2, "", other->GetBusNum()));
      box->FontSize = 18;
      box->Thickness = 1;
      box->SetPokeRegion();
      LinkBoxes.push_back(box);
      auto* number = Take(new TBusAnaObject(this, V - 2, y - q, other->GetBusNum(), -1, 3, 1, 0));
      number->FontSize = 18;
      AttachViewField(*number, -1, nullptr, -1);
      y -= 2 * q;
    }
    // A filled square of 10 by 10 centred on the end of the stem. It is added after the stem and
    // links, so its white fill lies over them, and before its three captions, which must stay on
    // top.
    auto* frame = Take(new TLine(this, KyOnelineRunMode, 0, 2, kBlack));
    for (const auto& [px, py] : {std::pair{V - 5, Q - 5}, std::pair{V + 5, Q - 5}, std::pair{V + 5, Q + 5},
                                 std::pair{V - 5, Q + 5}})
      frame->AddPoint(px, py);
    frame->FillColor = kWhite;
    frame->SetPokeRegion();
    text(V - 4, Q + 5 - 0.2 * q, "Multi-", kBlack);
    text(V - 4, Q + 5 - 1.2 * q, "Terminal", kBlack);
    text(V - 4, Q + 5 - 2.2 * q, "DC Line", kBlack);
    farY -= stagger;
    columnX += columnWidth;
  }
}

// ---- The columns ----

void TBusViewOneLine::AddBranchColumns(double busY) {
  // Also keeps the labels below from being drawn over an empty view.
  if (Connections.empty() && MTDCRecords.empty()) return;
  const double q = Fractions.Row;
  const double H = Sizes.H;
  const int R = static_cast<int>(Connections.size() + MTDCRecords.size());
  const double U = BranchColumnWidth();
  // c is the size of series symbols and p that of the pies, both capped at 10. A column width of
  // 15 gives 5 and 8 (7.5 rounded to even); a width of 30 or more gives 10 for both.
  const double c = std::min(U / 3, 10.0);
  const double p = std::min<double>(RoundHalfEvenToInt32(U / 2), 10.0);
  // V is the centre of the current column; the 10 units in front of the first column are the left
  // margin.
  double V = U / 2 + 10;
  double O = busY;
  // Radial buses need room at the bottom, so the deepest column ends 0.2 of the height higher when
  // there are some.
  const double fl = RadialBuses.empty() ? Fractions.Lower : Fractions.Lower - 0.2;
  const double d2 = fl * H;
  const double d1 = std::min(Fractions.Branch * H, d2);
  // The far ends go down in even steps from d1 to d2. With depths of 30 and 70 and five columns
  // the step is 10. A single column has no step, which avoids dividing by zero, and goes straight
  // to d2.
  const double stagger = R >= 2 ? (d2 - d1) / (R - 1) : 0;
  double Q = busY - (R < 2 ? d2 : d1);

  // The labels of the left margin.
  const auto label = [&](double x, double y, const std::string& caption, double width) {
    auto* t = Take(new TTextObject(this, KyOnelineRunMode, x, y, caption));
    t->FontSize = ViewFontSize();
    AttachViewText(*t, nullptr, -1);
    if (width > 0) ShrinkTextToWidth(*t, width);
  };
  if (ViewKind == KyBusViewInputData) {
    // These captions fit in the left margin, so V stays put here; the labels of the other two
    // views take a whole column and move V by U.
    int row = 0;
    for (const char* caption : {"R=", "X=", "G=", "B=", "LimA=", "LimB=", "LimC="})
      label(5, O - (row++ + 0.5) * q, caption, 0);
    label(5, Q - q, DDFieldTypeName(KyDDTableBus, -1, 0) + "=", U);
    label(5, Q - 2 * q, DDFieldTypeName(KyDDTableBus, 105, 0) + "=", U);
  } else if (ViewKind == KyBusViewCustom && IncludeFieldLabels) {
    for (const TDDAnaType& e : FieldSet.List(TBusViewPlace::Line).Items())
      label(10.2, O - (e.Position + 0.5) * q, DDFieldTypeName(KyDDTableLineXFMR, e.FieldType, e.Location) + "=", U);
    for (const TDDAnaType& e : FieldSet.List(TBusViewPlace::FarBus).Items())
      if (e.Position < 4) label(10.2, Q - (e.Position + 1) * q, DDFieldTypeName(KyDDTableBus, e.FieldType, e.Location) + "=", U);
    V += U;
  } else if (ViewKind == KyBusViewSystemState && IncludeFieldLabels) {
    int row = 0;
    for (const int code : {0, 1, 2})
      label(10.2, O - (row++ + 0.5) * q, DDFieldTypeName(KyDDTableLineXFMR, code, 0) + "=", U);
    label(10.2, O - 3.5 * q, Bmc("KYS_BMC_LineShunts") + "?", U);
    row = 1;
    for (const int code : {-1, 0, 104}) label(10.2, Q - (row++) * q, DDFieldTypeName(KyDDTableBus, code, 0) + "=", U);
    V += U;
  }

  int J = 0;
  TBus* previousFar = nullptr;
  std::vector<TBusLinkObject*> groupBoxes;
  TBusLinkObject* previousEndBox = nullptr;
  std::vector<TScreenObject*> secondTier;
  double yT = Q;
  std::vector<TScreenObject*> groupFarFields;
  TBusLinkObject* endBox = nullptr;
  for (const TConnection& connection : Connections) {
    // Reset for each connection, because a chain with leading buses lowers O for its own column.
    O = busY;
    bool M = IsMultiSectionLineEnd(connection, *CurrentBus);
    TBus* nearBus = OtherTerminal(connection);
    if (M) {
      const TMSLine* line = connection.GetBranch()->GetMSLine();
      // OtherTerminal would give the inner bus of the end section, so for a multi-section line the
      // near bus is taken from the whole line.
      nearBus = line->GetFromBus() == connection.FarBus ? line->GetToBus() : line->GetFromBus();
    }
    if (!nearBus) nearBus = CurrentBus;
    TBus* far = connection.FarBus;
    // Compared with the connection just before, so parallel connections must stand next to each
    // other in Connections. J counts the place within the group and starts at 1.
    bool continues = previousFar && SameSuper(far, previousFar);
    if (!continues && M && previousFar) {
      const TMSLine* line = connection.GetBranch()->GetMSLine();
      continues = SameSuper(line->GetFromBus(), previousFar) || SameSuper(line->GetToBus(), previousFar);
    }
    if (continues) {
      ++J;
    } else {
      J = 1;
      groupBoxes.clear();
      groupFarFields.clear();
    }
    // Takes back the steps made by earlier members of the group, so all end at one level. With a
    // step of 10 and a first level of 70, the first member leaves 60, the second returns to 70 and
    // leaves 50, where the next group starts.
    Q += (J - 1) * stagger;
    previousFar = far;
    TConnection representative = connection;
    int a = 0;
    bool sameEnd = false;
    if (J > 1) {
      // When the group's one box is the hidden copy of a shared end box, widening it would show
      // nothing, so the visible end box grows by the column instead.
      if (groupBoxes.size() == 1 && previousEndBox && groupBoxes.front() != previousEndBox &&
          !groupBoxes.front()->DrawEnabled && groupBoxes.front()->Bus() == previousEndBox->Bus()) {
        previousEndBox->SetBoxWidth(previousEndBox->BoxWidth + U);
        previousEndBox->SetPokeRegion();
      } else {
        for (TBusLinkObject* box : groupBoxes) {
          box->SetBoxWidth(box->BoxWidth + U);
          box->SetPokeRegion();
        }
      }
    } else {
      // The chain of serial buses from the far bus.
      std::vector<TBus*> chain{far};
      bool haveRepresentative = false;
      if (ShowSerial) {
        // A connection that is itself a real branch represents the column. A merged switching
        // device does not, and the walk then looks for the first real branch behind it.
        if (connection.Kind == KyConnectionDCLine || !IsMergedSwitchingDevice(connection)) haveRepresentative = true;
        TBus* b = far;
        int n = b->CountNeighbours(true, false);
        // Goes on while the bus has fewer than three neighbours. The bus that ends the walk is
        // already in the chain: from far bus B with two neighbours to C with four, the chain is B,
        // C. Each pass adds a bus not yet in the chain, so a ring cannot loop for ever.
        while (n < 3) {
          if (n == 1) {
            if (b != far && chain.back() != b) chain.push_back(b);
            break;
          }
          TBus* taken = nullptr;
          for (const TConnection& next : b->Connections()) {
            TBus* t = next.FarBus;
            if (!t || (next.Kind != KyConnectionACBranch && next.Kind != KyConnectionDCLine)) continue;
            // Keeps the first steps from turning back into the near bus's group. Once the chain
            // holds more than two buses, reaching that group means a ring has closed, and the walk
            // ends there.
            if (!(chain.size() > 2 || !SameSuper(t, nearBus))) continue;
            if (std::find(chain.begin(), chain.end(), t) != chain.end()) continue;
            const TTRLine* nb = next.GetBranch();
            if (RepresentMultiSection && nb && nb->GetMSLine()) continue;
            taken = t;
            chain.push_back(t);
            if (!haveRepresentative && next.Kind == KyConnectionACBranch && !IsMergedSwitchingDevice(next) &&
                (!Consolidated || !SameSuper(nb->GetFromBus(), nb->GetToBus()))) {
              representative = next;
              haveRepresentative = true;
              // a is the index of the bus at the far end of the representative branch. Buses
              // before it hang from the top bus, those from it on stack up at the far end, and the
              // branch is drawn in between; 0 means it starts at the near bus.
              a = static_cast<int>(chain.size()) - 1;
            }
            break;
          }
          if (!taken) break;
          n = taken->CountNeighbours(true, false);
          b = taken;
          if (SameSuper(taken, nearBus)) break;
        }
      }
      if (!haveRepresentative) representative = connection;
      if (Consolidated) {
        // Runs from the end so that an erase leaves the indices still to be visited unchanged. Of
        // two neighbours in one group the later bus stays, which keeps the end of the chain.
        for (int i = static_cast<int>(chain.size()) - 2; i >= 0; --i)
          if (SameSuper(chain[static_cast<std::size_t>(i)], chain[static_cast<std::size_t>(i) + 1])) {
            chain.erase(chain.begin() + i);
            if (a >= i && a > 0) --a;
          }
        if (chain.size() > 1 && SameSuper(chain.front(), nearBus)) {
          chain.erase(chain.begin());
          if (a > 0) --a;
        }
        for (TBus*& bus : chain) bus = SuperOf(bus);
      }
      sameEnd = previousEndBox && previousEndBox->Bus() && SameSuper(chain.back(), previousEndBox->Bus());
      // The chain ends at the bus of an earlier end box, so this column takes that box's level to
      // meet it. Later columns step on from there.
      if (sameEnd) Q = previousEndBox->Y;
      double s = kRowSpacing;
      const double m = ViewKind == KyBusViewSystemState ? 10 : 15;
      // L is how many box rows fit between the bus and the far level after m units are kept for
      // the branch itself, and at least 3. Subtracting 0.49999 makes the rounding act nearly as a
      // floor: with O 100, Q 40 and m 10, 50 / 3.5 = 14.29 gives 14, and L is 13.
      const int L = std::max(RoundHalfEvenToInt32((O - Q - m) / kRowSpacing - 0.49999) - 1, 3);
      const int chainLength = static_cast<int>(chain.size());
      // A short chain spreads out over the free rows, up to 5 apart: with L 13, twelve buses get
      // 45.5 / 12 = 3.79, five buses get 5.
      if (chainLength < L) s = std::min(L * kRowSpacing / chainLength, 5.0);
      const double xxxHeight = TextWorldHeight("XXX", ViewFontSize());
      for (int i = 0; i < chainLength; ++i) {
        TBus* bus = chain[static_cast<std::size_t>(i)];
        TBus* previous = i == 0 ? nearBus : chain[static_cast<std::size_t>(i) - 1];
        const bool last = i == chainLength - 1;
        // Every bus is drawn while the chain has at most L buses. A longer one keeps its first L -
        // 2 buses and its last, and row L - 2 takes the text about the rest: with L 5 and nine
        // buses, buses 0, 1, 2 and 8 are drawn.
        const bool drawn = last || i <= L - 3 || (i == L - 2 && chainLength == L);
        // Leading buses count down from the top, the others so that the last lands exactly on Q.
        // With O 100, Q 40, s 5, three buses and a = 1, the boxes lie at 95, 45 and 40.
        double y = i < a ? O - s : Q + s * (std::min(chainLength, L) - 1);
        y -= s * std::min(i, L - 1);
        if (drawn) {
          auto* box = Take(new TBusLinkObject(this, 9, y, V - 4, "", bus->GetBusNum()));
          box->SetPokeRegion();
          LinkBoxes.push_back(box);
          groupBoxes.push_back(box);
          if (sameEnd && last) {
            // The hidden box stays in the lists, which lets later parallel connections recognise
            // the shared end; the visible box of the earlier column is stretched to cover this
            // one.
            box->DrawEnabled = false;
            previousEndBox->SetBoxWidth(previousEndBox->BoxWidth + U);
            previousEndBox->SetPokeRegion();
          }
          if (!last) {
            // The number goes into the gap below the box, or for leading buses into the gap above
            // it. The last bus gets none here, as its number is among the far bus fields.
            auto* number = Take(new TBusAnaObject(this, V + 0.4, y - xxxHeight + (i < a ? s : 0), bus->GetBusNum(), -1,
                                                  3, 1, 0));
            number->FontSize = static_cast<std::uint16_t>(std::min(RoundHalfEvenToInt32(4 * s), 16));
            AttachViewField(*number, -1, nullptr, -1);
          }
          // The hop into bus a is the representative branch, which AddBranch draws with its own
          // breakers.
          if (i != a) {
            // The breakers of the hop from the previous bus.
            std::vector<TConnection> hops;
            for (TBus* member : GroupMembers(*bus))
              for (const TConnection& hc : member->Connections())
                if (hc.Kind == KyConnectionACBranch && hc.FarBus && SameSuper(hc.FarBus, previous)) hops.push_back(hc);
            if (Consolidated) {
              std::stable_sort(hops.begin(), hops.end(), CompareConnections);
              // unique drops only adjacent equals, so it depends on the sort before it. Without it
              // a branch found through several members of the group would get several breakers.
              hops.erase(std::unique(hops.begin(), hops.end(),
                                     [](const TConnection& x1, const TConnection& x2) { return x1.Element == x2.Element; }),
                         hops.end());
            }
            const int k = static_cast<int>(hops.size());
            for (int j = 0; j < k; ++j) {
              const TConnection& hop = hops[static_cast<std::size_t>(j)];
              if (HasSuperBuses && OnlyBreakers && !IsMergedSwitchingDevice(hop)) continue;
              const TTRLine* hb = hop.GetBranch();
              // Parallel breakers stand 0.75 apart, centred on the column: three lie at V - 0.75,
              // V and V + 0.75. A hop skipped above leaves its place empty.
              const double cx = V - 0.75 * (k - 1) / 2 + 0.75 * j;
              const double cy = y + (s - xxxHeight) * 0.5;
              auto* cb = Take(new TCBObject(this, KyOnelineRunMode, cx, cy, 0.5, 1, hb->GetCircuit(),
                                            hb->GetToBus()->GetBusNum(), hb->GetFromBus()->GetBusNum()));
              cb->Orientation = 1;
              if (DeviceTypeOf(hop) == 5) cb->Style = 7;
              ScaleSwitchgear(*cb, DefaultBreakerShape, 1.0);
              cb->LinkObject();
              cb->SetPokeRegion();
            }
          }
        }
        if (i == L - 2 && !drawn) {
          const auto more = [&](double tx, double ty, int count) {
            auto* t = Take(new TTextObject(this, KyOnelineRunMode, tx, ty, std::to_string(count) + " more buses..."));
            t->FontSize = ViewFontSize();
            AttachViewText(*t, nullptr, -1);
          };
          if (i < a) more(V - 4, O - s - s * i, a - i);
          more(V - 4, Q + s, a < 1 ? chainLength - L + 1 : chainLength - L - a + 2);
        }
      }
      // The top of the stack at the far end, which is where the representative branch ends.
      // Parallel connections that follow reuse this value.
      yT = Q + s * (std::min(L, chainLength) - 1);
      if (a > 0) {
        const int rr = std::min(L - 1, a);
        auto* stem = Take(new TLine(this, KyOnelineRunMode, 0, 1, GetDefaultFontColor()));
        stem->AddPoint(V, O);
        stem->AddPoint(V, O - rr * s - s / 3);
        stem->SetPokeRegion();
        // The branch now starts just under the leading buses, and its end drops by the rows they
        // took out of the stack. In the example with boxes at 95, 45 and 40, O becomes 93.33 and
        // yT goes from 50 to 45, the box of bus a.
        O = O - rr * s - s / 3;
        yT -= rr * s;
        TBus* before = chain[static_cast<std::size_t>(a) - 1];
        // The representative starts at the bus before it in the chain, so its multi-section state
        // and near bus are worked out again from there.
        M = IsMultiSectionLineEnd(representative, *before);
        nearBus = OtherTerminal(representative) ? OtherTerminal(representative) : before;
      }
      if (chainLength > 1) {
        auto* spine = Take(new TLine(this, KyOnelineRunMode, 0, 1, GetDefaultFontColor()));
        spine->AddPoint(V, Q);
        spine->AddPoint(V, yT);
        spine->SetPokeRegion();
      }
      // A hidden copy must not become the shared end box, or the next column would widen a box
      // that is not drawn.
      if (!sameEnd && !groupBoxes.empty()) previousEndBox = groupBoxes.back();
      endBox = previousEndBox;
      if (Tiers == 2) {
        if (sameEnd)
          ShiftFollowingObjects(secondTier, *nearBus);
        else
          AddSecondTierBranches(secondTier, *chain.back(), Q - 6 * q, Q, V - 4, nearBus);
      }
      far = chain.back();
    }
    // The branch drawn can differ from the connection the column stands for. The record below
    // keeps the connection's own element together with the drawn symbol and the end box.
    TScreenObject* drawn =
        AddBranch(representative, *nearBus, p, c, yT, O, V, representative.FarBus->GetBusNum(), nearBus->GetBusNum(), M);
    DrawnConnections.push_back({connection.Element, drawn, endBox});

    // The far bus's fields.
    if (!sameEnd) {
      // The shared box grew by U to the right, so its fields move by half of that to stay centred.
      // A group whose end box belongs to an earlier column has no fields of its own, and nothing
      // moves.
      if (J > 1) {
        for (TScreenObject* f : groupFarFields) {
          f->X += U / 2;
          if (auto* poke = dynamic_cast<TPokeObject*>(f)) poke->SetPokeRegion();
        }
      } else {
        const int number = far->GetBusNum();
        const auto farField = [&](int code, int location, double y, int digits, int decimals, TScreenObject* anchor,
                                  const std::u16string& prefix = {}, float step = 0) {
          auto* f = Take(new TBusAnaObject(this, V - 3, y, number, static_cast<std::int16_t>(code),
                                           static_cast<std::int16_t>(digits), static_cast<std::int16_t>(decimals), step));
          f->BUSLOC = location;
          f->Prefix = WideToUTF8(prefix);
          f->FontSize = ViewFontSize();
          AttachViewField(*f, code, anchor, -1);
          groupFarFields.push_back(f);
        };
        if (ViewKind == KyBusViewInputData) {
          farField(-1, 0, Q - q, 3, 1, nullptr);
          farField(105, 0, Q - 2 * q, 6, 2, CentralBusSymbol);
        } else if (ViewKind == KyBusViewCustom) {
          for (const TDDAnaType& e : FieldSet.List(TBusViewPlace::FarBus).Items())
            if (e.Position < 4)
              farField(e.FieldType, e.Location, Q - (e.Position + 1) * q, e.TotalDigits, e.Decimals, nullptr, e.Prefix,
                       e.DeltaPerClick);
        } else {
          farField(-1, 0, Q - q, 3, 1, nullptr);
          farField(0, 0, Q - 2 * q, 6, 4, CentralBusSymbol);
          farField(104, 0, Q - 3 * q, 6, 2, CentralBusSymbol);
        }
        // The area number appears only where the branch crosses from one area to another.
        if (far->GetAreaNum() != nearBus->GetAreaNum()) {
          auto* area = Take(new TAreaAnaObject(this, V - 3, Q - 4 * q, far->GetAreaNum(), -2, 3, 1, 0));
          area->FontSize = ViewFontSize();
          AttachViewField(*area, -2, nullptr, -1);
          groupFarFields.push_back(area);
        }
      }
    }
    // Every connection uses up one step of the stagger, parallel ones included; the line near the
    // top of the loop undoes this within a group.
    Q -= stagger * J;
    V += U;
  }
  if (!MTDCRecords.empty()) {
    // The DC columns end at 60 percent of the current depth, which leaves room below for the boxes
    // of the other converter buses: with O 100 and Q 40 they end at 64.
    Q = O + (Q - O) * 0.6;
    AddMultiTerminalColumns(V, O, Q, stagger, U);
  }
}

}  // namespace ky
