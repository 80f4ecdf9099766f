// The grids of the case's dynamic model records over the shared nine-bus pair: their columns,
// the family grids' rows and commands, and the load grids' stale check.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <algorithm>
#include <memory>

#include "foundation/StringClass.h"
#include "case/PowerSystem.h"
#include "case/TransientModelClasses.h"
#include "files/TSModelsAux.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "case/forms/ChooseKyObject.h"
#include "stability/forms/TSLoadCharDialog.h"
#include "stability/forms/TSLoadModelPages.h"
#include "stability/forms/TSModelGrids.h"
#include "stability/forms/TSSummaries.h"
#include "dialogs/forms/ModalRunner.h"
#include <map>
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSModelLists.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSGenModelEditing.h"
#include "stability/run/TSLoadModelEditing.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ts_model_grids_test {

namespace fs = std::filesystem;

// Adds no setup of its own: the tests work on the fixture's case Ps, and several of them insert or
// delete model records in it. The dialog hooks, the grid front end and the modal runner live
// outside the fixture, so a test that replaces one keeps the former value and puts it back itself.
class TSModelGridsTest : public test::Case9RunFixture {};

TEST_F(TSModelGridsTest, ATypeNotFullySupportedShowsItsSupportFirst) {
  const std::vector<const TTSModelClass*> types = ListTSModelClasses();
  // The first type that is not fully supported, with "Generic" passed over, is paired with the
  // first fully supported one, so the test names no particular model type.
  const auto notFull = std::find_if(types.begin(), types.end(), [](const TTSModelClass* c) {
    return !c->FullySupported() && c->ModelType() != "Generic";
  });
  const auto full = std::find_if(types.begin(), types.end(), [](const TTSModelClass* c) { return c->FullySupported(); });
  ASSERT_NE(notFull, types.end());
  ASSERT_NE(full, types.end());
  // The flag is the expected answer for column 1: true for the type lacking full support, false
  // for the other. Each type gets a fresh grid.
  for (const auto& [cls, first] : {std::pair{*notFull, true}, std::pair{*full, false}}) {
    TTSStringGridJustOneModelType grid(&Ps, *cls);
    grid.AfterConstruction();
    grid.RefreshDisplay();
    // Column 1 is read on the next line, so a grid with no column beyond column 0 has to end the
    // test here.
    ASSERT_GT(grid.ColCount(), 1) << cls->ModelType();
    EXPECT_EQ(grid.FieldTypeOfColumn(1) == tsfield::FullSupport, first) << cls->ModelType();
    for (int col = 1; col < grid.ColCount(); ++col) {
      EXPECT_NE(grid.FieldTypeOfColumn(col), 505) << cls->ModelType();
      EXPECT_NE(grid.FieldTypeOfColumn(col), 436) << cls->ModelType();
    }
  }
}

// The grid is made with a default width of 70, so the limit at the first fill is 2 * 70 = 140.
TEST_F(TSModelGridsTest, TheFirstFillCutsColumnsToTwiceTheDefaultWidthAndLaterFillsKeepWidths) {
  const TTSModelClass& machines = TSGenFamilyBaseClass(TTSGenModelFamily::Machine);
  std::unique_ptr<TTransientStabilityStringGrid> grid = MakeTSModelGrid(&Ps, machines, machines, TTSLoadOwners::All, 70);
  ASSERT_NE(grid, nullptr);
  grid->AfterConstruction();
  ASSERT_NE(grid->Layout(), nullptr);
  ASSERT_GT(grid->Layout()->ColumnCount(), 4);
  // Both widths are set in the layout before the first fill, because that fill applies the limit:
  // 500 exceeds 140 and is cut, while 90 is below it and stays.
  grid->Layout()->SetColumnWidth(3, 500);
  grid->Layout()->SetColumnWidth(4, 90);
  grid->RefreshDisplay();
  EXPECT_EQ(grid->ColWidth(3), 140);
  // The cut width is also written back to the layout, so grid and layout agree after the first
  // fill.
  EXPECT_EQ(grid->Layout()->GetColumnWidth(3), 140);
  EXPECT_EQ(grid->ColWidth(4), 90);
  // The user's width stays at the next fill.
  grid->SetColWidth(3, 400);
  // 400 is again above the limit of 140, so keeping it shows that the cut belongs to the first
  // fill alone.
  grid->RefreshData();
  EXPECT_EQ(grid->ColWidth(3), 400);
}

TEST_F(TSModelGridsTest, TheMachineFamilyGridListsDeletesAndOpensTheGenerators) {
  const TTSModelClass& machines = TSGenFamilyBaseClass(TTSGenModelFamily::Machine);
  std::unique_ptr<TTransientStabilityStringGrid> grid = MakeTSFamilyGrid(&Ps, machines);
  ASSERT_NE(grid, nullptr);
  grid->AfterConstruction();
  grid->RefreshDisplay();
  int records = 0;
  // The expected row count is summed from the generators' own machine lists, independently of the
  // grid's way of collecting its records.
  for (TGen* gen : Ps.Gens()) records += gen->TSModels().Machines.GetCount();
  ASSERT_GT(records, 0);
  EXPECT_EQ(grid->RecordCount(), records);
  EXPECT_EQ(grid->GetTSClass(), &machines);
  grid->LocalMenu();  // built on first use, with the grid's options
  for (const char* key : {"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog"}) {
    const TKyMenuItem* item = grid->MenuItem(key);
    EXPECT_TRUE(item != nullptr && item->Visible) << key;
  }
  // Show Dialog: the generator dialog on the record's generator and the family.
  int slot = -2;
  // Null until the hook runs. In the same way slot starts at -2, which is neither a generator's
  // index nor the -1 expected from Insert, so a hook that was not called shows up in the checks.
  const TTSModelClass* family = nullptr;
  // GenDialog gives a reference to a static hook, so the assignment below changes it for all grids
  // of this kind. The lambda holds references to slot and family, hence the former hook must be
  // back before these locals end.
  auto& dialog = TTSGenModelsStringGrid::GenDialog();
  const auto former = dialog;
  dialog = [&](TPowerSystem&, int s, const TTSModelClass& f) {
    slot = s;
    family = &f;
  };
  // The column comes first here: column 1, row 2. GetRecord(2) below reads the same row, so the
  // generator found there is the one Show Dialog has to pass on.
  grid->SetCurrentCell(1, 2);
  auto* record = dynamic_cast<TTSGenericObject*>(grid->GetRecord(2));
  ASSERT_NE(record, nullptr);
  auto* gen = dynamic_cast<TGen*>(record->GetOwner());
  ASSERT_NE(gen, nullptr);
  grid->DoShowDialog();
  EXPECT_EQ(slot, Ps.GetGenIndex(gen));
  EXPECT_EQ(family, &machines);
  // Insert: without a generator.
  grid->DoInsert();
  EXPECT_EQ(slot, -1);
  dialog = former;
  // Delete: the record leaves its generator, and the change is told.
  int told = 0;
  grid->ModelsChanged = [&told] { ++told; };
  // The owner was fetched earlier through the record; from here on the checks go through gen and
  // its list and not through the deleted record.
  const int before = gen->TSModels().Machines.GetCount();
  EXPECT_TRUE(grid->DeleteRecord(record));
  EXPECT_EQ(gen->TSModels().Machines.GetCount(), before - 1);
  EXPECT_EQ(told, 1);
  // Here the test marks the records as changed itself before the fill, whereas the relay test
  // below relies on DataIsStale.
  grid->MarkRecordsChanged();
  grid->RefreshData();
  EXPECT_EQ(grid->RecordCount(), records - 1);
}

TEST_F(TSModelGridsTest, ARelayMadeAnywhereMakesTheRelayGridsStale) {
  std::unique_ptr<TTransientStabilityStringGrid> made =
      MakeTSFamilyGrid(&Ps, TSLoadFamilyBaseClass(TTSLoadModelKind::Relay));
  // DataIsStale is called through the load grid type, so the grid from the factory is cast first;
  // made keeps the ownership.
  auto* relays = dynamic_cast<TTSLoadModelStringGrid*>(made.get());
  ASSERT_NE(relays, nullptr);
  relays->AfterConstruction();
  relays->RefreshDisplay();
  const int before = relays->RecordCount();
  EXPECT_FALSE(relays->DataIsStale());
  TTSGenericObject* target = nullptr;
  // The relay goes straight into the case on bus 5, past the grid, so the grid can learn of it
  // only through its own stale check.
  ASSERT_EQ(TSInsertLoadModel(Ps, Ps.GetBus(5), TTSLoadModelKind::Relay, "LVSH", target), TTSInsertOutcome::Added);
  EXPECT_TRUE(relays->DataIsStale());
  // The next fill reloads by itself.
  relays->RefreshData();
  EXPECT_FALSE(relays->DataIsStale());
  EXPECT_EQ(relays->RecordCount(), before + 1);
  // Delete takes it from its owner's list.
  EXPECT_TRUE(relays->DeleteRecord(target));
  // An empty list shows that the inserted relay was the bus's only one. The grid's own delete also
  // leaves it stale, and the next fill brings the row count back to its value before the insert.
  EXPECT_EQ(TSLoadModelListOf(Ps, Ps.GetBus(5), TTSLoadModelKind::Relay)->GetCount(), 0);
  EXPECT_TRUE(relays->DataIsStale());
  relays->RefreshData();
  EXPECT_EQ(relays->RecordCount(), before);
}

// Insert from a load family grid opens the dialog without an element: it starts on "System",
// the chooser off and the system-wide text shown; a type and an element move the page to it.
TEST_F(TSModelGridsTest, TheLoadCharacteristicDialogStartsOnTheSystemAndFollowsTheChoice) {
  std::unique_ptr<TTransientStabilityStringGrid> made =
      MakeTSFamilyGrid(&Ps, TSLoadFamilyBaseClass(TTSLoadModelKind::Characteristic));
  auto* grid = dynamic_cast<TTSLoadModelStringGrid*>(made.get());
  ASSERT_NE(grid, nullptr);
  grid->AfterConstruction();
  int opened = 0;
  auto& hook = TTSLoadModelStringGrid::LoadDialog();
  const auto former = hook;
  // The checks of the dialog opened by Insert run inside this hook, during DoInsert. The counter
  // opened proves afterwards that they ran, exactly once.
  hook = [&](TPowerSystem& ps, TTSLoadModelKind kind, TKyObject* element, const TKyObjectClass* cls) {
    ++opened;
    EXPECT_EQ(kind, TTSLoadModelKind::Characteristic);
    EXPECT_EQ(element, nullptr);
    EXPECT_EQ(cls, nullptr);
    TLoadCharTSOptions dialog(nullptr, kind, element, cls, ps);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Load Characteristic Information");
    EXPECT_EQ(dialog.ElementTypeClass(), nullptr);
    EXPECT_FALSE(dialog.SystemText()->isHidden());
    EXPECT_EQ(dialog.Page().LoadObject(), nullptr);
    // Buses: the chooser's bus is the page's element.
    auto* group = dialog.findChild<QGroupBox*>(QStringLiteral("rgElementType"));
    ASSERT_NE(group, nullptr);
    // The buttons are used by position: item 0 is "System" and item 4 selects buses. A new element
    // type placed among them shifts these indices.
    const QList<QRadioButton*> items = group->findChildren<QRadioButton*>();
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[0]->text().toStdString(), "System");
    items[4]->click();
    EXPECT_EQ(dialog.ElementTypeClass(), &TBus::StaticClass());
    EXPECT_TRUE(dialog.SystemText()->isHidden());
    dialog.Chooser()->SelectObject(Ps.GetBus(5));
    // The test calls the selection handler itself after choosing the bus; the page's element is
    // checked only after that.
    dialog.ChooserSelectionChanged();
    EXPECT_EQ(dialog.Page().LoadObject(), Ps.GetBus(5));
    dialog.show();
    // Pending events are handled after show, so that the layout is settled before the dialog is
    // drawn.
    QApplication::processEvents();
    const fs::path folder = ky::test::TestFolder() / "pictures";
    fs::create_directories(folder);
    for (qreal ratio : {1.0, 2.0}) {
      // The pixmap is sized in device pixels and then given the ratio, so the dialog fills it at
      // either scale: a 400 by 300 dialog at ratio 2 gives an 800 by 600 picture.
      QPixmap picture(dialog.size() * ratio);
      picture.setDevicePixelRatio(ratio);
      dialog.render(&picture);
      EXPECT_TRUE(picture.save(QString::fromStdString(
          (folder / ("ts_load_characteristic_dialog_" + std::to_string(int(ratio)) + "x.png")).string())));
    }
  };
  grid->DoInsert();
  hook = former;
  EXPECT_EQ(opened, 1);
  // With an element the chooser is not offered and the element is named.
  TLoadCharTSOptions dialog(nullptr, TTSLoadModelKind::Relay, Ps.GetBus(5), &TBus::StaticClass(), Ps);
  // The same dialog class, now given bus 5 and its class, makes no chooser, so callers must expect
  // null from Chooser() in this mode.
  EXPECT_EQ(dialog.Chooser(), nullptr);
  EXPECT_EQ(dialog.Page().LoadObject(), Ps.GetBus(5));
  auto* label = dialog.findChild<QLabel*>(QStringLiteral("tntlabObjectIdentifier"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text().toStdString(), Ps.GetBus(5)->GetDescription(2, true));
}

// A family's "All" save writes one DATA section per model type in the family's class order;
// given fewer records (the rows a filter leaves) only those are written.
TEST_F(TSModelGridsTest, TheFamilySaveGroupsTheRecordsByTypeInTheFamilysOrder) {
  TTSGenericObject* made = nullptr;
  // The added GENCLS record gives the family a second model type, without which there would be no
  // section order to check.
  ASSERT_EQ(TSInsertGenModel(Ps, *Ps.GetGen(1), TTSGenModelFamily::Machine, "GENCLS", made), TTSInsertOutcome::Added);
  ASSERT_NE(made, nullptr);
  const TTSModelClass& machines = TSGenFamilyBaseClass(TTSGenModelFamily::Machine);
  std::vector<TKyObject*> all;
  for (TTSGenericObject* r : CollectTSModels(Ps, machines)) all.push_back(r);
  ASSERT_GE(all.size(), 4U);
  std::vector<const TKyObjectClass*> order;
  ListTransientModelClassesOf(TTSModelClassGroup::Machine, order);
  // The rank is the position in the family's class order. A class missing from the order gets
  // order.size(), which is behind all listed ones.
  const auto rank = [&order](const TKyObjectClass* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
  // The sections' object types in the order written.
  const auto sections = [](const std::string& text) {
    std::vector<std::string> names;
    // The name starts 6 characters after the match, the length of "DATA (", and ends before the
    // first comma or closing parenthesis: "DATA (ABC, [" gives "ABC". The search goes on one
    // character later until no match is left.
    for (std::size_t at = text.find("DATA ("); at != std::string::npos; at = text.find("DATA (", at + 1))
      names.push_back(text.substr(at + 6, text.find_first_of(",)", at) - at - 6));
    return names;
  };
  std::ostringstream whole;
  std::string error;
  ASSERT_TRUE(WriteTSModelsAux(whole, Ps, TTSModelClassGroup::Machine, all, error)) << error;
  const std::vector<std::string> names = sections(whole.str());
  ASSERT_EQ(names.size(), 2U) << whole.str();
  std::vector<const TKyObjectClass*> classes;
  for (const std::string& n : names) classes.push_back(Ps.FindObjectClass(n, false));
  ASSERT_NE(classes[0], nullptr);
  ASSERT_NE(classes[1], nullptr);
  EXPECT_LT(rank(classes[0]), rank(classes[1]));
  // Only the new record: one section of its type.
  std::ostringstream part;
  ASSERT_TRUE(WriteTSModelsAux(part, Ps, TTSModelClassGroup::Machine, {made}, error)) << error;
  EXPECT_EQ(sections(part.str()), std::vector<std::string>{made->ModelClass().objectName()});

  // The grid's whole save (no filter: every record) through the file the front end gives.
  const fs::path file = ky::test::TestFolder() / "ts_machine_models.aux";
  // A file left by an earlier run is removed, so the text read back below can only come from this
  // save.
  fs::remove(file);
  struct TFrontEnd : TKyHeadlessGridFrontEnd {
    std::string File;
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&) override { return File; }
  } frontEnd;
  frontEnd.File = file.string();
  // The front end is a local object registered by pointer, so the former one has to be restored
  // before this test returns.
  IKyGridFrontEnd* former = SetKyGridFrontEnd(&frontEnd);
  std::unique_ptr<TTransientStabilityStringGrid> grid = MakeTSFamilyGrid(&Ps, machines);
  grid->AfterConstruction();
  grid->RefreshDisplay();
  EXPECT_EQ(grid->RecordsToSave().size(), all.size());
  grid->SaveAsAuxFile();
  SetKyGridFrontEnd(former);
  std::ifstream in(file);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only the section types and their order are compared with the direct write, not the whole text.
  EXPECT_EQ(sections(saved), names);
}

// The model summary: each type its elements use once, with its counts; a system-wide model is
// no element's and is left out. Its Show Dialog lists the records of the row's type.
TEST_F(TSModelGridsTest, TheModelSummaryCountsEachTypeOnceAndOpensItsUsage) {
  TTSGenericObject* made = nullptr;
  // A null element makes the relay system-wide; its model class must then have no row in the
  // summary.
  ASSERT_EQ(TSInsertLoadModel(Ps, nullptr, TTSLoadModelKind::Relay, "LVSH", made), TTSInsertOutcome::Added);
  TKyTSModelSummaryGrid grid(&Ps);
  grid.AfterConstruction();
  grid.RefreshDisplay();
  // The first number counts active records, the second inactive ones. A new type starts at 0 and
  // 0, so two active records and one inactive give (2, 1).
  std::map<const TTSModelClass*, std::pair<int, int>> counts;
  ForEachTSModelList(Ps, [&counts](const TTSGenericObjectList& list) {
    for (int i = 0; i < list.GetCount(); ++i) {
      const TTSGenericObject* r = list.GetItem(i);
      ++(r->IsActive() ? counts[&r->ModelClass()].first : counts[&r->ModelClass()].second);
    }
  }, false);
  // The final false has to keep the system-wide lists out of this walk, or counts would hold the
  // relay's type and exceed the grid's rows by one.
  ASSERT_FALSE(counts.empty());
  ASSERT_EQ(grid.RecordCount(), static_cast<int>(counts.size()));
  int genrou = 0;
  for (int row = 1; row <= grid.RecordCount(); ++row) {
    const auto* summary = dynamic_cast<const TTSModelSummaryObject*>(grid.GetRecord(row));
    ASSERT_NE(summary, nullptr);
    EXPECT_NE(&summary->ModelClass(), &made->ModelClass());
    const auto it = counts.find(&summary->ModelClass());
    ASSERT_NE(it, counts.end()) << summary->ModelClass().ModelType();
    EXPECT_EQ(std::pair(summary->ActiveCount(), summary->InactiveCount()), it->second);
    if (summary->ModelClass().ModelType() == "GENROU") genrou = row;
  }
  ASSERT_GT(genrou, 0);
  int opened = 0;
  // The runner stands in for showing a dialog modally: it receives the dialog DoShowDialog opens,
  // checks it and returns Rejected, so nothing waits for a user. Dialogs of another type are
  // rejected without being counted.
  const TModalRunner former = SetModalRunner([&](QDialog& dialog) {
    auto* usage = qobject_cast<TTSSingleModelTypeDialog*>(&dialog);
    if (usage == nullptr) return static_cast<int>(QDialog::Rejected);
    ++opened;
    const auto& row = dynamic_cast<const TTSModelSummaryObject&>(*grid.GetRecord(genrou));
    EXPECT_EQ(usage->windowTitle().toStdString(), "Transient Stability Useage of Model Type GENROU");
    EXPECT_EQ(usage->ActiveCount()->text().trimmed().toInt(), row.ActiveCount());
    // The dialog's count field holds the active records alone, while its grid lists the inactive
    // ones too.
    EXPECT_EQ(usage->Grid().RecordCount(), row.ActiveCount() + row.InactiveCount());
    usage->show();
    QApplication::processEvents();
    for (qreal ratio : {1.0, 2.0}) {
      QPixmap picture(usage->size() * ratio);
      picture.setDevicePixelRatio(ratio);
      usage->render(&picture);
      const fs::path folder = ky::test::TestFolder() / "pictures";
      fs::create_directories(folder);
      EXPECT_TRUE(picture.save(
          QString::fromStdString((folder / ("ts_model_type_usage_" + std::to_string(int(ratio)) + "x.png")).string())));
    }
    return static_cast<int>(QDialog::Rejected);
  });
  grid.SetCurrentCell(1, genrou);
  grid.DoShowDialog();
  SetModalRunner(former);
  EXPECT_EQ(opened, 1);

  // The generator summary: a row per generator with its machine model's name.
  TKyTSGenSummaryGrid gens(&Ps);
  gens.AfterConstruction();
  gens.RefreshDisplay();
  EXPECT_EQ(gens.RecordCount(), static_cast<int>(Ps.Gens().size()));
  // 0 stands for not found, which works because the search starts at column 1.
  int machineCol = 0;
  for (int col = 1; col < gens.ColCount(); ++col)
    if (gens.FieldTypeOfColumn(col) == 2659) machineCol = col;
  ASSERT_GT(machineCol, 0);
  const auto* gen = dynamic_cast<const TGen*>(gens.GetRecord(1));
  ASSERT_NE(gen, nullptr);
  // GetCellText takes the row first, unlike SetCurrentCell. The blanks around the cell text are
  // trimmed before it is compared with the active machine model's type.
  EXPECT_EQ(TrimBlank(gens.GetCellText(1, machineCol)), gen->GetTSModels()->Machines.GetActiveModel()->ModelType());
}

}  // namespace ts_model_grids_test
}  // namespace ky
