// The sheets of the static exciters (EXST1 in its PTI and GE forms, EXST2 to EXST4B, ESST1A
// to ESST4B, URST5T, TEXS) and of EXELI, EXPIC1 and the wind-turbine excitation models
// EXWTG1 and EXWTGE.
#include <cstddef>

#include "stability/records/ExciterSheets.h"

namespace ky::exciter_sheets {

namespace {

// EXST1: nineteen values; the PTI form lists the first twelve.
std::vector<TParam> EXST1Params() {
  // The order serves both forms, so the first twelve must remain those of the PTI form, ending
  // with TSTf. TSTc and TSTb each come twice, told apart by 0 and 1: positions 4 and 5 hold the
  // first pair, 13 and 14 the second. An entry added before position 13 would shift the rows of
  // EXST1Missing off their parameters.
  return {{"TSTr", 0, 0, kStepZ},  {"TSViMax", 0, 0.1},    {"TSViMin", 0, -0.1},      {"TSTc", 0, 1},
          {"TSTb", 0, 10, kStepZ}, {"TSKa", 0, 200},       {"TSTa", 0, 0.02, kStepZ}, {"TSVrMax", 0, 5},
          {"TSVrMin", 0, -5},      {"TSKc", 0, 0.05},      {"TSKf", 0, 0},            {"TSTf", 0, 1, kStep},
          {"TSTc", 1, 1},          {"TSTb", 1, 1, kStepZ}, {"TSVaMax", 0, 5},         {"TSVaMin", 0, -5},
          {"TSXe", 0, 0.04},       {"TSILR", 0, 2.8},      {"TSKlr", 0, 5}};
}

// Covers positions 13 to 19, those beyond the 12 stated in both EXST1 sheets. The values are not
// the defaults of EXST1Params: TSVaMax has the default 5 but takes 99 when a record leaves it out,
// TSILR goes from 2.8 to 99, and TSKlr from 5 to 0. Changing one list therefore does not call for
// the same change in the other.
std::vector<TGEMissing> EXST1Missing() {
  // The note repeats the value as text, so a changed number has to be changed in both places of
  // its row. Each note starts with a blank, which sets it off from text put before it.
  return {{13, 0, 0, " [tc1=0]"}, {14, 0, 0, " [tb1=0]"},   {15, 99, 0, " [vamax=99]"}, {16, -99, 0, " [vamin=-99]"},
          {17, 0, 0, " [xe=0]"},  {18, 99, 0, " [ilr=99]"}, {19, 0, 0, " [klr=0]"}};
}

// Fifteen values shared by EXST2 and EXST2A. The last two, TSTb and TSTc, come after the 13 stated
// in both sheets and are the ones a record may lack. TSTr takes kFilter here, while EXST1 checks
// the same name with kStepZ, so the lists cannot be merged by name alone.
std::vector<TParam> EXST2Params() {
  // TSEfdMax must stay the thirteenth entry and the last before the optional pair, because the
  // sheets and EXST2Missing count positions from this list.
  return {{"TSTr", 0, 0, kFilter}, {"TSKa", 0, 120},  {"TSTa", 0, 0.15, kBareStep}, {"TSVrMax", 0, 4},
          {"TSVrMin", 0, -4},      {"TSKe", 0, 1},    {"TSTe", 0, 0.5, kStep},      {"TSKf", 0, 0.05},
          {"TSTf", 0, 0.7, kStep}, {"TSKp", 0, 1.19}, {"TSKi", 0, 0},               {"TSKc", 0, 0},
          {"TSEfdMax", 0, 99},     {"TSTb", 0, 0, kBareStep}, {"TSTc", 0, 0}};
}

// Position 14 is TSTb and 15 is TSTc. Both take 0, the same as their defaults in EXST2Params.
std::vector<TGEMissing> EXST2Missing() { return {{14, 0, 0, " [tb=0]"}, {15, 0, 0, " [tc=0]"}}; }

// EXST3 and EXST3A: the fourteenth value is EFDMAX or VBMAX; EXST3A checks KP besides.
std::vector<TParam> EXST3Params(bool vbMax) {
  // The flag changes two of the eighteen entries and no position. At position 12 it chooses the
  // check of TSKp, kStep for EXST3A and kNo for EXST3. At position 14 it chooses the name, and the
  // default 6.35 is the same for both. The fourteenth place must hold, because the EXST3A sheet
  // refers to it by number when it lets TSEfdMax stand for the entry that is called TSVbMax there.
  return {{"TSTr", 0, 0, kFilter},
          {"TSViMax", 0, 0.2},
          {"TSViMin", 0, -0.2},
          {"TSKj", 0, 200, kStep},
          {"TSTc", 0, 1},
          {"TSTb", 0, 10, kBareStep},
          {"TSKa", 0, 7.24, kPos},
          {"TSTa", 0, 0.4, kBareStep},
          {"TSVrMax", 0, 1},
          {"TSVrMin", 0, 0},
          {"TSKg", 0, 1},
          {"TSKp", 0, 5.1, vbMax ? kStep : kNo},
          {"TSKi", 0, 0},
          {vbMax ? "TSVbMax" : "TSEfdMax", 0, 6.35},
          {"TSKc", 0, 0.14},
          {"TSX1", 0, 0},
          {"TSVgMax", 0, 6.25},
          {"TSAngleP", 0, 0}};
}

}  // namespace

// Works like AddDCExciterSheets and adds to the same kind of vector: earlier contents stay, and a
// repeated call would append every model again. The parameter helpers above are called while the
// table is built, so each sheet holds a list of its own and EXST2 and EXST2A do not share one.
void AddStaticExciterSheets(std::vector<TExciterSheet>& sheets) {
  // Where a list of numbers follows the parameters, it gives for each GE position the place in the
  // parameter list. In ESST4B the fourth number is 6, so the fourth GE value is TSTa, and TSVrMax
  // comes fifth. Such a list must name each place once. The missing-value rows count in GE
  // positions too: row 17 of ESST1A is ilr because the seventeenth number there is 20, the place
  // of TSILR. With an empty list both counts agree, as in TEXS, where row 16 is the sixteenth
  // parameter, TSXc.
  const std::vector<TExciterSheet> own = {
      // EXST1 holds nineteen values in both forms; the PTI form lists twelve.
      {"EXST1_PTI", "EXST1", 2310, kPTI, true, "TTxEXST1ExciterModel", 12, EXST1Params(), {}, false, EXST1Missing(), 0,
       12},
      {"EXST1_GE", "EXST1", 2311, kGE, false, "", 12, EXST1Params(), {}, false, EXST1Missing()},
      {"EXST2", "", 2320, kBoth, true, "TTxEXST2ExciterModel", 13, EXST2Params(), {}, false, EXST2Missing()},
      {"EXST2A", "", 2321, kBoth, true, "TTxEXST2AExciterModel", 13, EXST2Params(), {}, false, EXST2Missing()},
      {"EXST3", "", 2330, kBoth, true, "TTxEXST3ExciterModel", -1, EXST3Params(false)},
      // VBMAX is found as EFDMAX too.
      {"EXST3A", "", 2331, kGE, true, "TTxEXST3AExciterModel", -1, EXST3Params(true), {}, false, {}, 0, -1, -1, -1,
       {{"TSEfdMax", 14}}},
      {"EXST4B", "", 2342, kGE, true, "TTxEXST4BExciterModel", -1,
       {{"TSTr", 0, 0.02, kStepZ}, {"TSKpr", 0, 3.15},    {"TSKir", 0, 3.15}, {"TSTa", 0, 0.02, kStepZ},
        {"TSVrMax", 0, 1},         {"TSVrMin", 0, -0.87}, {"TSKpm", 0, 1},    {"TSKim", 0, 0},
        {"TSVmmax", 0, 1},         {"TSVmmin", 0, -0.87}, {"TSKg", 0, 0},     {"TSKp", 0, 6.5},
        {"TSAngleP", 0, 0},        {"TSKi", 0, 0},        {"TSKc", 0, 0.08},  {"TSX1", 0, 0},
        {"TSVbMax", 0, 8}}},
      // Two integers, then eighteen values; the GE record has its own order.
      {"ESST1A", "", 2360, kBoth, true, "TTxESST1AExciterModel", -1,
       {{"TSUEL", 0, 1},        {"TSVOS", 0, 1},        {"TSTr", 0, 0, kStepZ},  {"TSViMax", 0, 0.1},
        {"TSViMin", 0, -0.1},   {"TSTc", 0, 1},         {"TSTb", 0, 10, kStepZ}, {"TSTc", 1, 1},
        {"TSTb", 1, 5, kStepZ}, {"TSKa", 0, 200, kPos}, {"TSTa", 0, 0.02},       {"TSVaMax", 0, 5},
        {"TSVaMin", 0, -5},     {"TSVrMax", 0, 5},      {"TSVrMin", 0, -5},      {"TSKc", 0, 0.05},
        {"TSKf", 0, 0},         {"TSTf", 0, 1, kStepZ}, {"TSKlr", 0, 5},         {"TSILR", 0, 2.8}},
       {3, 4, 5, 6, 7, 10, 11, 14, 15, 16, 17, 18, 8, 9, 12, 13, 20, 19, 1, 2},
       false,
       {{17, 0, 0, " [ilr=0]"}, {18, 0, 0, " [klr=0]"}, {19, 0, 0, " [uelin=0]"}, {20, 0, 0, " [pssin=0]"}},
       2,
       -1,
       -1,
       16},
      {"ESST2A", "", 2365, kBoth, true, "TTxESST2AExciterModel", 13,
       {{"TSTr", 0, 0, kStepZ},   {"TSKa", 0, 120, kPos}, {"TSTa", 0, 0.15, kStepZ}, {"TSVrMax", 0, 1.2},
        {"TSVrMin", 0, -1.2},     {"TSKe", 0, 1},         {"TSTe", 0, 0.5, kStep},   {"TSKf", 0, 0.05},
        {"TSTf", 0, 0.7, kStepZ}, {"TSKp", 0, 1.19},      {"TSKi", 0, 0},            {"TSKc", 0, 0},
        {"TSEfdMax", 0, 99},      {"TSUEL", 0, 0},        {"TSTb", 0, 0},            {"TSTc", 0, 0}},
       {},
       false,
       {{14, 0, 0, " [uelin=0]"}, {15, 0, 0, " [tb=0]"}, {16, 0, 0, " [tc=0]"}}},
      {"ESST3A", "", 2370, kBoth, true, "TTxESST3AExciterModel", -1,
       {{"TSTr", 0, 0, kStepZ}, {"TSViMax", 0, 0.2},     {"TSViMin", 0, -0.2},     {"TSKm", 0, 7.93, kPos},
        {"TSTc", 0, 1},         {"TSTb", 0, 10, kStepZ}, {"TSKa", 0, 200, kPos},   {"TSTa", 0, 0, kStepZ},
        {"TSVrMax", 0, 10},     {"TSVrMin", 0, -10},     {"TSKg", 0, 1},           {"TSKp", 0, 6.15},
        {"TSKi", 0, 0},         {"TSVbMax", 0, 6},       {"TSKc", 0, 0.2},         {"TSX1", 0, 0.081},
        {"TSVgMax", 0, 5.8},    {"TSAngleP", 0, 0},      {"TSVm", 0, 0.4, kStepZ}, {"TSVmmax", 0, 1},
        {"TSVmmin", 0, 0}},
       {1, 2, 3, 7, 8, 5, 6, 9, 10, 4, 19, 20, 21, 11, 12, 18, 13, 15, 16, 14, 17}},
      // A GE record may leave out VGMAX (position 18): it then takes its default, which
      // leaves the limit inactive.
      {"ESST4B", "", 2375, kBoth, true, "TTxESST4BExciterModel", 17,
       {{"TSTr", 0, 0.02, kStepZ}, {"TSKpr", 0, 10.75},       {"TSKir", 0, 10.75},   {"TSVrMax", 0, 1},
        {"TSVrMin", 0, -0.87},     {"TSTa", 0, 0.02, kStepZ}, {"TSKpm", 0, 1},       {"TSKim", 0, 0},
        {"TSVmmax", 0, 99},        {"TSVmmin", 0, -99},       {"TSKg", 0, 0},        {"TSKp", 0, 9.3},
        {"TSKi", 0, 0},            {"TSVbMax", 0, 11.63},     {"TSKc", 0, 0.113},    {"TSX1", 0, 0.124},
        {"TSAngleP", 0, 0},        {"TSVgMax", 0, 999}},
       {1, 2, 3, 6, 4, 5, 7, 8, 9, 10, 11, 12, 17, 13, 15, 16, 14, 18},
       false,
       {{18, 999, 0, " [vgmax=999]"}}},
      {"URST5T", "", 2380, kPTI, true, "TTxURST5TExciterModel", -1,
       {{"TSTr", 0, 0, kStepZ},
        {"TSTc", 1, 0.8},
        {"TSTb", 1, 6, kStepZ},
        {"TSTc", 2, 0.08},
        {"TSTb", 2, 0.02, kStepZ},
        {"TSKr", 0, 200, kPos},
        {"TSVrMax", 0, 5},
        {"TSVrMin", 0, -4},
        {"TST", 1, 0, kStepZ},
        {"TSKc", 0, 0.004}}},
      {"TEXS", "", 2493, kGE, false, "TTxTEXSExciterModel", 15,
       {{"TSTr", 0, 0},      {"TSKvp", 0, 20},     {"TSKvi", 0, 20},      {"TSKvd", 0, 0},   {"TSTvd", 0, 1},
        {"TSViMax", 0, 0.1}, {"TSKff", 0, 0},      {"TSKm", 0, 1},        {"TSVrMax", 0, 5}, {"TSVrMin", 0, -5},
        {"TSKg", 0, 0},      {"TSTg", 0, 1, kStep}, {"TSKcl", 0, 1},      {"TSKlr", 0, 1},   {"TSILR", 0, 5},
        {"TSXc", 0, 0.05},   {"TSFlag", 0, 1}},
       {},
       false,
       {{16, 0, 0, " [xc=0]"}, {17, 1, 0, " [flag=1]"}}},
      {"EXELI", "", 2295, kBoth, true, "TTxEXELIExciterModel", -1,
       {{"TSTfv", 0, 0.01, kStepZ}, {"TSTfi", 0, 0, kStepZ}, {"TSTnu", 0, 2, kStep}, {"TSVpu", 0, 34.5, kPos},
        {"TSVpi", 0, 12.45, kPos},  {"TSVpnf", 0, 2},        {"TSDpnf", 0, 0},       {"TSEfmin", 0, -5},
        {"TSEfmax", 0, 5},          {"TSXe", 0, 0.06},       {"TSTw", 0, 3, kStepZ}, {"TSKs", 1, 0},
        {"TSKs", 2, 0},             {"TSTS", 1, 1, kStepZ},  {"TSTS", 2, 1, kStepZ}, {"TSSmax", 0, 0.1}}},
      {"EXWTG1", "", 2296, kGE, false, "TTxEXWTG1ExciterModel", -1,
       {{"TSTa", 0, 0.02, kStep},
        {"TSKdp", 0, 0.1},
        {"TSTdp", 0, 1, kStep},
        {"TSKw", 0, -1},
        {"TSTw", 1, 2},
        {"TSTw", 2, 4},
        {"TSRmax", 0, 0.0977},
        {"TSRmin", 0, 0.0061}}},
      // A GE record may stop after its twenty-ninth value.
      {"EXWTGE", "", 2297, kGE, false, "TTxEXWTGEExciterModel", 29,
       {{"TSvarflg", 0, 1},    {"TSvltflg", 0, 1},    {"TSKqi", 0, 0.1},     {"TSKvi", 0, 40},      {"TSTvz", 0, 0},
        {"TSVmax", 0, 1.1},    {"TSVmin", 0, 0.9},    {"TSQmax", 0, 0.312},  {"TSQmin", 0, -0.436}, {"TSXIqmax", 0, 0.4},
        {"TSXIqmin", 0, -0.5}, {"TSTr", 0, 0},        {"TSTc", 0, 0.15},     {"TSKpv", 0, 18},      {"TSKiv", 0, 5},
        {"TSVl", 1, -9999},    {"TSVh", 1, 9999},     {"TSTl", 1, 0},        {"TSTl", 2, 0},        {"TSTh", 1, 0},
        {"TSTh", 2, 0},        {"TSQl", 1, 0},        {"TSQl", 2, 0},        {"TSQl", 3, 0},        {"TSQh", 1, 0},
        {"TSQh", 2, 0},        {"TSQh", 3, 0},        {"TSVhyst", 0, 0.05},  {"TSpfaflg", 0, 0},    {"TSfn", 0, 1},
        {"TSTV", 0, 0.05},     {"TSTpwr", 0, 0.05},   {"TSIpmax", 0, 1.1}},
       {},
       false,
       {{30, 1, 0, " [fn=1]"}, {31, 0, 0, " [tv=0]"}, {32, 0, 0, " [tpwr=0]"}, {33, 2, 0, " [ipmax=2]"}}},
      {"EXPIC1", "", 2298, kPTI, true, "TTxEXPIC1ExciterModel", -1,
       {{"TSTr", 0, 0, kStepZ}, {"TSKa", 0, 3},            {"TSTa", 1, 1},         {"TSVr", 1, 1},
        {"TSVr", 2, -0.87},     {"TSTa", 2, 0.02, kStepZ}, {"TSTa", 3, 0},         {"TSTa", 4, 0, kStepZ},
        {"TSVrMax", 0, 1},      {"TSVrMin", 0, -0.87},     {"TSKf", 0, 0},         {"TSTf", 1, 1, kStep},
        {"TSTf", 2, 0, kStepZ}, {"TSEfdMax", 0, 8.35},     {"TSEfdMin", 0, -8.35}, {"TSKe", 0, 0},
        {"TSTe", 0, 0},         {"TSE", 0, 3.3},           {"TSSE", 0, 0.07},      {"TSE", 1, 4.4},
        {"TSSE", 1, 0.27},      {"TSKp", 0, 6.68},         {"TSKi", 0, 0},         {"TSKc", 0, 0.19}}},
  };
  // The copies keep the order of the table, and anyone searching the vector from the front meets
  // these sheets after those that were added before this call.
  sheets.insert(sheets.end(), own.begin(), own.end());
}

}  // namespace ky::exciter_sheets
