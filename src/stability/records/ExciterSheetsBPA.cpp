// The sheets of the BPA card exciters: the E-card types BPA_EA to BPA_EK and the F-card types
// BPA_FA to BPA_FV, each parameter with the card field that carries it (n on the first card,
// 100 + n on the FZ continuation card of the F types).
#include "stability/records/ExciterSheets.h"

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

// The DC exciters' list (EA; EC and EK without TR and with EFDMIN): [TR], KA, TA, TA1,
// VRMINMULT, KE, TE, SE(EFD 75%), SE(EFD MAX), [EFDMIN], EFDMAX, KF, TF.
std::vector<TCardParam> DCList(bool tr, bool efdMin, double ke, double efdMinDefault) {
  std::vector<TCardParam> rows;
  if (tr) rows.push_back({"TSTr", 0, 0, 1, kFilter});
  const std::vector<TCardParam> own = {{"TSKa", 0, 40, 2},
                                       {"TSTa", 0, 0.1, 3, kBareStep},
                                       {"TSTa", 1, 0.1, 4, kBareStep},
                                       {"TSVrMinMult", 0, -1, 5},
                                       {"TSKe", 0, ke, 6},
                                       {"TSTe", 0, 0.5, 7, kStep},
                                       {"TSSEmax75", 0, 0.08, 8},
                                       {"TSSEmax", 0, 0.33, 9}};
  rows.insert(rows.end(), own.begin(), own.end());
  if (efdMin) rows.push_back({"TSEfdMin", 0, efdMinDefault, 10});
  const std::vector<TCardParam> tail = {{"TSEfdMax", 0, 3.7, 11}, {"TSKf", 0, 0.05, 12}, {"TSTf", 0, 0.7, 13}};
  rows.insert(rows.end(), tail.begin(), tail.end());
  return rows;
}

// FA, FB and FC share one list with their own defaults: Tb, Tc, Ka, Ta, VrMax, VrMin, Ke, Te,
// SE(E1), SE(0.75 E1), E1, Kf, Tf.
std::vector<TCardParam> FAList(const std::vector<double>& d) {
  return {{"TSTb", 0, d[0], 6, kBareStep}, {"TSTc", 0, d[1], 7},          {"TSKa", 0, d[2], 8},
          {"TSTa", 0, d[3], 9, kBareStep}, {"TSVrMax", 0, d[4], 10},      {"TSVrMin", 0, d[5], 11},
          {"TSKe", 0, d[6], 12},           {"TSTe", 0, d[7], 13, kStep},  {"TSSE", 0, d[8], Z(1)},
          {"TSSE", 1, d[9], Z(2)},         {"TSE", 0, d[10], Z(4)},       {"TSKf", 0, d[11], Z(5)},
          {"TSTf", 0, d[12], Z(6), kBareStep}};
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
                     {{"TSTr", 0, 0, 1, kFilter},
                      {"TSKa", 0, 40, 2},
                      {"TSTa", 0, 1, 3, kBareStepNZ},
                      {"TSTa", 1, 0.03, 4, kBareStepNZ},
                      {"TSVrMinMult", 0, -1, 5},
                      {"TSKe", 0, 1, 6},
                      {"TSTe", 0, 0.3, 7, kStep},
                      {"TSSEmax75", 0, 0.08, 8},
                      {"TSSEmax", 0, 0.33, 9},
                      {"TSEfdMin", 0, 0, 10},
                      {"TSEfdMax", 0, 3.7, 11},
                      {"TSKf", 0, 0.1, 12},
                      {"TSTf", 0, 0.8, 13},
                      {"TSTf", 1, 0.3, 15, kBareStep}}));
  sheets.push_back(E("BPA_EC", 2910, DCList(false, true, 0.1, -3.7)));
  sheets.push_back(E("BPA_ED", 2915,
                     {{"TSTr", 0, 0, 1, kFilter},
                      {"TSKa", 0, 120, 2},
                      {"TSTa", 0, 0.15, 3, kBareStep},
                      {"TSTa", 1, 0, 4, kBareStep},
                      {"TSVrMin", 0, -1.2, 5},
                      {"TSKe", 0, 1, 6},
                      {"TSTe", 0, 0.5, 7, kStep},
                      {"TSKi", 0, 0, 8},
                      {"TSKp", 0, 1.19, 9},
                      {"TSVbMax", 0, 4, 11},
                      {"TSKf", 0, 0.02, 12},
                      {"TSTf", 0, 0.5, 13, kStep},
                      {"TSX1", 0, 0, 14}}));
  sheets.push_back(E("BPA_EE", 2920,
                     {{"TSKv", 0, 20, 2},
                      {"TSTrh", 0, 0.05, 3, kBareStep},
                      {"TSVrMinMult", 0, -1, 5},
                      {"TSKe", 0, 1, 6},
                      {"TSTe", 0, 0.5, 7, kStep},
                      {"TSSEmax75", 0, 0.08, 8},
                      {"TSSEmax", 0, 0.33, 9},
                      {"TSEfdMin", 0, 0, 10},
                      {"TSEfdMax", 0, 3.7, 11},
                      {"TSKaprime", 0, 12, 12}}));
  sheets.push_back(E("BPA_EF", 2925,
                     {{"TSKa", 0, 40, 2},
                      {"TSTa", 0, 0.1, 3},
                      {"TSVrMinMult", 0, -1, 5},
                      {"TSKe", 0, 1, 6},
                      {"TSTe", 0, 0.5, 7, kStep},
                      {"TSSEmax75", 0, 0.08, 8},
                      {"TSSEmax", 0, 0.33, 9},
                      {"TSEfdMin", 0, 0, 10},
                      {"TSEfdMax", 0, 3.7, 11},
                      {"TSKf", 0, 0.05, 12},
                      {"TSTf", 0, 0.7, 13}}));
  sheets.push_back(E("BPA_EG", 2930,
                     {{"TSKa", 0, 40, 2},
                      {"TSTa", 0, 0.1, 3, kBareStep},
                      {"TSTa", 1, 0.1, 4, kBareStep},
                      {"TSEfdMin", 0, 0, 10},
                      {"TSEfdMax", 0, 3.7, 11},
                      {"TSKf", 0, 0.05, 12},
                      {"TSTf", 0, 0.7, 13}}));
  sheets.push_back(E("BPA_EJ", 2935,
                     {{"TSTr", 0, 0, 1, kFilter},
                      {"TSKa", 0, 40, 2},
                      {"TSTa", 0, 0.1, 3, kBareStep},
                      {"TSTa", 1, 0.1, 4, kBareStep},
                      {"TSVrMin", 0, -3.5, 5},
                      {"TSEfdMin", 0, 0, 10},
                      {"TSEfdMax", 0, 3.7, 11},
                      {"TSKf", 0, 0.05, 12},
                      {"TSTf", 0, 0.7, 13}}));
  sheets.push_back(E("BPA_EK", 2940, DCList(false, true, 1, 0)));

  // ---- F cards, layout A ----
  sheets.push_back(A("BPA_FA", 2950, FAList({0, 0, 40, 0.1, 1, -1, 0.1, 0.5, 0.33, 0.08, 3.7, 0.05, 0.7})));
  sheets.push_back(A("BPA_FB", 2951, FAList({1, 1, 420, 0.03, 10, -10, 1, 0.3, 1.2, 1.07, 4.6, 0.1, 0.8})));
  std::vector<TCardParam> fc = FAList({1, 1, 200, 0.1, 7.5, -7.5, 1, 1, 0.1, 0.03, 4, 0.03, 1});
  fc.push_back({"TSKc", 0, 0.5, Z(7)});
  fc.push_back({"TSKd", 0, 0.3, Z(8)});
  sheets.push_back(A("BPA_FC", 2952, fc));
  sheets.push_back(A("BPA_FD", 2953,
                     {{"TSKa", 0, 120, 8},
                      {"TSTa", 0, 0.15, 9, kBareStep},
                      {"TSVrMax", 0, 4, 10},
                      {"TSVrMin", 0, -4, 11},
                      {"TSKe", 0, 1, 12},
                      {"TSTe", 0, 0.5, 13, kStep},
                      {"TSKi", 0, 0, Z(1)},
                      {"TSKp", 0, 1.19, Z(2)},
                      {"TSEfdMax", 0, 99, Z(4)},
                      {"TSKf", 0, 0.05, Z(5)},
                      {"TSTf", 0, 0.7, Z(6), kStep},
                      {"TSKc", 0, 0, Z(7)}}));
  sheets.push_back(A("BPA_FE", 2954,
                     {{"TSKv", 0, 0.05, 8},
                      {"TSTrh", 0, 20, 9, kStep},
                      {"TSVrMax", 0, 5, 10},
                      {"TSVrMin", 0, 0, 11},
                      {"TSKe", 0, 1, 12},
                      {"TSTe", 0, 1.83, 13, kStep},
                      {"TSSE", 0, 0.35, Z(1)},
                      {"TSSE", 1, 0.1, Z(2)},
                      {"TSE", 0, 3.45, Z(4)}},
                     false));
  sheets.push_back(A("BPA_FF", 2955,
                     {{"TSVaMax", 0, 8, 4},
                      {"TSVaMin", 0, -8, 5},
                      {"TSTb", 0, 0, 6, kBareStep},
                      {"TSTc", 0, 0, 7},
                      {"TSKa", 0, 300, 8},
                      {"TSTa", 0, 0.03, 9, kBareStep},
                      {"TSVrMax", 0, 105, 10},
                      {"TSVrMin", 0, -85, 11},
                      {"TSKe", 0, 1, 12},
                      {"TSTe", 0, 0.3, 13, kStep},
                      {"TSSE", 0, 0.08, Z(1)},
                      {"TSSE", 1, 0.01, Z(2)},
                      {"TSE", 0, 4.4, Z(4)},
                      {"TSKf", 0, 0.03, Z(5)},
                      {"TSTf", 0, 1.2, Z(6), kStepZ},
                      {"TSKc", 0, 0.3, Z(7)},
                      {"TSKd", 0, 0.4, Z(8)},
                      {"TSKb", 0, 20, Z(9)},
                      {"TSKl", 0, 1, Z(10)},
                      {"TSKh", 0, 1, Z(11)},
                      {"TSVlr", 0, 4.4, Z(12)}}));
  sheets.push_back(A("BPA_FG", 2956,
                     {{"TSViMax", 0, 999, 4},
                      {"TSViMin", 0, -999, 5},
                      {"TSTb", 0, 10, 6, kBareStep},
                      {"TSTc", 0, 1, 7},
                      {"TSKa", 0, 100, 8},
                      {"TSTa", 0, 0.1, 9, kBareStep},
                      {"TSVrMax", 0, 5, 10},
                      {"TSVrMin", 0, 0, 11},
                      {"TSKc", 0, 0, Z(7)}}));
  sheets.push_back(A("BPA_FH", 2957,
                     {{"TSTb", 0, 0, 6, kBareStep},
                      {"TSTc", 0, 0, 7},
                      {"TSKa", 0, 70, 8},
                      {"TSTa", 0, 0.02, 9, kBareStep},
                      {"TSVaMax", 0, 1, 10},
                      {"TSVaMin", 0, -0.95, 11},
                      {"TSKe", 0, 1, 12},
                      {"TSTe", 0, 3.2, 13, kStep},
                      {"TSSE", 0, 0.88, Z(1)},
                      {"TSSE", 1, 0.09, Z(2)},
                      {"TSEfdn", 0, 1.63, Z(3)},
                      {"TSE", 0, 6, Z(4)},
                      {"TSKf", 0, 0.143, Z(5)},
                      {"TSTf", 0, 1, Z(6), kStep},
                      {"TSKc", 0, 0.148, Z(7)},
                      {"TSKd", 0, 0.95, Z(8)},
                      {"TSVlv", 0, 0.47, Z(9)},
                      {"TSKlv", 0, 0.185, Z(10)},
                      {"TSKn", 0, 0.05, Z(11)},
                      {"TSKr", 0, 6.77, Z(12), kStep}}));
  sheets.push_back(A("BPA_FJ", 2958,
                     {{"TSTb", 0, 10, 6, kBareStep},
                      {"TSTc", 0, 1, 7},
                      {"TSKa", 0, 20, 8},
                      {"TSTa", 0, 0.1, 9, kBareStep},
                      {"TSVrMax", 0, 10, 10},
                      {"TSVrMin", 0, -10, 11},
                      {"TSEfdMin", 0, 0, Z(3)},
                      {"TSEfdMax", 0, 5, Z(4)},
                      {"TSKf", 0, 1, Z(5)},
                      {"TSTf", 0, 0.3, Z(6), kBareStep},
                      {"TSKc", 0, 0.15, Z(7)}}));
  sheets.push_back(A("BPA_FK", 2959,
                     {{"TSViMax", 0, 0.1, 4},
                      {"TSViMin", 0, -0.1, 5},
                      {"TSTb", 0, 10, 6, kBareStep},
                      {"TSTc", 0, 1, 7},
                      {"TSKa", 0, 200, 8},
                      {"TSTa", 0, 0.1, 9, kBareStep},
                      {"TSVrMax", 0, 5, 10},
                      {"TSVrMin", 0, -5, 11},
                      {"TSKf", 0, 0.5, Z(5)},
                      {"TSTf", 0, 1, Z(6), kBareStep},
                      {"TSKc", 0, 0.05, Z(7)}}));
  sheets.push_back(A("BPA_FL", 2960,
                     {{"TSViMax", 0, 0.2, 4},
                      {"TSViMin", 0, -0.2, 5},
                      {"TSTb", 0, 10, 6, kBareStep},
                      {"TSTc", 0, 1, 7},
                      {"TSKa", 0, 7.24, 8},
                      {"TSTa", 0, 0.4, 9, kBareStep},
                      {"TSVrMax", 0, 1, 10},
                      {"TSVrMin", 0, 0, 11},
                      {"TSKj", 0, 200, 12},
                      {"TSKi", 0, 0, Z(1)},
                      {"TSKp", 0, 5.1, Z(2)},
                      {"TSAngleP", 0, 0, Z(3)},
                      {"TSEfdMax", 0, 6.35, Z(4)},
                      {"TSKg", 0, 1, Z(5)},
                      {"TSVgMax", 0, 6.25, Z(6)},
                      {"TSKc", 0, 0.14, Z(7)},
                      {"TSX1", 0, 0, Z(8)}}));

  // ---- F cards, layout B ----
  const char* fm[] = {"BPA_FM", "BPA_FN", "BPA_FO", "BPA_FP", "BPA_FQ", "BPA_FR", "BPA_FS", "BPA_FT"};
  for (int k = 0; k < 8; ++k) sheets.push_back(B(fm[k], 2970 + k, FMList()));
  sheets.push_back(B("BPA_FU", 2978, FUList()));
  sheets.push_back(B("BPA_FV", 2979, FUList()));
}

}  // namespace ky::exciter_sheets
