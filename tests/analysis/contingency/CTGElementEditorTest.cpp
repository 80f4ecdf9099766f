// The rules of the contingency element dialog: the actions each element type allows, the
// amounts in their units, and the checks of a written action.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/contingency/CTGElementEditor.h"
#include "case/contingency/CTGAction.h"
#include "grids/CaseGridTestSupport.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "objects/KyLabels.h"

namespace ky {
namespace ctg_element_editor_test {

using namespace case_grid_test;
using E = TCTGElementEditor;

// Drives TCTGElementEditor the way the dialog would and checks what reaches a TCTGElement. A test
// picks the element type, then the element, the action, the unit and the amount text, and ToAction
// either writes the action or refuses with a message. FromAction goes the other way and fills the
// editor from an action. The case comes from the base fixture's ps_, and the actions are
// free-standing objects held by the test, so no contingency list changes.
class CTGElementEditorTest : public CaseGridTest {
 protected:
  // Bus 1 of the fixture's case must have a generator, because front() on an empty list is
  // undefined.
  TGen* Gen() const { return Bus(1)->Generators().front(); }
  std::unique_ptr<TCTGElement> NewAction() const {
    return TCTGElement::New(TCTGElementClassKind::Contingency, ps_.get());
  }
};

TEST_F(CTGElementEditorTest, ACheckedActionTheNewTypeDoesNotAllowGivesWay) {
  struct TCase {
    int From;
    E::TType Type;
    int Expected;
  };
  const TCase cases[] = {
      {ctg_action::Set, E::Bus, ctg_action::Open},
      {ctg_action::Change, E::Branch, ctg_action::Open},
      {ctg_action::Open, E::PhaseShifter, ctg_action::Set},
      {ctg_action::Close, E::PhaseShifter, ctg_action::Set},
      {ctg_action::Move, E::PhaseShifter, ctg_action::Set},
      {ctg_action::OpenCBs, E::PhaseShifter, ctg_action::Set},
      {ctg_action::Move, E::SeriesCapacitor, ctg_action::Move},  // no replacement: the check stays
      {ctg_action::Move, E::DCLine, ctg_action::Open},
      {ctg_action::Set, E::Generator, ctg_action::Set},
  };
  for (const TCase& c : cases) {
    // Names the row in a failure message, since the same checks run for nine different pairs of
    // action and type.
    SCOPED_TRACE(std::to_string(c.From) + " -> type " + std::to_string(c.Type));
    E editor(*ps_, true, false);
    editor.SetElementType(E::Generator);
    editor.SetAction(c.From == ctg_action::OpenCBs ? ctg_action::Open : c.From);
    // Writing the field directly makes the row start from c.From whatever SetAction did with it.
    // The OpenCBs row depends on this, because SetAction was given Open there.
    editor.Action = c.From;
    editor.SetElementType(c.Type);
    EXPECT_EQ(editor.Action, c.Expected);
  }
  // Without breakers in the case Open Breakers is never offered.
  E editor(*ps_, true, false);
  EXPECT_FALSE(editor.OpenBreakersUsable());
  EXPECT_FALSE(editor.Actions()[ctg_action::OpenCBs]);
  // Blocks are offered only when the caller allows them.
  editor.SetElementType(E::Block);
  EXPECT_NE(editor.Type, E::Block);
}

TEST_F(CTGElementEditorTest, AmountsAreStoredPerUnitOrAsFractionsAndShownBack) {
  struct TCase {
    int Unit;
    const char* Text;
    bool Absolute;
    double Stored;
  };
  // 50 MW is stored as 0.5, that is 50 divided by 100, and is marked absolute. 25 percent is
  // stored as the fraction 0.25 and is not. The flag is what tells the two kinds of amount apart
  // when they are read back.
  for (const TCase& c : {TCase{E::UnitMW, "50", true, 0.5}, TCase{E::UnitPercent, "25", false, 0.25}}) {
    SCOPED_TRACE(c.Text);
    E editor(*ps_, false, false);
    editor.SetElementType(E::Generator);
    editor.Element = Gen();
    editor.SetAction(ctg_action::Change);
    editor.Unit = c.Unit;
    editor.AmountText = c.Text;
    auto action = NewAction();
    std::u16string message;
    ASSERT_TRUE(editor.ToAction(*action, message)) << WideToUTF8(message);
    EXPECT_EQ(action->AmountIsAbsolute, c.Absolute);
    EXPECT_DOUBLE_EQ(action->Amount, c.Stored);
    EXPECT_EQ(action->ObjectKind, ctg_kind::Gen);
    EXPECT_EQ(action->TheObject, Gen());
    // A second editor does the reading, so the text and unit can come from nothing but the stored
    // action: 0.5 absolute has to turn into "50" in MW again.
    E again(*ps_, false, false);
    again.FromAction(*action);
    EXPECT_EQ(again.AmountText, c.Text);
    EXPECT_EQ(again.Unit, c.Unit);
    EXPECT_EQ(again.ValueType, E::Constant);
  }
}

TEST_F(CTGElementEditorTest, ASetpointOfZeroIsRefusedExceptAsASeriesCapacitorReactance) {
  struct TCase {
    E::TType Type;
    bool Accepted;
  };
  for (const TCase& c : {TCase{E::Generator, false}, TCase{E::SeriesCapacitor, true}}) {
    SCOPED_TRACE(c.Type);
    E editor(*ps_, false, false);
    editor.SetElementType(c.Type);
    // The cast gives both branches of the conditional a common type. TGen* and TTRLine* do not
    // convert to each other, but the branch pointer converts to TKyObject*.
    editor.Element = c.Type == E::Generator ? static_cast<TKyObject*>(Gen()) : ps_->FirstBranch();
    editor.SetAction(ctg_action::Set);
    editor.Unit = E::UnitSetpoint;
    editor.AmountText = "0";
    auto action = NewAction();
    // Serves as a marker: if a refused ToAction had already begun to overwrite the action, this
    // text could be gone.
    action->Comment = "kept";
    std::u16string message;
    EXPECT_EQ(editor.ToAction(*action, message), c.Accepted);
    if (!c.Accepted) {
      EXPECT_NE(WideToUTF8(message).find("setpoint voltage"), std::string::npos) << WideToUTF8(message);
      EXPECT_EQ(action->Comment, "kept");  // a refused write changes nothing
    } else {
      EXPECT_TRUE(action->AmountIsAbsolute);
      // The reactance setpoint is stored under the same Volt quantity as a voltage setpoint, so
      // the quantity alone does not tell them apart. The object kind has to be looked at too.
      EXPECT_EQ(action->Quantity, ctg_quantity::Volt);
    }
  }
}

TEST_F(CTGElementEditorTest, ValueNamesAndMissingChoicesAreCheckedOnWrite) {
  auto action = NewAction();
  action->ObjectKind = ctg_kind::Gen;
  action->TheObject = Gen();
  action->Action = ctg_action::Set;
  // FromAction decides the value type from the name: one that is no known field is taken as a
  // model expression, while "GenMW" further down is found among the fields and gives Field.
  action->AmountField = "NoSuchFieldOrExpression";
  E editor(*ps_, false, false);
  editor.FromAction(*action);
  EXPECT_EQ(editor.ValueType, E::ModelExpression);
  EXPECT_EQ(editor.AmountText, "NoSuchFieldOrExpression");
  action->AmountField = "GenMW";
  editor.FromAction(*action);
  EXPECT_EQ(editor.ValueType, E::Field);

  std::u16string message;
  // The prompt is ordinary text in AmountText, so a user who picks nothing leaves it there.
  // ToAction has to recognise that it names no field.
  editor.AmountText = "Choose a Field";
  EXPECT_FALSE(editor.ToAction(*action, message));
  EXPECT_NE(WideToUTF8(message).find("invalid field"), std::string::npos);
  // The amount is still the prompt at this point, so getting the message about the element shows
  // that the element is checked before the amount.
  editor.Element = nullptr;
  EXPECT_FALSE(editor.ToAction(*action, message));
  EXPECT_EQ(WideToUTF8(message), "No element has been chosen.");
  editor.SetElementType(E::SolvePowerFlow);  // needs no element
  EXPECT_TRUE(editor.ToAction(*action, message));
  EXPECT_EQ(action->ObjectKind, ctg_kind::SolvePowerFlow);
}

TEST_F(CTGElementEditorTest, SwitchingTheValueTypeKeepsAListedTextElseTheLastTypedOneElseThePrompt) {
  E editor(*ps_, false, false);
  const std::vector<std::string> fields = E::FieldNames(TGen::StaticClass());
  ASSERT_NE(std::find(fields.begin(), fields.end(), "GenMW"), fields.end());
  // The order ignores case, so a plain std::string comparison would be the wrong check here.
  EXPECT_TRUE(std::is_sorted(fields.begin(), fields.end(), [](const std::string& a, const std::string& b) {
    return KyCompareTextNoCase(a, b) < 0;
  }));
  const std::vector<std::string> expressions = {"Margin"};
  // A case without model expressions offers none, unless the amount names an unknown value.
  EXPECT_FALSE(editor.ModelExpressionOffered());
  // SetAmountText stands for typing, and the text is remembered for the current value type. That
  // is how "12.5" can return after two switches that replaced it with prompts.
  editor.SetAmountText("12.5");
  editor.SwitchValueType(E::Field, fields);
  EXPECT_EQ(editor.AmountText, "Choose a Field");
  editor.SwitchValueType(E::ModelExpression, expressions);
  EXPECT_EQ(editor.AmountText, "Choose a Model Expression");
  editor.SwitchValueType(E::Constant, {});
  EXPECT_EQ(editor.AmountText, "12.5");  // the last constant
  editor.SwitchValueType(E::Field, fields);
  editor.SetAmountText("GenMW");
  // "GenMW" is not in the expression list and no expression has been typed yet, so neither of the
  // first two choices applies and the prompt is left.
  editor.SwitchValueType(E::ModelExpression, expressions);
  EXPECT_EQ(editor.AmountText, "Choose a Model Expression");  // the prompt is not remembered
  editor.SetAmountText("Unknown");
  EXPECT_TRUE(editor.ModelExpressionOffered());
  // "Unknown" belongs to the expressions and is not a field, so the text last typed under Field,
  // "GenMW", comes back.
  editor.SwitchValueType(E::Field, fields);
  EXPECT_EQ(editor.AmountText, "GenMW");
  // A text the new list holds stays.
  editor.SwitchValueType(E::ModelExpression, {"GenMW"});
  EXPECT_EQ(editor.AmountText, "GenMW");
}

}  // namespace ctg_element_editor_test
}  // namespace ky
