// The sheets of the BPA card exciters: the E-card types BPA_EA to BPA_EK and the F-card types
// BPA_FA to BPA_FV, each parameter with the card field that carries it (n on the first card,
// 100 + n on the FZ continuation card of the F types).
#include "stability/records/ExciterSheets.h"

#include <initializer_list>
#include <vector>

namespace ky::exciter_sheets {

namespace {

constexpr unsigned kBPA = KyTSSupportOwn | KyTSSupportBPA;

constexpr int Z(int field) { return 100 + field; }

struct TCardParam {
  const char* Field;
  int Sub;
  double Default;
  int Card;
  TCheck Check = kNo;
};

const char* EngineName(int id) {
  switch (id) {
    case 2900: return "TTxBPA_EA_ExciterModel";
    case 2905: return "TTxBPA_EB_ExciterModel";
    case 2910: return "TTxBPA_EC_ExciterModel";
    case 2915: return "TTxBPA_ED_ExciterModel";
    case 2920: return "TTxBPA_EE_ExciterModel";
    case 2925: return "TTxBPA_EF_ExciterModel";
    case 2930: return "TTxBPA_EG_ExciterModel";
    case 2935: return "TTxBPA_EJ_ExciterModel";
    case 2940: return "TTxBPA_EK_ExciterModel";
    case 2950: return "TTxBPA_FA_ExciterModel";
    case 2951: return "TTxBPA_FB_ExciterModel";
    case 2952: return "TTxBPA_FC_ExciterModel";
    case 2953: return "TTxBPA_FD_ExciterModel";
    case 2954: return "TTxBPA_FE_ExciterModel";
    case 2955: return "TTxBPA_FF_ExciterModel";
    case 2956: return "TTxBPA_FG_ExciterModel";
    case 2957: return "TTxBPA_FH_ExciterModel";
    case 2958: return "TTxBPA_FJ_ExciterModel";
    case 2959: return "TTxBPA_FK_ExciterModel";
    case 2960: return "TTxBPA_FL_ExciterModel";
    case 2970: return "TTxBPA_FM_ExciterModel";
    case 2971: return "TTxBPA_FN_ExciterModel";
    case 2972: return "TTxBPA_FO_ExciterModel";
    case 2973: return "TTxBPA_FP_ExciterModel";
    case 2974: return "TTxBPA_FQ_ExciterModel";
    case 2975: return "TTxBPA_FR_ExciterModel";
    case 2976: return "TTxBPA_FS_ExciterModel";
    case 2977: return "TTxBPA_FT_ExciterModel";
    case 2978: return "TTxBPA_FU_ExciterModel";
    case 2979: return "TTxBPA_FV_ExciterModel";
    default: return "";
  }
}

TExciterSheet Sheet(const char* type, int id, char layout, const std::vector<TCardParam>& rows) {
  TExciterSheet sheet{type, "", id, kBPA, true, EngineName(id), -1, {}};
  for (const TCardParam& r : rows) {
    sheet.Params.push_back({r.Field, r.Sub, r.Default, r.Check});
    sheet.CardFields.push_back(r.Card);
  }
  sheet.CardLayout = layout;
  return sheet;
}

TExciterSheet E(const char* type, int id, const std::vector<TCardParam>& rows) {
  return Sheet(type, id, 'E', rows);
}

// Layout A: Rc, Xc and Tr on the first three fields (Tr with the filter check unless
// Checked says not), then the type's own parameters.
TExciterSheet A(const char* type, int id, const std::vector<TCardParam>& own, bool trChecked = true) {
  std::vector<TCardParam> rows = {{"TSRc", 0, 0, 1}, {"TSXc", 0, 0, 2}, {"TSTr", 0, 0, 3, trChecked ? kFilter : kNo}};
  rows.insert(rows.end(), own.begin(), own.end());
  return Sheet(type, id, 'A', rows);
}

TExciterSheet B(const char* type, int id, const std::vector<TCardParam>& rows) {
  return Sheet(type, id, 'B', rows);
}

// The rows of several parts, in order.
std::vector<TCardParam> Rows(std::initializer_list<std::vector<TCardParam>> parts) {
  std::vector<TCardParam> rows;
  for (const std::vector<TCardParam>& part : parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

// Two parameters on consecutive card fields from Card on: a limit pair, or a gain and its time
// constant (the second with its check).
std::vector<TCardParam> Pair(const char* first, double d1, const char* second, double d2, int card,
                             TCheck check = kNo) {
  return {{first, 0, d1, card}, {second, 0, d2, card + 1, check}};
}

// ---- The parts the E cards share ----

// KA, TA and TA1 on fields 2 to 4 (both time constants with the check).
std::vector<TCardParam> ERegulator(double ka, double ta, double ta1, TCheck check) {
  return {{"TSKa", 0, ka, 2}, {"TSTa", 0, ta, 3, check}, {"TSTa", 1, ta1, 4, check}};
}

// The DC exciter on fields 5 to 9: VRMINMULT, KE, TE, SE(EFD 75%), SE(EFD MAX).
std::vector<TCardParam> EExciter(double ke, double te) {
  return Rows({{{"TSVrMinMult", 0, -1, 5}},
               Pair("TSKe", ke, "TSTe", te, 6, kStep),
               Pair("TSSEmax75", 0.08, "TSSEmax", 0.33, 8)});
}

// EFDMIN and EFDMAX on fields 10 and 11.
std::vector<TCardParam> EFieldLimits(double efdMax) { return Pair("TSEfdMin", 0, "TSEfdMax", efdMax, 10); }

// KF and TF on fields 12 and 13.
std::vector<TCardParam> EFeedback(double kf, double tf) { return Pair("TSKf", kf, "TSTf", tf, 12); }

// ---- The parts the F cards share (fields above 100 on the FZ card) ----

// The lead-lag regulator on fields 6 to 9: TB, TC, KA, TA.
std::vector<TCardParam> FRegulator(double tb, double tc, double ka, double ta) {
  return {{"TSTb", 0, tb, 6, kBareStep}, {"TSTc", 0, tc, 7}, {"TSKa", 0, ka, 8}, {"TSTa", 0, ta, 9, kBareStep}};
}

// The exciter's KE and TE on fields 12 and 13.
std::vector<TCardParam> FExciter(double ke, double te) { return Pair("TSKe", ke, "TSTe", te, 12, kStep); }

// SE(E1) and SE(0.75 E1) on FZ fields 1 and 2.
std::vector<TCardParam> FSaturation(double se1, double se2) { return {{"TSSE", 0, se1, Z(1)}, {"TSSE", 1, se2, Z(2)}}; }

// The rate feedback KF and TF on FZ fields 5 and 6 (TF with its check).
std::vector<TCardParam> FFeedback(double kf, double tf, TCheck check) {
  return Pair("TSKf", kf, "TSTf", tf, Z(5), check);
}

// The DC exciters' list (EA; EC and EK without TR and with EFDMIN): [TR], KA, TA, TA1,
// VRMINMULT, KE, TE, SE(EFD 75%), SE(EFD MAX), [EFDMIN], EFDMAX, KF, TF.
std::vector<TCardParam> DCList(bool tr, bool efdMin, double ke, double efdMinDefault) {
  std::vector<TCardParam> rows;
  if (tr) rows.push_back({"TSTr", 0, 0, 1, kFilter});
  rows = Rows({rows, ERegulator(40, 0.1, 0.1, kBareStep), EExciter(ke, 0.5)});
  if (efdMin) rows.push_back({"TSEfdMin", 0, efdMinDefault, 10});
  rows.push_back({"TSEfdMax", 0, 3.7, 11});
  return Rows({rows, EFeedback(0.05, 0.7)});
}

// FA, FB and FC share one list with their own defaults: Tb, Tc, Ka, Ta, VrMax, VrMin, Ke, Te,
// SE(E1), SE(0.75 E1), E1, Kf, Tf.
std::vector<TCardParam> FAList(const std::vector<double>& d) {
  return Rows({FRegulator(d[0], d[1], d[2], d[3]), Pair("TSVrMax", d[4], "TSVrMin", d[5], 10), FExciter(d[6], d[7]),
               FSaturation(d[8], d[9]), {{"TSE", 0, d[10], Z(4)}}, FFeedback(d[11], d[12], kBareStep)});
}

// The list of BPA_FM to BPA_FT.
std::vector<TCardParam> FMList() {
  return {{"TSRc", 0, 0, 1},
          {"TSXc", 0, 0, 2},
          {"TSTr", 0, 0, 3, kFilter},
          {"TSK", 0, 20, 4},
          {"TSKv", 0, 1, 5},
          {"TST", 1, 2, 6},
          {"TST", 2, 1, 7, kBareStep},
          {"TST", 3, 0, 8},
          {"TST", 4, 0, 9, kBareStep},
          {"TSKa", 0, 2, 10},
          {"TSTa", 0, 0.03, 11, kBareStep},
          {"TSKf", 0, 0.1, 12},
          {"TSTf", 0, 1, 13, kBareStep},
          {"TSKh", 0, 1, 14},
          {"TSVaMax", 0, 8, Z(1)},
          {"TSVaMin", 0, -8, Z(2)},
          {"TSKb", 0, 10, Z(3)},
          {"TST", 5, 0.5, Z(4), kBareStep},
          {"TSKe", 0, 1, Z(5)},
          {"TSTe", 0, 0.6, Z(6), kStep},
          {"TSSE", 0, 0.8, Z(7)},
          {"TSSE", 1, 0.6, Z(8)},
          {"TSVrMax", 0, 20, Z(9)},
          {"TSVrMin", 0, -20, Z(10)},
          {"TSKc", 0, 0.2, Z(11)},
          {"TSKd", 0, 0.35, Z(12)},
          {"TSKl", 1, 0, Z(13)},
          {"TSVlr", 1, 2.2, Z(14)},
          {"TSEfdMax", 0, 4, Z(15)}};
}

// The list of BPA_FU and BPA_FV.
std::vector<TCardParam> FUList() {
  return {{"TSRc", 0, 0, 1},           {"TSXc", 0, 0, 2},          {"TSTr", 0, 0, 3, kFilter},
          {"TSK", 0, 1, 4},            {"TSKv", 0, 1, 5},          {"TST", 1, 1, 6},
          {"TST", 2, 10, 7, kBareStep}, {"TST", 3, 1, 8},           {"TST", 4, 1, 9, kBareStep},
          {"TSKa", 0, 50, 10},         {"TSTa", 0, 0.04, 11, kBareStep}, {"TSKf", 0, 0.03, 12},
          {"TSTf", 0, 1, 13, kBareStep}, {"TSVaMax", 0, 5, Z(1)},   {"TSVaMin", 0, -5, Z(2)},
          {"TSVrMax", 0, 5, Z(9)},     {"TSVrMin", 0, -5, Z(10)},  {"TSKc", 0, 0.05, Z(11)}};
}

}  // namespace

void AddBPAExciterSheets(std::vector<TExciterSheet>& sheets) {
  // ---- E cards ----
  sheets.push_back(E("BPA_EA", 2900, DCList(true, false, 0.1, 0)));
  sheets.push_back(E("BPA_EB", 2905,
                     Rows({{{"TSTr", 0, 0, 1, kFilter}},
                           ERegulator(40, 1, 0.03, kBareStepNZ),
                           EExciter(1, 0.3),
                           EFieldLimits(3.7),
                           EFeedback(0.1, 0.8),
                           {{"TSTf", 1, 0.3, 15, kBareStep}}})));
  sheets.push_back(E("BPA_EC", 2910, DCList(false, true, 0.1, -3.7)));
  sheets.push_back(E("BPA_ED", 2915,
                     Rows({{{"TSTr", 0, 0, 1, kFilter}},
                           ERegulator(120, 0.15, 0, kBareStep),
                           {{"TSVrMin", 0, -1.2, 5}},
                           Pair("TSKe", 1, "TSTe", 0.5, 6, kStep),
                           Pair("TSKi", 0, "TSKp", 1.19, 8),
                           {{"TSVbMax", 0, 4, 11}},
                           Pair("TSKf", 0.02, "TSTf", 0.5, 12, kStep),
                           {{"TSX1", 0, 0, 14}}})));
  sheets.push_back(E("BPA_EE", 2920,
                     Rows({Pair("TSKv", 20, "TSTrh", 0.05, 2, kBareStep),
                           EExciter(1, 0.5),
                           EFieldLimits(3.7),
                           {{"TSKaprime", 0, 12, 12}}})));
  sheets.push_back(E("BPA_EF", 2925,
                     Rows({Pair("TSKa", 40, "TSTa", 0.1, 2), EExciter(1, 0.5), EFieldLimits(3.7),
                           EFeedback(0.05, 0.7)})));
  sheets.push_back(
      E("BPA_EG", 2930, Rows({ERegulator(40, 0.1, 0.1, kBareStep), EFieldLimits(3.7), EFeedback(0.05, 0.7)})));
  sheets.push_back(E("BPA_EJ", 2935,
                     Rows({{{"TSTr", 0, 0, 1, kFilter}},
                           ERegulator(40, 0.1, 0.1, kBareStep),
                           {{"TSVrMin", 0, -3.5, 5}},
                           EFieldLimits(3.7),
                           EFeedback(0.05, 0.7)})));
  sheets.push_back(E("BPA_EK", 2940, DCList(false, true, 1, 0)));

  // ---- F cards, layout A ----
  sheets.push_back(A("BPA_FA", 2950, FAList({0, 0, 40, 0.1, 1, -1, 0.1, 0.5, 0.33, 0.08, 3.7, 0.05, 0.7})));
  sheets.push_back(A("BPA_FB", 2951, FAList({1, 1, 420, 0.03, 10, -10, 1, 0.3, 1.2, 1.07, 4.6, 0.1, 0.8})));
  sheets.push_back(A("BPA_FC", 2952,
                     Rows({FAList({1, 1, 200, 0.1, 7.5, -7.5, 1, 1, 0.1, 0.03, 4, 0.03, 1}),
                           Pair("TSKc", 0.5, "TSKd", 0.3, Z(7))})));
  sheets.push_back(A("BPA_FD", 2953,
                     Rows({{{"TSKa", 0, 120, 8}, {"TSTa", 0, 0.15, 9, kBareStep}},
                           Pair("TSVrMax", 4, "TSVrMin", -4, 10),
                           FExciter(1, 0.5),
                           Pair("TSKi", 0, "TSKp", 1.19, Z(1)),
                           {{"TSEfdMax", 0, 99, Z(4)}},
                           FFeedback(0.05, 0.7, kStep),
                           {{"TSKc", 0, 0, Z(7)}}})));
  sheets.push_back(A("BPA_FE", 2954,
                     Rows({Pair("TSKv", 0.05, "TSTrh", 20, 8, kStep),
                           Pair("TSVrMax", 5, "TSVrMin", 0, 10),
                           FExciter(1, 1.83),
                           FSaturation(0.35, 0.1),
                           {{"TSE", 0, 3.45, Z(4)}}}),
                     false));
  sheets.push_back(A("BPA_FF", 2955,
                     Rows({Pair("TSVaMax", 8, "TSVaMin", -8, 4),
                           FRegulator(0, 0, 300, 0.03),
                           Pair("TSVrMax", 105, "TSVrMin", -85, 10),
                           FExciter(1, 0.3),
                           FSaturation(0.08, 0.01),
                           {{"TSE", 0, 4.4, Z(4)}},
                           FFeedback(0.03, 1.2, kStepZ),
                           Pair("TSKc", 0.3, "TSKd", 0.4, Z(7)),
                           Pair("TSKb", 20, "TSKl", 1, Z(9)),
                           Pair("TSKh", 1, "TSVlr", 4.4, Z(11))})));
  sheets.push_back(A("BPA_FG", 2956,
                     Rows({Pair("TSViMax", 999, "TSViMin", -999, 4),
                           FRegulator(10, 1, 100, 0.1),
                           Pair("TSVrMax", 5, "TSVrMin", 0, 10),
                           {{"TSKc", 0, 0, Z(7)}}})));
  sheets.push_back(A("BPA_FH", 2957,
                     Rows({FRegulator(0, 0, 70, 0.02),
                           Pair("TSVaMax", 1, "TSVaMin", -0.95, 10),
                           FExciter(1, 3.2),
                           FSaturation(0.88, 0.09),
                           Pair("TSEfdn", 1.63, "TSE", 6, Z(3)),
                           FFeedback(0.143, 1, kStep),
                           Pair("TSKc", 0.148, "TSKd", 0.95, Z(7)),
                           Pair("TSVlv", 0.47, "TSKlv", 0.185, Z(9)),
                           Pair("TSKn", 0.05, "TSKr", 6.77, Z(11), kStep)})));
  sheets.push_back(A("BPA_FJ", 2958,
                     Rows({FRegulator(10, 1, 20, 0.1),
                           Pair("TSVrMax", 10, "TSVrMin", -10, 10),
                           Pair("TSEfdMin", 0, "TSEfdMax", 5, Z(3)),
                           FFeedback(1, 0.3, kBareStep),
                           {{"TSKc", 0, 0.15, Z(7)}}})));
  sheets.push_back(A("BPA_FK", 2959,
                     Rows({Pair("TSViMax", 0.1, "TSViMin", -0.1, 4),
                           FRegulator(10, 1, 200, 0.1),
                           Pair("TSVrMax", 5, "TSVrMin", -5, 10),
                           FFeedback(0.5, 1, kBareStep),
                           {{"TSKc", 0, 0.05, Z(7)}}})));
  sheets.push_back(A("BPA_FL", 2960,
                     Rows({Pair("TSViMax", 0.2, "TSViMin", -0.2, 4),
                           FRegulator(10, 1, 7.24, 0.4),
                           Pair("TSVrMax", 1, "TSVrMin", 0, 10),
                           {{"TSKj", 0, 200, 12}},
                           Pair("TSKi", 0, "TSKp", 5.1, Z(1)),
                           Pair("TSAngleP", 0, "TSEfdMax", 6.35, Z(3)),
                           Pair("TSKg", 1, "TSVgMax", 6.25, Z(5)),
                           Pair("TSKc", 0.14, "TSX1", 0, Z(7))})));

  // ---- F cards, layout B ----
  const char* fm[] = {"BPA_FM", "BPA_FN", "BPA_FO", "BPA_FP", "BPA_FQ", "BPA_FR", "BPA_FS", "BPA_FT"};
  for (int k = 0; k < 8; ++k) sheets.push_back(B(fm[k], 2970 + k, FMList()));
  sheets.push_back(B("BPA_FU", 2978, FUList()));
  sheets.push_back(B("BPA_FV", 2979, FUList()));
}

}  // namespace ky::exciter_sheets
