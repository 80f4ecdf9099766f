// The grouped objects dialog and the shapefile record dialog.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "oneline/GroupObject.h"
#include "oneline/OnelineServices.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/OnelineWindow.h"
#include "oneline/SelectionGroup.h"
#include "oneline/forms/GroupObjectDialog.h"
#include "oneline/forms/ShapeFileRecordDialog.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky::group_and_shapefile_dialogs_test {

using namespace ky::oneline_test;

using TSinkScope = test::TQueuedAnswerSinkScope;

// Does nothing unless KY_FORM_IMAGES is set, so an ordinary run writes no pictures. The folder is
// used as given and is not created here.
void SaveImage(QWidget& widget, const char* name) {
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) widget.grab().save(QString::fromUtf8(folder) + "/" + name);
}

// Three boxes, the first two grouped (the group is selected).
TMultiplePokeObject* GroupTwoOfThree(TNWin& window, TPokeObject*& loose) {
  TPokeObject* a = AddBox(window, 0, 0, 5, 5);
  TPokeObject* b = AddBox(window, 10, 0, 15, 5);
  // Left out of the selection, so it stays beside the group: after grouping the window lists two
  // objects, the group and this one. It is handed back even when grouping fails.
  loose = AddBox(window, 20, 0, 25, 5);
  window.Selection().Add(a, true);
  window.Selection().Add(b, true);
  // Grouping leaves the new group as the current selection, which is where the next line finds it.
  // A null result means that grouping failed, so callers check it first.
  if (!window.Selection().GroupSelection()) return nullptr;
  return dynamic_cast<TMultiplePokeObject*>(window.Selection().Current());
}

// Covers the grid's rows, their refresh after a change in the diagram, and the question asked
// before ungrouping.
TEST(GroupAndShapeFileDialogsTest, TheGroupGridListsTheMembersAndRebuildsWhenTheDiagramChanges) {
  test::TProgramCaptions captions;
  TSinkScope scope;
  auto window = NewWindow();
  TPokeObject* loose = nullptr;
  TMultiplePokeObject* group = GroupTwoOfThree(*window, loose);
  ASSERT_NE(group, nullptr);
  TMultiplePokeObjectDialog dialog(nullptr, *group, *window);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Grouped Objects Dialog"));
  TMultiplePokeObjectStringGrid& grid = dialog.Grid();
  EXPECT_EQ(grid.PasteID(), "Grouped Objects");
  // The rows are the group's two members; the loose box is not among them. Records and members are
  // both counted from 1.
  ASSERT_EQ(grid.RecordCount(), 2);
  EXPECT_EQ(grid.GetRecord(1), group->Member(1));
  EXPECT_EQ(grid.GetColHeader(1), u"Type");
  EXPECT_EQ(grid.GetColHeader(4), u"Layer Name");
  EXPECT_FALSE(grid.GetCellText(1, 1).empty());
  dialog.resize(780, 220);
  dialog.show();
  SaveImage(dialog, "GroupedObjects.png");

  // A member leaving the group for the diagram changes the window's list: the rows follow
  // without being told.
  TScreenObject* second = group->Member(2);
  // The object leaves the group before the window's list takes it, so it is not in both at once.
  // Of two members one remains, hence one row after the refresh.
  ASSERT_TRUE(group->RemoveMember(second, true));
  window->Objects().Add(second, true);
  grid.RefreshData();
  EXPECT_EQ(grid.RecordCount(), 1);

  // Answers are used in order: No leaves the dialog open with the flag unset, Yes sets the flag
  // and accepts. The dialog only requests the ungrouping through UngroupRequested.
  scope.sink.answers = {KyResultNo, KyResultYes};
  dialog.UngroupAndClose();
  EXPECT_FALSE(dialog.UngroupRequested);
  EXPECT_TRUE(dialog.isVisible());
  dialog.UngroupAndClose();
  EXPECT_TRUE(dialog.UngroupRequested);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// SetDisplayOptions reaches the dialog through an installed opener, so plain lambdas can play its
// outcomes here. Without an opener, or when the opener declines, it returns false and the group
// stays.
TEST(GroupAndShapeFileDialogsTest, TheGroupsOptionsCommandUngroupsTheSelectionWhenTheDialogAsksForIt) {
  auto window = NewWindow();
  TPokeObject* loose = nullptr;
  TMultiplePokeObject* group = GroupTwoOfThree(*window, loose);
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->SetDisplayOptions(0));  // no dialog installed
  ASSERT_EQ(window->Objects().Count(), 2);

  SetKyGroupDialogOpener([](TMultiplePokeObject&, bool& ungroup) {
    ungroup = false;
    return false;
  });
  EXPECT_FALSE(group->SetDisplayOptions(0));
  EXPECT_EQ(window->Objects().Count(), 2);
  SetKyGroupDialogOpener([](TMultiplePokeObject&, bool& ungroup) {
    ungroup = true;
    return true;
  });
  EXPECT_TRUE(group->SetDisplayOptions(0));
  // The group's two members are back in the window beside the loose box: 2 + 1 = 3.
  EXPECT_EQ(window->Objects().Count(), 3);
  // The opener is global and would otherwise stay installed for later tests.
  SetKyGroupDialogOpener(nullptr);
}

TEST(GroupAndShapeFileDialogsTest, TheShapeFileDialogShowsTheCurrentObjectsRecordOnceItsFileIsFound) {
  test::TProgramCaptions captions;
  auto window = NewWindow();
  TfrmShapeFileDBFFields dialog(nullptr, *window);
  dialog.ShowCurrentObject();  // nothing selected: nothing shown
  EXPECT_EQ(dialog.lstFields->count(), 0);
  EXPECT_TRUE(dialog.edtRecordNumber->text().isEmpty());

  const std::filesystem::path folder = ky::test::UniqueTempPath("ky_shapefile_dialog_test");
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // search. Its content does not matter, because the reader installed below never opens it.
  std::ofstream(folder / "roads.dbf") << "x";
  TOnelineDBaseTable table("roads.dbf");
  TPokeObject* box = AddBox(*window, 0, 0, 5, 5);
  box->ShapeFileTable = &table;
  box->ShapeFileRecordNumber = 3;
  window->Selection().SelectOnlyNoRedraw(box);
  const std::vector<std::string> savedPath = OnelineBrowsingPath();
  // With an empty browsing path the file in the temporary folder is not found. The former path was
  // saved first and is put back at the end.
  SetOnelineBrowsingPath({});
  dialog.ShowCurrentObject();
  // The failure is reported as a row in the field list, while the record number, known from the
  // object, is still shown.
  EXPECT_EQ(dialog.lstFields->item(0)->text(), QStringLiteral("Cannot find shape file: roads.dbf"));
  EXPECT_EQ(dialog.edtRecordNumber->text(), QStringLiteral("3"));

  // Stands in for the real reader and echoes the record number it was given, so "RECORD = 3"
  // proves that the box's number was passed on.
  SetOnelineDBaseReader([](const std::string&, std::int32_t record, std::vector<std::string>& lines) {
    lines.push_back("NAME = Main Street");
    lines.push_back("RECORD = " + std::to_string(record));
    return true;
  });
  SetOnelineBrowsingPath({folder.string()});
  dialog.ShowCurrentObject();
  // Two rows, not three: the earlier "Cannot find" row was cleared before filling.
  ASSERT_EQ(dialog.lstFields->count(), 2);
  EXPECT_EQ(dialog.lstFields->item(1)->text(), QStringLiteral("RECORD = 3"));
  EXPECT_TRUE(dialog.edtFileName->text().endsWith(QStringLiteral("/roads.dbf")));
  dialog.resize(460, 320);
  dialog.show();
  SaveImage(dialog, "ShapeFileRecord.png");

  SetOnelineDBaseReader(nullptr);
  SetOnelineBrowsingPath(savedPath);
  // The table is declared after the window and so is destroyed first; without this the box would
  // keep a pointer to a dead table while the window goes.
  box->ShapeFileTable = nullptr;
  std::filesystem::remove_all(folder);
}

}  // namespace ky::group_and_shapefile_dialogs_test
