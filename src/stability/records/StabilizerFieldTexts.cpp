// The stabilizer family's headers and descriptions, as the grids and dialogs show them.
#include "stability/records/StabilizerFieldTexts.h"

#include <map>
#include <optional>

#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

using TStabilizerFieldTextsCell = TStabilizerFieldText::TCell;

// Sends the question to the record base. StabilizerCellText knows nothing of FromBase and would
// find no text in this cell, so callers test the flag first, as the family's class descriptor
// does.
const TStabilizerFieldTextsCell kBase{true};
// All is set here, not null, so the cell itself answers for every sub-index and the record base is
// not asked. That is the difference from kBase.
const TStabilizerFieldTextsCell kEmpty{false, ""};

// The cell keeps the pointer and does not copy the text, so the argument must live as long as the
// table; string literals do.
TStabilizerFieldTextsCell All(const char* text) { return TStabilizerFieldTextsCell{false, text}; }
// All stays null, which is what makes StabilizerCellText search the listed pairs.
TStabilizerFieldTextsCell StabilizerFieldTextsSubs(std::vector<std::pair<int, const char*>> subs) { return TStabilizerFieldTextsCell{false, nullptr, std::move(subs)}; }

}  // namespace

// The rows are built on the first call and not changed afterwards, so pointers to them, such as
// those FindStabilizerFieldText hands out, stay valid.
const std::vector<TStabilizerFieldText>& StabilizerFieldTexts() {
  // Header and description are answered separately. TSTf has its own header and leaves the
  // description to the record base, while TST at sub-index 0 has the header T and no description,
  // since its description lists 1 to 6 only. Sub-indices 13 and 24 of TST stand for the ratios
  // T1/T3 and T2/T4 that STAB1 uses. A model that needs another text for the same field and
  // sub-index overrides it in its own sheet: BPA_SI shows 13 as T13. The order of the rows carries
  // no meaning, because they are looked up by field type.
  static const std::vector<TStabilizerFieldText> rows = {
      {"TSTa", All("Ta"), All("Lead/lag time constant, sec (Not in IEEE model)")},
      {"TSTb", All("Tb"), All("Lead/lag time constant, sec (Not in IEEE model)")},
      {"TSTe", All("Te"), kEmpty},
      {"TSTf", All("Tf"), kBase},
      {"TSXq", StabilizerFieldTextsSubs({{0, "Xq"}, {1, "Xqp"}}), kEmpty},
      {"TST",
       StabilizerFieldTextsSubs({{0, "T"},     {1, "T1"},   {2, "T2"},   {3, "T3"},   {4, "T4"},   {5, "T5"},
             {6, "T6"},    {7, "T7"},   {8, "T8"},   {9, "T9"},   {10, "T10"}, {11, "T11"},
             {12, "T12"},  {13, "T1/T3"}, {14, "T14"}, {24, "T2/T4"}}),
       StabilizerFieldTextsSubs({{1, "Lead/lag time constant, sec"},
             {2, "Lead/lag time constant, sec"},
             {3, "Lead/lag time constant, sec"},
             {4, "Lead/lag time constant, sec"},
             {5, "Wahsout numerator time constant, sec"},
             {6, "Washout denominator time constant, sec"}})},
      {"TSA", StabilizerFieldTextsSubs({{0, "A"}, {1, "A1"}, {2, "A2"}, {3, "A3"}, {4, "A4"}, {5, "A5"}, {6, "A6"}}),
       StabilizerFieldTextsSubs({{0, "Lead/lag time numerical gain (Not in IEEE model)"},
             {1, "Notch filter parameters"},
             {2, "Notch filter parameters"},
             {3, "Notch filter parameters"},
             {4, "Notch filter parameters"},
             {5, "Notch filter parameters"},
             {6, "Notch filter parameters"}})},
      {"TSB", StabilizerFieldTextsSubs({{0, "B0"}, {1, "B1"}, {2, "B2"}, {3, "B3"}, {4, "B4"}, {5, "B5"}}), kEmpty},
      {"TSHlim", All("Hlim"), kEmpty},
      {"TSIb", StabilizerFieldTextsSubs({{0, "IB"}, {1, "IB1"}, {2, "IB2"}}),
       StabilizerFieldTextsSubs({{0, "Remote bus number"}, {1, "First remote bus number"}, {2, "Second remote bus number"}})},
      {"TSIcs", StabilizerFieldTextsSubs({{0, "Ics"}, {1, "Ics1"}, {2, "Ics2"}}),
       StabilizerFieldTextsSubs({{0, "Stabilizer input code"}, {1, "First stabilizer input code"}, {2, "Second stabilizer input code"}})},
      {"TSK", StabilizerFieldTextsSubs({{0, "K"}, {1, "K1"}, {2, "K2"}, {3, "K3"}, {4, "K4"}, {5, "K5"}}), kEmpty},
      {"TSKslashT", All("K/T"), All("K/T")},
      {"TSKs", StabilizerFieldTextsSubs({{0, "Ks"}, {1, "Ks1"}, {2, "Ks2"}, {3, "Ks3"}, {4, "Ks4"}}),
       StabilizerFieldTextsSubs({{0, "Stabilizer gains"},
             {1, "Stabilizer gain"},
             {2, "Gain on second remote bus"},
             {3, "Gain on second remote bus"},
             {4, "Gain on second remote bus"}})},
      {"TSKx", All("Kx"), kEmpty},
      {"TSLsmax", All("Lsmax"), All("Maximum stabilizer output, pu")},
      {"TSLsmin", All("Lsmin"), All("Minimum stabilizer output, pu")},
      {"TSM", All("M"), All("Ramp tracking filter")},
      {"TSN", All("N"), All("Ramp tracking filter")},
      {"TSPmin", All("Pmin"), kBase},
      {"TSRembus", StabilizerFieldTextsSubs({{1, "Rembus1"}, {2, "Rembus2"}}),
       StabilizerFieldTextsSubs({{1, "First remote bus number"}, {2, "Second remote bus number"}})},
      {"TSTd", StabilizerFieldTextsSubs({{0, "Td"}, {1, "Td1"}, {2, "Td2"}}),
       StabilizerFieldTextsSubs({{0, ""},
             {1, "Voltage boost signal transient stabilizer lag, sec"},
             {2, "Voltage boost signal transient stabilizer washout time constant, sec"}})},
      {"TSTdelay", All("Tdelay"), All("Time delay, sec")},
      {"TSTp", All("Tp"), kBase},
      {"TSTt", All("Tt"), kEmpty},
      {"TSTw", StabilizerFieldTextsSubs({{0, "Tw"}, {1, "Tw1"}, {2, "Tw2"}, {3, "Tw3"}, {4, "Tw4"}}),
       StabilizerFieldTextsSubs({{0, "Tw"},
             {1, "First washout on first remote bus, sec"},
             {2, "Second washout on first remote bus, sec"},
             {3, "First washout on second remote bus, sec"},
             {4, "Second washout on second remote bus, sec"}})},
      {"TSTx", StabilizerFieldTextsSubs({{0, "Tx"}, {1, "Tx1"}, {2, "Tx2"}}), kEmpty},
      {"TSVcl", All("Vcl"), All("Stabilizer input cutoff threshold, pu")},
      {"TSVcu", All("Vcu"), All("Stabilizer input cutoff threshold, pu")},
      {"TSVlim", All("Vlim"), kEmpty},
      {"TSVstmax", All("Vstmax"), All("Stabilizer output maximum limit, pu")},
      {"TSVstmin", All("Vstmin"), All("Stabilizer output minimum limit, pu")},
      {"TSDdwt", All("Ddwt"), All("Acceleration value for trigger, pu")},
      {"TSDw", StabilizerFieldTextsSubs({{1, "Dw1"}, {2, "Dw2"}}),
       StabilizerFieldTextsSubs({{1, "Speed deviation 1 for trigger, pu"}, {2, "Speed deviation 2 for trigger, pu"}})},
      {"TSKboost", All("Kboost"), All("Transient stabilizer boost signal, pu")},
      {"TSKqs", All("Kqs"), All("Main input signal gain")},
      {"TSKqv", All("Kqv"), All("Voltage deviation gain")},
      {"TSSw", StabilizerFieldTextsSubs({{1, "Sw1"}}), StabilizerFieldTextsSubs({{1, "Voltage boost signal transient stabilizer manual switch"}})},
      {"TSTpq", StabilizerFieldTextsSubs({{1, "Tpq1"}, {2, "Tpq2"}, {3, "Tpq3"}}), All("Lead time constant, sec")},
      {"TSTq", StabilizerFieldTextsSubs({{0, "Tq"}, {1, "Tq1"}, {2, "Tq2"}, {3, "Tq3"}}),
       StabilizerFieldTextsSubs({{0, "Stabilizer washout time constant, sec"},
             {1, "Lag time constant, sec"},
             {2, "Lag time constant, sec"},
             {3, "Lag time constant, sec"}})},
      {"TSTqs", All("Tqs"), All("Main input signal transducer time constant, sec")},
      {"TSTqv", All("Tqv"), All("Voltage transducer time constan, sec")},
      {"TSVcutoff", All("Vcutoff"), kEmpty},
      {"TSVk", All("Vk"), kEmpty},
      {"TSVslow", All("Vslow"), All("Minimum output signal, sec")},
      {"TSVsmax", All("Vsmax"), All("Maximum output signal, pu")},
      {"TSVtl", All("Vtl"), kEmpty},
      {"TSL", StabilizerFieldTextsSubs({{1, "L1"}, {2, "L2"}}), StabilizerFieldTextsSubs({{1, "L1 (pu) low limit"}, {2, "L2 (pu) high limit"}})},
      {"TSTS",
       StabilizerFieldTextsSubs({{7, "Ts7"}, {8, "Ts8"}, {9, "Ts9"}, {10, "Ts10"}, {11, "Ts11"}, {12, "Ts12"}, {13, "Ts13"},
             {14, "Ts14"}}),
       kEmpty},
      {"TSDeltaTp", All("Delta Tp"), kBase},
      {"TSDeltaTc", All("Delta Tc"), kBase},
      {"TSDeltaTf", All("Delta Tf"), kBase},
      {"TSIsw", All("ISW"), kBase},
      {"TSNav", All("NAV"), kBase},
      {"TSNcl", All("NCL"), kBase},
      {"TSNcr", All("NCR"), kBase},
      {"TSAthres", All("Athres"), kBase},
      {"TSDl", All("DL"), kBase},
      {"TSAl", All("AL"), kBase},
      {"TSLthres", All("Lthres"), kBase},
      {"TSIC", StabilizerFieldTextsSubs({{1, "IC1"}, {2, "IC2"}}), kEmpty},
      {"TSIR", StabilizerFieldTextsSubs({{1, "IR1"}, {2, "IR2"}}), kEmpty},
      {"TSIT", All("IT"), kBase},
      {"TSVSCS", All("Vscs"), kBase},
      {"TSTrw", All("Trw"), kBase},
      {"TSTrp", All("Trp"), kBase},
      {"TSINP", All("INP"), kBase},
      {"TSVsimax", StabilizerFieldTextsSubs({{0, "Vsimax"}, {1, "Vsi1max"}, {2, "Vsi2max"}}),
       StabilizerFieldTextsSubs({{0, "Stabilizer input maximum limit, pu"},
             {1, "Stabilizer input 1 maximum limit, pu"},
             {2, "Stabilizer input 2 maximum limit, pu"}})},
      {"TSVsimin", StabilizerFieldTextsSubs({{0, "Vsimin"}, {1, "Vsi1min"}, {2, "Vsi2min"}}),
       StabilizerFieldTextsSubs({{0, "Stabilizer input minimum limit, pu"},
             {1, "Stabilizer input 1 minimum limit, pu"},
             {2, "Stabilizer input 2 minimum limit, pu"}})},
  };
  return rows;
}

// Returns a row, not a text, because the caller must first see whether the header or the
// description is left to the record base.
const TStabilizerFieldText* FindStabilizerFieldText(std::uint16_t fieldType) {
  // Built once from the rows, so that a grid asking for many cells does not resolve every variable
  // name again for each of them.
  static const std::map<std::uint16_t, const TStabilizerFieldText*> byField = [] {
    std::map<std::uint16_t, const TStabilizerFieldText*> map;
    // A row whose variable name the field type table does not know is left out and can never be
    // found. With two rows for one field type, emplace keeps the first.
    for (const TStabilizerFieldText& row : StabilizerFieldTexts())
      if (const std::optional<std::uint16_t> type = FindFieldTypeByVariableName(row.Field)) map.emplace(*type, &row);
    return map;
  }();
  const auto it = byField.find(fieldType);
  return it == byField.end() ? nullptr : it->second;
}

// A text for every sub-index goes before the listed ones; the list is searched only when All is
// null.
std::u16string StabilizerCellText(const TStabilizerFieldText::TCell& cell, int subIndex) {
  if (cell.All) return UTF8ToWide(cell.All);
  // The pairs need no order: they are searched from the front, and the first one with the
  // sub-index wins.
  for (const auto& [at, text] : cell.Subs)
    if (at == subIndex) return UTF8ToWide(text);
  // Reached for a sub-index the cell does not list, for example TSDw at 0, which has texts for 1
  // and 2 only, and also for a cell left to the record base.
  return {};
}

}  // namespace ky
