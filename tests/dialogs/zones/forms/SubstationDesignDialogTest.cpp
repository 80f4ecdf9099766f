// The edit-mode substation dialog on the offscreen platform over the shared 240-bus case (no
// substations): "Unassigned Buses" lists every bus, two chosen buses moved to a new number make
// the substation after the question, Save writes name, ID and position, Cancel nothing; the
// spin puts "Unassigned Buses" first, a failed find shows it and the device pages follow the
// substation shown; the grids' "Substation Design" request opens it on the substation.
#include "dialogs/zones/forms/SubstationDesignDialog.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QComboBox>
#include <QTabWidget>

#include <string>
#include <utility>

#include "GroupDialogFixture.h"
#include "dialogs/DialogOnelineTestSupport.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/groups/SubstationEditor.h"
#include "dialogs/zones/forms/ZoneDialogRegistration.h"
#include "grids/CaseElementGrids.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Substation.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "support/TestTempPath.h"

namespace ky {
namespace substation_design_dialog_test {

// Drives TSubstationDesignDialog through its edits, buttons and click methods and checks the
// outcome in the dialog, in the case ps_ and on the diagram symbol it was given. The fixture reads
// the case for each test, so the substations a test needs are added there, with AddSubstation or
// by a move in the dialog. Answers are queued in sink_.answers before the click that asks and must
// be used up by TearDown, while the texts shown gather in sink_.boxes. Where a request or a symbol
// opens the dialog, a modal runner takes the place of the user and has to be put back afterwards.
class SubstationDesignDialogTest : public test::TGroupDialogTest {
 protected:
  // Looks the number up afresh at each call, so a check sees the case as it is now and gets null
  // once a substation has been deleted. The index the lookup needs is not used.
  const TSubstation* Sub(int number) {
    int index = 0;
    return ps_.GetSubstationByNumber(number, index);
  }
  // Both classes are written because a move changes the buses' substation as well as the list of
  // substations; equal text before and after means neither changed. This name hides the base
  // method, so the call has to be qualified.
  std::string Aux() { return TGroupDialogTest::Aux({&TSubstation::StaticClass(), &TBus::StaticClass()}); }
  // Index argument for the lookups made directly on ps_; its value is never checked.
  int index_ = 0;
};

// Three stages on one substation: the move creates number 7, a cancelled rename leaves the
// snapshot equal, and a second dialog, loaded from the case and not from the cancelled edits,
// writes name and ID.
TEST_F(SubstationDesignDialogTest, MovingTwoUnassignedBusesMakesTheSubstationAndSaveWritesItsName) {
  TSubstationDesignDialog dialog(ps_);
  dialog.LoadFromSubstation(0);
  ASSERT_EQ(dialog.Buses()->rowCount(), ps_.BusCount());
  EXPECT_EQ(dialog.Edit("cbSubName")->text(), "Unassigned Buses");
  // With number 0 shown the name edit holds a caption and not the name of a record, so it must not
  // take typing.
  EXPECT_TRUE(dialog.Edit("cbSubName")->isReadOnly());
  // The numbers are kept from before the move. Rows 3 and 4 selected below must be these same
  // buses, so the test relies on the list following the order of ps_.Buses().
  const int a = ps_.Buses()[3]->GetBusNum(), b = ps_.Buses()[4]->GetBusNum();
  dialog.Buses()->selectRow(3);
  // Another selectRow would replace the selection, so the second row is added through the
  // selection model; Rows widens the single cell to its whole row.
  dialog.Buses()->selectionModel()->select(dialog.Buses()->model()->index(4, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
  dialog.Edit("NewSubNumber")->setText("7");
  dialog.Edit("NewSubName")->setText("Harbor");
  dialog.Edit("NewSubID")->setText("H7");
  sink_.answers = {KyResultYes};
  dialog.MoveClick();
  ASSERT_NE(Sub(7), nullptr);
  EXPECT_EQ(Sub(7)->GetName(), "Harbor");
  EXPECT_EQ(dialog.ShownNumber(), 7);
  ASSERT_EQ(dialog.Buses()->rowCount(), 2);
  // The lower number is expected in the first row, whichever of the two came first in the case.
  EXPECT_EQ(dialog.Buses()->item(0, 0)->text().toInt(), std::min(a, b));
  EXPECT_EQ(dialog.BusCount()->text(), "Substation Buses: Total Number = 2");
  EXPECT_EQ(ps_.GetBusByNumber(a)->GetSubstation(), Sub(7));

  // Taken after the move, so the text already holds substation 7 and only the cancelled rename
  // could make a difference.
  const std::string before = Aux();
  dialog.Edit("cbSubName")->setText("Renamed");
  dialog.findChild<QPushButton*>("cancel")->click();
  EXPECT_EQ(Aux(), before);

  TSubstationDesignDialog again(ps_);
  again.LoadFromSubstation(7);
  again.Edit("cbSubName")->setText("Renamed");
  again.Edit("cbSubID")->setText("R7");
  again.findChild<QPushButton*>("Save")->click();
  EXPECT_EQ(Sub(7)->GetName(), "Renamed");
  EXPECT_EQ(Sub(7)->GetSubID(), "R7");
  again.Edit("cbSubName")->setText("  ");  // a blank name is not written
  EXPECT_FALSE(again.SaveClick());
  EXPECT_EQ(Sub(7)->GetName(), "Renamed");
  EXPECT_TRUE(again.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/substation_design.png"));
}

// The same dialog is asked to move twice without choosing again: the selected row and the typed
// number 3 have to survive the No, or the Yes would have nothing to move.
TEST_F(SubstationDesignDialogTest, AMoveAnsweredNoChangesNothingAndTheGridsRequestOpensIt) {
  const std::string before = Aux();
  TSubstationDesignDialog dialog(ps_);
  dialog.LoadFromSubstation(0);
  dialog.Buses()->selectRow(0);
  dialog.Edit("NewSubNumber")->setText("3");
  sink_.answers = {KyResultNo};
  dialog.MoveClick();
  EXPECT_EQ(Aux(), before);
  EXPECT_EQ(dialog.ShownNumber(), 0);

  sink_.answers = {KyResultYes};
  dialog.MoveClick();
  ASSERT_NE(Sub(3), nullptr);
  RegisterZoneDialogs();
  int shown = -1;
  // The runner notes the number shown and returns Rejected, which the request reports as
  // KyResultCancel. The reference cast throws if another type of dialog was opened. The lambda
  // refers to a local variable, so the previous runner must be back before the test ends.
  const TModalRunner previous = SetModalRunner([&shown](QDialog& d) {
    shown = dynamic_cast<TSubstationDesignDialog&>(d).ShownNumber();
    return static_cast<int>(QDialog::Rejected);
  });
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::SubstationDesign);
  request.Case = &ps_;
  // The record alone has to be enough to choose the substation, as no position is given.
  request.Record = const_cast<TSubstation*>(Sub(3));
  EXPECT_EQ(KyShowCaseDialog(request), KyResultCancel);
  SetModalRunner(previous);
  EXPECT_EQ(shown, 3);
}

TEST_F(SubstationDesignDialogTest, StepsStartAtUnassignedBusesAFailedFindShowsItAndTheDevicePagesFollow) {
  TBus* genBus = nullptr;
  // Keeps the first bus that has generators; the test on genBus stops later ones from replacing
  // it.
  for (TBus* bus : ps_.Buses())
    if (!genBus && bus->HasGens()) genBus = bus;
  ASSERT_NE(genBus, nullptr);
  ps_.SetBusSubstation(ps_.Buses()[3], ps_.AddSubstation(nullptr, 5, "N5", "North"),
                       TPowerSystem::KyEmptiedSubstationKeep);
  // Substation 9 holds this one bus, so its "Gens" page must show exactly the generators of
  // genBus.
  ps_.SetBusSubstation(genBus, ps_.AddSubstation(nullptr, 9, "S9", "South"), TPowerSystem::KyEmptiedSubstationKeep);
  TSubstationDesignDialog dialog(ps_);
  dialog.LoadFromSubstation(0);
  EXPECT_EQ(dialog.Edit("cbSubNumber")->text(), "       0");
  std::vector<int> shown;
  // Starting on 0, the step down stays at 0, three steps up give 5, 9 and 9 again, and three steps
  // down give 5, 0 and 0. The steps go by the list, so the numbers between 5 and 9 are skipped.
  for (const int step : {-1, 1, 1, 1, -1, -1, -1}) {
    step > 0 ? dialog.SpinUp() : dialog.SpinDown();
    shown.push_back(dialog.ShownNumber());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 5, 9, 9, 5, 0, 0}));  // beeps at both ends

  // "s9" has to find "S9": the search by ID ignores case.
  dialog.Edit("cbSubID")->setText("s9");
  dialog.FindClick(TSubstationKey::ID);
  EXPECT_EQ(dialog.ShownNumber(), 9);
  dialog.Pages()->setCurrentIndex(1);  // "Gens"
  ASSERT_EQ(dialog.Grid(0).RecordCount(), static_cast<int>(genBus->Generators().size()));
  EXPECT_EQ(dialog.Grid(0).GetRecord(1), static_cast<const TKyObject*>(genBus->Generators().front()));
  // No substation has this name, so the find falls back to 0 while the "Gens" page is in front,
  // and that page has to be refilled as well.
  dialog.Edit("cbSubName")->setText("Nowhere");
  dialog.FindClick(TSubstationKey::Name);
  EXPECT_EQ(dialog.ShownNumber(), 0);
  EXPECT_EQ(dialog.Edit("cbSubName")->text(), "Unassigned Buses");
  // The count leaves out only the generators of genBus, so it holds as long as the bus put in
  // substation 5 brings no further generators.
  EXPECT_EQ(dialog.Grid(0).RecordCount(), ps_.GenCount() - static_cast<int>(genBus->Generators().size()));

  dialog.Edit("NewSubName")->setText(" north ");
  // setText does not raise editingFinished, so it is emitted here. " north " matches "North" in
  // spite of blanks and case, and the match fills in number and ID.
  emit dialog.Edit("NewSubName")->editingFinished();
  EXPECT_EQ(dialog.Edit("NewSubNumber")->text(), "5");
  EXPECT_EQ(dialog.Edit("NewSubID")->text(), "N5");

  dialog.LoadFromSubstation(9);
  dialog.Pages()->setCurrentIndex(dialog.Pages()->count() - 1);
  dialog.Edit("txtLatitude")->setText("40.5");
  dialog.Edit("txtDatum")->setText("NAD83");
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/substation_design_geography.png"));
  EXPECT_TRUE(dialog.SaveClick());
  EXPECT_DOUBLE_EQ(Sub(9)->GetLatitude(), 40.5);
  EXPECT_EQ(Sub(9)->GetDatum(), "NAD83");
  // Only the latitude was typed; the empty longitude must stay unset and not be written as 0.
  EXPECT_FALSE(Sub(9)->HasLongitude());
}

TEST_F(SubstationDesignDialogTest, TheBusCountNamesTheListShownOrSaysItHasNone) {
  ps_.SetBusSubstation(ps_.Buses()[0], ps_.AddSubstation(nullptr, 5, "N5", "North"),
                       TPowerSystem::KyEmptiedSubstationKeep);
  ps_.AddSubstation(nullptr, 6, "E6", "Empty");
  // One bus went to substation 5, so the unassigned list is one short of the case, and 6 was added
  // without a bus. A single dialog is loaded with all three in turn, so each caption also has to
  // replace the one before.
  const struct {
    int Number;
    std::string Caption;
  } cases[] = {
      {5, "Substation Buses: Total Number = 1"},
      {0, "Unassigned Buses: Total Number = " + std::to_string(ps_.BusCount() - 1)},
      {6, "Substation Buses: None"},
  };
  TSubstationDesignDialog dialog(ps_);
  for (const auto& c : cases) {
    dialog.LoadFromSubstation(c.Number);
    EXPECT_EQ(dialog.BusCount()->text().toStdString(), c.Caption);
  }
}

// A substation symbol on an open case diagram: its double click opens the design dialog on
// its substation; moving every bus out asks whether to delete the substation, and Yes links
// the symbol to the destination while the substation's other symbols lose their link.
TEST_F(SubstationDesignDialogTest, EmptyingTheSymbolsSubstationAsksAndYesLinksTheSymbolToTheDestination) {
  RegisterZoneDialogs();
  TBus* first = ps_.Buses()[0];
  TBus* second = ps_.Buses()[1];
  TSubstation* north = ps_.AddSubstation(nullptr, 5, "N5", "North");
  // North holds just these two buses, so moving rows 0 and 1 out below empties it and brings up
  // the second question.
  for (TBus* bus : {first, second}) ps_.SetBusSubstation(bus, north, TPowerSystem::KyEmptiedSubstationKeep);
  test::TTestOneline window(&ps_);
  // The window is a local object, so the registration is undone before the test leaves it.
  RegisterOpenOnelineWindow(window, {});
  auto* symbol = window.AddObject(std::make_unique<TSubstationObject>(&window, 5, 10.0, 10.0, 4.0, 8.0));
  // A second symbol on the same substation shows the difference: the one the dialog was opened
  // from goes along to 8, this one ends without a link.
  auto* other = window.AddObject(std::make_unique<TSubstationObject>(&window, 5, 30.0, 10.0, 4.0, 8.0));
  ASSERT_TRUE(symbol->LinkObject());
  ASSERT_TRUE(other->LinkObject());
  // OpenObjectDialog is given a class and not an object, so the selection tells which of the two
  // symbols is meant.
  window.Selection().SelectOnlyNoRedraw(symbol);

  // Runs inside OpenObjectDialog and plays the user. OKClick sets the result that is then returned
  // as the answer of the modal run.
  const TModalRunner previous = SetModalRunner([&](QDialog& shown) {
    auto& dialog = dynamic_cast<TSubstationDesignDialog&>(shown);
    EXPECT_EQ(dialog.ShownNumber(), 5);
    // The range is top, left, bottom, right: rows 0 to 1 in column 0.
    dialog.Buses()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 0), true);
    dialog.Edit("NewSubNumber")->setText("8");
    sink_.answers = {KyResultYes, KyResultYes};  // the move, then the deletion of the emptied substation
    dialog.MoveClick();
    EXPECT_EQ(dialog.ShownNumber(), 8);
    dialog.OKClick();
    return dialog.result();
  });
  window.OpenObjectDialog(&symbol->Class());
  SetModalRunner(previous);
  UnregisterOpenOnelineWindow(window);

  EXPECT_NE(sink_.boxes.back().find("North no longer has any buses"), std::string::npos) << sink_.boxes.back();
  // The emptied substation is gone, so the checks from here on go by number and no longer through
  // north.
  EXPECT_EQ(Sub(5), nullptr);
  ASSERT_NE(Sub(8), nullptr);
  EXPECT_EQ(first->GetSubstation(), Sub(8));
  EXPECT_EQ(symbol->DeviceNumber, 8);
  EXPECT_EQ(symbol->LinkedObject, Sub(8));
  EXPECT_EQ(other->LinkedObject, nullptr);
}

// The steps build on each other: entries typed before a refused save are still there for the
// accepted one, and the relinking and position steps use the symbol as that save left it.
TEST_F(SubstationDesignDialogTest, TheSymbolsLookIsShownAndWrittenByASaveThatIsNotRefused) {
  // The shape choice and the symbol's codes, both ways.
  const int codes[] = {3, 0, 4, 1, 2};
  // List position and code differ: item 1 is code 0 and item 3 is code 1. That is why Style 0
  // shows index 1 below, and choosing index 3 is saved as Style 1.
  for (int item = 0; item < 5; ++item) {
    EXPECT_EQ(SubstationShapeCode(item), codes[item]);
    EXPECT_EQ(SubstationShapeItem(codes[item]), item);
  }
  // A code outside the table falls back to the first item.
  EXPECT_EQ(SubstationShapeItem(9), 0);

  ps_.AddSubstation(nullptr, 5, "N5", "North");
  test::TTestOneline window(&ps_);
  auto* symbol = window.AddObject(std::make_unique<TSubstationObject>(&window, 5, 10.0, 10.0, 4.0, 8.0));
  symbol->Style = 0;  // rectangle
  ASSERT_TRUE(symbol->LinkObject());
  TSubstationDesignDialog dialog(ps_);
  // The symbol is what brings in the "Display Options" page; the dialog without one at the end of
  // this test does not have it.
  dialog.SetSymbol(symbol);
  dialog.LoadFromSubstation(5);
  ASSERT_TRUE(test::TabShown(*dialog.Pages(), "Display Options", true));
  EXPECT_EQ(dialog.Shape()->currentIndex(), 1);
  EXPECT_EQ(dialog.Edit("rseWidth")->text().toDouble(), symbol->GetWidth());
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/substation_display.png"));
  dialog.Edit("rseWidth")->setText("12");
  dialog.Edit("edLayout")->setText("North_Layout.kyd");
  dialog.Shape()->setCurrentIndex(3);  // ellipse

  dialog.Edit("cbSubName")->setText("  ");  // a refused save leaves the symbol
  EXPECT_FALSE(dialog.SaveClick());
  // Shape, width and layout were already entered when the blank name was refused, so these checks
  // show that none of it reaches the symbol ahead of the refusal.
  EXPECT_EQ(symbol->Style, 0);
  EXPECT_TRUE(symbol->DocumentLink.empty());

  // So does a width or height that is no number, named, and the substation stays as it was.
  dialog.Edit("cbSubName")->setText("Renamed");
  // GetSize is the height of the symbol; its width has a getter of its own.
  const double height = symbol->GetSize();
  // Each round spoils one entry and puts the typed text back at the end, so the second round can
  // fail on the height alone. The boxes are cleared first so that exactly one message is counted.
  for (const auto& [entry, caption] :
       {std::pair<const char*, const char*>{"rseWidth", "Width"}, {"rseHeight", "Height"}}) {
    SCOPED_TRACE(entry);
    const QString typed = dialog.Edit(entry)->text();
    dialog.Edit(entry)->setText("abc");
    sink_.boxes.clear();
    EXPECT_FALSE(dialog.SaveClick());
    ASSERT_EQ(sink_.boxes.size(), 1U);
    EXPECT_EQ(sink_.boxes[0], std::string("Invalid ") + caption + " specified.");
    // "Renamed" is a valid name waiting in the edit, so finding "North" here proves the sizes are
    // checked before the substation is written.
    EXPECT_EQ(ps_.GetSubstationByNumber(5, index_)->GetName(), "North");
    EXPECT_EQ(symbol->GetSize(), height);
    EXPECT_TRUE(symbol->DocumentLink.empty());
    dialog.Edit(entry)->setText(typed);
  }

  dialog.Edit("cbSubName")->setText("North");
  // This save takes everything entered since before the first refusal: width 12, the layout name
  // and item 3 as Style 1.
  EXPECT_TRUE(dialog.SaveClick());
  EXPECT_DOUBLE_EQ(symbol->GetWidth(), 12);
  EXPECT_EQ(symbol->DocumentLink, "North_Layout.kyd");
  EXPECT_EQ(symbol->Style, 1);

  // Link to New Object: the substation shown is refused with the message, another asks first.
  TSubstation* south = ps_.AddSubstation(nullptr, 9, "S9", "South");
  dialog.LinkToNewObjectClick(ps_.GetSubstationByNumber(5, index_));
  EXPECT_NE(sink_.boxes.back().find("already linked"), std::string::npos) << sink_.boxes.back();
  // Queued only now because the refusal above asks nothing.
  sink_.answers = {KyResultYes};
  dialog.LinkToNewObjectClick(south);
  EXPECT_NE(sink_.boxes.back().find("link from substation 5 to"), std::string::npos) << sink_.boxes.back();
  EXPECT_EQ(symbol->DeviceNumber, 9);
  EXPECT_EQ(symbol->LinkedObject, south);
  EXPECT_EQ(dialog.ShownNumber(), 9);

  // The position from the diagram: shown only for a symbol on an open diagram; without a map
  // projection the point is longitude x and latitude y, through Mercator the origin is 0, 0.
  EXPECT_TRUE(dialog.CopyLatLongButton()->isHidden());
  RegisterOpenOnelineWindow(window, {});
  // Set again because the dialog was first given the symbol while its window was not registered as
  // open.
  dialog.SetSymbol(symbol);
  // isHidden is used because the test never shows the dialog itself, so isVisible could not tell
  // the two states apart.
  EXPECT_FALSE(dialog.CopyLatLongButton()->isHidden());
  test::TabShown(*dialog.Pages(), "Geography", true);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/substation_geography.png"));
  const struct {
    std::uint8_t Projection;
    double X, Y, Latitude, Longitude;
  } points[] = {{3, 10, 20, 20, 10}, {2, 0, 0, 0, 0}};
  // The first point has different x and y, so latitude and longitude written the wrong way round
  // would show; at the origin a swap could not be noticed.
  for (const auto& p : points) {
    window.MapProjection = p.Projection;
    symbol->X = p.X;
    symbol->Y = p.Y;
    dialog.CopyLatLongFromOnelineClick();
    EXPECT_NEAR(dialog.Edit("txtLatitude")->text().toDouble(), p.Latitude, 1e-9);
    EXPECT_NEAR(dialog.Edit("txtLongitude")->text().toDouble(), p.Longitude, 1e-9);
  }
  UnregisterOpenOnelineWindow(window);

  TSubstationDesignDialog plain(ps_);
  plain.LoadFromSubstation(5);
  EXPECT_FALSE(test::TabShown(*plain.Pages(), "Display Options"));
}

// The first OK with 0 shown only warns and leaves the dialog unaccepted; the second closes it
// without another message and without linking the symbol. A new dialog on 5 then turns the
// symbol's number 0 into 5.
TEST_F(SubstationDesignDialogTest, AJustDrawnSymbolLinksToTheSubstationSavedAndOKOnUnassignedWarnsOnce) {
  ps_.AddSubstation(nullptr, 5, "N5", "North");
  test::TTestOneline window(&ps_);
  auto* symbol = window.AddObject(std::make_unique<TSubstationObject>(&window, 0, 10.0, 10.0, 4.0, 8.0));
  ASSERT_FALSE(symbol->LinkObject());  // just drawn: no substation yet
  {
    TSubstationDesignDialog dialog(ps_);
    dialog.SetSymbol(symbol);
    dialog.LoadFromSubstation(0);
    dialog.OKClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_NE(sink_.boxes.back().find("not assigned to a substation"), std::string::npos) << sink_.boxes.back();
    const std::size_t shown = sink_.boxes.size();
    dialog.OKClick();  // OK again closes
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(sink_.boxes.size(), shown);
    EXPECT_EQ(symbol->LinkedObject, nullptr);
  }
  TSubstationDesignDialog dialog(ps_);
  dialog.SetSymbol(symbol);
  dialog.LoadFromSubstation(5);
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(symbol->DeviceNumber, 5);
  EXPECT_EQ(symbol->LinkedObject, Sub(5));
}

TEST_F(SubstationDesignDialogTest, AJustDrawnSymbolShowsAndTakesTheDrawingDefaultsOfTheHighestVoltage) {
  // The drawing defaults are shared by the whole program and outlive the test, so they are reset
  // at both ends.
  ResetDefaultDrawingValues();
  TDefaultDrawingValues& defaults = KyDefaultDrawingValues();
  const struct {
    double kV, width, height;
  } levels[] = {{20, 2, 1}, {500, 12, 6}};
  // The two levels differ in both sizes, so a width of 12 can only have come from 500 kV and not
  // from the 20 kV bus in the same substation.
  for (const auto& l : levels) {
    ASSERT_TRUE(defaults.SetDefaultValue("TSubstationObject", KyDDFieldWidth, l.width, l.kV));
    ASSERT_TRUE(defaults.SetDefaultValue("TSubstationObject", KyDDFieldHeight, l.height, l.kV));
  }
  ps_.AddSubstation(nullptr, 5, "N5", "North");
  for (const int number : {1032, 4001}) ps_.GetBusByNumber(number)->SetSubstation(const_cast<TSubstation*>(Sub(5)));  // 20 and 500 kV
  test::TTestOneline window(&ps_);
  auto* drawn = window.AddObject(std::make_unique<TSubstationObject>(&window, 0, 10.0, 10.0, 4.0, 8.0));
  auto* linked = window.AddObject(std::make_unique<TSubstationObject>(&window, 5, 30.0, 10.0, 4.0, 8.0));
  ASSERT_TRUE(linked->LinkObject());
  // Both symbols go through the same steps: the linked one must keep its own look, the one with
  // number 0 must take the defaults.
  for (TSubstationObject* symbol : {linked, drawn}) {
    SCOPED_TRACE(symbol == drawn ? "drawn" : "linked");
    TSubstationDesignDialog dialog(ps_);
    dialog.SetSymbol(symbol);
    dialog.LoadFromSubstation(0);  // "Unassigned Buses": the symbol's own look
    // The constructor takes the height before the width: 4.0, 8.0 reads back as width 8 and height
    // 4.
    EXPECT_EQ(dialog.Edit("rseWidth")->text().toDouble(), 8.0);
    dialog.LoadFromSubstation(5);
    // On substation 5 the drawn symbol gets 12 by 6 from the 500 kV defaults, while the linked one
    // stays at 8 by 4.
    const double width = symbol == drawn ? 12 : 8, height = symbol == drawn ? 6 : 4;
    EXPECT_EQ(dialog.Edit("rseWidth")->text().toDouble(), width);
    EXPECT_EQ(dialog.Edit("rseHeight")->text().toDouble(), height);
    // Counted before OK, so that an entry added by the save itself would show.
    const int undo = window.UndoStack().EntryCount();
    dialog.OKClick();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(symbol->LinkedObject, Sub(5));
    EXPECT_DOUBLE_EQ(symbol->GetWidth(), width);
    EXPECT_DOUBLE_EQ(symbol->GetSize(), height);
    if (symbol == drawn) {
      EXPECT_EQ(window.UndoStack().EntryCount(), undo) << "a drawn symbol's look is part of its drawing";
    }
  }
  ResetDefaultDrawingValues();
}

}  // namespace substation_design_dialog_test
}  // namespace ky
