// The sheets of the AC exciters: the IEEE alternator-rectifier types EXAC1 to EXAC8B, the
// IEEE 421.5 types ESAC1A to ESAC8B with AC7B and AC8, and EXBAS, EX2000 and EXBBC.
#include <cstddef>
#include <cstring>

#include "stability/records/ExciterSheets.h"

namespace ky::exciter_sheets {

namespace {

// Builds the nineteen EXAC1 entries in an order two users rely on. EXAC1A keeps the first
// seventeen by count, so TSVaMax and TSVaMin must stay last and nothing may be inserted before
// them without reworking EXAC1AParams. The EXAC1 sheet's GE order also refers to these entries by
// their one-based place, so moving one here changes which parameter a GE position carries.
std::vector<TParam> EXAC1Params() {
  // The third value is the default and the fourth the check; an entry without a fourth value gets
  // kNo. TSTr, TSTb and TSTa use kStepZ, so zero passes, while TSTe and TSTf use kStep, which does
  // not allow it. TSE and TSSE appear twice, told apart by the sub-index: sub-index 0 pairs 3 with
  // 0.03 and sub-index 1 pairs 4 with 0.1.
  return {{"TSTr", 0, 0, kStepZ},  {"TSTb", 0, 1, kStepZ}, {"TSTc", 0, 1},         {"TSKa", 0, 200},
          {"TSTa", 0, 0.1, kStepZ}, {"TSVrMax", 0, 7.5},   {"TSVrMin", 0, -7.5},   {"TSTe", 0, 1, kStep},
          {"TSKf", 0, 0.03},       {"TSTf", 0, 1, kStep},  {"TSKc", 0, 0.5},       {"TSKd", 0, 0.3},
          {"TSKe", 0, 1},          {"TSE", 0, 3},          {"TSSE", 0, 0.03},      {"TSE", 1, 4},
          {"TSSE", 1, 0.1},        {"TSVaMax", 0, 7.5},    {"TSVaMin", 0, -7.5}};
}

// EXAC1's first 17 entries with defaults of EXAC1A's own.
std::vector<TParam> EXAC1AParams() {
  // Starting from a copy gives EXAC1A the field names, sub-indexes and checks of EXAC1, so a
  // change to any of those in the first seventeen entries reaches both models. Only the defaults
  // part ways below.
  std::vector<TParam> params = EXAC1Params();
  // Cuts off entries 18 and 19, TSVaMax and TSVaMin; the last one kept is TSSE at sub-index 1. If
  // EXAC1 ever had fewer than seventeen entries, this call would instead append ones with a null
  // Field.
  params.resize(17);
  // Matched to the entries purely by position: the fifth value, 0.01, replaces 0.1 for TSTa, and
  // the sixth and seventh, 14 and -14, replace 7.5 and -7.5 for TSVrMax and TSVrMin. Reordering
  // EXAC1Params means reordering this table too.
  const double defaults[] = {0, 0, 0, 200, 0.01, 14, -14, 0.8, 0.03, 1, 0.2, 0.38, 1, 3, 0.03, 4, 0.1};
  // The bound is the size of params, not of the table, so the table needs at least as many values
  // as the resize leaves entries; a shorter one would be read past its end. Only Default is
  // written, which leaves each Check as EXAC1 set it.
  for (std::size_t k = 0; k < params.size(); ++k) params[k].Default = defaults[k];
  return params;
}

// Serves both the EXAC4 and the ESAC4A sheet, so an edit here changes the two models together.
// Both sheets pass -1 for MinSingles, which stands for every parameter, so adding an entry also
// raises the number of values their records need.
std::vector<TParam> EXAC4Params() {
  // TSTb and TSTa may be zero under kStepZ, while TSTc carries no check at all. The limits are not
  // symmetric throughout: TSViMax and TSViMin are 999 and -999, but TSVrMin is 0 against a TSVrMax
  // of 5.
  return {{"TSTr", 0, 0, kStepZ}, {"TSViMax", 0, 999}, {"TSViMin", 0, -999}, {"TSTc", 0, 1},
          {"TSTb", 0, 10, kStepZ}, {"TSKa", 0, 100},   {"TSTa", 0, 0.1, kStepZ}, {"TSVrMax", 0, 5},
          {"TSVrMin", 0, 0},      {"TSKc", 0, 0}};
}


// AC8's defaults, which ESAC8B_GE takes by field type.
double AC8Default(const std::vector<TParam>& ac8, const TParam& p) {
  // An entry is identified by name and sub-index together, because TSE and TSSE each occur twice:
  // TSE gives 6.5 at sub-index 0 and 9 at sub-index 1. The names are compared as text since equal
  // string literals need not share one address.
  for (const TParam& q : ac8)
    if (std::strcmp(q.Field, p.Field) == 0 && q.Sub == p.Sub) return q.Default;
  // Reached when AC8 has no such entry, which is the case for TSVrMinMult and TSSpdmlt. A misspelt
  // field name or a wrong sub-index also ends here and yields 0 without any error.
  return 0.0;
}

// Used twice: as the parameter list of the AC8 sheet and as the source of defaults for ESAC8B_GE.
// Changing a default here therefore changes both models, and renaming a field here alone makes the
// ESAC8B_GE lookup fall back to 0 for it.
std::vector<TParam> AC8Params() {
  // TSVpidmax and TSVpidmin have no counterpart in the ESAC8B_GE list, so their values 35 and -35
  // stay with AC8. The order matters only to the AC8 sheet, as the lookup for the other model goes
  // by name.
  return {{"TSTr", 0, 0},         {"TSKpr", 0, 80},        {"TSKir", 0, 5},         {"TSKdr", 0, 10},
          {"TSTdr", 0, 0.1},      {"TSVpidmax", 0, 35},    {"TSVpidmin", 0, -35},   {"TSKa", 0, 1},
          {"TSTa", 0, 0, kStepZ}, {"TSVrMax", 0, 35},      {"TSVrMin", 0, 0},       {"TSKc", 0, 0.55},
          {"TSKd", 0, 1.1},       {"TSKe", 0, 1},          {"TSTe", 0, 1.2, kStep}, {"TSVfemax", 0, 6},
          {"TSVemin", 0, 0},      {"TSE", 0, 6.5},         {"TSSE", 0, 0.3},        {"TSE", 1, 9},
          {"TSSE", 1, 3}};
}

// ESAC8B_GE's own order with AC8's defaults of the same field types; VRMINMULT and SPDMLT 0,
// as a GE record that leaves them out gives them.
std::vector<TParam> ESAC8BGEParams() {
  // The order and the checks set here are final, but the defaults are not: the loop below
  // overwrites every one, so a nonzero default typed here would be lost. The checks on TSTa and
  // TSTe have to be written out because the lookup returns only a number.
  std::vector<TParam> params = {
      {"TSTr", 0, 0},         {"TSKpr", 0, 0},       {"TSKir", 0, 0},    {"TSKdr", 0, 0},       {"TSTdr", 0, 0},
      {"TSVrMax", 0, 0},      {"TSVrMin", 0, 0},     {"TSKa", 0, 0},     {"TSTa", 0, 0, kStepZ}, {"TSTe", 0, 0, kStep},
      {"TSVfemax", 0, 0},     {"TSVemin", 0, 0},     {"TSKe", 0, 0},     {"TSKc", 0, 0},        {"TSKd", 0, 0},
      {"TSE", 0, 0},          {"TSSE", 0, 0},        {"TSE", 1, 0},      {"TSSE", 1, 0},        {"TSVrMinMult", 0, 0},
      {"TSSpdmlt", 0, 0}};
  // Built once before the loop, so that the lookups do not construct the whole list again for each
  // parameter.
  const std::vector<TParam> ac8 = AC8Params();
  // Copying by index would go wrong although both lists have 21 entries. The seventh entry is
  // TSVrMin here but TSVpidmin in AC8, so it would get -35; the lookup by name finds 0. Likewise
  // the tenth, TSTe, gets 1.2 rather than the 35 of TSVrMax.
  for (TParam& p : params) p.Default = AC8Default(ac8, p);
  return params;
}

}  // namespace

// Only appends: sheets already in the vector stay in place and in order, and a second call on the
// same vector would add every AC sheet again. Parameter lists used by more than one model come
// from the helpers above, the others are written inline.
void AddACExciterSheets(std::vector<TExciterSheet>& sheets) {
  // Each row fills TExciterSheet by member order, so a new member must go at the end of the struct
  // or every row needs changing. In a GE order, the value at a position is the one-based parameter
  // number: EXAC1 has 18 at position 6, which is TSVaMax. Its Missing entry {18, 0, 6, ...} then
  // fills an absent position 18, TSVrMax, from position 6. Missing values are separate from
  // defaults: in EXAC3A, TSKl defaults to 0.6 but an absent position 23 takes 0.59.
  const std::vector<TExciterSheet> own = {
      {"EXAC1", "", 2210, kBoth, true, "TTxEXAC1ExciterModel", 17, EXAC1Params(),
       {1, 2, 3, 4, 5, 18, 19, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 6, 7},
       true,
       {{18, 0, 6, " [Vrmax=Vamax="}, {19, 0, 7, " [Vrmin=Vamin="}}},
      {"EXAC1A", "", 2211, kBoth, true, "TTxEXAC1AExciterModel", -1, EXAC1AParams()},
      {"EXAC2", "", 2220, kBoth, true, "TTXEXAC2ExciterModel", -1,
       {{"TSTr", 0, 0, kStepZ}, {"TSTb", 0, 0, kStepZ}, {"TSTc", 0, 0}, {"TSKa", 0, 300},
        {"TSTa", 0, 0.02, kStepZ}, {"TSVaMax", 0, 8}, {"TSVaMin", 0, -8}, {"TSKb", 0, 20},
        {"TSVrMax", 0, 105}, {"TSVrMin", 0, -85}, {"TSTe", 0, 0.3, kStep}, {"TSKl", 0, 10}, {"TSKh", 0, 1},
        {"TSKf", 0, 0.03}, {"TSTf", 0, 1.2, kStep}, {"TSKc", 0, 0.3}, {"TSKd", 0, 0.4}, {"TSKe", 0, 1},
        {"TSVlr", 0, 4.4}, {"TSE", 0, 3.3}, {"TSSE", 0, 0.01}, {"TSE", 1, 4.4}, {"TSSE", 1, 0.08}}},
      {"EXAC3", "", 2230, kBoth, true, "TTxEXAC3ExciterModel", 22,
       {{"TSTr", 0, 0, kStepZ}, {"TSTb", 0, 0, kStepZ}, {"TSTc", 0, 0}, {"TSKa", 0, 70},
        {"TSTa", 0, 0.02, kStepZ}, {"TSVaMax", 0, 1}, {"TSVaMin", 0, -0.95}, {"TSTe", 0, 3.2, kStep},
        {"TSKlv", 0, 0.185}, {"TSKr", 0, 6.77, kPos}, {"TSKf", 0, 0.143}, {"TSTf", 0, 1, kStep},
        {"TSKn", 0, 0.05}, {"TSEfdn", 0, 1.63}, {"TSKc", 0, 0.148}, {"TSKd", 0, 0.95}, {"TSKe", 0, 1},
        {"TSVlv", 0, 0.47}, {"TSE", 0, 4.5}, {"TSSE", 0, 0.09}, {"TSE", 1, 6}, {"TSSE", 1, 0.88},
        {"TSVfemax", 0, 999}},
       {},
       false,
       {{23, 999, 0, " [ifmx=999]"}}},
      // Its own step check of Kr replaces EXAC3's positive check.
      {"EXAC3A", "", 2231, kGE, true, "TTxEXAC3AExciterModel", 22,
       {{"TSTr", 0, 0, kStepZ}, {"TSTb", 0, 1, kStepZ}, {"TSTc", 0, 1}, {"TSKa", 0, 70},
        {"TSTa", 0, 0.02, kStepZ}, {"TSVaMax", 0, 1}, {"TSVaMin", 0, -0.95}, {"TSTe", 0, 3.2, kStep},
        {"TSKlv", 0, 0}, {"TSKr", 0, 6.7, kStep}, {"TSKf", 0, 0.143}, {"TSTf", 0, 1, kStep}, {"TSKn", 0, 0.05},
        {"TSEfdn", 0, 1.63}, {"TSKc", 0, 0.148}, {"TSKd", 0, 0.95}, {"TSKe", 0, 1}, {"TSVlv", 0, 0.47},
        {"TSE", 0, 4.5}, {"TSSE", 0, 0.11}, {"TSE", 1, 5.96}, {"TSSE", 1, 1.06}, {"TSKl", 1, 0.6},
        {"TSKfa", 0, 0.1}},
       {},
       false,
       {{23, 0.59, 0, " [kl1=0.59]"}, {24, 0, 11, " [kfa=kf="}}},
      {"EXAC4", "", 2240, kBoth, true, "TTxEXAC4ExciterModel", -1, EXAC4Params()},
      {"ESAC4A", "", 2640, kBoth, true, "TTxESAC4AExciterModel", -1, EXAC4Params()},
      {"EXAC6A", "", 2260, kGE, true, "TTxEXAC6AExciterModel", -1,
       {{"TSTr", 0, 0}, {"TSKa", 0, 536}, {"TSTa", 0, 0.086, kStep}, {"TSTk", 0, 0.18}, {"TSTb", 0, 9},
        {"TSTc", 0, 3}, {"TSVaMax", 0, 75}, {"TSVaMin", 0, -75}, {"TSVrMax", 0, 44}, {"TSVrMin", 0, -36},
        {"TSTe", 0, 1, kStep}, {"TSKh", 0, 92}, {"TSTj", 0, 0.02}, {"TSTh", 0, 0.08}, {"TSVfelim", 0, 19},
        {"TSVhmax", 0, 75}, {"TSKc", 0, 0.173}, {"TSKd", 0, 1.91}, {"TSKe", 0, 1.6}, {"TSE", 0, 5.55},
        {"TSSE", 0, 0.044}, {"TSE", 1, 7.4}, {"TSSE", 1, 0.214}}},
      {"EXAC8B", "", 2280, kGE, true, "TTxEXAC8BExciterModel", 17,
       {{"TSTr", 0, 0, kStepZ}, {"TSKvp", 0, 4}, {"TSKvi", 0, 4}, {"TSKvd", 0, 20}, {"TSTvd", 0, 0.05, kStepZ},
        {"TSViMax", 0, 0.1}, {"TSTa", 0, 0.02, kStepZ}, {"TSVrMax", 0, 10}, {"TSVrMin", 0, -10},
        {"TSKe", 0, 1}, {"TSTe", 0, 0.2, kStep}, {"TSKc", 0, 0.1}, {"TSKd", 0, 1}, {"TSE", 0, 5},
        {"TSSE", 0, 0.001}, {"TSE", 1, 7}, {"TSSE", 1, 0.01}, {"TSRcomp", 0, 0}, {"TSXcomp", 0, 0}},
       {},
       false,
       {{18, 0, 0, ""}, {19, 0, 0, ""}}},
      {"ESAC1A", "", 2610, kBoth, true, "TTxESAC1AExciterModel", 19,
       {{"TSTr", 0, 0}, {"TSTb", 0, 0, kStepZ}, {"TSTc", 0, 0}, {"TSKa", 0, 200, kPos},
        {"TSTa", 0, 0.02, kStepZ}, {"TSVaMax", 0, 7.5}, {"TSVaMin", 0, -7.5}, {"TSTe", 0, 0.8, kStep},
        {"TSKf", 0, 0.03}, {"TSTf", 0, 1, kStep}, {"TSKc", 0, 0.2}, {"TSKd", 0, 0.38}, {"TSKe", 0, 1},
        {"TSE", 0, 3}, {"TSSE", 0, 0.03}, {"TSE", 1, 4}, {"TSSE", 1, 0.1}, {"TSVrMax", 0, 14},
        {"TSVrMin", 0, -14}, {"TSSpdmlt", 0, 0}},
       {},
       false,
       {{20, 0, 0, " [spdmlt=0]"}}},
      {"ESAC2A", "", 2620, kBoth, true, "TTxESAC2AExciterModel", 22,
       {{"TSTr", 0, 0}, {"TSTb", 0, 0, kStepZ}, {"TSTc", 0, 0}, {"TSKa", 0, 400, kPos},
        {"TSTa", 0, 0.02, kStepZ}, {"TSVaMax", 0, 115}, {"TSVaMin", 0, -115}, {"TSKb", 0, 1, kPos},
        {"TSVrMax", 0, 47.9}, {"TSVrMin", 0, -38.8}, {"TSTe", 0, 0.8, kStep}, {"TSVfemax", 0, 18.5},
        {"TSKh", 0, 0}, {"TSKf", 0, 0.03}, {"TSTf", 0, 1, kStep}, {"TSKc", 0, 0.64}, {"TSKd", 0, 2.48},
        {"TSKe", 0, 1}, {"TSE", 0, 4.4}, {"TSSE", 0, 0.037}, {"TSE", 1, 3.3}, {"TSSE", 1, 0.012},
        {"TSSpdmlt", 0, 0}}},
      {"ESAC3A", "", 2630, kBoth, true, "TTxESAC3AExciterModel", 22,
       {{"TSTr", 0, 0, kStepZ}, {"TSTb", 0, 0, kStepZ}, {"TSTc", 0, 0}, {"TSKa", 0, 70, kPos},
        {"TSTa", 0, 0.013, kStepZ}, {"TSVaMax", 0, 1}, {"TSVaMin", 0, -0.95}, {"TSTe", 0, 3.2, kStep},
        {"TSVfemin", 0, 0}, {"TSKr", 0, 6.77, kPos}, {"TSKf", 0, 0.143}, {"TSTf", 0, 1, kStep},
        {"TSKn", 0, 0.05}, {"TSEfdn", 0, 1.63}, {"TSKc", 0, 0.148}, {"TSKd", 0, 0.95}, {"TSKe", 0, 1},
        {"TSVfemax", 0, 10}, {"TSE", 0, 4.5}, {"TSSE", 0, 0.09}, {"TSE", 1, 6}, {"TSSE", 1, 0.88},
        {"TSSpdmlt", 0, 0}}},
      {"ESAC5A", "", 2650, kBoth, true, "TTxESAC5AExciterModel", 15,
       {{"TSTr", 0, 0, kStepZ}, {"TSKa", 0, 640}, {"TSTa", 0, 0.02, kStepZ}, {"TSVrMax", 0, 8.1},
        {"TSVrMin", 0, -8.1}, {"TSKe", 0, 1}, {"TSTe", 0, 0.95, kStep}, {"TSKf", 0, 0.072},
        {"TSTf", 1, 1, kStep}, {"TSTf", 2, 0.95, kStepZ}, {"TSTf", 3, 0}, {"TSE", 0, 2.9}, {"TSSE", 0, 0.08},
        {"TSE", 1, 3.95}, {"TSSE", 1, 0.3}, {"TSSpdmlt", 0, 0}}},
      {"ESAC6A", "", 2660, kBoth, true, "TTxESAC6AExciterModel", 23,
       {{"TSTr", 0, 0.02}, {"TSKa", 0, 536}, {"TSTa", 0, 0.086}, {"TSTk", 0, 0.18}, {"TSTb", 0, 9},
        {"TSTc", 0, 3}, {"TSVaMax", 0, 75}, {"TSVaMin", 0, -75}, {"TSVrMax", 0, 44}, {"TSVrMin", 0, -36},
        {"TSTe", 0, 1, kStep}, {"TSVfelim", 0, 19}, {"TSKh", 0, 92}, {"TSVhmax", 0, 75}, {"TSTh", 0, 0.08},
        {"TSTj", 0, 0.02}, {"TSKc", 0, 0.173}, {"TSKd", 0, 1.91}, {"TSKe", 0, 1.6}, {"TSE", 0, 5.55},
        {"TSSE", 0, 0.044}, {"TSE", 1, 7.4}, {"TSSE", 1, 0.214}, {"TSSpdmlt", 0, 0}},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 16, 15, 12, 14, 17, 18, 19, 20, 21, 22, 23, 24},
       false,
       {{24, 0, 0, ""}}},
      {"AC7B", "", 2671, kPTI, false, "TTxAC7BExciterModel", -1,
       {{"TSTr", 0, 0}, {"TSKpr", 0, 3.89}, {"TSKir", 0, 3.89}, {"TSKdr", 0, 0}, {"TSTdr", 0, 0},
        {"TSVrMax", 0, 6.74}, {"TSVrMin", 0, -6.74}, {"TSKpa", 0, 117.7}, {"TSKia", 0, 26.8},
        {"TSVaMax", 0, 1}, {"TSVaMin", 0, -0.95}, {"TSKp", 0, 12.08}, {"TSKl", 0, 10}, {"TSKf", 1, 0.194},
        {"TSKf", 2, 0}, {"TSKf", 3, 0}, {"TSTf", 0, 1, kStep}, {"TSKc", 0, 0.03}, {"TSKd", 0, 1.14},
        {"TSKe", 0, 1}, {"TSTe", 0, 3, kStep}, {"TSVfemax", 0, 15.2}, {"TSVemin", 0, 0}, {"TSE", 0, 6.67},
        {"TSSE", 0, 1.951}, {"TSE", 1, 5}, {"TSSE", 1, 0.156}}},
      {"ESAC7B", "", 2670, kGE, false, "TTxESAC7BExciterModel", 27,
       {{"TSTr", 0, 0},        {"TSKpr", 0, 3.89},    {"TSKir", 0, 3.89},    {"TSKdr", 0, 0},       {"TSTdr", 0, 0},
        {"TSVrMax", 0, 6.74},  {"TSVrMin", 0, -6.74}, {"TSKpa", 0, 117.7},   {"TSKia", 0, 26.8},    {"TSVaMax", 0, 1},
        {"TSVaMin", 0, -0.95}, {"TSKp", 0, 12.08},    {"TSKl", 0, 10},       {"TSTe", 0, 3, kStep}, {"TSVfemax", 0, 15.2},
        {"TSVemin", 0, 0},     {"TSKe", 0, 1},        {"TSKc", 0, 0.03},     {"TSKd", 0, 1.14},     {"TSKf", 1, 0.194},
        {"TSKf", 2, 0},        {"TSKf", 3, 0},        {"TSTf", 0, 1, kStep}, {"TSE", 0, 6.67},      {"TSSE", 0, 1.951},
        {"TSE", 1, 5},         {"TSSE", 1, 0.156},    {"TSSpdmlt", 0, 1}},
       {},
       false,
       {{28, 0, 0, " [spdmlt=0]"}}},
      {"ESAC8B_PTI", "ESAC8B", 2680, kPTI, true, "TTxESAC8BExciterModel", -1,
       {{"TSTr", 0, 0},           {"TSKpr", 0, 43},     {"TSKir", 0, 11},   {"TSKdr", 0, 11},         {"TSTd", 0, 0.03},
        {"TSKa", 0, 0.1},         {"TSTa", 0, 0.02, kStepZ}, {"TSVrMax", 0, 9.3}, {"TSVrMin", 0, 0}, {"TSTe", 0, 0.45, kStep},
        {"TSKe", 0, 0.1},         {"TSE", 0, 7},        {"TSSE", 0, 0.392}, {"TSE", 1, 9.3},          {"TSSE", 1, 3.74}}},
      {"AC8", "", 2685, kPTI, true, "TTxAC8BExciterModel", -1, AC8Params()},
      {"ESAC8B_GE", "ESAC8B", 2686, kGE, true, "TTxESAC8BGEExciterModel", 19, ESAC8BGEParams(), {}, false,
       {{20, 0, 0, " [vtmult=0]"}, {21, 0, 0, " [spdmlt=0]"}}},
      {"EXBAS", "", 2265, kPTI, true, "TTxEXBASExciterModel", -1,
       {{"TSTr", 0, 0, kStepZ}, {"TSKp", 0, 1},             {"TSKi", 0, 0.1429},      {"TSKa", 0, 102, kPos},
        {"TSTa", 0, 0, kStepZ}, {"TSTb", 0, 0.025, kStepZ}, {"TSTc", 0, 0.15},        {"TSVrMax", 0, 11.7},
        {"TSVrMin", 0, -10.1},  {"TSKf", 0, 0},             {"TSTf", 0, 1, kStep},    {"TSTf", 1, 1},
        {"TSTf", 2, 1, kStepZ}, {"TSKe", 0, 1},             {"TSTe", 0, 0.25, kStep}, {"TSKc", 0, 0},
        {"TSKd", 0, 0.6},       {"TSE", 0, 3},              {"TSSE", 0, 0.001},       {"TSE", 1, 4},
        {"TSSE", 1, 0.01}}},
      // Two integers, then forty-five values; the model lists 47 parameters.
      {"EX2000", "", 2270, kPTI, true, "TTxEX2000ExciterModel", -1,
       {{"TSFCL", 0, 0},          {"TSMinGate", 2, 0},    {"TSKpr", 0, 7.34},    {"TSKir", 0, 7.34},
        {"TSVrMax", 0, 5.56},     {"TSVrMin", 0, -5.56},  {"TSKpa", 0, 30},      {"TSKia", 0, 14.7},
        {"TSVaMax", 0, 1},        {"TSVaMin", 0, -0.95},  {"TSKp", 0, 25},       {"TSKl", 0, 10},
        {"TSTe", 0, 4.4, kStep},  {"TSVfemax", 0, 4},     {"TSKe", 0, 1},        {"TSKc", 0, 0.14},
        {"TSKd", 0, 0.3},         {"TSKf", 1, 0.367},     {"TSKf", 2, 0},        {"TSE", 0, 3.25},
        {"TSSE", 0, 0.205},       {"TSE", 1, 4},          {"TSSE", 1, 0.35},     {"TSKvhz", 0, 0},
        {"TSKrcc", 0, 0},         {"TSTr", 0, 0, kStepZ}, {"TSIfdref", 1, 3.25}, {"TSIfdref", 2, 2},
        {"TSIfdref", 3, 2.25},    {"TSIfdref", 4, 3.25},  {"TSI", 1, 2.5},       {"TST", 1, 60},
        {"TSI", 2, 3},            {"TST", 2, 30},         {"TSI", 3, 4.25},      {"TST", 3, 15},
        {"TSI", 4, 5},            {"TST", 4, 7},          {"TSTlead", 0, 1.5},   {"TSTlag", 0, 0.25},
        {"TSKpifd", 0, 2.5},      {"TSKiifd", 0, 5.25},   {"TSIfdlimp", 0, 1},   {"TSIfdlimn", 0, -1},
        {"TSIfdadvlim", 0, 0.75}, {"TSVemin", 0, -9.9},   {"TSReflimp", 0, 1.1}},
       {}, false, {}, 2, -1, 47, -1, {}, {"TSMinGate"}},
      {"EXBBC", "", 2290, kGE, false, "TTxEXBBCExciterModel", -1,
       {{"TSTf", 0, 0.02}, {"TST", 1, 6, kStep}, {"TST", 2, 1, kStep}, {"TST", 3, 0.05, kStep}, {"TST", 4, 0.01, kStep},
        {"TSK", 0, 300}, {"TSVrMin", 0, -5}, {"TSVrMax", 0, 5}, {"TSEfdMin", 0, -5}, {"TSEfdMax", 0, 5}, {"TSXe", 0, 0.05},
        {"TSSisig", 0, 0}}}};
  // Copies the rows, since own is const and is destroyed on return. The text pointers stay valid
  // because they refer to string literals. Growing the vector may move its elements, so pointers
  // or references to sheets should be taken only after all families have been added.
  sheets.insert(sheets.end(), own.begin(), own.end());
}

}  // namespace ky::exciter_sheets
