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
#include "stability/records/RecordBytes.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSAttachments.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace exciter_records_test {

using Bytes = std::vector<std::uint8_t>;

std::uint16_t Field(const char* name) { return *FindFieldTypeByVariableName(name); }

class ExciterRecordsTest : public test::OneGenCaseTest {
 protected:
  void SetUp() override {
    OneGenCaseTest::SetUp();
    RegisterStabilityRecords();
  }
  std::unique_ptr<TTSGenericObject> Make(const TTSModelClass& cls) { return cls.Create(&ps_, true, gen_); }
  static Bytes Written(const TTSGenericObject& record, int version) {
    TKyMemoryStream out;
    EXPECT_TRUE(record.WriteModelRecord(out, version));
    return Bytes(out.Memory(), out.Memory() + out.Size());
  }
  bool ReadList(const Bytes& bytes, int version, int count, TTSExciterList& list, std::string& error) {
    TKyMemoryStream in(bytes);
    return GetTSModelReader(TTSGenModelFamily::Exciter)(in, version, count, ps_, *gen_, list, error);
  }
  // The check of a parameter of a new record at a time step (auto-correction on).
  static int Check(TTSGenericObject& record, int index, double value, double step, std::string& message,
                   bool autoCorrect = false) {
    int sub = 0;
    const std::uint16_t field = record.ModelClass().ParameterByIndex(index, false, sub);
    bool notZero = false;
    return record.ParameterCheck(index, field, sub, value, step, autoCorrect, notZero, message);
  }
};

constexpr unsigned kPTI = KyTSSupportOwn | KyTSSupportPTI;
constexpr unsigned kGE = KyTSSupportOwn | KyTSSupportGE;
constexpr unsigned kBoth = kPTI | KyTSSupportGE;

struct TClassRow {
  int Id;
  const char* Type;
  const char* Foreign;
  unsigned Support;
  bool Fully;
  const char* Engine;
  int MinSingles;
  const char* Headers;  // the column headers of the parameters in record order
};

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
       "Tr|Kpr|Kir|Kdr|Tdr|Vrmax|Vrmin|Kpa|Kia|VaMax|VaMin|Kp|Kl|KF1|KF2||Tf|Kc|Kd|Ke|Te|Vfemax|Vemin|E1|SE(E1)|E2|SE(E2)"},
  };
  return rows;
}

TEST_F(ExciterRecordsTest, EveryClassAnswersItsSheet) {
  std::set<int> ids;
  for (const TClassRow& row : ClassRows()) {
    SCOPED_TRACE(row.Type);
    const TTSModelClass* cls = ExciterClassOfId(row.Id);
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(ids.insert(cls->KyModelID()).second);
    EXPECT_EQ(cls->KyModelID(), row.Id);
    EXPECT_EQ(cls->ModelType(), row.Type);
    EXPECT_EQ(cls->ModelTypeInGEorPTI(), row.Foreign);
    EXPECT_EQ(cls->objectName(), std::string("Exciter_") + row.Type);
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(cls->ModelSupport(kind), ((row.Support >> kind) & 1U) != 0) << kind;
    EXPECT_EQ(cls->FullySupported(), row.Fully);
    EXPECT_EQ(cls->TxDynamicModelObjectClass(), row.Engine);
    EXPECT_EQ(cls->MinNumberOfSingleParameters(), row.MinSingles);
    EXPECT_EQ(cls->GEDYD_MinParameters(), row.MinSingles);
    EXPECT_EQ(cls->GEDYD_MaxParameters(), cls->NumberOfSingleParameters());
    EXPECT_EQ(cls->NumberOfIntegerParameters(), 0);
    EXPECT_EQ(cls->GEModelIsDifferent(), row.Id == 2210);
    std::string headers;
    for (int i = 1; i <= cls->NumberOfAllParameters(); ++i) {
      headers += (i > 1 ? "|" : "") + cls->ParameterName(i);
      // The parameter map and its inverse.
      int sub = 0;
      const std::uint16_t field = cls->ParameterByIndex(i, false, sub);
      int highest = 0;
      EXPECT_EQ(cls->HasParameter(field, sub, highest), i) << i;
      EXPECT_GE(highest, sub) << i;
    }
    EXPECT_EQ(headers, row.Headers);
    int none = 0;
    EXPECT_EQ(cls->ParameterByIndex(cls->NumberOfAllParameters() + 1, false, none), 0);
  }
}

// Every exciter stands on its generator: the bus, the device ID and the MVA base are the
// generator's, as are the generator's fields in its grid; the type column shows the model,
// is read-only and is described as a machine model's; a rescale by the generator leaves
// the values as they are.
TEST_F(ExciterRecordsTest, EveryClassIsAttachedToItsGenerator) {
  for (const TClassRow& row : ClassRows()) {
    SCOPED_TRACE(row.Type);
    const TTSModelClass& cls = *ExciterClassOfId(row.Id);
    const std::unique_ptr<TTSGenericObject> record = Make(cls);
    auto* attached = dynamic_cast<TTSGenObject*>(record.get());
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached->GetGen(), gen_);
    EXPECT_EQ(attached->GetBusNumber(), gen_->GetBusNumber());
    EXPECT_EQ(attached->GetDeviceID(), gen_->GetID());
    EXPECT_EQ(attached->MachineMVABase(), gen_->GetMVABase());
    EXPECT_EQ(cls.FilterLinkObject(), &TGen::StaticClass());
    for (const std::uint16_t field :
         {tsfield::BusNum, tsfield::BusName, tsfield::GenID, tsfield::GenMVABase, tsfield::BusNameNomVolt}) {
      EXPECT_EQ(record->SGGetField(field, 0, 10, 3, 0), gen_->SGGetField(field, 0, 10, 3, 0)) << field;
      EXPECT_EQ(cls.sgGetFieldDescription(field, 0), TGen::StaticClass().sgGetFieldDescription(field, 0)) << field;
    }
    EXPECT_EQ(record->SGGetField(tsfield::ObjectType, 0, 10, 3, 0), row.Type);
    EXPECT_EQ(cls.SGGetColHeader(tsfield::ObjectType, 0, nullptr), u"Type");
    EXPECT_EQ(cls.sgGetFieldDescription(tsfield::ObjectType, 0), u"Type of machine model");
    EXPECT_EQ(record->EnterAuthorityLevel(tsfield::ObjectType, 0), KyAuthorityNever);
    for (int i = 1; i <= cls.NumberOfAllParameters(); ++i) record->SetParameterValue(i, 0.5 * i);
    attached->RescaleToGenMVABase(2.0);
    for (int i = 1; i <= cls.NumberOfAllParameters(); ++i) EXPECT_EQ(record->GetParameterValue(i), 0.5 * i) << i;
  }
}

// A field type held at sub-index 0 only is found at any sub-index; E and SE held at 0 and 1:
// 0 finds the first point, any other the second; other field types need their sub-index.
TEST_F(ExciterRecordsTest, HasParameterFollowsTheFamilysMatchingRule) {
  struct TRow {
    int Id;
    const char* Field;
    int Sub;
    int Index;
    int Highest;
  };
  const TRow rows[] = {
      {2010, "TSKa", 3, 2, 0},       {2010, "TSE", 0, 11, 1},       {2010, "TSE", 4, 13, 1},
      {2010, "TSSE", 2, 14, 1},      {2012, "TSTa", 1, 5, 2},       {2012, "TSTa", 2, 8, 2},
      {2012, "TSTa", 0, 0, 2},       {2120, "TSwitch", 0, 0, 0},    {2110, "TSwitch", 0, 12, 0},
      {2120, "TSTf", 2, 12, 2},      {2011, "TSSE", 1, 13, 1},      {2011, "TSSE", 2, 0, 1},
      {2011, "TSE", 1, 10, 0},       {2260, "TSSE", 1, 23, 1},      {2211, "TSVaMax", 0, 0, 0},
      {2006, "TSEfdMin", 1, 5, 1},   {2006, "TSEfdMin", 0, 9, 1},   {2006, "TSEfdMin", 2, 0, 1},
  };
  for (const TRow& row : rows) {
    int highest = -1;
    EXPECT_EQ(ExciterClassOfId(row.Id)->HasParameter(Field(row.Field), row.Sub, highest), row.Index)
        << row.Id << " " << row.Field << ":" << row.Sub;
    EXPECT_EQ(highest, row.Highest) << row.Id << " " << row.Field;
  }
}

// The shared headers and descriptions as they are written, the AC exciters' own five, and
// the sub-indexes without a text.
TEST_F(ExciterRecordsTest, HeadersAndDescriptionsStandAsWritten) {
  struct TRow {
    int Id;
    const char* Field;
    int Sub;
    const char* Header;
    const char* Description;
  };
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
      {2671, "TSKf", 3, "", "Rate feedback gain, pu"},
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
  };
  for (const TRow& row : rows) {
    const TTSModelClass* cls = ExciterClassOfId(row.Id);
    const std::uint16_t field = Field(row.Field);
    EXPECT_EQ(WideToUTF8(cls->SGGetColHeader(field, row.Sub, nullptr)), row.Header) << row.Id << " " << row.Field;
    EXPECT_EQ(WideToUTF8(cls->sgGetFieldDescription(field, row.Sub)), row.Description) << row.Id << " " << row.Field;
  }
}

// The class list of names, aux files and the catalogue: the family's order, without the
// generic records and AC7B; a name is found in any letter case and with blanks around it.
TEST_F(ExciterRecordsTest, TheClassListKeepsItsOrderAndTheNamesAreFound) {
  std::vector<const TTSModelClass*> classes;
  ListExciterClasses(classes);
  std::vector<std::string> names;
  for (const TTSModelClass* cls : classes) names.push_back(cls->ModelType());
  EXPECT_EQ(names, (std::vector<std::string>{"SEXS_PTI", "SEXS_GE", "SCRX",   "EXAC1",  "EXAC1A", "EXAC2",  "EXAC3",
                                             "EXAC3A",   "EXAC4",   "EXAC6A", "EXAC8B", "IEEET1", "IEET1A", "IEET1B",
                                             "IEEET2",   "IEEET3",  "IEEET4", "IEEET5", "IEET5A",
                                             "IEEEX1",   "IEEEX2",  "IEEX2A", "IEEEX3", "IEEEX4", "ESAC1A", "ESAC2A",
                                             "ESAC3A",   "ESAC4A",  "ESAC5A", "ESAC6A", "ESDC1A", "ESDC2A"}));
  EXPECT_EQ(ps_.FindTSModelClassByName(nullptr, "AC7B"), nullptr);
  EXPECT_EQ(ps_.FindTSModelClassByName(nullptr, "  ieeet1 "), &TIEEET1Exciter::StaticClass());
  // AC7B is still made from a case file by its id.
  EXPECT_EQ(ExciterClassOfId(2671), &TAC7BExciter::StaticClass());
  EXPECT_EQ(ExciterClassOfId(2000), &TTSGenericExciter::StaticClass());
  EXPECT_EQ(ExciterClassOfId(2999), nullptr);
  // Classes that derive from another keep its place in the tree.
  EXPECT_TRUE(TIEEEX2Exciter::StaticClass().InheritsFrom(TIEEEX1Exciter::StaticClass()));
  EXPECT_TRUE(TESAC4AExciter::StaticClass().InheritsFrom(TEXAC4Exciter::StaticClass()));
  EXPECT_TRUE(TESDC2AExciter::StaticClass().InheritsFrom(TESDCGenericExciter::StaticClass()));
  EXPECT_TRUE(TEXAC1AExciter::StaticClass().InheritsFrom(TEXACGenericExciter::StaticClass()));
  EXPECT_TRUE(TIEEET1Exciter::StaticClass().InheritsFrom(TTSGenericExciter::StaticClass()));
}

TEST_F(ExciterRecordsTest, DefaultsAndChecks) {
  // A new IEEET1 holds its fourteen defaults.
  const std::unique_ptr<TTSGenericObject> t1 = Make(TIEEET1Exciter::StaticClass());
  const double defaults[] = {0, 50, 0.02, 1, -1, -0.06, 0.6, 0.09, 1.46, 0, 2.8, 0.04, 3.73, 0.33};
  for (int i = 1; i <= 14; ++i) EXPECT_EQ(t1->GetParameterValue(i), static_cast<float>(defaults[i - 1])) << i;
  EXPECT_EQ(t1->ModelClass().NumberOfParameters(), 14);
  // IEEEX2's parameter 12 is Tf2 at 0.3; ESDC2A has ESDC's list.
  EXPECT_EQ(Make(TIEEEX2Exciter::StaticClass())->GetParameterValue(12), 0.3F);
  const std::unique_ptr<TTSGenericObject> esdc2a = Make(TESDC2AExciter::StaticClass());
  EXPECT_EQ(esdc2a->GetParameterValue(14), 0.08F);
  EXPECT_EQ(esdc2a->GetParameterValue(15), 3.7F);
  // EXAC1A has defaults of its own; EXAC3A's KL1 is 0.6.
  EXPECT_EQ(Make(TEXAC1AExciter::StaticClass())->GetParameterValue(6), 14.0F);
  EXPECT_EQ(Make(TEXAC3AExciter::StaticClass())->GetParameterValue(23), 0.6F);

  struct TRow {
    int Id;
    int Index;
    double Value;
    double Step;
    bool AutoCorrect;
    int Result;
    const char* Message;  // its start, or null for no message
  };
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
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.Id) + " parameter " + std::to_string(row.Index) + " = " +
                 std::to_string(row.Value));
    const std::unique_ptr<TTSGenericObject> record = Make(*ExciterClassOfId(row.Id));
    std::string message;
    EXPECT_EQ(Check(*record, row.Index, row.Value, row.Step, message, row.AutoCorrect), row.Result) << message;
    if (row.Message == nullptr)
      EXPECT_EQ(message, "");
    else
      EXPECT_EQ(message.rfind(row.Message, 0), 0U) << message;
  }
  // The corrected value is two time steps.
  std::string message;
  Check(*t1, 7, 0, 0.01, message, true);
  EXPECT_FLOAT_EQ(static_cast<float>(t1->GetParameterValue(7)), 0.02F);
}

// A GE record stops after its fewest values: the reader asks for each missing position.
TEST_F(ExciterRecordsTest, GERecordsTakeTheirPositionsAndMissingDefaults) {
  const auto fill = [](TTSGenericObject& r, int count) {
    for (int p = 1; p <= count; ++p) r.SetParameterValueByGEIndex(p, 0.5 * p);
  };
  const auto complete = [](TTSGenericObject& r, int from) {
    std::vector<std::string> notes;
    for (int p = from; p <= r.ModelClass().GEDYD_MaxParameters(); ++p) notes.push_back(r.GEDYD_SetMissingParameterDefault(p));
    return notes;
  };
  // EXAC1: positions 6 and 7 are VAMAX and VAMIN, 18 and 19 VRMAX and VRMIN (copied).
  const std::unique_ptr<TTSGenericObject> exac1 = Make(TEXAC1Exciter::StaticClass());
  fill(*exac1, 17);
  EXPECT_EQ(complete(*exac1, 18), (std::vector<std::string>{" [Vrmax=Vamax=3.000000]", " [Vrmin=Vamin=3.500000]"}));
  EXPECT_EQ(exac1->GetParameterValue(18), 3.0F);
  EXPECT_EQ(exac1->GetParameterValue(19), 3.5F);
  EXPECT_EQ(exac1->GetParameterValue(6), 3.0F);
  EXPECT_EQ(exac1->GetParameterValue(8), 4.0F);
  exac1->SetParameterValue(6, 9);
  EXPECT_EQ(exac1->GetParameterValueByGEIndex(18), 9.0F);
  EXPECT_EQ(exac1->GetParameterValueByGEIndex(6), 3.0F);
  // EXAC1A: positions are the indexes.
  const std::unique_ptr<TTSGenericObject> exac1a = Make(TEXAC1AExciter::StaticClass());
  fill(*exac1a, 17);
  for (int i = 1; i <= 17; ++i) EXPECT_EQ(exac1a->GetParameterValue(i), 0.5F * i) << i;
  // EXAC3A of 22 values: KL1 0.59 (not 0.6), KFA as KF.
  const std::unique_ptr<TTSGenericObject> exac3a = Make(TEXAC3AExciter::StaticClass());
  fill(*exac3a, 22);
  EXPECT_EQ(complete(*exac3a, 23), (std::vector<std::string>{" [kl1=0.59]", " [kfa=kf=5.500000]"}));
  EXPECT_EQ(exac3a->GetParameterValue(23), 0.59F);
  EXPECT_EQ(exac3a->GetParameterValue(24), 5.5F);
  // EXAC3: the exciter current limit; EXAC8B: the compensation without notes.
  const std::unique_ptr<TTSGenericObject> exac3 = Make(TEXAC3Exciter::StaticClass());
  EXPECT_EQ(complete(*exac3, 23), (std::vector<std::string>{" [ifmx=999]"}));
  const std::unique_ptr<TTSGenericObject> exac8b = Make(TEXAC8BExciter::StaticClass());
  exac8b->SetParameterValue(18, 1);
  EXPECT_EQ(complete(*exac8b, 18), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(exac8b->GetParameterValue(18), 0);
  // SEXS_GE of 6 values: KC 0, TC 0, EFDMIN -5, EFDMAX 5, TR 0.
  const std::unique_ptr<TTSGenericObject> sexs = Make(TSimplifiedExciterGE::StaticClass());
  for (int i = 7; i <= 11; ++i) sexs->SetParameterValue(i, 9);
  EXPECT_EQ(complete(*sexs, 7),
            (std::vector<std::string>{" [kc=0]", " [tc=0]", " [efdmin=-5]", " [efdmax=5]", " [tr=0]"}));
  for (const auto& [index, value] : std::vector<std::pair<int, float>>{{7, 0}, {8, 0}, {9, -5}, {10, 5}, {11, 0}})
    EXPECT_EQ(sexs->GetParameterValue(index), value) << index;
  // ESDC2A of 16 values: UEL and EXCLIM 0.
  const std::unique_ptr<TTSGenericObject> esdc = Make(TESDC2AExciter::StaticClass());
  esdc->SetParameterValue(17, 2);
  EXPECT_EQ(complete(*esdc, 17), (std::vector<std::string>{" [uelin=0]", " [exclim=0]"}));
  EXPECT_EQ(esdc->GetParameterValue(17), 0);
  // ESAC1A's speed factor is noted, ESAC2A's keeps its value without a note.
  EXPECT_EQ(complete(*Make(TESAC1AExciter::StaticClass()), 20), (std::vector<std::string>{" [spdmlt=0]"}));
  EXPECT_EQ(complete(*Make(TESAC2AExciter::StaticClass()), 23), (std::vector<std::string>{""}));
  // ESAC6A's positions 12 to 16 are remapped.
  const TTSModelClass& esac6a = TESAC6AExciter::StaticClass();
  EXPECT_EQ(esac6a.GEDYD_GetIndexFromGEIndex(15), 12);
  EXPECT_EQ(esac6a.GEDYD_GetIndexFromGEIndex(12), 13);
  int sub = 0;
  EXPECT_EQ(esac6a.ParameterByIndex(esac6a.GEDYD_GetIndexFromGEIndex(12), true, sub), Field("TSKh"));
  EXPECT_EQ(complete(*Make(esac6a), 24), (std::vector<std::string>{""}));
}

// Framed records of the native file: every class written with non-default values reads back
// the same through the exciter reader and writes the same bytes, at every version that
// carries generator model blocks; before 181 each vector carries its count.
TEST_F(ExciterRecordsTest, EveryClassRoundTripsThroughTheNativeRecord) {
  for (const TClassRow& row : ClassRows()) {
    const TTSModelClass& cls = *ExciterClassOfId(row.Id);
    const std::unique_ptr<TTSGenericObject> record = Make(cls);
    for (int i = 1; i <= cls.NumberOfAllParameters(); ++i) record->SetParameterValue(i, 0.25 * i + 0.125);
    record->SetActive(false);
    for (const int version : {166, 180, 181, 229, 230}) {
      SCOPED_TRACE(cls.ModelType() + " " + std::to_string(version));
      const Bytes bytes = Written(*record, version);
      TTSExciterList list;
      std::string error;
      ASSERT_TRUE(ReadList(bytes, version, 1, list, error)) << error;
      ASSERT_EQ(list.GetCount(), 1);
      EXPECT_EQ(&list.GetItem(0)->Class(), &cls);
      EXPECT_FALSE(list.GetItem(0)->IsActive());
      for (int i = 1; i <= cls.NumberOfAllParameters(); ++i)
        EXPECT_EQ(list.GetItem(0)->GetParameterValue(i), record->GetParameterValue(i)) << i;
      EXPECT_EQ(Written(*list.GetItem(0), version), bytes);
    }
  }
  // Before 181 the singles follow their count; from 181 the counts stand in the header.
  const std::unique_ptr<TTSGenericObject> t1 = Make(TIEEET1Exciter::StaticClass());
  const Bytes old = Written(*t1, 180);
  const Bytes now = Written(*t1, 230);
  const std::size_t body = 2 + 2 + 2 + 4 + 2 + gen_->GetID().size();  // id, size, header, bus, ID
  std::int32_t count = 0;
  std::memcpy(&count, old.data() + body, 4);
  EXPECT_EQ(count, 14);
  EXPECT_EQ(old.size(), 2 + 2 + (2 + 4 + 2 + gen_->GetID().size()) + 4 + 14 * 4);
  EXPECT_EQ(now.size(), 2 + 4 + (2 + 4 + 2 + gen_->GetID().size()) + 2 + 8 + 14 * 4);
}

// The factory: a count of 0 reads nothing and one of 255 reads 255 records; of two records
// of one model the second stays; the generic id makes the generic record; an unknown id is
// skipped by its size (2 bytes before 230, 4 from 230) and logged.
TEST_F(ExciterRecordsTest, TheReaderKeepsTheLastOfAModelAndSkipsUnknownIds) {
  for (const int version : {229, 230}) {
    SCOPED_TRACE(version);
    std::string error;
    TTSExciterList none;
    ASSERT_TRUE(ReadList({}, version, 0, none, error));
    EXPECT_EQ(none.GetCount(), 0);

    const std::unique_ptr<TTSGenericObject> first = Make(TIEEET1Exciter::StaticClass());
    const std::unique_ptr<TTSGenericObject> second = Make(TIEEET1Exciter::StaticClass());
    second->SetParameterValue(2, 77);
    Bytes bytes = Written(*first, version);
    const Bytes unknown = test::FramedRecord(2999, version, Bytes(40, 7));
    bytes.insert(bytes.end(), unknown.begin(), unknown.end());
    const std::unique_ptr<TTSGenericObject> generic = Make(TTSGenericExciter::StaticClass());
    for (const TTSGenericObject* r : {second.get(), generic.get()}) {
      const Bytes b = Written(*r, version);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    EXPECT_EQ(unknown.size(), 2 + (version < 230 ? 2 : 4) + 40U);
    TTSExciterList list;
    test::TRecordingLog log;
    IKyLogSink* const former = SetThreadLogSink(&log);
    const bool read = ReadList(bytes, version, 4, list, error);
    SetThreadLogSink(former);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItem(0)->ModelType(), "IEEET1");
    EXPECT_EQ(list.GetItem(0)->GetParameterValue(2), 77);
    EXPECT_EQ(list.GetItem(1)->ModelType(), "Generic");
    EXPECT_EQ(list.GetItem(1)->ModelClass().NumberOfAllParameters(), 0);
    EXPECT_FALSE(list.GetItem(1)->FullySupported());
    EXPECT_EQ(log.Count("Unknown exciter model found with Model ID  2999.  Please contact Korvantine for assistance."),
              1);

    Bytes many;
    for (int k = 0; k < 255; ++k) {
      const Bytes b = Written(*Make(*ExciterClassOfId(k % 2 ? 2010 : 2005)), version);
      many.insert(many.end(), b.begin(), b.end());
    }
    TKyMemoryStream in(many);
    TTSExciterList full;
    ASSERT_TRUE(GetTSModelReader(TTSGenModelFamily::Exciter)(in, version, 255, ps_, *gen_, full, error)) << error;
    EXPECT_EQ(in.Position(), in.Size());
    EXPECT_EQ(full.GetCount(), 2);
  }
}

}  // namespace exciter_records_test
}  // namespace ky
