// The DC line dialogs' editors: the texts of a new line, of a symbol's ends and of the
// views, the save's and delete's outcomes on the shared 14-bus case with the DC lines
// written as auxiliary data before and after, and a multi-terminal record's controlling
// converter.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/dclines/DCLineEditor.h"
#include "dialogs/dclines/MTDCBusEditor.h"
#include "dialogs/dclines/MTDCPartEditors.h"
#include "dialogs/dclines/MTDCRecordEditor.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "support/TestCaptions.h"

namespace ky {
namespace dcline_editor_test {

// Writes the TDCLine records alone, at full precision, so equal texts before and after show that
// no written value of a line changed, not even by less than the dialog's rounding. Multi-terminal
// records are of another class; their tests look at the objects directly.
std::string DCLineAux(TPowerSystem& ps) { return test::WriteFullPrecisionSections(ps, 0, {&TDCLine::StaticClass()}); }

// Matches by address and does not dereference line. A line belongs in the lists of both its buses,
// so after a move this shows a stale entry at the old bus or a lacking one at the new bus.
bool HasDCConnection(const TBus* bus, const TDCLine* line) {
  const auto& c = bus->Connections();
  return std::any_of(c.begin(), c.end(), [line](const TConnection& k) { return k.Element == line; });
}

// The line tests follow the dialog's own cycle: load a line into texts, change some of them, save,
// then look at the line, the messages and the auxiliary text. port_ plays the user: script pairs a
// fragment of an expected question with the answer to give, and messages collects what the editor
// told. The multi-terminal tests build a record in the same case and use the load, save and delete
// functions of its parts.
class DCLineEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::ReadIeee14(ps_)); }
  // A line 1 -> 2 circuit '1' with stored values the dialog rounds.
  TDCLine* AddLine(int r, int i, char id) {
    // Some values have more digits than their texts: 7.12345 is shown as 7.123, so a save that
    // wrote back every text would change the line.
    auto* line = new TDCLine(ps_.GetBusByNumber(r), id, ps_.GetBusByNumber(i));
    line->SetResistance(7.12345);
    line->SetAngleMax(KyDCRectifier, 17.25);
    line->SetRatio(KyDCInverter, 0.456789);
    line->SetScheduledVoltage(500);
    // AddDCLine returns the number of the line in the table, and the line is fetched back by it.
    // Numbers count from 1, so the second line added is GetDCLine(2).
    return ps_.GetDCLine(ps_.AddDCLine(line, true));
  }
  // Runs one load, edit and save. loaded keeps the texts as first shown, and the save compares
  // with them to tell an edited text from an untouched one. A null shown stands for a new line:
  // the defaults are loaded and no key is passed.
  TDCLineSaveResult Save(const TDCLine* shown, const std::function<void(TDCLineEntries&)>& edit) {
    TLoadedTexts loaded;
    TDCLineEntries e = LoadDCLineEntries(ps_, shown, nullptr, loaded);
    edit(e);
    // The key is a copy taken before the save, so it still names the old ends when the save moves
    // the line.
    const TDCLineKey key = shown ? KeyOfDCLine(*shown) : TDCLineKey{};
    return SaveDCLineEntries(ps_, shown ? &key : nullptr, e, loaded, port_);
  }
  test::TProgramCaptions captions_;
  test::TScriptedPort port_;
  TOPFSystem ps_{"ieee14"};
};

TEST_F(DCLineEditorTest, ANewLineShowsTheFactoryValuesAndASymbolsEnds) {
  TLoadedTexts loaded;
  TDCLineEntries e = LoadDCLineEntries(ps_, nullptr, nullptr, loaded);
  EXPECT_EQ(e.RNum, "0");
  EXPECT_EQ(e.INum, "0");
  EXPECT_EQ(e.ID, "1");
  EXPECT_EQ(e.Conv[0].BaseAC, "345.0");
  EXPECT_EQ(e.Conv[1].Ratio, "0.5578");  // 250 / (345 x 1.299)
  EXPECT_EQ(e.Conv[0].Xc, "10.000");
  EXPECT_EQ(e.Conv[1].Angle, "15.0");
  EXPECT_EQ(e.Mode, KyDCLineModePower);
  EXPECT_FALSE(e.HasLine);
  const TBus* bus12 = ps_.GetBusByNumber(12);
  // Of the two bus numbers, 13 comes out as the inverter and 12 as the rectifier, so the ends are
  // not given rectifier first.
  const TDCLineSymbolEnds symbol{0, 13, 12, 0, "2"};
  e = LoadDCLineEntries(ps_, nullptr, &symbol, loaded);
  EXPECT_EQ(e.RNum, "   12");
  EXPECT_EQ(e.RName, bus12->GetName());
  EXPECT_FALSE(e.RAreaName.empty());
  // The base voltage of a new converter is the nominal voltage of its bus and no longer the
  // default 345.0.
  EXPECT_EQ(e.Conv[0].BaseAC, EntryText(0, 1, bus12->GetNomVolt()));
  EXPECT_EQ(e.INum, "   13");
  EXPECT_EQ(e.ID, "2");
}

TEST_F(DCLineEditorTest, TheDCApproximationAndTheBaseCaseViewChangeWhatIsShownAndTheViewWritesNothing) {
  TDCLine* line = AddLine(1, 2, '1');
  // The inverter voltage 480 shows up once the DC approximation is off; with it on, both ends show
  // the scheduled 500. The last value, 1.5, is shown as 1500.0, a factor of 1000.
  line->SetOperatingPoint(490, 480, 1.5);
  line->SetMinSetpoint(10);
  TBCDCLine bc;
  bc.MinSetpoint = 40;
  bc.MaxSetpoint = 90;
  // The line gets the address of a local variable, so it must be detached again before the test
  // ends.
  line->SetBaseCaseRecord(&bc);
  TLoadedTexts loaded;
  // The setting is read through the class and not through ps_, so it can outlast this case and is
  // restored at the end.
  const bool dcApprox = TPowerSystem::UseDCApprox();
  ps_.SetUseDCApprox(true, false);
  TDCLineEntries e = LoadDCLineEntries(ps_, line, nullptr, loaded);
  EXPECT_EQ(e.VoltR, " 500.00");
  EXPECT_EQ(e.VoltI, " 500.00");
  ps_.SetUseDCApprox(false, false);
  e = LoadDCLineEntries(ps_, line, nullptr, loaded);
  EXPECT_EQ(e.VoltI, " 480.00");
  EXPECT_EQ(e.DCFlow, " 1500.0");
  EXPECT_EQ(e.MinSetpoint, "10.0");
  // In this mode the limits come from the base case record, so the minimum shown goes from 10 to
  // 40 while the line itself keeps 10.
  ps_.SetModelMode(KyModelModeBaseCase, false);
  e = LoadDCLineEntries(ps_, line, nullptr, loaded);
  EXPECT_EQ(e.MinSetpoint, "40.0");
  EXPECT_EQ(e.MaxSetpoint, "90.0");
  const std::string before = DCLineAux(ps_);
  e.Resistance = "3";
  const TDCLineKey key = KeyOfDCLine(*line);
  const TDCLineSaveResult r = SaveDCLineEntries(ps_, &key, e, loaded, port_);
  // Accepted without Applied: the dialog may close, but the edited resistance is dropped.
  EXPECT_TRUE(r.Accepted);
  EXPECT_FALSE(r.Applied);
  EXPECT_EQ(DCLineAux(ps_), before);
  ps_.SetModelMode(KyModelModePresent, false);
  line->SetBaseCaseRecord(nullptr);
  ps_.SetUseDCApprox(dcApprox, false);
}

TEST_F(DCLineEditorTest, OnlyEditedTextsAreWrittenAndGarbledAnglesKeepTheirValue) {
  TDCLine* line = AddLine(1, 2, '1');
  // Cleared after the line was added, so the flag checked at the end comes from the saves.
  ps_.SetModified(false);
  const std::string before = DCLineAux(ps_);
  TDCLineSaveResult r = Save(line, [](TDCLineEntries&) {});
  // A save without edits still counts as applied, although it leaves the text of the line as it
  // was.
  EXPECT_TRUE(r.Applied);
  EXPECT_EQ(DCLineAux(ps_), before);  // rounded texts did not overwrite 7.12345 or 0.456789
  // Three outcomes in one save: an unreadable angle keeps the stored 17.25, a ratio of 0.005 is
  // stored as 1, and the tap is taken as typed.
  r = Save(line, [](TDCLineEntries& e) {
    e.Conv[0].AngleMax = "abc";
    e.Conv[0].Ratio = "0.005";
    e.Conv[1].Tap = "1.05";
  });
  EXPECT_TRUE(r.Applied);
  EXPECT_FLOAT_EQ(line->GetAngleMax(KyDCRectifier), 17.25F);
  EXPECT_DOUBLE_EQ(line->GetRatio(KyDCRectifier), 1.0);
  EXPECT_NEAR(line->GetTap(KyDCInverter), 1.05, 1e-6);
  // The tolerance is tight enough to tell the kept 7.12345 from the rounded 7.123, which is
  // 0.00045 away.
  EXPECT_NEAR(line->GetResistance(), 7.12345, 1e-5);
  EXPECT_EQ(test::ChangedLines(before, DCLineAux(ps_)).size(), 2U);  // the one record, old and new
  EXPECT_TRUE(ps_.GetModified());
  EXPECT_TRUE(port_.messages.empty());
}

TEST_F(DCLineEditorTest, RefusedEntriesLeaveTheCaseUntouched) {
  TDCLine* line = AddLine(1, 2, '1');
  // This line plays no part in the table below; it is the one whose key the last step tries to
  // take.
  AddLine(3, 4, '1');
  // Each row spoils one text of a fresh load, so the single message must come from that text.
  struct TCase {
    const char* what;
    std::function<void(TDCLineEntries&)> edit;
    const char* message;
  } cases[] = {
      {"no number", [](TDCLineEntries& e) { e.RNum = "x"; }, "Error in the bus numbers"},
      {"negative", [](TDCLineEntries& e) { e.INum = "-2"; }, "Error in the bus numbers"},
      {"unknown bus", [](TDCLineEntries& e) { e.INum = "99"; }, "At least one terminal"},
      {"same bus", [](TDCLineEntries& e) { e.INum = "1"; }, "At least one terminal"},
      {"circuit edit", [](TDCLineEntries& e) { e.ID = "2"; }, "circuit of an existing DC line"},
      {"garbled resistance", [](TDCLineEntries& e) { e.Resistance = "r"; }, "Invalid Resistance specified."},
      {"garbled bridges", [](TDCLineEntries& e) { e.Conv[1].Bridges = "2.5"; }, "Invalid # of Bridges"},
  };
  ps_.SetModified(false);
  const std::string before = DCLineAux(ps_);
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    port_.messages.clear();
    const TDCLineSaveResult r = Save(line, t.edit);
    EXPECT_FALSE(r.Accepted);
    ASSERT_EQ(port_.messages.size(), 1U);
    EXPECT_NE(port_.messages[0].find(t.message), std::string::npos) << port_.messages[0];
  }
  EXPECT_EQ(DCLineAux(ps_), before);
  EXPECT_FALSE(ps_.GetModified());
  // A key another line has: moving 1-2 onto 3-4 circuit 1, or adding it anew.
  port_.messages.clear();
  // Answer 1 moves the shown line and answer 0 adds a new one; a key already in use is refused
  // both ways.
  port_.script = {{"changed the bus number", 1}, {"changed the bus number", 0}};
  // The ends are typed as 4 and 3 while the other line runs from 3 to 4, so two lines between the
  // same buses clash whichever way round they are typed.
  for (int i = 0; i < 2; ++i)
    EXPECT_FALSE(Save(line, [](TDCLineEntries& e) { e.RNum = "4"; e.INum = "3"; }).Accepted);
  EXPECT_EQ(port_.messages.size(), 2U);
  EXPECT_NE(port_.messages[0].find("Another DC line"), std::string::npos);
  EXPECT_EQ(DCLineAux(ps_), before);
}

TEST_F(DCLineEditorTest, ANewRectifierAddsASecondLineOrMovesTheLineWithItsConnections) {
  TDCLine* line = AddLine(1, 2, '1');
  port_.script = {{"changed the bus number", 0}};
  TDCLineSaveResult r = Save(line, [](TDCLineEntries& e) { e.RNum = "5"; });
  ASSERT_TRUE(r.Applied);
  EXPECT_EQ(ps_.DCLineCount(), 2);
  // Shown names the line the dialog should turn to, which is the added one; the line edited from
  // stays at 1-2.
  EXPECT_EQ(r.Shown, (TDCLineKey{5, 2, '1'}));
  EXPECT_EQ(ps_.GetDCLine(2)->GetMeteredEnd(), 'I');
  EXPECT_NEAR(ps_.GetDCLine(2)->GetResistance(), 7.123, 1e-6);  // a new line takes the texts
  EXPECT_EQ(KeyOfDCLine(*line), (TDCLineKey{1, 2, '1'}));
  // A move keeps the object, so line stays valid and now answers with the new key.
  port_.script = {{"changed the bus number", 1}};
  r = Save(line, [](TDCLineEntries& e) { e.RNum = "6"; e.SchedVoltage = "400"; });
  ASSERT_TRUE(r.Applied);
  EXPECT_EQ(ps_.DCLineCount(), 2);
  EXPECT_EQ(KeyOfDCLine(*line), (TDCLineKey{6, 2, '1'}));
  EXPECT_NEAR(line->GetResistance(), 7.12345, 1e-5);  // a move keeps what was not edited
  EXPECT_DOUBLE_EQ(line->GetScheduledVoltage(), 400);
  // All three buses are checked: the old rectifier loses the line, the new one gains it, and the
  // inverter, which was not edited, keeps it.
  EXPECT_FALSE(HasDCConnection(ps_.GetBusByNumber(1), line));
  EXPECT_TRUE(HasDCConnection(ps_.GetBusByNumber(6), line));
  EXPECT_TRUE(HasDCConnection(ps_.GetBusByNumber(2), line));
  // Answer 2 gives up the save altogether, and the edit of the inverter is lost with it.
  port_.script = {{"changed the bus number", 2}};
  const std::string before = DCLineAux(ps_);
  EXPECT_FALSE(Save(line, [](TDCLineEntries& e) { e.INum = "9"; }).Accepted);
  EXPECT_EQ(DCLineAux(ps_), before);
}

TEST_F(DCLineEditorTest, ANewLineTakesTheFirstFreeCircuitAndTheTableHoldsAtMost256) {
  // Three saves between the same buses: the typed 1 is free and is taken, then the empty and the
  // blank circuit get 2 and 3.
  for (const char* id : {"1", "", " "}) {
    SCOPED_TRACE(id);
    const TDCLineSaveResult r = Save(nullptr, [id](TDCLineEntries& e) {
      e.RNum = "1";
      e.INum = "3";
      e.ID = id;
    });
    EXPECT_TRUE(r.Applied);
  }
  ASSERT_EQ(ps_.DCLineCount(), 3);
  EXPECT_EQ(ps_.GetDCLine(2)->GetCircuitID(), '2');
  EXPECT_EQ(ps_.GetDCLine(3)->GetCircuitID(), '3');
  // Circuit 2 is in use between 1 and 3, so the same circuit typed from 3 to 1 is refused as well.
  EXPECT_FALSE(Save(nullptr, [](TDCLineEntries& e) { e.RNum = "3"; e.INum = "1"; e.ID = "2"; }).Accepted);
  while (ps_.DCLineCount() < KyMaxDCLines) AddLine(4, 5, '1');
  // The refusal just above may have left a message; what is counted next must come from the full
  // table alone.
  port_.messages.clear();
  EXPECT_FALSE(Save(nullptr, [](TDCLineEntries& e) { e.RNum = "7"; e.INum = "8"; }).Accepted);
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("256"), std::string::npos);
  EXPECT_EQ(ps_.DCLineCount(), KyMaxDCLines);
}

TEST_F(DCLineEditorTest, DeletingShowsTheLineInItsPlaceOrTheNewLastAndNothingAfterTheOnlyOne) {
  AddLine(1, 2, '1');
  AddLine(3, 4, '1');
  AddLine(4, 5, '1');
  // Two separate results: the return value says whether a line is left to show, deleted whether
  // one was removed. Declining gives true and false, deleting the only line gives false and true.
  bool deleted = false;
  TDCLineKey next;
  port_.script = {{"delete the DC line from bus 4 to bus 5, circuit 1", 0}};
  EXPECT_TRUE(DeleteDCLineOfKey(ps_, {4, 5, '1'}, port_, deleted, next));
  EXPECT_FALSE(deleted);
  EXPECT_EQ(ps_.DCLineCount(), 3);
  // One question per delete, recognised by the rectifier bus in its text, with answer 1 for yes.
  port_.script = {{"from bus 4", 1}, {"from bus 1", 1}, {"from bus 3", 1}};
  EXPECT_TRUE(DeleteDCLineOfKey(ps_, {4, 5, '1'}, port_, deleted, next));
  EXPECT_TRUE(deleted);
  // Of 1-2, 3-4 and 4-5 the last was deleted, so the new last, 3-4, is shown. Deleting 1-2 next
  // leads to 3-4 again, this time because it moved into the first place.
  EXPECT_EQ(next, (TDCLineKey{3, 4, '1'}));
  EXPECT_TRUE(DeleteDCLineOfKey(ps_, {1, 2, '1'}, port_, deleted, next));
  EXPECT_EQ(next, (TDCLineKey{3, 4, '1'}));
  EXPECT_FALSE(DeleteDCLineOfKey(ps_, {3, 4, '1'}, port_, deleted, next));
  EXPECT_TRUE(deleted);
  EXPECT_EQ(ps_.DCLineCount(), 0);
  // The deleted lines must not be touched any more, so this looks for a null element, which would
  // be an emptied entry left on the bus.
  EXPECT_FALSE(HasDCConnection(ps_.GetBusByNumber(3), nullptr));
}

// A multi-terminal DC record with converters at buses 2, 3 and 4 (4 controls): the
// controlling converter is taken by the AC bus number of one of the record's converters, any
// other number is told and changes nothing.
TEST_F(DCLineEditorTest, TheControllingConverterIsOneOfTheRecordsConverters) {
  TOPFSystem& ps = ps_;
  TMultiTerminalDC* added = ps.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps, 1, 0, 0, 4, 1, 1));
  for (int bus : {2, 3, 4}) {
    TMTDCConverterData data;
    data.ACBus = ps.GetBusByNumber(bus);
    added->AddConverter(std::make_unique<TMTDCConverter>(added, data));
  }
  // Comes after the converters, so the number names one that the record already has.
  added->SetControlBusNumber(4);
  TMultiTerminalDC& record = *ps.MTDCRecords().GetItem(0);
  ASSERT_GE(record.Converters().Count(), 2);
  const TMTDCRecordEntries e = LoadMTDCRecordEntries(record);
  EXPECT_EQ(e.Converters, std::to_string(record.Converters().Count()));
  test::TScriptedPort port;
  TBus* other = nullptr;
  // Takes any converter that is not in control; with 4 controlling, the one at bus 2 or 3 will do.
  for (int i = 0; i < record.Converters().Count(); ++i)
    if (record.Converters().GetItem(i)->GetACBus() != record.GetControlBus(false))
      other = record.Converters().GetItem(i)->GetACBus();
  ASSERT_NE(other, nullptr);
  // The leading blank shows that a padded number, as the entry fields show it, is accepted.
  EXPECT_TRUE(SetMTDCControlConverter(ps, record, " " + std::to_string(other->GetBusNum()), port));
  EXPECT_EQ(record.GetControlBus(false), other);
  EXPECT_FALSE(SetMTDCControlConverter(ps, record, "abc", port));
  // Readable as a number but far from the buses used here, so it tests the search for a converter
  // and not the reading of the text.
  EXPECT_FALSE(SetMTDCControlConverter(ps, record, std::to_string(other->GetBusNum() + 100000), port));
  EXPECT_EQ(record.GetControlBus(false), other);
  ASSERT_EQ(port.messages.size(), 2U);
  EXPECT_NE(port.messages[1].find("No converter of this record stands at AC bus"), std::string::npos);
}

// DC buses 1, 2, 3 at AC buses 4, 3, 2 with a converter each (the one at 4 controls) and
// lines 1-2, 1-3, 2-3: deleting DC bus 1 takes its converter and lines and the converter at
// the lowest AC bus controls; deleting the converters one by one leaves none controlling.
TEST_F(DCLineEditorTest, DeletingPartsTakesTheirDependentsAndHandsOnControl) {
  TMultiTerminalDC* record = ps_.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps_, 1, 0, 0, 4, 1, 1));
  // The parts depend on each other: a DC bus can be added to an empty record, a converter needs a
  // DC bus first, and for a line one DC bus is not enough.
  EXPECT_TRUE(MTDCInsertAllowed(*record, TMTDCPartKind::Bus));
  EXPECT_FALSE(MTDCInsertAllowed(*record, TMTDCPartKind::Converter));
  const std::pair<int, int> buses[] = {{1, 4}, {2, 3}, {3, 2}};
  for (auto [dc, ac] : buses) {
    record->AddBus(std::make_unique<TMTDCBus>(record, static_cast<std::int16_t>(dc), ps_.GetBusByNumber(ac), 1, 1,
                                              std::to_string(dc), 0, 9999, 0, 0, 0));
    if (dc == 1) {
      EXPECT_TRUE(MTDCInsertAllowed(*record, TMTDCPartKind::Converter));
      EXPECT_FALSE(MTDCInsertAllowed(*record, TMTDCPartKind::Line));
    }
    TMTDCConverterData data;
    // The converter is tied to its DC bus through the AC bus they share, which is how deleting DC
    // bus 1 finds the converter at AC bus 4.
    data.ACBus = ps_.GetBusByNumber(ac);
    record->AddConverter(std::make_unique<TMTDCConverter>(record, data));
  }
  EXPECT_TRUE(MTDCInsertAllowed(*record, TMTDCPartKind::Line));
  for (auto [from, to] : {std::pair{1, 2}, std::pair{1, 3}, std::pair{2, 3}})
    record->AddLine(std::make_unique<TMTDCLine>(record, static_cast<std::int16_t>(from), static_cast<std::int16_t>(to),
                                                '1', 1.0, 0.0, 1));
  record->SetControlBusNumber(4);
  ASSERT_TRUE(DeleteMTDCBus(ps_, *record, record->Buses().FindByNumber(1)));
  EXPECT_EQ(record->Buses().Count(), 2);
  EXPECT_EQ(record->Converters().Count(), 2);
  EXPECT_EQ(record->Converters().FindByACBusNumber(4), nullptr);
  ASSERT_EQ(record->Lines().Count(), 1);
  EXPECT_EQ(record->Lines().GetItem(0)->GetFromBusNumber(), 2);
  // Converters remain at AC buses 3 and 2. Control goes to the lower bus number, although the
  // converter at 3 was added first.
  EXPECT_EQ(record->GetControlBusNumber(false), 2);
  EXPECT_FALSE(DeleteMTDCBus(ps_, *record, nullptr));
  ASSERT_TRUE(DeleteMTDCConverter(ps_, *record, record->Converters().FindByACBusNumber(2)));
  // Deleting a converter keeps its DC bus but clears the bus's AC side, so DC bus 3 no longer
  // points to AC bus 2.
  EXPECT_EQ(record->Buses().FindByNumber(3)->GetACBus(), nullptr);
  EXPECT_EQ(record->GetControlBusNumber(false), 3);
  ASSERT_TRUE(DeleteMTDCConverter(ps_, *record, record->Converters().GetItem(0)));
  EXPECT_EQ(record->Converters().Count(), 0);
  // Zero stands for no controlling converter.
  EXPECT_EQ(record->GetControlBusNumber(false), 0);
  // No AC bus may keep a connection to the record once its converters are gone, including bus 4,
  // whose converter went along with its DC bus.
  for (int bus : {2, 3, 4}) {
    const auto& c = ps_.GetBusByNumber(bus)->Connections();
    EXPECT_TRUE(std::none_of(c.begin(), c.end(), [record](const TConnection& k) { return k.Element == record; })) << bus;
  }
  // The line still exists although no converter is left, since lines hang on the DC buses.
  EXPECT_TRUE(DeleteMTDCLine(ps_, *record, record->Lines().GetItem(0)));
  EXPECT_EQ(record->Lines().Count(), 0);
}

TEST_F(DCLineEditorTest, ANewDCBusTakesTheNextFreeNumberAndTheSaveKeepsEightCharacters) {
  TMultiTerminalDC* record = ps_.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps_, 1, 0, 0, 0, 1, 1));
  // An empty record starts at 1.
  EXPECT_EQ(NextMTDCBusNumber(*record), 1);
  struct TCase {
    std::vector<int> numbers;
    int next;
  } cases[] = {{{1, 2, 3}, 4}, {{1, 2, 5, 32766}, 3}, {{1, 2, 3, 32766}, 4}};
  // With 1, 2, 5 and 32766 taken the answer is the gap at 3, not a number after the highest. Each
  // probe is a local record that is not added to the case.
  for (const TCase& t : cases) {
    TMultiTerminalDC probe(&ps_, 1, 0, 0, 0, 1, 9);
    for (int n : t.numbers)
      probe.AddBus(std::make_unique<TMTDCBus>(&probe, static_cast<std::int16_t>(n), nullptr, 0, 0, "", 0, 0, 0, 0, 0));
    EXPECT_EQ(NextMTDCBusNumber(probe), t.next) << t.numbers.size();
  }
  for (int n : {1, 2, 3})
    record->AddBus(std::make_unique<TMTDCBus>(record, static_cast<std::int16_t>(n), ps_.GetBusByNumber(n), 1, 1,
                                              std::to_string(n), 0, 0, 0, 0, 0));
  TMTDCBusEntries e = LoadMTDCBusEntries(ps_, *record, nullptr);
  EXPECT_EQ(e.Number, "4");
  EXPECT_EQ(e.Name, "4");
  EXPECT_EQ(e.GroundR, "9999.0000");
  e.Name = "ABCDEFGHIJKL";
  e.ACBus = "5";
  // A shown number of 0 means that the entries describe a new bus.
  ASSERT_TRUE(SaveMTDCBusEntries(ps_, *record, 0, e, port_));
  const TMTDCBus* made = record->Buses().FindByNumber(4);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetName(), "ABCDEFGH");
  // The area was not typed; it comes from AC bus 5.
  EXPECT_EQ(made->GetAreaNum(), ps_.GetBusByNumber(5)->GetAreaNum());
  EXPECT_FLOAT_EQ(made->GetGroundResistance(), 9999);
  // Refused: a new bus on AC bus 5 again, a number edit of a shown bus, a garbled resistance.
  struct TRefusal {
    int shown;
    std::string number, acBus, groundR;
    const char* message;
  } refusals[] = {{0, "6", "5", "1", "already associated"},
                  {2, "6", "2", "1", "cannot be changed"},
                  {2, "2", "2", "x", "Invalid Ground Resistance"}};
  for (const TRefusal& t : refusals) {
    port_.messages.clear();
    // The entries start as those of bus 2 and three texts are replaced, so the rest stays valid
    // and each row has one reason to be refused.
    TMTDCBusEntries r = LoadMTDCBusEntries(ps_, *record, record->Buses().FindByNumber(2));
    r.Number = t.number;
    r.ACBus = t.acBus;
    r.GroundR = t.groundR;
    EXPECT_FALSE(SaveMTDCBusEntries(ps_, *record, t.shown, r, port_));
    ASSERT_EQ(port_.messages.size(), 1U);
    EXPECT_NE(port_.messages[0].find(t.message), std::string::npos) << port_.messages[0];
  }
  EXPECT_EQ(record->Buses().Count(), 4);
  // Clearing the area number takes the area the name names.
  TMTDCBusEntries r = LoadMTDCBusEntries(ps_, *record, record->Buses().FindByNumber(2));
  r.AreaNum = "";
  EXPECT_TRUE(SaveMTDCBusEntries(ps_, *record, 2, r, port_));
  EXPECT_EQ(record->Buses().FindByNumber(2)->GetAreaNum(), 1);
}

// The ratio is the DC base over the AC base, and the object works on numbers kept from earlier
// calls, so the order of the calls below matters. The start values agree: 115 / 138 = 0.83333.
TEST(MTDCPartEditorsTest, TheTransformerPageKeepsTheBasesAndTheRatioConsistent) {
  TConverterBases bases;
  bases.Enter("138.0", "115.0", "0.83333");
  // A new AC base keeps the DC base and changes the ratio: 115 / 230 = 0.5.
  EXPECT_EQ(bases.OnACBase("230"), "0.50000");
  std::string ratio;
  EXPECT_EQ(bases.OnRatio("0.005", ratio), " 115.0");  // refused: the ratio returns
  EXPECT_EQ(ratio, "0.50000");
  // A new ratio changes the DC base: 0.6 x 230 = 138. The AC base is still 230 here, because the
  // refused ratio changed nothing.
  EXPECT_EQ(bases.OnRatio("0.6", ratio), " 138.0");
  // A new DC base changes the ratio: 69 / 230 = 0.3.
  EXPECT_EQ(bases.OnDCBase("69"), "0.30000");
  // The typed letter is trimmed and put in upper case, and an empty text becomes R.
  for (auto [typed, type] : {std::pair{"i", "I"}, std::pair{"", "R"}, std::pair{" r ", "R"}})
    EXPECT_EQ(NormalizedConverterType(typed), type) << typed;
}

TEST_F(DCLineEditorTest, AMultiTerminalLineTypedTheOtherWayRoundIsTheSameLine) {
  TMultiTerminalDC* record = ps_.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps_, 1, 0, 0, 0, 1, 1));
  for (int n : {2, 5})
    record->AddBus(std::make_unique<TMTDCBus>(record, static_cast<std::int16_t>(n), nullptr, 0, 0, "", 0, 0, 0, 0, 0));
  record->AddLine(std::make_unique<TMTDCLine>(record, 2, 5, 'a', 3.0, 0.5, 1));
  // The search ignores both the direction and the case of the circuit letter: 5-2 circuit A finds
  // the line stored as 2-5 circuit a.
  ASSERT_NE(FindMTDCLineEitherWay(*record, 5, 2, "A"), nullptr);
  TMTDCLineEntries e = LoadMTDCLineEntries(FindMTDCLineEitherWay(*record, 5, 2, "A"));
  e.From = "5";
  e.To = "2";
  e.Circuit = "A";
  // A resistance of zero is not stored as such; the line gets 1e-7.
  e.R = "0";
  ASSERT_TRUE(SaveMTDCLineEntries(ps_, *record, e, port_));
  ASSERT_EQ(record->Lines().Count(), 1);
  EXPECT_FLOAT_EQ(static_cast<float>(record->Lines().GetItem(0)->GetR()), 1e-7F);
  // Typing the ends the other way round edits the line but does not turn it.
  EXPECT_EQ(record->Lines().GetItem(0)->GetFromBusNumber(), 2);
  // Without a circuit the entries name no existing line, so the same two buses get a second one.
  e.Circuit = "";
  ASSERT_TRUE(SaveMTDCLineEntries(ps_, *record, e, port_));  // a new line on the next circuit
  ASSERT_EQ(record->Lines().Count(), 2);
  struct TCase {
    const char* from;
    const char* to;
    const char* r;
    const char* message;
  } cases[] = {{"2", "2", "1", "cannot be the same"}, {"2", "7", "1", "does not exist"}, {"2", "5", "x", "Invalid"}};
  for (const TCase& t : cases) {
    port_.messages.clear();
    // Circuit B keeps these rows away from the stored circuit a, so each one is refused for its
    // ends or its resistance.
    TMTDCLineEntries r{t.from, t.to, "B", t.r, "0"};
    EXPECT_FALSE(SaveMTDCLineEntries(ps_, *record, r, port_));
    ASSERT_EQ(port_.messages.size(), 1U);
    EXPECT_NE(port_.messages[0].find(t.message), std::string::npos) << port_.messages[0];
  }
  EXPECT_EQ(record->Lines().Count(), 2);
}

TEST_F(DCLineEditorTest, AConverterIsAddedWithWhatIsShownMovedByItsACBusOrRefusedWholly) {
  TMultiTerminalDC* record = ps_.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps_, 1, 0, 0, 0, 1, 1));
  TMTDCConverterEntries e = LoadMTDCConverterEntries(nullptr);
  EXPECT_EQ(e.ACBase, " 138.0");
  e.ACBus = "3";
  e.Type = "i";
  // An emptied base falls back to the 138.0 of the load, and the ratio of 0.005 is stored as 1,
  // the same result as for a two-terminal line.
  e.ACBase = "";
  e.Ratio = "0.005";
  ASSERT_TRUE(SaveMTDCConverterEntries(ps_, *record, 0, e, port_));
  TMTDCConverter* made = record->Converters().FindByACBusNumber(3);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetType(), KyMTDCInverter);
  EXPECT_DOUBLE_EQ(made->GetBaseAC(), 138);  // what the dialog showed
  EXPECT_DOUBLE_EQ(made->GetRatio(), 1);
  EXPECT_DOUBLE_EQ(made->GetParticipationFactor(), 1);
  // The shown converter typed at bus 6 moves there and keeps the rest.
  TMTDCConverterEntries moved = LoadMTDCConverterEntries(made);
  moved.ACBus = "6";
  moved.Bridges = "4";
  // The 3 is the AC bus of the converter being shown. It differs from the typed 6, which makes
  // this a move and not an edit in place.
  ASSERT_TRUE(SaveMTDCConverterEntries(ps_, *record, 3, moved, port_));
  // made is still the same object after the move, so pointers to a converter survive a change of
  // its bus.
  EXPECT_EQ(made->GetACBus()->GetBusNum(), 6);
  EXPECT_EQ(made->GetBridges(), 2);  // not the 4 typed with the move
  const auto& c = ps_.GetBusByNumber(6)->Connections();
  EXPECT_TRUE(std::any_of(c.begin(), c.end(), [record](const TConnection& k) { return k.Element == record; }));
  struct TCase {
    const char* acBus;
    const char* margin;
    const char* message;
  } cases[] = {{"99", "0", "does not exist in the case"}, {"6", "m", "Invalid Margin specified."}};
  for (const TCase& t : cases) {
    port_.messages.clear();
    TMTDCConverterEntries r = LoadMTDCConverterEntries(made);
    r.ACBus = t.acBus;
    r.Margin = t.margin;
    // A good edit beside the bad one: the tap must still be 1 afterwards, so nothing may be
    // written before all texts have been checked.
    r.Tap = "1.1";
    EXPECT_FALSE(SaveMTDCConverterEntries(ps_, *record, 6, r, port_));
    ASSERT_EQ(port_.messages.size(), 1U);
    EXPECT_NE(port_.messages[0].find(t.message), std::string::npos) << port_.messages[0];
  }
  EXPECT_DOUBLE_EQ(made->GetTap(), 1);
  EXPECT_EQ(record->Converters().Count(), 1);
}

}  // namespace dcline_editor_test
}  // namespace ky
