#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "options/SolutionOptions.h"
#include "powerflow/RefineVoltageModel.h"

namespace ky {
namespace refine_voltage_model_test {

enum TElement { Transformer, Shunt, Unit };

// One element of the case, refined with area 1 listed (bus 1 in area 1, bus 2 in area 2).
struct TRefineCase {
  const char* Name;
  TElement Element;
  int Control;       // transformer control type or shunt control mode
  float Low, High;   // regulation range (transformer, shunt) or Mvar limits in MVA (unit)
  int OnBus;         // the shunt's or unit's bus; the transformer always joins 2 to 1
  bool InService;
  bool AVR;
  float Bandwidth;
  bool Changed;
};

class RefineCaseTest : public ::testing::TestWithParam<TRefineCase> {
 protected:
  TOPFSystem ps_{"Refine"};
};

TEST_P(RefineCaseTest, ChangesOnlyWhatTheBandsAndRulesAllow) {
  const TRefineCase& c = GetParam();
  test::AddTestBus(ps_, 1, test::TTestBus().InArea(1));
  test::AddTestBus(ps_, 2, test::TTestBus().InArea(2));
  TBus* bus = ps_.GetBusByNumber(c.OnBus);
  TTRLine* xf = nullptr;
  TSwitchedSHunt* shunt = nullptr;
  TGen* gen = nullptr;
  switch (c.Element) {
    case Transformer:
      xf = new TTRLine(ps_.GetBusByNumber(2), ps_.GetBusByNumber(1), "1", 1, KyBranchDeviceTransformer);
      xf->SetX(0.1);
      ASSERT_TRUE(ps_.InsertBranch(xf));
      xf->SetXFData(std::make_unique<TXFormer>(static_cast<std::int16_t>(c.Control), xf, ps_.GetBusByNumber(1), 0.9,
                                               1.1, c.Low, c.High, 0.00625, 0.0F, 0.0F));
      xf->SetXFType(static_cast<std::int16_t>(c.Control));
      break;
    case Shunt: {
      const std::array<float, 10> mvar{0.1F};
      const std::array<std::int16_t, 10> steps{1};
      shunt = new TSwitchedSHunt(bus, nullptr, c.InService ? 1 : 0, static_cast<std::uint8_t>(c.Control), 1, c.High,
                                 c.Low, 0.0F, mvar, steps, true, "1", KySSRegulatesVolt, 0.0F, 0.0F, 0.0F);
      bus->SwitchedShuntList().push_back(shunt);
      break;
    }
    case Unit:
      gen = test::AddTestGen(ps_, bus, "1", 0.5F, c.InService ? 1 : 0);
      gen->SetMvarMin(c.Low / GetSBase());
      gen->SetMvarMax(c.High / GetSBase());
      gen->SetAVR(c.AVR);
      break;
  }
  std::string message;
  const bool changed = RefineVoltageModel(ps_, {ps_.GetAreaByNumber(1)}, {}, c.Element == Transformer,
                                          c.Element == Shunt, c.Element == Unit, c.Bandwidth, c.Bandwidth,
                                          c.Bandwidth, false, message);
  EXPECT_EQ(changed, c.Changed) << message;
  if (xf) {
    EXPECT_EQ(xf->GetXFType(), c.Changed ? KyXFTypeFixed : c.Control);
  }
  if (shunt) {
    EXPECT_EQ(shunt->GetControlMode(), c.Changed ? KySSModeFixed : c.Control);
  }
  if (gen) {
    EXPECT_EQ(gen->GetAVR(), c.AVR && !c.Changed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RefineCaseTest,
    ::testing::Values(
        // A band equal to the tap bandwidth is fixed; either terminal's area suffices.
        TRefineCase{"LTCBandEqual", Transformer, KyXFTypeLTC, 0.75F, 1.25F, 1, true, true, 0.5F, true},
        TRefineCase{"LTCBandWider", Transformer, KyXFTypeLTC, 0.75F, 1.25F, 1, true, true, 0.25F, false},
        // Only LTCs are touched.
        TRefineCase{"MvarControlKept", Transformer, KyXFTypeMvar, 0.75F, 1.25F, 1, true, true, 0.5F, false},
        TRefineCase{"PhaseShifterKept", Transformer, KyXFTypePhase, 0.75F, 1.25F, 1, true, true, 0.5F, false},
        // A shunt band equal to the shunt bandwidth is not fixed; a narrower one is.
        TRefineCase{"ShuntBandEqual", Shunt, KySSModeDiscrete, 0.75F, 1.25F, 1, true, true, 0.5F, false},
        TRefineCase{"ShuntBandNarrower", Shunt, KySSModeContinuous, 0.75F, 1.25F, 1, true, true, 0.75F, true},
        TRefineCase{"ShuntOutsideTheAreas", Shunt, KySSModeDiscrete, 0.75F, 1.25F, 2, true, true, 0.75F, false},
        TRefineCase{"ShuntOutOfService", Shunt, KySSModeDiscrete, 0.75F, 1.25F, 1, false, true, 0.75F, false},
        // Units: out of service or already off AVR are neither changed nor counted.
        TRefineCase{"UnitNarrow", Unit, 0, -12.5F, 12.5F, 1, true, true, 25.0F, true},
        TRefineCase{"UnitWide", Unit, 0, -12.5F, 12.5F, 1, true, true, 24.0F, false},
        TRefineCase{"UnitOutOfService", Unit, 0, -12.5F, 12.5F, 1, false, true, 25.0F, false},
        TRefineCase{"UnitAlreadyOffAVR", Unit, 0, -12.5F, 12.5F, 1, true, false, 25.0F, false}),
    [](const ::testing::TestParamInfo<TRefineCase>& p) { return std::string(p.param.Name); });

}  // namespace refine_voltage_model_test
}  // namespace ky
