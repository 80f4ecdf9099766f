// The case's formatting sets through an auxiliary DATA section with SUBDATA blocks and
// through the native case file; a substation's cells through its buses; the open diagrams'
// blinking.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "objects/KyDataModelHolder.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "objects/FieldTypeTable.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OpenWindows.h"
#include "oneline/PokeObject.h"
#include "oneline/io/FormattingListFile.h"
#include "plots/grids/PlotRecordServices.h"
#include "support/ScriptTestServices.h"

namespace ky::formatting_file_test {

// A bus symbol, so that sets may name the bus type.
class TTestBusSymbol : public TPokeObject {
 public:
  // Only the display colour test makes a symbol, and it passes its window; the other uses in these
  // tests need no more than StaticClass().
  explicit TTestBusSymbol(TNWin* window = nullptr) : TPokeObject(window, KyObjectModeIdle, 0, 0, 0) {}
  const TKyObjectClass& Class() const override { return StaticClass(); }
  // The class object is built on the first call and keeps one address from then on. Sets refer to
  // classes by pointer, so every caller must get this same object.
  static const TKyObjectClass& StaticClass() {
    static const TScreenObjectClass cls(
        [] {
          TKyObjectClassSpec spec;
          spec.ClassName = "TTestFileBusSymbol";
          spec.Parent = &TPokeObject::StaticClass();
          return spec;
        }(),
        TScreenObjectClassSpec{KyScreenObjectFormatKinds, &TBus::StaticClass(), {}});
    return cls;
  }
};

// Works for a case and for a window's display model alike. The reference is to the model's own
// list, so sets added through it belong to that model.
TConditionalDynamicFormattingList& Formats(TKyGenericDataModel& model) {
  auto* list = dynamic_cast<TConditionalDynamicFormattingList*>(model.DynamicFormats());
  EXPECT_NE(list, nullptr);
  return *list;
}

// Follows one set from record text into a case, on into a binary stream and out into a second
// case, checking it after the load and again after the read.
TEST(FormattingListFileTest, AnAuxSectionMakesSetsThatTheCaseFileKeeps) {
  test::RegisterScriptServices();
  RegisterPlotRecordServices();
  RegisterFormattingListFileServices();
  // Registered before the load, because the record's ObjectType is "Bus" and this symbol class is
  // what ties that type to a screen object.
  RegisterDFScreenObjectClass("TNWin", TTestBusSymbol::StaticClass());
  TPowerSystem written("written");
  TKyGenericDataModel* model = &written;
  std::string error;
  TAuxLoadResult result;
  ASSERT_TRUE(LoadAuxDataText(
      "DATA (DynamicFormatting, [DFName, ObjectType, DFActive, DFDoColor, SOColor, DFLineColorType, "
      "FontName, DFApplyToAll], AUXDEF, CREATE)\n"
      "{\n"
      "\"Low volts\" \"Bus\" \"NO\" \"YES\" 255 \"Lookup\" \"Courier\" \"NO\"\n"
      "<SUBDATA DynamicFormattingContextObject>\n"
      "  CaseInfo \"SPECIFIED\" BusPUVolt\n"
      "</SUBDATA>\n"
      "<SUBDATA LineColorLookupMap>\n"
      "  BusPUVolt NO\n"
      "  0.95 255\n"
      "  1.05 65280\n"
      "</SUBDATA>\n"
      "}\n",
      model, error, nullptr, {}, &result))
      << error;
  // An assertion rather than an expectation, since GetItem(0) below relies on the set being there.
  ASSERT_EQ(Formats(written).Count(), 1);
  const TConditionalDynamicFormatting& set = *Formats(written).GetItem(0);
  EXPECT_EQ(set.DFName, "Low volts");
  EXPECT_EQ(set.ObjectType, &TBus::StaticClass());
  EXPECT_FALSE(set.GetActive());
  EXPECT_TRUE(set.DFApplyToAll);
  EXPECT_EQ(set.FontName, "Courier");
  ASSERT_NE(set.Contexts.FindCaseInfo(), nullptr);
  // The word SPECIFIED in the CaseInfo row becomes this value; the field BusPUVolt follows it in
  // the same row.
  EXPECT_EQ(set.Contexts.FindCaseInfo()->WhichFields, KyDFSpecifiedFields);
  ASSERT_NE(set.GetColorMap(TDFLookup::LineColor), nullptr);
  // The rows "0.95 255" and "1.05 65280" are the two points; the row "BusPUVolt NO" before them is
  // not counted as one.
  EXPECT_EQ(set.GetColorMap(TDFLookup::LineColor)->Count(), 2);

  // The case file keeps the list (record version 4 from case version 158).
  EXPECT_EQ(FormattingListRecordVersion(126), 0);
  // 157 is the last case version before the step and still gives 3; 230, the version written
  // below, gives 4.
  EXPECT_EQ(FormattingListRecordVersion(157), 3);
  EXPECT_EQ(FormattingListRecordVersion(230), 4);
  TKyMemoryStream stream;
  ASSERT_TRUE(WriteBinaryCase(stream, written, 230, TNativeCaseForm::Standard, error)) << error;
  // Writing leaves the position at the end of the stream, so it must go back to 0 before the same
  // stream is read.
  stream.SetPosition(0);
  // A fresh case, so that a set found in its list can only have come from the stream.
  TPowerSystem read("read");
  TNativeCaseReadResult readResult;
  ASSERT_TRUE(ReadBinaryCase(stream, read, {}, readResult)) << readResult.ErrorText;
  ASSERT_EQ(Formats(read).Count(), 1);
  const TConditionalDynamicFormatting& back = *Formats(read).GetItem(0);
  EXPECT_EQ(back.DFName, "Low volts");
  EXPECT_EQ(back.ObjectType, &TBus::StaticClass());
  EXPECT_EQ(back.SOColor, 255);
  ASSERT_NE(back.GetColorMap(TDFLookup::LineColor), nullptr);
  // The point the record gives first, 0.95, is expected at index 1, so positions in Points() do
  // not follow the order of the text.
  EXPECT_EQ(back.GetColorMap(TDFLookup::LineColor)->Points()[1].FieldValue, "0.95");
}

// The set gets no filter, so no condition on the bus holds it back from a test symbol. It stays in
// the model's list; the reference is good only as long as the set is there.
TConditionalDynamicFormatting& AddSymbolSet(TKyGenericDataModel& model, std::string_view name) {
  auto* set = static_cast<TConditionalDynamicFormatting*>(Formats(model).Add(name));
  set->ObjectType = &TBus::StaticClass();
  set->Contexts.Add()->ScreenObjectClass = &TTestBusSymbol::StaticClass();
  return *set;
}

// Both sets give a line colour, which shows the one that wins; the case set alone gives a font
// colour, which shows whether case sets are used at all.
TEST(FormattingListFileTest, AOnelineSetComesBeforeTheCaseSetWhichTheWindowMaySwitchOff) {
  test::RegisterScriptServices();
  RegisterPlotRecordServices();
  TPowerSystem ps("case");
  TNWin window(std::array<float, 4>{0, 100, 0, 100}, &ps);
  // The window's own sets live in its display model, which the next step dereferences.
  ASSERT_NE(window.GetDisplayModel(), nullptr);
  AddSymbolSet(*window.GetDisplayModel(), "Oneline").SetLineColor(true, 0x0000FF);
  TConditionalDynamicFormatting& caseSet = AddSymbolSet(ps, "Case");
  caseSet.SetLineColor(true, 0x00FF00);
  caseSet.SetFontColor(true, 0x123456);
  TTestBusSymbol symbol(&window);
  // 7 and 8 differ from every colour in the sets, so a fall back to the symbol's own colours can
  // be recognised.
  symbol.SetColor(7);
  symbol.SetFontColor(8);

  symbol.RebuildConditionalFormats(true);
  EXPECT_EQ(symbol.GetDisplayColor(), 0x0000FF);
  EXPECT_EQ(symbol.GetDisplayFontColor(), 0x123456);
  window.UseCaseFormats = false;
  // The display colours come from the formats collected by the last rebuild, so the symbol must
  // collect again after the flag changes. The font colour then drops from 0x123456 to the symbol's
  // own 8, while the line colour stays with the oneline set.
  symbol.RebuildConditionalFormats(true);
  EXPECT_EQ(symbol.GetDisplayColor(), 0x0000FF);
  EXPECT_EQ(symbol.GetDisplayFontColor(), 8);
  // Dropping the collected formats brings back the symbol's own colour 7, though both sets are
  // still in their lists.
  symbol.FreeConditionalFormats();
  EXPECT_EQ(symbol.GetDisplayColor(), 7);
}

// A substation's cell collects its own set first, then every bus set for the matching bus
// field that one of its buses meets; the lowest voltage at the highest nominal kV looks at
// the buses at that kV alone, and a field its buses do not give shows the own set only.
TEST(FormattingListFileTest, ASubstationCellCollectsTheBusSetsOfItsBusesAfterItsOwn) {
  test::RegisterScriptServices();
  RegisterPlotRecordServices();
  RegisterFormattingListFileServices();
  TPowerSystem ps("case");
  ps.AddArea(nullptr, 1, 0, 0, nullptr, 0, "Lakes");
  ps.AddZone(nullptr, 1, true, "Hills");
  // Owns the filters, which the sets hold only as plain pointers. It is declared after the case
  // and so is destroyed before it.
  std::vector<std::unique_ptr<TFilter>> filters;
  TConditionalDynamicFormattingList& list = Formats(ps);
  TConditionalDynamicFormatting& own = *static_cast<TConditionalDynamicFormatting*>(list.Add("Own"));
  own.ObjectType = &TSubstation::StaticClass();
  own.Contexts.Add()->IsCaseInfo = true;
  TSubstation* substation = nullptr;
  std::vector<TConditionalDynamicFormatting*> busSets;
  // The two nominal voltages must differ: 345 kV makes bus 6 the only one at the highest level,
  // while both buses go into substation 3.
  for (const auto& [number, kV] : {std::pair{5, 138.0F}, std::pair{6, 345.0F}}) {
    TBus* bus = ps.GetBus(ps.InsertBus(new TBus(&ps, "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0,
                                                0.0, kV, 0, 0),
                                       true));
    substation = ps.SetBusSubstationByNumber(bus, 3, false, 0, "S3", "Ridge");
    // A set for this bus alone.
    auto filter = std::make_unique<TFilter>(&TBus::StaticClass(), "Bus " + std::to_string(number));
    // The condition is met by one bus number, given both as a float and as an integer: 5.0F and 5
    // for the first bus. Each bus set therefore applies to one bus.
    filter->AddCondition(std::make_unique<TCondition>(filter.get(), 1, KyOpEqual, 1, 0, static_cast<float>(number),
                                                      0.0F, number, 0, "", "", 0));
    auto* set = static_cast<TConditionalDynamicFormatting*>(list.Add(filter->GetName()));
    set->ObjectType = &TBus::StaticClass();
    set->Contexts.Add()->IsCaseInfo = true;
    set->Filter = filter.get();
    busSets.push_back(set);
    filters.push_back(std::move(filter));
  }
  ASSERT_NE(substation, nullptr);
  ASSERT_EQ(substation->MemberCount(), 2);
  // The vectors are compared position by position, so the order counts too. For
  // MinPUOfHighestNomkV bus 5 at 138 kV drops out, leaving the own set and busSets[1], the set of
  // bus 6.
  const struct {
    const char* Variable;
    std::vector<const IKyFormattingSource*> Expected;
  } cells[] = {{"BGLoadMW", {&own, busSets[0], busSets[1]}},
               {"BusNomVolt", {&own, busSets[0], busSets[1]}},
               {"MinPUOfHighestNomkV", {&own, busSets[1]}},
               {"SubName", {&own}}};
  for (const auto& cell : cells) {
    SCOPED_TRACE(cell.Variable);
    // An unknown variable name turns into 0 and stops the test at the next check, instead of
    // collecting sets for field 0.
    const std::uint16_t field = FindFieldTypeByVariableName(cell.Variable).value_or(0);
    ASSERT_NE(field, 0);
    std::vector<IKyFormattingSource*> sets;
    substation->GetFormattingTargets(sets, field, 0);
    EXPECT_EQ(std::vector<const IKyFormattingSource*>(sets.begin(), sets.end()), cell.Expected);
  }
  // The filters are freed before the case, so the sets must let go of them first or they would
  // hold dangling pointers while the case is torn down.
  for (TConditionalDynamicFormatting* set : busSets) set->Filter = nullptr;
}

// The open diagrams blink while a set of the case's list, or of their own display model's
// list, is active and blinks; each change of the flag is told to the window's observers.
TEST(FormattingListFileTest, OpenDiagramsBlinkWhileASetThatReachesThemBlinks) {
  test::RegisterScriptServices();
  RegisterPlotRecordServices();
  struct TBlinkObserver : IKyOnelineWindowObserver {
    std::vector<bool> changes;
    void ConditionalBlinkChanged(TNWin&, bool active) override { changes.push_back(active); }
  } observer;
  TPowerSystem ps("case");
  TNWin first(std::array<float, 4>{0, 100, 0, 100}, &ps);
  TNWin second(std::array<float, 4>{0, 100, 0, 100}, &ps);
  ASSERT_NE(second.GetDisplayModel(), nullptr);
  // UpdateConditionalBlinking() is given no window; it works on the diagrams registered as open,
  // so both must be registered before a set changes.
  RegisterOpenOnelineWindow(first, {});
  RegisterOpenOnelineWindow(second, {});
  second.AddObserver(&observer);
  // The listener is shared by the whole program, so the former one is kept and put back at the
  // end. With it in place, changing or deleting a set updates the windows without a further call
  // here.
  const TDFBlinkListener saved = SetDFBlinkListener([] { UpdateConditionalBlinking(); });

  TConditionalDynamicFormattingList& own = Formats(*second.GetDisplayModel());
  auto* ownSet = static_cast<TConditionalDynamicFormatting*>(own.Add("Own"));
  ownSet->SetBlink(true, 0x0000FF, 500);
  auto* caseSet = static_cast<TConditionalDynamicFormatting*>(Formats(ps).Add("Case"));
  EXPECT_FALSE(first.IsConditionalBlinkActive());
  EXPECT_TRUE(second.IsConditionalBlinkActive());
  caseSet->SetBlink(true, 0x00FF00, 500);
  EXPECT_TRUE(first.IsConditionalBlinkActive());
  EXPECT_TRUE(second.IsConditionalBlinkActive());
  // The set still has its blink settings, but an inactive set does not count. The second window
  // goes on blinking through its own set.
  caseSet->SetActive(false);
  EXPECT_FALSE(first.IsConditionalBlinkActive());
  own.Delete(0);
  EXPECT_FALSE(second.IsConditionalBlinkActive());
  // The second window turned on with its own set and off when that was deleted. The case set came
  // and went in between without changing its flag, so nothing was reported for it.
  EXPECT_EQ(observer.changes, (std::vector<bool>{true, false}));

  SetDFBlinkListener(saved);
  second.RemoveObserver(&observer);
  UnregisterOpenOnelineWindow(first);
  UnregisterOpenOnelineWindow(second);
}

}  // namespace ky::formatting_file_test

namespace ky::formatting_file_test {

// An advanced filter the program deletes leaves the sets that met it, the case's and an
// open diagram's own, without filter instead of pointing at the freed one.
TEST(FormattingListFileTest, ADeletedFilterLeavesTheCasesAndTheDiagramsSetsWithout) {
  test::RegisterScriptServices();
  RegisterPlotRecordServices();
  RegisterFormattingListFileServices();
  auto owned = std::make_unique<TPowerSystem>("case");
  TPowerSystem& ps = *owned;
  // Moving the pointer leaves the case where it is, so ps stays valid until FreeModel.
  // RemoveFilter is given the filter alone, so the case and the diagram have to be reachable
  // through the program's own lists.
  KyDataModels().SetModel(std::move(owned), KyFullCaseSlot);
  auto diagram = std::make_unique<TNWin>(std::array<float, 4>{0, 100, 0, 100}, &ps);
  TNWin& window = *diagram;
  RegisterOpenOnelineWindow(window, {});
  TFilter* heavy = KyFilterList().Add(std::make_unique<TFilter>(&TBus::StaticClass(), "Heavy"));
  TFilter* light = KyFilterList().Add(std::make_unique<TFilter>(&TBus::StaticClass(), "Light"));
  TConditionalDynamicFormatting& caseSet = AddSymbolSet(ps, "Case");
  TConditionalDynamicFormatting& otherSet = AddSymbolSet(ps, "Other");
  TConditionalDynamicFormatting& windowSet = AddSymbolSet(*window.GetDisplayModel(), "Oneline");
  caseSet.Filter = heavy;
  otherSet.Filter = light;
  windowSet.Filter = heavy;

  // This frees the filter, so heavy must not be used afterwards; the sets are compared with
  // nullptr instead.
  KyFilterList().RemoveFilter(heavy);
  EXPECT_EQ(caseSet.Filter, nullptr);
  EXPECT_EQ(windowSet.Filter, nullptr);
  EXPECT_EQ(otherSet.Filter, light);  // a set of another filter keeps it

  UnregisterOpenOnelineWindow(window);
  // The diagram was built on the case and must go first. The light filter is then removed while
  // otherSet still exists to be cleared, and the case is freed last, which ends the use of ps and
  // its sets.
  diagram.reset();
  KyFilterList().RemoveFilter(light);
  KyDataModels().FreeModel(KyFullCaseSlot);
}

}  // namespace ky::formatting_file_test
