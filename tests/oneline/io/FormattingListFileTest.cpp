// The case's formatting sets through an auxiliary DATA section with SUBDATA blocks and
// through the native case file.
#include <gtest/gtest.h>

#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "network/buses/Bus.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PokeObject.h"
#include "oneline/io/FormattingListFile.h"
#include "plots/grids/PlotRecordServices.h"
#include "support/ScriptTestServices.h"

namespace ky::formatting_file_test {

// A bus symbol, so that sets may name the bus type.
class TTestBusSymbol : public TPokeObject {
 public:
  explicit TTestBusSymbol(TNWin* window = nullptr) : TPokeObject(window, KyObjectModeIdle, 0, 0, 0) {}
  const TKyObjectClass& Class() const override { return StaticClass(); }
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

TConditionalDynamicFormattingList& Formats(TKyGenericDataModel& model) {
  auto* list = dynamic_cast<TConditionalDynamicFormattingList*>(model.DynamicFormats());
  EXPECT_NE(list, nullptr);
  return *list;
}

TEST(FormattingListFileTest, AnAuxSectionMakesSetsThatTheCaseFileKeeps) {
  test::RegisterScriptServices();
  RegisterPlotRecordServices();
  RegisterFormattingListFileServices();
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
  ASSERT_EQ(Formats(written).Count(), 1);
  const TConditionalDynamicFormatting& set = *Formats(written).GetItem(0);
  EXPECT_EQ(set.DFName, "Low volts");
  EXPECT_EQ(set.ObjectType, &TBus::StaticClass());
  EXPECT_FALSE(set.GetActive());
  EXPECT_TRUE(set.DFApplyToAll);
  EXPECT_EQ(set.FontName, "Courier");
  ASSERT_NE(set.Contexts.FindCaseInfo(), nullptr);
  EXPECT_EQ(set.Contexts.FindCaseInfo()->WhichFields, KyDFSpecifiedFields);
  ASSERT_NE(set.GetColorMap(TDFLookup::LineColor), nullptr);
  EXPECT_EQ(set.GetColorMap(TDFLookup::LineColor)->Count(), 2);

  // The case file keeps the list (record version 4 from case version 158).
  EXPECT_EQ(FormattingListRecordVersion(126), 0);
  EXPECT_EQ(FormattingListRecordVersion(157), 3);
  EXPECT_EQ(FormattingListRecordVersion(230), 4);
  TKyMemoryStream stream;
  ASSERT_TRUE(WriteBinaryCase(stream, written, 230, TNativeCaseForm::Standard, error)) << error;
  stream.SetPosition(0);
  TPowerSystem read("read");
  TNativeCaseReadResult readResult;
  ASSERT_TRUE(ReadBinaryCase(stream, read, {}, readResult)) << readResult.ErrorText;
  ASSERT_EQ(Formats(read).Count(), 1);
  const TConditionalDynamicFormatting& back = *Formats(read).GetItem(0);
  EXPECT_EQ(back.DFName, "Low volts");
  EXPECT_EQ(back.ObjectType, &TBus::StaticClass());
  EXPECT_EQ(back.SOColor, 255);
  ASSERT_NE(back.GetColorMap(TDFLookup::LineColor), nullptr);
  EXPECT_EQ(back.GetColorMap(TDFLookup::LineColor)->Points()[1].ValueText, "0.95");
}

TConditionalDynamicFormatting& AddSymbolSet(TKyGenericDataModel& model, std::string_view name) {
  auto* set = static_cast<TConditionalDynamicFormatting*>(Formats(model).Add(name));
  set->ObjectType = &TBus::StaticClass();
  set->Contexts.Add()->ScreenObjectClass = &TTestBusSymbol::StaticClass();
  return *set;
}

TEST(FormattingListFileTest, AOnelineSetComesBeforeTheCaseSetWhichTheWindowMaySwitchOff) {
  test::RegisterScriptServices();
  RegisterPlotRecordServices();
  TPowerSystem ps("case");
  TNWin window(std::array<float, 4>{0, 100, 0, 100}, &ps);
  ASSERT_NE(window.GetDisplayModel(), nullptr);
  AddSymbolSet(*window.GetDisplayModel(), "Oneline").SetLineColor(true, 0x0000FF);
  TConditionalDynamicFormatting& caseSet = AddSymbolSet(ps, "Case");
  caseSet.SetLineColor(true, 0x00FF00);
  caseSet.SetFontColor(true, 0x123456);
  TTestBusSymbol symbol(&window);
  symbol.SetColor(7);
  symbol.SetFontColor(8);

  symbol.RebuildConditionalFormats(true);
  EXPECT_EQ(symbol.GetDisplayColor(), 0x0000FF);
  EXPECT_EQ(symbol.GetDisplayFontColor(), 0x123456);
  window.UseCaseFormats = false;
  symbol.RebuildConditionalFormats(true);
  EXPECT_EQ(symbol.GetDisplayColor(), 0x0000FF);
  EXPECT_EQ(symbol.GetDisplayFontColor(), 8);
  symbol.FreeConditionalFormats();
  EXPECT_EQ(symbol.GetDisplayColor(), 7);
}

}  // namespace ky::formatting_file_test
