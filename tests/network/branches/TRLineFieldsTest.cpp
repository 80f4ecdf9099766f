#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "foundation/NumberFormat.h"
#include "objects/FieldTypeTable.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace tr_line_fields_test {

// Field ids used below.
constexpr std::uint16_t kLineStatus = 119, kLineR = 120,
                        kLineXfmr = 123, kLineTap = 124, kLineAMVA = 126,
                        kLineBMVA = 127, kLineCMVA = 128, kLineMW = 132, kLineXFType = 147,
                        kLinePTDF = 149, kLinePTDFMaxMW = 151, kLineLength = 297,
                        kLineMonEle = 450, kLSName = 460, kSeriesCapStatus = 503,
                        kXFAuto = 154, kXFRegBus = 155, kXFRegMax = 159,
                        kXFTapMin = 160, kLPOPFConstraint = 388,
                        kBranchSeqX = 882, kXFFixedTap = 1225, kBranchDeviceType = 2607,
                        kOwnerName = 305, kIslandNumber = 435,
                        kLineConductorType = 2642, kXFConfiguration = 1124,
                        kXFTableNum = 163, kOwnerNum = 304, kConsolidateBranch = 2608,
                        kPVTrackLimits2 = 1625;

std::string Named(int n) {
  std::string name = "B";
  name += std::to_string(n);
  return name;
}

// Buses 1, 2 (138 kV, areas 1 and 2) and 3 (69 kV, area 1), with bus 2 at -5 degrees so
// that branches carry flows.
class TRLineFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ps_.InsertBus(new TBus(&ps_, Named(1), 1, 1, 1, KyBusTypeLoad, 1.02, 0.0, 138.0F, 0, 0), true);
    ps_.InsertBus(new TBus(&ps_, Named(2), 2, 2, 1, KyBusTypeLoad, 0.99, -5.0, 138.0F, 0, 0), true);
    ps_.InsertBus(new TBus(&ps_, Named(3), 3, 1, 1, KyBusTypeLoad, 1.00, -2.0, 69.0F, 0, 0), true);
  }
  void TearDown() override {
    std::string message;
    TTesEnvironmentOptions::setMeasurementUnits(0, message);
    ps_.SetModelMode(0, false);
  }
  TBus* Bus(int n) const { return ps_.GetBusByNumber(n); }
  TTRLine* Add(int from, int to, const std::string& ckt, double tap = 1.0,
               std::int16_t type = KyXFTypeFixed) {
    TTRLine* cursor = nullptr;
    TBranchRatings ratings{};
    ratings[0] = 1.0F;
    ratings[1] = 1.2F;
    auto* branch = new TTRLine(Bus(from), Bus(to), ckt, type, from, to, 0.01, 0.1, 0.02, tap, 0,
                               ratings, 1, cursor, false);
    EXPECT_TRUE(ps_.InsertBranch(branch));
    return branch;
  }
  TTRLine* Line() { return Add(1, 2, "1"); }
  TTRLine* Transformer(std::int16_t type = KyXFTypeLTC) {
    TTRLine* xf = Add(1, 3, "1", 1.025, type);
    xf->XFData()->SetRegBus(Bus(3));
    xf->XFData()->SetNominalKVFrom(138.0F);
    xf->XFData()->SetNominalKVTo(69.0F);
    return xf;
  }

  // Every offered field and location with its text (6 decimals: the precision files use).
  static std::map<std::pair<int, int>, std::string> Snapshot(const TTRLine& b) {
    std::map<std::pair<int, int>, std::string> texts;
    const TKyObjectClass& cls = b.Class();
    for (int ft = 0; ft <= KyMaxFieldType(); ++ft) {
      int highest = 0;
      if (cls.SGGetFieldAvail(static_cast<std::uint16_t>(ft), 0, highest, nullptr).empty()) continue;
      for (int loc = 0; loc <= highest; ++loc)
        texts[{ft, loc}] = b.SGGetField(static_cast<std::uint16_t>(ft), loc, 0, 6);
    }
    return texts;
  }

  TOPFSystem ps_{"Fields"};
};

// The owner fields' captions number the four owners " 1" to " 4" after the field's own
// text; a fifth owner has no caption.
TEST_F(TRLineFieldsTest, OwnerCaptionsNumberTheFourOwners) {
  const TKyObjectClass& cls = TTRLine::StaticClass();
  constexpr std::uint16_t kOwnPercent = 311;
  for (const std::uint16_t ft : {kOwnerNum, kOwnerName, kOwnPercent}) {
    int highest = -1;
    const std::u16string first = cls.SGGetFieldAvail(ft, 0, highest, nullptr);
    const std::u16string fourth = cls.SGGetFieldAvail(ft, 3, highest, nullptr);
    EXPECT_EQ(highest, 3) << ft;
    ASSERT_NE(first.find(u" 1"), std::u16string::npos) << ft;
    EXPECT_EQ(fourth, first.substr(0, first.find(u" 1")) + u" 4" + first.substr(first.find(u" 1") + 2)) << ft;
    EXPECT_TRUE(cls.SGGetFieldAvail(ft, 4, highest, nullptr).empty()) << ft;
  }
}

TEST_F(TRLineFieldsTest, CaptionsLocationsAndNormalisation) {
  const TKyObjectClass& cls = TTRLine::StaticClass();
  int highest = -1;
  const std::u16string caption = cls.SGGetFieldAvail(kLineAMVA, 3, highest, nullptr);
  EXPECT_EQ(highest, 7);
  EXPECT_NE(caption.find(u"D MVA"), std::u16string::npos);
  EXPECT_TRUE(cls.SGGetFieldAvail(kLineAMVA, 8, highest, nullptr).empty());
  // Terminal-bus fields at both ends, end fields with the end's piece.
  EXPECT_FALSE(cls.SGGetFieldAvail(1, 1, highest, nullptr).empty());
  EXPECT_EQ(highest, 1);
  EXPECT_NE(cls.SGGetFieldAvail(1, 0, highest, nullptr), cls.SGGetFieldAvail(1, 1, highest, nullptr));
  // LinePTDF above location 1 has no header.
  EXPECT_TRUE(cls.SGGetColHeader(kLinePTDF, 2, nullptr).empty());

  std::uint16_t ft = kLineBMVA;
  int loc = 0;
  cls.NormalizeFieldType(ft, loc);
  EXPECT_EQ(ft, kLineAMVA);
  EXPECT_EQ(loc, 1);
  ft = kLineCMVA;
  cls.NormalizeFieldType(ft, loc);
  EXPECT_EQ(loc, 2);
  EXPECT_TRUE(cls.AllowsAnyLocation(2943));
  EXPECT_TRUE(cls.AllowsAnyLocation(2945));

  // GE data are not shown: no EPC field is offered.
  ASSERT_FALSE(GetShowGEDataInGrids());
  for (int ge = 1994; ge <= 2008; ++ge)
    EXPECT_TRUE(cls.SGGetFieldAvail(static_cast<std::uint16_t>(ge), 0, highest, nullptr).empty());
}

TEST_F(TRLineFieldsTest, LineShuntAndCorrectionTableCaptions) {
  const TKyObjectClass& shunt = TLineShunts::StaticClass();
  const TKyObjectClass& branch = TTRLine::StaticClass();
  int highest = 0;
  int ignored = 0;
  for (int loc : {0, 1}) {
    EXPECT_EQ(shunt.SGGetFieldAvail(KyFieldLineShuntMW, loc, highest, nullptr),
              branch.SGGetFieldAvail(KyFieldLineShuntMW, loc, ignored, nullptr));
    EXPECT_EQ(highest, 2);
  }
  EXPECT_FALSE(shunt.SGGetFieldAvail(KyFieldLineShuntMW, 2, highest, nullptr).empty());
  EXPECT_TRUE(shunt.SGGetFieldAvail(KyFieldLineShuntMW, 3, highest, nullptr).empty());
  EXPECT_FALSE(shunt.SGGetFieldAvail(KyFieldLineShuntID, 0, highest, nullptr).empty());
  EXPECT_EQ(shunt.SGGetFieldAvail(kLineR, 0, highest, nullptr),
            branch.SGGetFieldAvail(kLineR, 0, ignored, nullptr));

  const TKyObjectClass& table = TXFCorrection::StaticClass();
  const std::u16string tap7 = table.SGGetFieldAvail(KyFieldXFCorTap, 7, highest, nullptr);
  EXPECT_EQ(highest, 49);
  ASSERT_GE(tap7.size(), 2U);
  EXPECT_EQ(tap7.substr(tap7.size() - 2), u" 7");
  const std::u16string header = table.SGGetColHeader(KyFieldXFCorFactor, 12, nullptr);
  EXPECT_EQ(header.substr(header.size() - 2), u"12");
  const std::u16string description = table.sgGetFieldDescription(KyFieldXFCorTap, 7);
  EXPECT_EQ(description.substr(description.size() - 8), u"7 ... 49");
  EXPECT_TRUE(table.SGGetFieldAvail(KyFieldXFCorTap, 50, highest, nullptr).empty());
  EXPECT_FALSE(table.SGGetFieldAvail(KyFieldXFCorTableName, 0, highest, nullptr).empty());
}

// Writing any shown text back leaves every field as it was: a line, an open line, a line
// open at one end, transformers of each control type and a branch with a base case.
TEST_F(TRLineFieldsTest, WritingDisplayedTextsBackChangesNothing) {
  std::vector<TTRLine*> branches;
  branches.push_back(Line());
  TTRLine* open = Add(2, 1, "2");
  open->SetStatus(KyBranchStatusOpen);
  branches.push_back(open);
  TTRLine* oneEnd = Add(1, 2, "3");
  oneEnd->SetStatus(2);
  oneEnd->SetPhase(3.0);  // a phase without transformer data
  branches.push_back(oneEnd);
  branches.push_back(Transformer(KyXFTypeLTC));
  TTRLine* ps = Add(2, 3, "1", 1.0, KyXFTypePhase);
  ps->SetPhase(4.5);
  ps->SetOPFConstraintState(2);  // stored, but not shown for the unmonitored branch below
  ps->SetLimitGroup(-2);
  branches.push_back(ps);
  TTRLine* mvar = Add(3, 1, "2", 0.98, KyXFTypeMvar);
  branches.push_back(mvar);
  TBCTRLine bc;
  TTRLine* withBase = Add(2, 3, "2");
  bc.CaptureFrom(*withBase);
  withBase->SetR(0.02);
  withBase->SetBaseCaseRecord(&bc);
  branches.push_back(withBase);

  for (int mode : {0, 2}) {
    ps_.SetModelMode(mode, false);
    for (TTRLine* b : branches) {
      const auto before = Snapshot(*b);
      const std::uint8_t status = b->GetStatusByte();
      const bool isXF = b->IsTransformer();
      for (const auto& [key, text] : before) {
        b->PutData(static_cast<std::uint16_t>(key.first), text, key.second);
        const auto after = Snapshot(*b);
        ASSERT_EQ(after, before) << "field " << KyFieldCapRec(key.first).VariableName << ":"
                                 << key.second << " written '" << text << "' mode " << mode
                                 << " on " << b->whoAmI(0, 0);
      }
      EXPECT_EQ(b->GetStatusByte(), status);
      EXPECT_EQ(b->IsTransformer(), isXF);
    }
  }
  EXPECT_EQ(ps->GetOPFConstraintState(), 2);
}

TEST_F(TRLineFieldsTest, WritesOfLineFields) {
  TTRLine* b = Line();
  // Ratings by location and by the B / C fields.
  EXPECT_TRUE(b->PutData(kLineBMVA, "150"));
  EXPECT_FLOAT_EQ(static_cast<float>(b->GetRatingMVA(2)), 1.5F);
  EXPECT_EQ(b->SGGetField(kLineAMVA, 1, 0, 1), "150.0");
  EXPECT_TRUE(b->PutData(kLineAMVA, "80", 7));
  EXPECT_FLOAT_EQ(static_cast<float>(b->GetRatingMVA(8)), 0.8F);

  // A number that does not parse is refused and changes nothing.
  EXPECT_FALSE(b->PutData(kLineAMVA, "abc", 0));
  EXPECT_FLOAT_EQ(static_cast<float>(b->GetRatingMVA(1)), 1.0F);
  EXPECT_FALSE(b->PutData(kLineR, "", 0));
  EXPECT_FLOAT_EQ(static_cast<float>(b->GetR()), 0.01F);

  // Taps of 1 and 0 leave a line a line; another tap makes it a fixed transformer.
  EXPECT_TRUE(b->PutData(kLineTap, "1"));
  EXPECT_TRUE(b->PutData(kLineTap, "0"));
  EXPECT_FALSE(b->IsTransformer());
  b->SetIsSeriesCap(true);
  EXPECT_TRUE(b->PutData(kLineTap, "1.05"));
  ASSERT_TRUE(b->IsTransformer());
  EXPECT_FALSE(b->IsSeriesCap());
  EXPECT_EQ(b->SGGetField(kLineXFType, 0, 0, 0), "Fixed");
  EXPECT_EQ(b->GetStoredDeviceType(), KyBranchDeviceTransformer);

  // Length in km when metric.
  std::string message;
  ASSERT_TRUE(TTesEnvironmentOptions::setMeasurementUnits(1, message));
  EXPECT_TRUE(b->PutData(kLineLength, "10"));
  EXPECT_NEAR(b->GetLength(), 6.2137, 1e-4);
  EXPECT_EQ(b->SGGetField(kLineLength, 0, 0, 2), "10.00");

  // PTDF: location 2 has no value.
  EXPECT_TRUE(b->PutData(kLinePTDF, "25", 1));
  EXPECT_FLOAT_EQ(b->GetPTDFTo(), 0.25F);
  bool valid = true;
  EXPECT_EQ(b->SGGetValue(kLinePTDF, 2, 0, valid), 0);
  EXPECT_FALSE(valid);
  EXPECT_EQ(b->SGGetField(kLinePTDF, 2, 0, 2), "");

  // Status through the status names; series-capacitor bypass.
  EXPECT_TRUE(b->PutData(kLineStatus, "Open"));
  EXPECT_TRUE(b->IsOpen());
  EXPECT_TRUE(b->PutData(kLineStatus, "closed"));
  EXPECT_TRUE(b->IsClosed());
  EXPECT_TRUE(b->PutData(kSeriesCapStatus, "bypassed"));
  EXPECT_FALSE(b->GetNotBypassed());
  EXPECT_EQ(b->SGGetField(kSeriesCapStatus, 0, 0, 0), "Bypassed");
  EXPECT_FALSE(b->PutData(kSeriesCapStatus, "x"));
  EXPECT_FALSE(b->GetNotBypassed());

  // The consolidate flag is kept when a file gives it before the device type.
  TTRLine* sw = Add(2, 1, "5");
  EXPECT_TRUE(sw->PutData(kConsolidateBranch, "YES"));
  EXPECT_TRUE(sw->PutData(kBranchDeviceType, "Breaker"));
  EXPECT_EQ(sw->SGGetField(kConsolidateBranch, 0, 0, 0), "YES");

  // Read-only fields refuse writes.
  EXPECT_FALSE(b->PutData(kIslandNumber, "3"));
  EXPECT_FALSE(b->PutData(kLineMW, "50", 2));
  EXPECT_TRUE(ps_.GetModified());
}

TEST_F(TRLineFieldsTest, TransformerFieldsAndTypes) {
  // LineXFType "p" on a plain line makes a phase shifter with its defaults.
  TTRLine* line = Line();
  EXPECT_TRUE(line->PutData(kLineXFType, "p"));
  ASSERT_TRUE(line->IsTransformer());
  EXPECT_EQ(line->GetXFType(), KyXFTypePhase);
  EXPECT_FLOAT_EQ(line->XFData()->GetTapMin(), -30.0F);
  EXPECT_FLOAT_EQ(line->XFData()->GetTapMax(), 30.0F);
  EXPECT_FLOAT_EQ(line->XFData()->GetTapStep(), 1.0F);
  // "L" on the phase shifter changes the type only: the regulation limits stay.
  const float regMin = line->XFData()->GetRegMin();
  const float regMax = line->XFData()->GetRegMax();
  EXPECT_TRUE(line->PutData(kLineXFType, "L"));
  EXPECT_EQ(line->GetXFType(), KyXFTypeLTC);
  EXPECT_FLOAT_EQ(line->XFData()->GetRegMin(), regMin);
  EXPECT_FLOAT_EQ(line->XFData()->GetRegMax(), regMax);
  EXPECT_FALSE(line->PutData(kLineXFType, "Q"));

  // Transformer fields of a line: no value, writes ignored but handled.
  TTRLine* plain = Add(2, 1, "4");
  bool valid = true;
  plain->SGGetValue(kXFTapMin, 0, 0, valid);
  EXPECT_FALSE(valid);
  EXPECT_EQ(plain->SGGetField(kXFRegBus, 0, 5, 0), "    0");
  EXPECT_EQ(plain->SGGetField(kXFTableNum, 0, 5, 0), "");
  EXPECT_EQ(plain->SGGetField(kOwnerNum, 3, 4, 0), "");  // past the last share
  EXPECT_TRUE(plain->PutData(kXFTapMin, "0.9"));
  EXPECT_FALSE(plain->IsTransformer());
  EXPECT_EQ(plain->SGGetField(kXFAuto, 0, 0, 0), "NO ");

  // XFFixedTap:1 from 1.0 to 1.05 rescales tap, R and X.
  TTRLine* xf = Transformer();
  xf->SetTap(1.0);
  EXPECT_TRUE(xf->PutData(kXFFixedTap, "1.05", 1));
  EXPECT_NEAR(xf->GetTap(), 0.952381, 1e-6);
  EXPECT_NEAR(xf->GetR(), 0.01 * 1.1025, 1e-7);
  EXPECT_NEAR(xf->GetX(), 0.1 * 1.1025, 1e-6);
  EXPECT_NEAR(xf->XFData()->GetTapMax(), 1.5 / 1.05, 1e-6);

  // XFRegBus: a known bus is taken, an unknown number changes nothing.
  EXPECT_TRUE(xf->PutData(kXFRegBus, "1"));
  EXPECT_EQ(xf->XFData()->GetRegBus(), Bus(1));
  EXPECT_TRUE(xf->PutData(kXFRegBus, "999"));
  EXPECT_EQ(xf->XFData()->GetRegBus(), Bus(1));

  // XFAuto: OPF only for phase shifters.
  EXPECT_TRUE(xf->PutData(kXFAuto, "no"));
  EXPECT_EQ(xf->XFData()->GetXFAuto(), KyXFAutoNo);
  EXPECT_TRUE(xf->PutData(kXFAuto, "OPF"));
  EXPECT_EQ(xf->XFData()->GetXFAuto(), KyXFAutoNo);

  // Regulation limits of an Mvar transformer are shown in MW-base units.
  TTRLine* mvar = Add(3, 2, "1", 1.0, KyXFTypeMvar);
  mvar->SetIsTransformer(true);
  mvar->SetXFType(KyXFTypeMvar);
  EXPECT_TRUE(mvar->PutData(kXFRegMax, "40"));
  EXPECT_FLOAT_EQ(mvar->XFData()->GetRegMax(), static_cast<float>(40.0 / GetDisplaySBase()));

  // The impedance base: R on the transformer base written back converts exactly.
  TTRLine* t2 = Transformer();
  t2->XFData()->SetNominalKVTo(69.0F * 1.05F);
  EXPECT_NEAR(t2->XFData()->GetImpedanceBaseRatio(), 1.1025, 1e-5);
  bool ok = false;
  const double rOnXF = static_cast<double>(t2->SGGetValue(kLineR, 1, 0, ok));
  ASSERT_TRUE(ok);
  EXPECT_NEAR(rOnXF, t2->GetR() / 1.1025, 1e-7);
  EXPECT_TRUE(t2->PutData(kLineR, "0.02", 1));
  EXPECT_NEAR(t2->GetR(), 0.02 * 1.1025, 1e-7);
}

TEST_F(TRLineFieldsTest, SequenceDataKeptOnlyWhenNotDefault) {
  TTRLine* b = Line();
  const double defaultX0 = std::round(2.5 * b->GetX() * 1e5) / 1e5;
  EXPECT_TRUE(b->PutData(kBranchSeqX, FormatRealWithDecimalsDot(0, 5, defaultX0)));
  EXPECT_EQ(b->GetSequenceData(), nullptr);
  EXPECT_TRUE(b->PutData(kBranchSeqX, FormatRealWithDecimalsDot(0, 6, defaultX0 + 2e-6)));
  ASSERT_NE(b->GetSequenceData(), nullptr);
  EXPECT_TRUE(b->PutData(kBranchSeqX, FormatRealWithDecimalsDot(0, 6, defaultX0)));
  EXPECT_EQ(b->GetSequenceData(), nullptr);

  // A transformer without data shows the connection its phase shift implies; each one
  // written is kept, and the shown one written back drops the data.
  TTRLine* xf = Transformer();
  EXPECT_EQ(xf->SGGetField(kXFConfiguration, 0, 0, 0), "Wye - Wye");
  EXPECT_TRUE(xf->PutData(kXFConfiguration, "Delta - Wye"));
  ASSERT_NE(xf->GetSequenceData(), nullptr);
  EXPECT_EQ(xf->SGGetField(kXFConfiguration, 0, 0, 0), "Delta - Wye");
  EXPECT_FALSE(xf->PutData(kXFConfiguration, "nonsense"));
  EXPECT_TRUE(xf->PutData(kXFConfiguration, "Gwye - Gwye"));
  ASSERT_NE(xf->GetSequenceData(), nullptr);
  EXPECT_EQ(xf->GetSequenceData()->Configuration, 3);
  EXPECT_EQ(xf->SGGetField(kXFConfiguration, 0, 0, 0), "Gwye - Gwye");
  EXPECT_TRUE(xf->PutData(kXFConfiguration, "Wye - Wye"));
  EXPECT_EQ(xf->GetSequenceData(), nullptr);
  xf->SetPhase(30);
  EXPECT_EQ(xf->SGGetField(kXFConfiguration, 0, 0, 0), "Delta - Gwye");
}

TEST_F(TRLineFieldsTest, ValidityReasons) {
  TTRLine* b = Line();
  std::string reason;
  b->SetStatus(KyBranchStatusOpen);
  EXPECT_EQ(b->CheckValidity(0, kLineR, 0, reason), 0);
  EXPECT_EQ(reason, "Line not in-service");
  EXPECT_EQ(b->SGGetField(kLineStatus, 0, 0, 0), "Open");
  b->SetStatus(KyBranchStatusClosed);
  EXPECT_EQ(b->CheckValidity(0, kLineR, 0, reason), 1);
  EXPECT_EQ(reason, "");

  // Monitoring in fact: a branch with a radial terminal is not monitored when radial
  // elements are ignored.
  ASSERT_TRUE(TLimMonOptions::setLMS_IgnoreRadial(false));
  EXPECT_EQ(b->SGGetField(kLineMonEle, 1, 0, 0), "YES");
  ASSERT_TRUE(TLimMonOptions::setLMS_IgnoreRadial(true));
  EXPECT_EQ(b->SGGetField(kLineMonEle, 1, 0, 0), "NO ");
  TLimMonOptions::setLMS_IgnoreRadial(false);

  b->SetLimitGroup(-3);
  EXPECT_EQ(b->CheckValidity(0, kLSName, 0, reason), -1);
  EXPECT_EQ(reason, "Monitor Branch Flow is set to NO");
  b->SetLimitGroup(0);
  EXPECT_EQ(b->CheckValidity(0, kLineMonEle, 0, reason), -1);
  EXPECT_EQ(reason, "Branch is not assigned to a limit group");

  // A fixed transformer is never under control, whatever the options say.
  TTRLine* xf = Transformer(KyXFTypeFixed);
  TTesSolutionOptions::setChkTaps(true);
  EXPECT_EQ(xf->CheckValidity(0, kXFAuto, 0, reason), -1);
  EXPECT_EQ(reason, "Transformer is modeled as a fixed tap (i.e., not an LTC or phase shifter)");
  TTRLine* ltc = Transformer(KyXFTypeLTC);
  TTesSolutionOptions::setChkTaps(false);
  EXPECT_EQ(ltc->CheckValidity(0, kXFAuto, 0, reason), -1);
  EXPECT_EQ(reason, "LTC transformer control is disabled in the Case Power Flow Solution Options");
  TTesSolutionOptions::setChkTaps(true);

  EXPECT_EQ(b->CheckValidity(0, kBranchDeviceType, 0, reason), 1);
  EXPECT_EQ(xf->CheckValidity(0, kBranchDeviceType, 0, reason), -1);
  EXPECT_EQ(reason, "Branches with device type of Transformer are determined by the power system model.");
  EXPECT_EQ(b->CheckValidity(0, 2608, 0, reason), -1);
  EXPECT_EQ(reason, "Branches with device type of Line can never be consolidated.");
}

TEST_F(TRLineFieldsTest, Toggles) {
  TTRLine* b = Line();
  bool ask = false;
  std::u16string yes;
  std::u16string no;
  b->SetLimitGroup(-3);
  ASSERT_TRUE(b->Toggle(kLineMonEle, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(b->GetLimitGroup(), 3);
  // The case has one limit group: LSName wraps to 1, keeping the sign.
  b->SetLimitGroup(-1);
  ASSERT_TRUE(b->Toggle(kLSName, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(b->GetLimitGroup(), -1);
  EXPECT_TRUE(ask);

  // LineXfmr refuses a branch with a tap other than 1.
  TTRLine* tapped = Transformer(KyXFTypeFixed);
  tapped->SetTap(1.02);
  EXPECT_FALSE(tapped->Toggle(kLineXfmr, 0, false, false, ask, yes, no, ""));
  EXPECT_TRUE(tapped->IsTransformer());
  EXPECT_EQ(tapped->EnterAuthorityLevel(kLineXfmr, 0), KyAuthorityKeyField);

  // XFAuto's caption names the state the next toggle gives.
  TTRLine* ltc = Transformer(KyXFTypeLTC);
  ltc->XFData()->SetXFAuto(KyXFAutoYes);
  ASSERT_TRUE(ltc->Toggle(kXFAuto, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(ltc->XFData()->GetXFAuto(), KyXFAutoNo);
  EXPECT_EQ(yes, u"Yes");

  // Device types cycle Line, Breaker, Disconnector, ZBR, Series Cap.
  b->SetDeviceType(KyBranchDeviceZBR);
  ASSERT_TRUE(b->Toggle(kBranchDeviceType, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(b->GetBranchDeviceType(), KyBranchDeviceSeriesCap);
  EXPECT_TRUE(b->IsSeriesCap());
  ASSERT_TRUE(b->Toggle(kBranchDeviceType, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(b->GetBranchDeviceType(), KyBranchDeviceLine);
  EXPECT_FALSE(b->IsSeriesCap());

  // Status with both forces set stays; OPF constraint cycles from the state shown.
  ASSERT_TRUE(b->Toggle(kLineStatus, 0, true, true, ask, yes, no, ""));
  EXPECT_TRUE(b->IsClosed());
  ASSERT_TRUE(b->Toggle(kLineStatus, 0, false, true, ask, yes, no, ""));
  EXPECT_TRUE(b->IsOpen());
  b->SetStatus(KyBranchStatusClosed);
  b->SetLimitGroup(1);
  ASSERT_TRUE(b->Toggle(kLPOPFConstraint, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(b->SGGetField(kLPOPFConstraint, 0, 0, 0), "Yes");
  EXPECT_EQ(yes, u"Always");
}

TEST_F(TRLineFieldsTest, AuthorityLevels) {
  TTRLine* line = Line();
  TTRLine* xf = Transformer();
  struct Case {
    const TTRLine* Branch;
    std::uint16_t Field;
    int Location;
    int Level;
  };
  const Case cases[] = {
      {line, kLineR, 0, 1000},     {line, kLineR, 1, -1},          {xf, kLineR, 1, 1000},
      {line, kLineR, 2, -1},       {line, kLineAMVA, 3, 10000},    {line, kLSName, 0, 10000},
      {line, kLineMW, 0, 10},      {line, kLineMW, 2, -1},         {line, kLineTap, 0, 10},
      {xf, kLineTap, 0, 1000},     {line, kXFTapMin, 0, -1},       {xf, kXFTapMin, 0, 1000},
      {line, kOwnerName, 0, -1},   {line, kLineMonEle, 0, 1000},   {line, kLineMonEle, 1, -1},
      {line, kLineConductorType, 0, 10}, {xf, kBranchDeviceType, 0, -1},
      {line, kBranchDeviceType, 0, 1000}, {line, kLineStatus, 0, 1000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.Branch->EnterAuthorityLevel(c.Field, c.Location), c.Level)
        << KyFieldCapRec(c.Field).VariableName << ":" << c.Location;
}

TEST_F(TRLineFieldsTest, DisplayModesUseTheBaseCaseRecord) {
  TTRLine* b = Line();
  // Without a record every mode is the present value.
  ps_.SetModelMode(2, false);
  EXPECT_EQ(b->SGGetField(kLineR, 0, 0, 4), "0.0100");
  TBCTRLine bc;
  bc.CaptureFrom(*b);
  b->SetBaseCaseRecord(&bc);
  b->SetR(0.03);
  bool valid = false;
  EXPECT_NEAR(static_cast<double>(b->SGGetValue(kLineR, 0, 2, valid)), 0.02, 1e-7);
  EXPECT_NEAR(static_cast<double>(b->SGGetValue(kLineR, 0, 1, valid)), 0.01, 1e-7);
  EXPECT_NEAR(static_cast<double>(b->SGGetValue(kLineR, 0, 0, valid)), 0.03, 1e-7);
  b->SetStatus(KyBranchStatusOpen);
  EXPECT_EQ(b->SGGetField(kLineStatus, 0, 0, 0), "Open|Closed");
  ps_.SetModelMode(1, false);
  EXPECT_EQ(b->SGGetField(kLineStatus, 0, 0, 0), "Closed");
}

TEST_F(TRLineFieldsTest, LoadingAndTransferUntilTheLimit) {
  TTRLine* b = Line();
  b->SetPTDFFrom(0);
  EXPECT_EQ(b->GetMWTransferUntilLimit(1), 1e10);
  const double p = b->GetMWAtBusOf(0, Bus(1));
  const double q = b->GetMvarAtBusOf(0, Bus(1));
  ASSERT_GT(p, 0);
  b->SetPTDFFrom(0.5);
  const double d = std::sqrt(1.0 - q * q);
  EXPECT_NEAR(b->GetMWTransferUntilLimit(1), (d - p) / 0.5, 1e-9);
  // P above what the rating leaves: nothing more.
  b->SetRatingMVA(1, p * 0.5);
  EXPECT_EQ(b->GetMWTransferUntilLimit(1), 0.0);
  // Mvar alone above the rating leaves no MW (not the negative squared remainder).
  b->SetRatingMVA(1, std::fabs(q) * 0.5);
  b->SetPTDFFrom(-0.5);
  EXPECT_NEAR(b->GetMWTransferUntilLimit(1), std::fabs(p / -0.5), 1e-9);
  // A rating of 0: loading 0, no transfer value.
  b->SetRatingMVA(1, 0);
  EXPECT_EQ(b->GetPercentLoadingOf(0, 1, Bus(1)), 0.0);
  bool valid = true;
  b->SGGetValue(kLinePTDFMaxMW, 0, 0, valid);
  EXPECT_FALSE(valid);
}

TEST_F(TRLineFieldsTest, LoadingTrackInRunMode) {
  TTRLine* b = Line();
  const double mva = b->GetMVAAtBusOf(0, Bus(1));
  const double mva2 = b->GetMVAAtBusOf(0, Bus(2));
  const double larger = std::max(mva, mva2);
  b->SetRatingMVA(1, larger / 0.95);
  b->RecordTrackState(KyTrackPV, KyTrackLoading, 1.0, false);
  b->SetRatingMVA(1, larger / 1.01);
  b->RecordTrackState(KyTrackPV, KyTrackLoading, 2.0, false);
  b->SetRatingMVA(1, larger / 1.02);
  b->RecordTrackState(KyTrackPV, KyTrackLoading, 3.0, false);
  EXPECT_TRUE(b->HasTrackStates(KyTrackPV, KyTrackLoading, true));
  EXPECT_EQ(b->GetTrackStateAt(KyTrackPV, KyTrackLoading, 1.0), 2);
  EXPECT_EQ(b->GetTrackStateAt(KyTrackPV, KyTrackLoading, 2.5), 3);
  EXPECT_EQ(TTRLine::TrackStateText(KyTrackLoading, 3), "At Max");
  b->ClearTrack(KyTrackPV, KyTrackLoading);
  EXPECT_FALSE(b->HasTrackStates(KyTrackPV, KyTrackLoading, false));
  // Two entries were kept: the third step repeated the state.
  b->SetRatingMVA(1, larger / 0.95);
  b->RecordTrackState(KyTrackQV, KyTrackLoading, 1.0, false);
  b->RecordTrackState(KyTrackQV, KyTrackLoading, 2.0, false);
  EXPECT_FALSE(b->HasTrackStates(KyTrackQV, KyTrackLoading, true));

  // The track-limit field reads the state at the run's step values.
  PVRunParameters() = {1.0F, 2.0F};
  b->SetRatingMVA(1, larger / 0.95);
  b->RecordTrackState(KyTrackPV, KyTrackLoading, 1.0, false);
  EXPECT_EQ(b->SGGetField(1625, 1, 0, 0), "Within Limits");
  EXPECT_EQ(b->SGGetField(1625, 0, 0, 0), "");
  // Headers name the step values; location 0 lies outside the list.
  EXPECT_TRUE(TTRLine::StaticClass().SGGetColHeader(kPVTrackLimits2, 0, nullptr).empty());
  EXPECT_EQ(TTRLine::StaticClass().SGGetColHeader(kPVTrackLimits2, 2, nullptr), u" 2.00");
  PVRunParameters().clear();
}

// The limit type and the limit values are in the unit the limit check uses: amps for a line
// between equal voltages only while its limit set treats line limits as equivalent amps.
TEST_F(TRLineFieldsTest, TheLimitTypeAndValuesFollowTheLimitSetsAmpsChoice) {
  TTRLine* line = Line();  // 138 kV at both ends
  TTRLine* xf = Transformer();
  line->SetLimitGroup(1);
  xf->SetLimitGroup(1);
  TLimitSet* set = ps_.GetLimitSet(1);
  ASSERT_NE(set, nullptr);
  const std::uint16_t type = *FindFieldTypeByVariableName("LineLimitType");
  const std::uint16_t value = *FindFieldTypeByVariableName("LineLimitValue");
  const std::uint16_t percent = *FindFieldTypeByVariableName("LineLimitPercent");
  bool valid = false;
  set->SetAmpMVA(KyLimitMVA);
  EXPECT_EQ(line->SGGetField(type, 0, 0, 0), "MVA ");
  EXPECT_EQ(xf->SGGetField(type, 0, 0, 0), "MVA ");
  EXPECT_NEAR(line->SGGetValue(value, 0, 0, valid), 100.0, 1e-6);  // rating A, 1 pu
  const double mvaPercent = line->SGGetValue(percent, 2, 0, valid);
  EXPECT_NEAR(mvaPercent, line->GetMaxMVAFlow(false) * 100.0, 1e-3);
  set->SetAmpMVA(KyLimitAmpMVA);
  EXPECT_EQ(line->SGGetField(type, 0, 0, 0), "Amps");
  EXPECT_EQ(xf->SGGetField(type, 0, 0, 0), "MVA ");
  EXPECT_NEAR(line->SGGetValue(value, 0, 0, valid), 100.0 / (std::sqrt(3.0) * 138.0) * 1000.0, 1e-3);
  EXPECT_NE(line->SGGetValue(percent, 2, 0, valid), mvaPercent);  // amps at 1.02 and 0.99 pu
}

}  // namespace tr_line_fields_test
}  // namespace ky
