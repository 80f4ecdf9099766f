// The edit-mode load dialog's editor on the 14-bus case: what a key opens, new loads,
// changed keys (refused, added, moved), refusals that write nothing, and the walk through
// the case's loads.
#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/loads/LoadEditor.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/GenBid.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "support/TestCaptions.h"

namespace ky {
namespace load_editor_test {

// Runs the load entries through fill, edit and save on a case that SetUp reads afresh for every
// test. A test fills entries from a load key, changes some of the texts, saves them through a
// scripted port that answers questions and collects messages, and then looks at the case itself.
// LoadAux writes the loads as text, so comparing it before and after a save shows exactly which
// records changed. The same loaded texts go to the fill and to the save, so a save has to follow a
// fill made with them.
class LoadEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::ReadIeee14(ps_)); }
  std::string LoadAux() {
    const TKyClassList classes = {&TBusLoad::StaticClass()};
    return test::WriteFullPrecisionSections(ps_, 0, classes);
  }
  // A key with no load, such as {5, "2"}, makes the lookup return null; the bus and ID are passed
  // on as well, so the fill can still describe a new load there.
  TLoadEditFill Fill(int bus, const std::string& id, bool drawn = false) {
    return LoadLoadEditEntries(ps_, FindLoadOfKey(ps_, {bus, id}), bus, id, drawn, loaded_);
  }
  // The fill goes in twice: as the record of what was shown, and through its Entries as what the
  // user typed.
  TLoadEditSaveResult Save(TLoadEditFill& fill) {
    return SaveLoadEditEntries(ps_, fill, fill.Entries, loaded_, port_);
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
  TLoadedTexts loaded_;
  test::TScriptedPort port_;
};

TEST_F(LoadEditorTest, AKeyThatNamesALoadOpensItAndAnUntouchedSaveKeepsEveryDigit) {
  TBusLoad* load = FindLoadOfKey(ps_, {4, "1"});
  ASSERT_NE(load, nullptr);
  // More digits than the entry can show: 0.4781234 per unit is 47.81234 MW and appears as 47.812.
  // Saving the shown text would store 0.47812, and the comparison below would catch it.
  load->SetParts(0.4781234F, -0.039F, 0, 0, 0, 0);
  // Null is passed for the load on purpose: the fill must find it from the key alone, even with
  // the blank after the ID.
  TLoadEditFill fill = LoadLoadEditEntries(ps_, nullptr, 4, "1 ", false, loaded_);
  EXPECT_EQ(fill.Shown, (TLoadKey{4, "1"}));
  EXPECT_EQ(fill.Entries.Parts[0], "  47.812");
  const std::string before = LoadAux();
  const auto r = Save(fill);
  EXPECT_TRUE(r.Accepted);
  EXPECT_EQ(test::ChangedLines(before, LoadAux()), std::vector<std::string>{});
  EXPECT_TRUE(port_.messages.empty());
}

TEST_F(LoadEditorTest, NewLoadTakesTheBusPlaceAndPerUnitValues) {
  TLoadEditFill fill = LoadLoadEditEntries(ps_, nullptr, 5, "2", false, loaded_);
  // Bus 0 in Shown means that no existing load is shown, so the save takes the add path.
  EXPECT_EQ(fill.Shown.Bus, 0);
  EXPECT_EQ(fill.Entries.Parts[1], "   0.000");
  fill.Entries.Parts[0] = "10";
  fill.Entries.Status = 0;
  const std::string before = LoadAux();
  const auto r = Save(fill);
  ASSERT_TRUE(r.Accepted);
  EXPECT_EQ(r.Shown, (TLoadKey{5, "2"}));
  TBusLoad* load = FindLoadOfKey(ps_, {5, "2"});
  ASSERT_NE(load, nullptr);
  // IDs are stored padded to two characters, yet the lookup above finds the load by the unpadded
  // "2".
  EXPECT_EQ(load->GetID(), "2 ");
  // 10 MW on the 100 MVA base is 0.1 per unit.
  EXPECT_FLOAT_EQ(load->GetPart(KyLoadPartSMW), 0.1F);
  EXPECT_EQ(load->GetLoadStatus(), 0);
  EXPECT_EQ(load->GetAreaNum(), load->GetBus()->GetAreaNum());
  EXPECT_EQ(load->GetZoneNum(), load->GetBus()->GetZoneNum());
  EXPECT_EQ(load->GetBenefitModel(), 1);  // none
  // Only the new load's record was added; the old load at the bus is untouched.
  const auto changed = test::ChangedLines(before, LoadAux());
  // Without this check the loop below would pass on an empty list, that is, if nothing had been
  // added.
  ASSERT_FALSE(changed.empty());
  for (const auto& line : changed) EXPECT_EQ(line[0], '+') << line;
}

TEST_F(LoadEditorTest, RefusalsWriteNothing) {
  // Gives bus 2 a second load, "2", so that the case which retypes the ID of load "1" has
  // something to collide with.
  ASSERT_NE(ps_.GetBusByNumber(2)->AddLoad(
                new TBusLoad("2", 1, ps_.GetBusByNumber(2), 1, 1, 0.01F, 0, 0, 0, 0, 0, 1, 1), false),
            nullptr);
  // The edits are plain function pointers, so their lambdas can't capture anything; all they
  // change must be reached through the entries.
  struct TCase {
    const char* what;
    int bus;
    const char* id;
    bool drawn;
    void (*edit)(TLoadEditEntries&);
    const char* message;
  } cases[] = {
      {"a rising benefit", 2, "1", false, [](TLoadEditEntries& e) {
         // Cells are addressed by column, then row, and the points start at row 1. These are 10 MW
         // at 50 and 20 MW at 60, so the price rises with the MW, which the save refuses.
         e.Bids = TCurveCells(2, 3);
         e.Bids.SetCell(0, 1, "10");
         e.Bids.SetCell(1, 1, "50");
         e.Bids.SetCell(0, 2, "20");
         e.Bids.SetCell(1, 2, "60");
       }, "must not increase"},
      {"a drawn load left without constant power", 5, "2", true, [](TLoadEditEntries&) {}, "No Constant Power"},
      {"a constant power that is no number", 2, "1", false, [](TLoadEditEntries& e) { e.Parts[0] = "2l.7"; },
       "No Constant Power"},
      {"a garbled current part", 2, "1", false, [](TLoadEditEntries& e) { e.Parts[2] = "x"; },
       "Invalid Constant Current MW"},
      {"an unknown bus", 2, "1", false, [](TLoadEditEntries& e) { e.Number = "77"; }, "does not exist"},
      {"an ID that the bus has", 2, "1", false, [](TLoadEditEntries& e) { e.ID = "2"; }, "already exists"},
      {"a key that another bus's load has", 2, "1", false, [](TLoadEditEntries& e) { e.Number = "3"; },
       "already exists"},
  };
  for (const TCase& t : cases) {
    TLoadEditFill fill = Fill(t.bus, t.id, t.drawn);
    t.edit(fill.Entries);
    // A good edit beside the bad one: if the save wrote parts before it had checked everything,
    // this value would show up in the comparison.
    fill.Entries.Parts[KyLoadPartZMW] = "3";
    // The setup above and earlier passes may have set the flag, so it is cleared to make the check
    // below speak for this save alone.
    ps_.SetModified(false);
    const std::string before = LoadAux();
    // A fresh port for each case, so that the count of exactly one message isn't mixed with those
    // of earlier cases.
    test::TScriptedPort port;
    EXPECT_FALSE(SaveLoadEditEntries(ps_, fill, fill.Entries, loaded_, port).Accepted) << t.what;
    EXPECT_EQ(LoadAux(), before) << t.what;
    EXPECT_FALSE(ps_.GetModified()) << t.what;
    ASSERT_EQ(port.messages.size(), 1U) << t.what;
    EXPECT_NE(port.messages[0].find(t.message), std::string::npos) << port.messages[0];
  }
}

TEST_F(LoadEditorTest, ANewBusNumberAddsACopyOrMovesTheLoad) {
  TBusLoad* load = FindLoadOfKey(ps_, {2, "1"});
  ASSERT_NE(load, nullptr);
  // A mark that tells the two outcomes apart: a move keeps this maximum, while a copy starts from
  // the default benefit data.
  load->SetMWMax(0.5F);
  const float smw = load->GetPart(KyLoadPartSMW);
  const std::string start = LoadAux();
  struct TCase {
    int answer;  // 0 add, 1 move, 2 cancel
    bool oldKept, newMade;
  } cases[] = {{2, true, false}, {0, true, true}, {1, false, true}};
  // The order matters. Cancel runs first, so the case can be compared with its start; the add pass
  // deletes its copy, which frees key {1, "7"}; the move comes last because it takes away the load
  // that each pass fills from.
  for (const TCase& t : cases) {
    TLoadEditFill fill = Fill(2, "1");
    fill.Entries.Number = "1";
    fill.Entries.ID = "7";
    fill.Entries.Parts[KyLoadPartIMW] = "4";
    port_.script.push_back({"changed the bus number", t.answer});
    EXPECT_EQ(Save(fill).Accepted, t.answer != 2) << t.answer;
    TBusLoad* old = FindLoadOfKey(ps_, {2, "1"});
    TBusLoad* moved = FindLoadOfKey(ps_, {1, "7"});
    EXPECT_EQ(old != nullptr, t.oldKept) << t.answer;
    ASSERT_EQ(moved != nullptr, t.newMade) << t.answer;
    if (t.answer == 2) {
      EXPECT_EQ(LoadAux(), start);
    }
    if (t.answer == 0) {
      // The copy is closed with the dialog's base model; its benefit data are the defaults.
      EXPECT_EQ(moved->GetLoadStatus(), 1);
      EXPECT_FLOAT_EQ(moved->GetPart(KyLoadPartIMW), 0.04F);
      EXPECT_NE(moved->GetMWMax(), 0.5F);
      EXPECT_EQ(old->GetPart(KyLoadPartIMW), 0.0F);
      ASSERT_TRUE(ps_.GetBusByNumber(1)->DeleteLoad(moved));
    }
    if (t.answer == 1) {
      // The move keeps the object itself, so pointers to the load stay valid and data without an
      // entry edit, such as the maximum, come along.
      EXPECT_EQ(moved, load);
      EXPECT_EQ(moved->GetID(), "7 ");
      EXPECT_EQ(moved->GetMWMax(), 0.5F);
      EXPECT_EQ(moved->GetPart(KyLoadPartSMW), smw);
      EXPECT_FLOAT_EQ(moved->GetPart(KyLoadPartIMW), 0.04F);
      EXPECT_TRUE(ps_.GetBusByNumber(2)->Loads().empty());
    }
  }
  // An empty script proves that every pass really asked its question.
  EXPECT_TRUE(port_.script.empty());
}

TEST_F(LoadEditorTest, AMoveOntoABusHoldingTheOldIDStillLandsUnderTheNewOne) {
  // Bus 3 has a load "1"; the load of bus 2 moves there as "4".
  TBusLoad* load = FindLoadOfKey(ps_, {2, "1"});
  // Changing the bus before the ID would pass through key {3, "1"}, which is taken. The save must
  // reach {3, "4"} without tripping over that clash.
  TLoadEditFill fill = Fill(2, "1");
  fill.Entries.Number = "3";
  fill.Entries.ID = "4";
  port_.script.push_back({"changed the bus number", 1});
  ASSERT_TRUE(Save(fill).Accepted);
  EXPECT_EQ(FindLoadOfKey(ps_, {3, "4"}), load);
  EXPECT_NE(FindLoadOfKey(ps_, {3, "1"}), nullptr);
  EXPECT_EQ(FindLoadOfKey(ps_, {2, "1"}), nullptr);
}

TEST_F(LoadEditorTest, ANewEntryThatNamesALoadShowsItAndWritesNothing) {
  TLoadEditFill fill = LoadLoadEditEntries(ps_, nullptr, 0, "1", false, loaded_);
  EXPECT_EQ(fill.Entries.Number, "0");
  // Typed after the fill, this turns the key into {3, "1"}, an existing load. The save then
  // reports Found and drops the typed 55 instead of overwriting that load.
  fill.Entries.Number = "3";
  fill.Entries.Parts[0] = "55";
  const std::string before = LoadAux();
  const auto r = Save(fill);
  EXPECT_TRUE(r.Found);
  EXPECT_EQ(r.Shown, (TLoadKey{3, "1"}));
  EXPECT_EQ(LoadAux(), before);
}

TEST_F(LoadEditorTest, TheWalkGoesThroughBusesInNumberOrderAndStopsAtTheEnds) {
  TBusLoad* first = FindLoadOfKey(ps_, {2, "1"});
  // A second load at bus 2 makes the walk step within a bus too: 2 "1", 2 "2", then 3 "1".
  TBusLoad* second = new TBusLoad("2", 1, first->GetBus(), 1, 1, 0, 0, 0, 0, 0, 0, 1, 1);
  ASSERT_NE(first->GetBus()->AddLoad(second, false), nullptr);
  EXPECT_EQ(NeighbourLoad(ps_, *first, true), second);
  EXPECT_EQ(NeighbourLoad(ps_, *second, true), FindLoadOfKey(ps_, {3, "1"}));
  EXPECT_EQ(NeighbourLoad(ps_, *FindLoadOfKey(ps_, {3, "1"}), false), second);
  // The walk doesn't wrap around: null comes back before the first load and after the last one, at
  // bus 14.
  EXPECT_EQ(NeighbourLoad(ps_, *first, false), nullptr);
  EXPECT_EQ(NeighbourLoad(ps_, *FindLoadOfKey(ps_, {14, "1"}), true), nullptr);
  // Blanks around either entry are ignored, while a bus entry that is no number finds nothing.
  EXPECT_EQ(FindLoadByEntries(ps_, " 3 ", " 1"), FindLoadOfKey(ps_, {3, "1"}));
  EXPECT_EQ(FindLoadByEntries(ps_, "x", "1"), nullptr);
}

TEST_F(LoadEditorTest, DeleteAsksAndShowsTheNextLoad) {
  // Answer 0 declines: the result is empty and the load stays.
  port_.script.push_back({"delete this load", 0});
  EXPECT_FALSE(DeleteLoadOfKey(ps_, {13, "1"}, port_));
  ASSERT_NE(FindLoadOfKey(ps_, {13, "1"}), nullptr);
  // The second case builds on the first. With 13 gone, deleting 14 leaves no load after it, so the
  // one before is shown, which is now 12.
  struct TCase {
    TLoadKey gone, next;
  } cases[] = {{{13, "1"}, {14, "1"}}, {{14, "1"}, {12, "1"}}};
  for (const TCase& t : cases) {
    port_.script.push_back({"delete this load", 1});
    const auto after = DeleteLoadOfKey(ps_, t.gone, port_);
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, t.next);
    EXPECT_EQ(FindLoadOfKey(ps_, t.gone), nullptr);
  }
}

// The Change buttons' choices: the chosen group fills its fields; an owner ticks "Same
// Owner as Terminal Bus" exactly when it is the bus's owner (by the bus number typed, else
// the remembered one); ticking it takes that bus's owner. Nothing is written.
TEST_F(LoadEditorTest, PlaceChoicesFillTheirFieldsOnly) {
  TLoadEditFill fill = Fill(2, "1");
  const std::string before = LoadAux();
  TLoadPlaceEntries& place = fill.Entries;
  ChooseLoadPlace(ps_, ps_.GetAreaByNumber(2), "2", 2, place);
  EXPECT_EQ(ReadEntryInteger(place.AreaNumber), 2);
  EXPECT_EQ(place.AreaName, ps_.GetAreaByNumber(2)->GetName());
  // Bus 2 belongs to owner 1 and bus 6 to owner 2. Text "x" falls back to the remembered bus 2, so
  // owner 2 isn't ticked. Text "99" is a number but no bus, and it does not fall back: owner 1
  // would match bus 2, yet the tick stays off.
  struct TCase {
    int owner;
    std::string busText;
    bool sameAsBus;
  } cases[] = {{2, "2", false}, {1, "2", true}, {2, "6", true}, {2, "x", false}, {1, "99", false}};
  for (const TCase& t : cases) {
    ChooseLoadPlace(ps_, ps_.GetOwnerByNumber(t.owner), t.busText, 2, place);
    EXPECT_EQ(ReadEntryInteger(place.OwnerNumber), t.owner) << t.busText;
    EXPECT_EQ(place.DefaultOwner, t.sameAsBus) << t.owner << " " << t.busText;
  }
  TakeBusOwner(ps_, "6", 2, place);
  EXPECT_EQ(ReadEntryInteger(place.OwnerNumber), 2);
  EXPECT_TRUE(place.DefaultOwner);
  TakeBusOwner(ps_, "", 2, place);  // no number: the remembered bus
  EXPECT_EQ(ReadEntryInteger(place.OwnerNumber), 1);
  EXPECT_EQ(LoadAux(), before);
}

}  // namespace load_editor_test
}  // namespace ky
