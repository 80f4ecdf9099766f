// The governor records: one table over every class (ids, names, counts, the two parameter
// maps inverse to each other, the GE counts, foreign support and engine classes), the
// headers and descriptions as users see them, the choosers' order, defaults and checks, the
// gain-table helpers, the case-file reader with its version forms and unknown ids, the
// attachment bases on the real classes (binary records of 180, 181, 229 and 230 with a
// second machine and integer parameters, text records, the machine power base) and the
// generator's post-contingency AGC setting shown on every governor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/pti/DyrFile.h"
#include "foundation/FileStringList.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/OneGenCase.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "objects/FieldTypeTable.h"
#include "stability/engine/EngineHelpers.h"
#include "stability/engine/GovernorModels.h"
#include "stability/records/GovernorRecords.h"
#include "stability/records/RecordBytes.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEngineClasses.h"
#include "stability/run/TSEngineClassRegistry.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace governor_records_test {

using Bytes = std::vector<std::uint8_t>;

// Turns a field's variable name into its type number. The lookup result is dereferenced at once,
// so the name passed must exist in the field table; a misspelt name does not come back as 0.
std::uint16_t Field(const char* name) { return *FindFieldTypeByVariableName(name); }

// Lists the governor group in its own order as model classes. EveryClassAnswersItsSheet pairs
// entry k with row k of its table, so the order has to be kept here. The group's generic base, id
// 3000, is among the entries, and the loops over this list meet it with its 0 parameters.
std::vector<const TTSModelClass*> GroupClasses() {
  std::vector<const TKyObjectClass*> group;
  ListGovernorGroup(group);
  std::vector<const TTSModelClass*> classes;
  // The downcast is unchecked, so it holds as long as the governor group lists nothing but model
  // classes.
  for (const TKyObjectClass* cls : group) classes.push_back(static_cast<const TTSModelClass*>(cls));
  return classes;
}

// The base fixture supplies the case ps_, the generator gen_ and its bus bus_. GoogleTest builds a
// new fixture object for each test, so models added to gen_, or a changed MVA base, do not reach
// the next test.
class GovernorRecordsTest : public test::OneGenCaseTest {
 protected:
  // The base goes first so that the case exists before the stability classes are registered. SetUp
  // runs once per test in the same process, so both registration calls must tolerate being
  // repeated. The state counts that EveryClassAnswersItsSheet expects belong to the engine classes
  // registered here.
  void SetUp() override {
    OneGenCaseTest::SetUp();
    RegisterStabilityRecords();
    RegisterTxEngineModelClasses();
  }
  // Creates a record with gen_ as its owner element but does not attach it: the caller holds the
  // pointer, and gen_ lists the model only after AddModel. Tests that look at defaults therefore
  // read them from a record nothing else has touched.
  std::unique_ptr<TTSGenericObject> Make(const TTSModelClass& cls) { return cls.Create(&ps_, true, gen_); }
  // Serialises one record with its frame in the layout of the given version. The bytes are copied
  // out before the stream goes out of scope, so the result can be joined to other records or
  // compared later.
  static Bytes Written(const TTSGenericObject& record, int version) {
    TKyMemoryStream out;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
    // compile in a function that returns Bytes. After a failure the caller gets whatever had been
    // written so far.
    EXPECT_TRUE(record.WriteModelRecord(out, version, &error)) << error;
    return Bytes(out.Memory(), out.Memory() + out.Size());
  }
  // Reads from a new stream each time, so a read starts at the first byte. The count is that of
  // the framed records in the bytes, unknown ids included, and not the number of models expected
  // in the list: the mixed case below passes 5 and gets 3.
  bool ReadList(const Bytes& bytes, int version, int count, TTSGenericObjectList& list, std::string& error) {
    TKyMemoryStream in(bytes);
    return ReadGovernorList(in, version, count, ps_, *gen_, list, error);
  }
};

// Holds the whole governor family to one table, so adding, removing or moving a class means
// editing the row at the same place. The inner loop then checks each class's parameter maps, which
// the table does not spell out.
TEST_F(GovernorRecordsTest, EveryClassAnswersItsSheet) {
  // Short names for the support bits, to keep a row on one line. The loop below tests bit number
  // kind for kinds 0 to 3, so these four have to stay single bits whose positions are the program
  // numbers ModelSupport takes.
  constexpr unsigned O = KyTSSupportOwn, P = KyTSSupportPTI, G = KyTSSupportGE, B = KyTSSupportBPA;
  // Integers and Singles together give the number of parameters. GECap is the index of the
  // parameter that takes the MW capacity, 0 if there is none, and is not one of the record's
  // positions. TGOV1 has 8 parameters with the capacity in 8, so 7 positions. PIDGOV has 22 with
  // the capacity in 22, yet 23 positions, because two of them map to no parameter.
  struct TRow {
    const char* Type;
    int Id;
    const char* Foreign;
    unsigned Support;
    bool Fully;
    int Integers;
    int Singles;
    int GECap, GEMax, GEMin;
    bool GEDifferent;
    bool Second;
    const char* Engine;
    int States;  // of the engine class (0: none registered)
  };
  // The rows follow the group's order. Foreign names are not unique: GAST_PTI and GAST_GE both
  // answer "GAST", and the two IEEEG3 classes "IEEEG3", so a class is identified by its id or its
  // own type name. Full support and a state count are separate facts: GGOV2 has an engine class
  // with 10 states and is still not fully supported.
  const TRow rows[] = {
      {"Generic", 3000, "Generic", O, false, 0, 0, 0, 0, 0, false, false, "", 0},
      {"CRCMGV", 3002, "CRCMGV", O | P | G, true, 0, 16, 0, 16, 16, false, true, "TTxCRCMGVGovernor", 8},
      {"DEGOV", 3004, "DEGOV", O | P, true, 0, 10, 0, 10, 10, false, false, "TTxDEGOVGovernor", 5},
      {"DEGOV1", 3005, "DEGOV1", O | P, true, 1, 12, 0, 13, 13, false, false, "TTxDEGOV1Governor", 6},
      {"GAST_PTI", 3010, "GAST", O | P, true, 0, 9, 0, 9, 9, false, false, "TTxGASTGovernor", 3},
      {"GAST2A", 3012, "GAST2A", O | P, true, 0, 31, 0, 31, 31, false, false, "TTxGAST2AGovernor", 7},
      {"GASTWD", 3014, "GASTWD", O | P, true, 0, 32, 0, 32, 32, false, false, "TTxGASTWDGovernor", 9},
      {"IEEEG1", 3050, "IEEEG1", O | P | G, true, 0, 36, 36, 35, 20, true, true, "TTxIEEEG1Governor", 6},
      {"IEESGO", 3070, "IEESGO", O | P, true, 0, 11, 0, 11, 11, false, false, "TTxIEESGOGovernor", 5},
      {"TGOV1", 3080, "TGOV1", O | P | G, true, 0, 8, 8, 7, 7, false, false, "TTxTGov1Governor", 2},
      {"TGOV2", 3090, "TGOV2", O | P, true, 0, 11, 0, 11, 11, false, false, "TTxTGov2Governor", 4},
      {"TGOV3", 3100, "TGOV3", O | P | G, true, 0, 31, 31, 30, 18, true, false, "TTxTGov3Governor", 6},
      {"TGOV5", 3110, "TGOV5", O | P, false, 0, 49, 0, 49, 49, false, true, "TTxTGov5Governor", 0},
      {"SHAF25", 3190, "SHAF25", O | P, false, 2, 103, 0, 105, 105, false, false, "TTxShaf25Governor", 0},
      {"W2301", 3300, "W2301", O | G, false, 0, 14, 0, 14, 14, false, false, "TTxW2301Governor", 0},
      {"GGOV1", 3020, "GGOV1", O | P | G, true, 2, 33, 30, 35, 23, false, false, "TTxGGOV1Governor", 10},
      {"GGOV2", 3022, "GGOV2", O | G, false, 2, 54, 30, 56, 23, false, false, "TTxGGOV2Governor", 10},
      {"GGOV3", 3024, "GGOV3", O | G, true, 2, 41, 30, 43, 23, false, false, "TTxGGOV3Governor", 11},
      {"WNDTGE", 3610, "WNDTGE", O | G, false, 0, 35, 19, 34, 17, false, false, "TTxWndtgeGovernor", 0},
      {"WNDTRB", 3620, "WNDTRB", O | G, true, 0, 7, 7, 6, 6, false, false, "TTxWndtrbGovernor", 3},
      {"HYGOV", 3040, "HYGOV", O | P | G, true, 0, 40, 40, 39, 12, true, false, "TTxHYGOVGovernor", 4},
      {"HYGOV2", 3041, "HYGOV2", O | P, true, 0, 16, 0, 16, 16, false, false, "TTxHYGOV2Governor", 6},
      {"HYG3", 3042, "HYG3", O | G, true, 0, 36, 36, 35, 23, false, false, "TTxHYG3Governor", 9},
      {"HYGOV4", 3044, "HYGOV4", O | G, true, 0, 39, 39, 38, 14, false, false, "TTxHYGOV4Governor", 4},
      {"HYST1", 3046, "HYST1", O | G, false, 0, 20, 0, 20, 20, false, false, "TTxHYST1Governor", 0},
      {"IEEEG2", 3055, "IEEEG2", O | P, true, 0, 7, 0, 7, 7, false, false, "TTxIEEEG2Governor", 3},
      {"IEEEG3_PTI", 3060, "IEEEG3", O | P, true, 0, 14, 0, 14, 14, false, false, "TTxIEEEG3Governor", 4},
      {"IEEEG3_GE", 3061, "IEEEG3", O | G, false, 0, 30, 30, 29, 13, false, false, "TTxIEEEG3_GE_Governor", 0},
      {"PIDGOV", 3047, "PIDGOV", O | P | G, true, 1, 21, 22, 23, 21, false, false, "TTxPIDGOVGovernor", 7},
      {"WPIDHY", 3049, "WPIDHY", O | P, true, 0, 21, 0, 21, 21, false, false, "TTxWPIDHYGovernor", 7},
      {"WEHGOV", 3048, "WEHGOV", O | P, false, 1, 49, 0, 50, 50, false, false, "TTxWEHGOVGovernor", 0},
      {"WESGOV", 3200, "WESGOV", O | P, true, 0, 9, 0, 9, 9, false, false, "TTxWESGovGovernor", 4},
      {"GPWSCC", 3030, "GPWSCC", O | G, true, 0, 32, 32, 31, 19, false, false, "TTxGPWSCCGovernor", 7},
      {"G2WSCC", 3032, "G2WSCC", O | G, true, 0, 32, 32, 31, 16, false, false, "TTxG2WSCCGovernor", 9},
      {"WSIEG1", 3700, "WSIEG1", O | P, true, 0, 34, 0, 34, 34, false, true, "TTxWSIEG1Governor", 6},
      {"URGS3T", 3800, "URGS3T", O | P, true, 0, 33, 0, 33, 33, false, false, "TTxURGS3TGovernor", 5},
      {"GAST_GE", 3801, "GAST", O | G, true, 0, 35, 35, 34, 14, false, false, "TTxGASTGEGovernor", 5},
      {"WSHYDD", 3805, "WSHYDD", O | P, true, 0, 30, 0, 30, 30, false, false, "TTxWSHYDDGovernor", 9},
      {"WSHYGP", 3810, "WSHYGP", O | P, true, 0, 30, 0, 30, 30, false, false, "TTxWSHYGPGovernor", 7},
      {"BPA_GG", 3900, "BPA_GG", O | B, true, 0, 8, 0, 8, 8, false, false, "TTxBPA_GG_Governor", 4},
      {"BPA_GH", 3910, "BPA_GH", O | B, true, 0, 10, 0, 10, 10, false, false, "TTxBPA_GH_Governor", 4},
      {"BPA_GWTW", 3930, "BPA_GWTW", O | B, true, 0, 7, 0, 7, 7, false, false, "TTxBPA_GWTW_Governor", 3},
      {"BPA_GSTA", 3932, "BPA_GSTA", O | B, true, 0, 11, 0, 11, 11, false, false, "TTxBPA_GSTA_Governor", 3},
      {"BPA_GSTB", 3934, "BPA_GSTB", O | B, true, 0, 16, 0, 16, 16, false, false, "TTxBPA_GSTB_Governor", 5},
      {"BPA_GSTC", 3936, "BPA_GSTC", O | B, true, 0, 17, 0, 17, 17, false, false, "TTxBPA_GSTC_Governor", 6},
      {"BPA_GLTB", 3940, "BPA_GLTB", O | B, true, 0, 18, 0, 18, 18, false, false, "TTxBPA_GLTB_Governor", 6},
      {"BPA_GJGATB", 3942, "BPA_GJGATB", O | B, true, 1, 34, 0, 35, 35, false, false, "TTxBPA_GJGATB_Governor", 10},
      {"BPA_GKGATB", 3944, "BPA_GKGATB", O | B, true, 2, 34, 0, 36, 36, false, false, "TTxBPA_GKGATB_Governor", 10},
      {"BPA_GIGATB", 3946, "BPA_GIGATB", O | B, true, 2, 42, 0, 44, 44, false, false, "TTxBPA_GIGATB_Governor", 12},
  };
  const std::vector<const TTSModelClass*> classes = GroupClasses();
  // This has to be fatal: the loop indexes rows by the class number, and one class more than there
  // are rows would read past the end of the array.
  ASSERT_EQ(classes.size(), std::size(rows));
  for (std::size_t k = 0; k < classes.size(); ++k) {
    const TTSModelClass& cls = *classes[k];
    const TRow& row = rows[k];
    SCOPED_TRACE(row.Type);
    EXPECT_EQ(cls.ModelType(), row.Type);
    EXPECT_EQ(cls.KyModelID(), row.Id);
    // The lookup by id must return the very same class object, so addresses are compared. The test
    // of the case file reader relies on this identity too when it compares the class of a record
    // it read back.
    EXPECT_EQ(GovernorClassOfId(row.Id), &cls);
    EXPECT_EQ(cls.ModelTypeInGEorPTI(), row.Foreign);
    EXPECT_EQ(cls.ModelKindName(), "Governor");
    EXPECT_EQ(cls.objectName(), std::string("Governor_") + row.Type);
    // Bit kind of the row's mask is the expected answer for program kind. TGOV1 with O | P | G
    // must say yes to three programs and no to the fourth, so a support flag too many fails just
    // as a missing one does.
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(cls.ModelSupport(kind), (row.Support & (1U << kind)) != 0) << kind;
    EXPECT_EQ(cls.FullySupported(), row.Fully);
    EXPECT_EQ(cls.NumberOfIntegerParameters(), row.Integers);
    EXPECT_EQ(cls.NumberOfSingleParameters(), row.Singles);
    EXPECT_EQ(cls.GEDYD_GetMWCapIndex(), row.GECap);
    EXPECT_EQ(cls.GEDYD_MaxParameters(), row.GEMax);
    EXPECT_EQ(cls.GEDYD_MinParameters(), row.GEMin);
    EXPECT_EQ(cls.GEModelIsDifferent(), row.GEDifferent);
    // A class that can name a second machine answers with the generator class, any other with
    // null. CRCMGV, IEEEG1, TGOV5 and WSIEG1 are the four that can, and the later tests use this
    // answer to decide whether to set a second bus number.
    EXPECT_EQ(cls.CanHaveSecondKyObjectClass(), row.Second ? &TGen::StaticClass() : nullptr);
    EXPECT_EQ(cls.TxDynamicModelObjectClass(), row.Engine);
    // 0 stands for an engine name without a registered class as well as for no name at all. TGOV5
    // names an engine class and still reports 0, so the count alone does not tell whether a model
    // has an engine class name.
    EXPECT_EQ(cls.NumberOfStates(), row.States);
    // Every parameter names a field of the table, and the two maps are inverse.
    for (int i = 1; i <= cls.NumberOfAllParameters(); ++i) {
      // The round trip goes from index to field and sub-index, and back to the index. It also
      // proves the pairs distinct: if parameters 4 and 5 shared one field and sub-index, the way
      // back could give just one of the two numbers, and the other would fail.
      int sub = 0;
      const std::uint16_t type = cls.ParameterByIndex(i, false, sub);
      // Type 0 means that the index has no field. Stopping here keeps the lookups below from
      // working on a field that does not exist.
      ASSERT_NE(type, 0) << i;
      int highest = 0;
      EXPECT_EQ(cls.HasParameter(type, sub, highest), i);
      // highest is the largest sub-index the class has for this field, so it can never be below
      // the sub-index just found.
      EXPECT_GE(highest, sub);
      EXPECT_FALSE(cls.ParameterName(i).empty()) << i;
    }
    // The five power quantities are on the machine base, whatever the sub-index.
    for (const char* name : {"TSPmax", "TSPmin", "TSVmax", "TSVmin", "TSDh"})
      EXPECT_TRUE(cls.IsOnMachinePowerBase(Field(name), 2)) << name;
    // The counter-check: a droop and a reactance must be refused. Without these two lines a class
    // that answered yes for every field would pass the loop above.
    EXPECT_FALSE(cls.IsOnMachinePowerBase(Field("TSR"), 0));
    EXPECT_FALSE(cls.IsOnMachineImpedanceBase(Field("TSXd"), 0));
  }
  // The choosers' order, the generic bases left out.
  std::vector<const TTSModelClass*> listed;
  // The choosers use an order of their own, different from the group's: GGOV1 follows GASTWD here
  // but W2301 in the table above. The string below holds 48 names, the 49 rows less the generic
  // one.
  ListGovernorClasses(listed);
  std::string names;
  // Each name is followed by a space, the last one too, which is why the expected text ends in a
  // space.
  for (const TTSModelClass* cls : listed) names += cls->ModelType() + " ";
  EXPECT_EQ(names,
            "CRCMGV DEGOV DEGOV1 GAST_PTI GAST2A GASTWD GGOV1 GGOV2 GGOV3 GPWSCC G2WSCC HYGOV HYGOV2 HYG3 HYGOV4 "
            "HYST1 PIDGOV WEHGOV WESGOV WPIDHY IEEEG1 IEEEG2 IEEEG3_PTI IEEEG3_GE IEESGO TGOV1 TGOV2 TGOV3 TGOV5 "
            "SHAF25 W2301 WNDTGE WNDTRB WSIEG1 URGS3T GAST_GE WSHYDD WSHYGP BPA_GG BPA_GH BPA_GWTW BPA_GSTA "
            "BPA_GSTB BPA_GSTC BPA_GLTB BPA_GJGATB BPA_GKGATB BPA_GIGATB ");
}

// Headers and descriptions as users see them, typing errors included; a field a model does
// not have answers from the governor table (the gas turbine family's descriptions first).
TEST_F(GovernorRecordsTest, HeadersAndDescriptionsAreTheGovernorTexts) {
  // Header and description are looked up separately, so a row can expect one to be empty and the
  // other not. The class is held by reference, since the class objects are the single static ones
  // and are not meant to be copied.
  struct TRow {
    const TTSModelClass& Cls;
    const char* Field;
    int Sub;
    const char* Header;
    const char* Description;
  };
  // The texts are compared letter for letter, so a correction to a description has to be made here
  // as well. TGOV1 has no T8: its header is empty while the description falls back to the general
  // "T, sec". SHAF25 pads its mass numbers to two places, "H 12" but "D  3", and answers with two
  // empty texts for mass 26, one past its last.
  const TRow rows[] = {
      {TTGOV1Governor::StaticClass(), "TSR", 0, "R", "Permanent droop, pu"},
      {TTGOV1Governor::StaticClass(), "TST", 2, "T2", "Numerator time constant of T2, T3 block, sec"},
      {TTGOV1Governor::StaticClass(), "TSVmax", 0, "Vmax", "Maximum valve position limit"},
      {TTGOV1Governor::StaticClass(), "TST", 8, "", "T, sec"},
      {TTGOV1Governor::StaticClass(), "TST", 5, "T5", "Governor lag time constant, sec"},
      {TTGOV1Governor::StaticClass(), "TSTReg", 0, "Treg", "Input time  constant of governor, sec"},
      {TTGOV2Governor::StaticClass(), "TSK", 0, "K", "Governor gain (recirpocal of droop), pu"},
      {TTGOV2Governor::StaticClass(), "TSTt", 0, "Tt", ""},
      {TTGOV3Governor::StaticClass(), "TSK", 2, "K2", "Fraction of lp shaft power afetr first boiler pass"},
      {TTGOV3Governor::StaticClass(), "TST", 5, "T5", "Time constant of second boiler pass (i.e. reaheater), sec"},
      {TTGOV3Governor::StaticClass(), "TSPgv", 4, "Pgv4", "Nonlinear gain point 4, pu power"},
      {TIEEEG1Governor::StaticClass(), "TST", 2, "T2", "governor lead time constant, sec"},
      {TIEEEG1Governor::StaticClass(), "TSDb", 2, "db2", " Unintentional deadband, MW"},
      {TIEEEG1Governor::StaticClass(), "TSK", 8, "K8", "Fraction of lp shaft power afetr fourth boiler pass"},
      {TIEESGOGovernor::StaticClass(), "TSPmin", 0, "Pmin", "Lower power unit"},
      {TCRCMGVGovernor::StaticClass(), "TST", 14, "T4(HP)", "T, sec"},
      {TCRCMGVGovernor::StaticClass(), "TSPmax", 2, "Pmax(LP)", ""},
      {TTGOV5Governor::StaticClass(), "TSK", 12, "K12", ""},
      {TTGOV5Governor::StaticClass(), "TSRmax", 0, "Rmax", "Maximum fuel valve opening rate, pu/sec"},
      {TSHAF25Governor::StaticClass(), "TSK", 1, "K  1- 2", "K shaft mass  1- 2"},
      {TSHAF25Governor::StaticClass(), "TSH", 12, "H 12", "H of mass 12"},
      {TSHAF25Governor::StaticClass(), "TSD", 3, "D  3", "D of mass   3"},
      {TSHAF25Governor::StaticClass(), "TSPF", 25, "PF 25", "Power fraction of 25"},
      {TSHAF25Governor::StaticClass(), "TSH", 26, "", ""},
      {TSHAF25Governor::StaticClass(), "TSMass", 3, "", ""},
      {TW2301Governor::StaticClass(), "TSVelamax", 0, "Velamx", "Maximum valve velocity, psec"},
      {TDEGOVGovernor::StaticClass(), "TSTd", 0, "Td", "Engine time delay, sec"},
      {TDEGOV1Governor::StaticClass(), "TST", 6, "T6", "T, sec"},
      {TGAST2AGovernor::StaticClass(), "TSK", 3, "K3", ""},
      {TGAST2AGovernor::StaticClass(), "TSK", 6, "K6", "Minimum fuel flow, pu"},
      {TGAST2AGovernor::StaticClass(), "TST", 7, "T7", "Time in sec"},
      {TGASTGovernor::StaticClass(), "TSTd", 0, "Td", "Power transducer, sec"},
      {TGASTWDGovernor::StaticClass(), "TSTd", 0, "Td", "Power transducer, sec"},
      {TTSGenericGovernor::StaticClass(), "TSTd", 0, "Td", "Input filter time constant, sec"},
      {TTSGenericGovernor::StaticClass(), "TSKpload", 0, "Kpload", "Load limiter propoertional gain for PI controller"},
      {TTSGenericGovernor::StaticClass(), "TSBgv", 3, "Bgv3", "Kaplan blade servo point 3, pu"},
      {TTSGenericGovernor::StaticClass(), "TSFlim", 2, "Flim2", "Frequency Threshold 2, Hz"},
      {TTSGenericGovernor::StaticClass(), "TSDm", 0, "Dm", "Speed sensistivity coefficient, pu"},
      {TGGOV1Governor::StaticClass(), "TSKa", 0, "Ka", "Acceleration limiter gain"},
      {TGGOV1Governor::StaticClass(), "TSVmin", 0, "Vmin", "Minimum valve position limit"},
      {TGGOV1Governor::StaticClass(), "TSKpload", 0, "Kpload", "Load limiter propoertional gain for PI controller"},
      {TGGOV1Governor::StaticClass(), "TSRclose", 0, "Rclose", "Minimum valve closing rate, pu/sec"},
      {TGGOV2Governor::StaticClass(), "TSPlim", 10, "Plim10", "Power limit 10, pu"},
      {TGGOV2Governor::StaticClass(), "TSKa", 0, "Ka", "Acceleration limiter gain"},
      {TGGOV3Governor::StaticClass(), "TSTcd", 0, "Tcd", "Tcd, sec"},
      {TWndtgeGovernor::StaticClass(), "TSH", 1, "Hg", "Generator rotor inertia constant, p.u. (on turb. MW base)"},
      {TWndtgeGovernor::StaticClass(), "TSKt", 0, "Ktg", "Shaft stiffness (p.u. torque / rad)"},
      {TWndtgeGovernor::StaticClass(), "TSF", 3, "Fd", "Frequency value for Pd frequency response curve, p.u."},
      {TWndtrbGovernor::StaticClass(), "TST", 2, "T2", "Speed regulator TGR denominator time constant, sec"},
      {TWndtrbGovernor::StaticClass(), "TSKpp", 0, "Kpp", "Pitch control proportional gain"},
      {TWndtrbGovernor::StaticClass(), "TST", 3, "T3", ""},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Cls.ModelType() + " " + row.Field + " " + std::to_string(row.Sub));
    // The classes return UTF-16 texts. Converting them to UTF-8 lets them be compared with the
    // plain literals of the table and printed legibly when they differ.
    EXPECT_EQ(WideToUTF8(row.Cls.SGGetColHeader(Field(row.Field), row.Sub, nullptr)), row.Header);
    EXPECT_EQ(WideToUTF8(row.Cls.sgGetFieldDescription(Field(row.Field), row.Sub)), row.Description);
  }
}

// Covers what a record does on its own, in four steps: the values it is born with, the lookup from
// field to index where sub-indices end or have gaps, the range check of a proposed value, and the
// soundness check of a stored one.
TEST_F(GovernorRecordsTest, DefaultsChecksAndParameterMaps) {
  // A new TGOV3 carries its valve curve; a new IEEEG1 K1 = 1 and the rest of its stages 0,
  // and a reset to defaults leaves the parameters without a default alone.
  const auto tgov3 = Make(TTGOV3Governor::StaticClass());
  // Six points in pairs, stored in parameters 19 to 30: (0, 0), (0.15, 0.4), (0.3, 0.8), (0.4,
  // 0.95), (0.5, 0.98) and (1, 1). The comparison is made in single precision, as a value like
  // 0.15 does not survive storage as a float exactly.
  const std::vector<double> curve{0, 0, 0.15, 0.4, 0.3, 0.8, 0.4, 0.95, 0.5, 0.98, 1, 1};
  for (int d = 0; d < 12; ++d) EXPECT_FLOAT_EQ(tgov3->GetParameterValue(19 + d), curve[d]) << d;
  const auto ieeeg1 = Make(TIEEEG1Governor::StaticClass());
  EXPECT_EQ(ieeeg1->GetParameterValue(10), 1);
  // The loop stops at 35 because parameter 36 is the rating that takes the MW capacity, not a
  // stage or curve value. Index 10 is left out, as it is the one value in this range that starts
  // at 1.
  for (int i = 9; i <= 35; ++i) {
    if (i != 10) {
      EXPECT_EQ(ieeeg1->GetParameterValue(i), 0) << i;
    }
  }
  // Three values are changed before the reset: 11 and 24 have no default and must keep 0.3 and
  // 0.5, while 1 has one and must return from 7 to 25. The zeros seen in a new record are thus not
  // all defaults that a reset would restore.
  ieeeg1->SetParameterValue(11, 0.3);
  ieeeg1->SetParameterValue(24, 0.5);
  ieeeg1->SetParameterValue(1, 7);
  ieeeg1->SetDefaultValues();
  EXPECT_FLOAT_EQ(ieeeg1->GetParameterValue(11), 0.3F);
  EXPECT_FLOAT_EQ(ieeeg1->GetParameterValue(24), 0.5F);
  EXPECT_EQ(ieeeg1->GetParameterValue(1), 25);
  // A new SHAF25 and a new W2301 are all 0 (integers too); TGOV5 sets its first six only.
  const auto shaf = Make(TSHAF25Governor::StaticClass());
  for (int i = 1; i <= 105; ++i) EXPECT_EQ(shaf->GetParameterValue(i), 0) << i;
  const auto w2301 = Make(TW2301Governor::StaticClass());
  for (int i = 1; i <= 14; ++i) EXPECT_EQ(w2301->GetParameterValue(i), 0) << i;
  const auto tgov5 = Make(TTGOV5Governor::StaticClass());
  // The expected values of parameters 1 to 6. From 7 on the loop expects 0, so a default added to
  // a later parameter of TGOV5 would fail here.
  const std::vector<double> first{20, 1, 0, 0.5, 0.1, -1};
  for (int i = 1; i <= 49; ++i) EXPECT_FLOAT_EQ(tgov5->GetParameterValue(i), i <= 6 ? first[i - 1] : 0.0) << i;

  // Parameter maps of the edge cases: no TST 12 in CRCMGV, no TSK 25 or TSH 26 in SHAF25, no
  // TST 7 in DEGOV; DEGOV's T4 to T6 follow K, one place further in DEGOV1.
  int highest = 0;
  // A missing parameter gives index 0 but still reports the highest sub-index of its field. CRCMGV
  // has sub-indices up to 25 with a gap at 12, so the highest sub-index is not a count, and a
  // caller walking up to it must expect zeros on the way.
  EXPECT_EQ(TCRCMGVGovernor::StaticClass().HasParameter(Field("TST"), 12, highest), 0);
  EXPECT_EQ(highest, 25);
  EXPECT_EQ(TSHAF25Governor::StaticClass().HasParameter(Field("TSK"), 25, highest), 0);
  EXPECT_EQ(highest, 24);
  EXPECT_EQ(TSHAF25Governor::StaticClass().HasParameter(Field("TSH"), 26, highest), 0);
  EXPECT_EQ(TDEGOVGovernor::StaticClass().HasParameter(Field("TST"), 7, highest), 0);
  EXPECT_EQ(highest, 6);
  // DEGOV1 starts with an integer parameter that DEGOV does not have, so what is number 5 in DEGOV
  // is number 6 there. Parameter numbers cannot be carried over from one of the two models to the
  // other.
  EXPECT_EQ(TDEGOVGovernor::StaticClass().HasParameter(Field("TST"), 4, highest), 5);
  EXPECT_EQ(TDEGOV1Governor::StaticClass().HasParameter(Field("TST"), 4, highest), 6);
  // Sub-index 0 is a real parameter here: TGOV3 has K itself as its first parameter besides K1 to
  // K3. A returned index of 0 means absence, a sub-index of 0 does not.
  EXPECT_EQ(TTGOV3Governor::StaticClass().HasParameter(Field("TSK"), 0, highest), 1);
  EXPECT_EQ(highest, 3);
  EXPECT_EQ(TIEEEG1Governor::StaticClass().HasParameter(Field("TSDb"), 1, highest), 21);
  EXPECT_EQ(highest, 2);

  // Checks: the negative check refuses 0 and warns about a positive value; step checks by
  // the time step, zero allowed or not.
  struct TCheck {
    // One proposed value for one parameter, with the grade it must get. The value is handed to the
    // check and never stored, so the record's other parameters stay at their defaults.
    const TTSModelClass& Cls;
    int Index;
    double Value;
    int Result;
  };
  // The same value can be graded differently by parameter. 0 is in range for GAST2A's parameter 8
  // and an error for its 20, depending on whether zero is allowed there. IEEEG1's 9 accepts 0 but
  // refuses 0.005, which is half the time step of 0.01 passed below. IEEEG1's 6 is expected to be
  // negative, so 0 is an error, 0.5 a warning and -1 in range.
  const TCheck checks[] = {
      {TIEEEG1Governor::StaticClass(), 6, 0, KyTSCheckError},
      {TIEEEG1Governor::StaticClass(), 6, 0.5, KyTSCheckWarning},
      {TIEEEG1Governor::StaticClass(), 6, -1, KyTSCheckInRange},
      {TIEEEG1Governor::StaticClass(), 9, 0, KyTSCheckInRange},
      {TIEEEG1Governor::StaticClass(), 9, 0.005, KyTSCheckError},
      {TGAST2AGovernor::StaticClass(), 8, 0, KyTSCheckInRange},
      {TGAST2AGovernor::StaticClass(), 20, 0, KyTSCheckError},
      {TTGOV1Governor::StaticClass(), 2, 0, KyTSCheckError},
      {TTGOV1Governor::StaticClass(), 1, 0, KyTSCheckError},
      {TTGOV2Governor::StaticClass(), 1, 0, KyTSCheckError},
      {TTGOV2Governor::StaticClass(), 1, -0.05, KyTSCheckWarning},
      {TW2301Governor::StaticClass(), 7, 0, KyTSCheckInRange},
      {TSHAF25Governor::StaticClass(), 7, 0, KyTSCheckInRange},
      {TGGOV1Governor::StaticClass(), 29, 0, KyTSCheckInRange},
      {TGGOV1Governor::StaticClass(), 29, 0.005, KyTSCheckError},
      {TGGOV3Governor::StaticClass(), 33, 0, KyTSCheckInRange},
      {TGGOV1Governor::StaticClass(), 14, 0, KyTSCheckError},
      {TGGOV2Governor::StaticClass(), 14, 1.5, KyTSCheckInRange},
      {TWndtrbGovernor::StaticClass(), 1, 0, KyTSCheckInRange},
  };
  for (const TCheck& c : checks) {
    SCOPED_TRACE(c.Cls.ModelType() + " " + std::to_string(c.Index) + " " + std::to_string(c.Value));
    // A new record for each row, so that no row can depend on the one before. The field and
    // sub-index the check asks for come from the class's own map rather than from the table, which
    // keeps the rows down to a parameter number.
    const auto record = Make(c.Cls);
    int sub = 0;
    const std::uint16_t type = c.Cls.ParameterByIndex(c.Index, false, sub);
    bool notZero = false;
    std::string message;
    EXPECT_EQ(record->ParameterCheck(c.Index, type, sub, c.Value, 0.01, false, notZero, message), c.Result) << message;
  }
  // Values that make a governor unstable whatever its bounds: a negative droop, a droop of 0
  // where the governor divides by it, a negative time constant of a step rule; a lead may be
  // negative and an isochronous governor may have no droop.
  const struct {
    // Soundness is judged by model and not just by value: R = 0 is refused for TGOV1 and BPA_GG,
    // which divide by it, and accepted for GAST. The whole message is compared, including the
    // value as it is printed, -0.05 or -10.
    const TTSModelClass& Cls;
    int Index;
    double Value;
    const char* Error;  // empty: sound
  } unsound[] = {
      {TTGOV1Governor::StaticClass(), 1, 0, "Parameter R is 0: this governor divides by its droop, so it needs one above 0 (bound 0)"},
      {TTGOV2Governor::StaticClass(), 1, -0.05, "Parameter R is -0.05: a negative droop turns the speed feedback into positive feedback (bound 0)"},
      {TBPAGGovernor::StaticClass(), 2, 0, "Parameter R is 0: this governor divides by its droop, so it needs one above 0 (bound 0)"},
      {TGASTGovernor::StaticClass(), 1, 0, ""},
      {TGASTGovernor::StaticClass(), 1, -0.05, "Parameter R is -0.05: a negative droop turns the speed feedback into positive feedback (bound 0)"},
      {TTGOV1Governor::StaticClass(), 6, -10, "Parameter T3 is -10: a time constant must not be negative (bound 0)"},
      {TTGOV1Governor::StaticClass(), 5, -3, ""},
  };
  for (const auto& c : unsound) {
    SCOPED_TRACE(c.Cls.ModelType() + " " + std::to_string(c.Index) + " " + std::to_string(c.Value));
    const auto record = Make(c.Cls);
    // Unlike ParameterCheck, this check takes no value and reads the one in the record, so the
    // value has to be stored first.
    record->SetParameterValue(c.Index, c.Value);
    EXPECT_EQ(record->UnsoundParameterError(c.Index), c.Error);
  }
}

// The helpers serve models whose curve is a run of alternating TSGv and TSPgv parameters. With the
// table starting at index 20 and its points numbered from 1, index i belongs to point 1 + (i - 20)
// / 2, and an odd offset is the power. Index 31 has offset 11, which makes it the power of point
// 6.
TEST_F(GovernorRecordsTest, GainTableHelpers) {
  int sub = 0;
  std::uint16_t type = 0;
  ASSERT_TRUE(NonlinearGainParameterByIndex(20, 20, 1, sub, type));
  EXPECT_EQ(type, Field("TSGv"));
  EXPECT_EQ(sub, 1);
  ASSERT_TRUE(NonlinearGainParameterByIndex(21, 20, 1, sub, type));
  EXPECT_EQ(type, Field("TSPgv"));
  EXPECT_EQ(sub, 1);
  ASSERT_TRUE(NonlinearGainParameterByIndex(31, 20, 1, sub, type));
  EXPECT_EQ(type, Field("TSPgv"));
  EXPECT_EQ(sub, 6);
  type = 0;
  // Index 32 is one past the twelve values of six points. The call must answer no and leave the
  // type as it was, which is why it was set to 0 just before; a class can then go on to try its
  // other parameters.
  EXPECT_FALSE(NonlinearGainParameterByIndex(32, 20, 1, sub, type));
  EXPECT_EQ(type, 0);
  int last = 0;
  // The way back: 20 + 2 * (6 - 1) + 1 = 31. Mind the argument order, which is first point number
  // and then start index here, and start index and then first point number in
  // NonlinearGainParameterByIndex. The call with 0 and 5 is a table whose points count from 0, so
  // point 0 is its very first parameter.
  EXPECT_EQ(NonlinearGainHasParameter(Field("TSPgv"), 6, last, 1, 20), 31);
  EXPECT_EQ(last, 6);
  EXPECT_EQ(NonlinearGainHasParameter(Field("TSGv"), 7, last, 1, 20), 0);
  EXPECT_EQ(NonlinearGainHasParameter(Field("TSGv"), 0, last, 0, 5), 5);
  const auto ieeeg1 = Make(TIEEEG1Governor::StaticClass());
  // The count of 2 rules, not the length of the list: two points fill parameters 24 to 27, and the
  // last two values are ignored, so 28 keeps its 0.
  SetNonlinearGainPoints(*ieeeg1, 24, 2, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6});
  EXPECT_FLOAT_EQ(ieeeg1->GetParameterValue(24), 0.1F);
  EXPECT_FLOAT_EQ(ieeeg1->GetParameterValue(27), 0.4F);
  EXPECT_EQ(ieeeg1->GetParameterValue(28), 0);
  // A start index of 0 means that the model has no such table. Nothing may be written, so the gain
  // in parameter 1 still has its default of 25.
  SetNonlinearGainPoints(*ieeeg1, 0, 6, {9, 9});
  EXPECT_EQ(ieeeg1->GetParameterValue(1), 25);
}

// The case file's governor list: 16-bit sizes before version 230 and 32-bit from it, a
// second record of a model replaces the first, id 3000 makes the generic base, an unknown id
// is skipped with its log line and the next record is still read. Every class comes back
// with its values and writes the same bytes (180 and 181 change the bus-device part: counts
// before each vector, then the flags, the second machine and the counts).
TEST_F(GovernorRecordsTest, TheCaseFileReaderReadsEveryForm) {
  for (const TTSModelClass* cls : GroupClasses()) {
    const auto record = Make(*cls);
    // Multiples of a quarter are exact in single precision and differ from one parameter to the
    // next. Values can therefore be compared without a tolerance, and two exchanged parameters
    // show up. Integer parameters round what they are given, so the comparison below is with what
    // the record returns and not with this formula.
    for (int i = 1; i <= cls->NumberOfAllParameters(); ++i) record->SetParameterValue(i, 0.25 * i + 1);
    if (cls->CanHaveSecondKyObjectClass()) {
      record->SetSecondBusNumber(7);
      record->SetSecondID("2");
    }
    // The versions stand on both sides of the two changes in the format: 180 and 181 for the
    // bus-device part, 229 and 230 for the width of the size field.
    for (const int version : {180, 181, 229, 230}) {
      SCOPED_TRACE(cls->ModelType() + " " + std::to_string(version));
      const Bytes bytes = Written(*record, version);
      // TxStreamRecordSize gives the body without its frame. The frame adds 4 bytes, or 6 from
      // version 230 on, where the size field grows from 2 bytes to 4 and the other 2 bytes stay.
      EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), record->TxStreamRecordSize(version) + (version >= 230 ? 6 : 4));
      TTSGovernorList list;
      std::string error;
      ASSERT_TRUE(ReadList(bytes, version, 1, list, error)) << error;
      ASSERT_EQ(list.GetCount(), 1);
      const TTSGenericObject& back = *list.GetItem(0);
      EXPECT_EQ(&back.Class(), cls);
      for (int i = 1; i <= cls->NumberOfAllParameters(); ++i)
        EXPECT_EQ(back.GetParameterValue(i), record->GetParameterValue(i)) << i;
      // A version 180 record does not bring the second machine back, so it is compared from 181
      // on. The parameters are compared in all four versions.
      if (cls->CanHaveSecondKyObjectClass() && version >= 181) {
        EXPECT_EQ(back.GetSecondBusNumber(), 7);
        EXPECT_EQ(back.GetSecondID(), "2");
      }
      // Writing the record read back must give the same bytes, which also covers parts of the
      // record that the comparisons above do not name.
      EXPECT_EQ(Written(back, version), bytes);
    }
  }
  // Two TGOV1 and an IEESGO around an unknown id: one TGOV1 (the second) and the IEESGO.
  const auto first = Make(TTGOV1Governor::StaticClass());
  const auto second = Make(TTGOV1Governor::StaticClass());
  // A droop of its own marks the second TGOV1, so the list shows which of the two records was
  // kept.
  second->SetParameterValue(1, 0.04);
  Bytes bytes = Written(*first, 229);
  // Four bytes of content under an id no governor has. The reader cannot interpret them, so it has
  // to use the size in the frame to reach the IEESGO that follows.
  const Bytes unknown = test::FramedRecord(3999, 229, Bytes{1, 0, 9, 9});
  for (const Bytes& part : {Written(*second, 229), unknown, Written(*Make(TIEESGOGovernor::StaticClass()), 229)})
    bytes.insert(bytes.end(), part.begin(), part.end());
  const Bytes generic = Written(*Make(TTSGenericGovernor::StaticClass()), 229);
  bytes.insert(bytes.end(), generic.begin(), generic.end());
  TTSGovernorList list;
  std::string error;
  test::TRecordingLog log;
  // The former sink is put back right after the read and before the fatal assertion below. If the
  // test returned with the local log still installed, the thread would be left with a pointer to a
  // destroyed object.
  IKyLogSink* const former = SetThreadLogSink(&log);
  // Five records go in: two TGOV1, the unknown one, IEESGO and the generic base. Three models come
  // out, as the second TGOV1 takes the place of the first and the unknown one is dropped. The kept
  // TGOV1 remains ahead of IEESGO in the list.
  const bool read = ReadList(bytes, 229, 5, list, error);
  SetThreadLogSink(former);
  ASSERT_TRUE(read) << error;
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetItem(0)->ModelType(), "TGOV1");
  EXPECT_FLOAT_EQ(list.GetItem(0)->GetParameterValue(1), 0.04F);
  EXPECT_EQ(list.GetItem(1)->ModelType(), "IEESGO");
  EXPECT_EQ(list.GetItem(2)->ModelType(), "Generic");
  EXPECT_EQ(&list.GetItem(2)->Class(), &TTSGenericGovernor::StaticClass());
  EXPECT_FALSE(list.GetItem(2)->FullySupported());
  // The two blanks before the id and after the stop are part of the text the log must hold, and
  // exactly one line is expected for the one unknown record.
  EXPECT_EQ(log.Count("Unknown governor model found with Model ID  3999.  Please contact Korvantine for assistance."), 1);

  // The generator's own block reads its governors through the installed reader.
  gen_->AddModel(Make(TIEEEG1Governor::StaticClass()));
  TKyMemoryStream out;
  ASSERT_TRUE(gen_->WriteModelRecords(out, 230, &error)) << error;
  TKyMemoryStream in(Bytes(out.Memory(), out.Memory() + out.Size()));
  // A generator on the stack that is never inserted into the case, so whatever model it ends up
  // with can have come only from the stream.
  TGen other("2", bus_, 1, 0, 2, -1, 1, 1, 0, 0.5F);
  ASSERT_TRUE(other.ReadModelRecords(in, 230, ps_, &error)) << error;
  ASSERT_NE(other.TSModels().Governors.GetActiveModel(), nullptr);
  EXPECT_EQ(other.TSModels().Governors.GetActiveModel()->ModelType(), "IEEEG1");
}

// Every governor the case writes, in the layouts of versions 180 and 181 with a sentinel
// after each record, is read by the engine to its last byte; only the family base has no
// engine model.
TEST_F(GovernorRecordsTest, TheEngineReadsEveryRecordTheCaseWrites) {
  // Written after each record as a marker. A model that reads a few bytes too few or too many
  // finds something else in its place, so the failure is reported at the record that caused it and
  // not at a later one.
  constexpr std::int32_t kSentinel = 0x5EEDF00D;
  for (const int version : {180, 181}) {
    TKyMemoryStream stream;
    std::vector<const TTSModelClass*> written;
    for (const TTSModelClass* cls : GroupClasses()) {
      // A temporary owner, needed just to ask whether the engine makes a model for this id. A null
      // answer is allowed for id 3000 alone, and that class is left out of the stream and of the
      // list that drives the reading.
      TTxGenObject owner(nullptr, nullptr);
      if (MakeGovernorModel(static_cast<std::int16_t>(cls->KyModelID()), nullptr, &owner) == nullptr) {
        EXPECT_EQ(cls->KyModelID(), 3000) << cls->ModelType();
        continue;
      }
      const auto record = Make(*cls);
      // Each parameter holds its own number, a whole one, so integer parameters take it without
      // rounding.
      for (int i = 1; i <= cls->NumberOfAllParameters(); ++i) record->SetParameterValue(i, i);
      if (cls->CanHaveSecondKyObjectClass()) record->SetSecondBusNumber(7);
      ASSERT_TRUE(record->WriteTxStreamRecord(stream, version));
      ASSERT_TRUE(stream.WriteValue(kSentinel));
      written.push_back(cls);
    }
    // The 49 classes of the group less the generic base. Without this count the test would still
    // pass if the engine stopped making some of the models.
    EXPECT_EQ(written.size(), 48U);
    stream.SetPosition(0);
    TTxReader reader(stream);
    TTxGenObject gen(nullptr, nullptr);
    gen.MBase = 100.0F;
    // The loop writes each record through WriteTxStreamRecord and never adds the class itself to
    // the stream, so reading depends on walking the classes in the order in which they were
    // written.
    for (const TTSModelClass* cls : written) {
      SCOPED_TRACE(cls->ModelType() + " " + std::to_string(version));
      const std::unique_ptr<TTxDynamicGenObject> model =
          MakeGovernorModel(static_cast<std::int16_t>(cls->KyModelID()), nullptr, &gen);
      EXPECT_TRUE(model->ReadRecord(reader, version)) << reader.FailureText();
      EXPECT_EQ(reader.I32("the sentinel"), kSentinel);
      // The second machine entered the layout with version 181. From a version 180 record a model
      // must therefore report 0, even for the classes whose record had bus 7 set.
      EXPECT_EQ(model->SecondBusNumber(), cls->CanHaveSecondKyObjectClass() && version > 180 ? 7 : 0);
    }
    // Together with the markers this shows that the last record was read to its end as well, with
    // nothing left behind it.
    EXPECT_EQ(reader.Left(), 0);
  }
}

// The bus-device and generator bases on the real classes: text records with the second
// machine (JBUS and M) and with integers, values written back exactly; the power limits on
// the machine base shown on the system base.
TEST_F(GovernorRecordsTest, AttachmentBasesOnTheGovernorClasses) {
  // The second machine has to exist before the file is read: the IEEEG1 record names bus 7 and
  // machine 2, and GetSecondElement is expected to find this very generator. BusAddGen enters the
  // generator at its bus as well as in the case.
  TBus* other = ps_.GetBus(ps_.InsertBus(new TBus(&ps_, "B7", 7, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
  TGen* low = ps_.GetGen(ps_.InsertGen(new TGen("2", other, 1, 0, 2, -1, 1, 1, 0, 0.5F)));
  BusAddGen(*other, low);
  // The IEEEG1 record has bus 7 and machine '2' between its id and its values, which the other two
  // lack. It then holds 20 values, so the tenth and eleventh, 0.3 and 0.1, are parameters 10 and
  // 11. DEGOV1 starts with its integer parameter 0 and has 13 values, the last being 0.5.
  const std::string text =
      "1 'IEEEG1' 1 7 '2' 20 0.1 0 0.2 1 -1 0.95 0 0.1 0.3 0.1 0 0 0 0 0 0.3 0 8.72 0.4 /\n"
      "1 'DEGOV1' 1 0 0.03 0 0.8 18 0 0.1 0 0.015 1 -0.1 0.05 0.5 /\n"
      "1 'TGOV1' 1 0.05 0.5 1.05 0.3 1 2.1 0 /\n";
  TFileStringList lines;
  ASSERT_TRUE(lines.LoadFromText(text, "governors.dyr"));
  TDYRReadResult result;
  ASSERT_TRUE(ReadDYRFile(lines, true, ps_, KyDYRVersion, result)) << result.ErrorText;
  EXPECT_EQ(result.Records, 3);
  const TTSGenericObject* ieeeg1 = gen_->TSModels().Governors.FindByModelType("IEEEG1");
  ASSERT_NE(ieeeg1, nullptr);
  EXPECT_EQ(ieeeg1->GetSecondBusNumber(), 7);
  // Compares the pointer, so the second machine must be resolved to the generator in the case and
  // not just kept as a bus number and an id.
  EXPECT_EQ(ieeeg1->GetSecondElement(), low);
  EXPECT_FLOAT_EQ(ieeeg1->GetParameterValue(10), 0.3F);
  EXPECT_FLOAT_EQ(ieeeg1->GetParameterValue(11), 0.1F);
  EXPECT_EQ(ieeeg1->GetParameterValue(36), 0);  // Trate, which the record leaves out
  const TTSGenericObject* degov1 = gen_->TSModels().Governors.FindByModelType("DEGOV1");
  ASSERT_NE(degov1, nullptr);
  EXPECT_EQ(degov1->GetParameterValue(1), 0);  // throttle feedback
  EXPECT_FLOAT_EQ(degov1->GetParameterValue(13), 0.5F);
  // One governor stays active, and the file written holds it alone, with its second machine.
  EXPECT_EQ(gen_->TSModels().Governors.GetActiveModel()->ModelType(), "IEEEG1");
  // The writer puts the second machine after the id, here without quotes, and the values with six
  // decimals. The missing 'TGOV1' shows that a governor which is not active stays out of the file,
  // although the generator read all three.
  const std::string written = DYRFileText(ps_, KyDYRVersion);
  EXPECT_NE(written.find("'IEEEG1' 1 7 2  20.000000"), std::string::npos) << written;
  EXPECT_EQ(written.find("'TGOV1'"), std::string::npos) << written;

  // Pmax on the machine base of 200 MVA shows on the system base of 100 MVA doubled.
  gen_->SetMVABase(200);
  const auto record = Make(TTGOV3Governor::StaticClass());
  record->SetParameterValue(7, 0.9);
  const double shown = record->GetParameterValueOnDisplayBase(7);
  // Both readings are accepted, since the display base decides which one is shown: 0.9 on the
  // machine base, or 0.9 * 200 / 100 = 1.8 on the system base. Storing the shown value again must
  // give 0.9 in either case, so the two conversions have to be inverse to each other.
  EXPECT_TRUE(std::fabs(shown - 0.9) < 1e-6 || std::fabs(shown - 1.8) < 1e-6) << shown;
  record->SetParameterValueOnDisplayBase(7, shown);
  EXPECT_FLOAT_EQ(record->GetParameterValue(7), 0.9F);
}

// Every governor PTI files carry goes through a DYR file and back with the values its text
// record holds (the fewest values of the model; the rest keep their defaults), its second
// machine too.
TEST_F(GovernorRecordsTest, EveryPTIGovernorRoundTripsThroughADyrFile) {
  // Each class gets a case of its own with one bus and one generator. The written file then holds
  // a single governor, and the active model read back can be no other.
  for (const TTSModelClass* cls : GroupClasses()) {
    if (!cls->ModelSupport(KyTSProgramPTI) || cls->KyModelID() == 3000) continue;
    SCOPED_TRACE(cls->ModelType());
    TOPFSystem ps("Dyr");
    TBus* bus = ps.GetBus(ps.InsertBus(new TBus(&ps, "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
    TGen* gen = ps.GetGen(ps.InsertGen(new TGen("1", bus, 1, 0, 2, -1, 1, 1, 0, 0.5F)));
    BusAddGen(*bus, gen);
    auto record = cls->Create(&ps, true, gen);
    // A second record that is left untouched. It supplies the defaults for the parameters that the
    // text record does not carry.
    const auto fresh = cls->Create(&ps, true, gen);
    std::vector<double> values;
    for (int i = 1; i <= cls->NumberOfAllParameters(); ++i) {
      // Multiples of 1/8 need at most three decimals, so they pass through a text with six
      // decimals unchanged and can be compared exactly. Parameter 3, for example, is written as
      // 1.375000.
      record->SetParameterValue(i, 0.125 * i + 1);
      // Up to the model's fewest values the file carries what was set; beyond that the reader
      // leaves the default. The set value is read back from the record because an integer
      // parameter may have rounded it. This has to happen before the record is moved into the
      // generator.
      values.push_back(i <= cls->MinNumberOfAllParameters() ? record->GetParameterValue(i) : fresh->GetParameterValue(i));
    }
    // Bus 1 is the governor's own bus, which exists in both cases, so no further bus or machine
    // has to be set up for the second number.
    if (cls->CanHaveSecondKyObjectClass()) record->SetSecondBusNumber(1);
    gen->AddModel(std::move(record));
    const std::string text = DYRFileText(ps, KyDYRVersion);
    EXPECT_NE(text.find("'" + cls->ModelTypeInGEorPTI() + "'"), std::string::npos) << text;
    TOPFSystem copy("Copy");
    // The copy needs the same bus number and machine id, as these are all a text record has to say
    // which generator it belongs to.
    TBus* copyBus = copy.GetBus(copy.InsertBus(new TBus(&copy, "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
    TGen* copyGen = copy.GetGen(copy.InsertGen(new TGen("1", copyBus, 1, 0, 2, -1, 1, 1, 0, 0.5F)));
    BusAddGen(*copyBus, copyGen);
    TFileStringList lines;
    ASSERT_TRUE(lines.LoadFromText(text, "governor.dyr"));
    TDYRReadResult result;
    ASSERT_TRUE(ReadDYRFile(lines, true, copy, KyDYRVersion, result)) << result.ErrorText;
    const TTSGenericObject* back = copyGen->TSModels().Governors.GetActiveModel();
    ASSERT_NE(back, nullptr);
    // The class, not just the name, has to come back. The file says 'GAST' for GAST_PTI, and the
    // reader must choose that class and not GAST_GE, which goes by the same name in other files.
    EXPECT_EQ(&back->Class(), cls);
    for (int i = 1; i <= cls->NumberOfAllParameters(); ++i)
      EXPECT_EQ(back->GetParameterValue(i), values[static_cast<std::size_t>(i - 1)]) << i;
    if (cls->CanHaveSecondKyObjectClass()) {
      EXPECT_EQ(back->GetSecondBusNumber(), 1);
    }
    // The rewritten text must match the first one exactly, which also covers the layout and the
    // defaults written for values the first file left out.
    EXPECT_EQ(DYRFileText(copy, KyDYRVersion), text);
  }
}

// The general governors' GE record: a record of the 23 values GE requires sets them through
// the position map (position 27 stores nothing) and takes positions 24 to 35 from the table
// of missing values; the extensions add their own positions and notes.
TEST_F(GovernorRecordsTest, GeneralGovernorsGERecordsMapTheirPositions) {
  // Position counts the values in the file, Index the parameters of the record; the two orders
  // differ. A null Note marks one of the positions 1 to 23, which a record must always hold, so
  // for these only the mapping is checked.
  struct TPosition {
    int Position;
    int Index;         // the parameter it sets (0: none)
    const char* Note;  // when the record leaves it out (positions 24 on)
    double Missing;
  };
  const TPosition positions[] = {
      {1, 3, nullptr, 0},   {2, 1, nullptr, 0},   {3, 4, nullptr, 0},   {10, 11, nullptr, 0},
      {16, 17, nullptr, 0}, {17, 2, nullptr, 0},  {18, 18, nullptr, 0}, {23, 23, nullptr, 0},
      {24, 24, " [ropen=99]", 99},  {25, 25, " [rclose=-99]", -99}, {26, 26, " [kimw=0]", 0},
      {27, 0, " [mwset=0]", 0},     {28, 27, " [aset=99]", 99},     {29, 28, " [ka=10]", 10},
      {30, 29, " [ta=1]", 1},       {31, 31, " [db=0]", 0},         {32, 32, "", 1},
      {33, 33, "", 1},              {34, 34, "", 99},               {35, 35, "", -99},
  };
  const TTSModelClass& cls = TGGOV1Governor::StaticClass();
  // Position 1 goes to parameter 3 and position 2 to parameter 1, so the first values of the file
  // do not land in the first parameters. A position past the last, such as 36, must give 0 rather
  // than an index out of range.
  for (const TPosition& p : positions) EXPECT_EQ(cls.GEDYD_GetIndexFromGEIndex(p.Position), p.Index) << p.Position;
  EXPECT_EQ(cls.GEDYD_GetIndexFromGEIndex(36), 0);
  // Every position from 1 to 35 but 27 sets a distinct parameter, and Trate (30) none.
  std::vector<int> seen;
  for (int p = 1; p <= 35; ++p)
    if (const int index = cls.GEDYD_GetIndexFromGEIndex(p)) seen.push_back(index);
  // adjacent_find sees neighbours only, so the indices are sorted first; any parameter set by two
  // positions then shows as an equal pair. There are 35 positions, one of which stores nothing,
  // which leaves 34 indices.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen.size(), 34U);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 30), 0);

  const auto record = Make(cls);
  // Positions 2 and 17 set the integer parameters 1 and 2 and get a whole number. The others get
  // 0.5 + p, so each value tells its position: parameter 3 must hold 1.5 because it is fed from
  // position 1.
  for (int p = 1; p <= 23; ++p) record->SetParameterValueByGEIndex(p, p == 2 || p == 17 ? 1 : 0.5 + p);
  for (const TPosition& p : positions) {
    if (p.Note == nullptr) continue;
    SCOPED_TRACE(p.Position);
    // The call does two things: it stores the substitute value and returns the note for it.
    // Position 27 has a note but no parameter, so its value is not checked, and positions 32 to 35
    // store a value without a note.
    EXPECT_EQ(record->GEDYD_SetMissingParameterDefault(p.Position), p.Note);
    if (p.Index != 0) {
      EXPECT_FLOAT_EQ(record->GetParameterValue(p.Index), static_cast<float>(p.Missing));
    }
  }
  EXPECT_FLOAT_EQ(record->GetParameterValue(3), 1.5F);  // R from position 1
  EXPECT_EQ(record->GetParameterValue(1), 1);           // Rselect from position 2
  EXPECT_FLOAT_EQ(record->GetParameterValue(30), 0);    // Trate: the MW capacity's
  // The substitute for a value missing from a file is separate from the default of a new record.
  // Both are in play for this parameter, and the file's rule must win once the position has been
  // declared missing.
  EXPECT_FLOAT_EQ(record->GetParameterValue(32), 1);    // Tsa 1, not its record default 4

  // GGOV2 and GGOV3 map their own positions to themselves, with their notes and values.
  struct TExtra {
    const TTSModelClass& Cls;
    int Position;
    const char* Note;
    double Value;
  };
  const TExtra extras[] = {
      {TGGOV2Governor::StaticClass(), 36, " [prate=0]", 0},  {TGGOV2Governor::StaticClass(), 37, " [flim1=0]", 0},
      {TGGOV2Governor::StaticClass(), 38, " [plim1=0]", 0},  {TGGOV2Governor::StaticClass(), 56, " [plim10=0]", 0},
      {TGGOV3Governor::StaticClass(), 36, " [Tbd=0]", 0},    {TGGOV3Governor::StaticClass(), 40, " [ffc=1]", 1},
      {TGGOV3Governor::StaticClass(), 41, " [dnrate=0]", 0.0002},
      {TGGOV3Governor::StaticClass(), 42, " [dnhi=10]", 10}, {TGGOV3Governor::StaticClass(), 43, " [dnlo=-10]", -10},
  };
  for (const TExtra& x : extras) {
    SCOPED_TRACE(x.Cls.ModelType() + " " + std::to_string(x.Position));
    // From position 36 on, these two models number file positions and parameters alike. Position 1
    // must still lead to parameter 3, which shows that they keep the general governor's map for
    // the part they share.
    EXPECT_EQ(x.Cls.GEDYD_GetIndexFromGEIndex(x.Position), x.Position);
    EXPECT_EQ(x.Cls.GEDYD_GetIndexFromGEIndex(1), 3);
    const auto r = Make(x.Cls);
    // Any value the call does not store would go unnoticed if the parameter already held it, as
    // many start at 0. Setting 7 first, which no row expects, makes the change visible.
    r->SetParameterValue(x.Position, 7);
    EXPECT_EQ(r->GEDYD_SetMissingParameterDefault(x.Position), x.Note);
    EXPECT_FLOAT_EQ(r->GetParameterValue(x.Position), static_cast<float>(x.Value));
  }
  EXPECT_EQ(TGGOV3Governor::StaticClass().GEDYD_GetIndexFromGEIndex(44), 0);
}

// New records, parameter maps and integer rounding of the general and wind governors.
TEST_F(GovernorRecordsTest, GeneralAndWindGovernorRecords) {
  // A new GGOV2 has its first limit point at 59 Hz and 0.8325 pu, the other nine at 0.
  const auto ggov2 = Make(TGGOV2Governor::StaticClass());
  // The limit points follow in pairs from parameter 37, frequency first: frequency n is parameter
  // 35 + 2n and power n is 36 + 2n. That puts the third frequency at 41 and the tenth power at 56,
  // the last parameter, and leaves no place for an eleventh point.
  EXPECT_FLOAT_EQ(ggov2->GetParameterValue(36), 0.017F);
  for (int i = 37; i <= 56; ++i)
    EXPECT_FLOAT_EQ(ggov2->GetParameterValue(i), i == 37 ? 59.0F : (i == 38 ? 0.8325F : 0.0F)) << i;
  int highest = 0;
  EXPECT_EQ(TGGOV2Governor::StaticClass().HasParameter(Field("TSFlim"), 11, highest), 0);
  EXPECT_EQ(highest, 10);
  EXPECT_EQ(TGGOV2Governor::StaticClass().HasParameter(Field("TSPlim"), 10, highest), 56);
  EXPECT_EQ(TGGOV2Governor::StaticClass().HasParameter(Field("TSFlim"), 3, highest), 41);
  // The integer parameters hold whole numbers.
  const auto ggov1 = Make(TGGOV1Governor::StaticClass());
  // 1.6 has to become 2: an integer parameter rounds to the nearest whole number and does not cut
  // off the fraction.
  ggov1->SetParameterValue(1, 1.6);
  EXPECT_EQ(ggov1->GetParameterValue(1), 2);
  EXPECT_FLOAT_EQ(ggov1->GetParameterValue(30), 0);

  // A GE WNDTGE record of 17 values: Nmass 1, the shaft data of the table and the active
  // power control data 0 (not their record defaults).
  const auto wndtge = Make(TWndtgeGovernor::StaticClass());
  // Read before the missing positions are filled in: 0.15 is this parameter's default in a new
  // record, and the loop below must find it replaced by 0.
  EXPECT_FLOAT_EQ(wndtge->GetParameterValue(26), 0.15F);
  EXPECT_EQ(wndtge->GetParameterValue(19), 0);  // Trate has no default
  std::string notes;
  // Positions 18 to 34 are the seventeen that a record of 17 values lacks. Their notes are joined
  // into one string, so the comparison also shows that every position but the first stays silent.
  for (int p = 18; p <= 34; ++p) notes += wndtge->GEDYD_SetMissingParameterDefault(p);
  EXPECT_EQ(notes, " [nmass=1]");
  const double expected[] = {1, 0, 0.62, 1.11, 1.5, 125.66, 1};  // parameters 18 to 24
  for (int i = 18; i <= 24; ++i) EXPECT_FLOAT_EQ(wndtge->GetParameterValue(i), static_cast<float>(expected[i - 18])) << i;
  for (int i = 25; i <= 35; ++i) EXPECT_EQ(wndtge->GetParameterValue(i), 0) << i;
  // The rating in parameter 19 has no position in the file, so the numbering shifts there:
  // position 18 is parameter 18, position 19 is parameter 20, and position 34 reaches the last
  // one, 35.
  EXPECT_EQ(TWndtgeGovernor::StaticClass().GEDYD_GetIndexFromGEIndex(18), 18);
  EXPECT_EQ(TWndtgeGovernor::StaticClass().GEDYD_GetIndexFromGEIndex(19), 20);
  EXPECT_EQ(TWndtgeGovernor::StaticClass().GEDYD_GetIndexFromGEIndex(34), 35);
  EXPECT_EQ(TWndtgeGovernor::StaticClass().GEDYD_GetIndexFromGEIndex(35), 0);
  EXPECT_EQ(TWndtrbGovernor::StaticClass().GEDYD_GetIndexFromGEIndex(6), 6);
}

// The generator's post-contingency AGC setting on a governor record is the generator's:
// caption, value, writing and toggling all reach it.
TEST_F(GovernorRecordsTest, PostContingencyAGCSettingReachesTheGenerator) {
  // The governor record offers a field that it does not store. The answers are compared with the
  // generator's own rather than with fixed texts, so a change on the generator's side needs no
  // change here.
  constexpr std::uint16_t kField = 1368;
  gen_->AddModel(Make(TTGOV1Governor::StaticClass()));
  TTSGenericObject& governor = *gen_->TSModels().Governors.GetActiveModel();
  const TTSModelClass& cls = governor.ModelClass();
  int highest = 0;
  EXPECT_EQ(cls.SGGetFieldAvail(kField, 0, highest, nullptr), TGen::StaticClass().SGGetFieldAvail(kField, 0, highest, nullptr));
  // Checked on its own because two empty headers would also be equal and let the next comparison
  // pass without meaning anything.
  EXPECT_FALSE(cls.SGGetColHeader(kField, 0, nullptr).empty());
  EXPECT_EQ(cls.SGGetColHeader(kField, 0, nullptr), TGen::StaticClass().SGGetColHeader(kField, 0, nullptr));
  EXPECT_EQ(cls.sgGetFieldDescription(kField, 0), TGen::StaticClass().sgGetFieldDescription(kField, 0));
  EXPECT_EQ(governor.EnterAuthorityLevel(kField, 0), gen_->EnterAuthorityLevel(kField, 0));
  // Written through the governor and read from the generator. The next comparison goes the other
  // way and asks both for the field, so neither can be working on a value of its own.
  ASSERT_TRUE(governor.PutData(kField, "YES"));
  EXPECT_EQ(gen_->GetPostCTGPreventAGC(), 1);
  EXPECT_EQ(governor.SGGetField(kField, 0, 0, 0), gen_->SGGetField(kField, 0, 0, 0));
  bool ask = true;
  std::u16string yes, no;
  // The setting has more than two states: a toggle takes it from 1, which "YES" stored, on to 2
  // and not back to 0. The call asked for no confirmation texts to be checked; they are there to
  // be filled.
  EXPECT_TRUE(governor.Toggle(kField, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(gen_->GetPostCTGPreventAGC(), 2);
}

}  // namespace governor_records_test
}  // namespace ky

namespace ky {
namespace governor_records_test {

// The hydro and WECC governor records: the gain tables' maps and headers, the GE position
// maps and missing values of HYGOV, HYGOV4, PIDGOV and GAST (GAST_GE), defaults and checks.
TEST_F(GovernorRecordsTest, HydroAndWeccGovernorRecords) {
  int highest = 0;
  int sub = 0;
  // HYG3 numbers its curve points from 1 to 6, starting at parameter 24. Points 0 and 7 are tried
  // because they lie just outside on either side and must both give 0.
  const TTSModelClass& hyg3 = THYG3Governor::StaticClass();
  EXPECT_EQ(hyg3.ParameterByIndex(24, false, sub), Field("TSGv"));
  EXPECT_EQ(sub, 1);
  EXPECT_EQ(hyg3.HasParameter(Field("TSGv"), 1, highest), 24);
  EXPECT_EQ(hyg3.HasParameter(Field("TSGv"), 0, highest), 0);
  EXPECT_EQ(hyg3.HasParameter(Field("TSGv"), 7, highest), 0);
  // The two classes have similar curves, but the sixth point belongs to GAST_GE alone, at 30 and
  // 31, so code that walks the points must ask the class for their number.
  EXPECT_EQ(TURGS3TGovernor::StaticClass().HasParameter(Field("TSGv"), 6, highest), 0);
  EXPECT_EQ(TGASTGEGovernor::StaticClass().HasParameter(Field("TSGv"), 6, highest), 30);
  EXPECT_EQ(TGASTGEGovernor::StaticClass().HasParameter(Field("TSPgv"), 6, highest), 31);
  // WEHGOV's flow points have a gap: point 6 does not exist while point 11 does. Its header table
  // is expected to leave point 7 empty too.
  EXPECT_EQ(TWEHGOVGovernor::StaticClass().HasParameter(Field("TSFlow"), 6, highest), 0);
  EXPECT_EQ(TWEHGOVGovernor::StaticClass().ParameterName(31), "Flow P11");
  // The counters are shown with a header and a description but are not parameters, so the lookup
  // must give 0 for them.
  EXPECT_EQ(TWESGOVGovernor::StaticClass().HasParameter(Field("TSCounter"), 1, highest), 0);
  EXPECT_EQ(THYGOV4Governor::StaticClass().HasParameter(Field("TSHdam"), 1, highest), 30);
  EXPECT_EQ(THYGOVGovernor::StaticClass().HasParameter(Field("TSBgv"), 5, highest), 37);

  // "Gv0" heads point 0 in the hydro family only.
  struct TText {
    const TTSModelClass& Cls;
    const char* Field;
    int Sub;
    const char* Header;
    const char* Description;
  };
  // Sub-index 0 tells the families apart: HYGOV and HYGOV4 head it "Gv0" or "Pgv0", while TGOV3
  // gives a plain "Gv" without a number. Leading blanks, as in " DPV", are part of the expected
  // text.
  const TText texts[] = {
      {THYGOVGovernor::StaticClass(), "TSGv", 0, "Gv0", ""},
      {THYGOVGovernor::StaticClass(), "TSGv", 1, "Gv1", "Nonlinear gain point 1, pu gv"},
      {THYGOV4Governor::StaticClass(), "TSPgv", 0, "Pgv0", ""},
      {TTGOV3Governor::StaticClass(), "TSGv", 0, "Gv", ""},
      {THYG3Governor::StaticClass(), "TSK", 2, "K2", "Double derivative gain, pu, if Cflag = -1"},
      {THYGOV2Governor::StaticClass(), "TSK", 3, "K3", ""},
      {TPIDGOVGovernor::StaticClass(), "TSTa", 0, "Ta", "Governor high frequency cutoff time constant"},
      {TPIDGOVGovernor::StaticClass(), "TSTf", 0, "Tf", "Filter time constant, sec"},
      {TG2WSCCGovernor::StaticClass(), "TSEps", 0, "Eps", "Unintentional db hysteresis, Hz"},
      {TGPWSCCGovernor::StaticClass(), "TSR", 0, "R", "Governor control flag"},
      {TWEHGOVGovernor::StaticClass(), "TSDpv", 0, " DPV", " DPV"},
      {TWEHGOVGovernor::StaticClass(), "TSFlow", 11, "Flow P11", "Flow P11"},
      {TWEHGOVGovernor::StaticClass(), "TSFlow", 7, "", ""},
      {THYST1Governor::StaticClass(), "TSTReg", 0, "Treg", "Input time  constant of governor, sec"},
      {TWESGOVGovernor::StaticClass(), "TSCounter", 1, "Control counter", "Counter for control sample - hold"},
      {TWESGOVGovernor::StaticClass(), "TSCounter", 2, "PELEC counter", "Counter for PELEC sample - hold"},
      {TWESGOVGovernor::StaticClass(), "TSDeltaTp", 0, "Delta TP", "Delta t sample for PE, sec"},
  };
  for (const TText& t : texts) {
    SCOPED_TRACE(t.Cls.ModelType() + " " + t.Field + " " + std::to_string(t.Sub));
    EXPECT_EQ(WideToUTF8(t.Cls.SGGetColHeader(Field(t.Field), t.Sub, nullptr)), t.Header);
    EXPECT_EQ(WideToUTF8(t.Cls.sgGetFieldDescription(Field(t.Field), t.Sub)), t.Description);
  }

  // Defaults: GAST_GE as URGS3T with 0 in its sixth point; the turbines of WSHYDD and WSHYGP;
  // HYST1 and WEHGOV all 0.
  const auto gastge = Make(TGASTGEGovernor::StaticClass());
  EXPECT_FLOAT_EQ(gastge->GetParameterValue(22), 1.3F);
  EXPECT_FLOAT_EQ(gastge->GetParameterValue(23), 1.3F);
  EXPECT_EQ(gastge->GetParameterValue(30), 0);
  EXPECT_EQ(gastge->GetParameterValue(31), 0);
  EXPECT_FLOAT_EQ(gastge->GetParameterValue(33), 0);
  EXPECT_FLOAT_EQ(Make(TURGS3TGovernor::StaticClass())->GetParameterValue(22), 1.3F);
  // WSHYDD and WSHYGP have 30 parameters each, yet the same number does not carry the same
  // default, -1 in one and 0 in the other.
  EXPECT_EQ(Make(TWSHYDDGovernor::StaticClass())->GetParameterValue(27), -1);
  EXPECT_EQ(Make(TWSHYGPGovernor::StaticClass())->GetParameterValue(27), 0);
  for (const TTSModelClass* cls : {&THYST1Governor::StaticClass(), &TWEHGOVGovernor::StaticClass()}) {
    const auto record = Make(*cls);
    for (int i = 1; i <= cls->NumberOfAllParameters(); ++i) EXPECT_EQ(record->GetParameterValue(i), 0) << i;
  }

  // Checks of the edge cases.
  struct TCheck {
    const TTSModelClass& Cls;
    int Index;
    double Value;
    int Result;
  };
  // Here too the same number can mean different rules: 0 in parameter 29 is accepted by WSHYGP and
  // refused by WSHYDD. WSIEG1's parameter 6 follows the negative rule of IEEEG1: -1 is in range,
  // 0.5 a warning and 0 an error.
  const TCheck checks[] = {
      {TWSIEG1Governor::StaticClass(), 6, -1, KyTSCheckInRange},
      {TWSIEG1Governor::StaticClass(), 6, 0.5, KyTSCheckWarning},
      {TWSIEG1Governor::StaticClass(), 6, 0, KyTSCheckError},
      {TIEEEG3Governor::StaticClass(), 1, 0, KyTSCheckError},
      {TIEEEG3Governor::StaticClass(), 2, 0, KyTSCheckError},
      {TIEEEG2Governor::StaticClass(), 2, 0, KyTSCheckInRange},
      {TWPIDHYGovernor::StaticClass(), 9, 0, KyTSCheckError},
      {TWPIDHYGovernor::StaticClass(), 1, 0, KyTSCheckInRange},
      {THYGOVGovernor::StaticClass(), 3, 0, KyTSCheckError},
      {TWSHYGPGovernor::StaticClass(), 29, 0, KyTSCheckInRange},
      {TWSHYDDGovernor::StaticClass(), 29, 0, KyTSCheckError},
  };
  for (const TCheck& c : checks) {
    SCOPED_TRACE(c.Cls.ModelType() + " " + std::to_string(c.Index) + " " + std::to_string(c.Value));
    const auto record = Make(c.Cls);
    const std::uint16_t type = c.Cls.ParameterByIndex(c.Index, false, sub);
    bool notZero = false;
    std::string message;
    EXPECT_EQ(record->ParameterCheck(c.Index, type, sub, c.Value, 0.01, false, notZero, message), c.Result) << message;
  }
  // An all-zero gate-to-power curve of PIDGOV or WPIDHY gives a warning on its last power.
  for (const auto& [cls, powers] : {std::pair{&TPIDGOVGovernor::StaticClass(), std::vector<int>{12, 14, 15}},
                                    std::pair{&TWPIDHYGovernor::StaticClass(), std::vector<int>{18, 20, 21}}}) {
    SCOPED_TRACE(cls->ModelType());
    const auto record = Make(*cls);
    // The powers are not evenly spaced, so their parameter numbers are listed. All of them are set
    // to 0, because the warning concerns the curve as a whole and one power above 0 would be
    // enough to avoid it.
    for (int i : powers) record->SetParameterValue(i, 0);
    const std::uint16_t type = cls->ParameterByIndex(powers.back(), false, sub);
    bool notZero = false;
    std::string message;
    EXPECT_EQ(record->ParameterCheck(powers.back(), type, sub, 0, 0.01, false, notZero, message), KyTSCheckWarning);
    EXPECT_NE(message.find("its gate curve gives no power"), std::string::npos) << message;
    // The stored power is still 0, yet a proposed value of 1 passes: the check must judge the
    // curve with the proposed value in place of the stored one, or the user could never correct
    // such a curve.
    EXPECT_EQ(record->ParameterCheck(powers.back(), type, sub, 1, 0.01, false, notZero, message), KyTSCheckInRange);
  }
}

// Positions a file leaves out are treated in three ways here: a fixed value is stored, the
// parameter is left as it is, or it is copied from another one. The table covers the first, and
// HYGOV and HYGOV4 below show the other two.
TEST_F(GovernorRecordsTest, HydroGERecordsMapTheirPositionsAndMissingValues) {
  // Missing positions: the value each sets and the note it gives (no row: nothing set).
  struct TMissing {
    const TTSModelClass& Cls;
    int Position;
    double Value;
    const char* Note;
  };
  const TMissing missing[] = {
      {THYGOVGovernor::StaticClass(), 13, 0, ""},       {THYGOVGovernor::StaticClass(), 30, 0, ""},
      {THYGOVGovernor::StaticClass(), 31, 1, ""},       {THYGOVGovernor::StaticClass(), 36, 0, ""},
      {THYGOVGovernor::StaticClass(), 37, 100, ""},     {THYG3Governor::StaticClass(), 24, 0, " [Gv1=0]"},
      {THYG3Governor::StaticClass(), 35, 0, " [Pgv6=0]"}, {THYGOV4Governor::StaticClass(), 15, 0, " [db1=0]"},
      {THYGOV4Governor::StaticClass(), 16, 0, " [eps=0]"}, {THYGOV4Governor::StaticClass(), 17, 0, " [db2=0]"},
      {THYGOV4Governor::StaticClass(), 18, 0, " [gv0=0]"}, {THYGOV4Governor::StaticClass(), 29, 0, " [pgv5=0]"},
      {THYGOV4Governor::StaticClass(), 38, 0, ""},      {TIEEEG3_GE_Governor::StaticClass(), 29, 0, ""},
      {TPIDGOVGovernor::StaticClass(), 22, 1, " [atw=1]"}, {TPIDGOVGovernor::StaticClass(), 23, 0, " [flag=0]"},
      {TGPWSCCGovernor::StaticClass(), 20, 0, ""},      {TG2WSCCGovernor::StaticClass(), 17, 0, " [db1=0]"},
      {TG2WSCCGovernor::StaticClass(), 19, 0, " [db2=0]"}, {TG2WSCCGovernor::StaticClass(), 31, 0, ""},
      {TGASTGEGovernor::StaticClass(), 15, 0, " [a=0]"}, {TGASTGEGovernor::StaticClass(), 18, 0, " [eps=0]"},
      {TGASTGEGovernor::StaticClass(), 34, 0, ""},
  };
  for (const TMissing& m : missing) {
    SCOPED_TRACE(m.Cls.ModelType() + " " + std::to_string(m.Position));
    const auto record = Make(m.Cls);
    // 7 is none of the expected values, so each row proves that the call stored something. Writing
    // and reading both go by file position, which leaves the parameter numbers out of this table.
    record->SetParameterValueByGEIndex(m.Position, 7);
    EXPECT_EQ(record->GEDYD_SetMissingParameterDefault(m.Position), m.Note);
    EXPECT_FLOAT_EQ(static_cast<float>(record->GetParameterValueByGEIndex(m.Position)), static_cast<float>(m.Value));
  }
  // HYGOV: a record of 12 values leaves the blade factor and time constant as they were.
  const auto hygov = Make(THYGOVGovernor::StaticClass());
  // Parameter 38 gets a value that is not its default, and 39 keeps its default of 100. Both must
  // survive the two calls, which return an empty note and store nothing.
  hygov->SetParameterValue(38, 3);
  EXPECT_EQ(hygov->GEDYD_SetMissingParameterDefault(38), "");
  EXPECT_EQ(hygov->GEDYD_SetMissingParameterDefault(39), "");
  EXPECT_EQ(hygov->GetParameterValue(38), 3);
  EXPECT_EQ(hygov->GetParameterValue(39), 100);
  // HYGOV4 without position 30 copies its first head.
  const auto hygov4 = Make(THYGOV4Governor::StaticClass());
  hygov4->SetParameterValueByGEIndex(13, 1.25);
  // 9 is put in first so that the copy is seen to replace it. The substitute is the value the file
  // gave at position 13, 1.25, so that position has to be set before the missing one is dealt
  // with.
  hygov4->SetParameterValue(30, 9);
  EXPECT_EQ(hygov4->GEDYD_SetMissingParameterDefault(30), "");
  EXPECT_FLOAT_EQ(hygov4->GetParameterValue(30), 1.25F);

  // PIDGOV: positions in another order; 13 and 14 map to no parameter and read 1 and 0.
  const TTSModelClass& pid = TPIDGOVGovernor::StaticClass();
  // Entry p - 1 belongs to position p. The entries other than 0 are the parameters 1 to 21, each
  // once; 22 is missing because it takes the MW capacity. The feedback flag, parameter 1, comes
  // last in the file, at position 23.
  const int map[] = {3, 2, 4, 5, 6, 7, 8, 20, 21, 16, 17, 19, 0, 0, 9, 10, 11, 12, 13, 14, 15, 18, 1};
  for (int p = 1; p <= 23; ++p) EXPECT_EQ(pid.GEDYD_GetIndexFromGEIndex(p), map[p - 1]) << p;
  const auto record = Make(pid);
  // Each parameter holds its own number, so the loop after the two writes can tell which one was
  // hit. Positions 13 and 14 read as the constants 1 and 0, and the 42 written to them must vanish
  // without changing any parameter.
  for (int i = 1; i <= 22; ++i) record->SetParameterValue(i, i);
  EXPECT_EQ(record->GetParameterValueByGEIndex(13), 1);
  EXPECT_EQ(record->GetParameterValueByGEIndex(14), 0);
  record->SetParameterValueByGEIndex(13, 42);
  record->SetParameterValueByGEIndex(14, 42);
  for (int i = 1; i <= 22; ++i) EXPECT_EQ(record->GetParameterValue(i), i) << i;
  // A GE record of 21 values: Atw 1 and the feedback 0.
  const auto shortRecord = Make(pid);
  // Both start from something other than the value expected in the end, 3 instead of 1 and 1
  // instead of 0, so that leaving them alone would not pass.
  shortRecord->SetParameterValue(18, 3);
  shortRecord->SetParameterValue(1, 1);
  shortRecord->GEDYD_SetMissingParameterDefault(22);
  shortRecord->GEDYD_SetMissingParameterDefault(23);
  EXPECT_EQ(shortRecord->GetParameterValue(18), 1);
  EXPECT_EQ(shortRecord->GetParameterValue(1), 0);
  // GAST_GE: its MW capacity goes to parameter 35, not one of its 34 values.
  EXPECT_EQ(TGASTGEGovernor::StaticClass().GEDYD_GetMWCapIndex(), 35);
  // GAST_GE has 35 parameters, and the last takes the MW capacity, which leaves 34 positions. A
  // file must give at least the first 14 of them.
  EXPECT_EQ(TGASTGEGovernor::StaticClass().GEDYD_MaxParameters(), 34);
  EXPECT_EQ(TGASTGEGovernor::StaticClass().GEDYD_MinParameters(), 14);
}

}  // namespace governor_records_test
}  // namespace ky
