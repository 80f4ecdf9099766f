// The dynamic formatting dialog and its priority and lookup forms on the offscreen platform,
// answered by a scripted user: how the controls are stored into a set (font points as pixels,
// the fill switch, lookups without points, an unknown lookup field), the case information
// display in a diagram's own list, the object type asked for on OK, and the block moves of
// the priority list. With KY_RENDER_DIR set, the dialogs are also drawn into PNG files there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/filters/FilterList.h"
#include "grids/forms/DynamicFormatDialog.h"
#include "grids/forms/DynamicFormatPriorityDialog.h"
#include "grids/forms/RenderSupport.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "objects/FieldTypeTable.h"
#include "objects/SGFieldList.h"
#include "oneline/PokeObject.h"
#include "oneline/ScreenObject.h"
#include "plots/grids/PlotRecordServices.h"
#include "support/TestCaptions.h"
#include "support/TestTempPath.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky::dynamic_format_dialog_test {

using grid_forms_test::Render;

const TKyObjectClass& BusSymbolClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TDFDialogBusSymbol";
        spec.Parent = &TPokeObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{KyScreenObjectFormatKinds, &TBus::StaticClass(), {}});
  return cls;
}

// A symbol of loads with an X-out and flow arrows; a branch symbol whose base has flow arrows.
const TKyObjectClass& SymbolClass(const char* name, const TKyObjectClass& parent, const TKyObjectClass* link,
                                  bool xout, bool flows) {
  TKyObjectClassSpec spec;
  spec.ClassName = name;
  spec.Parent = &parent;
  TScreenObjectClassSpec screen{KyScreenObjectFormatKinds, link, {}};
  screen.SupportsXOut = xout;
  screen.HasFlowArrows = flows;
  return *new TScreenObjectClass(std::move(spec), std::move(screen));
}
const TKyObjectClass& LoadSymbolClass() {
  static const TKyObjectClass& cls =
      SymbolClass("TDFDialogLoadSymbol", TPokeObject::StaticClass(), &TBusLoad::StaticClass(), true, true);
  return cls;
}
const TKyObjectClass& BranchSymbolClass() {
  static const TKyObjectClass& base = SymbolClass("TDFDialogFlowBase", TPokeObject::StaticClass(), nullptr, false, true);
  static const TKyObjectClass& cls = SymbolClass("TDFDialogBranchSymbol", base, &TTRLine::StaticClass(), false, false);
  return cls;
}

constexpr std::uint16_t kBusNumField = 1, kBusNameField = 2;

// A field of loads that shows a field of its load, its commonly used ones named its own way.
std::optional<std::u16string> LoadFieldCaption(std::uint16_t fieldType, int /*location*/) {
  if (fieldType == kBusNumField) return u"The Number";
  return std::nullopt;
}
const TKyObjectClass& LoadFieldClass() {
  static const TDisplayFieldChoice choice{false, {{kBusNumField, 0}, {kBusNameField, 0}}, true, {},
                                          LoadFieldCaption};
  static const TKyObjectClass& cls = []() -> const TKyObjectClass& {
    TKyObjectClassSpec spec;
    spec.ClassName = "TDFDialogLoadField";
    spec.Parent = &TPokeObject::StaticClass();
    TScreenObjectClassSpec screen{KyScreenObjectFormatKinds | (1u << KyFormatVariableName), &TBusLoad::StaticClass(),
                                  "DFDialogLoadField"};
    screen.FieldChoice = &choice;
    return *new TScreenObjectClass(std::move(spec), std::move(screen));
  }();
  return cls;
}

class DynamicFormatDialogTest : public testing::FormsTest {
 protected:
  static void SetUpTestSuite() {
    RegisterDFScreenObjectClass("TNWin", LoadFieldClass());
    RegisterDFScreenObjectClass("TNWin", BusSymbolClass());
    RegisterDFScreenObjectClass("TNWin", LoadSymbolClass());
    RegisterDFScreenObjectClass("TNWin", BranchSymbolClass());
  }

  // A dialog whose questions are answered from Names and whose messages are collected.
  std::unique_ptr<TConditionalDynamicFormatForm> Open(TDFDialogMode mode, bool* useCase = nullptr,
                                                      TConditionalDynamicFormattingList* list = nullptr,
                                                      TKyGenericDataModel* model = nullptr) {
    auto dialog =
        std::make_unique<TConditionalDynamicFormatForm>(nullptr, mode, list ? list : &list_, model, useCase);
    dialog->Inform = [this](const QString& text) { messages_.push_back(text); };
    dialog->AskText = [this](const QString&, const QString&, QString& text) {
      if (names_.empty()) return false;
      text = names_.front();
      names_.erase(names_.begin());
      return true;
    };
    dialog->resize(860, 460);
    return dialog;
  }

  static void ChooseBus(TConditionalDynamicFormatForm& dialog) { dialog.SelectObjectType(&TBus::StaticClass(), true); }

  const test::TProgramCaptions captions_;
  TConditionalDynamicFormattingList list_;
  std::vector<QString> messages_;
  std::vector<QString> names_;
};

TEST_F(DynamicFormatDialogTest, ControlsAreStoredAsTheSetKeepsThem) {
  auto dialog = Open(TDFDialogMode::Case);
  EXPECT_TRUE(dialog->panNoFormats->isVisible() || dialog->panNoFormats->isVisibleTo(dialog.get()));
  EXPECT_FALSE(dialog->cbUseCaseFormatting->isVisibleTo(dialog.get()));
  ChooseBus(*dialog);
  dialog->cbChangeFontSize->setChecked(true);
  dialog->cbFontSize->setCurrentText("12");
  // A fill colour chosen, then the background fill switched off.
  dialog->ChooseColor = [](std::int32_t& color) {
    color = 0x0000FF;
    return true;
  };
  dialog->cbChangeFillColor->setChecked(true);
  dialog->ChangeColor(dialog->edFillColor);
  EXPECT_TRUE(dialog->cbUseBackgroundFill->isChecked());
  dialog->cbUseBackgroundFill->setChecked(false);
  // Two lookups asked for: the line colour's table has no points, the font colour's one.
  dialog->UseLookupBox(TDFLookup::LineColor)->setChecked(true);
  dialog->UseLookupBox(TDFLookup::FontColor)->setChecked(true);
  dialog->ShowLookup(TDFLookup::FontColor);
  dialog->Working().GetColorMap(TDFLookup::FontColor)->AddPoint("1.0", 0xFF);
  TConditionalDynamicFormatLookUpForm* fontLookup = dialog->LookupForm(TDFLookup::FontColor);
  ASSERT_NE(fontLookup, nullptr);
  ASSERT_GT(fontLookup->comboFieldTypes->count(), 0);
  fontLookup->comboFieldTypes->setCurrentIndex(0);
  const TKyFieldAddress chosen = fontLookup->LookupField();
  EXPECT_GT(chosen.FieldType, 0);
  Render(*dialog, "DynamicFormatting");
  fontLookup->RefreshGrid();
  Render(*fontLookup, "DynamicFormattingLookup");
  // The line colour's table keyed by a text that names no field.
  dialog->ShowLookup(TDFLookup::LineColor);
  dialog->LookupForm(TDFLookup::LineColor)->comboFieldTypes->setEditText("No such field");

  names_ = {"Volts"};
  ASSERT_TRUE(dialog->Save());
  ASSERT_EQ(list_.Count(), 1);
  const TConditionalDynamicFormatting& set = *list_.GetItem(0);
  EXPECT_EQ(set.DFName, "Volts");
  EXPECT_EQ(set.ObjectType, &TBus::StaticClass());
  EXPECT_TRUE(set.DFDoFontSize);
  EXPECT_EQ(set.SOFontSize, 16);
  EXPECT_TRUE(set.DFDoFillColor);
  EXPECT_EQ(set.SOFillColor, -1);
  EXPECT_EQ(set.GetLookupType(TDFLookup::LineColor), KyDFSpecify);
  EXPECT_EQ(static_cast<std::int16_t>(set.GetLookupField(TDFLookup::LineColor).FieldType), -999);
  EXPECT_EQ(set.GetLookupField(TDFLookup::LineColor).Location, -999);
  EXPECT_EQ(set.GetLookupType(TDFLookup::FontColor), KyDFLookupType);
  ASSERT_NE(set.GetColorMap(TDFLookup::FontColor), nullptr);
  EXPECT_EQ(set.GetColorMap(TDFLookup::FontColor)->Count(), 1);
  EXPECT_EQ(set.GetLookupField(TDFLookup::FontColor), chosen);

  // Loaded again: the size shows in points, the fill switch off, the lookups as saved.
  dialog->LoadSet(&set);
  EXPECT_EQ(dialog->cbFontSize->currentText(), "12");
  EXPECT_FALSE(dialog->cbUseBackgroundFill->isChecked());
  EXPECT_FALSE(dialog->UseLookupBox(TDFLookup::LineColor)->isChecked());
  EXPECT_TRUE(dialog->UseLookupBox(TDFLookup::FontColor)->isChecked());
  EXPECT_EQ(dialog->cbName->currentText(), "Volts");
  EXPECT_FALSE(dialog->panNoFormats->isVisibleTo(dialog.get()));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(DynamicFormatDialogTest, ADiagramsOwnListCannotTakeTheCaseInformationDisplay) {
  bool useCase = false;
  auto dialog = Open(TDFDialogMode::Oneline, &useCase);
  EXPECT_TRUE(dialog->cbUseCaseFormatting->isVisibleTo(dialog.get()));
  EXPECT_FALSE(dialog->btnSaveAllToAux->isVisibleTo(dialog.get()));
  ChooseBus(*dialog);
  ASSERT_EQ(dialog->lvContextObjects->count(), 2);  // the case information entry and the bus symbol
  dialog->lvContextObjects->item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(dialog->lvContextObjects->item(0)->checkState(), Qt::Unchecked);
  ASSERT_EQ(messages_.size(), 1U);
  EXPECT_EQ(messages_[0].toStdU16String(), GetMsgText("ConditionalFormatForm", "KYS_Msg_ItemSelectedIsCaseInfoDisplay"));
  EXPECT_EQ(dialog->WorkingContexts().FindCaseInfo(), nullptr);
  // The symbol is the only place left, so checking it means all.
  dialog->lvContextObjects->item(1)->setCheckState(Qt::Checked);
  EXPECT_TRUE(dialog->rbWhichObjectsAll->isChecked());
  EXPECT_NE(dialog->WorkingContexts().FindByClass(&BusSymbolClass()), nullptr);
  Render(*dialog, "DynamicFormattingOneline");

  dialog->cbUseCaseFormatting->setChecked(true);
  names_ = {"Mine"};
  dialog->OkClicked();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(useCase);
  ASSERT_EQ(list_.Count(), 1);
  EXPECT_EQ(list_.GetItem(0)->Contexts.Count(), 1);
}

TEST_F(DynamicFormatDialogTest, SavingAsksForAnObjectTypeAndAFreeName) {
  {
    // OK without any set closes as Cancel.
    auto empty = Open(TDFDialogMode::Case);
    empty->OkClicked();
    EXPECT_EQ(empty->result(), QDialog::Rejected);
    EXPECT_EQ(messages_.size(), 1U);  // the object type is asked for first
  }
  auto dialog = Open(TDFDialogMode::Case);
  ChooseBus(*dialog);
  names_ = {"A"};
  ASSERT_TRUE(dialog->SaveAs());
  // A new set without object type: OK tells so and the dialog stays open.
  dialog->New();
  messages_.clear();
  names_ = {"B"};
  dialog->OkClicked();
  EXPECT_EQ(dialog->result(), 0);
  EXPECT_EQ(messages_.size(), 1U);
  EXPECT_EQ(list_.Count(), 1);

  // A name taken in other letter case is refused and asked again.
  ChooseBus(*dialog);
  names_ = {"a", "B"};
  messages_.clear();
  ASSERT_TRUE(dialog->SaveAs());
  EXPECT_EQ(messages_.size(), 1U);
  ASSERT_EQ(list_.Count(), 2);
  EXPECT_EQ(list_.GetItem(1)->DFName, "B");

  // Deleting the selected set selects the one before it.
  dialog->Confirm = [](const QString&) { return true; };
  dialog->DeleteSelected();
  ASSERT_EQ(list_.Count(), 1);
  EXPECT_EQ(dialog->cbName->currentText(), "A");
}

TEST_F(DynamicFormatDialogTest, RenameKeepsNamesFreeAndTheDropDownShowsPriorities) {
  auto dialog = Open(TDFDialogMode::Case);
  ChooseBus(*dialog);
  names_ = {"Zeta", "Beta"};
  ASSERT_TRUE(dialog->SaveAs());
  ASSERT_TRUE(dialog->SaveAs());
  // Alphabetical items, each with its place in the list.
  ASSERT_EQ(dialog->cbName->count(), 2);
  EXPECT_EQ(dialog->NameItemText(0), "Beta (1)");
  EXPECT_EQ(dialog->NameItemText(1), "Zeta (0)");
  EXPECT_EQ(dialog->cbName->currentText(), "Beta");  // the edit part shows the name alone

  struct Case {
    std::vector<QString> answers;
    std::size_t messages;
    std::string name;  // of the set renamed ("Beta", the second in the list)
  };
  const std::vector<Case> cases = {
      {{"  "}, 1, "Beta"},              // blank: not renamed, and told so
      {{"BETA"}, 0, "Beta"},            // the same name in other letters changes nothing
      {{"zeta", " Alpha "}, 1, "Alpha"},  // a name taken is asked again; the answer is trimmed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front().toStdString());
    names_ = c.answers;
    messages_.clear();
    dialog->RenameSelected();
    EXPECT_EQ(messages_.size(), c.messages);
    EXPECT_EQ(list_.GetItem(1)->DFName, c.name);
    EXPECT_EQ(list_.GetItem(0)->DFName, "Zeta");
    EXPECT_TRUE(names_.empty());
  }
  EXPECT_EQ(dialog->cbName->currentText(), "Alpha");
  EXPECT_EQ(dialog->NameItemText(0), "Alpha (1)");

  // Find... chooses among the object types by their pretty names.
  dialog->New();
  QStringList offered;
  dialog->ChooseName = [&offered](const QString&, const QStringList& names, QString& chosen) {
    offered = names;
    chosen = names.isEmpty() ? QString() : names.front();
    return true;
  };
  dialog->FindObjectType();
  ASSERT_FALSE(offered.isEmpty());
  EXPECT_EQ(dialog->cbObjectType->currentText(), offered.front());
  EXPECT_FALSE(dialog->panChooseObjectType->isVisibleTo(dialog.get()));
}

TEST_F(DynamicFormatDialogTest, CriteriaOfferTheTypesFiltersAndDefineShowsTheAnsweredOne) {
  TFilterList& filters = KyFilterList();
  TFilter* low = filters.Add(std::make_unique<TFilter>(&TBus::StaticClass(), "Low Volts"));
  TFilter* high = filters.Add(std::make_unique<TFilter>(&TBus::StaticClass(), "High Volts"));
  auto dialog = Open(TDFDialogMode::Case);
  EXPECT_FALSE(dialog->btnDefineFilter->isEnabled());  // no object type yet
  ChooseBus(*dialog);
  EXPECT_TRUE(dialog->btnDefineFilter->isEnabled());
  ASSERT_GE(dialog->cbCriteria->count(), 3);
  EXPECT_EQ(dialog->cbCriteria->currentIndex(), 0);  // no filter first
  const int lowItem = dialog->cbCriteria->findText("Low Volts");
  ASSERT_GT(lowItem, dialog->cbCriteria->findText("High Volts"));  // sorted
  dialog->cbCriteria->setCurrentIndex(lowItem);
  names_ = {"Low"};
  ASSERT_TRUE(dialog->SaveAs());
  EXPECT_EQ(list_.GetItem(0)->Filter, low);
  EXPECT_EQ(dialog->cbCriteria->currentText(), "Low Volts");  // loaded again with its filter

  // Define... opens the filter dialog on the filter named; the one it answers is shown.
  struct Case {
    TFilter* answer;
    std::string shown;
  };
  for (const Case& c : {Case{high, "High Volts"}, Case{nullptr, ""}}) {
    SCOPED_TRACE(c.shown);
    dialog->cbCriteria->setCurrentIndex(dialog->cbCriteria->findText("Low Volts"));
    TFilter* asked = nullptr;
    dialog->EditFilter = [&](const TKyObjectClass& cls, TFilter* filter) {
      EXPECT_EQ(&cls, &TBus::StaticClass());
      asked = filter;
      return c.answer;
    };
    dialog->DefineFilter();
    EXPECT_EQ(asked, low);
    EXPECT_EQ(dialog->cbCriteria->currentIndex() == 0, c.answer == nullptr);
    if (c.answer) {
      EXPECT_EQ(dialog->cbCriteria->currentText().toStdString(), c.shown);
    }
  }
  ASSERT_TRUE(dialog->Save());
  EXPECT_EQ(list_.GetItem(0)->Filter, nullptr);
  filters.RemoveFilter(low);
  filters.RemoveFilter(high);
}

TEST_F(DynamicFormatDialogTest, SaveAllWritesTheFiltersUsedFirstAndLoadAllReadsTheSetsIntoTheCase) {
  // As the program starts: the case keeps a formatting list, filters are records, and a
  // set's filter is written by its name.
  RegisterPlotRecordServices();
  RegisterFilterServices();
  SetDFFilterNamer([](const TKyObject& filter, const TKyObjectClass& cls) {
    return static_cast<const TFilter&>(filter).GetNameForClass(&cls);
  });
  TPowerSystem saved("saved");
  auto* savedList = dynamic_cast<TConditionalDynamicFormattingList*>(saved.DynamicFormats());
  ASSERT_NE(savedList, nullptr);
  TFilter* low = KyFilterList().Add(std::make_unique<TFilter>(&TBus::StaticClass(), "Low Volts"));
  const std::filesystem::path path = test::UniqueTempPath("all_formats.aux");
  {
    auto dialog = Open(TDFDialogMode::Case, nullptr, savedList, &saved);
    ChooseBus(*dialog);
    dialog->cbCriteria->setCurrentIndex(dialog->cbCriteria->findText("Low Volts"));
    names_ = {"Low", "Plain"};
    ASSERT_TRUE(dialog->SaveAs());
    dialog->New();
    ChooseBus(*dialog);
    ASSERT_TRUE(dialog->SaveAs());
    dialog->AskAuxFile = [&path](bool save, QString& fileName) {
      EXPECT_TRUE(save);
      fileName = QString::fromStdString(path.string());
      return true;
    };
    dialog->SaveAllToAux();
    EXPECT_TRUE(messages_.empty());
  }
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 3U);
  EXPECT_EQ(lines[0], "//" + std::string(80, '-'));
  EXPECT_EQ(lines[1], "// THE FOLLOWING FILTERS ARE USED BY THE DYNAMICFORMATTING OBJECTS");
  EXPECT_EQ(lines[2], lines[0]);
  const auto at = [&lines](std::string_view text) {
    return std::find_if(lines.begin(), lines.end(), [text](const std::string& l) { return l.find(text) != std::string::npos; }) -
           lines.begin();
  };
  EXPECT_LT(at("DATA (Filter"), at("Low Volts"));
  EXPECT_LT(at("Low Volts"), at("DATA (DynamicFormatting"));
  EXPECT_LT(at("DATA (DynamicFormatting"), at("\"Plain\""));
  EXPECT_LT(static_cast<std::size_t>(at("\"Plain\"")), lines.size());

  // Load All reads the file into another case; the set named as the working copy is shown.
  TPowerSystem loaded("loaded");
  auto* loadedList = dynamic_cast<TConditionalDynamicFormattingList*>(loaded.DynamicFormats());
  ASSERT_NE(loadedList, nullptr);
  auto dialog = Open(TDFDialogMode::Case, nullptr, loadedList, &loaded);
  dialog->Working().DFName = "Plain";
  dialog->AskAuxFile = [&path](bool save, QString& fileName) {
    EXPECT_FALSE(save);
    fileName = QString::fromStdString(path.string());
    return true;
  };
  dialog->LoadAllFromAux();
  ASSERT_EQ(loadedList->Count(), 2);
  EXPECT_EQ(loadedList->GetItem(0)->Filter, low);
  EXPECT_EQ(dialog->cbName->currentText(), "Plain");

  // A diagram's own list is neither saved nor loaded this way.
  auto oneline = Open(TDFDialogMode::Oneline);
  messages_.clear();
  oneline->SaveAllToAux();
  oneline->LoadAllFromAux();
  EXPECT_EQ(messages_.size(), 2U);
  KyFilterList().RemoveFilter(low);
}

// X-out and flow arrows are offered only for a type that a display class with them (or with
// an ancestor that has them) shows; a set loaded for another type loses them.
TEST_F(DynamicFormatDialogTest, XoutAndFlowArrowsFollowTheDisplayClassesOfTheType) {
  auto dialog = Open(TDFDialogMode::Case);
  const struct {
    const TKyObjectClass* Type;
    bool Xout;
    bool Flows;
  } types[] = {{&TBusLoad::StaticClass(), true, true},
               {&TTRLine::StaticClass(), false, true},
               {&TBus::StaticClass(), false, false},
               {nullptr, false, false}};
  for (const auto& t : types) {
    SCOPED_TRACE(t.Type ? t.Type->ClassName() : "none");
    dialog->SelectObjectType(&TBusLoad::StaticClass(), true);
    dialog->cbDoXout->setChecked(true);
    dialog->cbForceShowFlows->setChecked(true);
    dialog->SelectObjectType(t.Type, true);
    EXPECT_EQ(dialog->cbDoXout->isEnabled(), t.Xout);
    EXPECT_EQ(dialog->cbDoXout->isChecked(), t.Xout);
    EXPECT_EQ(dialog->cbForceShowFlows->isEnabled(), t.Flows);
    EXPECT_EQ(dialog->cbForceShowFlows->isChecked(), t.Flows);
    EXPECT_EQ(dialog->edFlowColor->isEnabled(), t.Flows);
    EXPECT_FALSE(dialog->cbPreventShowFlows->isEnabled());  // forced flows, or none offered
  }
  TConditionalDynamicFormatting bus("Bus", "TNWin");
  bus.ObjectType = &TBus::StaticClass();
  bus.DFDoXout = true;
  bus.DFDoHideFlows = true;
  dialog->LoadSet(&bus);
  EXPECT_FALSE(dialog->cbDoXout->isChecked());
  EXPECT_FALSE(dialog->cbPreventShowFlows->isChecked());
}

TEST_F(DynamicFormatDialogTest, TheCaseInformationDisplayKeepsTheFieldsChosen) {
  auto dialog = Open(TDFDialogMode::Case);
  ChooseBus(*dialog);
  QListWidgetItem* caseInfo = dialog->lvContextObjects->item(0);
  // An unchecked place shows no fields.
  dialog->lvContextObjects->setCurrentRow(0);
  EXPECT_FALSE(dialog->panFields->isVisibleTo(dialog.get()));
  caseInfo->setCheckState(Qt::Checked);
  ASSERT_TRUE(dialog->panFields->isVisibleTo(dialog.get()));
  EXPECT_EQ(dialog->lblFields->text(), QString::fromStdU16String(GetBmcText("ConditionalFormatForm", "KYS_Cap_CaseInformationDisplay")) + " Fields");
  EXPECT_TRUE(dialog->chkCommonlyUsedFields->isChecked());
  const int common = dialog->lvFields->count();
  ASSERT_GE(common, 2);
  EXPECT_TRUE(dialog->rbWhichFieldsAll->isChecked());
  const TCDFContextObject* context = dialog->WorkingContexts().FindCaseInfo();
  ASSERT_NE(context, nullptr);

  // One field unchecked: specified fields, without it.
  dialog->lvFields->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(dialog->rbWhichFieldsSpecified->isChecked());
  EXPECT_EQ(context->WhichFields, KyDFSpecifiedFields);
  EXPECT_EQ(context->Fields.Count(), common - 1);

  // Every available field, sorted; the fields kept stay checked.
  dialog->chkCommonlyUsedFields->click();
  EXPECT_FALSE(context->CommonFieldsOnly);
  const int all = dialog->lvFields->count();
  EXPECT_GT(all, common);
  int checked = 0;
  for (int row = 0; row < all; ++row) {
    if (dialog->lvFields->item(row)->checkState() == Qt::Checked) ++checked;
    if (row > 0) {
      EXPECT_LE(QString::compare(dialog->lvFields->item(row - 1)->text(), dialog->lvFields->item(row)->text(),
                                 Qt::CaseInsensitive),
                0);
    }
  }
  EXPECT_EQ(checked, common - 1);
  Render(*dialog, "DynamicFormattingFields");
  dialog->btnFieldsUncheckAll->click();
  EXPECT_EQ(context->Fields.Count(), 0);
  dialog->rbWhichFieldsAll->click();
  EXPECT_EQ(context->WhichFields, KyDFAllFields);
  EXPECT_EQ(context->Fields.Count(), all);

  names_ = {"Fields"};
  ASSERT_TRUE(dialog->SaveAs());
  const TCDFContextObject* saved = list_.GetItem(0)->Contexts.FindCaseInfo();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->Fields.Count(), all);
}

// A kind of display object that shows fields offers them: its commonly used ones by its own
// captions, unchecked every field it may show, sorted; a symbol offers none.
TEST_F(DynamicFormatDialogTest, AKindOfDisplayObjectListsTheFieldsItMayShow) {
  auto dialog = Open(TDFDialogMode::Case);
  dialog->SelectObjectType(&TBusLoad::StaticClass(), true);
  QListWidget* places = dialog->lvContextObjects;
  // Only the field is marked, not the symbol.
  const QString fieldName = QString::fromStdU16String(LoadFieldClass().objectNamePretty());
  const QString symbolName = QString::fromStdU16String(LoadSymbolClass().objectNamePretty());
  int fieldRow = -1, marked = 0, unmarked = 0;
  for (int row = 1; row < places->count(); ++row) {
    const QString text = places->item(row)->text();
    if (text == fieldName + " ...->") {
      fieldRow = row;
      ++marked;
    }
    if (text == symbolName) ++unmarked;
  }
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(unmarked, 1);
  ASSERT_GT(fieldRow, 0);
  places->setCurrentRow(fieldRow);
  places->item(fieldRow)->setCheckState(Qt::Checked);
  ASSERT_TRUE(dialog->panFields->isVisibleTo(dialog.get()));
  // The commonly used fields in their order, the kind's own caption first.
  int highest = 0;
  QStringList expected{"The Number"};
  const std::u16string name = TBusLoad::StaticClass().SGGetFieldAvail(kBusNameField, 0, highest, nullptr);
  if (!name.empty()) expected << QString::fromStdU16String(name);
  QStringList shown;
  for (int row = 0; row < dialog->lvFields->count(); ++row) shown << dialog->lvFields->item(row)->text();
  EXPECT_EQ(shown, expected);
  const TCDFContextObject* context = dialog->WorkingContexts().FindByClass(&LoadFieldClass());
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->Fields.Count(), 2);

  // Unchecked: every field of the load, sorted.
  dialog->chkCommonlyUsedFields->click();
  TSGFieldList loadFields;
  AddAllAvailableFields(TBusLoad::StaticClass(), loadFields);
  EXPECT_EQ(dialog->lvFields->count(), loadFields.Count());
  shown.clear();
  for (int row = 0; row < dialog->lvFields->count(); ++row) shown << dialog->lvFields->item(row)->text();
  EXPECT_TRUE(shown.contains("The Number"));
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  }));
  EXPECT_EQ(dialog->lblFields->text(), fieldName.contains("Field") ? fieldName + "s" : fieldName + " Fields");
  Render(*dialog, "DynamicFormattingPlaceFields");
}

TEST(DynamicFormatPriorityRules, SelectionsThatAreOneBlock) {
  struct Row {
    std::vector<bool> selected;
    bool block;
    int first, last;
  };
  const std::vector<Row> rows{
      {{false, false, false}, false, 0, 0},
      {{true, false, false}, true, 0, 0},
      {{false, true, true, false}, true, 1, 2},
      {{false, true, false, true}, false, 0, 0},  // items 2 and 4
      {{true, true, true}, true, 0, 2},
  };
  for (const Row& row : rows) {
    int first = -1;
    int last = -1;
    const bool block = DFSelectionIsBlock(row.selected, first, last);
    EXPECT_EQ(block, row.block);
    if (block && row.block) {
      EXPECT_EQ(first, row.first);
      EXPECT_EQ(last, row.last);
    }
  }
}

TEST(DynamicFormatPriorityRules, DroppingABlock) {
  const std::vector<bool> block34{false, false, true, true, false};
  struct Row {
    int position;
    bool accepted;
    std::vector<int> order;
  };
  const std::vector<Row> rows{
      {0, true, {2, 3, 0, 1, 4}},   // above item 1: first, in the same order
      {1, true, {0, 2, 3, 1, 4}},
      {2, false, {0, 1, 2, 3, 4}},  // inside the block
      {4, false, {0, 1, 2, 3, 4}},  // directly below item 4
      {5, true, {0, 1, 4, 2, 3}},   // below the last item
  };
  for (const Row& row : rows) {
    std::vector<int> order{0, 1, 2, 3, 4};
    EXPECT_EQ(DFDropBlock(order, block34, row.position), row.accepted) << row.position;
    EXPECT_EQ(order, row.order) << row.position;
  }
}

class DynamicFormatPriorityDialogTest : public testing::FormsTest {
 protected:
  void SetUp() override {
    testing::FormsTest::SetUp();
    for (const char* name : {"One", "Two", "Three", "Four", "Five"}) list_.Add(name);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < list_.Count(); ++i) names.push_back(list_.GetItem(i)->DFName);
    return names;
  }
  const test::TProgramCaptions captions_;
  TConditionalDynamicFormattingList list_;
};

TEST_F(DynamicFormatPriorityDialogTest, BlockMovesAndTheListTakesTheOrderOnlyOnApply) {
  TfrmConditionalFormatPriority dialog(nullptr, &list_);
  ASSERT_EQ(dialog.lbCDFNames->count(), 5);
  dialog.lbCDFNames->item(1)->setSelected(true);
  dialog.lbCDFNames->item(3)->setSelected(true);
  EXPECT_FALSE(dialog.btnMoveUp->isEnabled());
  EXPECT_FALSE(dialog.btnMoveDown->isEnabled());

  dialog.lbCDFNames->clearSelection();
  dialog.lbCDFNames->item(0)->setSelected(true);
  EXPECT_FALSE(dialog.btnMoveUp->isEnabled());
  EXPECT_TRUE(dialog.btnMoveDown->isEnabled());

  dialog.lbCDFNames->clearSelection();
  dialog.lbCDFNames->item(2)->setSelected(true);
  dialog.lbCDFNames->item(3)->setSelected(true);
  EXPECT_FALSE(dialog.DropAt(4));
  ASSERT_TRUE(dialog.DropAt(0));
  EXPECT_EQ(dialog.lbCDFNames->item(0)->text(), "Three");
  EXPECT_TRUE(dialog.lbCDFNames->item(0)->isSelected());
  EXPECT_TRUE(dialog.lbCDFNames->item(1)->isSelected());
  dialog.MoveDown();
  EXPECT_EQ(dialog.lbCDFNames->item(0)->text(), "One");
  EXPECT_EQ(dialog.lbCDFNames->item(1)->text(), "Three");
  Render(dialog, "DynamicFormattingPriority");
  // Nothing changes in the list until the order is applied.
  EXPECT_EQ(Names(), (std::vector<std::string>{"One", "Two", "Three", "Four", "Five"}));
  dialog.ApplyOrder();
  EXPECT_EQ(Names(), (std::vector<std::string>{"One", "Three", "Four", "Two", "Five"}));
  // Applying the order unmoved changes nothing.
  TfrmConditionalFormatPriority again(nullptr, &list_);
  again.ApplyOrder();
  EXPECT_EQ(Names(), (std::vector<std::string>{"One", "Three", "Four", "Two", "Five"}));
}

TEST_F(DynamicFormatPriorityDialogTest, ADragMarksOnlyTheGapsTheBlockMayGoTo) {
  TfrmConditionalFormatPriority dialog(nullptr, &list_);
  dialog.resize(420, 300);
  dialog.show();
  QApplication::processEvents();
  dialog.lbCDFNames->item(2)->setSelected(true);
  dialog.lbCDFNames->item(3)->setSelected(true);
  const auto rowRect = [&dialog](int row) { return dialog.lbCDFNames->visualItemRect(dialog.lbCDFNames->item(row)); };
  struct Case {
    const char* where;
    QPoint point;
    int mark;
  };
  const Case cases[] = {
      {"the upper half of the first item: above it", rowRect(0).center() - QPoint(0, rowRect(0).height() / 4), 0},
      {"the lower half of the second item: above the third, in the block", rowRect(1).center() + QPoint(0, 2), -1},
      {"the lower half of the block's last item: directly after it", rowRect(3).center() + QPoint(0, 2), -1},
      {"below the last item", rowRect(4).bottomLeft() + QPoint(4, 20), 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dialog.MarkDropGapAt(c.point), c.mark) << c.where;
    EXPECT_EQ(dialog.DropMark(), c.mark) << c.where;
  }
  dialog.MarkDropGapAt(rowRect(0).topLeft() + QPoint(4, 1));
  Render(dialog, "DynamicFormattingPriorityDrop");
}

}  // namespace ky::dynamic_format_dialog_test
