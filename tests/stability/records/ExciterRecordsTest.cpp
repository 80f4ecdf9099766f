// The exciter records: one table over every class (identity, support, counts, the parameter
// headers in record order, the parameter map and its inverse, the family's matching rule,
// the attachment to the generator),
// the shared descriptions as they are written, defaults and checks, the GE record forms,
// the framed records of the native file at every version that carries them, the factory's
// handling of repeated and unknown ids, and the class list the names are looked up in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "network/OneGenCase.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "objects/FieldTypeTable.h"
#include "stability/records/ExciterRecords.h"
#include "stability/records/GenModelRecordTest.h"
#include "stability/records/RecordBytes.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSAttachments.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace exciter_records_test {

using Bytes = std::vector<std::uint8_t>;

// Runs the exciter record classes through lookup by id and name, creation, parameter access, range
// checks, GE completion and writing and reading back. A table of expected answers drives the tests
// that visit class after class, while shorter tables inside single tests pin special cases as id,
// parameter and result. Classes are found through ExciterClassOfId, and Make turns a class into a
// record attached to the fixture's generator. A parameter is addressed by its record index from 1,
// by field type with sub-index, or by GE position, and the tests check that these agree. Field
// turns a variable name into its field number and needs a name the field table knows.
std::uint16_t Field(const char* name) { return *FindFieldTypeByVariableName(name); }

// Binds the shared record test to the exciter family and its list type and adds nothing of its
// own; gen_ and ps_ used below come from the base. The test framework builds a new fixture object
// for each test, so members changed in one test do not carry over into the next.
class ExciterRecordsTest : public test::TGenModelRecordTest<TTSGenModelFamily::Exciter, TTSExciterList> {};

// These are bit masks. EveryClassAnswersItsSheet shifts them right by the kind number, so the bit
// position of each flag has to equal the number that ModelSupport takes.
constexpr unsigned kPTI = KyTSSupportOwn | KyTSSupportPTI;
constexpr unsigned kGE = KyTSSupportOwn | KyTSSupportGE;
constexpr unsigned kBoth = kPTI | KyTSSupportGE;

// One expected class. The members after Headers have defaults, so most rows end there, and rows
// that do go on must fill them in this order.
struct TClassRow {
  int Id;
  // Also the tail of the object name, which is expected to be "Exciter_" followed by this text.
  const char* Type;
  // Not a unique key: SEXS_PTI and SEXS_GE both give "SEXS", and three classes give "EXDC2". A
  // lookup by this name alone could not choose between them.
  const char* Foreign;
  unsigned Support;
  bool Fully;
  // May be empty, as for ESDC and EXST1_GE; the class is then expected to return an empty name as
  // well.
  const char* Engine;
  // The fewest single values, without the integers. It can be well below the number of headers:
  // SEXS_GE has 6 here and eleven headers.
  int MinSingles;
  const char* Headers;  // the column headers of the parameters in record order
  int Integers = 0;
  // EX2000 leaves this out and so expects 45 + 2 = 47. ESST1A has to state 16, because its 18
  // values and 2 integers would otherwise give 20.
  int GEMin = -1;   // below 0: the fewest values and the integers
  // The fallback counts the single values without the integers: ESST1A holds 20 parameters and
  // lists 18. EX2000 states 47 because it counts its two integers too.
  int Listed = -1;  // NumberOfParameters; below 0: the values
  // Counted among the record's values all the same: EXST1_PTI has 12 named and 7 hidden ones, 19
  // in all.
  int Hidden = 0;   // values the record holds without a field
};

// Two rows use these masks, EXDC1 the first and EXDC2_PTI the second.
constexpr unsigned kGEBPA = kGE | KyTSSupportBPA;
constexpr unsigned kPTIBPA = kPTI | KyTSSupportBPA;

// The table is built at the first call and shared by the tests that walk it. It has 66 rows, one
// for each class with an id from 2000 to 2899 except the generic record 2000; the BPA card classes
// have none. The order of the rows carries no meaning, and 2671 stands before 2670. A class added
// to the family needs a row here, or the counts of known ids further down pass without its
// parameters being looked at.
const std::vector<TClassRow>& ClassRows() {
  static const std::vector<TClassRow> rows = {
      {2005, "SEXS_PTI", "SEXS", kPTI, true, "TTxSimplifiedExciterModel", 6, "Ta/Tb|Tb|K|Te|Efdmin|Efdmax"},
      {2006, "SEXS_GE", "SEXS", kGE, true, "TTxSimplifiedExciterModelGE", 6,
       "Ta/Tb|Tb|K|Te|Emin|Emax|Kc|Tc|Efdmin|Efdmax|Tr"},
      {2007, "SCRX", "SCRX", kBoth, true, "TTxSCRXExciterModel", 8, "Ta/Tb|Tb|K|Te|Efdmin|Efdmax|Cswitch|Rc/Rfd"},
      {2010, "IEEET1", "IEEET1", kBoth, true, "TTxIEEET1ExciterModel", 14,
       "Tr|Ka|Ta|Vrmax|Vrmin|Ke|Te|Kf|Tf|Switch|E1|SE(E1)|E2|SE(E2)"},
      {2011, "IEET1A", "IEET1A", kPTI, true, "TTxIEET1AExciterModel", 13,
       "Ka|Ta|Vrmax|Vrmin|Ke|Te|Kf|Tf|Efdmin|E1|SE(E1)|Efdmax|SE(E2)"},
      {2012, "IEET1B", "IEET1B", kPTI, false, "TTxIEET1BExciterModel", 18,
       "Tr|Vsmax|Vsmin|Ka|Ta1|Vrmax|Vrmin|Ta2|KF1|Tf1|Ke|Te|E1|SE(E1)|E2|SE(E2)|Switch|Xe"},
      {2020, "IEEET2", "IEEET2", kPTI, true, "TTxIEEET2ExciterModel", 14,
       "Tr|Ka|Ta|Vrmax|Vrmin|Ke|Te|Kf|Tf1|Tf2|E1|SE(E1)|E2|SE(E2)"},
      {2030, "IEEET3", "IEEET3", kPTI, true, "TTxIEEET3ExciterModel", 12, "Tr|Ka|Ta|Vrmax|Vrmin|Te|Kf|Tf|Kp|Ki|VbMax|Ke"},
      {2040, "IEEET4", "IEEET4", kPTI, true, "TTxIEEET4ExciterModel", 11, "Kr|Trh|Kv|Vrmax|Vrmin|Te|Ke|E1|SE(E1)|E2|SE(E2)"},
      {2050, "IEEET5", "IEEET5", kPTI, true, "TTxIEEET5ExciterModel", 10, "Trh|Kv|Vrmax|Vrmin|Te|Ke|E1|SE(E1)|E2|SE(E2)"},
      {2051, "IEET5A", "IEET5A", kPTI, true, "TTxIEET5AExciterModel", 13,
       "Ka|Trh|Kv|Vrmax|Vrmin|Te|Ke|E1|SE(E1)|E2|SE(E2)|Efdmax|Efdmin"},
      {2110, "IEEEX1", "IEEEX1", kPTI, true, "TTxIEEEX1ExciterModel", 16,
       "Tr|Ka|Ta|Tb|Tc|Vrmax|Vrmin|Ke|Te|Kf|Tf1|Switch|E1|SE(E1)|E2|SE(E2)"},
      {2120, "IEEEX2", "IEEEX2", kPTI, true, "TTxIEEEX2ExciterModel", 16,
       "Tr|Ka|Ta|Tb|Tc|Vrmax|Vrmin|Ke|Te|Kf|Tf1|Tf2|E1|SE(E1)|E2|SE(E2)"},
      {2121, "IEEX2A", "IEEX2A", kPTI, true, "TTxIEEX2AExciterModel", 15,
       "Tr|Ka|Ta|Tb|Tc|Vrmax|Vrmin|Ke|Te|Kf|Tf1|E1|SE(E1)|E2|SE(E2)"},
      {2130, "IEEEX3", "IEEEX3", kPTI, true, "TTxIEEEX3ExciterModel", 12, "Tr|Ka|Ta|Vrmax|Vrmin|Te|Kf|Tf|Kp|Ki|VbMax|Ke"},
      {2140, "IEEEX4", "IEEEX4", kPTI, true, "TTxIEEEX4ExciterModel", 11, "Tr|Trh|Kv|Vrmax|Vrmin|Te|Ke|E1|SE(E1)|E2|SE(E2)"},
      {2210, "EXAC1", "EXAC1", kBoth, true, "TTxEXAC1ExciterModel", 17,
       "Tr|Tb|Tc|Ka|Ta|Vrmax|Vrmin|Te|Kf|Tf|Kc|Kd|Ke|E1|SE(E1)|E2|SE(E2)|VaMax|VaMin"},
      {2211, "EXAC1A", "EXAC1A", kBoth, true, "TTxEXAC1AExciterModel", 17,
       "Tr|Tb|Tc|Ka|Ta|Vrmax|Vrmin|Te|Kf|Tf|Kc|Kd|Ke|E1|SE(E1)|E2|SE(E2)"},
      {2220, "EXAC2", "EXAC2", kBoth, true, "TTXEXAC2ExciterModel", 23,
       "Tr|Tb|Tc|Ka|Ta|VaMax|VaMin|Kb|Vrmax|Vrmin|Te|Kl|Kh|Kf|Tf|Kc|Kd|Ke|VLr|E1|SE(E1)|E2|SE(E2)"},
      {2230, "EXAC3", "EXAC3", kBoth, true, "TTxEXAC3ExciterModel", 22,
       "Tr|Tb|Tc|Ka|Ta|VaMax|VaMin|Te|Klv|Kr|Kf|Tf|Kn|Efdn|Kc|Kd|Ke|Vlv|E1|SE(E1)|E2|SE(E2)|Vfemax"},
      {2231, "EXAC3A", "EXAC3A", kGE, true, "TTxEXAC3AExciterModel", 22,
       "Tr|Tb|Tc|Ka|Ta|VaMax|VaMin|Te|Klv|Kr|Kf|Tf|Kn|Efdn|Kc|Kd|Ke|Vlv|E1|SE(E1)|E2|SE(E2)|Kl1|Kfa"},
      {2240, "EXAC4", "EXAC4", kBoth, true, "TTxEXAC4ExciterModel", 10, "Tr|ViMax|ViMin|Tc|Tb|Ka|Ta|Vrmax|Vrmin|Kc"},
      {2260, "EXAC6A", "EXAC6A", kGE, true, "TTxEXAC6AExciterModel", 23,
       "Tr|Ka|Ta|Tk|Tb|Tc|VaMax|VaMin|Vrmax|Vrmin|Te|Kh|Tj|Th|Vfelim|Vhmax|Kc|Kd|Ke|E1|SE(E1)|E2|SE(E2)"},
      {2280, "EXAC8B", "EXAC8B", kGE, true, "TTxEXAC8BExciterModel", 17,
       "Tr|Kvp|Kvi|Kvd|Tvd|ViMax|Ta|Vrmax|Vrmin|Ke|Te|Kc|Kd|E1|SE(E1)|E2|SE(E2)|Rcomp|Xcomp"},
      {2500, "ESDC", "ESDC", kBoth, true, "", 16,
       "Tr|Ka|Ta|Tb|Tc|Vrmax|Vrmin|Ke|Te|Kf|Tf1|Switch|E1|SE(E1)|E2|SE(E2)|UEL|exclim"},
      {2505, "ESDC1A", "ESDC1A", kBoth, true, "TTxESDC1AExciterModel", 16,
       "Tr|Ka|Ta|Tb|Tc|Vrmax|Vrmin|Ke|Te|Kf|Tf1|Switch|E1|SE(E1)|E2|SE(E2)|UEL|exclim"},
      {2510, "ESDC2A", "ESDC2A", kBoth, true, "TTxESDC2AExciterModel", 16,
       "Tr|Ka|Ta|Tb|Tc|Vrmax|Vrmin|Ke|Te|Kf|Tf1|Switch|E1|SE(E1)|E2|SE(E2)|UEL|exclim"},
      {2610, "ESAC1A", "ESAC1A", kBoth, true, "TTxESAC1AExciterModel", 19,
       "Tr|Tb|Tc|Ka|Ta|VaMax|VaMin|Te|Kf|Tf|Kc|Kd|Ke|E1|SE(E1)|E2|SE(E2)|Vrmax|Vrmin|Spdmlt"},
      {2620, "ESAC2A", "ESAC2A", kBoth, true, "TTxESAC2AExciterModel", 22,
       "Tr|Tb|Tc|Ka|Ta|VaMax|VaMin|Kb|Vrmax|Vrmin|Te|Vfemax|Kh|Kf|Tf|Kc|Kd|Ke|E1|SE(E1)|E2|SE(E2)|Spdmlt"},
      {2630, "ESAC3A", "ESAC3A", kBoth, true, "TTxESAC3AExciterModel", 22,
       "Tr|Tb|Tc|Ka|Ta|VaMax|VaMin|Te|Vfemin|Kr|Kf|Tf|Kn|Efdn|Kc|Kd|Ke|Vfemax|E1|SE(E1)|E2|SE(E2)|Spdmlt"},
      {2640, "ESAC4A", "ESAC4A", kBoth, true, "TTxESAC4AExciterModel", 10, "Tr|ViMax|ViMin|Tc|Tb|Ka|Ta|Vrmax|Vrmin|Kc"},
      {2650, "ESAC5A", "ESAC5A", kBoth, true, "TTxESAC5AExciterModel", 15,
       "Tr|Ka|Ta|Vrmax|Vrmin|Ke|Te|Kf|Tf1|Tf2|Tf3|E1|SE(E1)|E2|SE(E2)|Spdmlt"},
      {2660, "ESAC6A", "ESAC6A", kBoth, true, "TTxESAC6AExciterModel", 23,
       "Tr|Ka|Ta|Tk|Tb|Tc|VaMax|VaMin|Vrmax|Vrmin|Te|Vfelim|Kh|Vhmax|Th|Tj|Kc|Kd|Ke|E1|SE(E1)|E2|SE(E2)|Spdmlt"},
      // The header of KF with sub-index 3 has no text.
      {2671, "AC7B", "AC7B", kPTI, false, "TTxAC7BExciterModel", 27,
       "Tr|Kpr|Kir|Kdr|Tdr|Vrmax|Vrmin|Kpa|Kia|VaMax|VaMin|Kp|Kl|KF1|KF2|KF3|Tf|Kc|Kd|Ke|Te|Vfemax|Vemin|E1|SE(E1)|E2|SE(E2)"},
      {2670, "ESAC7B", "ESAC7B", kGE, false, "TTxESAC7BExciterModel", 27,
       "Tr|Kpr|Kir|Kdr|Tdr|Vrmax|Vrmin|Kpa|Kia|VaMax|VaMin|Kp|Kl|Te|Vfemax|Vemin|Ke|Kc|Kd|KF1|KF2|KF3|Tf|E1|SE(E1)|E2|SE(E2)|"
       "Spdmlt"},
      {2680, "ESAC8B_PTI", "ESAC8B", kPTI, true, "TTxESAC8BExciterModel", 15,
       "Tr|Kpr|Kir|Kdr|Td|Ka|Ta|Vrmax|Vrmin|Te|Ke|E1|SE(E1)|E2|SE(E2)"},
      {2685, "AC8", "AC8", kPTI, true, "TTxAC8BExciterModel", 21,
       "Tr|Kpr|Kir|Kdr|Tdr|Vpidmax|Vpidmin|Ka|Ta|Vrmax|Vrmin|Kc|Kd|Ke|Te|Vfemax|Vemin|E1|SE(E1)|E2|SE(E2)"},
      {2686, "ESAC8B_GE", "ESAC8B", kGE, true, "TTxESAC8BGEExciterModel", 19,
       "Tr|Kpr|Kir|Kdr|Tdr|Vrmax|Vrmin|Ka|Ta|Te|Vfemax|Vemin|Ke|Kc|Kd|E1|SE(E1)|E2|SE(E2)|VRMinMult|Spdmlt"},
      {2265, "EXBAS", "EXBAS", kPTI, true, "TTxEXBASExciterModel", 21,
       "Tr|Kp|Ki|Ka|Ta|Tb|Tc|Vrmax|Vrmin|Kf|Tf|Tf1|Tf2|Ke|Te|Kc|Kd|E1|SE(E1)|E2|SE(E2)"},
      // Two integers and forty-five values; 47 listed, as the model has always given it.
      {2270, "EX2000", "EX2000", kPTI, true, "TTxEX2000ExciterModel", 45,
       "FCL|Min. Gate 2|Kpr|Kir|Vrmax|Vrmin|Kpa|Kia|VaMax|VaMin|Kp|Kl|Te|Vfemax|Ke|Kc|Kd|KF1|KF2|E1|SE(E1)|E2|SE(E2)|"
       "Kvhz|Krcc|Tr|Ifdref1|Ifdref2|Ifdref3|Ifdref4|I1|T1|I2|T2|I3|T3|I4|T4|Tlead|Tlag|Kpifd|Kiifd|IfdLimP|IfdLimN|"
       "IfdadVlim|Vemin|Reflimp",
       2, -1, 47},
      {2290, "EXBBC", "EXBBC", kGE, false, "TTxEXBBCExciterModel", 12, "Tf|T1|T2|T3|T4|K|Vrmin|Vrmax|Efdmin|Efdmax|Xe|Sisig"},
      {2295, "EXELI", "EXELI", kBoth, true, "TTxEXELIExciterModel", 16,
       "Tfv|Tfi|Tnu|Vpu|Vpi|Vpnf|Dpnf|Efmin|Efmax|Xe|Tw|Ks1|Ks2|Ts1|Ts2|Smax"},
      {2296, "EXWTG1", "EXWTG1", kGE, false, "TTxEXWTG1ExciterModel", 8, "Ta|Kdp|Tdp|Kw|Tw1|Tw2|Rmax|Rmin"},
      {2297, "EXWTGE", "EXWTGE", kGE, false, "TTxEXWTGEExciterModel", 29,
       "varflg|vltflg|Kqi|Kvi|Tvz|Vmax|Vmin|Qmax|Qmin|XIqmax|XIqmin|Tr|Tc|Kpv|Kiv|Vl1|Vh1|Tl1|Tl2|Th1|Th2|Ql1|Ql2|Ql3|"
       "Qh1|Qh2|Qh3|Vhyst|pfaflg|Fn|Tv|Tpwr|Ipmax"},
      {2298, "EXPIC1", "EXPIC1", kPTI, true, "TTxEXPIC1ExciterModel", 24,
       "Tr|Ka|Ta1|Vr1|Vr2|Ta2|Ta3|Ta4|Vrmax|Vrmin|Kf|Tf1|Tf2|Efdmax|Efdmin|Ke|Te|E1|SE(E1)|E2|SE(E2)|Kp|Ki|Kc"},
      // The PTI form of EXST1 holds nineteen values and lists twelve.
      {2310, "EXST1_PTI", "EXST1", kPTI, true, "TTxEXST1ExciterModel", 12, "Tr|ViMax|ViMin|Tc|Tb|Ka|Ta|Vrmax|Vrmin|Kc|Kf|Tf",
       0, -1, 12, 7},
      {2311, "EXST1_GE", "EXST1", kGE, false, "", 12,
       "Tr|ViMax|ViMin|Tc|Tb|Ka|Ta|Vrmax|Vrmin|Kc|Kf|Tf|Tc1|Tb1|VaMax|VaMin|Xe|Ilr|Klr"},
      {2320, "EXST2", "EXST2", kBoth, true, "TTxEXST2ExciterModel", 13,
       "Tr|Ka|Ta|Vrmax|Vrmin|Ke|Te|Kf|Tf|Kp|Ki|Kc|Efdmax|Tb|Tc"},
      {2321, "EXST2A", "EXST2A", kBoth, true, "TTxEXST2AExciterModel", 13,
       "Tr|Ka|Ta|Vrmax|Vrmin|Ke|Te|Kf|Tf|Kp|Ki|Kc|Efdmax|Tb|Tc"},
      {2330, "EXST3", "EXST3", kBoth, true, "TTxEXST3ExciterModel", 18,
       "Tr|ViMax|ViMin|Kj|Tc|Tb|Ka|Ta|Vrmax|Vrmin|Kg|Kp|Ki|Efdmax|Kc|Xl|VgMax|ThetaP(Deg)"},
      {2331, "EXST3A", "EXST3A", kGE, true, "TTxEXST3AExciterModel", 18,
       "Tr|ViMax|ViMin|Kj|Tc|Tb|Ka|Ta|Vrmax|Vrmin|Kg|Kp|Ki|VbMax|Kc|Xl|VgMax|ThetaP(Deg)"},
      {2342, "EXST4B", "EXST4B", kGE, true, "TTxEXST4BExciterModel", 17,
       "Tr|Kpr|Kir|Ta|Vrmax|Vrmin|Kpm|Kim|VmMax|VmMin|Kg|Kp|ThetaP(Deg)|Ki|Kc|Xl|VbMax"},
      {2360, "ESST1A", "ESST1A", kBoth, true, "TTxESST1AExciterModel", 18,
       "UEL|VOS|Tr|ViMax|ViMin|Tc|Tb|Tc1|Tb1|Ka|Ta|VaMax|VaMin|Vrmax|Vrmin|Kc|Kf|Tf|Klr|Ilr", 2, 16},
      {2365, "ESST2A", "ESST2A", kBoth, true, "TTxESST2AExciterModel", 13,
       "Tr|Ka|Ta|Vrmax|Vrmin|Ke|Te|Kf|Tf|Kp|Ki|Kc|Efdmax|UEL|Tb|Tc"},
      {2370, "ESST3A", "ESST3A", kBoth, true, "TTxESST3AExciterModel", 21,
       "Tr|ViMax|ViMin|Km|Tc|Tb|Ka|Ta|Vrmax|Vrmin|Kg|Kp|Ki|VbMax|Kc|Xl|VgMax|ThetaP(Deg)|Tm|VmMax|VmMin"},
      {2375, "ESST4B", "ESST4B", kBoth, true, "TTxESST4BExciterModel", 17,
       "Tr|Kpr|Kir|Vrmax|Vrmin|Ta|Kpm|Kim|VmMax|VmMin|Kg|Kp|Ki|VbMax|Kc|Xl|ThetaP(Deg)|VgMax"},
      {2380, "URST5T", "URST5T", kPTI, true, "TTxURST5TExciterModel", 10, "Tr|Tc1|Tb1|Tc2|Tb2|Kr|Vrmax|Vrmin|T1|Kc"},
      {2410, "EXDC1", "EXDC1", kGEBPA, true, "TTxEXDC1ExciterModel", 16,
       "Tr|Ka|Ta|Tb|Tc|Vrmax|Vrmin|Ke|Te|Kf|Tf1|Tf2|E1|SE(E1)|E2|SE(E2)"},
      {2420, "EXDC2_PTI", "EXDC2", kPTIBPA, true, "TTxEXDC2ExciterModel", 16,
       "Tr|Ka|Ta|Tb|Tc|Vrmax|Vrmin|Ke|Te|Kf|Tf1|Switch|E1|SE(E1)|E2|SE(E2)"},
      {2421, "EXDC2A", "EXDC2", kGE, true, "TTxEXDC2AGEExciterModel", 16,
       "Tr|Ka|Ta|Tb|Tc|Vrmax|Vrmin|Ke|Te|Kf|Tf1|Tf2|E1|SE(E1)|E2|SE(E2)"},
      {2422, "EXDC2_GE", "EXDC2", kGE, true, "TTxEXDC2GEExciterModel", 16,
       "Tr|Ka|Ta|Tb|Tc|Vrmax|Vrmin|Ke|Te|Kf|Tf1|Tf2|E1|SE(E1)|E2|SE(E2)"},
      {2430, "EXDC4", "EXDC4", kGE, true, "TTxEXDC4ExciterModel", 11, "Kr|Trh|Kv|Vrmax|Vrmin|Te|Ke|E1|SE(E1)|E2|SE(E2)"},
      {2490, "REXS", "REXS", kGE, true, "TTxREXSExciterModel", 30,
       "Tr|Kvp|Kvi|ViMax|Ta|Tb1|Tc1|Tb2|Tc2|Vrmax|Vrmin|Kf|Tf|Tf1|Tf2|Fbf|Kip|Kii|Tp|VfMax|VfMin|Kh|Ke|Te|Kc|Kd|E1|"
       "SE(E1)|E2|SE(E2)|Rcomp|Xcomp|Nvphz|Kvphz|Flimf|Xc|VcMax|Kefd"},
      {2491, "REXSYS", "REXSYS", kPTI, true, "TTxREXSYSExciterModel", 31,
       "Tr|Kvp|Kvi|ViMax|Ta|Tb1|Tc1|Tb2|Tc2|Vrmax|Vrmin|Kf|Tf|Tf1|Tf2|Fbf|Kip|Kii|Tp|VfMax|VfMin|Kh|Ke|Te|Kc|Kd|E1|"
       "SE(E1)|E2|SE(E2)|Flimf"},
      {2492, "REXSY1", "REXSY1", kPTI, true, "TTxREXSY1ExciterModel", 33,
       "Tr|Kvp|Kvi|ViMax|Ta|Tb1|Tc1|Tb2|Tc2|Vrmax|Vrmin|Kf|Tf|Tf1|Tf2|Fbf|Kip|Kii|Tp|VfMax|VfMin|Kh|Ke|Te|Kc|Kd|E1|"
       "SE(E1)|E2|SE(E2)|Flimf|Xc|VcMax"},
      {2493, "TEXS", "TEXS", kGE, false, "TTxTEXSExciterModel", 15,
       "Tr|Kvp|Kvi|Kvd|Tvd|ViMax|Kff|Km|Vrmax|Vrmin|Kg|Tg|Kcl|Klr|Ilr|Xc|Flag"},
  };
  return rows;
}

// Questions the classes alone; no record is made. The parameter names are joined again into one
// string, so a missing, added or swapped parameter shows up as a difference in the headers.
TEST_F(ExciterRecordsTest, EveryClassAnswersItsSheet) {
  std::set<int> ids;
  for (const TClassRow& row : ClassRows()) {
    SCOPED_TRACE(row.Type);
    const TTSModelClass* cls = ExciterClassOfId(row.Id);
    // Ends the test at once, since everything below dereferences the class.
    ASSERT_NE(cls, nullptr);
    // Uses the id the class gives for itself, so two table ids that led to one class would fail
    // here even if both were found.
    EXPECT_TRUE(ids.insert(cls->KyModelID()).second);
    EXPECT_EQ(cls->KyModelID(), row.Id);
    EXPECT_EQ(cls->ModelType(), row.Type);
    EXPECT_EQ(cls->ModelTypeInGEorPTI(), row.Foreign);
    EXPECT_EQ(cls->objectName(), std::string("Exciter_") + row.Type);
    // Kinds 0 to 3 double as bit numbers of the mask. Both directions are checked: a support the
    // class claims beyond its row fails just like one it lacks.
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(cls->ModelSupport(kind), ((row.Support >> kind) & 1U) != 0) << kind;
    EXPECT_EQ(cls->FullySupported(), row.Fully);
    EXPECT_EQ(cls->TxDynamicModelObjectClass(), row.Engine);
    EXPECT_EQ(cls->MinNumberOfSingleParameters(), row.MinSingles);
    EXPECT_EQ(cls->NumberOfIntegerParameters(), row.Integers);
    // The fallback adds the integers because the GE count covers all values of a record, whereas
    // MinSingles leaves them out.
    EXPECT_EQ(cls->GEDYD_MinParameters(), row.GEMin >= 0 ? row.GEMin : row.MinSingles + row.Integers);
    // The most a GE record can hold is every value of the class, hidden or not: 18 + 2 = 20 for
    // ESST1A.
    EXPECT_EQ(cls->GEDYD_MaxParameters(), cls->NumberOfSingleParameters() + row.Integers);
    EXPECT_EQ(cls->NumberOfParameters(), row.Listed >= 0 ? row.Listed : cls->NumberOfSingleParameters());
    // EXAC1 alone answers true. Classes that merely remap some GE positions, such as ESAC6A, still
    // answer false.
    EXPECT_EQ(cls->GEModelIsDifferent(), row.Id == 2210);
    std::string headers;
    int hidden = 0;
    // Indexes run from 1 and cover integers as well as single values; in EX2000 and ESST1A the
    // integers come first, at 1 and 2.
    for (int i = 1; i <= cls->NumberOfAllParameters(); ++i) {
      // The parameter map and its inverse; a value held without a field has no name.
      int sub = 0;
      const std::uint16_t field = cls->ParameterByIndex(i, false, sub);
      // Field number 0 means that the index has no field. Such a value must not reach the inverse
      // check below, as there is no field to look it up by.
      if (field == 0) {
        ++hidden;
        EXPECT_EQ(cls->ParameterName(i), "") << i;
        continue;
      }
      // The bar goes before each name but the one at index 1. Hidden values add nothing, so those
      // at the end of EXST1_PTI leave no trailing bars.
      headers += (i > 1 ? "|" : "") + cls->ParameterName(i);
      int highest = 0;
      // Going from index to field and back must give the same index, which also proves that no two
      // parameters of a class share a field and sub-index. In IEEET1, index 13 gives TSE at
      // sub-index 1, and that gives 13 again.
      EXPECT_EQ(cls->HasParameter(field, sub, highest), i) << i;
      // EX2000 is left out because its gate field is held at sub-index 2 while the highest one
      // reported is 0. The std::string makes this a comparison of text and not of pointers.
      if (std::string(row.Type) != "EX2000") {
        EXPECT_GE(highest, sub) << i;
      }
    }
    // Compared after the loop, so that a failure prints both full lists side by side.
    EXPECT_EQ(headers, row.Headers);
    EXPECT_EQ(hidden, row.Hidden);
    int none = 0;
    // One past the last index must answer "no field" and not wrap round to a valid parameter.
    EXPECT_EQ(cls->ParameterByIndex(cls->NumberOfAllParameters() + 1, false, none), 0);
  }
}

// Every exciter stands on its generator: the bus, the device ID and the MVA base are the
// generator's, as are the generator's fields in its grid; the type column shows the model,
// is read-only and is described as a machine model's; a rescale by the generator leaves
// the values as they are.
TEST_F(ExciterRecordsTest, EveryClassIsAttachedToItsGenerator) {
  // Covers the classes of the table, each with a record of its own made on the fixture's
  // generator.
  for (const TClassRow& row : ClassRows()) {
    SCOPED_TRACE(row.Type);
    const TTSModelClass& cls = *ExciterClassOfId(row.Id);
    const std::unique_ptr<TTSGenericObject> record = Make(cls);
    // The generator's side of a record is reached through TTSGenObject, hence the cast. The
    // pointer is only borrowed; record remains the owner for the whole pass.
    auto* attached = dynamic_cast<TTSGenObject*>(record.get());
    ASSERT_NE(attached, nullptr);
    // Compares addresses: the record must refer to the very generator it was made on and not to an
    // equal one.
    EXPECT_EQ(attached->GetGen(), gen_);
    EXPECT_EQ(attached->GetBusNumber(), gen_->GetBusNumber());
    EXPECT_EQ(attached->GetDeviceID(), gen_->GetID());
    EXPECT_EQ(attached->MachineMVABase(), gen_->GetMVABase());
    EXPECT_EQ(cls.FilterLinkObject(), &TGen::StaticClass());
    for (const std::uint16_t field :
         {tsfield::BusNum, tsfield::BusName, tsfield::GenID, tsfield::GenMVABase, tsfield::BusNameNomVolt}) {
      // Both sides get the same formatting arguments, so a difference can only come from the value
      // or from how the field is passed on to the generator.
      EXPECT_EQ(record->SGGetField(field, 0, 10, 3, 0), gen_->SGGetField(field, 0, 10, 3, 0)) << field;
      EXPECT_EQ(cls.sgGetFieldDescription(field, 0), TGen::StaticClass().sgGetFieldDescription(field, 0)) << field;
    }
    EXPECT_EQ(record->SGGetField(tsfield::ObjectType, 0, 10, 3, 0), row.Type);
    EXPECT_EQ(cls.SGGetColHeader(tsfield::ObjectType, 0, nullptr), u"Type");
    EXPECT_EQ(cls.sgGetFieldDescription(tsfield::ObjectType, 0), u"Type of machine model");
    EXPECT_EQ(record->EnterAuthorityLevel(tsfield::ObjectType, 0), KyAuthorityNever);
    // Whole values for the integers.
    const auto value = [&cls](int i) { return i <= cls.NumberOfIntegerParameters() ? i : 0.5 * i; };
    // The integers get whole numbers because they are stored rounded, and a half would come back
    // changed for a reason that has nothing to do with rescaling. In EX2000, parameters 1 and 2
    // get 1 and 2, and parameter 3 gets 1.5. Halves are exact in single precision, so the
    // comparison below needs no tolerance.
    for (int i = 1; i <= cls.NumberOfAllParameters(); ++i) record->SetParameterValue(i, value(i));
    // None of the values is zero, so a class that scaled one of them by 2 would be caught.
    attached->RescaleToGenMVABase(2.0);
    for (int i = 1; i <= cls.NumberOfAllParameters(); ++i) EXPECT_EQ(record->GetParameterValue(i), value(i)) << i;
  }
}

// A field type held at sub-index 0 only is found at any sub-index; E and SE held at 0 and 1:
// 0 finds the first point, any other the second; other field types need their sub-index.
TEST_F(ExciterRecordsTest, HasParameterFollowsTheFamilysMatchingRule) {
  // One question to HasParameter and its two answers, the returned index and the highest
  // sub-index.
  struct TRow {
    int Id;
    const char* Field;
    int Sub;
    // The record index counted from 1, or 0 when the class does not hold the field at that
    // sub-index.
    int Index;
    // The highest sub-index the class holds for the field, reported on a miss too. Here 0 does not
    // tell "held at 0" from "not held at all"; the index has to be looked at for that.
    int Highest;
  };
  // IEEET1 holds Ka at 0 only, so sub-index 3 still gives index 2, and TSE at 4 gives E2 at 13.
  // IEET1B has Ta1 and Ta2 and nothing at 0, so asking for 0 gives index 0 with highest 2. IEET1A
  // shows the limit of the rule for the saturation points: its TSSE answers 13 at sub-index 1 but
  // 0 at 2, while its single TSE is found at any sub-index.
  const TRow rows[] = {
      {2010, "TSKa", 3, 2, 0},       {2010, "TSE", 0, 11, 1},       {2010, "TSE", 4, 13, 1},
      {2010, "TSSE", 2, 14, 1},      {2012, "TSTa", 1, 5, 2},       {2012, "TSTa", 2, 8, 2},
      {2012, "TSTa", 0, 0, 2},       {2120, "TSwitch", 0, 0, 0},    {2110, "TSwitch", 0, 12, 0},
      {2120, "TSTf", 2, 12, 2},      {2011, "TSSE", 1, 13, 1},      {2011, "TSSE", 2, 0, 1},
      {2011, "TSE", 1, 10, 0},       {2260, "TSSE", 1, 23, 1},      {2211, "TSVaMax", 0, 0, 0},
      {2006, "TSEfdMin", 1, 5, 1},   {2006, "TSEfdMin", 0, 9, 1},   {2006, "TSEfdMin", 2, 0, 1},
      // EX2000's gate answers at its one sub-index without a highest one; its time points.
      {2270, "TSMinGate", 2, 2, 0},  {2270, "TSMinGate", 0, 0, 0},  {2270, "TST", 3, 36, 4},
      {2270, "TSI", 2, 33, 4},       {2297, "TSVl", 1, 16, 1},      {2297, "TSVl", 0, 0, 1},
      // The PTI form of EXST1 has none of the GE form's further parameters.
      {2310, "TSTc", 0, 4, 1},       {2310, "TSTc", 1, 0, 1},       {2310, "TSKlr", 0, 0, 0},
      {2311, "TSTc", 1, 13, 1},      {2311, "TSKlr", 0, 19, 0},     {2360, "TSTb", 1, 9, 1},
      {2360, "TSTb", 2, 0, 1},       {2360, "TSVOS", 0, 2, 0},
      // EXST3A finds VBMAX as EFDMAX; a static exciter's field at sub-index 0 only is not
      // found at another.
      {2331, "TSEfdMax", 0, 14, 0},  {2331, "TSVbMax", 0, 14, 0},   {2330, "TSEfdMax", 0, 14, 0},
      {2320, "TSTb", 1, 0, 0},       {2380, "TST", 0, 0, 1},        {2380, "TST", 1, 9, 1},
      {2380, "TSTb", 2, 5, 2},
      // EXDC2_PTI's twelfth value is the switch; the others' the second rate feedback time.
      {2420, "TSTf", 2, 0, 1},       {2420, "TSwitch", 0, 12, 0},   {2410, "TSTf", 2, 12, 2},
      {2421, "TSTf", 2, 12, 2},      {2422, "TSTf", 2, 12, 2},      {2430, "TSSE", 3, 11, 1},
      {2490, "TSTf", 0, 13, 2},      {2490, "TSTf", 3, 0, 2},       {2490, "TSTb", 0, 0, 2},
      {2492, "TSXc", 0, 32, 0},      {2492, "TSVcmax", 0, 33, 0},   {2491, "TSXc", 0, 0, 0},
      {2670, "TSE", 5, 26, 1},       {2670, "TSKf", 3, 22, 3},      {2670, "TSKf", 0, 0, 3},
      {2686, "TSVrMinMult", 0, 20, 0}, {2685, "TSVpidmax", 0, 6, 0}, {2686, "TSVpidmax", 0, 0, 0},
  };
  for (const TRow& row : rows) {
    // Starts at a value no row expects, so a call that left the output untouched would fail the
    // second check.
    int highest = -1;
    EXPECT_EQ(ExciterClassOfId(row.Id)->HasParameter(Field(row.Field), row.Sub, highest), row.Index)
        << row.Id << " " << row.Field << ":" << row.Sub;
    EXPECT_EQ(highest, row.Highest) << row.Id << " " << row.Field;
  }
}

// The shared headers and descriptions as they are written, the AC exciters' own five, and
// the sub-indexes without a text.
TEST_F(ExciterRecordsTest, HeadersAndDescriptionsStandAsWritten) {
  // The header and the description that a class gives for one field and sub-index.
  struct TRow {
    int Id;
    const char* Field;
    int Sub;
    // Independent of the description: IEET1B's Ta at sub-index 5 has no header yet still has a
    // description, and IEEET1's Kr has a header without a description.
    const char* Header;
    const char* Description;
  };
  // The class need not hold the field it is asked about: IEEET1 has no Kr and still answers. One
  // field can read differently from family to family, as TSKe does for IEEET1, EXAC1 and EXST3, so
  // a text changed in a shared place can alter several classes. Texts are compared letter for
  // letter, spelling included, and a change in a class has to be repeated here.
  const TRow rows[] = {
      {2010, "TSKe", 0, "Ke", "Exciter field resistance line slope margin, pu"},
      {2210, "TSKe", 0, "Ke", "Exciter field resistance constant, pu"},
      {2210, "TSKr", 0, "Kr", "Field voltage feedback gain, pu"},
      {2010, "TSKr", 0, "Kr", ""},
      {2210, "TSTr", 0, "Tr", "Filter time constant, sec"},
      {2010, "TSTr", 0, "Tr", "Transducer time constant, sec"},
      {2240, "TSVrMax", 0, "Vrmax", "Maximum exciter control signal, pu"},
      {2240, "TSVrMin", 0, "Vrmin", "Minimum exciter control signal, pu"},
      {2010, "TSVrMax", 0, "Vrmax", "Maximum control element output, pu"},
      {2505, "TSExcLim", 0, "exclim", "Exciter Limitaion"},
      {2671, "TSVemin", 0, "Vemin", "Minimimum exciter output voltage, pu"},
      {2010, "TSTfv", 0, "Tfv", "Voltage transducer time contant, sec"},
      {2010, "TSwitch", 0, "Switch", ""},
      {2010, "TSKf", 0, "Kf", "Rate feedback gain, pu"},
      {2012, "TSKf", 1, "KF1", "KF1"},
      {2671, "TSKf", 3, "KF3", "Rate feedback gain, pu"},
      {2010, "TSTf", 3, "Tf3", ""},
      {2120, "TSTf", 2, "Tf2", "Feedback lag time constant, sec"},
      {2012, "TSTa", 5, "", "Voltage regulator time constant, sec"},
      {2010, "TST", 0, "", "Inverse timing current constant, sec"},
      {2010, "TST", 1, "T1", "Inverse timing current constant, sec"},
      {2010, "TSE", 1, "E2", "Field voltage value, 2"},
      {2010, "TSSE", 0, "SE(E1)", "Saturation factor at E1"},
      {2006, "TSEfdMax", 1, "Emax", "Maximum excitation output, pu"},
      {2007, "TSRcSlashRfd", 0, "Rc/Rfd", "Equal 0 for exciter negative field capability, otherwise > 0"},
      {2007, "TSCSwitch", 0, "Cswitch", "0=bus fed, 1=solid fed"},
      {2230, "TSKl", 1, "Kl1", "Field current limit parameter"},
      {2220, "TSKl", 0, "Kl", "Exciter field current limiter gain, pu"},
      {2010, "TSTw", 0, "Tw", ""},
      {2010, "TSAngleP", 0, "ThetaP(Deg)", "Phase angle of potential source, degrees"},
      {2010, "TSX1", 0, "Xl", "P-bar leakage reactance, pu"},
      {2610, "TSSpdmlt", 0, "Spdmlt", "If = 1, multiply output (Efd) by generator speed"},
      // EXBAS's own descriptions (proportional and integral as they have always stood), then
      // the AC exciters'.
      {2265, "TSKi", 0, "Ki", "Proportional gain"},
      {2265, "TSKp", 0, "Kp", "Integral (reset) gain"},
      {2265, "TSTa", 0, "Ta", "Bridge time constant, sec"},
      {2265, "TSKr", 0, "Kr", "Field voltage feedback gain, pu"},
      {2265, "TSVrMax", 0, "Vrmax", "Maximum exciter control signal, pu"},
      {2270, "TSKa", 0, "Ka", "Voltage regulator gain"},
      // The static exciters'.
      {2310, "TSKa", 0, "Ka", "Gain, pu"},
      {2320, "TSTb", 0, "Tb", "Lead time constant, sec"},
      {2360, "TSTc", 1, "Tc1", "Lag time constant, sec"},
      {2380, "TSTb", 2, "Tb2", ""},
      {2370, "TSVbMax", 0, "VbMax", "Maximum excitation voltage, pu"},
      {2342, "TSTr", 0, "Tr", "Filter time constant, sec"},
      {2330, "TSKe", 0, "Ke", "Exciter field resistance time constant, pu"},
      // The DC commutator exciters'.
      {2410, "TSTa", 0, "Ta", "Time constant, sec"},
      {2422, "TSTf", 2, "Tf2", "Second rate feedback time constant, zero for a pure IEEE EX DC2 model, sec"},
      {2420, "TSTf", 1, "Tf1", "Rate feedback time constant, sec"},
      {2420, "TSTf", 0, "Tf", ""},
      {2430, "TSKe", 0, "Ke", "Exciter field resistance line slope margin, pu"},
      // The rotating-rectifier types' and TEXS's.
      {2490, "TSE", 0, "E1", "Exciter flux at knee of curve, pu"},
      {2492, "TSE", 1, "E2", "Maximum exciter, pu"},
      {2491, "TSE", 2, "", ""},
      {2490, "TSRcomp", 0, "Rcomp", ""},
      {2490, "TSKh", 0, "Kh", "Field voltage controller feedback gain"},
      {2493, "TSFlag", 0, "Flag", "Excitation power source flag"},
      {2493, "TSViMax", 0, "ViMax", "Voltage regulator input limit, pu"},
      // EXWTGE's: a sub-index it does not list has none.
      {2297, "TSTh", 2, "Th2", "Open loop control: second high voltage time, sec"},
      {2297, "TSTh", 3, "", ""},
      {2297, "TSXIqmax", 0, "XIqmax", "(+Vterm)=max. Eq\"(flux) command, pu"},
      {2297, "TSKpv", 0, "Kpv", "WindVar regulator proportional gain"},
      {2296, "TSRmax", 0, "Rmax", "Maximum external rotor resistance, pu"},
      {2670, "TSKf", 3, "KF3", "Rate feedback gain, pu"},
  };
  for (const TRow& row : rows) {
    const TTSModelClass* cls = ExciterClassOfId(row.Id);
    const std::uint16_t field = Field(row.Field);
    // The class returns wide text, which is turned into UTF-8 to be compared with the narrow
    // literals of the table and to be readable when a check fails.
    EXPECT_EQ(WideToUTF8(cls->SGGetColHeader(field, row.Sub, nullptr)), row.Header) << row.Id << " " << row.Field;
    EXPECT_EQ(WideToUTF8(cls->sgGetFieldDescription(field, row.Sub)), row.Description) << row.Id << " " << row.Field;
  }
}

// The class list of names, aux files and the catalogue: the family's order, without the
// generic records and AC7B; a name is found in any letter case and with blanks around it.
TEST_F(ExciterRecordsTest, TheClassListKeepsItsOrderAndTheNamesAreFound) {
  // Gathers the classes in list order; the names are then compared as one sequence, so a class in
  // the wrong place fails just like a missing one.
  std::vector<const TTSModelClass*> classes;
  ListExciterClasses(classes);
  // Comparing names and not class pointers lets a failure print something readable.
  std::vector<std::string> names;
  for (const TTSModelClass* cls : classes) names.push_back(cls->ModelType());
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "SEXS_PTI",  "SEXS_GE", "SCRX",   "EXAC1",  "EXAC1A", "EXAC2",      "EXAC3",     "EXAC3A", "EXAC4",
                "EXDC1",     "EXDC2_PTI", "EXDC2A", "EXDC2_GE", "EXDC4", "EXST1_PTI", "EXST1_GE", "EXST2",  "EXST2A",
                "EXST3",     "EXST3A",  "EXST4B", "EXAC6A", "EXBAS",  "EX2000",     "EXAC8B",    "EXBBC",  "IEEET1",
                "IEET1A",    "IEET1B",  "IEEET2", "IEEET3", "IEEET4", "IEEET5",     "IEET5A",    "IEEEX1", "IEEEX2",
                "IEEX2A",    "IEEEX3",  "IEEEX4", "REXS",   "REXSYS", "REXSY1",     "TEXS",      "ESAC1A", "ESAC2A",
                "ESAC3A",    "ESAC4A",  "ESAC5A", "ESAC6A", "ESAC7B", "ESAC8B_PTI", "AC8",       "ESAC8B_GE",
                "ESDC1A",    "ESDC2A",  "EXELI",  "EXPIC1", "EXWTG1", "EXWTGE",     "ESST1A",    "ESST2A", "ESST3A",
                "ESST4B",    "URST5T",  "BPA_EA", "BPA_EB", "BPA_EC", "BPA_ED",     "BPA_EE",    "BPA_EF", "BPA_EG",
                "BPA_EJ",    "BPA_EK",  "BPA_FA", "BPA_FB", "BPA_FC", "BPA_FD",     "BPA_FE",    "BPA_FF", "BPA_FG",
                "BPA_FH",    "BPA_FJ",  "BPA_FK", "BPA_FL", "BPA_FM", "BPA_FN",     "BPA_FO",    "BPA_FP", "BPA_FQ",
                "BPA_FR",    "BPA_FS",  "BPA_FT", "BPA_FU", "BPA_FV"}));
  // The 66 rows of the class table without ESDC and AC7B make 64, and the 30 BPA card classes
  // bring the total to 94.
  EXPECT_EQ(classes.size(), 94U);
  // AC7B is not in the list, so its name finds nothing although the class exists and can be
  // reached by id.
  EXPECT_EQ(ps_.FindTSModelClassByName(nullptr, "AC7B"), nullptr);
  // The result is compared by address, which works because each class is described by one static
  // object.
  EXPECT_EQ(ps_.FindTSModelClassByName(nullptr, "  ieeet1 "), &TIEEET1Exciter::StaticClass());
  EXPECT_EQ(ps_.FindTSModelClassByName(nullptr, " esac7b  "), &TESAC7BExciter::StaticClass());
  // AC7B is still made from a case file by its id.
  EXPECT_EQ(ExciterClassOfId(2671), &TAC7BExciter::StaticClass());
  // The generic record is reachable by id as well, though it is not in the list of names.
  EXPECT_EQ(ExciterClassOfId(2000), &TTSGenericExciter::StaticClass());
  // The reader test further down relies on 2999 staying unknown; a new class must not take this id
  // without a change there.
  EXPECT_EQ(ExciterClassOfId(2999), nullptr);
  // Classes that derive from another keep its place in the tree.
  EXPECT_TRUE(TIEEEX2Exciter::StaticClass().InheritsFrom(TIEEEX1Exciter::StaticClass()));
  // These pairs matter to anyone changing a base: what ESAC4A does not override comes from EXAC4,
  // and likewise ESAC8B_GE draws on AC8.
  EXPECT_TRUE(TESAC4AExciter::StaticClass().InheritsFrom(TEXAC4Exciter::StaticClass()));
  EXPECT_TRUE(TESDC2AExciter::StaticClass().InheritsFrom(TESDCGenericExciter::StaticClass()));
  EXPECT_TRUE(TEXAC1AExciter::StaticClass().InheritsFrom(TEXACGenericExciter::StaticClass()));
  EXPECT_TRUE(TIEEET1Exciter::StaticClass().InheritsFrom(TTSGenericExciter::StaticClass()));
  EXPECT_TRUE(TEXST1GEExciter::StaticClass().InheritsFrom(TEXST1Exciter::StaticClass()));
  EXPECT_TRUE(TEXST3AExciter::StaticClass().InheritsFrom(TEXSTTSGenericExciter::StaticClass()));
  EXPECT_TRUE(TEXDC2AGEExciter::StaticClass().InheritsFrom(TEXDC2GEExciter::StaticClass()));
  EXPECT_TRUE(TREXSY1Exciter::StaticClass().InheritsFrom(TREXSYSExciter::StaticClass()));
  EXPECT_TRUE(TESAC8BGEExciter::StaticClass().InheritsFrom(TAC8BExciter::StaticClass()));
  EXPECT_TRUE(TEX2000Exciter::StaticClass().InheritsFrom(TEXACGenericExciter::StaticClass()));
  // The one negative case; without it, an InheritsFrom that always answered true would pass all
  // the checks above.
  EXPECT_FALSE(TEXELIExciter::StaticClass().InheritsFrom(TEXACGenericExciter::StaticClass()));
  // Every id the family knows outside the BPA cards makes its class from a case file.
  int known = 0;
  // Tries each number in the range, not just the expected ids, so a class registered under a stray
  // id raises the count.
  for (int id = 2000; id < 2900; ++id)
    if (const TTSModelClass* cls = ExciterClassOfId(id)) {
      // Guards against an id that leads to the wrong class, which the count alone would not
      // notice.
      EXPECT_EQ(cls->KyModelID(), id);
      ++known;
    }
  // The 66 classes of the table and the generic record 2000.
  EXPECT_EQ(known, 67);
  // With the BPA card records the factory knows 97 ids.
  for (int id = 2900; id < 3000; ++id)
    if (const TTSModelClass* cls = ExciterClassOfId(id)) {
      // The count goes on from the first range, so the total below is 67 + 30 and not the BPA
      // cards alone.
      EXPECT_EQ(cls->KyModelID(), id);
      ++known;
    }
  EXPECT_EQ(known, 97);
}

// Reads the values of newly made records first, then runs a table of single checks. The record t1
// made here is used again at the very end, where a check corrects it.
TEST_F(ExciterRecordsTest, DefaultsAndChecks) {
  // A new IEEET1 holds its fourteen defaults.
  const std::unique_ptr<TTSGenericObject> t1 = Make(TIEEET1Exciter::StaticClass());
  // In record order from index 1, hence the i - 1 below: 50 is Ka at index 2 and 0.33 is SE(E2) at
  // index 14.
  const double defaults[] = {0, 50, 0.02, 1, -1, -0.06, 0.6, 0.09, 1.46, 0, 2.8, 0.04, 3.73, 0.33};
  // The records hold single precision, and 0.02 as a double is not equal to 0.02 as a float. The
  // expected value is therefore narrowed before the comparison.
  for (int i = 1; i <= 14; ++i) EXPECT_EQ(t1->GetParameterValue(i), static_cast<float>(defaults[i - 1])) << i;
  EXPECT_EQ(t1->ModelClass().NumberOfParameters(), 14);
  // IEEEX2's parameter 12 is Tf2 at 0.3; ESDC2A has ESDC's list.
  EXPECT_EQ(Make(TIEEEX2Exciter::StaticClass())->GetParameterValue(12), 0.3F);
  const std::unique_ptr<TTSGenericObject> esdc2a = Make(TESDC2AExciter::StaticClass());
  // Indexes 14 and 15 are SE(E1) and E2. They come right after E1, as the switch at 12 is counted
  // too.
  EXPECT_EQ(esdc2a->GetParameterValue(14), 0.08F);
  EXPECT_EQ(esdc2a->GetParameterValue(15), 3.7F);
  // EXAC1A has defaults of its own; EXAC3A's KL1 is 0.6.
  EXPECT_EQ(Make(TEXAC1AExciter::StaticClass())->GetParameterValue(6), 14.0F);
  EXPECT_EQ(Make(TEXAC3AExciter::StaticClass())->GetParameterValue(23), 0.6F);
  // EXST1_PTI lists twelve of its nineteen values and sets every default.
  const std::unique_ptr<TTSGenericObject> exst1 = Make(TEXST1Exciter::StaticClass());
  // The single values include the seven without a field, which is why this is 19 while the class
  // lists 12.
  EXPECT_EQ(exst1->ModelClass().NumberOfSingleParameters(), 19);
  // Index is the one way to reach these values, as they have no field. They still belong to the
  // record, are written to the file and therefore need proper defaults.
  for (const auto& [index, value] : std::vector<std::pair<int, float>>{{13, 1}, {14, 1}, {15, 5}, {16, -5}, {17, 0.04F}, {18, 2.8F}, {19, 5}})
    EXPECT_EQ(exst1->GetParameterValue(index), value) << index;
  // EX2000's integers are stored rounded.
  const std::unique_ptr<TTSGenericObject> ex2000 = Make(TEX2000Exciter::StaticClass());
  // 0.6 becomes 1, which shows rounding to the nearest whole number; cutting off the fraction
  // would give 0.
  ex2000->SetParameterValue(1, 0.6);
  EXPECT_EQ(ex2000->GetParameterValue(1), 1);
  // The last of the 47 parameters, read to show that the defaults reach the end of the record.
  EXPECT_EQ(ex2000->GetParameterValue(47), 1.1F);
  // ESAC8B_GE takes AC8's defaults by field type; VRMINMULT and SPDMLT are 0.
  const std::unique_ptr<TTSGenericObject> ac8 = Make(TAC8BExciter::StaticClass());
  // The two classes order their parameters differently, so their defaults cannot be compared index
  // by index.
  const std::unique_ptr<TTSGenericObject> ac8ge = Make(TESAC8BGEExciter::StaticClass());
  // These are the 19 parameters both classes have. Te is at 10 in ESAC8B_GE and at 15 in AC8, so
  // the loop asks the first for the field at 10 and the second for the place of that field, and
  // then compares the values at 10 and 15.
  for (int i = 1; i <= 19; ++i) {
    int sub = 0;
    const std::uint16_t field = ac8ge->ModelClass().ParameterByIndex(i, false, sub);
    int highest = 0;
    const int at = ac8->ModelClass().HasParameter(field, sub, highest);
    // With an index of 0 there would be nothing to read from AC8, so the test ends here.
    ASSERT_GT(at, 0) << i;
    EXPECT_EQ(ac8ge->GetParameterValue(i), ac8->GetParameterValue(at)) << i;
  }
  // Fixed numbers next to the comparison: two classes with the same wrong default would agree in
  // the loop above.
  EXPECT_EQ(ac8ge->GetParameterValue(2), 80.0F);
  EXPECT_EQ(ac8ge->GetParameterValue(10), 1.2F);
  EXPECT_EQ(ac8ge->GetParameterValue(20), 0.0F);
  EXPECT_EQ(ac8ge->GetParameterValue(21), 0.0F);
  // REXSY1 has defaults of its own; ESST1A's integers are 1.
  EXPECT_EQ(Make(TREXSY1Exciter::StaticClass())->GetParameterValue(32), 2.689F);
  EXPECT_EQ(Make(TREXSYSExciter::StaticClass())->GetParameterValue(2), 4.41F);
  EXPECT_EQ(Make(TESST1AExciter::StaticClass())->GetParameterValue(2), 1);

  // One value put into one parameter of a new record, with the result and message that the check
  // has to give.
  struct TRow {
    int Id;
    int Index;
    double Value;
    // The simulation time step. With 0 the rules that depend on it are left out, while the plain
    // range rules still apply: Kj of 0.015 in EXST3 is an error at a step of 0.01 and in range at
    // 0.
    double Step;
    bool AutoCorrect;
    // In this table messages with "must" go with an error or a correction, and messages with
    // "usually" go with a warning.
    int Result;
    // Only the start is compared, which leaves the numbers behind it free to be formatted in any
    // way.
    const char* Message;  // its start, or null for no message
  };
  // Most time constants are held against two time steps: at a step of 0.01 the bound is 0.02, so
  // Ta of 0.01 in IEEET1 is an error. Whether 0 passes depends on the parameter: Tr of 0 is in
  // range, Te of 0 is not. Gains follow ranges instead: K of SEXS_PTI warns at 500 and at 5 and is
  // an error at 0. For some gains 0 is worse than a negative value, as with Kp of IEEEX3, where 0
  // is an error and -1 a warning.
  const TRow rows[] = {
      {2010, 7, 0, 0.01, true, KyTSCheckCorrected, "Parameter Te must be 2 times the time step (0 not allowed); auto-corrected to"},
      {2010, 1, 0, 0.01, false, KyTSCheckInRange, nullptr},
      {2010, 3, 0.01, 0.01, false, KyTSCheckError, "Parameter Ta must be 2 times the time step"},
      {2010, 3, -0.5, 0, false, KyTSCheckWarning, "Parameter Ta is usually"},
      {2005, 3, 500, 0, false, KyTSCheckWarning, "Parameter K is usually < "},
      {2005, 3, 5, 0, false, KyTSCheckWarning, "Parameter K is usually > "},
      {2005, 3, 0, 0, false, KyTSCheckError, "Parameter K must be >= "},
      {2005, 1, 0, 0.01, false, KyTSCheckInRange, nullptr},
      {2005, 1, 0.02, 0.01, false, KyTSCheckWarning, "Parameter Ta/Tb is usually > "},
      {2006, 9, 2, 0, false, KyTSCheckWarning, "Parameter Efdmin is usually < "},
      {2006, 5, 2, 0, false, KyTSCheckWarning, "Parameter Emin is usually < "},
      {2020, 10, 0.005, 0.01, false, KyTSCheckError, "Parameter Tf2 must be 2 times the time step"},
      {2020, 9, 0.005, 0.01, false, KyTSCheckError, "Parameter Tf1 must be 2 times the time step"},
      {2130, 9, 0, 0, false, KyTSCheckError, "Parameter Kp must be"},
      {2130, 9, -1, 0, false, KyTSCheckWarning, "Parameter Kp is usually"},
      {2030, 9, 0, 0, false, KyTSCheckError, "Parameter Kp must be"},
      {2650, 11, 0, 0.01, false, KyTSCheckInRange, nullptr},
      {2650, 10, 0, 0.01, false, KyTSCheckInRange, nullptr},
      {2650, 9, 0, 0.01, false, KyTSCheckError, "Parameter Tf1 must be 2 times the time step (0 not allowed)"},
      {2640, 5, 0.005, 0.01, false, KyTSCheckError, "Parameter Tb must be 2 times the time step"},
      {2230, 10, 0, 0, false, KyTSCheckError, "Parameter Kr must be"},
      {2231, 10, 0.005, 0.01, false, KyTSCheckError, "Parameter Kr must be 2 times the time step"},
      {2610, 4, 0, 0, false, KyTSCheckError, "Parameter Ka must be"},
      {2671, 17, 0, 0.01, false, KyTSCheckError, "Parameter Tf must be 2 times the time step"},
      // EXBAS checks TF at sub-indexes 0 and 2, the second with zero allowed; TF1 not.
      {2265, 12, 0, 0.01, false, KyTSCheckInRange, nullptr},
      {2265, 11, 0, 0.01, false, KyTSCheckError, "Parameter Tf must be 2 times the time step (0 not allowed)"},
      {2265, 13, 0, 0.01, false, KyTSCheckInRange, nullptr},
      {2265, 4, 0, 0, false, KyTSCheckError, "Parameter Ka must be"},
      {2290, 2, 0.015, 0.01, false, KyTSCheckError, "Parameter T1 must be 2 times the time step"},
      {2290, 1, 0.001, 0.01, false, KyTSCheckInRange, nullptr},
      {2295, 4, -1, 0, false, KyTSCheckWarning, "Parameter Vpu is usually"},
      {2295, 4, 0, 0, false, KyTSCheckError, "Parameter Vpu must be"},
      {2298, 3, 0, 0.01, false, KyTSCheckInRange, nullptr},
      {2298, 6, 0.01, 0.01, false, KyTSCheckError, "Parameter Ta2 must be 2 times the time step"},
      // The static exciters: the step check of KJ, the filter check of TR, the bare step check.
      {2330, 4, 0, 0.01, false, KyTSCheckError, "Parameter Kj must be 2 times the time step (0 not allowed)"},
      {2330, 4, 0.015, 0.01, false, KyTSCheckError, "Parameter Kj must be 2 times the time step"},
      {2330, 4, 0.015, 0, false, KyTSCheckInRange, nullptr},
      {2320, 1, 0.6, 0, false, KyTSCheckWarning, "Parameter Tr is usually < "},
      {2320, 1, 0, 0.01, false, KyTSCheckInRange, nullptr},
      {2320, 1, 0.015, 0.01, false, KyTSCheckError, "Parameter Tr must be 2 times the time step"},
      {2320, 3, -0.5, 0, false, KyTSCheckInRange, nullptr},
      {2331, 12, 0, 0.01, false, KyTSCheckError, "Parameter Kp must be 2 times the time step (0 not allowed)"},
      {2330, 12, 0, 0.01, false, KyTSCheckInRange, nullptr},
      {2310, 5, 0.015, 0.01, false, KyTSCheckError, "Parameter Tb must be 2 times the time step"},
      {2311, 14, 0.015, 0.01, false, KyTSCheckError, "Parameter Tb1 must be 2 times the time step"},
      {2360, 10, 0, 0, false, KyTSCheckError, "Parameter Ka must be"},
      {2370, 19, 0.015, 0.01, false, KyTSCheckError, "Parameter Tm must be 2 times the time step"},
      {2380, 6, -1, 0, false, KyTSCheckWarning, "Parameter Kr is usually"},
      // The DC and rotating-rectifier types: TF2 has no check; REX checks TF at 0 and 2 only.
      {2410, 12, 0, 0.01, false, KyTSCheckInRange, nullptr},
      {2422, 11, 0, 0.01, false, KyTSCheckError, "Parameter Tf1 must be 2 times the time step (0 not allowed)"},
      {2490, 13, 0.015, 0.01, false, KyTSCheckError, "Parameter Tf must be 2 times the time step"},
      {2490, 14, 0.015, 0.01, false, KyTSCheckInRange, nullptr},
      {2491, 15, 0.015, 0.01, false, KyTSCheckError, "Parameter Tf2 must be 2 times the time step"},
      {2492, 19, 0, 0.01, false, KyTSCheckInRange, nullptr},
      {2492, 24, 0, 0.01, false, KyTSCheckError, "Parameter Te must be 2 times the time step (0 not allowed)"},
      {2493, 1, 0.001, 0.01, false, KyTSCheckInRange, nullptr},
      {2493, 12, 0, 0.01, false, KyTSCheckError, "Parameter Tg must be 2 times the time step"},
      // The PID-regulated AC types.
      {2670, 14, 0, 0.01, false, KyTSCheckError, "Parameter Te must be 2 times the time step"},
      {2686, 9, 0.015, 0.01, false, KyTSCheckError, "Parameter Ta must be 2 times the time step"},
      {2686, 10, 0, 0.01, false, KyTSCheckError, "Parameter Te must be 2 times the time step"},
      {2680, 7, 0, 0.01, false, KyTSCheckInRange, nullptr},
  };
  for (const TRow& row : rows) {
    // The same id appears in several rows, so the trace names the parameter and the value as well.
    SCOPED_TRACE(std::to_string(row.Id) + " parameter " + std::to_string(row.Index) + " = " +
                 std::to_string(row.Value));
    // A new record for each row, so that a value set or corrected by one check cannot influence
    // the next.
    const std::unique_ptr<TTSGenericObject> record = Make(*ExciterClassOfId(row.Id));
    std::string message;
    EXPECT_EQ(Check(*record, row.Index, row.Value, row.Step, message, row.AutoCorrect), row.Result) << message;
    // A row without a message demands silence, not merely an unread text. For the others, rfind
    // with position 0 looks at the start of the string alone, so a result of 0 means that the
    // message begins with the expected words.
    if (row.Message == nullptr)
      EXPECT_EQ(message, "");
    else
      EXPECT_EQ(message.rfind(row.Message, 0), 0U) << message;
  }
  // The corrected value is two time steps.
  std::string message;
  // The result code was covered by the table; this call is made for its effect on the record. The
  // check itself writes the corrected value, 2 * 0.01 = 0.02, into Te.
  Check(*t1, 7, 0, 0.01, message, true);
  EXPECT_FLOAT_EQ(static_cast<float>(t1->GetParameterValue(7)), 0.02F);
}

// A GE record stops after its fewest values: the reader asks for each missing position.
TEST_F(ExciterRecordsTest, GERecordsTakeTheirPositionsAndMissingDefaults) {
  // Writes by GE position, and each value names its position: a 3.5 found anywhere in the record
  // was given at position 7. The tests below use this to see where a position ends up.
  const auto fill = [](TTSGenericObject& r, int count) {
    for (int p = 1; p <= count; ++p) r.SetParameterValueByGEIndex(p, 0.5 * p);
  };
  // Plays the part of the reader after a short record, from the first missing position to the last
  // one the class has. It returns one note for each position, an empty one where a default is set
  // silently or nothing is changed, so the length of the result is checked too. The caller must
  // pass the number of values read plus one.
  const auto complete = [](TTSGenericObject& r, int from) {
    std::vector<std::string> notes;
    for (int p = from; p <= r.ModelClass().GEDYD_MaxParameters(); ++p) notes.push_back(r.GEDYD_SetMissingParameterDefault(p));
    return notes;
  };
  // EXAC1: positions 6 and 7 are VAMAX and VAMIN, 18 and 19 VRMAX and VRMIN (copied).
  const std::unique_ptr<TTSGenericObject> exac1 = Make(TEXAC1Exciter::StaticClass());
  // Position 6 puts 3.0 into VaMax at record index 18, and position 7 puts 3.5 into VaMin at 19.
  // The missing position 18 is Vrmax at index 6, which takes 3.0 from VaMax. Position 8 has no
  // swap and stays index 8 with 4.0.
  fill(*exac1, 17);
  EXPECT_EQ(complete(*exac1, 18), (std::vector<std::string>{" [Vrmax=Vamax=3.000000]", " [Vrmin=Vamin=3.500000]"}));
  EXPECT_EQ(exac1->GetParameterValue(18), 3.0F);
  EXPECT_EQ(exac1->GetParameterValue(19), 3.5F);
  EXPECT_EQ(exac1->GetParameterValue(6), 3.0F);
  EXPECT_EQ(exac1->GetParameterValue(8), 4.0F);
  // Changes Vrmax by index to show that the swap holds for reading too: position 18 sees the 9,
  // while position 6 still gives VaMax. The two values are equal after completion but are not tied
  // together.
  exac1->SetParameterValue(6, 9);
  EXPECT_EQ(exac1->GetParameterValueByGEIndex(18), 9.0F);
  EXPECT_EQ(exac1->GetParameterValueByGEIndex(6), 3.0F);
  // EXAC1A: positions are the indexes.
  const std::unique_ptr<TTSGenericObject> exac1a = Make(TEXAC1AExciter::StaticClass());
  // The counterpart of EXAC1: here Vrmax comes first in the record as well, and nothing is
  // swapped.
  fill(*exac1a, 17);
  for (int i = 1; i <= 17; ++i) EXPECT_EQ(exac1a->GetParameterValue(i), 0.5F * i) << i;
  // EXAC3A of 22 values: KL1 0.59 (not 0.6), KFA as KF.
  const std::unique_ptr<TTSGenericObject> exac3a = Make(TEXAC3AExciter::StaticClass());
  // Position 11 is Kf and gets 0.5 * 11 = 5.5, which is the value the missing Kfa has to take
  // over. The value for a missing Kl1 differs from the default of a new record, so the two must be
  // kept apart.
  fill(*exac3a, 22);
  EXPECT_EQ(complete(*exac3a, 23), (std::vector<std::string>{" [kl1=0.59]", " [kfa=kf=5.500000]"}));
  EXPECT_EQ(exac3a->GetParameterValue(23), 0.59F);
  EXPECT_EQ(exac3a->GetParameterValue(24), 5.5F);
  // EXAC3: the exciter current limit; EXAC8B: the compensation without notes.
  const std::unique_ptr<TTSGenericObject> exac3 = Make(TEXAC3Exciter::StaticClass());
  EXPECT_EQ(complete(*exac3, 23), (std::vector<std::string>{" [ifmx=999]"}));
  const std::unique_ptr<TTSGenericObject> exac8b = Make(TEXAC8BExciter::StaticClass());
  // A 1 is put in first, so the 0 found afterwards must have been set by the completion and cannot
  // be left from the defaults. Empty notes do not mean that nothing was done.
  exac8b->SetParameterValue(18, 1);
  EXPECT_EQ(complete(*exac8b, 18), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(exac8b->GetParameterValue(18), 0);
  // SEXS_GE of 6 values: KC 0, TC 0, EFDMIN -5, EFDMAX 5, TR 0.
  const std::unique_ptr<TTSGenericObject> sexs = Make(TSimplifiedExciterGE::StaticClass());
  // Fills the five optional values with 9, a number none of them should end with, so each one is
  // seen to be overwritten.
  for (int i = 7; i <= 11; ++i) sexs->SetParameterValue(i, 9);
  EXPECT_EQ(complete(*sexs, 7),
            (std::vector<std::string>{" [kc=0]", " [tc=0]", " [efdmin=-5]", " [efdmax=5]", " [tr=0]"}));
  for (const auto& [index, value] : std::vector<std::pair<int, float>>{{7, 0}, {8, 0}, {9, -5}, {10, 5}, {11, 0}})
    EXPECT_EQ(sexs->GetParameterValue(index), value) << index;
  // ESDC2A of 16 values: UEL and EXCLIM 0.
  const std::unique_ptr<TTSGenericObject> esdc = Make(TESDC2AExciter::StaticClass());
  // Starts from a value other than 0, so that the reset is visible.
  esdc->SetParameterValue(17, 2);
  EXPECT_EQ(complete(*esdc, 17), (std::vector<std::string>{" [uelin=0]", " [exclim=0]"}));
  EXPECT_EQ(esdc->GetParameterValue(17), 0);
  // ESAC1A's speed factor is noted, ESAC2A's keeps its value without a note.
  EXPECT_EQ(complete(*Make(TESAC1AExciter::StaticClass()), 20), (std::vector<std::string>{" [spdmlt=0]"}));
  // The record made inside the call lasts until the end of the statement, and complete returns its
  // notes by value, so nothing refers to it afterwards.
  EXPECT_EQ(complete(*Make(TESAC2AExciter::StaticClass()), 23), (std::vector<std::string>{""}));
  // ESAC6A's positions 12 to 16 are remapped.
  const TTSModelClass& esac6a = TESAC6AExciter::StaticClass();
  // The record has Vfelim at 12 and Kh at 13, whereas the GE order has Kh at 12 and Vfelim at 15.
  // Without the remapping a GE file would put one into the other.
  EXPECT_EQ(esac6a.GEDYD_GetIndexFromGEIndex(15), 12);
  EXPECT_EQ(esac6a.GEDYD_GetIndexFromGEIndex(12), 13);
  int sub = 0;
  // Follows the whole way from GE position 12 through record index 13 to the field.
  EXPECT_EQ(esac6a.ParameterByIndex(esac6a.GEDYD_GetIndexFromGEIndex(12), true, sub), Field("TSKh"));
  EXPECT_EQ(complete(*Make(esac6a), 24), (std::vector<std::string>{""}));
  // EXWTGE of 29 values: FN 1, TV and TPWR 0, IPMAX 2 (not its defaults 0.05 and 1.1).
  const std::unique_ptr<TTSGenericObject> wtge = Make(TEXWTGEExciter::StaticClass());
  EXPECT_EQ(complete(*wtge, 30), (std::vector<std::string>{" [fn=1]", " [tv=0]", " [tpwr=0]", " [ipmax=2]"}));
  for (const auto& [index, value] : std::vector<std::pair<int, float>>{{30, 1}, {31, 0}, {32, 0}, {33, 2}})
    EXPECT_EQ(wtge->GetParameterValue(index), value) << index;
  // ESST1A: its own GE order; 18 values leave the integers to 0 with their notes.
  const std::unique_ptr<TTSGenericObject> st1a = Make(TESST1AExciter::StaticClass());
  // The GE order puts the 18 single values first and the two integers last, at 19 and 20, while
  // the record begins with the integers. A GE record of 18 values is therefore complete but for
  // the integers.
  fill(*st1a, 18);
  EXPECT_EQ(st1a->GetParameterValue(20), 8.5F);  // position 17: ILR
  EXPECT_EQ(st1a->GetParameterValue(19), 9.0F);  // position 18: KLR
  EXPECT_EQ(st1a->GetParameterValue(10), 3.0F);  // position 6: KA
  EXPECT_EQ(complete(*st1a, 19), (std::vector<std::string>{" [uelin=0]", " [pssin=0]"}));
  // Both integers are 1 in a new record, so a 0 here proves that the completion reached indexes 1
  // and 2.
  EXPECT_EQ(st1a->GetParameterValue(1), 0);
  EXPECT_EQ(st1a->GetParameterValue(2), 0);
  // Lower than the 18 values used above: a GE record may stop after 16, and Ilr and Klr at
  // positions 17 and 18 are then missing as well.
  EXPECT_EQ(TESST1AExciter::StaticClass().GEDYD_MinParameters(), 16);
  // EXST1 of 12 values: the GE form's further values and their notes.
  const std::unique_ptr<TTSGenericObject> st1 = Make(TEXST1GEExciter::StaticClass());
  // No values are filled in before, since these notes do not depend on the twelve values read.
  EXPECT_EQ(complete(*st1, 13), (std::vector<std::string>{" [tc1=0]", " [tb1=0]", " [vamax=99]", " [vamin=-99]",
                                                          " [xe=0]", " [ilr=99]", " [klr=0]"}));
  EXPECT_EQ(st1->GetParameterValue(18), 99.0F);
  // ESST3A and ESST4B have GE orders of their own.
  EXPECT_EQ(TESST3AExciter::StaticClass().GEDYD_GetIndexFromGEIndex(10), 4);
  EXPECT_EQ(TESST3AExciter::StaticClass().GEDYD_GetIndexFromGEIndex(20), 14);
  // Position 13 is ThetaP(Deg), which the record keeps at index 17, next to last.
  EXPECT_EQ(TESST4BExciter::StaticClass().GEDYD_GetIndexFromGEIndex(13), 17);
  EXPECT_EQ(complete(*Make(TESST4BExciter::StaticClass()), 18), (std::vector<std::string>{" [vgmax=999]"}));
  EXPECT_EQ(complete(*Make(TEXST2AExciter::StaticClass()), 14), (std::vector<std::string>{" [tb=0]", " [tc=0]"}));
  EXPECT_EQ(complete(*Make(TESST2AExciter::StaticClass()), 14),
            (std::vector<std::string>{" [uelin=0]", " [tb=0]", " [tc=0]"}));
  // REXS of 30 values: the rest 0 without a note; TEXS's XC and FLAG.
  const std::unique_ptr<TTSGenericObject> rexs = Make(TREXSExciter::StaticClass());
  // Eight values of 7 make the silent reset visible; the notes alone, all empty, would not show
  // it.
  for (int i = 31; i <= 38; ++i) rexs->SetParameterValue(i, 7);
  EXPECT_EQ(complete(*rexs, 31), std::vector<std::string>(8, ""));
  for (int i = 31; i <= 38; ++i) EXPECT_EQ(rexs->GetParameterValue(i), 0) << i;
  const std::unique_ptr<TTSGenericObject> texs = Make(TTEXSExciter::StaticClass());
  // Set to 0 because the value for a missing flag is 1; this way the change can be seen.
  texs->SetParameterValue(17, 0);
  EXPECT_EQ(complete(*texs, 16), (std::vector<std::string>{" [xc=0]", " [flag=1]"}));
  EXPECT_EQ(texs->GetParameterValue(16), 0);
  EXPECT_EQ(texs->GetParameterValue(17), 1);
  // ESAC7B of 27 values: SPDMLT 0, not its default 1; ESAC8B_GE's multiplier and speed factor.
  const std::unique_ptr<TTSGenericObject> ac7 = Make(TESAC7BExciter::StaticClass());
  // Read before the completion to show that a new record and a short GE record end with different
  // speed factors.
  EXPECT_EQ(ac7->GetParameterValue(28), 1);
  EXPECT_EQ(complete(*ac7, 28), (std::vector<std::string>{" [spdmlt=0]"}));
  EXPECT_EQ(ac7->GetParameterValue(28), 0);
  EXPECT_EQ(complete(*Make(TESAC8BGEExciter::StaticClass()), 20),
            (std::vector<std::string>{" [vtmult=0]", " [spdmlt=0]"}));
}

// Framed records of the native file: every class written with non-default values reads back
// the same through the exciter reader and writes the same bytes, at every version that
// carries generator model blocks; before 181 each vector carries its count.
TEST_F(ExciterRecordsTest, EveryClassRoundTripsThroughTheNativeRecord) {
  // Uses each class with a row, so the hidden values of EXST1_PTI and the integers of EX2000 and
  // ESST1A pass through the file too.
  for (const TClassRow& row : ClassRows()) {
    const TTSModelClass& cls = *ExciterClassOfId(row.Id);
    const std::unique_ptr<TTSGenericObject> record = Make(cls);
    // Exact in single precision and different for each index, so two values swapped in the file
    // would be noticed. None of these is a whole number, and integer parameters round them: index
    // 1 gets 0.375 and stores 0. The comparison below therefore asks the source record and not
    // this formula.
    for (int i = 1; i <= cls.NumberOfAllParameters(); ++i) record->SetParameterValue(i, 0.25 * i + 0.125);
    // The status belongs to the record in the file and is checked after reading.
    record->SetActive(false);
    // The pairs 180 and 181, and 229 and 230, stand on either side of the two changes in the
    // format: where the counts are kept and how wide the size is.
    for (const int version : {166, 180, 181, 229, 230}) {
      SCOPED_TRACE(cls.ModelType() + " " + std::to_string(version));
      const Bytes bytes = Written(*record, version);
      // A list of its own for each version; a second record of the same model in one list would
      // replace the first.
      TTSExciterList list;
      std::string error;
      ASSERT_TRUE(ReadList(bytes, version, 1, list, error)) << error;
      ASSERT_EQ(list.GetCount(), 1);
      // Comparing the class objects shows that the id in the file led back to the same class, even
      // where two classes share a foreign name.
      EXPECT_EQ(&list.GetItem(0)->Class(), &cls);
      EXPECT_FALSE(list.GetItem(0)->IsActive());
      for (int i = 1; i <= cls.NumberOfAllParameters(); ++i)
        EXPECT_EQ(list.GetItem(0)->GetParameterValue(i), record->GetParameterValue(i)) << i;
      // Writing the copy again also covers what is not compared one by one above, such as the bus
      // and the device ID.
      EXPECT_EQ(Written(*list.GetItem(0), version), bytes);
    }
  }
  // Before 181 the singles follow their count; from 181 the counts stand in the header.
  const std::unique_ptr<TTSGenericObject> t1 = Make(TIEEET1Exciter::StaticClass());
  // The same record at an old and a new version, taken apart below by its byte positions.
  const Bytes old = Written(*t1, 180);
  const Bytes now = Written(*t1, 230);
  // The ID adds its own length because it is stored with a 2-byte field in front of its
  // characters. The sum is the offset of the first byte behind the ID, where the count stands at
  // version 180.
  const std::size_t body = 2 + 2 + 2 + 4 + 2 + gen_->GetID().size();  // id, size, header, bus, ID
  std::int32_t count = 0;
  // Copied and not read through a cast pointer, because the offset depends on the length of the ID
  // and need not be aligned for a 4-byte integer.
  std::memcpy(&count, old.data() + body, 4);
  EXPECT_EQ(count, 14);
  // With an ID of one character this is 2 + 2 + 9 + 4 + 56 = 73 bytes.
  EXPECT_EQ(old.size(), 2 + 2 + (2 + 4 + 2 + gen_->GetID().size()) + 4 + 14 * 4);
  // With the same ID this is 2 + 4 + 9 + 2 + 8 + 56 = 81 bytes: two more for the wider size, and
  // ten in the header in place of the four-byte count.
  EXPECT_EQ(now.size(), 2 + 4 + (2 + 4 + 2 + gen_->GetID().size()) + 2 + 8 + 14 * 4);
}

// The factory: a count of 0 reads nothing and one of 255 reads 255 records; of two records
// of one model the second stays; the generic id makes the generic record; an unknown id is
// skipped by its size (2 bytes before 230, 4 from 230) and logged.
TEST_F(ExciterRecordsTest, TheReaderKeepsTheLastOfAModelAndSkipsUnknownIds) {
  // The two versions differ in the width of the size field, on which the skipping of an unknown
  // record depends.
  for (const int version : {229, 230}) {
    SCOPED_TRACE(version);
    std::string error;
    TTSExciterList none;
    // An empty list of records is a success and not an error, even with no bytes behind it.
    ASSERT_TRUE(ReadList({}, version, 0, none, error));
    EXPECT_EQ(none.GetCount(), 0);

    const std::unique_ptr<TTSGenericObject> first = Make(TIEEET1Exciter::StaticClass());
    const std::unique_ptr<TTSGenericObject> second = Make(TIEEET1Exciter::StaticClass());
    // Ka tells the two records apart; without it the test could not see which one was kept.
    second->SetParameterValue(2, 77);
    Bytes bytes = Written(*first, version);
    // Placed between known records on purpose: a skip that is too short or too long would spoil
    // the reading of the two that follow. The 40 bytes of content have no meaning.
    const Bytes unknown = test::FramedRecord(2999, version, Bytes(40, 7));
    bytes.insert(bytes.end(), unknown.begin(), unknown.end());
    const std::unique_ptr<TTSGenericObject> generic = Make(TTSGenericExciter::StaticClass());
    for (const TTSGenericObject* r : {second.get(), generic.get()}) {
      const Bytes b = Written(*r, version);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    // 44 bytes before version 230 and 46 from then on.
    EXPECT_EQ(unknown.size(), 2 + (version < 230 ? 2 : 4) + 40U);
    TTSExciterList list;
    test::TRecordingLog log;
    // The log lives on this stack frame, so the thread's sink may point to it only while the list
    // is being read.
    IKyLogSink* const former = SetThreadLogSink(&log);
    // The count is 4 because it covers the records in the file, the unknown one included. The
    // result is kept in a variable, so that the former sink can be restored before anything is
    // asserted.
    const bool read = ReadList(bytes, version, 4, list, error);
    SetThreadLogSink(former);
    // Comes after the sink is restored, since a failed ASSERT leaves the function at once and
    // would otherwise leave the thread with a pointer to a destroyed log.
    ASSERT_TRUE(read) << error;
    // Of four records one is skipped and two are of the same model, which leaves the IEEET1 and
    // the generic one.
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItem(0)->ModelType(), "IEEET1");
    // The value of the second record, in the first place of the list.
    EXPECT_EQ(list.GetItem(0)->GetParameterValue(2), 77);
    EXPECT_EQ(list.GetItem(1)->ModelType(), "Generic");
    // The generic record has no parameters of its own, so it can be kept in the list without being
    // fully supported.
    EXPECT_EQ(list.GetItem(1)->ModelClass().NumberOfAllParameters(), 0);
    EXPECT_FALSE(list.GetItem(1)->FullySupported());
    EXPECT_EQ(log.Count("Unknown exciter model found with Model ID  2999.  Please contact Korvantine for assistance."),
              1);

    Bytes many;
    // Odd numbers give IEEET1 and even ones SEXS_PTI, 127 and 128 records, so the replacing of
    // earlier records is repeated many times.
    for (int k = 0; k < 255; ++k) {
      const Bytes b = Written(*Make(*ExciterClassOfId(k % 2 ? 2010 : 2005)), version);
      many.insert(many.end(), b.begin(), b.end());
    }
    // The reader is called directly here, because the position of the stream has to be looked at
    // afterwards.
    TKyMemoryStream in(many);
    TTSExciterList full;
    ASSERT_TRUE(GetTSModelReader(TTSGenModelFamily::Exciter)(in, version, 255, ps_, *gen_, full, error)) << error;
    // The list ends with two records however many were read, so it is the stream standing at its
    // end that proves all 255 were consumed.
    EXPECT_EQ(in.Position(), in.Size());
    EXPECT_EQ(full.GetCount(), 2);
  }
}

}  // namespace exciter_records_test
}  // namespace ky
