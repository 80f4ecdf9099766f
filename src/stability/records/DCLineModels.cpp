// The DC line model records: the BPA_D sheet, its D cards and the case file reader.
//
// D card (columns 1-based): 1-3 "D  ", 4-11 the end's bus name, 12-15 the converter base kV,
// then TC 16-20 (4 implied decimals), TV 21-25 (4), T1 26-30 (4), T2 31-35 (4), T3 36-40 (4),
// KA 41-45 (2), the control mode letter 46 ("P" 1, anything else 0), IMAX 47-50 (3),
// IMARGIN 51-56 (1), ALPHASTOP 57-61 (1), TD 62-66 (4), blanks 67-71, VLIM 72-74 (3), blanks
// 75-79, MSU 80.
#include "stability/records/DCLineModels.h"

#include <utility>

#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/dc/DCLine.h"
#include "objects/KyObjectText.h"
#include "stability/records/TSRecordParts.h"

namespace ky {

namespace {

// Field types of the parameters. One type serves several parameters, told apart by the sub-index;
// kT alone covers T1, T2 and T3 of both ends.
constexpr std::uint16_t kMode = 167, kMSU = 2838, kTc = 1808, kTV = 1843, kT = 1831, kKa = 1797, kImax = 1027,
                        kMargin = 814, kAlphaMin = 515, kTd = 1950, kVlim = 1974;

// One parameter: its field type and sub-index, its name, and the value a record gets from
// SetDefaultValues.
struct TDCLineModelsRow {
  std::uint16_t FieldType;
  int SubIndex;
  const char* Name;
  float Default;
};

// The row order is the parameter numbering: row 0 is parameter 1. The card table and the reader
// and writer count on the rectifier's value being directly followed by the inverter's, as with
// TC_r at 5 and TC_i at 6, so a row inserted or moved here shifts the numbers used there.
const std::vector<TDCLineModelsRow>& DCLineModelsRows() {
  static const std::vector<TDCLineModelsRow> rows = {
      {kMode, 0, "ControlMode_r", 0}, {kMode, 1, "ControlMode_i", 0}, {kMSU, 0, "MSU_r", 0},
      {kMSU, 1, "MSU_i", 0},          {kTc, 0, "TC_r", 0},            {kTc, 1, "TC_i", 0},
      {kTV, 0, "TV_r", 0.09F},        {kTV, 1, "TV_i", 0.09F},        {kT, 0, "T1_r", 0.03F},
      {kT, 1, "T1_i", 0.03F},         {kT, 2, "T2_r", 4.6F},          {kT, 3, "T2_i", 4.6F},
      {kT, 4, "T3_r", 0},             {kT, 5, "T3_i", 0},             {kKa, 0, "KA_r", 249},
      {kKa, 1, "KA_i", 249},          {kImax, 0, "IMAX_r", 1.5F},     {kImax, 1, "IMAX_i", 1.5F},
      {kMargin, 0, "IMARGIN_r", 0.1F}, {kMargin, 1, "IMARGIN_i", 0.1F}, {kAlphaMin, 0, "ALPHASTOP_r", 90},
      {kAlphaMin, 1, "ALPHASTOP_i", 90}, {kTd, 0, "TD_r", 0.05F},     {kTd, 1, "TD_i", 0.05F},
      {kVlim, 0, "VLIM_r", 0.7F},     {kVlim, 1, "VLIM_i", 0.7F}};
  return rows;
}

// The descriptions of the parameter fields, behind the column header and the converter end.
const char* FieldText(std::uint16_t fieldType) {
  // A type without a text gives null, which the class's Describe turns into an empty description.
  switch (fieldType) {
    case kMode: return "Control Mode: 0 = power control; 1 = current control";
    case kAlphaMin:
      return "Minimum firing angle in degress for operation of this sation as an inverter. The minimum firing angle "
             "for rectifier operation is specified in the power flow data";
    case kMargin: return "Current margin in per unit";
    case kImax: return "Overload current capability in per unit";
    case kKa: return "Current Regulotr gain in per unit DC voltage diviced by per unit DC current";
    case kTc: return "Current measuring circuit time constant in seconds";
    case kT: return "Current regulator time constant in seconds";
    case kTV: return "Voltage measuring circuit time constant in seconds";
    case kTd: return "Commutating voltage time constant in seconds";
    case kVlim: return "percent of rated terminal voltage where current limiting begins";
    case kMSU:
      return "Margin switching unit key.  A zero indicates that this situation has a margin switching unit, "
             "otherwise a margin swithcing unit is assumed not to exist for this station";
    default: return nullptr;
  }
}

// One numeric field of the card: columns, implied decimals and the rectifier's parameter.
struct TCardField {
  int Start;
  int Width;
  int Decimals;
  // Number of the rectifier's parameter; the inverter's is this plus 1.
  int Index;
};
// The control mode letter in column 46 is not a number, so it is left out here and handled apart
// by the reader and the writer. As an example, 500 in columns 16-20 with 4 implied decimals is
// 0.05 and goes to parameter 5 (TC_r), or 6 on the inverter's card.
constexpr TCardField kCardFields[] = {{16, 5, 4, 5},  {21, 5, 4, 7},  {26, 5, 4, 9},  {31, 5, 4, 11},
                                      {36, 5, 4, 13}, {41, 5, 2, 15}, {47, 4, 3, 17}, {51, 6, 1, 19},
                                      {57, 5, 1, 21}, {62, 5, 4, 23}, {72, 3, 3, 25}, {80, 1, 0, 3}};

std::string DCLineModelsCardNumber(int width, double value) { return TSCardNumberText(width, value); }

}  // namespace

const TTSModelClass& TBPADDCLineModel::StaticClass() {
  static const TTSModelClass cls(
      TKyObjectClassSpec{"TBPADDCLineModel", &TTSGenericDCLineModel::StaticClass(), {}, {}, {}}, [] {
        TTSModelInfo info;
        info.ModelType = "BPA_D";
        info.KindName = "DC Line Model";
        info.ModelId = 7010;
        info.Support = KyTSSupportOwn | KyTSSupportBPA;
        info.FullySupported = true;
        info.EngineClass = "TTxDCLine_BPAD";
        info.Attachment = TTSAttachment::DCLine;
        // The integer parameters are the first four rows (both control modes, both MSU keys) and
        // the other 22 rows are singles; the two counts must add up to the 26 rows of the table.
        info.IntegerParameters = 4;
        info.SingleParameters = 22;
        for (const TDCLineModelsRow& row : DCLineModelsRows()) info.Parameters.push_back({row.FieldType, row.SubIndex, row.Name});
        info.Describe = [](const TTSModelClass& c, std::uint16_t t, int l) -> std::u16string {
          int count = 0;
          const char* text = FieldText(t);
          // Answers only for a field and location that the class really has as a parameter.
          if (text == nullptr || c.HasParameter(t, l, count) <= 0) return {};
          // The parity of the sub-index gives the converter end: T2_i has sub-index 3, which is
          // odd, so it is described as Inverter.
          return c.SGGetColHeader(t, l, nullptr) + (l % 2 == 0 ? u": Rectifier " : u": Inverter ") +
                 UTF8ToWide(text);
        };
        info.Make = [](TPowerSystem* s, TKyObject* o) {
          return std::unique_ptr<TTSGenericObject>(std::make_unique<TBPADDCLineModel>(s, o));
        };
        return info;
      }());
  return cls;
}

const TKyObjectClass& TBPADDCLineModel::Class() const { return StaticClass(); }

void TBPADDCLineModel::SetDefaultValues() {
  // Parameters are numbered from 1, table rows from 0.
  for (std::size_t i = 0; i < DCLineModelsRows().size(); ++i) SetParameterValue(static_cast<int>(i) + 1, DCLineModelsRows()[i].Default);
}

// One card holds one end's data, so a full record takes two calls, one per end. The end not named
// keeps its values.
bool TBPADDCLineModel::ReadBPADCard(const std::string& card, bool rectifier, std::string& errorText) {
  const int shift = rectifier ? 0 : 1;
  std::vector<std::pair<int, double>> values;
  for (const TCardField& f : kCardFields) {
    // A garbled number is refused rather than read as 0.
    errorText = TSCardNumberError(card, "D", f.Start, f.Width);
    if (!errorText.empty()) return false;
    // Values are collected first and stored after the loop, so a card refused at a later field
    // leaves the record as it was.
    values.emplace_back(f.Index + shift, TSCardNumber(card, f.Start, f.Width, f.Decimals));
  }
  const std::string mode = TSCardColumns(card, 46, 1);
  for (const auto& [index, value] : values) SetParameterValue(index, value);
  SetParameterValue(1 + shift, mode == "P" ? 1 : 0);
  return true;
}

// Appends two cards, the rectifier's and then the inverter's. The loop's end number serves both as
// the converter end asked of the line and as the offset to that end's parameters. Without a DC
// line as owner the cards are still written, with a blank bus name and a base kV of 0.
int TBPADDCLineModel::WriteBPACards(std::vector<std::string>& lines) const {
  const auto* line = dynamic_cast<const TDCLine*>(GetOwner());
  for (int end = 0; end < 2; ++end) {
    // Looks a field up by its start column, which must be one of the table's: any other gives an
    // empty text, and everything after it on the card would move left.
    auto number = [&](int start) {
      for (const TCardField& f : kCardFields)
        if (f.Start == start) return DCLineModelsCardNumber(f.Width, GetParameterValue(f.Index + end));
      return std::string();
    };
    std::string card = "D  ";
    // The card is built by appending alone, so each piece must have its exact width. Type, name
    // and kV take 3 + 8 + 4 = 15 columns, which puts the first number at column 16.
    card += LeftJustifyText(line ? line->GetGEBusName(end).substr(0, 8) : std::string(), 8);
    card += DCLineModelsCardNumber(4, line ? line->GetConverterBaseKV(end) : 0.0);
    // Six fields of 5 columns fill 16-45 and leave the mode letter in column 46.
    for (const int start : {16, 21, 26, 31, 36, 41}) card += number(start);
    card += GetParameterValue(1 + end) > 0.5 ? "P" : "I";
    for (const int start : {47, 51, 57, 62}) card += number(start);
    // These blanks fill columns 67-71 so that VLIM starts at 72; the next five fill 75-79 and
    // bring MSU to column 80.
    card += Blanks(5);
    card += number(72);
    card += Blanks(5);
    card += number(80);
    lines.push_back(card);
  }
  return 2;
}

// Maps a stored model ID to its class. Null for an ID not known here, which makes the case reader
// create no record.
const TTSModelClass* DCLineModelClassOfId(int modelId) {
  switch (modelId) {
    case 7000: return &TTSGenericDCLineModel::StaticClass();
    case 7010: return &TBPADDCLineModel::StaticClass();
    default: return nullptr;
  }
}

// Lists the BPA_D class alone, while the group below also takes in the generic class it derives
// from.
void ListDCLineModelClasses(std::vector<const TTSModelClass*>& list) { list.push_back(&TBPADDCLineModel::StaticClass()); }

void ListDCLineModelGroup(std::vector<const TKyObjectClass*>& list) {
  // Each ID listed here needs a case in DCLineModelClassOfId, or a null pointer would enter the
  // list.
  for (const int id : {7000, 7010}) list.push_back(DCLineModelClassOfId(id));
}

// Reads count records for one line and adds them in stream order. On a failure it stops with
// false, and the records added before it stay in the list.
bool ReadDCLineModelsFromCase(TKyStream& stream, int version, int count, TPowerSystem& ps, TDCLine& line,
                              TTSGenericObjectList& list, std::string& errorText) {
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<TTSGenericObject> record;
    if (!ReadFramedModelRecord(
            stream, version,
            [&ps, &line](int id) -> std::unique_ptr<TTSGenericObject> {
              const TTSModelClass* cls = DCLineModelClassOfId(id);
              return cls ? cls->Create(&ps, false, &line) : nullptr;
            },
            [](int id) { LogUnknownTSModel("dc line model", id); }, record, errorText))
      return false;
    // The record is null when no class matched its ID; it is passed over and the loop goes on to
    // the next one.
    if (record) list.Add(std::move(record));
  }
  return true;
}

}  // namespace ky
