// The BPA machines MMG2 to MMG6: inertia from the kinetic energy, the card accessors and
// the MG and M cards. Columns are 1-based; a field with n implied decimals holds an integer
// count of 10^-n when it has no decimal separator.
//
// MG card: 4-11 bus name, 12-15 base kV, 16 ID, 17-22 kinetic energy in MW s (0), 29-32
// the card's MVA base (0), 33-36 Ra (4), 37-41 X'd (4), 42-46 X'q (4), 47-51 Xd (4), 52-56
// Xq (4), 57-60 T'do (2; 998.5 or more marks MMG2), 61-63 T'qo (2), 64-68 N (4), 69-73 A
// (4), 74-77 B (2), 78-80 damping (2).
// M card: 17-21 MVA base, 38-42 X''d (4), 43-47 X''q (4), 48-51 T''do (4), 52-55 T''qo (4).
// Values are kept as the cards hold them (on the card's base; the energy in MW s).
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/FieldNumbers.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Gen.h"
#include "objects/PutDataRefusals.h"
#include "stability/records/MachineModels.h"
#include "stability/records/TSRecordParts.h"
#include "stability/records/TSSolution.h"

namespace ky {

namespace {

// Reads, holds and writes MMG machine data as pairs of MG and M cards. One table ties card columns
// to a field type and sub-index, and reading walks the model's own parameter list through that
// table. Writing takes parameters 1 to 5 by index and the rest through CardParameter, where a
// model maps a card field to its parameter index. On a generator with a positive MVA base the
// inertia is derived from parameter 1, the kinetic energy, so the display, the value query and
// edits of H go through GetInertia. Two free functions at the end reach the same code from a
// generic record.
constexpr std::uint16_t kMMGEMWS = 2787;
constexpr std::uint16_t kMMGRa = 1820;
constexpr std::uint16_t kMMGXd = 1822;
constexpr std::uint16_t kMMGXq = 1823;
constexpr std::uint16_t kMMGTdo = 1824;
constexpr std::uint16_t kMMGTqo = 1825;
constexpr std::uint16_t kMMGH = 1816;
constexpr std::uint16_t kMMGN = 1927;
constexpr std::uint16_t kMMGA = 1877;
constexpr std::uint16_t kMMGB = 1881;

// A row places one parameter on one of the two cards. Sub-indices count differently by field: for
// the reactances 0, 1 and 2 are the synchronous, transient and subtransient values, while for the
// time constants 0 is already the transient value and 1 the subtransient one.
struct TMMGCardColumns {
  std::uint16_t FieldType;
  int SubIndex;
  bool OnMCard;
  int Column, Width, Decimals;
};

constexpr TMMGCardColumns kMMGCardColumns[] = {
    {kMMGEMWS, 0, false, 17, 6, 0}, {kMMGRa, 0, false, 33, 4, 4}, {kMMGXd, 1, false, 37, 5, 4},
    {kMMGXq, 1, false, 42, 5, 4},   {kMMGXd, 0, false, 47, 5, 4}, {kMMGXq, 0, false, 52, 5, 4},
    {kMMGTdo, 0, false, 57, 4, 2},  {kMMGTqo, 0, false, 61, 3, 2}, {kMMGN, 0, false, 64, 5, 4},
    {kMMGA, 0, false, 69, 5, 4},    {kMMGB, 0, false, 74, 4, 2},  {kMMGXd, 2, true, 38, 5, 4},
    {kMMGXq, 2, true, 43, 5, 4},    {kMMGTdo, 1, true, 48, 4, 4}, {kMMGTqo, 1, true, 52, 4, 4}};

// The generator's MVA base, or 0 without a generator or with a base that is not positive
// (the record's own H then stands).
double MMGGeneratorBase(const TGenBPAMMGMachineModel& record) {
  const TGen* gen = record.GetGen();
  const double m = gen ? static_cast<double>(gen->GetMVABase()) : 0.0;
  // NaN already fails the comparison; the finite test catches an infinite base, which would turn
  // the inertia into 0.
  return m > 0 && std::isfinite(m) ? m : 0.0;
}

// Columns 4-16: bus name (8), base kV (4), ID (1).
std::string MMGCardKey(const TGen* gen) {
  // GetID's result may be a temporary, so the trimmed view is copied into id within the same
  // statement. The card has one column for it: an ID of 12 goes out as 1, and a missing generator
  // leaves a blank.
  const std::string id(TrimBlankView(gen ? gen->GetID() : std::string()));
  return TSCardBusColumns(gen) + LeftJustifyText(id.substr(0, 1), 1);
}

}  // namespace

// Keeps the stored H in step when parameter 1 is written: 300 MW s on a 100 MVA generator gives H
// = 3. Without a usable base this step leaves H alone.
void TGenBPAMMGMachineModel::SetParameterValue(int index, double value) {
  TTSGenericSynchMachineModel::SetParameterValue(index, value);
  if (index == 1)
    if (const double m = MMGGeneratorBase(*this); m > 0) values_.H = static_cast<float>(value / m);
}

// Divides afresh at each call, so a change of the generator's MVA base shows at once, while
// values_.H still holds the quotient of the last energy write. The cast to float matches the
// precision of the stored H.
double TGenBPAMMGMachineModel::GetInertia() const {
  const double m = MMGGeneratorBase(*this);
  return m > 0 ? static_cast<double>(static_cast<float>(GetParameterValue(1) / m)) : values_.H;
}

// Takes X''d where the model has a parameter for it (index 7 in MMG5 and MMG6) and otherwise X'd,
// parameter 5.
bool TGenBPAMMGMachineModel::GetFaultImpedance(double& r, double& x) const {
  r = GetParameterValue(2);
  x = CardParameter(TCardField::Xdpp) > 0 ? GetCardXdpp() : GetParameterValue(5);
  return true;
}

// The answer is a 1-based parameter index, 0 for a field the model lacks, or a negative number for
// one that reads as 999. Models override this default of 0.
int TGenBPAMMGMachineModel::CardParameter(TCardField) const { return 0; }

// Damping has no parameter index and lives in values_.D, so it is handled before the lookup. The
// 999 serves MMG2's T'do and lies above the 998.5 by which an MG card marks that model.
double TGenBPAMMGMachineModel::GetCardValue(TCardField field) const {
  if (field == TCardField::D) return values_.D;
  const int index = CardParameter(field);
  if (index < 0) return 999;
  return index > 0 ? GetParameterValue(index) : 0.0;
}

// A write to a field whose index is 0 or negative is dropped without a message, so setting T'do on
// an MMG2 changes nothing.
void TGenBPAMMGMachineModel::SetCardValue(TCardField field, double value) {
  if (field == TCardField::D) {
    values_.D = static_cast<float>(value);
    return;
  }
  if (const int index = CardParameter(field); index > 0) SetParameterValue(index, value);
}

std::string TGenBPAMMGMachineModel::SGGetFieldText(std::uint16_t t, int l, std::uint8_t width, std::uint8_t decimals,
                                                   int reserved) const {
  if (t == kMMGH && l == 0) return KyTSSingleText(width, decimals, static_cast<float>(GetInertia()));
  return TTSGenericSynchMachineModel::SGGetFieldText(t, l, width, decimals, reserved);
}

bool TGenBPAMMGMachineModel::PutDataText(std::uint16_t t, const std::string& value, const std::string& extraText,
                                         int l) {
  // With no usable base the inertia is an ordinary stored value and the base class takes the edit.
  // Otherwise H cannot be set on its own, as the next read would derive it from the energy again.
  const double m = MMGGeneratorBase(*this);
  if (t != kMMGH || l != 0 || m <= 0) return TTSGenericSynchMachineModel::PutDataText(t, value, extraText, l);
  // The inertia it shows already (a file written by the program carries it) is taken.
  const std::optional<double> h = StrictRealText(TrimBlankView(value));
  // Both sides are compared as floats, since the inertia is formed in single precision. With 300
  // MW s over 100 MVA the text 3 is accepted and changes nothing, while 3.5, or text that is no
  // number, is refused with a note.
  if (h && static_cast<float>(*h) == static_cast<float>(GetInertia())) return true;
  NoteKyValueRefusal("on a generator the inertia is the kinetic energy TSEMWS (" + FormatRealRoundTrip(GetParameterValue(1)) +
                     " MW s) over the generator's MVA base (" + FormatRealRoundTrip(m) + " MVA); write TSEMWS to change it");
  return false;
}

long double TGenBPAMMGMachineModel::SGGetValue(std::uint16_t t, int l, int mode, bool& valid) const {
  if (t == kMMGH && l == 0) {
    // This path returns before the base method, so it has to set valid itself.
    valid = true;
    return GetInertia();
  }
  return TTSGenericSynchMachineModel::SGGetValue(t, l, mode, valid);
}

// ---- the models ----

using TMMGField = TGenBPAMMGMachineModel::TCardField;

// The values are the energy, Ra, Xd, Xq and X'd, in index order. The base defaults run first, so
// that the energy written here also settles H when there is a generator base.
void TGenBPAMMG2MachineModel::SetDefaultValues() {
  TGenBPAMMGMachineModel::SetDefaultValues();
  const double defaults[] = {300, 0, 2.1, 0.5, 0.2};
  for (int i = 0; i < 5; ++i) SetParameterValue(i + 1, defaults[i]);
}

// MMG2 has no T'do parameter, and -1 makes GetCardValue answer 999 for it instead of 0.
int TGenBPAMMG2MachineModel::CardParameter(TCardField field) const { return field == TMMGField::Tdop ? -1 : 0; }

// Adds T'do, N, A and B as parameters 6 to 9 behind the five of MMG2; the order must match
// CardParameter below.
void TGenBPAMMG3MachineModel::SetDefaultValues() {
  TGenBPAMMG2MachineModel::SetDefaultValues();
  const double defaults[] = {6.55, 8.73, 0.95, 0.05};
  for (int i = 0; i < 4; ++i) SetParameterValue(i + 6, defaults[i]);
}

// T'do is a real parameter here, so the -1 of MMG2 must not come through; the default therefore
// returns 0 and does not ask the parent.
int TGenBPAMMG3MachineModel::CardParameter(TCardField field) const {
  switch (field) {
    case TMMGField::Tdop: return 6;
    case TMMGField::N: return 7;
    case TMMGField::A: return 8;
    case TMMGField::B: return 9;
    default: return 0;
  }
}

void TGenBPAMMG4MachineModel::SetDefaultValues() {
  TGenBPAMMG3MachineModel::SetDefaultValues();
  SetParameterValue(10, 0.3);
  SetParameterValue(11, 0.75);
}

// Adds X'q and T'qo and leaves the other fields to MMG3, whose indices 6 to 9 still hold.
int TGenBPAMMG4MachineModel::CardParameter(TCardField field) const {
  if (field == TMMGField::Xqp) return 10;
  if (field == TMMGField::Tqop) return 11;
  return TGenBPAMMG3MachineModel::CardParameter(field);
}

// Starts again from MMG2's five values, because indices 6 to 15 have another meaning here than in
// MMG3 and MMG4: index 6 is X'q, not T'do. T'qo, index 10, defaults to 0.
void TGenBPAMMG5MachineModel::SetDefaultValues() {
  TGenBPAMMG2MachineModel::SetDefaultValues();
  const double defaults[] = {0.3, 0.18, 0.18, 6.55, 0, 0.03, 0.05, 8.73, 0.95, 0.05};
  for (int i = 0; i < 10; ++i) SetParameterValue(i + 6, defaults[i]);
}

int TGenBPAMMG5MachineModel::CardParameter(TCardField field) const {
  switch (field) {
    case TMMGField::Xqp: return 6;
    case TMMGField::Xdpp: return 7;
    case TMMGField::Xqpp: return 8;
    case TMMGField::Tdop: return 9;
    case TMMGField::Tqop: return 10;
    case TMMGField::Tdopp: return 11;
    case TMMGField::Tqopp: return 12;
    case TMMGField::N: return 13;
    case TMMGField::A: return 14;
    case TMMGField::B: return 15;
    default: return 0;
  }
}

// Same layout as MMG5; the one default that differs is T'qo, 0.75 instead of 0.
void TGenBPAMMG6MachineModel::SetDefaultValues() {
  TGenBPAMMG5MachineModel::SetDefaultValues();
  SetParameterValue(10, 0.75);
}

int TGenBPAMMG6MachineModel::CardParameter(TCardField field) const {
  return TGenBPAMMG5MachineModel::CardParameter(field);
}

// ---- the cards ----

double TGenBPAMMGMachineModel::BPAMachineCardField(std::uint16_t fieldType, int subIndex, const std::string& mgCard,
                                                   const std::string& mCard) {
  for (const TMMGCardColumns& c : kMMGCardColumns)
    if (c.FieldType == fieldType && c.SubIndex == subIndex)
      return TSCardNumber(c.OnMCard ? mCard : mgCard, c.Column, c.Width, c.Decimals);
  // A parameter without a row in the table reads as 0, not as an error.
  return 0;
}

bool TGenBPAMMGMachineModel::ReadBPAMachineCards(const std::string& mgCard, const std::string& mCard,
                                                 std::string& errorText) {
  // Every field is checked before the first one is stored, so a bad card leaves the record as it
  // was. Fields the model does not use are checked too.
  for (const TMMGCardColumns& c : kMMGCardColumns) {
    errorText = TSCardNumberError(c.OnMCard ? mCard : mgCard, c.OnMCard ? "M" : "MG", c.Column, c.Width);
    if (!errorText.empty()) return false;
  }
  for (const int column : {29, 78}) {
    // The width works out to 4 for column 29 and 3 for column 78, the same widths as in the reads
    // below.
    errorText = TSCardNumberError(mgCard, "MG", column, 3 + (column == 29 ? 1 : 0));
    if (!errorText.empty()) return false;
  }
  const TTSModelClass& cls = ModelClass();
  for (int i = 1; i <= cls.NumberOfSingleParameters(); ++i) {
    int sub = 0;
    // ParameterByIndex gives the field type and fills sub, and the pair selects the card column,
    // so the model's parameter list decides what is read.
    const std::uint16_t t = cls.ParameterByIndex(i, false, sub);
    SetParameterValue(i, BPAMachineCardField(t, sub, mgCard, mCard));
  }
  values_.D = static_cast<float>(TSCardNumber(mgCard, 78, 3, 2));
  SetCardMVABase(TSCardNumber(mgCard, 29, 4, 0));
  return true;
}

std::string TGenBPAMMGMachineModel::MCardText() const {
  const double m = MachineMVABase();
  const double b = GetSystem() ? GetSystem()->TSSolution().BaseForDisplay(this) : m;
  // Factor from the machine base to the display base: 0.2 on 200 MVA goes out as 0.1 when the
  // display base is 100 MVA. A zero machine base, or a record without a system, gives a factor of
  // 1.
  const double s = m != 0 ? b / m : 1.0;
  std::string text = "M  " + MMGCardKey(GetGen());
  text += TSCardNumberText(5, m);
  // The key ends at column 16 and the MVA base at 21; 16 blanks bring X''d to column 38. Any
  // change of width here shifts the fields behind it.
  text += std::string(16, ' ');
  text += TSCardNumberText(5, GetCardXdpp() * s);
  text += TSCardNumberText(5, GetCardXqpp() * s);
  text += TSCardNumberText(4, GetCardTdopp());
  text += TSCardNumberText(4, GetCardTqopp());
  return text;
}

std::string TGenBPAMMGMachineModel::MGCardText() const {
  const double m = MachineMVABase();
  const double b = GetSystem() ? GetSystem()->TSSolution().BaseForDisplay(this) : m;
  const double s = m != 0 ? b / m : 1.0;
  std::string text = "MG " + MMGCardKey(GetGen());
  // Energy, time constants, saturation values and damping go out unscaled; resistance and
  // reactances take the factor s.
  text += TSCardNumberText(6, GetParameterValue(1));
  text += std::string(6, ' ');
  text += TSCardNumberText(4, m);
  text += TSCardNumberText(4, GetParameterValue(2) * s);
  // The card puts the transient reactances before the synchronous ones, so parameter 5 comes ahead
  // of 3 and 4.
  text += TSCardNumberText(5, GetParameterValue(5) * s);
  text += TSCardNumberText(5, GetCardXqp() * s);
  text += TSCardNumberText(5, GetParameterValue(3) * s);
  text += TSCardNumberText(5, GetParameterValue(4) * s);
  text += TSCardNumberText(4, GetCardTdop());
  text += TSCardNumberText(3, GetCardTqop());
  text += TSCardNumberText(5, GetCardN());
  text += TSCardNumberText(5, GetCardA());
  text += TSCardNumberText(4, GetCardB());
  text += TSCardNumberText(3, GetCardD());
  return text;
}

// Appends the M card before the MG card and returns the number of lines added.
int TGenBPAMMGMachineModel::WriteBPACards(std::vector<std::string>& lines) const {
  lines.push_back(MCardText());
  lines.push_back(MGCardText());
  return 2;
}

bool ReadBPAMMGMachineCards(TTSGenericObject& record, const std::string& mgCard, const std::string& mCard,
                            std::string& errorText) {
  auto* mmg = dynamic_cast<TGenBPAMMGMachineModel*>(&record);
  if (!mmg) {
    errorText = "the MG and M cards fill only the BPA machines MMG2 to MMG6, not " + record.KindAndTypeText();
    return false;
  }
  return mmg->ReadBPAMachineCards(mgCard, mCard, errorText);
}

std::vector<std::string> BPAMMGMachineCardLines(const TTSGenericObject& record) {
  std::vector<std::string> lines;
  // A record of another kind gives an empty list, not an error.
  if (const auto* mmg = dynamic_cast<const TGenBPAMMGMachineModel*>(&record)) mmg->WriteBPACards(lines);
  return lines;
}

}  // namespace ky
