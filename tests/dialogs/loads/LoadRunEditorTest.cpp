// The run-mode load dialog's editor on the 14-bus case: untouched entries keep their
// digits, kilowatt entries, the minimum-voltage note, refusals and the views.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "analysis/fault/FaultSolver.h"

#include "dialogs/DialogTestSupport.h"
#include "dialogs/loads/LoadEditor.h"
#include "dialogs/loads/LoadRunEditor.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/GenBid.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"

namespace ky {
namespace load_run_editor_test {

// Checks the run-mode load entries against one load, number "1" at bus 2, which SetUp looks up
// after reading the case. Entries are filled from the load object, edited as text and saved by
// key, with messages going to a scripted port. The stored parts and the text from LoadAux then
// show whether a save wrote what it should or left the loads alone. Further tests cover the
// voltage note, the find entries and the fault currents, which appear once a fault has been solved
// on the same case.
class LoadRunEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadIeee14(ps_));
    load_ = FindLoadOfKey(ps_, key_);
    ASSERT_NE(load_, nullptr);
  }
  std::string LoadAux() {
    const TKyClassList classes = {&TBusLoad::StaticClass()};
    return test::WriteFullPrecisionSections(ps_, 0, classes);
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
  const TLoadKey key_{2, "1"};
  // Points into ps_, so it is valid only while the case keeps this load; the tests read results
  // through it after saving by key_.
  TBusLoad* load_ = nullptr;
  TLoadedTexts loaded_;
  test::TScriptedPort port_;
};

TEST_F(LoadRunEditorTest, MinimumVoltageNote) {
  // With the first argument false there is no note, however low the voltage. Otherwise the voltage
  // is held against the constant power minimum, then the constant current one: 0.8 is below 0.85
  // but not 0.7, so only constant power is named. At 0.6 both are undercut and a third line is
  // added; at 1.0 neither is.
  EXPECT_TRUE(MinVoltNote(false, 0.5, 0.85, 0.7).empty());
  const auto onlyPower = MinVoltNote(true, 0.8, 0.85, 0.7);
  ASSERT_EQ(onlyPower.size(), 2U);
  EXPECT_NE(onlyPower[0].find(u"constant power load."), std::u16string::npos);
  EXPECT_EQ(MinVoltNote(true, 0.6, 0.85, 0.7).size(), 3U);
  EXPECT_NE(MinVoltNote(true, 0.8, 0.7, 0.85)[0].find(u"constant current"), std::u16string::npos);
  EXPECT_TRUE(MinVoltNote(true, 1.0, 0.85, 0.7).empty());
}

TEST_F(LoadRunEditorTest, UntouchedEntriesKeepTheirDigitsAndKilowattsAreDivided) {
  // 0.2171234 per unit is 21.71234 MW, but the entry shows 21.712. The exact comparison after the
  // save proves that the rounded text wasn't read back into the load.
  load_->SetParts(0.2171234F, 0.127F, 0, 0, 0, 0);
  TLoadRunEntries e = LoadLoadRunEntries(ps_, *load_, loaded_);
  EXPECT_EQ(e.Parts[0], "  21.712");
  const std::string before = LoadAux();
  ASSERT_TRUE(SaveLoadRunEntries(ps_, key_, e, loaded_, port_).Accepted);
  EXPECT_EQ(test::ChangedLines(before, LoadAux()), std::vector<std::string>{});
  EXPECT_EQ(load_->GetPart(KyLoadPartSMW), 0.2171234F);

  std::string message;
  // The option is static and outlives this test. The save's result is therefore held in a variable
  // and the option set back before that result is asserted, since a failing ASSERT leaves the test
  // at once.
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(1, message));
  // The entries are filled again because their texts depend on the unit now in force.
  e = LoadLoadRunEntries(ps_, *load_, loaded_);
  e.Parts[KyLoadPartIMW] = "1.5";
  const bool accepted = SaveLoadRunEntries(ps_, key_, e, loaded_, port_).Accepted;
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(0, message));
  ASSERT_TRUE(accepted);
  // 1.5 kW is divided by 1000 for MW and by the base of 100, giving 0.000015 per unit.
  EXPECT_FLOAT_EQ(load_->GetPart(KyLoadPartIMW), static_cast<float>(1.5 / (100 * 1000.0)));
  EXPECT_EQ(load_->GetPart(KyLoadPartSMW), 0.2171234F);
}

TEST_F(LoadRunEditorTest, RefusalsAndOtherViewsWriteNothing) {
  struct TCase {
    const char* what;
    void (*edit)(TLoadRunEntries&);
    const char* message;
  } cases[] = {
      {"a rising benefit", [](TLoadRunEntries& e) {
         // Column, then row: 10 MW at 50 followed by 20 MW at 60, a price that rises with the MW.
         e.Bids = TCurveCells(2, 3);
         e.Bids.SetCell(0, 1, "10");
         e.Bids.SetCell(1, 1, "50");
         e.Bids.SetCell(0, 2, "20");
         e.Bids.SetCell(1, 2, "60");
       }, "must not increase"},
      {"a garbled constant power", [](TLoadRunEntries& e) { e.Parts[0] = "2l.7"; }, "Invalid Constant Power MW"},
      {"a garbled maximum", [](TLoadRunEntries& e) { e.MaxMW = "x"; }, "Invalid Max. MW"},
  };
  for (const TCase& t : cases) {
    TLoadRunEntries e = LoadLoadRunEntries(ps_, *load_, loaded_);
    t.edit(e);
    // A valid change beside the bad one, which would reach the load if the save wrote before all
    // its checks were done.
    e.Parts[KyLoadPartZMW] = "3";
    const std::string before = LoadAux();
    test::TScriptedPort port;
    EXPECT_FALSE(SaveLoadRunEntries(ps_, key_, e, loaded_, port).Accepted) << t.what;
    EXPECT_EQ(LoadAux(), before) << t.what;
    // The flag isn't cleared in this loop, so the refusals have to run before the accepted save
    // further down.
    EXPECT_FALSE(ps_.GetModified()) << t.what;
    ASSERT_EQ(port.messages.size(), 1U) << t.what;
    EXPECT_NE(port.messages[0].find(t.message), std::string::npos) << port.messages[0];
  }
  // A falling benefit is stored sorted.
  TLoadRunEntries e = LoadLoadRunEntries(ps_, *load_, loaded_);
  // The points are typed with the larger MW first: 20 MW at 40, then 10 MW at 50. Sorting by MW
  // puts the 10 MW point at the head of the chain, hence the first stored price of 50.
  e.Bids = TCurveCells(2, 3);
  e.Bids.SetCell(0, 1, "20");
  e.Bids.SetCell(1, 1, "40");
  e.Bids.SetCell(0, 2, "10");
  e.Bids.SetCell(1, 2, "50");
  ASSERT_TRUE(SaveLoadRunEntries(ps_, key_, e, loaded_, port_).Accepted);
  ASSERT_EQ(TGenBid::ChainCount(load_->GetBenefitCurve()), 2);
  EXPECT_FLOAT_EQ(load_->GetBenefitCurve()->GetStoredPrice(), 50);

  // The base-case view: OK writes nothing.
  const std::string before = LoadAux();
  ps_.SetModelMode(KyModelModeBaseCase, false);
  e = LoadLoadRunEntries(ps_, *load_, loaded_);
  e.Parts[0] = "99";
  EXPECT_TRUE(SaveLoadRunEntries(ps_, key_, e, loaded_, port_).Accepted);
  // Back to the present view before comparing, because the text to compare with was taken there.
  ps_.SetModelMode(KyModelModePresent, false);
  EXPECT_EQ(LoadAux(), before);
}

// The place, the finds' fall-back to the bus's first load, and the fault currents shown
// only while the case holds fault results.
TEST_F(LoadRunEditorTest, PlaceFindsAndFaultCurrents) {
  TLoadRunEntries e = LoadLoadRunEntries(ps_, *load_, loaded_);
  EXPECT_EQ(TrimBlank(e.BusName), "BUS2");
  EXPECT_EQ(ReadEntryInteger(e.AreaNumber), 1);
  EXPECT_EQ(ReadEntryInteger(e.ZoneNumber), 1);
  EXPECT_EQ(ReadEntryInteger(e.OwnerNumber), 1);
  EXPECT_FALSE(e.FaultCurrents.Shown);

  // The last argument allows the fall-back: bus 2 has no load "7", so true gives its first load
  // and false gives null.
  EXPECT_EQ(FindLoadByNumberEntry(ps_, "2", "7", true), load_);
  EXPECT_EQ(FindLoadByNumberEntry(ps_, "2", "7", false), nullptr);
  EXPECT_EQ(FindLoadByNumberEntry(ps_, "1", "1", true), nullptr);  // no load at the bus
  EXPECT_EQ(FindLoadByNameEntry(ps_, "BUS2", "7", true), load_);
  EXPECT_EQ(FindLoadByNameEntry(ps_, "BUS2", "1", false), load_);
  EXPECT_EQ(FindLoadByNameEntry(ps_, "BUS2", "7", false), nullptr);

  TPowerSystemSC& solver = GetOrCreateFaultSolver(ps_);
  // The entries filled earlier don't change by themselves; they are loaded again after the solve
  // to pick up the fault results.
  ASSERT_TRUE(solver.CalculateFault(ps_.GetBusByNumber(2), 0, KyFaultSLG, 0, 0));
  e = LoadLoadRunEntries(ps_, *load_, loaded_);
  ASSERT_TRUE(e.FaultCurrents.Shown);
  for (int phase = 1; phase <= 3; ++phase) {
    std::complex<double> i;
    ASSERT_TRUE(solver.LoadFaultCurrent(*load_->GetBus(), nullptr, phase, i));
    // Phases count from 1 to 3, the entry arrays from 0.
    const auto k = static_cast<std::size_t>(phase - 1);
    // The tolerance is a little over 0.00005, the most that rounding to four decimals can shift a
    // value; the angle's 0.006 does the same for two decimals.
    EXPECT_NEAR(std::stod(e.FaultCurrents.Magnitude[k]), std::abs(i), 0.00006) << phase;
    // A current below 0.001 is expected with angle 0, since the angle of a nearly zero number is
    // only numerical noise.
    const double angle = std::abs(i) < 0.001 ? 0.0 : std::arg(i) * 180.0 / std::acos(-1.0);
    EXPECT_NEAR(std::stod(e.FaultCurrents.Angle[k]), angle, 0.006) << phase;
  }
}

}  // namespace load_run_editor_test
}  // namespace ky
