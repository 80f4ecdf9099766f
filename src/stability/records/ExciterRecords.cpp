// The exciter records: the family's descriptor (parameter matching, headers and
// descriptions), the sheet of every model, the records' defaults, checks and GE record
// defaults, the factory by model id and the class lists.
#include "stability/records/ExciterRecords.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "stability/records/ExciterFieldTexts.h"
#include "stability/records/MachineModels.h"

namespace ky {

namespace {

// ---- Sheets ----

// The kinds of parameter check of the family: the step check (2 time steps, zero allowed or
// not), the positive check, and a range of "usually" bounds with its own time-step factor.
enum class TCheckKind : std::uint8_t { None, Step, StepZero, Positive, Range };

struct TCheck {
  TCheckKind Kind = TCheckKind::None;
  bool HasLower = false;
  double Lower = 0;
  bool HasUpper = false;
  double Upper = 0;
  bool ZeroAllowed = false;
  std::uint8_t Steps = 0;
};

constexpr TCheck kNo{};
constexpr TCheck kStep{TCheckKind::Step};
constexpr TCheck kStepZ{TCheckKind::StepZero};
constexpr TCheck kPos{TCheckKind::Positive};

constexpr TCheck Range(bool hasLower, double lower, bool hasUpper, double upper, bool zero, std::uint8_t steps = 0) {
  return {TCheckKind::Range, hasLower, lower, hasUpper, upper, zero, steps};
}

// One parameter: field variable name, sub-index, default, check.
struct TParam {
  const char* Field;
  int Sub;
  double Default;
  TCheck Check = kNo;
};

// A GE position a record may leave out: the value it takes (or the value found at another
// GE position) and the note the GE reader reports ("" none; with a copied value the note
// is its start, followed by the value and "]").
struct TGEMissing {
  int Position;
  double Value;
  int CopyFrom;  // 0: Value
  const char* Note;
};

struct TExciterSheet {
  const char* Type;
  const char* Foreign;  // "": the model type
  int Id;
  unsigned Support;
  bool Fully;
  const char* Engine;
  int MinSingles;  // below 0: every parameter
  std::vector<TParam> Params;
  std::vector<int> GEPositions = {};
  bool GEDifferent = false;
  std::vector<TGEMissing> Missing = {};
};

constexpr unsigned kPTI = KyTSSupportOwn | KyTSSupportPTI;
constexpr unsigned kGE = KyTSSupportOwn | KyTSSupportGE;
constexpr unsigned kBoth = KyTSSupportOwn | KyTSSupportPTI | KyTSSupportGE;

// The checks of the simplified exciter by field type (SEXS_GE checks both its minimum and
// both its maximum entries alike).
constexpr TCheck kSexsTaTb = Range(true, 0.05, true, 1, true, 1);
constexpr TCheck kSexsK = Range(true, 10, true, 400, false);
constexpr TCheck kSexsTe = Range(true, 0, true, 1, true);
constexpr TCheck kSexsEmin = Range(false, 0, true, 1, true);
constexpr TCheck kSexsEmax = Range(true, 2, true, 10, true);

std::vector<TParam> ESDCParams() {
  return {{"TSTr", 0, 0},      {"TSKa", 0, 40},       {"TSTa", 0, 0.1},     {"TSTb", 0, 0},    {"TSTc", 0, 0},
          {"TSVrMax", 0, 1},   {"TSVrMin", 0, -1},    {"TSKe", 0, 0.1},     {"TSTe", 0, 0.5, kStep},
          {"TSKf", 0, 0.05},   {"TSTf", 1, 0.7, kStep}, {"TSwitch", 0, 0},  {"TSE", 0, 2.8},   {"TSSE", 0, 0.08},
          {"TSE", 1, 3.7},     {"TSSE", 1, 0.33},     {"TSUEL", 0, 0},      {"TSExcLim", 0, 0}};
}

std::vector<TGEMissing> ESDCMissing() { return {{17, 0, 0, " [uelin=0]"}, {18, 0, 0, " [exclim=0]"}}; }

std::vector<TParam> EXAC1Params() {
  return {{"TSTr", 0, 0, kStepZ},  {"TSTb", 0, 1, kStepZ}, {"TSTc", 0, 1},         {"TSKa", 0, 200},
          {"TSTa", 0, 0.1, kStepZ}, {"TSVrMax", 0, 7.5},   {"TSVrMin", 0, -7.5},   {"TSTe", 0, 1, kStep},
          {"TSKf", 0, 0.03},       {"TSTf", 0, 1, kStep},  {"TSKc", 0, 0.5},       {"TSKd", 0, 0.3},
          {"TSKe", 0, 1},          {"TSE", 0, 3},          {"TSSE", 0, 0.03},      {"TSE", 1, 4},
          {"TSSE", 1, 0.1},        {"TSVaMax", 0, 7.5},    {"TSVaMin", 0, -7.5}};
}

// EXAC1's first 17 entries with defaults of EXAC1A's own.
std::vector<TParam> EXAC1AParams() {
  std::vector<TParam> params = EXAC1Params();
  params.resize(17);
  const double defaults[] = {0, 0, 0, 200, 0.01, 14, -14, 0.8, 0.03, 1, 0.2, 0.38, 1, 3, 0.03, 4, 0.1};
  for (std::size_t k = 0; k < params.size(); ++k) params[k].Default = defaults[k];
  return params;
}

std::vector<TParam> EXAC4Params() {
  return {{"TSTr", 0, 0, kStepZ}, {"TSViMax", 0, 999}, {"TSViMin", 0, -999}, {"TSTc", 0, 1},
          {"TSTb", 0, 10, kStepZ}, {"TSKa", 0, 100},   {"TSTa", 0, 0.1, kStepZ}, {"TSVrMax", 0, 5},
          {"TSVrMin", 0, 0},      {"TSKc", 0, 0}};
}

const std::vector<TExciterSheet>& Sheets() {
  static const std::vector<TExciterSheet> sheets = {
      {"Generic", "", 2000, KyTSSupportOwn, false, "", -1, {}},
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
  };
  return sheets;
}

const TExciterSheet& SheetOf(int id) {
  for (const TExciterSheet& sheet : Sheets())
    if (sheet.Id == id) return sheet;
  return Sheets().front();
}

std::uint16_t FieldOf(const char* name) {
  const std::optional<std::uint16_t> type = FindFieldTypeByVariableName(name);
  return type ? *type : 0;
}

// ---- Field texts ----

const std::map<std::uint16_t, const TExciterFieldText*>& FieldTexts() {
  static const std::map<std::uint16_t, const TExciterFieldText*> byField = [] {
    std::map<std::uint16_t, const TExciterFieldText*> map;
    for (const TExciterFieldText& row : ExciterFieldTexts()) map.emplace(FieldOf(row.Field), &row);
    return map;
  }();
  return byField;
}

// The text of a cell at a sub-index (empty for a sub-index it does not list).
std::u16string CellText(const TExciterFieldText::TCell& cell, int sub) {
  if (cell.All) return UTF8ToWide(cell.All);
  for (const auto& [at, text] : cell.Subs)
    if (at == sub) return UTF8ToWide(text);
  return cell.Other ? UTF8ToWide(cell.Other) : std::u16string();
}

// The five descriptions the AC rotating exciters give themselves.
const char* ACDescription(std::uint16_t t) {
  static const std::map<std::uint16_t, const char*> texts = {
      {FieldOf("TSKe"), "Exciter field resistance constant, pu"},
      {FieldOf("TSKr"), "Field voltage feedback gain, pu"},
      {FieldOf("TSTr"), "Filter time constant, sec"},
      {FieldOf("TSVrMax"), "Maximum exciter control signal, pu"},
      {FieldOf("TSVrMin"), "Minimum exciter control signal, pu"}};
  const auto it = texts.find(t);
  return it == texts.end() ? nullptr : it->second;
}

// ---- The descriptor ----

class TTSExciterClass : public TTSModelClass {
 public:
  TTSExciterClass(TKyObjectClassSpec spec, TTSModelInfo info, const TExciterSheet& sheet, bool ac)
      : TTSModelClass(std::move(spec), std::move(info)), sheet_(&sheet), ac_(ac) {}
  const TExciterSheet& Sheet() const { return *sheet_; }

  // A field type held at sub-index 0 only is found at any sub-index; with both E and SE
  // held at 0 and 1 (the two points of the saturation curve), sub-index 0 finds the first
  // point and any other the second; other field types match their exact sub-index.
  int HasParameter(std::uint16_t t, int sub, int& count) const override {
    count = 0;
    const std::vector<TTSParameter>& params = Info().Parameters;
    std::vector<int> at;
    for (std::size_t i = 0; i < params.size(); ++i)
      if (params[i].FieldType == t) {
        at.push_back(static_cast<int>(i) + 1);
        count = std::max(count, params[i].SubIndex);
      }
    if (at.empty()) return 0;
    if (count == 0) return at.front();
    if ((t == kE() || t == kSE()) && HoldsSaturationPair()) return sub == 0 ? IndexOf(t, 0) : IndexOf(t, 1);
    return IndexOf(t, sub);
  }

  std::u16string SGGetColHeader(std::uint16_t t, int l, const IKyObjectDataModel* model) const override {
    const auto it = FieldTexts().find(t);
    if (it == FieldTexts().end() || it->second->Header.FromBase) return TTSModelClass::SGGetColHeader(t, l, model);
    return CellText(it->second->Header, l);
  }

  std::u16string sgGetFieldDescription(std::uint16_t t, int l) const override {
    if (ac_)
      if (const char* text = ACDescription(t)) return UTF8ToWide(text);
    const auto it = FieldTexts().find(t);
    if (it == FieldTexts().end() || it->second->Description.FromBase) return TTSModelClass::sgGetFieldDescription(t, l);
    return CellText(it->second->Description, l);
  }

 private:
  static std::uint16_t kE() {
    static const std::uint16_t type = FieldOf("TSE");
    return type;
  }
  static std::uint16_t kSE() {
    static const std::uint16_t type = FieldOf("TSSE");
    return type;
  }
  int IndexOf(std::uint16_t t, int sub) const {
    const std::vector<TTSParameter>& params = Info().Parameters;
    for (std::size_t i = 0; i < params.size(); ++i)
      if (params[i].FieldType == t && params[i].SubIndex == sub) return static_cast<int>(i) + 1;
    return 0;
  }
  bool HoldsSaturationPair() const {
    return IndexOf(kE(), 0) > 0 && IndexOf(kE(), 1) > 0 && IndexOf(kSE(), 0) > 0 && IndexOf(kSE(), 1) > 0;
  }

  const TExciterSheet* sheet_;
  bool ac_;
};

template <class T>
TTSModelInfo ExciterInfo(const TExciterSheet& sheet) {
  TTSModelInfo info;
  info.ModelType = sheet.Type;
  info.ModelTypeInGEorPTI = sheet.Foreign;
  info.KindName = "Exciter";
  info.ModelId = sheet.Id;
  info.Support = sheet.Support;
  info.FullySupported = sheet.Fully;
  info.GEModelIsDifferent = sheet.GEDifferent;
  info.EngineClass = sheet.Engine;
  info.Attachment = TTSAttachment::Gen;
  info.SingleParameters = static_cast<int>(sheet.Params.size());
  info.MinSingleParameters = sheet.MinSingles;
  for (const TParam& p : sheet.Params) info.Parameters.push_back({FieldOf(p.Field), p.Sub, ""});
  info.GEPositions = sheet.GEPositions;
  info.Make = [](TPowerSystem* s, TKyObject* o) { return std::unique_ptr<TTSGenericObject>(std::make_unique<T>(s, o)); };
  return info;
}

const TExciterSheet* SheetOfRecord(const TTSGenericObject& record) {
  const auto* cls = dynamic_cast<const TTSExciterClass*>(&record.ModelClass());
  return cls ? &cls->Sheet() : nullptr;
}

}  // namespace

#define KY_TS_EXCITER_DESCRIPTOR(Cls, Parent, Id, AC)                                                         \
  const TTSModelClass& Cls::StaticClass() {                                                                  \
    static const TTSExciterClass cls(TKyObjectClassSpec{#Cls, &Parent::StaticClass(), {}, {}, {}},            \
                                     ExciterInfo<Cls>(SheetOf(Id)), SheetOf(Id), AC);                         \
    return cls;                                                                                              \
  }                                                                                                          \
  const TKyObjectClass& Cls::Class() const { return StaticClass(); }

KY_TS_EXCITER_DESCRIPTOR(TIEEETXGenericExciter, TTSGenericExciter, 2000, false)
KY_TS_EXCITER_DESCRIPTOR(TEXACGenericExciter, TTSGenericExciter, 2000, true)
KY_TS_EXCITER_DESCRIPTOR(TSimplifiedExciter, TTSGenericExciter, 2005, false)
KY_TS_EXCITER_DESCRIPTOR(TSimplifiedExciterGE, TTSGenericExciter, 2006, false)
KY_TS_EXCITER_DESCRIPTOR(TSCRXExciter, TTSGenericExciter, 2007, false)
KY_TS_EXCITER_DESCRIPTOR(TESDCGenericExciter, TTSGenericExciter, 2500, false)
KY_TS_EXCITER_DESCRIPTOR(TESDC1AExciter, TESDCGenericExciter, 2505, false)
KY_TS_EXCITER_DESCRIPTOR(TESDC2AExciter, TESDCGenericExciter, 2510, false)
KY_TS_EXCITER_DESCRIPTOR(TIEEET1Exciter, TIEEETXGenericExciter, 2010, false)
KY_TS_EXCITER_DESCRIPTOR(TIEET1AExciter, TIEEETXGenericExciter, 2011, false)
KY_TS_EXCITER_DESCRIPTOR(TIEET1BExciter, TIEEETXGenericExciter, 2012, false)
KY_TS_EXCITER_DESCRIPTOR(TIEEET2Exciter, TIEEETXGenericExciter, 2020, false)
KY_TS_EXCITER_DESCRIPTOR(TIEEET3Exciter, TIEEETXGenericExciter, 2030, false)
KY_TS_EXCITER_DESCRIPTOR(TIEEET4Exciter, TIEEETXGenericExciter, 2040, false)
KY_TS_EXCITER_DESCRIPTOR(TIEEET5Exciter, TIEEETXGenericExciter, 2050, false)
KY_TS_EXCITER_DESCRIPTOR(TIEET5AExciter, TIEEETXGenericExciter, 2051, false)
KY_TS_EXCITER_DESCRIPTOR(TIEEEX1Exciter, TIEEETXGenericExciter, 2110, false)
KY_TS_EXCITER_DESCRIPTOR(TIEEEX2Exciter, TIEEEX1Exciter, 2120, false)
KY_TS_EXCITER_DESCRIPTOR(TIEEX2AExciter, TIEEETXGenericExciter, 2121, false)
KY_TS_EXCITER_DESCRIPTOR(TIEEEX3Exciter, TIEEETXGenericExciter, 2130, false)
KY_TS_EXCITER_DESCRIPTOR(TIEEEX4Exciter, TIEEETXGenericExciter, 2140, false)
KY_TS_EXCITER_DESCRIPTOR(TEXAC1Exciter, TEXACGenericExciter, 2210, true)
KY_TS_EXCITER_DESCRIPTOR(TEXAC1AExciter, TEXAC1Exciter, 2211, true)
KY_TS_EXCITER_DESCRIPTOR(TEXAC2Exciter, TEXACGenericExciter, 2220, true)
KY_TS_EXCITER_DESCRIPTOR(TEXAC3Exciter, TEXACGenericExciter, 2230, true)
KY_TS_EXCITER_DESCRIPTOR(TEXAC3AExciter, TEXAC3Exciter, 2231, true)
KY_TS_EXCITER_DESCRIPTOR(TEXAC4Exciter, TEXACGenericExciter, 2240, true)
KY_TS_EXCITER_DESCRIPTOR(TESAC4AExciter, TEXAC4Exciter, 2640, true)
KY_TS_EXCITER_DESCRIPTOR(TEXAC6AExciter, TEXACGenericExciter, 2260, true)
KY_TS_EXCITER_DESCRIPTOR(TEXAC8BExciter, TEXACGenericExciter, 2280, true)
KY_TS_EXCITER_DESCRIPTOR(TESAC1AExciter, TEXACGenericExciter, 2610, true)
KY_TS_EXCITER_DESCRIPTOR(TESAC2AExciter, TEXACGenericExciter, 2620, true)
KY_TS_EXCITER_DESCRIPTOR(TESAC3AExciter, TEXACGenericExciter, 2630, true)
KY_TS_EXCITER_DESCRIPTOR(TESAC5AExciter, TEXACGenericExciter, 2650, true)
KY_TS_EXCITER_DESCRIPTOR(TESAC6AExciter, TEXACGenericExciter, 2660, true)
KY_TS_EXCITER_DESCRIPTOR(TAC7BExciter, TEXACGenericExciter, 2671, true)

#undef KY_TS_EXCITER_DESCRIPTOR

// ---- The records ----

void TTSExciterSheetRecord::SetDefaultValues() {
  TTSGenericExciter::SetDefaultValues();
  const TExciterSheet* sheet = SheetOfRecord(*this);
  if (!sheet) return;
  for (std::size_t k = 0; k < sheet->Params.size(); ++k)
    SetParameterValue(static_cast<int>(k) + 1, sheet->Params[k].Default);
}

int TTSExciterSheetRecord::ParameterCheck(int index, std::uint16_t t, int sub, double value, double timeStep,
                                          bool autoCorrect, bool& notZero, std::string& message) {
  notZero = false;
  message.clear();
  const TExciterSheet* sheet = SheetOfRecord(*this);
  if (!sheet) return KyTSCheckInRange;
  const TParam* param = nullptr;
  for (const TParam& p : sheet->Params)
    if (FieldOf(p.Field) == t && p.Sub == sub) {
      param = &p;
      break;
    }
  if (!param) return KyTSCheckInRange;
  const TCheck& c = param->Check;
  switch (c.Kind) {
    case TCheckKind::None: return KyTSCheckInRange;
    case TCheckKind::Step:
    case TCheckKind::StepZero:
      return CheckParameterRange(index, t, sub, value, timeStep, 2, c.Kind == TCheckKind::StepZero, autoCorrect, true,
                                 false, 0, 0, notZero, message, true, true);
    case TCheckKind::Positive:
      return CheckParameterRange(index, t, sub, value, timeStep, 0, false, autoCorrect, true, false, 0, 0, notZero,
                                 message, true, true);
    case TCheckKind::Range:
      return CheckParameterRange(index, t, sub, value, timeStep, c.Steps, c.ZeroAllowed, autoCorrect, c.HasLower,
                                 c.HasUpper, c.Lower, c.Upper, notZero, message, true, true);
  }
  return KyTSCheckInRange;
}

std::string TTSExciterSheetRecord::GEDYD_SetMissingParameterDefault(int geIndex) {
  const TExciterSheet* sheet = SheetOfRecord(*this);
  if (!sheet) return {};
  for (const TGEMissing& m : sheet->Missing) {
    if (m.Position != geIndex) continue;
    if (m.CopyFrom == 0) {
      SetParameterValueByGEIndex(geIndex, m.Value);
      return m.Note;
    }
    const double value = GetParameterValueByGEIndex(m.CopyFrom);
    SetParameterValueByGEIndex(geIndex, value);
    return std::string(m.Note) + FormatRealWithDecimals(8, 6, value) + "]";
  }
  return {};
}

// ---- Factory and lists ----

const TTSModelClass* ExciterClassOfId(int modelId) {
  switch (modelId) {
    case 2000: return &TTSGenericExciter::StaticClass();
    case 2005: return &TSimplifiedExciter::StaticClass();
    case 2006: return &TSimplifiedExciterGE::StaticClass();
    case 2007: return &TSCRXExciter::StaticClass();
    case 2010: return &TIEEET1Exciter::StaticClass();
    case 2011: return &TIEET1AExciter::StaticClass();
    case 2012: return &TIEET1BExciter::StaticClass();
    case 2020: return &TIEEET2Exciter::StaticClass();
    case 2030: return &TIEEET3Exciter::StaticClass();
    case 2040: return &TIEEET4Exciter::StaticClass();
    case 2050: return &TIEEET5Exciter::StaticClass();
    case 2051: return &TIEET5AExciter::StaticClass();
    case 2110: return &TIEEEX1Exciter::StaticClass();
    case 2120: return &TIEEEX2Exciter::StaticClass();
    case 2121: return &TIEEX2AExciter::StaticClass();
    case 2130: return &TIEEEX3Exciter::StaticClass();
    case 2140: return &TIEEEX4Exciter::StaticClass();
    case 2210: return &TEXAC1Exciter::StaticClass();
    case 2211: return &TEXAC1AExciter::StaticClass();
    case 2220: return &TEXAC2Exciter::StaticClass();
    case 2230: return &TEXAC3Exciter::StaticClass();
    case 2231: return &TEXAC3AExciter::StaticClass();
    case 2240: return &TEXAC4Exciter::StaticClass();
    case 2260: return &TEXAC6AExciter::StaticClass();
    case 2280: return &TEXAC8BExciter::StaticClass();
    case 2500: return &TESDCGenericExciter::StaticClass();
    case 2505: return &TESDC1AExciter::StaticClass();
    case 2510: return &TESDC2AExciter::StaticClass();
    case 2610: return &TESAC1AExciter::StaticClass();
    case 2620: return &TESAC2AExciter::StaticClass();
    case 2630: return &TESAC3AExciter::StaticClass();
    case 2640: return &TESAC4AExciter::StaticClass();
    case 2650: return &TESAC5AExciter::StaticClass();
    case 2660: return &TESAC6AExciter::StaticClass();
    case 2671: return &TAC7BExciter::StaticClass();
    default: return nullptr;
  }
}

void ListExciterClasses(std::vector<const TTSModelClass*>& list) {
  // The family's order; the classes still to come take their places between these.
  for (const int id : {2005, 2006, 2007, 2210, 2211, 2220, 2230, 2231, 2240, 2260, 2280, 2010, 2011, 2012, 2020,
                       2030, 2040, 2050, 2051, 2110, 2120, 2121, 2130, 2140, 2610, 2620, 2630, 2640, 2650, 2660, 2505,
                       2510})
    list.push_back(ExciterClassOfId(id));
}

void ListExciterGroup(std::vector<const TKyObjectClass*>& list) {
  // The family base first: the record class of the exciter listings.
  list.push_back(&TTSGenericExciter::StaticClass());
  std::vector<const TTSModelClass*> classes;
  ListExciterClasses(classes);
  list.insert(list.end(), classes.begin(), classes.end());
}

bool ReadExciterList(TKyStream& stream, int version, int count, TPowerSystem& ps, TGen& generator,
                     TTSGenericObjectList& list, std::string& errorText) {
  return ReadFramedModelList(stream, version, count, ps, generator, list, ExciterClassOfId, "exciter", errorText);
}

}  // namespace ky
