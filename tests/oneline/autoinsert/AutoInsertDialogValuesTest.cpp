// What the automatic insertion dialogs show and store: the controls of each command and use,
// the settings each OK writes and leaves alone, the branch seen from the end chosen, and the
// interface dialog's pie size.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/autoinsert/AutoInsertDialogValues.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"

namespace ky {
namespace auto_insert_dialog_values_test {

// Exercises the functions behind the insertion dialogs without opening a dialog: settings go in, a
// plain struct of shown values comes out, and a store function writes that struct back on OK. Most
// tests walk a table whose rows hold one command, mode or choice and the values expected for it.
// Settings are local objects passed as arguments, so a row can't disturb another through shared
// state. Only the branch identifier test builds a power system, and only the default pie size test
// needs a store of drawing values.
TEST(AutoLineDialogValuesTest, EachCommandShowsItsControlsAndOffersTheSelectionFromItsCount) {
  TAutoInsertSettings settings;
  // Text fields are switched off here, yet the generator, load and switched shunt rows expect them
  // on: those dialogs start with the box checked whatever the setting says, while the lines and
  // all commands follow it.
  settings.AIInsertTextFields = false;
  settings.AIInsertEquivalenced = true;
  settings.AINoPieIfLimitIsZero = true;
  struct {
    const char* Name;
    TAutoInsertCommand Command;
    int Selected;
    // SelectionEnabled also serves as the expected state of the check in that box, and
    // LineControls covers the three groups that go together: bus ties, pies without a limit and
    // multi-section lines.
    bool SelectionEnabled, EquivalencedVisible, EquivalencedEnabled, Equivalenced, TextFields, LineControls;
    int Help;
  } const rows[] = {
      {"lines, one bus selected", TAutoInsertCommand::Lines, 1, false, true, true, true, false, true, 622},
      {"lines, two buses selected", TAutoInsertCommand::Lines, 2, true, true, true, true, false, true, 622},
      {"all, one bus selected", TAutoInsertCommand::All, 1, true, true, true, true, false, true, 622},
      {"generators", TAutoInsertCommand::Generators, 1, true, true, false, true, true, false, 623},
      {"loads", TAutoInsertCommand::Loads, 0, false, true, true, true, true, false, 624},
      {"switched shunts", TAutoInsertCommand::SwitchedShunts, 1, true, false, true, false, true, false, 625},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    const TAutoLineDialogValues v = AutoLineDialogValues(row.Command, settings, row.Selected);
    EXPECT_EQ(v.SelectionEnabled, row.SelectionEnabled);
    // The box starts checked whenever it can be used. Lines need two selected objects before it is
    // enabled, since a branch has two ends, while the other commands need one; the loads row with
    // nothing selected leaves it disabled and unchecked.
    EXPECT_EQ(v.UseOnlySelected, row.SelectionEnabled);
    EXPECT_EQ(v.EquivalencedVisible, row.EquivalencedVisible);
    EXPECT_EQ(v.EquivalencedEnabled, row.EquivalencedEnabled);
    EXPECT_EQ(v.InsertEquivalenced, row.Equivalenced);
    EXPECT_EQ(v.InsertTextFields, row.TextFields);
    EXPECT_EQ(v.BusTiesVisible, row.LineControls);
    EXPECT_EQ(v.PieForNoLimitVisible, row.LineControls);
    EXPECT_EQ(v.MSLinesVisible, row.LineControls);
    EXPECT_FALSE(v.PieForNoLimit);  // the negation of "no pie if the limit is zero"
    EXPECT_EQ(v.HelpContext, row.Help);
    // The impedance is shown as text, nine characters wide with five decimals, so the default of
    // 0.0001 comes with two leading blanks.
    EXPECT_EQ(v.MaxBusTieImpedance, "  0.00010");
  }
}

TEST(AutoLineDialogValuesTest, OkStoresOnlyWhatTheCommandsDialogOwns) {
  TAutoLineDialogValues v;
  // Each value below differs from the default of its setting, so a default found after the store
  // proves that the command left that setting alone.
  v.MinKV = 100;
  v.SelectionEnabled = v.UseOnlySelected = true;
  v.InsertEquivalenced = false;
  v.InsertTextFields = false;
  // The blanks around the number are part of the test: the line commands must still store 0.002.
  v.MaxBusTieImpedance = " 0.002 ";
  v.NoBusTieStubs = v.OneBusTieBreaker = false;
  v.PieForNoLimit = true;
  v.InsertMSLines = false;
  struct {
    const char* Name;
    TAutoInsertCommand Command;
    bool Equivalenced, LineSettings;
  } const rows[] = {
      {"lines", TAutoInsertCommand::Lines, false, true},
      {"all", TAutoInsertCommand::All, false, true},
      {"generators", TAutoInsertCommand::Generators, true, false},
      {"loads", TAutoInsertCommand::Loads, false, false},
      {"switched shunts", TAutoInsertCommand::SwitchedShunts, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    // A fresh object for each row, or what the lines row writes would still be there when the
    // generators row expects defaults.
    TAutoInsertSettings settings;
    StoreAutoLineDialogValues(row.Command, v, settings);
    EXPECT_EQ(settings.AIMinKV, 100);
    EXPECT_TRUE(settings.AIUseOnlySelected);
    EXPECT_FALSE(settings.AIInsertTextFields);
    EXPECT_EQ(settings.AIInsertEquivalenced, row.Equivalenced);
    // The dialog asks the opposite of the setting, so PieForNoLimit true is stored as false by the
    // line commands; the others keep the default true.
    EXPECT_EQ(settings.AINoPieIfLimitIsZero, !row.LineSettings);
    EXPECT_EQ(settings.AIInsertMSLines, !row.LineSettings);
    EXPECT_EQ(settings.BusTieNoStubs, !row.LineSettings);
    EXPECT_EQ(settings.BusTieOneCB, !row.LineSettings);
    EXPECT_FLOAT_EQ(settings.BusTieMaxImp, row.LineSettings ? 0.002f : 0.0001f);
  }
  // A bus tie impedance that is no number keeps the one before; a disabled selection box
  // never asks for the selection.
  TAutoInsertSettings settings;
  // 0.003 is neither the default nor a number that could be read from the start of "0.00x", so
  // finding it afterwards shows that the whole text was refused.
  settings.BusTieMaxImp = 0.003f;
  v.MaxBusTieImpedance = "0.00x";
  // UseOnlySelected is still true from above; the disabled box overrides it.
  v.SelectionEnabled = false;
  StoreAutoLineDialogValues(TAutoInsertCommand::Lines, v, settings);
  EXPECT_FLOAT_EQ(settings.BusTieMaxImp, 0.003f);
  EXPECT_FALSE(settings.AIUseOnlySelected);
}

TEST(AutoLineDialogValuesTest, TheStubResetShowsOnlyItsBusTieBoxesAndStoresOnlyThem) {
  TAutoInsertSettings settings;
  settings.BusTieMaxImp = 0.00025f;
  settings.BusTieNoStubs = false;
  // These are on although the reset doesn't show them, so that the store below can be caught
  // switching one off.
  settings.AIInsertTextFields = settings.AIInsertEquivalenced = settings.BusTieOneCB = settings.AIInsertMSLines = true;
  for (const bool hasSelection : {false, true}) {
    SCOPED_TRACE(hasSelection);
    const TAutoLineDialogValues v = StubResetDialogValues(settings, hasSelection);
    EXPECT_TRUE(v.Caption.empty());
    EXPECT_EQ(v.HelpContext, 840);
    EXPECT_EQ(v.SelectionEnabled, hasSelection);
    EXPECT_EQ(v.UseOnlySelected, hasSelection);
    EXPECT_EQ(v.MaxBusTieImpedance, "  0.00025");
    EXPECT_FALSE(v.NoBusTieStubs);
    EXPECT_TRUE(v.BusTiesVisible);
    for (const bool shown : {v.KVDependentVisible, v.EquivalencedVisible, v.TextFieldsVisible,
                             v.OneBusTieBreakerVisible, v.PieForNoLimitVisible, v.MSLinesVisible})
      EXPECT_FALSE(shown);
  }
  // OK writes the selection choice and the bus tie stubs and impedance, nothing else; an
  // impedance that is no number keeps the one before.
  struct {
    const char* Impedance;
    bool SelectionEnabled;
    float Stored;
    bool OnlySelected;
  } const rows[] = {{"0.002", true, 0.002f, true}, {"0.00x", true, 0.00025f, true}, {"0.002", false, 0.002f, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Impedance);
    // The row's flag goes in as the presence of a selection, then the check is forced on. The last
    // row thus has a checked but disabled box, which must be stored as false.
    TAutoLineDialogValues v = StubResetDialogValues(settings, row.SelectionEnabled);
    v.UseOnlySelected = true;
    v.MaxBusTieImpedance = row.Impedance;
    v.NoBusTieStubs = true;
    // From here on the struct holds values the reset doesn't own; 500 kV and the four cleared
    // boxes must not reach the settings.
    v.MinKV = 500;
    v.InsertTextFields = v.InsertEquivalenced = v.OneBusTieBreaker = v.InsertMSLines = false;
    // The copy keeps the original settings unchanged, so the refused "0.00x" has 0.00025 to fall
    // back on even after a row that stored 0.002.
    TAutoInsertSettings stored = settings;
    StoreStubResetDialogValues(v, stored);
    EXPECT_FLOAT_EQ(stored.BusTieMaxImp, row.Stored);
    EXPECT_TRUE(stored.BusTieNoStubs);
    EXPECT_EQ(stored.AIUseOnlySelected, row.OnlySelected);
    EXPECT_EQ(stored.AIMinKV, settings.AIMinKV);
    EXPECT_EQ(stored.AIInsertTextFields, settings.AIInsertTextFields);
    EXPECT_EQ(stored.AIInsertEquivalenced, settings.AIInsertEquivalenced);
    EXPECT_EQ(stored.BusTieOneCB, settings.BusTieOneCB);
    EXPECT_EQ(stored.AIInsertMSLines, settings.AIInsertMSLines);
  }
}

TEST(LineFlowDialogTest, EachModeShowsItsPanels) {
  struct {
    TLineFlowDialogMode Mode;
    bool Identifier, Display, AutoInsert, MSLinePies, Where, Angle, Hint;
    // Compared with the layout's CaptionKey, so this is the key of a text and not the caption a
    // user reads.
    std::string Caption;
  } const rows[] = {
      {TLineFlowDialogMode::OneObject, true, true, false, false, false, true, false,
       "KYS_Cap_LineTransformerFlowObject"},
      {TLineFlowDialogMode::InsertFlows, false, true, true, false, true, false, false, "KYS_Cap_AutoInsertFlowObjects"},
      {TLineFlowDialogMode::InsertPies, false, false, true, true, false, false, true,
       "KYS_Cap_AutoInsertPieCharObjects"},
      {TLineFlowDialogMode::InsertBreakers, false, false, true, false, false, false, true,
       "KYS_Cap_AutoInsertCircuitBreakerObjects"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.Mode));
    const TLineFlowDialogLayout layout = LineFlowDialogLayout(row.Mode);
    EXPECT_EQ(layout.Identifier, row.Identifier);
    EXPECT_EQ(layout.DisplayOptions, row.Display);
    EXPECT_EQ(layout.AutoInsert, row.AutoInsert);
    EXPECT_EQ(layout.MSLinePies, row.MSLinePies);
    EXPECT_EQ(layout.WhereToInsert, row.Where);
    EXPECT_EQ(layout.AngleAndAnchor, row.Angle);
    EXPECT_EQ(layout.ZeroSizeHint, row.Hint);
    EXPECT_EQ(layout.CaptionKey, row.Caption);
  }
}

TEST(LineFlowDialogTest, FlowBoxesAndTheSelectionBoxFollowTheirRules) {
  struct {
    bool MW, Mvar, MVA, Complex, TextPosition, Singles;
  } const rows[] = {
      {true, false, false, false, true, true},  {false, false, false, true, true, false},
      {false, false, false, false, false, true}, {false, false, true, false, true, true},
  };
  for (const auto& row : rows) {
    // The text position can be chosen as soon as one value is shown, and the single values are
    // open unless the complex form is chosen: MVA alone gives both, the complex form gives only
    // the position.
    const TLineFlowEnabling e = LineFlowEnabling(row.MW, row.Mvar, row.MVA, row.Complex);
    EXPECT_EQ(e.TextPosition, row.TextPosition) << row.MW << row.Mvar << row.MVA << row.Complex;
    EXPECT_EQ(e.SingleValues, row.Singles) << row.MW << row.Mvar << row.MVA << row.Complex;
  }
  struct {
    bool ForSelection;
    int Selected;
    bool Checked, Enabled, Visible;
  } const choices[] = {
      {true, 1, true, true, false}, {false, 0, false, false, true}, {false, 1, false, true, true},
      {false, 2, true, true, true},
  };
  for (const auto& c : choices) {
    // An insertion for the selection hides the box but keeps it checked. Otherwise the count
    // decides: none selected disables it, one enables it unchecked, two check it as well.
    const TSelectionChoice s = LineFlowSelectionChoice(c.ForSelection, c.Selected);
    EXPECT_EQ(s.Checked, c.Checked) << c.ForSelection << "/" << c.Selected;
    EXPECT_EQ(s.Enabled, c.Enabled) << c.ForSelection << "/" << c.Selected;
    EXPECT_EQ(s.Visible, c.Visible) << c.ForSelection << "/" << c.Selected;
  }
}

TEST(LineFlowDialogTest, ABranchChosenAtItsToEndShowsTheToBusFirst) {
  TPowerSystem ps("Identifier");
  ps.InsertBus(new TBus(&ps, "North", 7, 1, 1, KyBusTypeLoad, 1.0, 0.0, 345.0F, 0, 0), false);
  ps.InsertBus(new TBus(&ps, "South", 9, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false);
  ps.InsertBus(new TBus(&ps, "East", 11, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false);
  TBus* north = ps.GetBusByNumber(7);
  TBus* south = ps.GetBusByNumber(9);
  ASSERT_TRUE(ps.InsertBranch(new TTRLine(north, south, "2", 1, 0)));
  const TTRLine& branch = *ps.FirstBranch();

  // South is the to bus of this branch. The bus passed in decides which end is near, so 9 comes
  // first here although the branch runs from 7 to 9.
  const auto atTo = LineFlowIdentifierOf(branch, south);
  ASSERT_TRUE(atTo);
  EXPECT_EQ(atTo->NearNumber, "9");
  EXPECT_EQ(atTo->NearName, "South");
  // Voltages are texts of eight characters with three decimals, hence the leading blank.
  EXPECT_EQ(atTo->NearKV, " 138.000");
  EXPECT_EQ(atTo->FarNumber, "7");
  EXPECT_EQ(atTo->FarName, "North");
  EXPECT_EQ(atTo->FarKV, " 345.000");
  EXPECT_EQ(atTo->Circuit, "2");
  const auto atFrom = LineFlowIdentifierOf(branch, north);
  ASSERT_TRUE(atFrom);
  EXPECT_EQ(atFrom->NearNumber, "7");
  EXPECT_EQ(atFrom->FarNumber, "9");
  // East belongs to neither end and a null bus names none; both give an empty result instead of
  // falling back to the from end.
  EXPECT_FALSE(LineFlowIdentifierOf(branch, ps.GetBusByNumber(11)));
  EXPECT_FALSE(LineFlowIdentifierOf(branch, nullptr));
}

TEST(AutoInterfaceDialogTest, PieSizeProposedAndTakenBack) {
  // A default size of -1 stands for no pies: the box starts unchecked, but a size of 50 is still
  // proposed for a user who checks it.
  const TAutoInterfaceDialogValues none = AutoInterfaceDialogValues(3, -1);
  EXPECT_EQ(none.NotShown, "    3");
  EXPECT_DOUBLE_EQ(none.PieChartSize, 50);
  EXPECT_FALSE(none.InsertPies);
  const TAutoInterfaceDialogValues some = AutoInterfaceDialogValues(12, 30);
  EXPECT_DOUBLE_EQ(some.PieChartSize, 30);
  EXPECT_TRUE(some.InsertPies);

  struct {
    const char* Name;
    bool Pies, Edited;
    double Shown, Default, Taken;
  } const rows[] = {
      {"unchecked", false, true, 40, 30, -1},
      {"checked with the default", true, false, 30, 30, 30},
      {"checked, size edited", true, true, 40, 30, 40},
      // Pies asked for without a default size would otherwise draw none.
      {"checked without a default", true, false, 50, -1, 50},
  };
  for (const auto& row : rows) {
    TAutoInterfaceDialogValues v;
    v.InsertPies = row.Pies;
    v.PieChartSize = row.Shown;
    // An unchecked box gives -1 even when 40 was typed. A checked one gives the size to use, which
    // without a default is the proposed 50 rather than the -1 that would mean no pies.
    EXPECT_DOUBLE_EQ(InterfacePieSizeFromDialog(v, row.Edited, row.Default), row.Taken) << row.Name;
  }
}

TEST(AutoInterfaceDialogTest, TheDefaultPieSizeComesFromTheInterfaceSet) {
  TDefaultDrawingValues store;
  ASSERT_TRUE(store.SetDefaultValue("TInterfaceObject", KyDDFieldPieSize, TDDValue(25.0), 0));
  EXPECT_DOUBLE_EQ(DefaultInterfacePieSize(store), 25);
  ASSERT_TRUE(store.SetDefaultValue("TInterfaceObject", KyDDFieldPieSize, TDDValue(0.0), 0));
  // A stored size of 0 is turned into -1, the value that makes the dialog start with its pie box
  // unchecked.
  EXPECT_DOUBLE_EQ(DefaultInterfacePieSize(store), -1);
}

}  // namespace auto_insert_dialog_values_test
}  // namespace ky
