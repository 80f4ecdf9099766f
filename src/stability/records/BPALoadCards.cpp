// The BPA load cards: LA and LB (the static types) and MI, ML, MJ, MK (the induction motors).
// Columns are 1-based; a field with n implied decimals holds an integer count of 10^-n when
// it has no decimal separator. Every field is written at the column its reader takes it
// from, so a written card reads back.
//
// LA / LB: card field i (1 to 10) at column 5i + 23, 5 wide, 3 decimals; LA field i is
// parameter i; LB fields 1-6 are parameters 1-6 and fields 9, 10 parameters 7, 8 (its
// fields 7 and 8 are written with parameters 7 and 8 too, and not read).
// MI: 16 card ID, 17-22 Emws (0), 23-25 share (2), 29-32 MVA base (0), 33-57 Rs, Xs, Xm, Rr,
// Xr (5 wide, 4), 58-60 Vi (2), 61-64 Ti (2), 65-74 A, B (5 wide, 4), 80 S = 1.0 flag (0).
// ML: 16 "S" for the slip flag, 17-22 Tj (5), 23-25 share (3), 26-29 Kl (4), 30-32 Pmin (0),
// then as MI from 33 to 74, 75-79 slip (4), 80 the S = 1.0 flag; the zone form MJ and the
// area form MK carry the card ID in column 16 and no slip flag.
#include <string>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "stability/records/LoadModels.h"
#include "stability/records/TSRecordParts.h"

namespace ky {

namespace {

struct TField {
  int Column, Width, Decimals;
};

// A number in exactly Width columns (as the machine cards write theirs).
std::string CardNumber(int width, double value) { return TSCardNumberText(width, value); }

// Puts text at a 1-based column, padding the line with blanks up to it.
void PutAt(std::string& line, int column, const std::string& text) {
  const auto at = static_cast<std::size_t>(column - 1);
  if (line.size() < at) line.resize(at, ' ');
  line.replace(at, std::min(text.size(), line.size() - at), text);
}

// The name (8 columns) and nominal kV (4 columns) of a bus, from column 4.
std::string BusKey(const TBus* bus) {
  return LeftJustifyText(bus ? bus->GetName().substr(0, 8) : std::string(), 8) +
         CardNumber(4, bus ? bus->GetNomVolt() : 0.0);
}

const TBus* OwnerBus(const TKyObject* owner) {
  if (const auto* load = dynamic_cast<const TBusLoad*>(owner)) return load->GetBus();
  return dynamic_cast<const TBus*>(owner);
}

std::string Prefix(const std::string& text, std::size_t n) { return text.substr(0, std::min(n, text.size())); }

// False with the reason when one of the fields holds no number.
bool FieldsRead(const std::string& card, const std::string& name, const std::vector<TField>& fields,
                std::string& errorText) {
  for (const TField& f : fields) {
    errorText = TSCardNumberError(card, name, f.Column, f.Width);
    if (!errorText.empty()) return false;
  }
  return true;
}

double FieldValue(const std::string& card, const TField& f) {
  return TSCardNumber(card, f.Column, f.Width, f.Decimals);
}

bool IsLA(const TTSGenericObject& record) { return record.ModelClass().NumberOfSingleParameters() == 10; }

// The parameter an LA or LB card field holds (0: none).
int LoadCardParameter(bool la, int field) {
  if (la) return field;
  if (field <= 6) return field;
  return field >= 9 ? field - 2 : 0;
}

std::string CardName(const std::string& card) { return TrimBlank(Prefix(card, 2)); }

}  // namespace

bool ReadBPALoadCard(TTSGenericObject& record, const std::string& card, std::string& errorText) {
  const bool la = IsLA(record);
  std::vector<TField> fields;
  for (int i = 1; i <= 10; ++i)
    if (LoadCardParameter(la, i) > 0) fields.push_back({5 * i + 23, 5, 3});
  if (!FieldsRead(card, la ? "LA" : "LB", fields, errorText)) return false;
  for (int i = 1; i <= 10; ++i)
    if (const int p = LoadCardParameter(la, i); p > 0) record.SetParameterValue(p, FieldValue(card, {5 * i + 23, 5, 3}));
  return true;
}

std::string BPALoadCardText(const TTSGenericObject& record) {
  const bool la = IsLA(record);
  std::string line = la ? "LA " : "LB ";
  const TKyObject* owner = record.GetOwner();
  if (const TBus* bus = OwnerBus(owner); bus && dynamic_cast<const TBusLoad*>(owner) == nullptr) {
    line += BusKey(bus) + std::string(12, ' ');
  } else if (const auto* zone = dynamic_cast<const TZone*>(owner)) {
    line += std::string(12, ' ') + LeftJustifyText(Prefix(zone->GetName(), 2), 2) + std::string(10, ' ');
  } else if (const auto* area = dynamic_cast<const TArea*>(owner)) {
    line += std::string(14, ' ') + LeftJustifyText(Prefix(area->GetName(), 10), 10);
  } else {
    // No key of its own: blanks keep the fields at their columns.
    line += std::string(24, ' ');
  }
  for (int i = 1; i <= 10; ++i) {
    const int p = la ? i : (i <= 6 ? i : (i <= 8 ? i : i - 2));
    PutAt(line, 5 * i + 23, CardNumber(5, record.GetParameterValue(p)));
  }
  return line;
}

// ---- the motors ----

bool TBPAGenericInductionMotorModel::GetInductionMotorData(TTSInductionMotorData& d) const {
  d = TTSInductionMotorData{};
  const int first = ModelClass().NumberOfIntegerParameters() > 0 ? 6 : 4;  // Rs
  d.Ra = GetParameterValue(first);
  d.Xa = GetParameterValue(first + 1);
  d.Xm = GetParameterValue(first + 2);
  d.R1 = GetParameterValue(first + 3);
  d.X1 = GetParameterValue(first + 4);
  d.A = GetParameterValue(first + 7);
  d.B = GetParameterValue(first + 8);
  return true;
}

bool TBPAGenericInductionMotorModel::ReadBPACard(const std::string& card, std::string& errorText) {
  const int count = ModelClass().NumberOfIntegerParameters() + ModelClass().NumberOfSingleParameters();
  std::vector<TField> fields;
  for (int i = 1; i <= count; ++i) {
    TField f{};
    if (!BPACardField(i, f.Column, f.Decimals, f.Width)) continue;
    if (f.Decimals >= 0) fields.push_back(f);
  }
  if (!FieldsRead(card, CardName(card), fields, errorText)) return false;
  for (int i = 1; i <= count; ++i) {
    TField f{};
    if (!BPACardField(i, f.Column, f.Decimals, f.Width)) continue;
    // The slip flag: "S" gives 1, anything else 0.
    const double value = f.Decimals < 0 ? (TSCardColumns(card, f.Column, 1) == "S" ? 1.0 : 0.0) : FieldValue(card, f);
    SetParameterValue(i, value);
  }
  const std::string id = TSCardColumns(card, 16, 1);
  if (ModelClass().NumberOfIntegerParameters() == 0 || CardName(card) == "MJ" || CardName(card) == "MK")
    CardID = id.empty() ? ' ' : id[0];
  return true;
}

bool TBPAInductionMotorModelI::BPACardField(int index, int& column, int& decimals, int& width) const {
  static const TField kFields[] = {{17, 6, 0}, {23, 3, 2}, {29, 4, 0}, {33, 5, 4}, {38, 5, 4}, {43, 5, 4}, {48, 5, 4},
                                   {53, 5, 4}, {58, 3, 2}, {61, 4, 2}, {65, 5, 4}, {70, 5, 4}, {80, 1, 0}};
  if (index < 1 || index > 13) return false;
  const TField& f = kFields[index - 1];
  column = f.Column, width = f.Width, decimals = f.Decimals;
  return true;
}

bool TBPAInductionMotorModelL::BPACardField(int index, int& column, int& decimals, int& width) const {
  // Decimals -1: the slip flag.
  static const TField kFields[] = {{16, 1, -1}, {17, 6, 5}, {23, 3, 3}, {26, 4, 4}, {30, 3, 0}, {33, 5, 4},
                                   {38, 5, 4},  {43, 5, 4}, {48, 5, 4}, {53, 5, 4}, {58, 3, 2}, {61, 4, 2},
                                   {65, 5, 4},  {70, 5, 4}, {75, 5, 4}, {80, 1, 0}};
  if (index < 1 || index > 16) return false;
  const TField& f = kFields[index - 1];
  column = f.Column, width = f.Width, decimals = f.Decimals;
  return true;
}

std::string TBPAInductionMotorModelI::BPACardText() const {
  std::string line = "MI " + BusKey(OwnerBus(GetOwner())) + std::string(1, CardID == 0 ? ' ' : CardID);
  for (int i = 1; i <= 13; ++i) {
    int column = 0, decimals = 0, width = 0;
    BPACardField(i, column, decimals, width);
    PutAt(line, column, CardNumber(width, GetParameterValue(i)));
  }
  return line;
}

std::string TBPAInductionMotorModelL::BPACardText() const {
  const TKyObject* owner = GetOwner();
  std::string line;
  if (const TBus* bus = OwnerBus(owner)) {
    line = "ML " + BusKey(bus) + (GetParameterValue(1) > 0 ? "S" : " ");
  } else if (const auto* zone = dynamic_cast<const TZone*>(owner)) {
    line = "MJ " + LeftJustifyText(Prefix(zone->GetName(), 2), 2) + std::string(10, ' ') + std::string(1, CardID);
  } else if (const auto* area = dynamic_cast<const TArea*>(owner)) {
    line = "MK " + LeftJustifyText(Prefix(area->GetName(), 10), 10) + std::string(2, ' ') + std::string(1, CardID);
  } else {
    line = "ML " + std::string(13, ' ');
  }
  for (int i = 2; i <= 16; ++i) {
    int column = 0, decimals = 0, width = 0;
    BPACardField(i, column, decimals, width);
    PutAt(line, column, CardNumber(width, GetParameterValue(i)));
  }
  return line;
}

}  // namespace ky
