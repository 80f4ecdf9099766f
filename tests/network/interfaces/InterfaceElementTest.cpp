// Interface elements: the flow of every element type in every measuring variant, with the
// interface's direction, offset and contingent-element rules around it; reversing; the
// description and identifier texts; the element fields.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "network/branches/MSLine.h"
#include "network/interfaces/InterfaceCase.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/InterfaceFieldIds.h"
#include "network/interfaces/InterfaceLinks.h"
#include "objects/BasicObj.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky::test {
namespace interface_element_test {

using namespace interfacefield;

// Adds a multi-section line and a flow reader to the shared five-bus case. The tests compare
// element flows with the flows the network objects report themselves, so expected values follow
// the case's voltages and impedances instead of being fixed numbers.
class InterfaceElementTest : public InterfaceCaseTest {
 public:
  // The line from bus 3 to bus 5 through bus 4 (sections 3-4 and 4-5), made on first use.
  TMSLine* MSLine() {
    // Built lazily, so the sections 3-4 and 4-5 are joined into a line only in a test that asks
    // for it. Later calls return the same object, which the case owns.
    if (ps_.MSLineCount() == 0) {
      auto line = std::make_unique<TMSLine>(&ps_, nullptr, "1", "Ridge");
      line->SetFromBus(B(3));
      line->SetToBus(B(5));
      line->SetBus(1, B(4));
      // LinkSections has to find a branch between each pair of neighbouring buses, so both end
      // buses and the middle bus are set before it runs. EXPECT is used because ASSERT cannot
      // appear in a function that returns a value.
      EXPECT_TRUE(ps_.AddMSLine(std::move(line))->LinkSections());
    }
    return ps_.FirstMSLine();
  }
  // The flow leaving a branch at a bus (present values, AC).
  static double BranchFlow(TTRLine* b, const TBus* bus, int q) {
    // Any quantity other than MW and Mvar falls to MVA, so a new quantity needs its own case here.
    switch (q) {
      case KyFlowMW: return b->GetMWFlowAtBus(bus, false);
      case KyFlowMvar: return b->GetMvarFlowAtBus(bus, false);
      default: return b->GetMVAFlowAtBus(bus, false);
    }
  }
};

// One row per element type: its object, its second group and its unweighted flow for
// Direction, far end, quantity and whether contingent elements are included.
struct TTypeRow {
  std::uint8_t Type;
  const char* Name;
  // A function rather than a pointer, so that the multi-section line is created only when its row
  // is reached.
  std::function<TKyObject*(InterfaceElementTest&)> Object;
  std::function<TBusGroup*(InterfaceElementTest&)> Other;
  // The expected element flow before weight, interface offset and interface sign, which the test
  // body applies itself. The order is Direction, then far end, the opposite of AddElement's
  // arguments.
  std::function<double(InterfaceElementTest&, bool dir, bool far, int q, bool ctg)> Raw;
  // False for the contingent open and close elements, whose flow ignores the weight: with weight
  // 2.5 a contingent flow of 0.3 stays 0.3.
  bool Weighted;
};

// Crosses thirteen rows with 96 combinations of the settings, 1248 passes in all. Each pass checks
// the element's own flow first and then the flow of an interface that holds just that element, so
// a failure shows which of the two went wrong.
TEST_F(InterfaceElementTest, FlowOfEveryTypeDirectionFarEndWeightAndQuantity) {
  TInterface* nested = Add("Nested");
  nested->AddElement(KyIntElemBranch, l34_, nullptr, false, true, 1.0F);
  constexpr float kContingent = 0.3F;
  const std::vector<TTypeRow> rows{
      {KyIntElemBranch, "branch", [](auto& t) { return t.l12_; }, [](auto&) { return nullptr; },
       [](auto& t, bool dir, bool far, int q, bool) {
         // Direction true measures at the from bus, false at the to bus. The far-end flag moves to
         // the opposite bus and negates, because flow leaving that bus points the other way. If
         // 0.50 leaves bus 1 and -0.49 leaves bus 2, Direction true gives 0.50 near and 0.49 far.
         const TBus* nearBus = dir ? t.l12_->GetFromBus() : t.l12_->GetToBus();
         const TBus* bus = far ? t.l12_->GetOtherBus(nearBus) : nearBus;
         return (far ? -1.0 : 1.0) * BranchFlow(t.l12_, bus, q);
       },
       true},
      {KyIntElemArea, "area to area", [](auto& t) { return t.Area(1); },
       [](auto& t) -> TBusGroup* { return t.Area(2); },
       [](auto& t, bool, bool, int q, bool) {
         // Direction and the far-end flag are unnamed parameters here: an area element's flow
         // depends on its two groups alone, and swapping them is what reverses it.
         return t.Area(1)->GetInterchangeWithOf(t.Area(2), q, false, 0);
       },
       true},
      {KyIntElemArea, "area to all", [](auto& t) { return t.Area(1); },
       [](auto&) { return nullptr; },
       [](auto& t, bool, bool, int q, bool) { return t.Area(1)->GetTieLineInterchange(q, false); },
       true},
      {KyIntElemZone, "zone to zone", [](auto& t) { return t.Zone(11); },
       [](auto& t) -> TBusGroup* { return t.Zone(12); },
       [](auto& t, bool, bool, int q, bool) {
         return t.Zone(11)->GetInterchangeWithOf(t.Zone(12), q, false, 0);
       },
       true},
      {KyIntElemBranchOpen, "branch open", [](auto& t) { return t.l23_; },
       [](auto&) { return nullptr; },
       [](auto&, bool, bool, int q, bool ctg) { return ctg && q == KyFlowMW ? kContingent : 0.0F; },
       false},
      {KyIntElemBranchClose, "branch close", [](auto& t) { return t.l45_; },
       [](auto&) { return nullptr; },
       [](auto&, bool, bool, int q, bool ctg) { return ctg && q == KyFlowMW ? kContingent : 0.0F; },
       false},
      {KyIntElemDCLine, "DC line", [](auto& t) { return t.dc_; }, [](auto&) { return nullptr; },
       [](auto& t, bool dir, bool far, int q, bool) {
         // The DC line has no MVA flow to measure, so the element gives zero for that quantity
         // whatever its direction or end.
         if (q == KyFlowMVA) return 0.0;
         const TBus* nearBus = dir ? t.dc_->GetRectifierBus() : t.dc_->GetInverterBus();
         const TBus* bus = far ? t.dc_->GetFarBus(nearBus) : nearBus;
         const double f = q == KyFlowMW ? t.dc_->GetTerminalMWOf(0, bus, false)
                                        : t.dc_->GetTerminalMvarOf(0, bus, false);
         return far ? -f : f;
       },
       true},
      {KyIntElemInjGroup, "injection group", [](auto& t) { return t.group_; },
       [](auto&) { return nullptr; },
       [](auto& t, bool, bool, int, bool) {
         // The quantity is ignored: injection group, generator and load elements give their MW
         // even when Mvar or MVA is asked for.
         return interfacelinks::InjectionGroupNetMW(t.group_);
       },
       true},
      {KyIntElemGen, "generator", [](auto& t) { return t.gen_; }, [](auto&) { return nullptr; },
       [](auto& t, bool, bool, int, bool) { return t.gen_->GetMWOf(0); }, true},
      {KyIntElemLoad, "load", [](auto& t) { return t.load_; }, [](auto&) { return nullptr; },
       [](auto& t, bool, bool, int, bool) { return -t.load_->GetPowerOf(0, 1, false); }, true},
      // The flow of the end section at the measuring bus: the first bus when Direction
      // differs from the far-end flag, else the last.
      {KyIntElemMSLine, "multi-section line", [](auto& t) { return t.MSLine(); },
       [](auto&) { return nullptr; },
       [](auto& t, bool dir, bool far, int q, bool) {
         TMSLine* line = t.MSLine();
         const TBus* bus = dir != far ? line->GetFromBus() : line->GetToBus();
         // The end section is the one touching the measuring bus: 3-4 at bus 3, 4-5 at bus 5. With
         // Direction false and far end true the bus is 3, and the flow there is negated, just as
         // for a plain branch.
         return (far ? -1.0 : 1.0) * BranchFlow(line->GetEndSection(bus), bus, q);
       },
       true},
      {KyIntElemInterface, "nested interface",
       [nested](auto&) { return nested; }, [](auto&) { return nullptr; },
       [nested](auto&, bool, bool, int q, bool ctg) {
         // The final 0 leaves contingent elements of the nested interface out, while the outer
         // interface below is asked with 2, which counts both kinds.
         return nested->GetFlow(0, ctg, nullptr, q, false, 0);
       },
       true},
      {KyIntElemUnlinked, "unlinked", [](auto&) { return nullptr; }, [](auto&) { return nullptr; },
       [](auto&, bool, bool, int, bool) { return 0.0; }, true},
  };
  // With no flow on the DC line its rows would compare zero with zero and could not show a wrong
  // sign or end.
  ASSERT_NE(dc_->GetTerminalMWOf(0, B(2), false), 0.0);
  for (const TTypeRow& row : rows)
    for (const bool dir : {false, true})
      for (const bool far : {false, true})
        for (const float weight : {1.0F, 2.5F})
          for (const int q : {KyFlowMVA, KyFlowMW, KyFlowMvar})
            for (const bool ctg : {false, true})
              for (const bool fromTo : {true, false}) {
                SCOPED_TRACE(std::string(row.Name) + " dir " + std::to_string(dir) + " far " +
                             std::to_string(far) + " weight " + std::to_string(weight) +
                             " quantity " + std::to_string(q) + " ctg " + std::to_string(ctg) +
                             (fromTo ? " FROM -> TO" : " TO -> FROM"));
                TInterface* i = Add("Under test");
                // Exactly one element must remain from here on, since the interface total is
                // checked as that element's flow plus the offset.
                i->ClearElements();
                i->SetFromToDirection(fromTo);
                i->SetFlowOffset(0.1);
                TInterfaceElement* e = i->AddElement(row.Type, row.Object(*this), row.Other(*this),
                                                     far, dir, weight);
                ASSERT_NE(e, nullptr);
                // Set on every row, so the passes also show that the other element types take no
                // notice of it.
                e->SetContingentFlow(kContingent);
                double expected = row.Raw(*this, dir, far, q, ctg);
                if (row.Weighted && weight != 1.0F) expected *= weight;
                EXPECT_NEAR(e->GetFlow(0, ctg, q, false), expected, 1e-5);
                // The interface: the offset joins MW flows before the sign, which MVA never
                // takes.
                double total = expected + (q == KyFlowMW ? 0.1 : 0.0);
                // An element flow of 0.5 in a TO -> FROM interface becomes -(0.5 + 0.1) = -0.6 for
                // MW, -0.5 for Mvar, and stays 0.5 for MVA.
                if (!fromTo && q != KyFlowMVA) total = -total;
                EXPECT_NEAR(i->GetFlow(0, ctg, nullptr, q, false, 2), total, 1e-5);
              }
}

// The last argument of the interface's GetFlow chooses the elements: 0 the ordinary ones, 1 the
// contingent ones, 2 both; another value, such as 3, counts none. The first argument is the kind
// of value, and an unknown kind gives zero too.
TEST_F(InterfaceElementTest, ContingentElementsCountOnlyWhenChosenAndKeepTheirBaseCase) {
  TInterface* i = Add("Ctg");
  // Weight 3 must not show in the results: the contingent part below is 0.25, not 0.75.
  TInterfaceElement* open = i->AddElement(KyIntElemBranchOpen, l23_, nullptr, false, true, 3.0F);
  i->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 1.0F);
  open->SetContingentFlow(0.25);
  const double branch = l12_->GetMWFlowAtBus(B(1), false);
  EXPECT_NEAR(i->GetFlow(0, true, nullptr, KyFlowMW, false, 0), branch, 1e-6);
  EXPECT_NEAR(i->GetFlow(0, true, nullptr, KyFlowMW, false, 1), 0.25, 1e-6);
  EXPECT_NEAR(i->GetFlow(0, true, nullptr, KyFlowMW, false, 2), branch + 0.25, 1e-6);
  EXPECT_EQ(i->GetFlow(0, true, nullptr, KyFlowMW, false, 3), 0.0);
  EXPECT_EQ(i->GetFlow(3, true, nullptr, KyFlowMW, false, 2), 0.0);
  // A stored base case: kind 1 its flow, kind 2 the difference.
  const TBCInterfaceElementValues base{0.1F};
  open->SetBaseCaseValues(&base);
  EXPECT_NEAR(open->GetFlow(1, true, KyFlowMW, false), 0.1, 1e-6);
  // Present less base case: 0.25 - 0.1 = 0.15.
  EXPECT_NEAR(open->GetFlow(2, true, KyFlowMW, false), 0.15, 1e-6);
  // Detached before the local base values go out of scope, as the element belongs to the case,
  // which outlives this body.
  open->SetBaseCaseValues(nullptr);
  // A single element of the reverse object negates the interface flow.
  TInterface* single = Add("Single");
  single->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 1.0F);
  EXPECT_NEAR(single->GetFlow(0, false, l12_, KyFlowMW, false, 2), -branch, 1e-6);
  EXPECT_NEAR(single->GetFlow(0, false, l23_, KyFlowMW, false, 2), branch, 1e-6);
}

// Reversal depends on the type: a branch element flips its Direction flag, an area element swaps
// its two groups, and a generator element stays as it was.
TEST_F(InterfaceElementTest, ReversingAndTheTwoEndsOfABranch) {
  TInterface* i = Add("Rev");
  TInterfaceElement* branch = i->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 1.0F);
  TInterfaceElement* area = i->AddElement(KyIntElemArea, Area(1), Area(2), false, false, 1.0F);
  TInterfaceElement* gen = i->AddElement(KyIntElemGen, gen_, nullptr, false, false, 1.0F);
  const double before = branch->GetFlow(0, false, KyFlowMW, false);
  branch->ReverseDirection();
  EXPECT_NEAR(branch->GetFlow(0, false, KyFlowMW, false), l12_->GetMWFlowAtBus(B(2), false), 1e-9);
  // Measured at the far end the element counts in the same direction, losses included.
  branch->SetMeasureFarEnd(true);
  // Direction is now false, so the near bus is 2 and the far bus is 1. The flow at bus 1 is the
  // value taken before reversing, here negated.
  EXPECT_NEAR(branch->GetFlow(0, false, KyFlowMW, false), -before, 1e-9);
  // The losses must keep the two ends apart, or the check above would also pass for an element
  // still measured at bus 2.
  EXPECT_GT(std::fabs(-before - l12_->GetMWFlowAtBus(B(2), false)), 1e-6);
  area->ReverseDirection();
  EXPECT_EQ(area->GetElement(), Area(2));
  EXPECT_EQ(area->GetOtherGroup(), Area(1));
  gen->ReverseDirection();
  EXPECT_FALSE(gen->GetDirection());
  EXPECT_EQ(gen->GetElement(), gen_);
}

// Primary identifiers name buses by number, secondary ones by quoted name; both follow the
// element's Direction in the order of the buses.
struct TTextRow {
  std::uint8_t Type;
  bool Direction;
  std::string Description;
  std::string Primary;
  std::string Secondary;
};

TEST_F(InterfaceElementTest, DescriptionsAndIdentifierTexts) {
  // The quotes in the name test escaping: identifiers double them inside the quoted text. The
  // number 7 is what the description shows, while both identifiers use the name.
  TInterface* nested = Add("North 'Path'", 7);
  const std::vector<TTextRow> rows{
      {KyIntElemBranch, false, "Line MW flow from bus '2' to bus '1' circuit 1", "BRANCH 2 1 1",
       "BRANCH 'B2_138.00' 'B1_138.00' 1"},
      {KyIntElemBranchOpen, true, "Contingency OPEN Line from bus '1' to bus '2' circuit 1",
       "BRANCHOPEN 1 2 1", "BRANCHOPEN 'B1_138.00' 'B2_138.00' 1"},
      {KyIntElemBranchClose, true, "Contingency CLOSE Line from bus '1' to bus '2' circuit 1",
       "BRANCHCLOSE 1 2 1", "BRANCHCLOSE 'B1_138.00' 'B2_138.00' 1"},
      {KyIntElemArea, true, "Tie lines from Area '1' to Area '2'", "AREA 1 2", "AREA '1' '2'"},
      {KyIntElemZone, true, "Tie lines from Zone '11'", "ZONE 11 0", "ZONE '11' 0"},
      {KyIntElemDCLine, false, "DC Line MW flow from bus '5' to bus '2' circuit 1",
       "DCLINE 5 2 1", "DCLINE 'B5_138.00' 'B2_138.00' 1"},
      {KyIntElemGen, true, "MW Output of Generator '1 #1'", "GEN 1 1", "GEN 'B1_138.00' 1"},
      {KyIntElemLoad, true, "Negative of MW Demand of Load '4 #1'", "LOAD 4 1",
       "LOAD 'B4_138.00' 1"},
      {KyIntElemInterface, true, "MW of Interface '7'", "INTERFACE 'North ''Path''' ",
       "INTERFACE 'North ''Path''' "},
  };
  for (const TTextRow& row : rows) {
    SCOPED_TRACE(row.Description);
    TInterface* i = Add("Texts");
    i->ClearElements();
    TKyObject* object = nullptr;
    TBusGroup* other = nullptr;
    switch (row.Type) {
      case KyIntElemBranch: object = l12_; break;
      case KyIntElemBranchOpen: case KyIntElemBranchClose: object = l12_; break;
      case KyIntElemArea: object = Area(1); other = Area(2); break;
      // No second group is given, so the description stops after the first zone and the
      // identifiers write 0 in its place.
      case KyIntElemZone: object = Zone(11); break;
      case KyIntElemDCLine: object = dc_; break;
      case KyIntElemGen: object = gen_; break;
      case KyIntElemLoad: object = load_; break;
      default: object = nested; break;
    }
    TInterfaceElement* e = i->AddElement(row.Type, object, other, false, row.Direction, 1.0F);
    EXPECT_EQ(e->DescribeElement(1), row.Description);
    EXPECT_EQ(e->BuildIdentifierText(KyKeyIdentifierPrimary), row.Primary);
    EXPECT_EQ(e->BuildIdentifierText(KyKeyIdentifierSecondary), row.Secondary);
  }
  TInterface* i = Add("Unlinked");
  TInterfaceElement* u = i->AddElement(KyIntElemUnlinked, nullptr, nullptr, false, false, 1.0F);
  // The first text is the element as it was written, with its quotes and trailing NO, and comes
  // back unchanged when saved. The description shows only the part between the quotes.
  u->SetUnlinkedTexts("\"BRANCH 7 8 1\" NO", {"branch", "7", "8", "1"});
  EXPECT_EQ(u->DescribeElement(1), "Unlinked Element: BRANCH 7 8 1");
  EXPECT_EQ(u->GetFlow(0, true, KyFlowMW, false), 0.0);
  EXPECT_EQ(u->GetPTDF(), 0.0);
  EXPECT_EQ(u->BuildIdentifierText(0), "");
  {
    // Unlinked elements give an empty identifier unless such a scope is active. It needs a name:
    // an unnamed temporary would be destroyed before the check runs.
    const TSaveUnlinkedElementsScope save(true);
    EXPECT_EQ(u->BuildIdentifierText(0), "\"BRANCH 7 8 1\" NO");
  }
}

// A label names the branch but not a bus order, so an element with Direction false is expressed
// from the first terminal: Direction becomes true, the weight is negated and the far-end flag is
// flipped.
TEST_F(InterfaceElementTest, LabelledElementsAreWrittenFromTheirFirstTerminal) {
  ps_.CreateLabelManager();
  ps_.LabelManager()->AddLabel("Tie 12", l12_, true);
  TInterface* i = Add("Labels");
  TInterfaceElement* e = i->AddElement(KyIntElemBranch, l12_, nullptr, false, false, 2.0F);
  EXPECT_EQ(e->BuildIdentifierText(KyKeyIdentifierLabel), "BRANCH 'Tie 12'");
  // The three starting values differ from the expected ones, so the checks fail if LabelStyleView
  // leaves an output unset.
  bool direction = false;
  float weight = 0;
  bool farEnd = false;
  e->LabelStyleView(KyKeyIdentifierLabel, direction, weight, farEnd);
  EXPECT_TRUE(direction);
  EXPECT_EQ(weight, -2.0F);
  EXPECT_TRUE(farEnd);
  // The written element measures the same flow.
  const double flow = e->GetFlow(0, false, KyFlowMW, false);
  // Direction true at the far end gives minus the flow leaving bus 2; times -2 that is twice the
  // flow at bus 2, which is what the original element measures with Direction false and weight 2.
  TInterfaceElement* written =
      Add("Written")->AddElement(KyIntElemBranch, l12_, nullptr, farEnd, direction, weight);
  EXPECT_NEAR(written->GetFlow(0, false, KyFlowMW, false), flow, 1e-9);
  // The element itself is left as it is; other styles and Direction 1 write it unchanged.
  EXPECT_FALSE(e->GetDirection());
  // The variables still hold the label view's values, so this call has to overwrite them even
  // though nothing is converted.
  e->LabelStyleView(KyKeyIdentifierPrimary, direction, weight, farEnd);
  EXPECT_FALSE(direction);
  EXPECT_EQ(weight, 2.0F);
}

TEST_F(InterfaceElementTest, ElementFields) {
  TInterface* i = Add("Fields");
  TInterfaceElement* e = i->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 2.0F);
  TInterfaceElement* open = i->AddElement(KyIntElemBranchOpen, l23_, nullptr, false, true, 1.0F);
  const double base = GetDisplaySBase();
  // Flows are held per unit; the field shows them on the display base, with the weight of 2
  // included.
  const double flow = 2.0 * l12_->GetMWFlowAtBus(B(1), false) * base;
  bool valid = false;
  EXPECT_NEAR(static_cast<double>(e->SGGetValue(fIntElementFlow, 0, 0, valid)), flow, 1e-3);
  // Index 1 of the flow field is the flow without the weight, hence half of the value at index 0.
  EXPECT_NEAR(static_cast<double>(e->SGGetValue(fIntElementFlow, 1, 0, valid)), flow / 2, 1e-3);
  EXPECT_EQ(e->SGGetField(fFGName, 0, 0, 0), "Fields");
  EXPECT_EQ(TrimCopy(e->SGGetField(fLineMeter, 0, 0, 0)), "NO");
  EXPECT_EQ(TrimCopy(e->SGGetField(fLPConWeight, 0, 0, 1)), "2.0");
  // Contingent and unlinked elements have no weight text; only the weight is editable.
  EXPECT_EQ(open->SGGetField(fLPConWeight, 0, 0, 1), "");
  EXPECT_EQ(open->EnterAuthorityLevel(fLPConWeight, 0), KyAuthorityNever);
  EXPECT_EQ(e->EnterAuthorityLevel(fLPConWeight, 0), KyAuthorityEditable);
  EXPECT_EQ(e->EnterAuthorityLevel(fLineMeter, 0), KyAuthorityNever);
  // PutData returns true even for text that is not a number; what shows the rejection is the
  // unchanged weight.
  EXPECT_TRUE(e->PutData(fLPConWeight, "nonsense", 0));
  EXPECT_EQ(e->GetWeight(), 2.0F);
  EXPECT_TRUE(e->PutData(fLPConWeight, "0", 0));
  EXPECT_EQ(e->SGGetValue(fIntElementFlow, 0, 0, valid), 0.0L);
  // With weight 0 the unweighted value is zero as well, not the branch's own flow.
  EXPECT_EQ(e->SGGetValue(fIntElementFlow, 1, 0, valid), 0.0L);
  // Leading blanks and lower case are accepted. PutData takes the text although
  // EnterAuthorityLevel answers Never for this field.
  EXPECT_TRUE(e->PutData(fLineMeter, " yes", 0));
  EXPECT_TRUE(e->GetMeasureFarEnd());
  // A branch element offers the branch's fields and passes them on.
  EXPECT_EQ(e->Class().objectName(), "InterfaceElementBranch");
  EXPECT_EQ(e->SGGetField(118, 0, 0, 0), l12_->SGGetField(118, 0, 0, 0));
  int highest = 0;
  // rfind with position 0 tests for a prefix: the branch's fields are offered under a "Branch"
  // heading of their own.
  EXPECT_EQ(e->Class().SGGetFieldAvail(118, 0, highest, &ps_).rfind(u"Branch\\", 0), 0U);
  // An area element has no branch fields to pass on, so its type maps to the general class.
  EXPECT_EQ(TInterfaceElement::ClassOfType(KyIntElemArea).objectName(), "InterfaceElement");
}

}  // namespace interface_element_test
}  // namespace ky::test
