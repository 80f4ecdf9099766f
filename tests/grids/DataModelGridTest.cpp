// The data-model grid on the IEEE 14-bus case: every object type of the case lists, the
// authority level comes from the case's mode, Save writes auxiliary and CSV files that read
// back (rows of two classes refused), a load request ends in the grid's refresh, and copied
// rows paste into another case's grid by key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "grids/DataModelDisplays.h"
#include "grids/EditTestSupport.h"
#include "grids/stringgrid/GridLifetime.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/ModeFlags.h"
#include "objects/SGFieldList.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace data_model_grid_test {

using namespace grid_edit_support;
using grid_test_support::TGridEnvironment;

// Each test starts from a freshly loaded example case, builds grids over it with CaseGrid, which
// returns them already filled, and compares rows, columns, captions or written files with the case
// itself. File choices and message boxes go to the recording front end and sink that the fixture
// installs, so a test sets the file name or the answer before the call that asks for it. A grid
// keeps the rows of its last refresh, so a change in the number of objects shows only after
// another one. Hooks and handlers that capture a test's locals are replaced before that test ends.
void LoadExample(TPowerSystem& ps) {
  TKyGenericDataModel* model = &ps;
  std::string error;
  test::TRecordingLog log;
  // A failed ASSERT leaves only this helper. When SetUp called it, the fatal failure also keeps
  // the test body from running; when a test body called it, the rest of that test still runs.
  ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", model, KyAuxFileKindAux, &log,
                          error))
      << error;
}

// Binary mode keeps the line ends as they were written, which the newline count on the CSV file
// relies on. A file that can't be opened reads as an empty string, so the comparisons on its text
// then fail.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A case grid that pastes, as the displays of the element types do.
class TCaseGrid : public TKyDataModelStringGrid {
 public:
  using TKyDataModelStringGrid::TKyDataModelStringGrid;
  // Paste is made visible after the base version has run, so whatever the base sets for it does
  // not win. The result of Find is used unchecked: the menu must hold the item by then.
  void SetLocalMenuOptions() override {
    TKyDataModelStringGrid::SetLocalMenuOptions();
    LocalMenu().Find("KYS_PMI_Paste")->Visible = true;
  }
};

// AfterConstruction is a separate step because virtual calls made inside a base constructor would
// not reach the overrides of TCaseGrid. RefreshData follows it to fill the rows. The grid is given
// the addresses of the case and the class, so both must stay alive while it is in use.
std::unique_ptr<TKyDataModelStringGrid> CaseGrid(TPowerSystem& ps, const TKyObjectClass& cls) {
  auto grid = std::make_unique<TCaseGrid>(75, nullptr, &cls, nullptr, &ps);
  grid->AfterConstruction();
  grid->RefreshData();
  return grid;
}

class DataModelGridTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadExample(ps_); }

  // Members are destroyed in reverse order, so the case goes first, while the front end and the
  // message sink are still installed.
  TGridEnvironment environment_;
  TInstalledFrontEnd installed_;
  TOPFSystem ps_{"IEEE 14"};
};

TEST_F(DataModelGridTest, EveryObjectTypeOfTheCaseLists) {
  int listed = 0;
  for (const TKyObjectClass* cls : ps_.RegisteredClasses()) {
    auto grid = CaseGrid(ps_, *cls);
    // The case may give no list at all for a class, which is different from an empty one; the grid
    // must show zero rows for both.
    const std::optional<std::vector<TKyObject*>> objects = ps_.GetObjectList(*cls);
    EXPECT_EQ(grid->RecordCount(), objects ? static_cast<int>(objects->size()) : 0) << cls->ClassName();
    // The texts are thrown away: the loop only proves that each cell of each type can be asked for
    // its text. Record rows count from 1, while column 0 is included.
    for (int row = 1; row <= grid->RecordCount(); ++row)
      for (int col = 0; col < grid->ColCount(); ++col) grid->CellText(row, col);
    if (grid->RecordCount() > 0) ++listed;
  }
  // Without this lower bound a case that loaded nothing would pass the loop above, since zero rows
  // would match zero objects for each type.
  EXPECT_GE(listed, 5);
  auto buses = CaseGrid(ps_, TBus::StaticClass());
  EXPECT_EQ(buses->RecordCount(), 14);
  EXPECT_EQ(CaseGrid(ps_, TGen::StaticClass())->RecordCount(), 5);
}

TEST_F(DataModelGridTest, AuthorityComesFromTheModel) {
  auto grid = CaseGrid(ps_, TBus::StaticClass());
  EXPECT_EQ(grid->RequiredAuthorityLevel(), ps_.GetMaxAuthorityLevel());
  EXPECT_EQ(grid->RequiredAuthorityLevel(), 100);
  SetRunMode(true);
  // The level is read into a variable and the mode put back before the check, so the rest of the
  // test does not go on in run mode.
  const int running = grid->RequiredAuthorityLevel();
  SetRunMode(false);
  EXPECT_EQ(running, 1000);
  grid->SetDataModel(nullptr);
  // With no model to ask, the level rises above both levels the case gave, 100 in edit mode and
  // 1000 in run mode.
  EXPECT_EQ(grid->RequiredAuthorityLevel(), 10001);
  // Without a model the rows stay as they were.
  grid->MarkRecordsChanged();
  grid->RefreshData();
  EXPECT_EQ(grid->RecordCount(), 14);
}

TEST_F(DataModelGridTest, SaveWritesAuxiliaryAndCsvFilesThatReadBack) {
  auto grid = CaseGrid(ps_, TBus::StaticClass());
  const std::filesystem::path aux = test::UniqueTempPath("buses.aux");
  installed_.frontEnd.saveFile = aux.string();
  grid->SaveAsAuxFile();
  const std::string text = ReadText(aux);
  // Searching backwards from position 0 can match only at the very start, so this tests the prefix
  // and prints the whole text when it fails.
  EXPECT_EQ(text.rfind("DATA (Bus, [", 0), 0U) << text;
  TOPFSystem copy("Copy");
  TKyGenericDataModel* model = &copy;
  std::string error;
  test::TRecordingLog log;
  // The copy starts as an empty case, so its 14 buses can come only from the file; the name of bus
  // 9 shows that values came along with the keys.
  ASSERT_TRUE(LoadAuxFile(aux.string(), model, KyAuxFileKindAux, &log, error)) << error;
  EXPECT_EQ(copy.BusCount(), 14);
  EXPECT_EQ(copy.GetBusByNumber(9)->GetName(), ps_.GetBusByNumber(9)->GetName());
  // Selected rows and columns: only those.
  const int nameCol = 2;
  // The rectangle is given as left column, top row, right column, bottom row: the name column
  // alone, rows 2 and 3.
  grid->SetSelection({nameCol, 2, nameCol, 3});
  const std::filesystem::path csv = test::UniqueTempPath("buses.csv");
  installed_.frontEnd.saveFile = csv.string();
  grid->SaveSelectedAsCSV();
  const std::string lines = ReadText(csv);
  // Four lines: the object type, the column headings and the two selected rows.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 4) << lines;
  EXPECT_EQ(lines.substr(0, 4), "Bus\n");
  EXPECT_EQ(installed_.frontEnd.filters.back(), "CSV (Comma Delimited *.csv)|*.csv");
  std::filesystem::remove(aux);
  std::filesystem::remove(csv);
}

TEST_F(DataModelGridTest, SelectedColumnsPutFrozenColumnsFirstOnlyWhenTheSelectionStartsAfterThem) {
  auto grid = CaseGrid(ps_, TBus::StaticClass());
  // The frozen count includes column 0, so 2 leaves column 1 as the one data column that stays in
  // view.
  grid->Layout()->SetFrozenColumns(2);  // column 1 stays in view
  grid->ApplyLayout(true);
  ASSERT_EQ(grid->FixedCols(), 2);
  // Turns the field list that a save would use back into column numbers, so that the expectations
  // can be written as columns.
  auto fields = [&](bool rows, bool columns) {
    std::vector<int> out;
    for (const TSGFieldTypeBusLoc& f : grid->SaveFieldList(rows, columns)) out.push_back(grid->FindColumn(f.FieldType, f.Location));
    return out;
  };
  std::vector<int> all;
  for (int c = 1; c < grid->ColCount(); ++c) all.push_back(c);
  EXPECT_EQ(fields(false, false), all);
  grid->SetSelection({3, 1, 4, 2});
  // The selection covers columns 3 and 4 and so starts after frozen column 1, which is put in
  // front: 1, 3, 4.
  EXPECT_EQ(fields(true, true), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(fields(true, false), all);
  grid->SetSelection({1, 1, 3, 2});
  // This selection starts at the frozen column itself, so nothing is added and column 1 does not
  // appear twice.
  EXPECT_EQ(fields(true, true), (std::vector<int>{1, 2, 3}));
}

TEST_F(DataModelGridTest, ContainersRebindTheirGridsToACaseReadAnewByItsIdentifier) {
  auto buses = CaseGrid(ps_, TBus::StaticClass());
  TOPFSystem elsewhere("Elsewhere");
  elsewhere.SetModelIdentifier("Elsewhere");
  ps_.SetModelIdentifier("Main case");
  auto other = CaseGrid(elsewhere, TBus::StaticClass());
  const std::vector<TKyGenericDataModelStringGrid*> grids{buses.get(), other.get()};
  // The models come back in the order of the grids.
  EXPECT_EQ(GetGridDataModels(grids), (std::vector<TKyGenericDataModel*>{&ps_, &elsewhere}));
  TOPFSystem reread("Main case");
  reread.SetModelIdentifier("Main case");
  // The new case carries the identifier of the one the first grid shows, so that grid alone moves
  // to it. It holds no buses, and the drop from 14 rows to 0 shows that the grid was refreshed as
  // well as rebound.
  RebindGridsToModel(grids, &reread, true);
  EXPECT_EQ(buses->GetDataModel(), &reread);
  EXPECT_EQ(buses->RecordCount(), 0);
  EXPECT_EQ(other->GetDataModel(), &elsewhere);
  EXPECT_EQ(other->RecordCount(), 0);
  reread.SetModelIdentifier("ConsolidatedSystem");
  EXPECT_EQ(WideToUTF8(KyDataModelGridCaption(&reread, u"Buses")), "[Consolidated] Buses");
  // A caption that already has the prefix does not get it a second time.
  EXPECT_EQ(WideToUTF8(KyDataModelGridCaption(&reread, u"[Consolidated] Buses")), "[Consolidated] Buses");
  EXPECT_EQ(WideToUTF8(KyDataModelGridCaption(&ps_, u"Buses")), "Buses");
}

TEST_F(DataModelGridTest, ATypeThatCannotBeReadBackWarnsBeforeItIsSaved) {
  // The case knows nothing of this record class, which belongs to the editing tests, so its rows
  // could not be read back into it.
  auto grid = CaseGrid(ps_, TEditRecord::StaticClass());
  installed_.sink.answers = {KyResultNo};
  installed_.frontEnd.saveFile = test::UniqueTempPath("never.aux").string();
  grid->SaveAsAuxFile();
  ASSERT_EQ(installed_.sink.boxes.size(), 1U);
  const std::string text = WideToUTF8(installed_.sink.boxes[0].Text);
  EXPECT_EQ(text, "The object type EditRecord can not be read back in from an auxiliary file format.\r\n\r\n"
                  "Would you still like to save the auxiliary file?");
  // The front end notes a filter whenever it is asked for a save file; none here means that No
  // ended the save before a file was chosen.
  EXPECT_TRUE(installed_.frontEnd.filters.empty());
}

TEST_F(DataModelGridTest, RowsOfTwoClassesAreNotSaved) {
  class TMixedGrid : public TKyDataModelStringGrid {
   public:
    using TKyDataModelStringGrid::TKyDataModelStringGrid;

   protected:
    // Adds one generator behind the buses, so the grid's class still says Bus while its rows hold
    // two classes. Taking the first generator needs a case that has at least one, and the example
    // has five.
    std::vector<TKyObject*> SourceRecords() override {
      std::vector<TKyObject*> records = TKyDataModelStringGrid::SourceRecords();
      records.push_back(static_cast<TPowerSystem*>(GetDataModel())->Gens().front());
      return records;
    }
  };
  TMixedGrid grid(75, nullptr, &TBus::StaticClass(), nullptr, &ps_);
  grid.AfterConstruction();
  grid.RefreshData();
  const std::filesystem::path file = test::UniqueTempPath("mixed.aux");
  EXPECT_FALSE(grid.SaveRecords(file.string(), false, false, nullptr, 0));
  // The refusal must come before the file is created, so that no empty or half-written file stays
  // behind.
  EXPECT_FALSE(std::filesystem::exists(file));
  ASSERT_EQ(installed_.sink.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(installed_.sink.boxes[0].Text).find("different kinds of objects"), std::string::npos);
}

TEST_F(DataModelGridTest, AnAuxLoadRequestEndsInTheGridsRefresh) {
  auto grid = CaseGrid(ps_, TBus::StaticClass());
  const std::filesystem::path file = test::UniqueTempPath("more.aux");
  {
    std::ofstream out(file);
    out << "DATA (Bus, [BusNum, BusName, BusNomVolt, AreaNum, ZoneNum], AUXDEF, CREATE)\n{\n 99 \"NEW\" 138 1 1\n}\n";
  }
  std::vector<TKyGridAuxLoadRequest> requests;
  std::function<void()> finish;
  int refreshedAll = 0;
  SetGridRefreshAllDisplaysHook([&] { ++refreshedAll; });
  // The handler only stores the request and its completion callback and loads nothing, which lets
  // the test choose when the load happens and when the grid hears of it. The previous handler is
  // kept because this one captures locals of the test.
  const TKyGridAuxLoadHandler before = SetGridAuxLoadHandler(
      [&](const TKyGridAuxLoadRequest& request, std::function<void()> done) {
        requests.push_back(request);
        finish = std::move(done);
      });
  installed_.frontEnd.openFile = file.string();
  grid->LoadAuxFileObjectData();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].Kind, 1);
  EXPECT_EQ(requests[0].LoadMode, 2);
  EXPECT_EQ(requests[0].Model, &ps_);
  EXPECT_EQ(requests[0].Classes, (std::vector<const TKyObjectClass*>{&TBus::StaticClass()}));
  // The program loads, then tells the grid.
  TKyGenericDataModel* model = &ps_;
  std::string error;
  test::TRecordingLog log;
  ASSERT_TRUE(LoadAuxFile(file.string(), model, KyAuxFileKindAux, &log, error)) << error;
  ASSERT_EQ(ps_.BusCount(), 15) << (log.lines.empty() ? "" : log.lines[0]);
  // The case already has bus 99, but the grid still shows its old 14 rows until the callback runs.
  EXPECT_EQ(grid->RecordCount(), 14);
  finish();
  EXPECT_EQ(grid->RecordCount(), 15);
  EXPECT_EQ(refreshedAll, 1);
  // An answer that comes after its grid went is dropped.
  {
    auto gone = CaseGrid(ps_, TBus::StaticClass());
    ASSERT_NE(KyGridLifeId(gone.get()), 0U);
    gone->LoadAuxFileObjectData();
    // The address serves only as a key for looking up the life number, which is 0 once the grid is
    // gone; it is never dereferenced.
    const TKyStringGrid* address = gone.get();
    gone.reset();
    EXPECT_EQ(KyGridLifeId(address), 0U);
  }
  ASSERT_EQ(requests.size(), 2U);
  // The second request replaced the stored callback, so this one belongs to the destroyed grid.
  // The count staying at 1 shows that it did nothing.
  finish();
  EXPECT_EQ(refreshedAll, 1);
  // Without a program to hand it to, the grid loads itself.
  SetGridAuxLoadHandler(before);
  {
    // Opening the file again empties it, so the next load adds bus 98 alone and the rows go from
    // 15 to 16.
    std::ofstream out(file);
    out << "DATA (Bus, [BusNum, BusName, BusNomVolt, AreaNum, ZoneNum], AUXDEF, CREATE)\n{\n 98 \"NEWER\" 138 1 1\n}\n";
  }
  grid->LoadAuxFile(file.string(), nullptr);
  EXPECT_EQ(grid->RecordCount(), 16);
  // The hook refers to a local counter and must not outlive it.
  SetGridRefreshAllDisplaysHook(nullptr);
  std::filesystem::remove(file);
}

TEST_F(DataModelGridTest, ContourColumnTakesItsBreakpointsFromTheColumn) {
  auto grid = CaseGrid(ps_, TBus::StaticClass());
  const int volt = grid->FindColumn(3, 0);  // BusPUVolt
  const int name = grid->FindColumn(2, 0);  // BusName
  ASSERT_GT(volt, 0);
  ASSERT_GT(name, 0);
  TKyColumnStatistics stats;
  grid->ColumnStatistics(volt, false, stats, KyBlanksIgnored);
  // No dialog has been set yet, so the contour is stored just as it was worked out from the
  // column's statistics.
  grid->DoContourColumn(volt);
  const TSGColumnContourInfo* contour = grid->Layout()->GetColumnContour(volt);
  ASSERT_NE(contour, nullptr);
  EXPECT_FLOAT_EQ(contour->AbsMin, static_cast<float>(stats.Minimum));
  EXPECT_FLOAT_EQ(contour->Nominal, static_cast<float>(stats.Average));
  EXPECT_FLOAT_EQ(contour->AbsMax, static_cast<float>(stats.Maximum));
  EXPECT_LE(contour->LimMin, contour->Nominal);
  EXPECT_TRUE(grid->Layout()->Customized());
  // A text column keeps the defaults; a first contour cancelled leaves none, an existing one
  // stays, and No removes it.
  int answer = KyResultOK;
  // The answer is captured by reference, so assigning to it below changes what the same dialog
  // returns on the next call.
  SetGridContourDialog([&](TKyStringGrid&, TSGColumnContourInfo&, TKyGenericDataModel&, bool) { return answer; });
  grid->DoContourColumn(name);
  // Only the field type, 2 for the name column, may differ from a default contour.
  EXPECT_EQ(*grid->Layout()->GetColumnContour(name), [&] {
    TSGColumnContourInfo d;
    d.FieldType = 2;
    return d;
  }());
  answer = KyResultCancel;
  grid->Layout()->SetColumnContour(name, nullptr);
  grid->DoContourColumn(name);
  EXPECT_EQ(grid->Layout()->GetColumnContour(name), nullptr);
  grid->DoContourColumn(volt);
  EXPECT_NE(grid->Layout()->GetColumnContour(volt), nullptr);
  answer = KyResultNo;
  grid->DoContourColumn(volt);
  EXPECT_EQ(grid->Layout()->GetColumnContour(volt), nullptr);
  SetGridContourDialog(nullptr);
  // Colour maps by name: the case's own, then the built-in ones.
  EXPECT_EQ(grid->GetColumnColorMap("No Such Map"), nullptr);
  // The added blank shows that names are trimmed before they are looked up; the case's own map is
  // asked for with a leading one.
  EXPECT_NE(grid->GetColumnColorMap(std::string(PreDefinedColorMapNames()[0]) + " "), nullptr);
  auto own = std::make_unique<TColorMap>("Mine");
  own->ClearPoints();
  own->AddPointRGB(50, 1, 2, 3);
  ps_.ColorMaps().Add(std::move(own));
  const std::unique_ptr<TColorMap> mine = grid->GetColumnColorMap(" Mine");
  ASSERT_NE(mine, nullptr);
  ASSERT_EQ(mine->Points().size(), 1U);
  // Red is the lowest byte and blue the highest: 1 + 512 + 196608 = 197121.
  EXPECT_EQ(mine->Points()[0].Color(), 1 + 2 * 256 + 3 * 65536);
}

TEST_F(DataModelGridTest, SelectAndLayoutGridsShowTheirRecordsAndColumns) {
  TKyObjectSelectGrid select(&TBus::StaticClass(), &ps_);
  select.AfterConstruction();
  select.RefreshData();
  EXPECT_EQ(select.RecordCount(), 14);
  // The selection toggle comes before the fields of the class, so the bus number moves to column
  // 2.
  EXPECT_EQ(select.FieldTypeOfColumn(1), KyFieldTypeSelected);
  EXPECT_EQ(select.FieldTypeOfColumn(2), 1);  // BusNum
  EXPECT_FALSE(select.MenuItem("KYS_PMI_Delete")->Visible);
  TKyStringGridCust* layout = grid_test_support::RegisteredLayout("Bus Records", 7001, &TBus::StaticClass());
  ASSERT_NE(layout, nullptr);
  layout->SetCustomized(true);
  TKyStringGridCustStringGrid layouts(&ps_);
  layouts.AfterConstruction();
  layouts.RefreshData();
  EXPECT_EQ(layouts.RecordCount(), 1);
  EXPECT_EQ(layouts.CellText(1, 1), "Bus Records");
  EXPECT_TRUE(layouts.MenuItem("KYS_PMI_Delete")->Visible);
  EXPECT_FALSE(layouts.MenuItem("KYS_PMI_ShowDialog")->Visible);
  grid_test_support::UserDefinedDisplay("My Buses", &TBus::StaticClass());
  TKyStringGridCustUserDefinedStringGrid user(&ps_);
  user.AfterConstruction();
  user.RefreshData();
  // The layout registered above for "Bus Records" is not counted here: this grid lists
  // user-defined displays only.
  EXPECT_EQ(user.RecordCount(), 1);
  EXPECT_EQ(user.CellText(1, 2), "Bus");
}

TEST_F(DataModelGridTest, AUserDefinedDisplayOffersTheFileFieldsThenTheCustomValuesAndMemoInUse) {
  TKyStringGridCustUserDefined* layout = grid_test_support::UserDefinedDisplay("Bus Notes", &TBus::StaticClass());
  ASSERT_NE(layout, nullptr);
  TSGFieldList fileFields;
  TBus::StaticClass().addFileFormatFields(fileFields);
  ASSERT_GT(fileFields.Count(), 0);
  // Lists field type and location for each column of a layout, leaving out column 0, which carries
  // no field of the record.
  const auto columns = [](const TKyStringGridCust& l) {
    std::vector<std::pair<std::uint16_t, int>> list;
    for (int i = 1; i < l.ColumnCount(); ++i) list.emplace_back(l.GetColumnFieldType(i), l.GetColumnLocation(i));
    return list;
  };
  {
    TKyUserDefinedStringGrid plain(nullptr, &ps_);
    plain.AfterConstruction();
    // Without a layout there is no type to show, so the grid falls back to the root object class.
    EXPECT_EQ(plain.GetRecordClass(), &TKyObject::StaticClass());
  }
  TKyUserDefinedStringGrid grid(layout, &ps_);
  grid.AfterConstruction();
  grid.RefreshData();
  EXPECT_EQ(grid.RecordCount(), ps_.BusCount());
  EXPECT_EQ(static_cast<int>(columns(*layout).size()), fileFields.Count());
  // A negative number of decimals in the file field means none was given, and the column then gets
  // 7.
  EXPECT_EQ(layout->GetColumnDecimals(1), fileFields.GetField(0)->Decimals < 0 ? 7 : fileFields.GetField(0)->Decimals);
  grid.PrepareLocalMenu();
  EXPECT_FALSE(grid.MenuItem("KYS_PMI_ShowDialog")->Visible);
  // A custom text and a memo held by one bus join the offered fields, after the file fields.
  ps_.GetBusByNumber(4)->SetCustomText(1, "checked");
  ps_.GetBusByNumber(9)->SetMemo("new breaker");
  const TSGFieldList offered = KyUserDefinedDisplayFields(TBus::StaticClass(), &ps_);
  ASSERT_EQ(offered.Count(), fileFields.Count() + 2);
  EXPECT_EQ(offered.GetField(fileFields.Count())->FieldType, KyFieldTypeCustomString);
  // The location is the index under which the text was stored, so each custom text in use is a
  // field of its own.
  EXPECT_EQ(offered.GetField(fileFields.Count())->Location, 1);
  EXPECT_EQ(offered.GetField(fileFields.Count() + 1)->FieldType, KyFieldTypeObjectMemo);
  // The layout still has the columns built before the text and the memo existed; clearing it makes
  // the next grid build them anew with the two extra fields.
  layout->Reset();
  TKyUserDefinedStringGrid again(layout, &ps_);
  again.AfterConstruction();
  const auto rebuilt = columns(*layout);
  ASSERT_EQ(static_cast<int>(rebuilt.size()), fileFields.Count() + 2);
  EXPECT_EQ(rebuilt.back().first, KyFieldTypeObjectMemo);
}

TEST_F(DataModelGridTest, CopiedRowsPasteIntoAnotherCaseByKey) {
  TOPFSystem other("Other");
  LoadExample(other);
  // Changed in the source case only, so 0.95 at bus 4 of the other case can come only from the
  // paste.
  ps_.GetBusByNumber(4)->SetVoltPolar(0.95, -10.33);
  auto from = CaseGrid(ps_, TBus::StaticClass());
  auto to = CaseGrid(other, TBus::StaticClass());
  from->CopyAll();
  to->DoPaste();
  EXPECT_NEAR(other.GetBusByNumber(4)->GetVoltPU(), 0.95, 1e-9);
  // The pasted numbers all exist in the other case, so rows are matched to its buses and none is
  // added.
  EXPECT_EQ(other.BusCount(), 14);
  // "bus" names the Bus grid.
  installed_.frontEnd.WriteClipboardText("bus\r\nBusNum\tBusName\r\n5\tLOWER\r\n");
  to->DoPaste();
  EXPECT_EQ(other.GetBusByNumber(5)->GetName(), "LOWER");
}

// A file command registered for an object type appears under Save As (or Load) in the
// grids of that type only, and runs with the file the front end gives and the grid's case.
TEST_F(DataModelGridTest, RegisteredFileCommandsJoinTheMenusOfTheirType) {
  std::vector<std::pair<TKyGenericDataModel*, std::string>> runs;
  RegisterGridFileCommand({"Bus", u"Test Bus File", true, "Test (*.tst)|*.tst", ".tst",
                           [&](TKyGenericDataModel& model, const std::string& file) { runs.emplace_back(&model, file); }});
  auto buses = CaseGrid(ps_, TBus::StaticClass());
  buses->PrepareLocalMenu();
  TKyMenuItem* saveAs = buses->LocalMenu().Find("KYS_PMI_SaveAs");
  ASSERT_NE(saveAs, nullptr);
  TKyMenuItem* item = saveAs->Find("Test Bus File");
  ASSERT_NE(item, nullptr);
  installed_.frontEnd.saveFile = "/data/buses.tst";
  // Stands for a click: the command asks the front end for a file and hands it on. The registered
  // function only notes its arguments, so the path need not exist.
  item->Command();
  ASSERT_EQ(runs.size(), 1U);
  EXPECT_EQ(runs[0].first, &ps_);
  EXPECT_EQ(runs[0].second, "/data/buses.tst");
  EXPECT_EQ(installed_.frontEnd.filters.back(), "Test (*.tst)|*.tst");
  // Cancelled: nothing runs; another type's grid does not offer it.
  installed_.frontEnd.saveFile.reset();
  item->Command();
  EXPECT_EQ(runs.size(), 1U);
  auto gens = CaseGrid(ps_, TGen::StaticClass());
  gens->PrepareLocalMenu();
  EXPECT_EQ(gens->LocalMenu().Find("Test Bus File"), nullptr);
}

}  // namespace data_model_grid_test
}  // namespace ky
