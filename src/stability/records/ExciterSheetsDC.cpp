// The sheets of the simplified exciters, SCRX, the IEEE 1968 and 1979 types, the ESDC and
// EXDC types with a DC commutator exciter and the rotating-rectifier types REXS, REXSYS and
// REXSY1.
#include <cstddef>

#include "stability/records/ExciterSheets.h"

namespace ky::exciter_sheets {

namespace {

// The checks of the simplified exciter by field type (SEXS_GE checks both its minimum and
// both its maximum entries alike).
constexpr TCheck kSexsTaTb = Range(true, 0.05, true, 1, true, 1);
// Both SEXS sheets take this check, so a change here moves SEXS_PTI and SEXS_GE together. Their
// defaults for TSK differ, 200 and 100, and both lie between the 10 and 400 given here.
constexpr TCheck kSexsK = Range(true, 10, true, 400, false);
// Both SEXS sheets give TSTe a default of 0.05, which has to stay between the 0 and 1 given here.
constexpr TCheck kSexsTe = Range(true, 0, true, 1, true);
// SEXS_GE uses this check on its fifth and ninth entries, both with a default of -5, while
// SEXS_PTI uses it once with 0. The first argument is false here and true in the other four
// checks, and -5 lies below the 0 that follows it, which matters to anyone who changes that flag.
constexpr TCheck kSexsEmin = Range(false, 0, true, 1, true);
// The defaults checked against this are 4 in SEXS_PTI and 5 for both entries of SEXS_GE, inside
// the 2 and 10 given here.
constexpr TCheck kSexsEmax = Range(true, 2, true, 10, true);

// Eighteen values shared by ESDC, ESDC1A and ESDC2A. A parameter's position is its place in this
// list counted from one, so a new entry may go in only together with a change to the 16 in those
// three sheets and to the positions in ESDCMissing.
std::vector<TParam> ESDCParams() {
  return {{"TSTr", 0, 0},      {"TSKa", 0, 40},       {"TSTa", 0, 0.1},     {"TSTb", 0, 0},    {"TSTc", 0, 0},
          {"TSVrMax", 0, 1},   {"TSVrMin", 0, -1},    {"TSKe", 0, 0.1},     {"TSTe", 0, 0.5, kStep},
          {"TSKf", 0, 0.05},   {"TSTf", 1, 0.7, kStep}, {"TSwitch", 0, 0},  {"TSE", 0, 2.8},   {"TSSE", 0, 0.08},
          {"TSE", 1, 3.7},     {"TSSE", 1, 0.33},     {"TSUEL", 0, 0},      {"TSExcLim", 0, 0}};
}

// The rows take up where the 16 in the ESDC sheets ends: position 17 is TSUEL and 18 is TSExcLim
// in ESDCParams. Each row holds the position, the value a missing entry takes and the note shown
// for it. Both values equal the list's own defaults here, which is not so for every model.
std::vector<TGEMissing> ESDCMissing() { return {{17, 0, 0, " [uelin=0]"}, {18, 0, 0, " [exclim=0]"}}; }

// EXDC1, EXDC2_PTI, EXDC2_GE and EXDC2A share one order; only parameter 12 and the defaults
// differ (the step check of TF applies to its first entry only).
std::vector<TParam> EXDCParams(const char* twelfth, int twelfthSub, const std::vector<double>& defaults) {
  // The zeros stand in until the loop below overwrites all sixteen, so a default is changed in the
  // caller's list and not here. The checks do stay as written: TSTe and the first TSTf keep kStep
  // whatever the caller passes.
  std::vector<TParam> params = {{"TSTr", 0, 0},         {"TSKa", 0, 0},    {"TSTa", 0, 0},         {"TSTb", 0, 0},
                                {"TSTc", 0, 0},         {"TSVrMax", 0, 0}, {"TSVrMin", 0, 0},      {"TSKe", 0, 0},
                                {"TSTe", 0, 0, kStep},  {"TSKf", 0, 0},    {"TSTf", 1, 0, kStep},  {twelfth, twelfthSub, 0},
                                {"TSE", 0, 0},          {"TSSE", 0, 0},    {"TSE", 1, 0},          {"TSSE", 1, 0}};
  // The loop runs over the parameters, so the caller must pass at least sixteen defaults, in the
  // order of the list above; a shorter vector would be read past its end. For EXDC1, defaults[8] =
  // 0.5 goes to TSTe and defaults[11] = 0 to the twelfth parameter, there the second TSTf.
  for (std::size_t k = 0; k < params.size(); ++k) params[k].Default = defaults[k];
  return params;
}

// The thirty parameters REXS, REXSYS and REXSY1 share, with defaults of each.
std::vector<TParam> REXParams(const std::vector<double>& defaults) {
  // A name may occur more than once, and the number after it tells the entries apart: TSTb and
  // TSTc have 1 and 2, TSTf has 0, 1 and 2. Of the three TSTf entries, 0 and 2 carry a step check
  // and 1 does not. The order must match the two default tables below, which are bare numbers.
  std::vector<TParam> params = {
      {"TSTr", 0, 0, kStepZ}, {"TSKvp", 0, 0},         {"TSKvi", 0, 0},        {"TSViMax", 0, 0},
      {"TSTa", 0, 0, kStepZ}, {"TSTb", 1, 0, kStepZ},  {"TSTc", 1, 0},         {"TSTb", 2, 0, kStepZ},
      {"TSTc", 2, 0},         {"TSVrMax", 0, 0},       {"TSVrMin", 0, 0},      {"TSKf", 0, 0},
      {"TSTf", 0, 0, kStepZ}, {"TSTf", 1, 0},          {"TSTf", 2, 0, kStepZ}, {"TSFbf", 0, 0},
      {"TSKip", 0, 0},        {"TSKii", 0, 0},         {"TSTp", 0, 0, kStepZ}, {"TSVfmax", 0, 0},
      {"TSVfmin", 0, 0},      {"TSKh", 0, 0},          {"TSKe", 0, 0},         {"TSTe", 0, 0, kStep},
      {"TSKc", 0, 0},         {"TSKd", 0, 0},          {"TSE", 0, 0},          {"TSSE", 0, 0},
      {"TSE", 1, 0},          {"TSSE", 1, 0}};
  // The loop runs over the defaults here, so a shorter table would leave the last parameters at 0,
  // while one longer than thirty would write past the end of the list. Both tables below hold
  // exactly thirty.
  for (std::size_t k = 0; k < defaults.size(); ++k) params[k].Default = defaults[k];
  return params;
}

// Appends the parameters a model has beyond a shared list, so they are numbered on from its end.
// After the thirty of REXParams the first extra one is position 31. The same name can therefore
// sit at different positions: TSFlimf is 35 in REXS, behind four others, but 31 in REXSYS and
// REXSY1.
std::vector<TParam> With(std::vector<TParam> params, const std::vector<TParam>& more) {
  // The insertion goes into the function's own copy of the list, so the source range cannot belong
  // to the vector that is growing, which insert does not allow.
  params.insert(params.end(), more.begin(), more.end());
  return params;
}

// Used for both REXS and REXSYS. These vectors are filled when the globals of this file are
// initialised, so AddDCExciterSheets has to run after that and not from the initialiser of a
// global in another file, where the order is not fixed.
const std::vector<double> kREXDefaults = {0, 4.41, 4.41, 0.1, 0,    0,  0,   0, 0, 6,   -6,  0.05, 1,    0,   0,
                                          2, 382,  310,  0.02, 10, -10, 0, 1, 1.2, 0.1, 0.01, 4.76, 0.1, 6.35, 1};
// Lines up with REXParams entry by entry, like the table above: the twenty-fourth number is the
// default of TSTe, 0.17 here against 1.2 there.
const std::vector<double> kREXSY1Defaults = {0, 12, 21, 0.05, 0,  0,   0, 0, 0,    1.829, -1.829, 0,   0.7, 0,   0,
                                             2, 1,  0,  0,    99, -99, 0, 1, 0.17, 0,     0,      2.4, 0.1, 3.2, 0.3};

}  // namespace

// Builds the table afresh on each call and appends it to the caller's vector, leaving what is
// already there in place. A second call on the same vector would add the same models and numbers
// again.
void AddDCExciterSheets(std::vector<TExciterSheet>& sheets) {
  // The values of a row go by place, so a field near the end can be set only when those before it
  // are written out, hence the {} and false ahead of the missing-value rows. In this table the
  // number before the parameters is -1 for a model without such rows, otherwise the last position
  // before the first row. SEXS_GE has 6 and rows 7 to 11. A row's value can differ from the
  // parameter's default: TSKc has the default 0.08, but a record that lacks it gets 0.
  const std::vector<TExciterSheet> own = {
      {"SEXS_PTI", "SEXS", 2005, kPTI, true, "TTxSimplifiedExciterModel", -1,
       {{"TSTaSlashTb", 0, 0.1, kSexsTaTb},
        {"TSTb", 0, 10, kStepZ},
        {"TSK", 0, 200, kSexsK},
        {"TSTe", 0, 0.05, kSexsTe},
        {"TSEfdMin", 0, 0, kSexsEmin},
        {"TSEfdMax", 0, 4, kSexsEmax}}},
      {"SEXS_GE", "SEXS", 2006, kGE, true, "TTxSimplifiedExciterModelGE", 6,
       {{"TSTaSlashTb", 0, 0.1, kSexsTaTb},
        {"TSTb", 0, 10, kStepZ},
        {"TSK", 0, 100, kSexsK},
        {"TSTe", 0, 0.05, kSexsTe},
        {"TSEfdMin", 1, -5, kSexsEmin},
        {"TSEfdMax", 1, 5, kSexsEmax},
        {"TSKc", 0, 0.08},
        {"TSTc", 0, 0},
        {"TSEfdMin", 0, -5, kSexsEmin},
        {"TSEfdMax", 0, 5, kSexsEmax},
        {"TSTr", 0, 0}},
       {},
       false,
       {{7, 0, 0, " [kc=0]"}, {8, 0, 0, " [tc=0]"}, {9, -5, 0, " [efdmin=-5]"}, {10, 5, 0, " [efdmax=5]"},
        {11, 0, 0, " [tr=0]"}}},
      {"SCRX", "", 2007, kBoth, true, "TTxSCRXExciterModel", -1,
       {{"TSTaSlashTb", 0, 0.1},
        {"TSTb", 0, 10, kStep},
        {"TSK", 0, 200},
        {"TSTe", 0, 0.05, kStepZ},
        {"TSEfdMin", 0, 0},
        {"TSEfdMax", 0, 5},
        {"TSCSwitch", 0, 0},
        {"TSRcSlashRfd", 0, 0}}},
      {"ESDC", "", 2500, kBoth, true, "", 16, ESDCParams(), {}, false, ESDCMissing()},
      {"ESDC1A", "", 2505, kBoth, true, "TTxESDC1AExciterModel", 16, ESDCParams(), {}, false, ESDCMissing()},
      {"ESDC2A", "", 2510, kBoth, true, "TTxESDC2AExciterModel", 16, ESDCParams(), {}, false, ESDCMissing()},
      {"IEEET1", "", 2010, kBoth, true, "TTxIEEET1ExciterModel", -1,
       {{"TSTr", 0, 0, kStepZ}, {"TSKa", 0, 50}, {"TSTa", 0, 0.02, kStepZ}, {"TSVrMax", 0, 1},
        {"TSVrMin", 0, -1}, {"TSKe", 0, -0.06}, {"TSTe", 0, 0.6, kStep}, {"TSKf", 0, 0.09},
        {"TSTf", 0, 1.46, kStep}, {"TSwitch", 0, 0}, {"TSE", 0, 2.8}, {"TSSE", 0, 0.04},
        {"TSE", 1, 3.73}, {"TSSE", 1, 0.33}}},
      {"IEET1A", "", 2011, kPTI, true, "TTxIEET1AExciterModel", -1,
       {{"TSKa", 0, 200}, {"TSTa", 0, 0.02, kStepZ}, {"TSVrMax", 0, 5.2}, {"TSVrMin", 0, -5.2},
        {"TSKe", 0, 1}, {"TSTe", 0, 0.75, kStep}, {"TSKf", 0, 0.03}, {"TSTf", 0, 1, kStep},
        {"TSEfdMin", 0, 0}, {"TSE", 0, 2.6}, {"TSSE", 0, 0.25}, {"TSEfdMax", 0, 3.45}, {"TSSE", 1, 0.5}}},
      {"IEET1B", "", 2012, kPTI, false, "TTxIEET1BExciterModel", -1,
       {{"TSTr", 0, 0, kStepZ}, {"TSVsmax", 0, 5}, {"TSVsmin", 0, -5}, {"TSKa", 0, 50},
        {"TSTa", 1, 0.02, kStepZ}, {"TSVrMax", 0, 1}, {"TSVrMin", 0, -1}, {"TSTa", 2, 0.02, kStepZ},
        {"TSKf", 1, 0.09}, {"TSTf", 1, 1.46, kStep}, {"TSKe", 0, -0.06}, {"TSTe", 0, 0.6, kStep},
        {"TSE", 0, 2.8}, {"TSSE", 0, 0.04}, {"TSE", 1, 3.73}, {"TSSE", 1, 0.33}, {"TSwitch", 0, 0},
        {"TSXe", 0, 0}}},
      {"IEEET2", "", 2020, kPTI, true, "TTxIEEET2ExciterModel", -1,
       {{"TSTr", 0, 0, kStepZ}, {"TSKa", 0, 50}, {"TSTa", 0, 0.02, kStepZ}, {"TSVrMax", 0, 1},
        {"TSVrMin", 0, -1}, {"TSKe", 0, -0.06}, {"TSTe", 0, 0.6, kStep}, {"TSKf", 0, 0.09},
        {"TSTf", 1, 1.46, kStep}, {"TSTf", 2, 1.46, kStep}, {"TSE", 0, 2.8}, {"TSSE", 0, 0.04},
        {"TSE", 1, 3.73}, {"TSSE", 1, 0.33}}},
      {"IEEET3", "", 2030, kPTI, true, "TTxIEEET3ExciterModel", -1,
       {{"TSTr", 0, 0, kStepZ}, {"TSKa", 0, 120}, {"TSTa", 0, 0.15, kStepZ}, {"TSVrMax", 0, 1.2},
        {"TSVrMin", 0, -1.2}, {"TSTe", 0, 0.5, kStep}, {"TSKf", 0, 0.02}, {"TSTf", 0, 0.5, kStep},
        {"TSKp", 0, 1.19, kStep}, {"TSKi", 0, 0}, {"TSVbMax", 0, 4, kStep}, {"TSKe", 0, 1}}},
      {"IEEET4", "", 2040, kPTI, true, "TTxIEEET4ExciterModel", -1,
       {{"TSKr", 0, 0.01}, {"TSTrh", 0, 20, kStep}, {"TSKv", 0, 0.05}, {"TSVrMax", 0, 5}, {"TSVrMin", 0, 0},
        {"TSTe", 0, 1.83, kStep}, {"TSKe", 0, 1}, {"TSE", 0, 2.8}, {"TSSE", 0, 0.04}, {"TSE", 1, 3.73},
        {"TSSE", 1, 0.33}}},
      {"IEEET5", "", 2050, kPTI, true, "TTxIEEET5ExciterModel", -1,
       {{"TSTrh", 0, 20, kStep}, {"TSKv", 0, 0.05}, {"TSVrMax", 0, 8.3}, {"TSVrMin", 0, -1.7},
        {"TSTe", 0, 0.76, kStep}, {"TSKe", 0, 1}, {"TSE", 0, 1.7}, {"TSSE", 0, 0.22}, {"TSE", 1, 4.28},
        {"TSSE", 1, 0.45}}},
      {"IEET5A", "", 2051, kPTI, true, "TTxIEET5AExciterModel", -1,
       {{"TSKa", 0, 0.228}, {"TSTrh", 0, 20, kStepZ}, {"TSKv", 0, 0.06}, {"TSVrMax", 0, 5.7},
        {"TSVrMin", 0, 0}, {"TSTe", 0, 1.85, kStep}, {"TSKe", 0, 0}, {"TSE", 0, 2.5}, {"TSSE", 0, 0.02},
        {"TSE", 1, 3.22}, {"TSSE", 1, 0.049}, {"TSEfdMax", 0, 3.227}, {"TSEfdMin", 0, 0}}},
      {"IEEEX1", "", 2110, kPTI, true, "TTxIEEEX1ExciterModel", -1,
       {{"TSTr", 0, 0, kStepZ}, {"TSKa", 0, 40}, {"TSTa", 0, 0.1, kStepZ}, {"TSTb", 0, 0, kStepZ},
        {"TSTc", 0, 0}, {"TSVrMax", 0, 1}, {"TSVrMin", 0, -1}, {"TSKe", 0, 0.1}, {"TSTe", 0, 0.5, kStep},
        {"TSKf", 0, 0.05}, {"TSTf", 1, 0.7, kStep}, {"TSwitch", 0, 0}, {"TSE", 0, 2.8}, {"TSSE", 0, 0.04},
        {"TSE", 1, 3.73}, {"TSSE", 1, 0.33}}},
      {"IEEEX2", "", 2120, kPTI, true, "TTxIEEEX2ExciterModel", -1,
       {{"TSTr", 0, 0, kStepZ}, {"TSKa", 0, 200}, {"TSTa", 0, 0.1, kStepZ}, {"TSTb", 0, 0, kStepZ},
        {"TSTc", 0, 0}, {"TSVrMax", 0, 8}, {"TSVrMin", 0, -8}, {"TSKe", 0, 1}, {"TSTe", 0, 0.5, kStep},
        {"TSKf", 0, 0.05}, {"TSTf", 1, 0.7, kStep}, {"TSTf", 2, 0.3, kStep}, {"TSE", 0, 2.8},
        {"TSSE", 0, 0.04}, {"TSE", 1, 3.73}, {"TSSE", 1, 0.33}}},
      {"IEEX2A", "", 2121, kPTI, true, "TTxIEEX2AExciterModel", -1,
       {{"TSTr", 0, 0, kStepZ}, {"TSKa", 0, 400}, {"TSTa", 0, 0.04, kStepZ}, {"TSTb", 0, 0, kStepZ},
        {"TSTc", 0, 0}, {"TSVrMax", 0, 3.5}, {"TSVrMin", 0, -3.5}, {"TSKe", 0, 0.4}, {"TSTe", 0, 0.3, kStep},
        {"TSKf", 0, 0.08}, {"TSTf", 1, 1, kStep}, {"TSE", 0, 2.8}, {"TSSE", 0, 0.04}, {"TSE", 1, 3.73},
        {"TSSE", 1, 0.33}}},
      {"IEEEX3", "", 2130, kPTI, true, "TTxIEEEX3ExciterModel", -1,
       {{"TSTr", 0, 0, kStepZ}, {"TSKa", 0, 120}, {"TSTa", 0, 0.15, kStepZ}, {"TSVrMax", 0, 4},
        {"TSVrMin", 0, -1.2}, {"TSTe", 0, 0.5, kStep}, {"TSKf", 0, 0.02}, {"TSTf", 0, 0.65, kStep},
        {"TSKp", 0, 1.19, kPos}, {"TSKi", 0, 0}, {"TSVbMax", 0, 3.8}, {"TSKe", 0, 1}}},
      {"IEEEX4", "", 2140, kPTI, true, "TTxIEEEX4ExciterModel", -1,
       {{"TSTr", 0, 0, kStepZ}, {"TSTrh", 0, 20, kStep}, {"TSKv", 0, 0.05}, {"TSVrMax", 0, 4},
        {"TSVrMin", 0, 0}, {"TSTe", 0, 1.9, kStep}, {"TSKe", 0, 1}, {"TSE", 0, 2.54}, {"TSSE", 0, 0.09},
        {"TSE", 1, 3.38}, {"TSSE", 1, 0.36}}},
      {"EXDC1", "", 2410, kGEBPA, true, "TTxEXDC1ExciterModel", -1,
       EXDCParams("TSTf", 2, {0, 40, 0.1, 0, 0, 1, -1, 0.1, 0.5, 0.05, 0.7, 0, 2.8, 0.08, 3.7, 0.33})},
      {"EXDC2_PTI", "EXDC2", 2420, kPTIBPA, true, "TTxEXDC2ExciterModel", -1,
       EXDCParams("TSwitch", 0, {0.01, 420, 0.03, 1, 1, 10, -10, 1, 0.3, 0.1, 0.8, 0, 3.4, 1.07, 4.6, 1.2})},
      {"EXDC2A", "EXDC2", 2421, kGE, true, "TTxEXDC2AGEExciterModel", -1,
       EXDCParams("TSTf", 2, {0.06, 40, 0.1, 0, 0, 1, -1, 0, 0.5, 0.03, 0.7, 0, 2.6, 0.1, 3.5, 0.3})},
      {"EXDC2_GE", "EXDC2", 2422, kGE, true, "TTxEXDC2GEExciterModel", -1,
       EXDCParams("TSTf", 2, {0.01, 420, 0.03, 1, 1, 10, -10, 1, 0.3, 0.1, 0.8, 0.3, 3.4, 1.07, 4.6, 1.2})},
      {"EXDC4", "", 2430, kGE, true, "TTxEXDC4ExciterModel", -1,
       {{"TSKr", 0, 0}, {"TSTrh", 0, 20}, {"TSKv", 0, 0.05}, {"TSVrMax", 0, 5}, {"TSVrMin", 0, 0}, {"TSTe", 0, 1.83, kStep},
        {"TSKe", 0, 1}, {"TSE", 0, 2.6}, {"TSSE", 0, 0.1}, {"TSE", 1, 3.45}, {"TSSE", 1, 0.35}}},
      // A GE record of REXS may stop after its thirtieth value: the rest become 0 without a note.
      {"REXS", "", 2490, kGE, true, "TTxREXSExciterModel", 30,
       With(REXParams(kREXDefaults), {{"TSRcomp", 0, 0}, {"TSXcomp", 0, 0}, {"TSNvphz", 0, 0}, {"TSKvphz", 0, 0},
                                      {"TSFlimf", 0, 0}, {"TSXc", 0, 0}, {"TSVcmax", 0, 0}, {"TSKefd", 0, 0}}),
       {},
       false,
       {{31, 0, 0, ""}, {32, 0, 0, ""}, {33, 0, 0, ""}, {34, 0, 0, ""}, {35, 0, 0, ""}, {36, 0, 0, ""}, {37, 0, 0, ""},
        {38, 0, 0, ""}}},
      {"REXSYS", "", 2491, kPTI, true, "TTxREXSYSExciterModel", -1, With(REXParams(kREXDefaults), {{"TSFlimf", 0, 1}})},
      {"REXSY1", "", 2492, kPTI, true, "TTxREXSY1ExciterModel", -1,
       With(REXParams(kREXSY1Defaults), {{"TSFlimf", 0, 1}, {"TSXc", 0, 2.689}, {"TSVcmax", 0, 5}})}};
  // The sheets are appended as copies in the order of the table, since the table is const and ends
  // with this function.
  sheets.insert(sheets.end(), own.begin(), own.end());
}

}  // namespace ky::exciter_sheets
