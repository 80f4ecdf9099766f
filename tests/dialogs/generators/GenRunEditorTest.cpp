// The run-mode generator save as recorded case events on the 14-bus case.
#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/generators/GenRunEditor.h"
#include "network/buses/Gen.h"
#include "network/events/EventKeywords.h"
#include "network/events/TimedEvent.h"
#include "options/EnvironmentOptions.h"
#include "plots/events/CaseEvents.h"
#include "support/TestCaptions.h"

namespace ky {
namespace gen_run_editor_test {

// One recorded event: its action word, bus and first value.
struct TSent {
  std::string Action;
  int Bus = 0;
  float Value = 0;
  bool operator==(const TSent&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TSent& s) { return out << s.Action << '@' << s.Bus << '=' << s.Value; }

class GenRunEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::ReadIeee14(ps_)); }
  std::vector<TSent> Save(const TGenKey& key, void (*edit)(TGenEntries&), bool expectAccepted = true) {
    TGenEntries e = LoadGenEntries(ps_, FindGenOfKey(ps_, key), 0, "", loaded_);
    edit(e);
    std::vector<TSent> sent;
    const TCaseEventSender record = [&sent](TPowerSystem&, TEvent& ev) {
      EXPECT_EQ(ev.Kind, CaseEventKind("GEN"));
      sent.push_back({std::string(KyEventActionKeywords[ev.Action]), ev.Key1, ev.Value1});
      return true;
    };
    EXPECT_EQ(SaveGenRunEntries(ps_, key, e, loaded_, port_, record).Accepted, expectAccepted);
    return sent;
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
  TLoadedTexts loaded_;
  test::TScriptedPort port_;
};

TEST_F(GenRunEditorTest, OnlyTheChangesGoOutAsEvents) {
  TGen* gen = FindGenOfKey(ps_, {2, "1"});
  gen->SetMWRampLimit(0, 0.05F);
  const float mvar = gen->GetMvar();
  EXPECT_EQ(Save({2, "1"}, [](TGenEntries&) {}), std::vector<TSent>{});
  EXPECT_EQ(Save({2, "1"}, [](TGenEntries& e) { e.MW = "45.5"; }), (std::vector<TSent>{{"MW", 2, 45.5F}}));
  EXPECT_EQ(gen->GetMvar(), mvar);
  EXPECT_EQ(gen->GetMWRampLimit(0), 0.05F);  // the ramp limits stay
  EXPECT_EQ(Save({2, "1"}, [](TGenEntries& e) {
              e.IOB = "12";
              e.AGC = !e.AGC;
              e.Mvar = "3";
            }).size(),
            3U);
  // No AVR event at the slack; elsewhere one.
  EXPECT_EQ(Save({1, "1"}, [](TGenEntries& e) { e.AVR = !e.AVR; }), std::vector<TSent>{});
  EXPECT_EQ(Save({3, "1"}, [](TGenEntries& e) { e.AVR = !e.AVR; }), (std::vector<TSent>{{"AVR", 3, 0}}));
}

TEST_F(GenRunEditorTest, KilowattsAreSentInMegawattsAndLimitsAreOrdered) {
  std::string message;
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(1, message));
  const auto sent = Save({2, "1"}, [](TGenEntries& e) {
    e.MW = "45500";
    e.MinMvar = "20000";
    e.MaxMvar = "-10000";
  });
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(0, message));
  EXPECT_EQ(sent, (std::vector<TSent>{{"MW", 2, 45.5F}}));
  TGen* gen = FindGenOfKey(ps_, {2, "1"});
  EXPECT_FLOAT_EQ(gen->GetMvarMin(), -0.1F);
  EXPECT_FLOAT_EQ(gen->GetMvarMax(), 0.2F);
}

TEST_F(GenRunEditorTest, RefusalsAndTheBaseCaseViewWriteNothing) {
  struct TCase {
    const char* what;
    void (*edit)(TGenEntries&);
    const char* message;
  } cases[] = {
      {"a falling bid", [](TGenEntries& e) {
         e.Bids = TCurveCells(2, 3);
         e.Bids.SetCell(0, 1, "10");
         e.Bids.SetCell(1, 1, "6");
         e.Bids.SetCell(0, 2, "20");
         e.Bids.SetCell(1, 2, "5");
       }, "must not fall"},
      {"a garbled maximum", [](TGenEntries& e) { e.MaxMW = "5O"; }, "Invalid Max MW"},
      {"an unknown regulated bus", [](TGenEntries& e) { e.RegBus = "99"; }, "No bus"},
  };
  for (const TCase& t : cases) {
    const std::string before = test::WriteFullPrecisionSections(ps_, 0, {&TGen::StaticClass()});
    test::TScriptedPort port;
    TGenEntries e = LoadGenEntries(ps_, FindGenOfKey(ps_, {2, "1"}), 0, "", loaded_);
    t.edit(e);
    e.MW = "44";
    bool sent = false;
    EXPECT_FALSE(SaveGenRunEntries(ps_, {2, "1"}, e, loaded_, port, [&sent](TPowerSystem&, TEvent&) { sent = true; return true; }).Accepted);
    EXPECT_FALSE(sent) << t.what;
    EXPECT_EQ(test::WriteFullPrecisionSections(ps_, 0, {&TGen::StaticClass()}), before) << t.what;
    ASSERT_EQ(port.messages.size(), 1U) << t.what;
    EXPECT_NE(port.messages[0].find(t.message), std::string::npos) << port.messages[0];
  }
  ps_.SetModelMode(KyModelModeBaseCase, false);
  EXPECT_EQ(Save({2, "1"}, [](TGenEntries& e) { e.MW = "44"; }), std::vector<TSent>{});
  ps_.SetModelMode(KyModelModePresent, false);
}

TEST_F(GenRunEditorTest, CaseWideCommands) {
  SetFlagOfAllGens(ps_, TGenFlag::AGC, false);
  for (const TGen* g : ps_.Gens()) EXPECT_FALSE(g->GetAGC());
  EXPECT_FALSE(AnyGenUsesTempMWLimits(ps_));
  ps_.Gens()[2]->SetUsingTempLimit(true);
  EXPECT_FALSE(AnyGenUsesTempMWLimits(ps_));  // temporary limits equal to the original ones
  ps_.Gens()[2]->SetMWMax(0.3F);
  EXPECT_TRUE(AnyGenUsesTempMWLimits(ps_));
}

}  // namespace gen_run_editor_test
}  // namespace ky
