// The records of a drawing that make display objects: buses with their fields, lines and
// transformers, DC lines, loads, shunts and generators, straight lines and texts; and the
// finishing pass over the AC lines (flow fields, pies and breakers).
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "formats/ptidrawing/DrawingReader.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "oneline/Polyline.h"
#include "oneline/TextObject.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DefaultDrawingValues.h"

namespace ky {

namespace {

// Windows colour values (0x00BBGGRR) of the fields.
constexpr std::int32_t kBusFieldColour = 0xFF0000;        // blue
constexpr std::int32_t kTransformerFieldColour = 0x008000;  // green
constexpr std::int32_t kLineFieldColour = 0xFF00FF;       // magenta
// The thickness of the device symbols' lines (the drawing's 1.875, in whole pixels).
constexpr std::int16_t kDeviceThickness = 2;
// Their breadth across their length, as a part of the length: the proportions of the
// program's default generator, load and switched shunt symbols.
constexpr double kGeneratorBreadth = 0.75;
constexpr double kLoadBreadth = 0.375;
constexpr double kShuntBreadth = 0.3;
// The breadth of a bus bar across its length (scaled units).
constexpr double kBusBreadth = 3.75;
// The bus field kinds: the bus identification (its number), voltage and angle.
constexpr std::int16_t kBusIdentityKind = -1;
constexpr std::int16_t kBusVoltageKind = 0;
constexpr std::int16_t kBusAngleKind = 12;

// The ID is cut the same way for every line and transformer record, so records of one branch carry
// the same circuit text.
std::string CircuitOfToken(std::string_view token) { return CutDeviceID(RightJustifyText(token, 2)); }

// The blanks around an ID don't count, so "1 " and "1" name the same circuit whichever way either
// was padded.
bool SameCircuit(std::string_view a, std::string_view b) { return TrimBlankView(a) == TrimBlankView(b); }

// A field given its unit text and colour, taken by the window.
template <class Field>
Field* AdoptField(TKyForm& form, std::unique_ptr<Field> field, const char* unit, std::int32_t colour) {
  // Unit and colours are set while the field is still held here. The window then owns it, and the
  // returned pointer only serves the caller for anchoring and linking.
  field->Text = unit;
  field->Color = colour;
  field->FontColor = colour;
  return form.AddObject(std::move(field));
}

// First and last vertex of a body (false without one).
bool EndVertex(const TLine& body, bool last, TDrawingPoint& point) {
  // An empty body would ask for vertex -1 as its last one. The point stays as the caller set it.
  if (body.VertexCount() == 0) return false;
  return body.GetVertex(last ? body.VertexCount() - 1 : 0, point.X, point.Y);
}

}  // namespace

// A bus is given by number or by name. A token that is wholly a number is taken as it stands,
// without looking it up in the case. Otherwise the first eight characters are the name and the
// next six the kV, so "NORTH   138.00" looks for NORTH at 138. The result is 0 without a case,
// with a blank name or when no bus matches.
std::int32_t TDrawingReader::BusOfToken(std::string_view token) const {
  if (const std::optional<std::int32_t> number = WholeTextToInt(token)) return *number;
  const std::string name(TrimBlankView(token.substr(0, std::min<std::size_t>(token.size(), 8))));
  const double kV = token.size() > 8 ? DrawingNumber(token.substr(8, 6)) : 0;
  const TBus* bus = case_ && !name.empty() ? case_->GetBusByNameAndKV(name, false, kV) : nullptr;
  return bus ? bus->GetBusNum() : 0;
}

// A bar's X and Y are its upper left corner and Y grows upwards, so the box reaches right and down
// from there. A bar at (100, 50), 200 wide and 3.75 high, holds (150, 48) but not (150, 45). The
// edges count as inside, the first bar found wins, and 0 means that no bar holds the point.
std::int32_t TDrawingReader::BusAtPoint(TDrawingPoint point) const {
  std::int32_t found = 0;
  // Kept apart from the number found, since a bar may itself carry bus number 0. ForEach runs
  // through all objects, so the flag is what makes the first hit stand.
  bool done = false;
  form_.Objects().ForEach([&](TScreenObject* object) {
    auto* bus = done ? nullptr : dynamic_cast<TBusObject*>(object);
    if (!bus) return;
    if (point.X >= bus->X && point.X <= bus->X + bus->GetScaledWidth() && point.Y <= bus->Y &&
        point.Y >= bus->Y - bus->GetScaledHeight()) {
      found = bus->DeviceNumber;
      done = true;
    }
  });
  return found;
}

// ---- Buses ----

void TDrawingReader::ReadBus(std::string_view line, int position) {
  // The code at the start decides which fields the bar gets; the two end points decide its
  // direction, its size and where those fields go.
  const std::string code = NextDrawingToken(line, position);
  SkipDrawingComma(line, position);
  const std::int32_t number = BusOfToken(NextDrawingToken(line, position));
  // Each declarator is evaluated before the next one, so the coordinates are taken in the order of
  // the line. As arguments of a single call their order would not be fixed.
  double x1 = Scaled(line, position), y1 = Scaled(line, position);
  double x2 = Scaled(line, position), y2 = Scaled(line, position);
  NextDrawingToken(line, position);
  NextDrawingToken(line, position);
  // Orientation 0 and width 0 stay for a slanted bar, which matches neither branch below.
  std::int16_t orientation = 0;
  double height = kBusBreadth, width = 0;
  TDrawingPoint name, voltage, angle;
  // Two equal points are not a horizontal bar: they fall to the next branch and give a vertical
  // one of height 0.
  if (y1 == y2 && x1 != x2) {
    // The left end must come first: the width would be negative otherwise, and BusAtPoint counts
    // on X being the left edge.
    if (x1 > x2) std::swap(x1, x2);
    orientation = 1;
    width = x2 - x1;
    // The number goes to the left end and the values to the right end, spaced in character sizes.
    // For a bar from x 100 to 400 at y 50 with characters of 10, the name is at (90, 65), the
    // voltage at (390, 80) and the angle at (390, 65).
    name = {x1 - c_, y1 + 1.5 * c_};
    voltage = {x2 - c_, y2 + 3 * c_};
    angle = {x2 - c_, y2 + 1.5 * c_};
  } else if (x1 == x2) {
    // Here the upper end must come first, as the bar's Y is its top edge and its height is
    // measured downwards.
    if (y1 < y2) std::swap(y1, y2);
    orientation = 4;
    height = y1 - y2;
    width = kBusBreadth;
    // Beside a vertical bar the fields stand 1.5 characters to its right, the name at the top and
    // the values at the bottom.
    name = {x1 + 1.5 * c_, y1 + c_};
    voltage = {x2 + 1.5 * c_, y2};
    angle = {x2 + 1.5 * c_, y2 - 1.5 * c_};
  } else {
    name = {x1, y1};
    voltage = {x2, y2};
    angle = {x2, y2 - 1.5 * c_};
  }
  // ReadDCLine finds its end buses through the bars already in the window, so a bar counts for a
  // DC line only if its record came first.
  auto* bus = form_.AddObject(
      std::make_unique<TBusObject>(&form_, KyObjectModeIdle, number, x1, y1, height, width, 1, orientation, 0));
  bus->LinkObject();
  bus->SetPokeRegion();

  // No code or R gives all three fields, N the number alone, V voltage and angle; another code
  // leaves the bar without fields.
  const bool all = code.empty() || code == "R";
  // R exchanges the two ends. With the name at (90, 65) and the angle at (390, 65), characters of
  // 10, the name moves to (390, 65), the angle to (90, 65) and the voltage to (90, 75). The old
  // name place is kept in n, because it is overwritten before the values need it.
  if (code == "R") {
    const TDrawingPoint n = name;
    name = x1 != x2 ? angle : TDrawingPoint{angle.X, angle.Y + c_};
    angle = n;
    voltage = {n.X, n.Y + c_};
  }
  const TKyBuildingOptions& digits = KyBuildingOptions();
  const auto addField = [&](TDrawingPoint at, std::int16_t kind, const char* unit, int decimals) {
    auto* field = AdoptField(form_,
                             std::make_unique<TBusAnaObject>(&form_, at.X, at.Y, number, kind,
                                                             static_cast<std::int16_t>(digits.BusFieldDigits1),
                                                             static_cast<std::int16_t>(decimals), 0.0F),
                             unit, kBusFieldColour);
    field->SetAnchorFromList();
    field->LinkObject();
    field->SetPokeRegion();
  };
  if (all || code == "N") addField(name, kBusIdentityKind, "", 0);
  if (all || code == "V") {
    addField(voltage, kBusVoltageKind, "PU", digits.BusFieldDigits2);
    addField(angle, kBusAngleKind, "Deg", digits.BusFieldDigits2);
  }
}

// ---- Lines and transformers ----

TDrawingSegment TDrawingReader::ReadSegment(std::string_view line, int& position, double& fromStub) const {
  // The tokens are taken one statement at a time, in the order of the line: both end points, then
  // code and length of the stub at the start, then those at the end. The position moves on for the
  // caller.
  TDrawingSegment record;
  record.S.X = Scaled(line, position);
  record.S.Y = Scaled(line, position);
  record.E.X = Scaled(line, position);
  record.E.Y = Scaled(line, position);
  const std::string fromCode = NextDrawingToken(line, position);
  // Handed back beside the record because ReadLine counts this stub when it numbers the segment
  // that carries the transformer's glyph.
  fromStub = Scaled(line, position);
  const std::string toCode = NextDrawingToken(line, position);
  const double toStub = Scaled(line, position);
  record.StubS = DrawingStubPoint(fromCode, fromStub, record.S);
  record.StubE = DrawingStubPoint(toCode, toStub, record.E);
  return record;
}

// One branch may be spread over several records. Each looks for the symbol of its branch and
// lengthens that body, or makes a new symbol if there is none. AC lines then wait for Finish to be
// linked, while transformers are linked and given their fields at once.
void TDrawingReader::ReadLine(std::string_view line, int position, bool transformer) {
  const std::string code = NextDrawingToken(line, position);
  SkipDrawingComma(line, position);
  const std::int32_t from = BusOfToken(NextDrawingToken(line, position));
  const std::int32_t to = BusOfToken(NextDrawingToken(line, position));
  const std::string circuit = CircuitOfToken(NextDrawingToken(line, position));
  double fromStub = 0;
  const TDrawingSegment record = ReadSegment(line, position, fromStub);

  TMultiLineGenericObject* symbol = nullptr;
  form_.Objects().ForEach([&](TScreenObject* object) {
    if (symbol) return;
    if (transformer) {
      // A transformer must match in the direction given: a record 101 to 205 doesn't continue one
      // drawn from 205 to 101.
      auto* candidate = dynamic_cast<TTransformerObject*>(object);
      if (candidate && candidate->FromBus == from && candidate->ToBus == to && SameCircuit(candidate->Circuit, circuit))
        symbol = candidate;
    } else {
      // A line matches in both directions, so 205 to 101 continues 101 to 205. The cast is to the
      // common base, so a transformer between the same buses with the same circuit matches as
      // well.
      auto* candidate = dynamic_cast<TMultiLineGenericObject*>(object);
      if (candidate &&
          ((candidate->FromBus == from && candidate->ToBus == to) ||
           (candidate->FromBus == to && candidate->ToBus == from)) &&
          SameCircuit(candidate->Circuit, circuit))
        symbol = candidate;
    }
  });
  // Counted before the merge adds vertices, because the segment number further down builds on the
  // old length of the body.
  const int before = symbol ? symbol->GetLineBody()->VertexCount() : 0;
  if (symbol) {
    MergeDrawingSegment(*symbol->GetLineBody(), record);
  } else {
    std::unique_ptr<TMultiLineGenericObject> made;
    if (transformer) {
      made = std::make_unique<TTransformerObject>(&form_, record.S.X, record.S.Y, from, to, circuit);
      // The glyph is as large as the pies of the lines.
      if (m_ > 0) made->SetScaledWidth(m_ / 50);
    } else
      made = std::make_unique<TACTransmissionLineObject>(&form_, record.S.X, record.S.Y, from, to, circuit);
    // The body is filled before the move, after which made is empty and the window owns the
    // symbol.
    BuildDrawingSegment(*made->GetLineBody(), record);
    symbol = form_.AddObject(std::move(made));
  }
  // More records may still lengthen this line, so its links, fields, pie and breakers are left to
  // Finish.
  if (!transformer) {
    symbol->SetAnchorFromList();
    return;
  }
  symbol->LinkObject();
  symbol->SetPokeRegion();
  symbol->SetAnchorFromList();

  // The cast needs no test: for a transformer record the symbol was either found as a
  // TTransformerObject or made as one above.
  auto* series = static_cast<TTransformerObject*>(symbol);
  const int stub = fromStub != 0 ? 1 : 0;
  // A record with another code still adds its segment, but leaves the glyph's segment as it was
  // and makes no fields.
  const bool both = code.empty() || code == "F" || code == "T" || code == "SP";
  const bool phaseOnly = code == "A" || code == "FA" || code == "TA";
  if (!both && !phaseOnly) return;
  // With both fields the number counts the old vertices, the start stub if there is one, and one
  // more. A new transformer gets 1 without a start stub and 2 with it; a record added to a body of
  // three vertices gets 4 or 5.
  const int segment = both ? before + stub + 1 : before + (fromStub != 0 ? 1 : 2);
  // The segment is stored in one byte. Without the clamp a body with very many vertices would wrap
  // round, 256 becoming 0.
  series->SymbolSegment = static_cast<std::uint8_t>(std::clamp(segment, 0, 255));
  const double x1 = record.S.X, y1 = record.S.Y, x2 = record.E.X, y2 = record.E.Y;
  // The fields go near the middle of the segment. From (100, 50) to (300, 50) with characters of
  // 10, the tap is at (180, 71.875) and the phase below it at (180, 56.875).
  TDrawingPoint tap = x1 != x2 ? TDrawingPoint{x1 + (x2 - x1) / 2 - 2 * c_, y1 + 1.875 + 2 * c_}
                               : TDrawingPoint{x1 + 0.9375, y1 + (y2 - y1) / 2 + c_};
  const TDrawingPoint phase{tap.X, tap.Y - 1.5 * c_};
  const auto addField = [&](TDrawingPoint at, std::int16_t kind, const char* unit, int digits, int decimals) {
    auto* field = AdoptField(form_,
                             std::make_unique<TTransAnaObject>(&form_, at.X, at.Y, from, to, circuit, kind,
                                                               static_cast<std::int16_t>(digits),
                                                               static_cast<std::int16_t>(decimals), 0.0F),
                             unit, kTransformerFieldColour);
    // The anchor is named outright, where the bus fields look for theirs in the window's list.
    field->AttachToAnchor(symbol, true);
    field->LinkObject();
    field->SetPokeRegion();
  };
  // The phase field is made for every code that gets this far, the tap only with the codes for
  // both.
  if (both) addField(tap, 0, "tap", 5, 3);
  addField(phase, 1, "deg", 5, 1);
}

// ---- DC lines ----

void TDrawingReader::ReadDCLine(std::string_view line, int position) {
  const std::string code = NextDrawingToken(line, position);
  SkipCommaAfterOneCharacter(code, line, position);
  // A DC line is known by its name alone; it takes the place of the circuit in the symbol and in
  // the search below.
  const std::string name = CutDeviceID(NextDrawingToken(line, position));
  double fromStub = 0;
  const TDrawingSegment record = ReadSegment(line, position, fromStub);
  // The record holds no bus numbers, so the buses are those whose bars hold its end points, or 0
  // where there is none.
  const std::int32_t busS = BusAtPoint(record.S);
  const std::int32_t busE = BusAtPoint(record.E);

  TDCLineObject* symbol = nullptr;
  form_.Objects().ForEach([&](TScreenObject* object) {
    auto* candidate = symbol ? nullptr : dynamic_cast<TDCLineObject*>(object);
    if (!candidate || !SameCircuit(candidate->Circuit, name)) return;
    TDrawingPoint first, last;
    const TLine& body = *candidate->GetLineBody();
    // The name alone is not enough: the record must also touch the body, ending at its first
    // vertex or starting at its last. The comparison is exact, which works as equal coordinates in
    // the file are scaled alike. A body from (100, 50) to (200, 50) is continued by a record that
    // starts at (200, 50).
    if ((EndVertex(body, false, first) && first == record.E) || (EndVertex(body, true, last) && last == record.S))
      symbol = candidate;
  });
  if (symbol) {
    // The side is chosen before the merge, which changes the vertices compared. A record joined at
    // the back brings a new end bus, one joined at the front a new start bus; if it touches both
    // ends, the front counts.
    TDrawingPoint first;
    if (EndVertex(*symbol->GetLineBody(), false, first) && first != record.E)
      symbol->ToBus = busE;
    else
      symbol->FromBus = busS;
    MergeDrawingSegment(*symbol->GetLineBody(), record);
  } else {
    auto made = std::make_unique<TDCLineObject>(&form_, record.S.X, record.S.Y, busS, busE, name);
    BuildDrawingSegment(*made->GetLineBody(), record);
    symbol = form_.AddObject(std::move(made));
  }
  // Repeated for each record, as the body may have grown since the last one.
  symbol->SetAnchorFromList();
  symbol->LinkObject();
  symbol->SetPokeRegion();
}

void TDrawingReader::ReadMultiTerminalDC(std::string_view line, int position) {
  // This record has no code in front and names just one bus, so each makes a DC line object of its
  // own with 0 as the other bus. A later DC line record with the same name may still join it at an
  // end.
  const std::string name = CutDeviceID(NextDrawingToken(line, position));
  const std::int32_t bus = BusOfToken(NextDrawingToken(line, position));
  const double x1 = Scaled(line, position), y1 = Scaled(line, position);
  const double x2 = Scaled(line, position), y2 = Scaled(line, position);
  auto made = std::make_unique<TDCLineObject>(&form_, x1, y1, bus, 0, name);
  // Two plain vertices: these records have no stubs, so no segment is built as for the other
  // lines.
  made->GetLineBody()->AddPoint(x1, y1);
  made->GetLineBody()->AddPoint(x2, y2);
  TDCLineObject* symbol = form_.AddObject(std::move(made));
  symbol->SetAnchorFromList();
  symbol->LinkObject();
  symbol->SetPokeRegion();
}

// ---- Loads, shunts and generators ----

void TDrawingReader::ReadDevice(std::string_view line, int position, TDrawingRecordType type) {
  // Used as the ID of a generator only; a load always gets "1 " and a shunt is made without one.
  const std::string code = NextDrawingToken(line, position);
  SkipDrawingComma(line, position);
  const std::int32_t bus = BusOfToken(NextDrawingToken(line, position));
  const double x1 = Scaled(line, position), y1 = Scaled(line, position);
  const double x2 = Scaled(line, position), y2 = Scaled(line, position);
  std::int16_t orientation = 0;
  double length = 0;
  // The record's direction gives the orientation: 1 right, 2 up, 3 left, 4 down. From (100, 50) to
  // (100, 20) gives 4 and a length of 30; two equal points also give 4, with length 0.
  if (x1 != x2) {
    orientation = x1 < x2 ? 1 : 3;
    length = std::abs(x2 - x1);
  } else {
    orientation = y2 > y1 ? 2 : 4;
    length = std::abs(y2 - y1);
  }
  const bool generator = type == TDrawingRecordType::Generator;
  const bool shunt = type == TDrawingRecordType::Shunt;
  // All load types of the drawing end up here and are drawn alike.
  const bool load = !generator && !shunt;
  // At a length of 40 a generator is 30 broad, a load 15 and a shunt 12.
  const double breadth = length * (generator ? kGeneratorBreadth : shunt ? kShuntBreadth : kLoadBreadth);
  const bool alongX = orientation == 1 || orientation == 3;
  // Height and width are those of the box on the screen, not along the symbol: a load of length 40
  // is 40 wide and 15 high when it lies along X, and 15 wide and 40 high when it stands.
  const double height = alongX ? breadth : length;
  const double width = alongX ? length : breadth;
  std::unique_ptr<TSwitchedBusObject> made;
  if (generator)
    made = std::make_unique<TGenObject>(&form_, KyObjectModeIdle, bus, CutDeviceID(code), x1, y1, height, width,
                                        kDeviceThickness, orientation);
  else if (shunt)
    made = std::make_unique<TSwitchedShuntObject>(&form_, KyObjectModeIdle, bus, x1, y1, height, width,
                                                  kDeviceThickness, orientation);
  else
    made = std::make_unique<TLoadObject>(&form_, KyObjectModeIdle, bus, "1 ", x1, y1, height, width,
                                         kDeviceThickness, orientation);
  TSwitchedBusObject* symbol = form_.AddObject(std::move(made));
  symbol->SetAnchorFromList();
  // The link is made first and its result asked after, so the order of the two operands matters.
  const bool linked = symbol->LinkObject() && symbol->GetLinkedObject();
  symbol->SetPokeRegion();
  // The bus's bar is linked again once it has a load; without a bar in the window this does
  // nothing.
  if (load)
    if (TBusObject* busSymbol = FirstBusSymbolOfNumber(form_, bus)) busSymbol->LinkObject();
  // A device without a partner in the case stays in the window as a bare symbol. Its fields would
  // need the nominal voltage of what it is linked to.
  if (!linked) return;
  float kV = 0;
  const double nominal = symbol->GetNominalVoltage(kV);
  // The window's own defaults go before the program's. They list the fields for this kind of
  // symbol at its nominal voltage, and no list means no fields.
  const TDefaultDrawingValues& defaults = form_.DrawingDefaults ? *form_.DrawingDefaults : KyDefaultDrawingValues();
  if (const TDDAnaTypeList* kinds = defaults.GetFieldPositions(TDefaultDrawingValues::DefaultDrawClassOf(*symbol), nominal))
    symbol->AddFields(*kinds, false);
}

// ---- Background lines and texts ----

void TDrawingReader::ReadStraightLine(std::string_view line, int position) {
  const std::string code = NextDrawingToken(line, position);
  SkipCommaAfterOneCharacter(code, line, position);
  const double x1 = Scaled(line, position), y1 = Scaled(line, position);
  const double x2 = Scaled(line, position), y2 = Scaled(line, position);
  // A plain background line: it is tied to no device, so it is neither linked nor anchored.
  auto made = std::make_unique<TLine>(&form_, KyObjectModeIdle, 0, std::int16_t{1}, 0);
  made->AddPoint(x1, y1);
  made->AddPoint(x2, y2);
  form_.AddObject(std::move(made))->SetPokeRegion();
}

void TDrawingReader::ReadText(std::string_view line, int position) {
  const std::string code = NextDrawingToken(line, position);
  SkipCommaAfterOneCharacter(code, line, position);
  const double x = Scaled(line, position), y = Scaled(line, position);
  const double size = Scaled(line, position);
  NextDrawingToken(line, position);
  // Positions count from 1 and string offsets from 0. The upper limit matters for a record that
  // stops before its text: position 30 in a line of 20 characters gives 20 and an empty text,
  // where substr would throw for an offset past the end.
  const std::size_t from = std::min(line.size(), static_cast<std::size_t>(std::max(position, 1) - 1));
  // The rest of the line is taken whole, so commas and blanks within the text survive. The object
  // is placed one text size above the record's y.
  auto made = std::make_unique<TTextObject>(&form_, KyObjectModeIdle, x, y + size,
                                            LeftJustifyText(line.substr(from), 0));
  made->SetTextSize(FontHeightOfSize(size));
  form_.AddObject(std::move(made))->SetPokeRegion();
}

// ---- Finishing pass ----

void TDrawingReader::Finish() {
  // The AC lines get their first link here, when all their records have been merged; the others
  // are linked again. This comes before the fields, pies and breakers, which are built on the
  // lines.
  form_.Objects().ForEach([](TScreenObject* object) {
    auto* branch = dynamic_cast<TMultiLineGenericObject*>(object);
    if (dynamic_cast<TACTransmissionLineObject*>(object) || dynamic_cast<TTransformerObject*>(object) ||
        dynamic_cast<TDCLineObject*>(object)) {
      branch->LinkObject();
      branch->SetPokeRegion();
    }
  });
  // These add objects to the window, so they run after the loop over its objects has ended.
  AddDrawingLineFlowFields();
  AddDrawingLinePieCharts();
  AddDrawingLineBreakers();
}

namespace {

// The AC lines of the window with both bus numbers (not the transformers or DC lines).
std::vector<TACTransmissionLineObject*> DrawingLines(TKyForm& form) {
  // Collected first, so that the callers can add fields and symbols while they go through the
  // lines without changing the list being walked.
  std::vector<TACTransmissionLineObject*> lines;
  form.Objects().ForEach([&](TScreenObject* object) {
    auto* line = dynamic_cast<TACTransmissionLineObject*>(object);
    // The callers read vertices without testing for an empty body, so such lines must be left out
    // here.
    if (line && line->FromBus != 0 && line->ToBus != 0 && line->GetLineBody()->VertexCount() > 0)
      lines.push_back(line);
  });
  return lines;
}

}  // namespace

void TDrawingReader::AddDrawingLineFlowFields() {
  // Each line gets an MW and an MVR field at both ends. The side they stand on depends on where
  // the line goes from that end, so the neighbouring vertex is looked up first.
  const TKyBuildingOptions& digits = KyBuildingOptions();
  for (TACTransmissionLineObject* symbol : DrawingLines(form_)) {
    const TLine& body = *symbol->GetLineBody();
    const int count = body.VertexCount();
    for (const bool last : {false, true}) {
      TDrawingPoint end, next;
      EndVertex(body, last, end);
      // A body of one vertex has no neighbour; next then means nothing and the default place is
      // used.
      const bool single = count < 2;
      if (!single) body.GetVertex(last ? count - 2 : 1, next.X, next.Y);
      const bool horizontal = !single && next.Y == end.Y && next.X != end.X;
      const bool down = !single && next.X == end.X && next.Y < end.Y;
      // With characters of 10 and an end at (300, 50), the fields stand at x 302, MW at y 80 and
      // MVR at 65. If the line leaves to the left, x becomes 270, which puts them over the line.
      double x = end.X + c_ / 5, mwY = end.Y + 3 * c_, mvarY = end.Y + 1.5 * c_;
      if (horizontal && next.X < end.X) x = end.X - 3 * c_;
      // A line that leaves downwards has its fields beside it, below the end: 1.5 and 3 characters
      // down instead of up.
      if (down) {
        mwY = end.Y - 1.5 * c_;
        mvarY = end.Y - 3 * c_;
      }
      // Each end names its own bus first, so the fields at the last vertex are made from ToBus to
      // FromBus.
      const std::int32_t nearBus = last ? symbol->ToBus : symbol->FromBus;
      const std::int32_t farBus = last ? symbol->FromBus : symbol->ToBus;
      const auto addField = [&](double y, std::int16_t kind, const char* unit) {
        auto* field = AdoptField(form_,
                                 std::make_unique<TLineAnaObject>(&form_, x, y, nearBus, farBus, symbol->Circuit, kind,
                                                                  static_cast<std::int16_t>(digits.LineFieldDigits1),
                                                                  static_cast<std::int16_t>(digits.LineFieldDigits2),
                                                                  0.0F),
                                 unit, kLineFieldColour);
        field->AttachToAnchor(symbol, true);
        field->LinkObject();
        field->SetPokeRegion();
      };
      addField(mwY, 0, "MW");
      addField(mvarY, 1, "MVR");
    }
  }
}

void TDrawingReader::AddDrawingLinePieCharts() {
  for (TACTransmissionLineObject* symbol : DrawingLines(form_)) {
    // The pie sits halfway along the body. Its size follows the drawing: a larger side of 5000
    // gives 100. GetPointAtFraction also fills dx and dy, which aren't needed here.
    double x = 0, y = 0, dx = 0, dy = 0;
    symbol->GetLineBody()->GetPointAtFraction(0.5, x, y, dx, dy);
    form_.CreateLinePieChart(symbol->FromBus, symbol->ToBus, symbol->Circuit, symbol, x, y, m_ / 50);
  }
}

void TDrawingReader::AddDrawingLineBreakers() {
  for (TACTransmissionLineObject* symbol : DrawingLines(form_)) {
    const TLine& body = *symbol->GetLineBody();
    const int count = body.VertexCount();
    // From four vertices on, the breakers sit in the middle of the first and the last segment.
    // Shorter bodies have them 5 % in from the ends: a straight line from x 0 to 1000 gets them at
    // 50 and 950, where the middle would put both on one spot.
    const bool middles = count >= 4;
    // The first segment's point and the last segment's (one vertex: that vertex twice).
    const auto pointOf = [&](int segment, double fraction) {
      TDrawingPoint a, b;
      body.GetVertex(std::clamp(segment, 0, count - 1), a.X, a.Y);
      body.GetVertex(std::clamp(segment + 1, 0, count - 1), b.X, b.Y);
      return TDrawingPoint{a.X + (b.X - a.X) * fraction, a.Y + (b.Y - a.Y) * fraction};
    };
    const TDrawingPoint first = pointOf(0, middles ? 0.5 : 0.05);
    const TDrawingPoint last = pointOf(count - 2, middles ? 0.5 : 0.95);
    // Both breakers get an eighth of the pies' size: 12.5 for a drawing whose larger side is 5000.
    for (const TDrawingPoint& at : {first, last})
      form_.CreateBreakerSymbol(symbol->FromBus, symbol->ToBus, symbol->Circuit, symbol, at.X, at.Y, m_ / 400);
  }
}

}  // namespace ky
