/*
 * Drives a oneline window made by NewForm, with a case from SmallCase or with none, and checks
 * what its calls return and leave in its public fields. The window takes its power system and
 * fault mode from the case, and its fonts, colours and filters from settings shared by the whole
 * process. The filter list, open windows, active window pointers, drawing values and building
 * options outlive a single test, so the tests that change them clear or restore them. Where
 * messages or questions matter, a TRecordingSink is created before the call that raises them and
 * gathers their texts. The last test registers a class for file codes, which can be done once per
 * process.
 */
#include "oneline/caseview/KyForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <numbers>
#include <vector>

#include "foundation/KyRegistry.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/OpenWindows.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/CaseViewTestSupport.h"
#include "oneline/caseview/OnelineClose.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/options/DisplayOptionSets.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "support/TestTempPath.h"

namespace ky::caseview_test {
namespace {

TEST(KyFormCase, GetPowerSystemReportsAndFailsWithoutACase) {
  // The sink must exist before GetPowerSystem runs, since the message is raised inside that call.
  // Its texts pile up over the whole test.
  TRecordingSink sink;
  auto unbound = NewForm(nullptr);
  EXPECT_EQ(unbound->GetPowerSystem(), nullptr);
  ASSERT_EQ(sink.Texts.size(), 1U);
  EXPECT_NE(sink.Texts[0].find("not linked to a valid power system"), std::string::npos);

  auto system = SmallCase();
  auto bound = NewForm(system.get());
  EXPECT_EQ(bound->GetPowerSystem(), system.get());
  // Still one text, the one from the unbound window: a window with a case answers without
  // reporting anything.
  EXPECT_EQ(sink.Texts.size(), 1U);
}

TEST(KyFormCase, FaultDisplayAndModelModeComeFromTheCase) {
  auto system = SmallCase();
  auto form = NewForm(system.get());
  // The window is built before the mode is changed, so the answers below show that the fault mode
  // is looked up in the case at each call and not copied when the window is made.
  EXPECT_FALSE(form->FaultDisplayActive());
  system->FaultSettings().DisplayMode = 3;
  EXPECT_EQ(form->FaultDisplayChoice(), TKyFaultDisplay::PhaseB);
  EXPECT_TRUE(form->FaultDisplayActive());
  // This is the number as the case stores it, while FaultDisplayChoice gives the same 3 as a named
  // choice.
  EXPECT_EQ(form->GetCaseDrawOption(), 3);
  system->FaultSettings().DisplayMode = 9;  // out of range: shown as normal
  EXPECT_FALSE(form->FaultDisplayActive());
}

// The window's display detail and emphasis filters (by name), their switches and the
// emphasis amount go into the display state the option sets take, and come from one they give.
TEST(KyFormDisplayState, FiltersTravelWithTheDisplayState) {
  auto system = SmallCase();
  auto form = NewForm(system.get());
  TDisplayObjectConditionList& list = KyDisplayObjectConditions();
  // The list takes ownership and hands back a plain pointer, which stays usable until the Delete
  // calls at the end. The list is shared by the process, so entries left in it would be seen by
  // later tests.
  TDisplayObjectCondition* heavy = list.Add(std::make_unique<TDisplayObjectCondition>(nullptr, TKyClassList{}, "Heavy"));
  TDisplayObjectCondition* light = list.Add(std::make_unique<TDisplayObjectCondition>(nullptr, TKyClassList{}, "Light"));
  // The options keep a filter by its name and the display state keeps it by pointer, so
  // FillDisplayState has to look "Heavy" up in the shared list. 7001 holds the emphasis filter's
  // name, 6629 its switch and 6822 the amount.
  form->Options.SetText(7001, "Heavy");
  form->Options.SetBool(6629, true);
  form->Options.SetByte(6822, 90);
  TOnelineDisplayState state;
  form->FillDisplayState(state);
  EXPECT_EQ(state.Win.EmphasisFilter, heavy);
  EXPECT_TRUE(state.Win.UseEmphasisFilter);
  EXPECT_EQ(state.Win.EmphasisAmount, 90);
  // No detail filter was named in the options, so its pointer stays null and its switch off,
  // untouched by the emphasis settings.
  EXPECT_EQ(state.Win.DisplayDetailFilter, nullptr);
  EXPECT_FALSE(state.Win.UseDisplayDetailFilter);

  state.Win.DisplayDetailFilter = light;
  state.Win.UseDisplayDetailFilter = true;
  // A null pointer is a valid value on the way back: it clears the name kept in the options
  // instead of leaving "Heavy" there.
  state.Win.EmphasisFilter = nullptr;
  form->ApplyDisplayState(state);
  EXPECT_EQ(form->DisplayDetailFilter(), light);
  EXPECT_TRUE(form->Options.Bool(6628));
  EXPECT_EQ(form->EmphasisFilter(), nullptr);
  EXPECT_EQ(form->Options.Text(7001), "");
  list.Delete(heavy);
  list.Delete(light);
}

TEST(KyFormNames, IdentifiersStayUniqueAmongOpenWindows) {
  auto system = SmallCase("my case-1");
  auto first = NewForm(system.get());
  auto second = NewForm(system.get());
  auto third = NewForm(system.get());
  // The three windows are on the open list together, as the numbering below depends on what other
  // open windows are called.
  for (auto* form : {first.get(), second.get(), third.get()}) RegisterOpenOnelineWindow(*form, [] {});
  // The three names differ in path style and ending but all come down to north.kyd: folders are
  // cut at either kind of slash, .axd is replaced and a missing ending is added.
  first->SetOnelineFileName("/data/plans/north.axd");
  second->SetOnelineFileName("C:\\plans\\north.kyd");
  third->SetOnelineFileName("north");
  EXPECT_EQ(first->GetFileName(), u"north.kyd");
  // The identifier is built from the case name with its blank and hyphen turned into underscores,
  // then the file name in capitals. Later windows with the same result get two blanks and a
  // running number, so the second ends in 1 and the third in 2.
  EXPECT_EQ(first->WindowIdentifier(), "ONELINE_my_case_1_NORTH.KYD");
  EXPECT_EQ(second->WindowIdentifier(), "ONELINE_my_case_1_NORTH.KYD  1");
  EXPECT_EQ(third->WindowIdentifier(), "ONELINE_my_case_1_NORTH.KYD  2");
  EXPECT_EQ(third->Caption(), "north.kyd");
  std::string identifier;
  // The search compares identifiers without their number: asked from the second window, it finds
  // the first and writes the shared, unnumbered identifier into the argument.
  EXPECT_EQ(second->FindWindowWithIdentifier(identifier), first.get());
  EXPECT_EQ(identifier, "ONELINE_my_case_1_NORTH.KYD");
  EXPECT_EQ(first->GetDefaultImageName(), u"north.jpg");
  // The forms end with this test while the open list lives on, so they are taken off it while they
  // still exist.
  for (auto* form : {first.get(), second.get(), third.get()}) UnregisterOpenOnelineWindow(*form);
}

TEST(KyFormNames, CaptionJoinsShortcutDescriptionAndText) {
  auto form = NewForm(nullptr);
  struct Row {
    const char* Shortcut;
    const char* Description;
    const char* Text;
    const char* Caption;
  };
  // The colon appears only when there is both something before it and a text after it. Shortcut
  // and description are joined by a blank, so "Ctrl+1", "Plans" and no text give "Ctrl+1 Plans".
  for (const Row& row : {Row{"", "", "north.kyd", "north.kyd"}, Row{"Ctrl+1", "", "north.kyd", "Ctrl+1: north.kyd"},
                         Row{"Ctrl+1", "Plans", "north.kyd", "Ctrl+1 Plans: north.kyd"},
                         Row{"Ctrl+1", "Plans", "", "Ctrl+1 Plans"}, Row{"Ctrl+1", "", "", "Ctrl+1"}}) {
    form->ShortcutText = row.Shortcut;
    form->ShortcutDescription = row.Description;
    form->SetWindowCaption(row.Text);
    EXPECT_EQ(form->Caption(), row.Caption) << row.Shortcut << "|" << row.Description << "|" << row.Text;
    // The text is kept apart from the composed caption, without shortcut or description.
    EXPECT_EQ(form->CaptionText(), row.Text);
  }
}

TEST(KyFormFont, DefaultFontComesFromTheDrawingValuesWhenThereAreAny) {
  ResetDefaultDrawingValues();
  auto form = NewForm(nullptr);
  // A negative size is stored as its magnitude, so -14 becomes 14. The call writes the font both
  // to the window and to the shared drawing values.
  form->SetDefaultFont(-14, 1, 0x0000FF, "Courier");
  EXPECT_EQ(form->DefaultFontSize, 14);
  EXPECT_EQ(KyDefaultDrawingValues().DefaultFontName, "Courier");
  // Changing the shared name alone makes the two copies differ, which shows which one the getter
  // reads.
  KyDefaultDrawingValues().DefaultFontName = "Serif";
  EXPECT_EQ(form->GetDefaultFontName(), "Serif");
  // Without drawing values the getters fall back on the window's own copy, which still says
  // Courier although the shared one now says Serif.
  form->DrawingDefaults = nullptr;
  EXPECT_EQ(form->GetDefaultFontName(), "Courier");
  EXPECT_EQ(form->GetDefaultFontSize(), 14);
  EXPECT_EQ(form->GetDefaultFontColor(), 0x0000FF);
  ResetDefaultDrawingValues();
}

TEST(KyFormAnimation, RotorAngleChangeIsLimitedAndRepaintsDoNotAdvance) {
  auto form = NewForm(nullptr);
  struct Row {
    std::int16_t Change;
    std::int16_t Kept;
  };
  // The limit of 90 degrees is inclusive on both sides. A larger change is not cut down to 90 but
  // set to 0, so 91 gives 0.
  for (const Row& row : {Row{91, 0}, Row{-91, 0}, Row{90, 90}, Row{-90, -90}, Row{10, 10}}) {
    form->GenAngleChange = row.Change;
    form->GeneratorRotationPhase = 0.5;
    form->AdvanceRotorAngle();
    EXPECT_EQ(form->GenAngleChange, row.Kept) << row.Change;
    // The change is in degrees and is subtracted in radians: a change of 10 takes the phase from
    // 0.5 to about 0.3255. When the change is rejected, the phase goes to 0 as well and does not
    // stay at 0.5.
    const double expected = row.Kept == 0 ? 0.0 : 0.5 - row.Kept * std::numbers::pi / 180;
    EXPECT_NEAR(form->GeneratorRotationPhase, expected, 1e-12) << row.Change;
    EXPECT_GT(form->GeneratorRotationPhase, -std::numbers::pi);
    EXPECT_LE(form->GeneratorRotationPhase, std::numbers::pi);
  }
  form->GenAngleChange = 30;
  form->GeneratorRotationPhase = 1.0;
  // A still frame must neither move the phase nor leave TurnRotors switched off, or later
  // advancing frames would stand still too.
  form->DrawFrameStill();
  EXPECT_DOUBLE_EQ(form->GeneratorRotationPhase, 1.0);
  EXPECT_TRUE(form->TurnRotors);
  // Wrapping: far negative steps stay within (-pi, pi].
  form->GenAngleChange = 90;
  // Nine steps of 90 degrees from 1.0 would reach about -13.14 without wrapping; adding two full
  // turns brings that to about -0.57.
  for (int i = 0; i < 9; ++i) form->AdvanceRotorAngle();
  EXPECT_GT(form->GeneratorRotationPhase, -std::numbers::pi);
}

// The main window's periodic calls: counted up to the divisor, then a frame (advanced or
// still) and counting starts again; a divisor of 0 or less never paints.
TEST(KyFormAnimation, PeriodicUpdatesCountToTheDivisorThenPaint) {
  // A new window has a divisor of 1 and so paints on every periodic call.
  EXPECT_EQ(NewForm(nullptr)->TickDivisor, 1);
  struct Row {
    std::int32_t Divisor;
    bool Advance;
    std::vector<bool> Painted;  // the answer of each call in turn
    std::int32_t CounterAfter;
  };
  // With a divisor of 3, seven calls paint at the third and sixth and leave the counter at 1. With
  // 0 or -1 the calls are not even counted, so the counter stays 0.
  const std::vector<Row> rows = {
      {0, true, {false, false, false, false}, 0},
      {-1, true, {false, false, false, false}, 0},
      {1, true, {true, true, true, true}, 0},
      {1, false, {true, true}, 0},
      {3, true, {false, false, true, false, false, true, false}, 1},
      {3, false, {false, false, true, false, false, true}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "divisor " << row.Divisor << (row.Advance ? " advancing" : " still"));
    // Each row gets a fresh window, because the counter, phase and flow frame carry on from call
    // to call.
    auto form = NewForm(nullptr);
    oneline_test::TCountingObserver observer;
    form->AddObserver(&observer);
    form->TickDivisor = row.Divisor;
    form->GenAngleChange = 10;
    int frames = 0;
    for (std::size_t call = 0; call < row.Painted.size(); ++call) {
      const bool painted = form->UpdateDisplay(row.Advance);
      EXPECT_EQ(painted, row.Painted[call]) << "call " << call + 1;
      frames += painted ? 1 : 0;
    }
    EXPECT_EQ(form->TickCounter, row.CounterAfter);
    EXPECT_EQ(observer.repaints, frames);
    // Only advancing frames turn the rotors, one step each.
    const double turned = row.Advance ? frames * 10 * std::numbers::pi / 180 : 0.0;
    // The rotors turn towards negative angles: two frames of 10 degrees end at about -0.349. No
    // row turns far enough to wrap, so the plain product can be compared.
    EXPECT_NEAR(form->GeneratorRotationPhase, -turned, 1e-12);
    // And only they move the flow symbols on a frame.
    EXPECT_EQ(form->FlowFrame, row.Advance ? static_cast<std::uint32_t>(frames) : 0U);
    EXPECT_TRUE(form->TurnRotors);
    // The observer was declared after the window and is destroyed before it, so it is removed
    // while both still exist.
    form->RemoveObserver(&observer);
  }
}

TEST(KyFormActive, ActiveAndLastActiveFollowFocusEmbeddingAndDestruction) {
  // Both pointers belong to the process and may still be set by an earlier test.
  SetActiveOnelineForm(nullptr);
  SetLastActiveOneline(nullptr);
  EXPECT_EQ(GetActiveOnelineForm(), nullptr);
  EXPECT_EQ(GetLastActiveOnelineForm(), nullptr);
  auto outer = NewForm(nullptr);
  auto inner = NewForm(nullptr);
  inner->EmbedInto(outer.get());
  SetActiveOnelineForm(outer.get());
  SetLastActiveOneline(GetActiveOnelineForm());
  EXPECT_EQ(GetActiveOnelineForm(), outer.get());
  // The outer window was the one made active; a click in the embedded one makes the query answer
  // with the inner window, and a click in the outer one takes that back.
  inner->NoteMouseDown();
  EXPECT_EQ(GetActiveOnelineForm(), inner.get());
  outer->NoteMouseDown();
  EXPECT_EQ(GetActiveOnelineForm(), outer.get());
  inner->NoteMouseDown();
  inner.reset();  // the child's end clears it in its parent
  // The parent must drop its reference when the child is destroyed, or the query would return a
  // freed window.
  EXPECT_EQ(GetActiveOnelineForm(), outer.get());
  SetActiveOnelineForm(nullptr);  // a dialog took the focus
  EXPECT_EQ(GetActiveOnelineForm(), nullptr);
  // Losing the active window does not touch the last active one, so commands given from a dialog
  // can still find their oneline.
  EXPECT_EQ(GetLastActiveOnelineForm(), outer.get());
  SetActiveOnelineForm(outer.get());
  outer.reset();
  // Destroying a window clears it from both pointers, though nobody reset them by hand.
  EXPECT_EQ(GetActiveOnelineForm(), nullptr);
  EXPECT_EQ(GetLastActiveOnelineForm(), nullptr);
}

// A window whose destruction has begun asks to become active from its own destructor.
class TDyingForm : public TKyForm {
 public:
  using TKyForm::TKyForm;
  // This body runs before the destructor of TKyForm, so the call is made with an object whose base
  // part is still complete.
  ~TDyingForm() override { SetActiveOnelineForm(this); }
};

TEST(KyFormActive, AWindowBeingDestroyedIsNeverMadeActive) {
  SetActiveOnelineForm(nullptr);
  {
    TKyForm* raw = nullptr;
    auto form = std::make_unique<TDyingForm>(std::array<float, 4>{0, 100, 0, 100}, nullptr);
    raw = form.get();
    EXPECT_TRUE(raw->IsAlive());
  }
  // By now both destructors have run. If the request made in the first had survived the second,
  // the shared pointer would refer to freed memory.
  EXPECT_EQ(GetActiveOnelineForm(), nullptr);
}

TEST(KyFormBuilding, OptionsComeFromTheUserThenTheSystemThenTheDefaults) {
  // The process number in the folder name keeps test processes that run side by side from writing
  // to the same files.
  const std::string dir = ky::test::TestFolder().string() + "/building_options_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  TKyRegistry user, system;
  user.Open(dir + "/user.conf");
  system.Open(dir + "/system.conf");
  // The folder is not removed afterwards, so files from an earlier run could still hold values.
  user.Clear();
  system.Clear();
  user.WriteInteger(KyBuildingOptionsKey, "BusFieldDigits1", 7);
  user.WriteBool(KyBuildingOptionsKey, "BusTieNoStubs", false);
  // The same name is stored in both places with different values, 7 for the user and 9 for the
  // system, so the result shows which one wins.
  system.WriteInteger(KyBuildingOptionsKey, "BusFieldDigits1", 9);
  system.WriteInteger(KyBuildingOptionsKey, "OnelineBackgroundColor", 0x00FFFF);
  system.WriteReal(KyBuildingOptionsKey, "BusTieMaxImp", 0.25);
  KyBuildingOptions() = TKyBuildingOptions{};
  KyBuildingOptions().LineFieldDigits1 = 11;  // a stale value is replaced by its default
  LoadBuildingOptions(user, &system, KyBuildingOptionsKey);
  const TKyBuildingOptions& o = KyBuildingOptions();
  EXPECT_EQ(o.BusFieldDigits1, 7);
  EXPECT_FALSE(o.BusTieNoStubs);
  EXPECT_EQ(o.OnelineBackgroundColor, 0x00FFFF);
  EXPECT_FLOAT_EQ(o.BusTieMaxImp, 0.25F);
  EXPECT_EQ(o.LineFieldDigits1, 4);
  EXPECT_EQ(o.BusFieldDigits2, 2);
  EXPECT_TRUE(o.BusTieOneCB);
  // A window takes its background from the building options in force when it is created.
  EXPECT_EQ(NewForm(nullptr)->BackgroundColor, 0x00FFFF);

  // Saved, then read back alone.
  KyBuildingOptions().LineFieldDigits2 = 3;
  // The whole set is saved to the user's settings, including values that came from the system's.
  // That is why the background colour is found again below, where no system settings are given.
  ASSERT_TRUE(SaveBuildingOptions(user, KyBuildingOptionsKey));
  TKyRegistry reread;
  reread.Open(dir + "/user.conf");
  // Memory is put back to the defaults first, so the saved values can only come from the file.
  KyBuildingOptions() = TKyBuildingOptions{};
  LoadBuildingOptions(reread, nullptr, KyBuildingOptionsKey);
  EXPECT_EQ(KyBuildingOptions().LineFieldDigits2, 3);
  EXPECT_EQ(KyBuildingOptions().OnelineBackgroundColor, 0x00FFFF);
  // The options are shared by the process; later tests are to start from the defaults.
  KyBuildingOptions() = TKyBuildingOptions{};
}

TEST(KyFormKeys, RenumberingAndNewIDsRekeyTheSymbols) {
  auto system = SmallCase();
  auto form = NewForm(system.get());
  auto* bus = new TBusGenericObject(form.get(), 0, 1, 10, 10, 2, 20, 1, 1, 0);
  auto* gen = new TGenGenericObject(form.get(), 0, 1, "1 ", 15, 5, 4, 4, 1, 4);
  auto* otherGen = new TGenGenericObject(form.get(), 0, 2, "1", 15, 5, 4, 4, 1, 4);
  // The last two arguments are the to bus 2 and the from bus 1, as the checks on both ends below
  // show.
  auto* line = new TBranchObject(form.get(), 0, 30, 30, 1, 1, 1, 1, "1", 2, 1);
  for (TScreenObject* object : std::initializer_list<TScreenObject*>{bus, gen, otherGen, line})
    form->Objects().Add(object, false);
  // Three symbols mention bus 1: the bus, its generator and the from end of the line. The
  // generator at bus 2 is not counted and keeps its number.
  EXPECT_EQ(form->BusNumberChanged(1, 101), 3);
  EXPECT_EQ(bus->DeviceNumber, 101);
  EXPECT_EQ(gen->DeviceNumber, 101);
  EXPECT_EQ(otherGen->DeviceNumber, 2);
  EXPECT_EQ(line->FromBus, 101);
  EXPECT_EQ(line->ToBus, 2);
  // The call has to use 101, since the generator was renumbered above. The stored "1 " matches "1"
  // because blanks are ignored, and the new ID is stored without its own. The generator at bus 2
  // has the same ID but another bus, so it is left alone.
  EXPECT_EQ(form->DeviceIDChanged(101, "1", " G7 "), 1);
  EXPECT_EQ(gen->DeviceID, "G7");
  EXPECT_EQ(otherGen->DeviceID, "1");
  EXPECT_EQ(form->DeviceIDChanged(101, "xx", "G8"), 0);
}

// A device that changed its bus or ID re-keys the fields of its own kind only: those of the
// bus with the old ID (compared trimmed) take the new bus and the ID two wide.
TEST(KyFormKeys, DeviceKeyChangesReachTheFieldsOfTheirKind) {
  auto system = SmallCase();
  struct Row {
    int Kind;
    const char* OldID;
    int Changed;
    std::vector<std::string> Keys;  // generator, load, shunt field, generator field of bus 2
  };
  // Kinds 1, 2 and 3 select the generator, load and shunt field. With kind 1, " 1" matches the
  // stored "1 " and the first field becomes bus 7 with ID "G7". An ID that no field has, or a kind
  // none of them belongs to, changes nothing and returns 0.
  for (const Row& row : {Row{1, " 1", 1, {"7 G7", "1 1 ", "1 1 ", "2 1 "}}, Row{2, "1", 1, {"1 1 ", "7 G7", "1 1 ", "2 1 "}},
                         Row{3, "1 ", 1, {"1 1 ", "1 1 ", "7 G7", "2 1 "}}, Row{1, "2", 0, {"1 1 ", "1 1 ", "1 1 ", "2 1 "}},
                         Row{4, "1", 0, {"1 1 ", "1 1 ", "1 1 ", "2 1 "}}}) {
    SCOPED_TRACE(row.Kind);
    auto form = NewForm(system.get());
    std::vector<TGLSAnaGenericObject*> fields{new TGenAnaGenericObject(form.get(), 0, 0, "", 4, 1, 1),
                                              new TLoadAnaGenericObject(form.get(), 0, 0, "", 4, 1, 1),
                                              new TShuntAnaGenericObject(form.get(), 0, 0, "", 4, 1, 1),
                                              new TGenAnaGenericObject(form.get(), 0, 0, "", 4, 1, 1)};
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // The fourth field differs from the first in its bus alone, so it shows that kind and ID are
      // not enough for a match.
      fields[i]->DeviceNumber = i == 3 ? 2 : 1;
      fields[i]->DeviceID = "1 ";
      form->Objects().Add(fields[i], false);
    }
    EXPECT_EQ(form->DeviceIDChanged(1, 7, row.Kind, row.OldID, " G7 "), row.Changed);
    std::vector<std::string> keys;
    for (const TGLSAnaGenericObject* field : fields) keys.push_back(std::to_string(field->DeviceNumber) + " " + field->DeviceID);
    EXPECT_EQ(keys, row.Keys);
  }
}

TEST(KyFormKeys, NearestBusIsTheClosestLinkedBar) {
  auto system = SmallCase();
  auto form = NewForm(system.get());
  auto* near = new TBusGenericObject(form.get(), 0, 1, 10, 10, 2, 20, 1, 1, 0);
  auto* far = new TBusGenericObject(form.get(), 0, 2, 60, 60, 2, 20, 1, 1, 0);
  // This bar lies close to the first but has no bus behind it, so the search has to pass over it.
  auto* unlinked = new TBusGenericObject(form.get(), 0, 3, 12, 12, 2, 20, 1, 1, 0);
  near->SetLinkedObjectDirect(system->GetBusByNumber(1));
  far->SetLinkedObjectDirect(system->GetBusByNumber(2));
  // The far bar is added first, so taking the first linked bar in the list would give a wrong
  // answer.
  for (TScreenObject* object : std::initializer_list<TScreenObject*>{far, unlinked, near})
    form->Objects().Add(object, false);
  double distance = 0;
  EXPECT_EQ(form->FindNearestBus(15, 10, distance), system->GetBusByNumber(1));
  // The point is 5 away from the position given for the bar and yet the distance is 0, so it is
  // measured to the bar's extent and not to that position.
  EXPECT_DOUBLE_EQ(distance, 0);
  EXPECT_EQ(form->FindNearestBus(70, 70, distance), system->GetBusByNumber(2));
  auto empty = NewForm(system.get());
  EXPECT_EQ(empty->FindNearestBus(0, 0, distance), nullptr);
  // With no symbol to measure, the distance is still written, as a marker value; the caller never
  // sees the one left from the previous search.
  EXPECT_EQ(distance, KyNoSymbolDistance);
}

TEST(KyFormFound, FoundObjectsAreListedAndForgotten) {
  auto system = SmallCase();
  auto form = NewForm(system.get());
  form->ShowFoundObjects();  // nothing to show
  EXPECT_FALSE(form->SelectorOpen);
  form->AddFoundObject(system->GetBusByNumber(1));
  form->AddFoundObject(system->GetBusByNumber(2));
  ASSERT_EQ(form->FoundObjects().size(), 2U);
  // An entry pairs a text for the list with the object it stands for.
  EXPECT_FALSE(form->FoundObjects()[0].first.empty());
  form->ShowFoundObjects();
  EXPECT_TRUE(form->SelectorOpen);
  // An object that goes away must be taken out here, as the list holds plain pointers to it.
  form->ForgetObject(system->GetBusByNumber(1));
  ASSERT_EQ(form->FoundObjects().size(), 1U);
  EXPECT_EQ(form->FoundObjects()[0].second, system->GetBusByNumber(2));
  form->ClearFoundObjects(true);
  EXPECT_TRUE(form->FoundObjects().empty());
  EXPECT_FALSE(form->SelectorOpen);
}

TEST(KyFormThreeD, AViewThatCannotRenderLeavesTheWindowIn2D) {
  TRecordingSink sink;
  auto form = NewForm(nullptr);
  form->Show3DView();  // no renderer installed
  EXPECT_FALSE(form->ThreeDShown);
  // The request is withdrawn along with the view, so the window is not left waiting for a 3D
  // display that cannot come.
  EXPECT_FALSE(form->ThreeDRequested);
}

// Closing asks only about a changed oneline; Yes closes once the save wrote, Cancel keeps the
// window, No (or any other answer) drops the changes.
TEST(KyFormClose, AChangedOnelineAsksAndOnlyCancelOrAFailedSaveKeepsIt) {
  struct TRow {
    const char* Name;
    bool Modified;
    int Answer;
    bool SaveWrites;
    bool MayClose;
    int Questions, Saves;
  };
  const TRow rows[] = {
      {"Unchanged", false, KyResultCancel, true, true, 0, 0},
      {"YesAndSaved", true, KyResultYes, true, true, 1, 1},
      {"YesButNotWritten", true, KyResultYes, false, false, 1, 1},
      {"No", true, KyResultNo, true, true, 1, 0},
      {"Cancel", true, KyResultCancel, true, false, 1, 0},
      {"AnotherAnswer", true, KyResultOK, true, true, 1, 0},
  };
  auto system = SmallCase();
  auto form = NewForm(system.get());
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // A new sink for each row starts with no texts, so the count is that of a single question.
    TRecordingSink sink;
    sink.Answer = row.Answer;
    // The same window serves all rows, so the flag is set afresh and does not depend on what the
    // previous row left.
    form->Modified = row.Modified;
    int saves = 0;
    // The save callback counts its call and then returns the row's result, where false stands for
    // a save that did not write.
    EXPECT_EQ(OnelineMayClose(*form, [&] { return ++saves, row.SaveWrites; }), row.MayClose);
    EXPECT_EQ(static_cast<int>(sink.Texts.size()), row.Questions);
    EXPECT_EQ(saves, row.Saves);
    if (row.Questions > 0) {
      EXPECT_NE(sink.Texts[0].find("has changed. Save the changes?"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace ky::caseview_test

namespace ky::caseview_test {
namespace {

// A case-bound class of the table for the registration test.
class TTestBusObject : public TBusGenericObject {
 public:
  using TBusGenericObject::TBusGenericObject;
  static const TKyObjectClass& StaticClass() {
    // The local static is built on first use and is the same object from then on, so the
    // registration and the later lookups refer to one class.
    static const TKyObjectClass cls([] {
      TKyObjectClassSpec spec;
      spec.ClassName = "TSubstationAnaObject";  // a name of the table, written from index 41
      spec.Parent = &TBusGenericObject::StaticClass();
      return spec;
    }());
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }
};

TEST(KyFormCodes, CaseClassesAreWrittenFromTheirFormatAndGenericSymbolsNever) {
  auto form = NewForm(nullptr);
  // The result is not checked, because it would be false if the test were repeated in the same
  // process. The second call must be refused in either case.
  RegisterCaseOnelineClass(TTestBusObject::StaticClass(), {});  // once per process
  EXPECT_FALSE(RegisterCaseOnelineClass(TTestBusObject::StaticClass(), {}));
  // The second argument is the format to be written. The class has code 10211 in formats 41 and
  // 92, while format 40 is too old for it and gives 0, meaning it is not written.
  EXPECT_EQ(form->FileCodeOfClass(TTestBusObject::StaticClass(), 92), 10211);
  EXPECT_EQ(form->FileCodeOfClass(TTestBusObject::StaticClass(), 41), 10211);
  EXPECT_EQ(form->FileCodeOfClass(TTestBusObject::StaticClass(), 40), 0);
  // The generic window writes its bus symbol; a case diagram does not.
  EXPECT_EQ(form->FileCodeOfClass(TBusGenericObject::StaticClass(), 92), 0);
  EXPECT_NE(CaseSymbolFileCodes().CodeOfClass(TBusGenericObject::StaticClass(), 92), 0);
  // Read-only codes name no class to write.
  ASSERT_NE(FindCaseOnelineCode(10165), nullptr);
  EXPECT_EQ(FindCaseOnelineCodeOfClass("TTransformerObject")->Code, 10167);
  // An unknown class name gives null instead of an entry with code 0.
  EXPECT_EQ(FindCaseOnelineCodeOfClass("TNoSuchObject"), nullptr);
}

}  // namespace
}  // namespace ky::caseview_test
