// The other generator model records: their sheet, checks and GE record defaults.
#include "stability/records/OtherModels.h"

#include <utility>

#include "foundation/StringClass.h"
#include "stability/records/TSRecordParts.h"

namespace ky {

namespace {

// Describes the other generator models through one table of sheets keyed by model id. OtherInfo
// turns a sheet into the model information, and a macro gives each class a static descriptor built
// from it on first use. The record methods are shared by the models and branch on KyModelID, so
// the ids in the sheets, the descriptor lines, the checks and the class switch have to agree.
// Parameter indices are 1-based and follow the order of the rows in a sheet, integers first.
constexpr std::uint16_t kKf = 1799, kTf = 1810, kOtherModelsX = 1830, kOtherModelsR = 1935, kXe = 1871, kOtherModelsB = 1881, kOtherModelsFlag = 1896,
                        kRembus = 1938, kXc = 1991, kRc = 2563, kKm = 2318, kVm = 2336, kIfdref = 2324,
                        kTmax = 2342, kMelmax = 2732, kKmel = 2733, kQo = 2734, kRadius = 2735,
                        kEfdRated = 2736, kEfd = 2737, kKmx = 2738, kVlow = 2739, kEfdDes = 2741,
                        kEfdIfd = 2742, kOtherModelsTime = 2743, kIfdmax = 3010, kTpickup = 3011, kRunBack = 3012,
                        kTset = 3013, kIfcont = 3014, kFbf = 1983, kPbf = 3015, kDb = 1889, kErr = 2482,
                        kBias = 2721, kOtherModelsKp = 1801, kKi = 1800, kTpelec = 1961, kIpmax = 2314, kPmwset = 1931;

// Support is a set of bit flags; a model here combines the program's own format with either the
// PTI or the GE one.
constexpr unsigned kOtherModelsOwnPTI = KyTSSupportOwn | KyTSSupportPTI;
constexpr unsigned kOtherModelsOwnGE = KyTSSupportOwn | KyTSSupportGE;

// GEPositions lists, for each value position in a GE record, the parameter index it fills; GEMin
// is passed on as the least number of GE parameters, with -1 as the default for sheets that set
// none. Integers and Singles split the parameters, the first Integers indices being the integer
// ones.
struct TOtherModelsSheet {
  const char* Type;
  int Id;
  unsigned Support;
  bool Fully;
  const char* Engine;
  int Integers;
  int Singles;
  std::vector<TTSParameter> Parameters;
  std::vector<int> GEPositions = {};
  int GEMin = -1;
};

// The five leading parameters that the three MNLEX models share. Adding or moving a row shifts the
// indices in all three and makes their Singles counts wrong.
std::vector<TTSParameter> MNLEXCore() {
  return {{kKf, 2, "Kf2"}, {kTf, 2, "Tf2"}, {kKm, 0, "Km"}, {kVm, 0, ""}, {kMelmax, 0, "Melmax"}};
}

// Takes rows by value, so the caller's list is not changed. Five core rows and two more give the 7
// singles of MNLEX2.
std::vector<TTSParameter> With(std::vector<TTSParameter> rows, std::initializer_list<TTSParameter> more) {
  rows.insert(rows.end(), more);
  return rows;
}

const TOtherModelsSheet& OtherModelsSheetOf(int id) {
  // Built once, on the first call, and kept for the life of the program, so the references handed
  // out stay valid. In OEL1 the map sends GE positions 1 to 7 to parameters 2 to 8 and position 8
  // back to parameter 1: the flag stands last in the GE record but first here, being the integer.
  static const std::vector<TOtherModelsSheet> sheets = {
      {"COMP", 1805, kOtherModelsOwnPTI, true, "TTxGenOther_Comp", 0, 1, {{kXe, 0, "Xe"}}},
      {"COMPCC", 1810, kOtherModelsOwnPTI, false, "TTxGenOther_CompCC", 0, 4,
       {{kOtherModelsR, 1, "R1"}, {kOtherModelsX, 1, "X1"}, {kOtherModelsR, 2, "R2"}, {kOtherModelsX, 2, "X2"}}},
      {"IEEEVC", 1815, kOtherModelsOwnPTI, true, "TTxGenOther_IEEEVC", 0, 2, {{kRc, 0, "Rc"}, {kXc, 0, "Xc"}}},
      {"REMCMP", 1820, kOtherModelsOwnPTI, false, "TTxGenOther_REMCMP", 1, 0, {{kRembus, 0, "Remote bus"}}},
      {"MNLEX1", 1855, kOtherModelsOwnPTI, false, "TTxGenOther_MNLEX1", 0, 6, With(MNLEXCore(), {{kKmel, 0, "K,mel"}})},
      {"MNLEX2", 1860, kOtherModelsOwnPTI, false, "TTxGenOther_MNLEX2", 0, 7,
       With(MNLEXCore(), {{kQo, 0, "Qo"}, {kRadius, 0, "Radius"}})},
      {"MNLEX3", 1865, kOtherModelsOwnPTI, false, "TTxGenOther_MNLEX3", 0, 7, With(MNLEXCore(), {{kQo, 0, "Qo"}, {kOtherModelsB, 0, "B"}})},
      {"MAXEX1", 1885, kOtherModelsOwnPTI, false, "TTxGenOther_MAXEX1", 0, 10,
       {{kEfdRated, 0, "Efd,rated"}, {kEfd, 1, "Efd1"}, {kOtherModelsTime, 1, "Time1"}, {kEfd, 2, "Efd2"}, {kOtherModelsTime, 2, "Time2"},
        {kEfd, 3, "Efd3"}, {kOtherModelsTime, 3, "Time3"}, {kEfdDes, 0, "EfdDes"}, {kKmx, 0, "Kmx"}, {kVlow, 0, "Vlow"}}},
      // One integer and ten floating-point values, but ten fields: index 1 (the integer) is
      // Efd or Ifd rated and index 11 has no field, as the record has always been laid out.
      {"MAXEX2", 1890, kOtherModelsOwnPTI, false, "TTxGenOther_MAXEX2", 1, 10,
       {{kEfdRated, 0, "Efd or Ifd rated"}, {kEfdIfd, 1, "Efd1 or IFd1"}, {kOtherModelsTime, 1, "Time1"},
        {kEfdIfd, 2, "Efd2 or Ifd2"}, {kOtherModelsTime, 2, "Time2"}, {kEfdIfd, 3, "Efd3 or Ifd3"}, {kOtherModelsTime, 3, "Time3"},
        {kEfdDes, 0, "EfdDes or IfdDes"}, {kKmx, 0, "Kmx"}, {kVlow, 0, "Vlow"}}},
      {"OEL1", 1900, kOtherModelsOwnGE, false, "", 1, 7,
       {{kOtherModelsFlag, 0, "Vfdflag"}, {kIfdref, 0, "Ifdset"}, {kIfdmax, 0, "Ifdmax"}, {kTpickup, 0, "Tpickup"},
        {kRunBack, 0, "RunBack"}, {kTmax, 0, "Tmax"}, {kTset, 0, "Tset"}, {kIfcont, 0, "Ifcont"}},
       {2, 3, 4, 5, 6, 7, 8, 1},
       6},
      // Eleven fields over ten stored values (Pmwset has an index but no value) and a GE
      // position map that fills parameters 8 and 9 twice: kept as the record has them.
      {"LCFB1", 1920, kOtherModelsOwnGE, false, "", 3, 7,
       {{kOtherModelsFlag, 0, "Vfdflag"}, {kFbf, 0, ""}, {kPbf, 0, ""}, {kDb, 0, ""}, {kErr, 0, ""}, {kBias, 0, ""},
        {kOtherModelsKp, 0, ""}, {kKi, 0, ""}, {kTpelec, 0, ""}, {kIpmax, 0, ""}, {kPmwset, 0, ""}},
       {1, 4, 5, 6, 7, 8, 8, 9, 9, 10, 11}},
  };
  for (const TOtherModelsSheet& sheet : sheets)
    if (sheet.Id == id) return sheet;
  // An id without a sheet gets the COMP sheet instead of a failure. The family base, 1800, has no
  // sheet either.
  return sheets.front();
}

// The descriptions of the family's fields by sub-index (-1: any); a text of null is the
// column header itself. MAXEX2 names its rated and desired values for field current too.
const char* OtherFieldText(int id, std::uint16_t t, int sub, bool& headerText) {
  // Field types and model ids are separate number ranges that overlap: 1810 is kTf as a field and
  // COMPCC as a model. Take care not to swap id and t.
  struct TText {
    std::uint16_t Field;
    int Sub;
    const char* Text;
  };
  static const TText texts[] = {
      {kKf, 2, "Kf2"},
      {kTf, 2, "Tf2 (> 0)"},
      {kOtherModelsX, 0, "X"},
      {kOtherModelsX, 1, "X1 (system MVA base)"},
      {kOtherModelsX, 2, "X2 (system MVA base)"},
      {kOtherModelsR, 0, "R"},
      {kOtherModelsR, 1, "R1 (system MVA base)"},
      {kOtherModelsR, 2, "R2 (system MVA base)"},
      {kXe, -1, "Vc = Abs(Vt - jXe*It)"},
      {kOtherModelsB, -1, "B (slope)"},
      {kOtherModelsFlag, -1, "0 for field current; 1 for field voltage"},
      {kRembus, -1, "Remote bus number"},
      {kXc, -1, "Xc (machine MVA base)"},
      {kRc, -1, "Rc (machine MVA base)"},
      {kKm, -1, "Km (gain)"},
      {kVm, -1, "Tm (gain time constant, sec)"},
      {kIfdref, -1, "Pickup level of time dependent excitation limit, per unit"},
      {kTmax, -1, "Definite time delay for generator trip if field current exceeds Ifdmax"},
      {kMelmax, -1, "Maximum limit"},
      {kKmel, -1, "K,mel"},
      {kQo, -1, "Qo (machine MVA base)"},
      {kRadius, -1, "Radius"},
      {kEfdRated, 0, nullptr},
      {kEfdRated, 1, nullptr},
      {kEfd, 1, nullptr},
      {kEfd, 2, nullptr},
      {kEfd, 3, nullptr},
      {kKmx, -1, "Kmx"},
      {kVlow, -1, "Vlow"},
      {kEfdDes, -1, "EfdDes"},
      {kOtherModelsTime, 1, nullptr},
      {kOtherModelsTime, 2, nullptr},
      {kOtherModelsTime, 3, nullptr},
      {kIfdmax, -1, "Level of hard excitation limit, per unit"},
      {kTpickup, -1, "Timer setting for time dependent limit"},
      {kRunBack, -1, "Parameter of voltage regulator reference adjustment"},
      {kTset, -1, "Definite time delay for generator trip if field current exceeds Ifdset"},
      {kIfcont, -1, "Maximum continuous field current, per unit"},
  };
  headerText = false;
  // MAXEX2 has to be tested before the table, which would answer with the column header for the
  // rated value and with plain EfdDes for the desired one.
  if (id == 1890 && t == kEfdRated) return "Efd or Ifd rated";
  if (id == 1890 && t == kEfdDes) return "EfdDes or IfdDes";
  // The first matching row wins. A field can match in type and still find no text: kKf has a row
  // for sub-index 2 alone.
  for (const TText& text : texts)
    if (text.Field == t && (text.Sub < 0 || text.Sub == sub)) {
      // A null return has two meanings, told apart by this flag: true asks the caller for the
      // column header, false means there is no description.
      headerText = text.Text == nullptr;
      return text.Text;
    }
  return nullptr;
}

// T is the record class that VectorModelInfo is instantiated for; everything else comes from the
// sheet of the id.
template <class T>
TTSModelInfo OtherInfo(int id) {
  const TOtherModelsSheet& sheet = OtherModelsSheetOf(id);
  TTSModelInfo info = VectorModelInfo<T>(sheet.Type, "Gen Other Model", sheet.Id, sheet.Support, sheet.Fully,
                                         sheet.Engine, TTSAttachment::Gen, sheet.Integers, sheet.Singles);
  info.Parameters = sheet.Parameters;
  info.GEPositions = sheet.GEPositions;
  info.GEMinParameters = sheet.GEMin;
  // The lambda outlives this call inside the model information, so it captures the id by value. It
  // gets the descriptor as an argument, since the descriptor is still under construction when the
  // lambda is made.
  info.Describe = [id](const TTSModelClass& cls, std::uint16_t t, int l) -> std::u16string {
    bool headerText = false;
    if (const char* text = OtherFieldText(id, t, l, headerText)) return UTF8ToWide(text);
    return headerText ? cls.SGGetColHeader(t, l, nullptr) : std::u16string();
  };
  return info;
}

}  // namespace

// The descriptor is a function-local static, so it is built on first use and its parent's
// StaticClass is ready by then, whatever the order of the source files. The class name is turned
// into text as it is spelled here, so renaming a class also changes the name in its descriptor.
#define KY_TS_OTHER_DESCRIPTOR(Cls, Id)                                                                  \
  const TTSModelClass& Cls::StaticClass() {                                                              \
    static const TTSModelClass cls(                                                                      \
        TKyObjectClassSpec{#Cls, &TTSGenericGenOtherModel::StaticClass(), {}, {}, {}}, OtherInfo<Cls>(Id)); \
    return cls;                                                                                          \
  }                                                                                                      \
  const TKyObjectClass& Cls::Class() const { return StaticClass(); }

// The id picks the sheet. A wrong one would still compile and run, with the parameters of another
// model or, for an unknown id, of COMP.
KY_TS_OTHER_DESCRIPTOR(TTSGenOther_Comp, 1805)
KY_TS_OTHER_DESCRIPTOR(TTSGenOther_CompCC, 1810)
KY_TS_OTHER_DESCRIPTOR(TTSGenOther_IEEEVC, 1815)
KY_TS_OTHER_DESCRIPTOR(TTSGenOther_REMCMP, 1820)
KY_TS_OTHER_DESCRIPTOR(TTSGenOther_MNLEX1, 1855)
KY_TS_OTHER_DESCRIPTOR(TTSGenOther_MNLEX2, 1860)
KY_TS_OTHER_DESCRIPTOR(TTSGenOther_MNLEX3, 1865)
KY_TS_OTHER_DESCRIPTOR(TTSGenOther_MAXEX1, 1885)
KY_TS_OTHER_DESCRIPTOR(TTSGenOther_MAXEX2, 1890)
KY_TS_OTHER_DESCRIPTOR(TTSGenOther_OEL1, 1900)
KY_TS_OTHER_DESCRIPTOR(TTSGenOther_LCFB1, 1920)

#undef KY_TS_OTHER_DESCRIPTOR

void TTSOtherGenModel::SetDefaultValues() {
  // Every default is 0; LCFB1's 0.02 falls on an integer parameter, which holds 0.
  for (int i = 1; i <= ModelClass().NumberOfAllParameters(); ++i) SetParameterValue(i, 0);
  if (KyModelID() == 1920) SetParameterValue(3, 0.02);
}

int TTSOtherGenModel::ParameterCheck(int index, std::uint16_t t, int sub, double value, double timeStep,
                                     bool autoCorrect, bool& notZero, std::string& message) {
  // Both outputs are reset first, so that the early returns do not pass on what an earlier check
  // left in them.
  notZero = false;
  message.clear();
  const int id = KyModelID();
  // Just the three MNLEX models have checks here; the others report every value as in range.
  if (id != 1855 && id != 1860 && id != 1865) return KyTSCheckInRange;
  // Tf2 and the gain time constant are judged by the same call, which differs in one flag: false
  // here and true for kVm. Parameters other than these two pass unchecked.
  if (t == kTf && sub == 2)
    return CheckParameterRange(index, t, sub, value, timeStep, 2, false, autoCorrect, false, false, 0, 0, notZero,
                               message, false, false);
  if (t == kVm)
    return CheckParameterRange(index, t, sub, value, timeStep, 2, true, autoCorrect, false, false, 0, 0, notZero,
                               message, false, false);
  return KyTSCheckInRange;
}

// Supplies the values an OEL1 record in GE form may leave off. With a minimum of 6, positions 7
// and 8 can be missing; they belong to parameters 8 and 1 in the sheet's map, so the index set
// here differs from geIndex. The returned text notes the value that was assumed, and is empty when
// nothing was set.
std::string TTSOtherGenModel::GEDYD_SetMissingParameterDefault(int geIndex) {
  if (KyModelID() != 1900) return {};
  if (geIndex == 7) {
    SetParameterValue(8, 0);
    return " [ifcont=0]";
  }
  if (geIndex == 8) {
    SetParameterValue(1, 0);
    return " [vfdflag=0]";
  }
  return {};
}

// Each case builds its descriptor if this is the first use.
const TTSModelClass* OtherModelClassOfId(int modelId) {
  switch (modelId) {
    case 1800: return &TTSGenericGenOtherModel::StaticClass();
    case 1805: return &TTSGenOther_Comp::StaticClass();
    case 1810: return &TTSGenOther_CompCC::StaticClass();
    case 1815: return &TTSGenOther_IEEEVC::StaticClass();
    case 1820: return &TTSGenOther_REMCMP::StaticClass();
    case 1855: return &TTSGenOther_MNLEX1::StaticClass();
    case 1860: return &TTSGenOther_MNLEX2::StaticClass();
    case 1865: return &TTSGenOther_MNLEX3::StaticClass();
    case 1885: return &TTSGenOther_MAXEX1::StaticClass();
    case 1890: return &TTSGenOther_MAXEX2::StaticClass();
    case 1900: return &TTSGenOther_OEL1::StaticClass();
    case 1920: return &TTSGenOther_LCFB1::StaticClass();
    default: return nullptr;
  }
}

// An id added here also needs a case in OtherModelClassOfId, or a null pointer would enter the
// list.
void ListOtherModelGroup(std::vector<const TKyObjectClass*>& list) {
  for (const int id : {1800, 1805, 1810, 1815, 1820, 1855, 1860, 1865, 1885, 1890, 1900, 1920})
    list.push_back(OtherModelClassOfId(id));
}

}  // namespace ky
