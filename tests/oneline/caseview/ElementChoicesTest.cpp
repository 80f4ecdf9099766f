// The drop-down lists of areas and substations that dialogs fill from the case.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "oneline/caseview/ElementChoices.h"

namespace ky {
namespace {

// Reduces a box to its texts in list order, so one comparison checks wording, order and count
// together. The items' objects and the selected index are left out and need checks of their own.
std::vector<std::string> Texts(const TKyChoiceBox& box) {
  std::vector<std::string> texts;
  for (const TKyChoiceItem& item : box.Items) texts.push_back(item.Text);
  return texts;
}

TEST(ElementChoices, AreasOneNorthAndTwelveEastFillTheFourBoxes) {
  TPowerSystem ps("Choices");
  TArea* north = ps.AddArea(nullptr, 1, 0, 0, nullptr, 0, "North");
  TArea* east = ps.AddArea(nullptr, 12, 0, 0, nullptr, 0, "East");
  ASSERT_NE(north, nullptr);
  ASSERT_NE(east, nullptr);
  TKyChoiceBox names, numbers, numberNames, nameNumbers;
  names.Items.push_back({"left over", nullptr});  // every box is cleared first
  // The second argument asks for the "Entire Case" entry and the last one attaches the records.
  // The calls further down pass false for the second and get no such entry.
  FillAreaComboBoxes(ps, true, nullptr, &names, &numbers, &numberNames, &nameNumbers, true);
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"Entire Case", "North", "East"}));
  EXPECT_EQ(Texts(numbers), (std::vector<std::string>{"  0", "  1", " 12"}));
  // The four boxes list the areas in the same order, so one index means the same area in each.
  // Here only the 0 of the entire case is padded; the area numbers are not.
  EXPECT_EQ(Texts(numberNames), (std::vector<std::string>{"  0 (Entire Case)", "1 (North)", "12 (East)"}));
  // Names are filled to eight characters before the space and the bracket: "North" gets three fill
  // spaces and "East" four. "Entire Case" is longer than eight and gets the one space only.
  EXPECT_EQ(Texts(nameNumbers), (std::vector<std::string>{"Entire Case (0)", "North    (1)", "East     (12)"}));
  // The entry for the entire case carries no record, so code that reads a chosen item has to
  // expect null here.
  EXPECT_EQ(numbers.Items[0].Object, nullptr);
  // East is the second area but stands at index 2, because the entry for the entire case takes
  // index 0.
  EXPECT_EQ(numbers.Items[2].Object, east);
  // Without records attached the numbers are not padded and the items carry nothing; a
  // missing box is skipped.
  FillAreaComboBoxes(ps, false, nullptr, nullptr, &numbers, nullptr, nullptr, false);
  // The box still held three items from the first call, so two items also show that a refill
  // starts from an empty box.
  EXPECT_EQ(Texts(numbers), (std::vector<std::string>{"1", "12"}));
  EXPECT_EQ(numbers.Items[1].Object, nullptr);
  // Only the areas a tie line joins to North: none here.
  FillAreaComboBoxes(ps, false, north, &names, nullptr, nullptr, nullptr, true);
  // The box held three names before this call: it is cleared even when no area passes the filter.
  EXPECT_TRUE(names.Items.empty());
}

TEST(ElementChoices, SubstationsListTheirNumberNameAndIDAndSelectTheOneGiven) {
  TPowerSystem ps("Choices");
  ps.AddSubstation(nullptr, 4, "S4", "Harbour");
  TSubstation* hill = ps.AddSubstation(nullptr, 7, "S7", "Hill");
  TKyChoiceBox numbers, names, ids;
  FillSubstationChoices(ps, 7, &numbers, &names, &ids, true);
  // Substation numbers are right-aligned to six characters, where the area numbers above take
  // three.
  EXPECT_EQ(Texts(numbers), (std::vector<std::string>{"     4", "     7"}));
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"Harbour", "Hill"}));
  EXPECT_EQ(Texts(ids), (std::vector<std::string>{"S4", "S7"}));
  for (const TKyChoiceBox* box : {&numbers, &names, &ids}) {
    // Selected is an index into Items and not a substation number: number 7 stands second, so it
    // is 1 in each box.
    EXPECT_EQ(box->Selected, 1);
    EXPECT_EQ(box->Items[1].Object, hill);
  }
  // No substation has the number 99. The box still had index 1 selected from the call before, so
  // -1 shows that the old selection does not survive.
  FillSubstationChoices(ps, 99, nullptr, &names, nullptr, false);
  EXPECT_EQ(names.Selected, -1);
}

// Buses 1 "North" and 2 joined by two parallel branches, bus 3 "Nadir" with a generator and
// bus 4 "South" with a load.
class ElementChoicesBuses : public ::testing::Test {
 protected:
  // The order matters: branches, generator and load look their buses up by number, so the buses go
  // in first.
  void SetUp() override {
    for (const auto& [number, name] : {std::pair{1, "North"}, std::pair{2, "Two"}, std::pair{3, "Nadir"},
                                       std::pair{4, "South"}})
      ps_.InsertBus(new TBus(&ps_, name, number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), false);
    // The two branches join the same pair of buses and differ by circuit only, which gives the
    // neighbour list a duplicate to drop.
    for (const char* circuit : {"1", "2"}) {
      auto* branch = new TTRLine(ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), circuit, 1, 0);
      branch->SetElectricalData(TBranchRatings{}, 1, 0.01, 0.1, 0, 1, 0);
      // A failed ASSERT in SetUp ends it, and GoogleTest then skips the test body, so no test runs
      // on half a network.
      ASSERT_TRUE(ps_.InsertBranch(branch));
    }
    // Circuit "7" leads to bus 4 and not to bus 2, so a list of the circuits between buses 1 and 2
    // has to leave it out.
    auto* branch = new TTRLine(ps_.GetBusByNumber(1), ps_.GetBusByNumber(4), "7", 1, 0);
    branch->SetElectricalData(TBranchRatings{}, 1, 0.01, 0.1, 0, 1, 0);
    ASSERT_TRUE(ps_.InsertBranch(branch));
    // Called once all three branches are in, and before a test asks for the neighbours of a bus.
    ps_.CreateBusConnections();
    gen_ = new TGen("G", ps_.GetBusByNumber(3), 1, 0, 100, -50, 50, 1.0F, 0, 10);
    ps_.InsertGen(gen_);
    ps_.GetBusByNumber(4)->AddLoad(new TBusLoad("L1", 1, ps_.GetBusByNumber(4), 1, 1, 0.1F, 0.05F, 0, 0, 0, 0, 1, 1),
                                   false);
  }
  TPowerSystem ps_{"Choices"};
  // Set in SetUp and kept so that a test can compare list items with this very generator. The
  // fixture does not delete it.
  TGen* gen_ = nullptr;
};

TEST_F(ElementChoicesBuses, BusListsFilterAndListAFarBusOnce) {
  TKyChoiceBox names, numbers, numberNames;
  FillBusComboBoxes(ps_, {}, &names, &numbers, &numberNames, true);
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"North", "Two", "Nadir", "South"}));
  EXPECT_EQ(Texts(numbers), (std::vector<std::string>{"1", "2", "3", "4"}));
  // The number is padded to five characters in this form, while the plain number list above has no
  // padding even with the records attached.
  EXPECT_EQ(numberNames.Items[0].Text, "    1 (North)");
  EXPECT_EQ(numbers.Items[3].Object, ps_.GetBusByNumber(4));
  // The name's first letters without regard to case, the buses with loads, the kV.
  TKyBusChoiceFilter filter;
  filter.NamePrefix = "n";
  FillBusComboBoxes(ps_, filter, nullptr, &numbers, nullptr, false);
  EXPECT_EQ(Texts(numbers), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(numbers.Items[0].Object, nullptr);
  // Without this reset the prefix "n" would still apply, and "South", the one bus with a load,
  // would drop out.
  filter = {};
  filter.Kind = 2;
  filter.WithKV = true;
  FillBusComboBoxes(ps_, filter, &names, nullptr, nullptr, false);
  // The voltage is the 138 given to each bus in SetUp, written with one decimal.
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"South KV=138.0"}));
  // Next to bus 1: bus 2 once for its two parallel branches, then bus 4.
  filter = {};
  filter.ConnectedTo = ps_.GetBusByNumber(1);
  FillBusComboBoxes(ps_, filter, &names, &numbers, nullptr, true);
  // Bus 1 has three branches but two neighbours.
  EXPECT_EQ(Texts(numbers), (std::vector<std::string>{"2", "4"}));
  EXPECT_EQ(names.Items.size(), 2U);
  // The IDs at bus 1: its branches' circuits, to bus 2 only when asked.
  TKyChoiceBox ids;
  // Kind 0 lists branch circuits and kind 2, below, load IDs. Circuit "7" is missing here because
  // its far end is bus 4.
  FillBusDeviceIDComboBox(&ids, 0, *ps_.GetBusByNumber(1), ps_.GetBusByNumber(2));
  EXPECT_EQ(Texts(ids), (std::vector<std::string>{"1", "2"}));
  FillBusDeviceIDComboBox(&ids, 2, *ps_.GetBusByNumber(4), nullptr);
  EXPECT_EQ(Texts(ids), (std::vector<std::string>{"L1"}));
}

TEST_F(ElementChoicesBuses, GeneratorsAndOwnersSelectTheOneGiven) {
  TKyChoiceBox names, numbers, numberNames;
  FillGenComboBoxes(ps_, gen_, &names, &numbers, &numberNames);
  // The generator's ID follows its bus after "#", which would tell apart several generators at one
  // bus.
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"Nadir #G"}));
  EXPECT_EQ(Texts(numberNames), (std::vector<std::string>{"3 (Nadir) #G"}));
  for (const TKyChoiceBox* box : {&names, &numbers, &numberNames}) {
    EXPECT_EQ(box->Selected, 0);
    EXPECT_EQ(box->Items[0].Object, gen_);
  }
  ps_.FindOrAddOwner(5)->SetName("Utility");
  TOwnerObject* nine = ps_.FindOrAddOwner(9);
  nine->SetName("Coop");
  TKyChoiceBox ownerNumbers, ownerNames, ownerNumberNames, ownerNameNumbers;
  // The order of the boxes differs between these functions: owners take numbers before names,
  // areas and generators names before numbers. All boxes have one type, so a swap compiles and
  // shows up only in the texts.
  FillOwnerComboBoxes(ps_, nine, &ownerNumbers, &ownerNames, &ownerNumberNames, &ownerNameNumbers, true);
  EXPECT_EQ(Texts(ownerNumbers), (std::vector<std::string>{"5", "9"}));
  // Unlike the area names, owner names are not filled to a common width.
  EXPECT_EQ(Texts(ownerNameNumbers), (std::vector<std::string>{"Utility (5)", "Coop (9)"}));
  EXPECT_EQ(Texts(ownerNumberNames), (std::vector<std::string>{"5 (Utility)", "9 (Coop)"}));
  for (const TKyChoiceBox* box : {&ownerNumbers, &ownerNames, &ownerNumberNames, &ownerNameNumbers})
    EXPECT_EQ(box->Selected, 1);
}
}  // namespace
}  // namespace ky
