// The engine-to-case map on the shared nine-bus pair: links to a live engine and their
// removal, the state list, the minimum and maximum displays and the summary blocks of the
// saved results and of the engine's results message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/TSResultInput.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "objects/FieldTypeTable.h"
#include "options/SimulationOptions.h"
#include "stability/engine/Buses.h"
#include "stability/engine/Generators.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/records/TSResults.h"
#include "stability/run/TSRunSetup.h"
#include "stability/run/TSStudy.h"

namespace ky {
namespace ts_map_power_system_test {

using Case9Map = test::Case9RunFixture;

// A linked map: the case's engine made and initialised.
std::unique_ptr<TTxSolutionObject> LinkedEngine(TPowerSystem& ps, TTSMapPowerSystem& map) {
  // Turns the case into a live engine by a round trip: the case is written as engine input at
  // version 230, read back by a new engine, prepared and handed to the map. The checks are EXPECT
  // because ASSERT macros cannot be used in a function that returns a value, so a failed write or
  // read is reported and the later steps still run.
  TKyMemoryStream s;
  std::string error;
  EXPECT_TRUE(ps.TSSolution().WriteTxInputStream(s, 230, true, error)) << error;
  // Writing leaves the position at the end of the stream; without the rewind the engine would
  // start reading after the data.
  s.SetPosition(0);
  auto engine = std::make_unique<TTxSolutionObject>(nullptr);
  int status = 0;
  EXPECT_TRUE(engine->ReadTxInputStream(s, status));
  engine->PrepareEngine();
  // The map gets a plain pointer while ownership goes to the caller through the returned
  // unique_ptr. A caller has to keep the result for as long as engine objects are reached through
  // the map.
  map.BuildEngineMap(engine.get());
  return engine;
}

TEST_F(Case9Map, LinksEveryElementAndUnlinkLeavesNone) {
  TTSMapPowerSystem map(Ps, Ps.TSSolution());
  auto engine = LinkedEngine(Ps, map);
  EXPECT_TRUE(map.Linked());
  EXPECT_EQ(map.GenCount(), Ps.GenCount());
  EXPECT_EQ(map.BusCount(), Ps.BusCount());
  // The element list is taken once, before the unlink, so the same elements that had an engine
  // object are the ones checked to have none afterwards.
  const std::vector<const TKyObject*> elements = CaseElements(Ps);
  for (const TKyObject* e : elements) EXPECT_NE(map.EngineObjectOf(e), nullptr) << e->whoAmI(0, 0);
  map.Unlink();
  EXPECT_FALSE(map.Linked());
  for (const TKyObject* e : elements) EXPECT_EQ(map.EngineObjectOf(e), nullptr) << e->whoAmI(0, 0);
  // Unlinking clears the pointer inside the records but keeps the records themselves, so a record
  // can still be asked for its summary or its case element.
  for (const auto& g : map.GenRecords) EXPECT_EQ(g->EngineObject, nullptr);
  // Bus and Gen count from 1, unlike the record vectors, which count from 0. An index of 0 or one
  // past the count gives null instead of a neighbouring record.
  EXPECT_EQ(map.Bus(0), nullptr);
  EXPECT_EQ(map.Gen(map.GenCount() + 1), nullptr);
}

TEST_F(Case9Map, StateListHasOneRecordPerStateOfEveryModel) {
  TTSMapPowerSystem map(Ps, Ps.TSSolution());
  auto engine = LinkedEngine(Ps, map);
  const TTxIntegrationObject& integrator = engine->Integrator();
  ASSERT_GT(integrator.StateCount(), 0);
  EXPECT_EQ(map.StateCount(), integrator.StateCount());
  EXPECT_EQ(map.IntegratorStateCount, integrator.StateCount());
  // The second generator's machine model stands as the sample: its states are picked out of the
  // map's list and compared with what the model and its class report.
  const TTxGenericSynchMachineModel* machine = engine->PowerSystemOf().Generators.ByIndex(2)->SynchMachine();
  ASSERT_NE(machine, nullptr);
  int found = 0;
  for (int i = 1; i <= map.StateCount(); ++i) {
    const TKyTxState* s = map.State(i);
    // The list holds the states of many models, so the others are passed over. The counter then
    // follows the position inside this one model, which also requires its states to be listed in
    // ascending local order.
    if (s->Model != machine) continue;
    EXPECT_EQ(s->LocalIndex(), found);
    EXPECT_EQ(s->FieldText(2749, 0, 0), machine->ClassInfo().StateNameAt(found));
    EXPECT_EQ(s->FieldText(2752, 0, 0), "GENROU");
    // A model's states lie next to each other in the integrator: with a first index of 7, local
    // state 2 has to be at 9.
    EXPECT_EQ(s->StateIndex, machine->FirstStateIndex() + found);
    ++found;
  }
  // Both ends are inclusive, hence the added one: indices 7 to 12 are six states. This catches
  // states missing from the list, which the checks inside the loop cannot see.
  EXPECT_EQ(found, machine->LastStateIndex() - machine->FirstStateIndex() + 1);
  EXPECT_EQ(TKyTxState::Header(2751), "At Limit");
}

TEST_F(Case9Map, MinimumAndMaximumDisplays) {
  TTSMapPowerSystem map(Ps, Ps.TSSolution());
  // The record has neither a case element nor an engine object, which shows that these displays
  // are worked out from the summary alone.
  TKyTxBus bus(&map, nullptr, nullptr);
  bus.Summary.InitialValue = 1.0F;
  bus.Summary.MinimumValue = 0.7F;
  bus.Summary.MaximumValue = 1.05F;
  bus.Summary.TimeOfMinimum = SecondsToMinuteMicros(0.15);
  struct TRow {
    std::uint16_t Field;
    int Location;
    const char* Header;
    double Value;
  };
  // The location picks the quantity within a field. Locations 3 to 5 are derived: drop 1.0 - 0.7 =
  // 0.3, increase 1.05 - 1.0 = 0.05, span 1.05 - 0.7 = 0.35. The time comes back in seconds.
  const TRow busRows[] = {
      {2766, 0, "Minimum Volt", 0.7},          {2766, 1, "Maximum Volt", 1.05},
      {2766, 2, "Original Volt", 1.0},         {2766, 3, "Maximum Volt Drop", 0.3},
      {2766, 4, "Maximum Volt Increase", 0.05}, {2766, 5, "Max-Min Volt", 0.35},
      {2998, 0, "Time Min Volt", 0.15},
  };
  for (const TRow& r : busRows) {
    double value = 0;
    ASSERT_TRUE(bus.MinMaxValue(r.Field, r.Location, value)) << r.Header;
    // The summary holds floats and the expected values are doubles, so 0.7F and 0.7 differ
    // slightly and an exact comparison would fail.
    EXPECT_NEAR(value, r.Value, 1e-6) << r.Header;
    EXPECT_EQ(TKyTxBus::Header(r.Field, r.Location), r.Header);
  }
  double ignored = 0;
  // Location 5 is the last one of this field; the next is refused through the return value.
  EXPECT_FALSE(bus.MinMaxValue(2766, 6, ignored));

  // A generator summary of the engine's message in a 50 Hz case: frequencies per unit.
  std::string message;
  ASSERT_TRUE(TTesSimulationOptions::setFreqModel(50, message)) << message;
  TTSMapPowerSystem linked(Ps, Ps.TSSolution());
  auto engine = LinkedEngine(Ps, linked);
  // A hand-made message: flag 2 for generators without buses, a count of one, a marker byte, five
  // floats and eight 32-bit integers. The floats are the initial, minimum and maximum angle in
  // radians, then the minimum and maximum frequency deviation per unit. The order of the writes is
  // the format, so they cannot be rearranged.
  TKyMemoryStream s;
  s.WriteValue(std::uint16_t{2});
  s.WriteValue(std::int32_t{1});
  s.WriteValue(std::uint8_t{1});
  for (float v : {0.1F, 0.05F, 0.2F, -0.002F, 0.001F}) s.WriteValue(v);
  for (int i = 0; i < 8; ++i) s.WriteValue(std::int32_t{0});
  s.SetPosition(0);
  std::string error;
  ASSERT_TRUE(linked.ReadEngineSummaries(s, error)) << error;
  const TKyTXGen& gen = *linked.Gen(1);
  // At 50 Hz the deviations become -0.002 * 50 = -0.1 Hz and 0.001 * 50 = 0.05 Hz, and the larger
  // magnitude is 0.1. The angle increase is 0.2 - 0.1 = 0.1 rad, shown in degrees. The largest
  // change is measured from the initial angle, so it is 0.1 as well and not the span of 0.15.
  const TRow genRows[] = {
      {2765, 0, "Minimum Freq, Hz", -0.1},
      {2765, 1, "Maximum Freq, Hz", 0.05},
      {2765, 2, "Maximum Abs Hz", 0.1},
      {2764, 3, "Maximum Angle Increase", 0.1 * 57.29577951308232},
      {2764, 5, "Maximum Angle Change", 0.1 * 57.29577951308232},
  };
  for (const TRow& r : genRows) {
    double value = 0;
    ASSERT_TRUE(gen.MinMaxValue(r.Field, r.Location, value)) << r.Header;
    EXPECT_NEAR(value, r.Value, 1e-5) << r.Header;
    EXPECT_EQ(TKyTXGen::Header(r.Field, r.Location), r.Header);
  }
}

// The records answer grids through the field protocol: their own minimum and maximum fields
// with their headers, the fields the engine classes list from the engine objects (not
// available without one), and every other field from the case element with its caption
// prefixed by the case class's name.
TEST_F(Case9Map, DisplayRecordsAnswerTheFieldProtocol) {
  TTSMapPowerSystem map(Ps, Ps.TSSolution());
  auto engine = LinkedEngine(Ps, map);
  ASSERT_FALSE(map.LoadRecords.empty());
  ASSERT_FALSE(map.BranchRecords.empty());
  ASSERT_GT(map.StateCount(), 0);
  // These references stay in use after the unlink at the end of the test, which relies on the map
  // keeping its records.
  TKyTxBus& bus = *map.BusRecords[0];
  TKyTXGen& gen = *map.GenRecords[0];
  const TKyTxState& state = *map.StateRecords[0];
  // The initial value is left as it is, so the volt drop row below expects 0 - 0.7 = -0.700: the
  // drop is signed and not cut off at zero.
  bus.Summary.MinimumValue = 0.7F;
  bus.Summary.TimeOfMaximum = SecondsToMinuteMicros(0.15);
  // The count is set to 7 with a single eigenvalue stored, so the two can be told apart: field
  // 3029 shows the count, while field 3031 has text at location 1 and is blank at location 2.
  gen.Summary.EigenvalueCount = 7;
  gen.Summary.Eigenvalues = {{-1.5, 2.25}};

  const struct {
    const TKyObject* Record;
    const char* Type;
  } types[] = {{&bus, "KYTXBUS"},
               {&gen, "KYTXGEN"},
               {&state, "KYTXSTATE"},
               {map.LoadRecords[0].get(), "KYTXLOAD"},
               {map.BranchRecords[0].get(), "KYTXBRANCH"}};
  for (const auto& t : types) EXPECT_EQ(t.Record->objectName(), t.Type);
  EXPECT_EQ(TKyTXDCLine::StaticClass().objectName(), "KYTXDCLINE");
  EXPECT_EQ(TKyTXMTDCLine::StaticClass().objectName(), "KYTXMTDCLINE");
  EXPECT_EQ(TKyTXMTDCConverter::StaticClass().objectName(), "KYTXMTDCConvertBus");

  // The records hold their engine object through a base pointer. The casts are valid because a bus
  // record is linked to a bus object and a generator record to a generator object.
  const auto* engineBus = static_cast<const TTxBusObject*>(bus.EngineObject);
  const auto* engineGen = static_cast<const TTxGenObject*>(gen.EngineObject);
  const TKyObject& caseGen = *gen.CaseElement;
  const TKyObject& caseLoad = *map.LoadRecords[0]->CaseElement;
  // Fields passed on to the case element have the class name and a backslash before their caption
  // in the list of available fields, but their column header stays without the prefix. The rows
  // therefore keep caption and header apart.
  const std::u16string genPrefix = caseGen.Class().objectNamePretty() + u"\\";
  const std::u16string loadPrefix = caseLoad.Class().objectNamePretty() + u"\\";
  int ignored = 0;
  struct TRow {
    const TKyObject* Record;
    std::uint16_t Field;
    int Location;
    std::u16string Caption;  // of SGGetFieldAvail
    std::u16string Header;
    int Highest;
    std::string Text;  // width 8, 3 decimals
  };
  // Expected texts are literals where the summary set above decides them, and are otherwise read
  // directly from the engine object, the case element or the state. A row thus checks both which
  // source answers and how the value is formatted.
  const TRow rows[] = {
      {&bus, 2766, 0, u"Minimum Volt", u"Minimum Volt", 5, "   0.700"},
      {&bus, 2766, 3, u"Maximum Volt Drop", u"Maximum Volt Drop", 5, "  -0.700"},
      {&bus, 2998, 1, u"Time Max Volt", u"Time Max Volt", 0, "   0.150"},
      {&bus, 1178, 0, u"Freq. Deviation (Hz)", u"Freq. Deviation (Hz)", 0,
       FormatRealWithDecimals(8, 3, engineBus->FieldValue(1178, 0))},
      {&bus, 2229, 0, UTF8ToWide(TxFieldName(2229)), UTF8ToWide(TxFieldName(2229)), 0,
       FormatRealWithDecimals(8, 3, engineBus->FieldValue(2229, 0))},
      {&gen, 2765, 2, u"Maximum Abs Hz", u"Maximum Abs Hz", 2, "   0.000"},
      {&gen, 2761, 0, UTF8ToWide(TxFieldName(2761)), UTF8ToWide(TxFieldName(2761)), 0,
       FormatRealWithDecimals(8, 3, engineGen->FieldValue(2761, 0))},
      {&gen, 3029, 0, FieldTypeCaption(3029), FieldTypeCaption(3029), 0, "       7"},
      {&gen, 3031, 1, u"Eigenvalue 1", u"Eigenvalue 1", 1, ComplexToStr(8, 3, -1.5, 2.25)},
      {&gen, 3031, 2, u"Eigenvalue 2", u"Eigenvalue 2", 1, ""},
      {&gen, 3032, 0, FieldTypeCaption(3032), FieldTypeCaption(3032), 0, "NO "},
      {&gen, KyFieldGenMW, 0, genPrefix + caseGen.Class().SGGetFieldAvail(KyFieldGenMW, 0, ignored, nullptr),
       caseGen.Class().SGGetColHeader(KyFieldGenMW, 0, nullptr), 0, caseGen.SGGetField(KyFieldGenMW, 0, 8, 3)},
      {map.LoadRecords[0].get(), KyFieldLoadMW, 0,
       loadPrefix + caseLoad.Class().SGGetFieldAvail(KyFieldLoadMW, 0, ignored, nullptr),
       caseLoad.Class().SGGetColHeader(KyFieldLoadMW, 0, nullptr), 0, caseLoad.SGGetField(KyFieldLoadMW, 0, 8, 3)},
      {&state, 2749, 0, u"State Name", u"State Name", 0, state.FieldText(2749, 8, 3)},
      {&state, 2507, 0, u"Value", u"Value", 0, state.FieldText(2507, 8, 3)},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(std::to_string(r.Field) + ":" + std::to_string(r.Location) + " " + r.Record->objectName());
    // Starting at -1 makes a call that leaves the output untouched fail, even in the rows that
    // expect 0.
    int highest = -1;
    EXPECT_EQ(r.Record->Class().SGGetFieldAvail(r.Field, r.Location, highest, nullptr), r.Caption);
    EXPECT_EQ(highest, r.Highest);
    EXPECT_EQ(r.Record->Class().SGGetColHeader(r.Field, r.Location, nullptr), r.Header);
    EXPECT_EQ(r.Record->SGGetField(r.Field, r.Location, 8, 3), r.Text);
  }
  bool valid = false;
  // The value is compared with the integrator's own entry at the record's state index, so a wrong
  // index shows up as a wrong number.
  EXPECT_DOUBLE_EQ(static_cast<double>(state.SGGetValue(2507, 0, 0, valid)),
                   engine->Integrator().GetState(state.StateIndex));
  EXPECT_TRUE(valid);
  EXPECT_DOUBLE_EQ(static_cast<double>(gen.SGGetValue(KyFieldGenMW, 0, 0, valid)),
                   static_cast<double>(caseGen.SGGetValue(KyFieldGenMW, 0, 0, valid)));
  EXPECT_TRUE(valid);
  gen.Summary.EigenCalculated = true;
  EXPECT_EQ(gen.SGGetField(3032, 0, 8, 3), "YES");

  // Times in cycles: seconds times the nominal frequency, with one decimal.
  Ps.TSSolution().Options().ShowTimesInCycles = 1;
  // In cycles the requested three decimals give way to one. At a nominal 60 Hz, for example, 0.15
  // s reads as 9.0.
  EXPECT_EQ(bus.SGGetField(2998, 1, 8, 3), FormatRealWithDecimals(8, 1, 0.15 * TTSSolution::Frequency()));
  // The option is put back so that the remaining checks run with times in seconds again.
  Ps.TSSolution().Options().ShowTimesInCycles = 0;

  // Without an engine object the engine's fields are not available; the case still answers.
  map.Unlink();
  EXPECT_EQ(bus.SGGetField(1178, 0, 8, 3), "");
  bus.SGGetValue(1178, 0, 0, valid);
  // The flag was left true by the earlier calls, so it can be false here only if this call has
  // written it.
  EXPECT_FALSE(valid);
  EXPECT_EQ(gen.SGGetField(KyFieldGenMW, 0, 8, 3), caseGen.SGGetField(KyFieldGenMW, 0, 8, 3));
}

TEST_F(Case9Map, SavedSummariesRoundTripAndBoundTheirCounts) {
  TTSMapPowerSystem map(Ps, Ps.TSSolution());
  // The block of the engine's message: flags (buses, generators), then each kind's count.
  TKyMemoryStream empty;
  std::string error;
  empty.WriteValue(std::uint16_t{3});
  empty.WriteValue(std::int32_t{0});
  empty.WriteValue(std::int32_t{0});
  empty.SetPosition(0);
  ASSERT_TRUE(map.CreateFromResults(230, empty, error)) << error;
  // The block held no summaries, yet there are three generators: the records come from the case,
  // and the stream merely fills them.
  ASSERT_EQ(map.GenCount(), 3);
  // Position 1 of the vector is Gen(2) and position 8 is Bus(9) in the checks below. Setting
  // records away from the first one shows up a shift by one between writing and reading.
  map.GenRecords[1]->Summary.MaximumAngle = 0.75F;
  map.GenRecords[1]->Summary.MaximumFrequency = 0.3F;
  map.GenRecords[1]->Summary.TimeOfMaximumAngle = SecondsToMinuteMicros(0.4);
  map.BusRecords[8]->Summary.MinimumValue = 0.25F;
  TKyMemoryStream saved;
  ASSERT_TRUE(map.WriteSummaries(saved, 230));
  TTSMapPowerSystem read(Ps, Ps.TSSolution());
  saved.SetPosition(0);
  ASSERT_TRUE(read.CreateFromResults(230, saved, error)) << error;
  // The reader has to use up exactly what the writer produced. A field added to one side alone
  // would leave bytes over or run short, and would misplace whatever follows in a larger stream.
  EXPECT_EQ(saved.Position(), saved.Size());
  EXPECT_EQ(read.Gen(2)->Summary.MaximumAngle, 0.75F);
  EXPECT_NEAR(read.Gen(2)->Summary.MaximumFrequency, 0.3F, 1e-6);
  // 0.4 s is 400000 microseconds.
  EXPECT_EQ(read.Gen(2)->Summary.TimeOfMaximumAngle.Micros, 400000);
  EXPECT_EQ(read.Bus(9)->Summary.MinimumValue, 0.25F);

  // More summaries than the case has generators: the extra ones are read and dropped.
  TKyMemoryStream more;
  more.WriteValue(std::uint16_t{2});
  more.WriteValue(std::int32_t{5});
  for (int g = 0; g < 5; ++g) {
    // Every float of summary g has the value g, so the third generator must read 2.0, while
    // summaries 3 and 4 find no record.
    more.WriteValue(std::uint8_t{1});
    for (int v = 0; v < 5; ++v) more.WriteValue(static_cast<float>(g));
  }
  more.SetPosition(0);
  // At version 228 a generator summary is the marker byte and five floats, without the integers
  // that follow them in the engine's message. Read with a longer layout, these bytes would not
  // line up.
  ASSERT_TRUE(read.CreateFromResults(228, more, error)) << error;
  EXPECT_EQ(read.GenCount(), 3);
  EXPECT_EQ(read.Gen(3)->Summary.MaximumAngle, 2.0F);

  // A count beyond the bytes left is refused and leaves no summaries.
  TKyMemoryStream damaged;
  damaged.WriteValue(std::uint16_t{2});
  // One million summaries are announced with a single byte behind the count, so the count has to
  // be checked against the bytes left before it is relied on.
  damaged.WriteValue(std::int32_t{1000000});
  damaged.WriteValue(std::uint8_t{1});
  damaged.SetPosition(0);
  EXPECT_FALSE(read.CreateFromResults(230, damaged, error));
  EXPECT_FALSE(error.empty());
  // This map held 2.0 here from the previous read. The zero shows that a refused stream also
  // clears older summaries, while the records stay in place.
  EXPECT_EQ(read.Gen(3)->Summary.MaximumAngle, 0.0F);
}

// The engine's results message every few steps of a run: each summary reaches the record of
// its engine object, for the map's engine of the moment, and one beyond the engine's objects
// is read and dropped.
TEST_F(Case9Map, EngineSummariesReachTheRecordOfTheirTwinAfterTheMapIsRebuilt) {
  TTSMapPowerSystem map(Ps, Ps.TSSolution());
  // Builds a message in the engine's own order, with base + i as the minimum voltage of bus i and
  // the maximum angle of generator i, counted from 0. Every summary of a kind is then
  // distinguishable, and one that lands on the wrong record is noticed.
  const auto message = [](const TTxPowerSystem& ps, float base) {
    TKyMemoryStream s;
    s.WriteValue(std::uint16_t{3});
    s.WriteValue(static_cast<std::int32_t>(ps.BusCount()));
    for (int i = 0; i < ps.BusCount(); ++i) {
      s.WriteValue(std::uint8_t{1});
      for (float v : {1.0F, base + static_cast<float>(i), 1.1F}) s.WriteValue(v);
      for (int t = 0; t < 4; ++t) s.WriteValue(std::int32_t{0});
    }
    // The count is one more than the engine has, and the loop below runs with <= to match it. The
    // two must change together or the stream no longer fits its count.
    s.WriteValue(static_cast<std::int32_t>(ps.GeneratorCount() + 1));
    for (int i = 0; i <= ps.GeneratorCount(); ++i) {
      s.WriteValue(std::uint8_t{1});
      for (float v : {0.0F, -1.0F, base + static_cast<float>(i), 0.0F, 0.0F}) s.WriteValue(v);
      for (int t = 0; t < 8; ++t) s.WriteValue(std::int32_t{0});
    }
    s.SetPosition(0);
    return s;
  };
  // Looks records up by their engine object and not by position, since the message follows the
  // engine's order and the case's records need not. Engine indices start at 1 and the message
  // values at 0: with base 20, generator 3 must hold 22.
  const auto expectEachTwin = [&map](const TTxPowerSystem& ps, float base) {
    ASSERT_EQ(map.GenCount(), ps.GeneratorCount());
    ASSERT_EQ(map.BusCount(), ps.BusCount());
    for (int i = 1; i <= ps.GeneratorCount(); ++i) {
      const auto record = std::find_if(map.GenRecords.begin(), map.GenRecords.end(),
                                       [&](const auto& r) { return r->EngineObject == ps.GeneratorByIndex(i); });
      // A fatal check leaves just this lambda, but it does so before the end iterator would be
      // dereferenced on the next line.
      ASSERT_NE(record, map.GenRecords.end()) << "generator " << i;
      EXPECT_EQ((*record)->Summary.MaximumAngle, base + static_cast<float>(i - 1)) << "generator " << i;
    }
    for (int i = 1; i <= ps.BusCount(); ++i) {
      const auto record = std::find_if(map.BusRecords.begin(), map.BusRecords.end(),
                                       [&](const auto& r) { return r->EngineObject == ps.BusByIndex(i); });
      ASSERT_NE(record, map.BusRecords.end()) << "bus " << i;
      EXPECT_EQ((*record)->Summary.MinimumValue, base + static_cast<float>(i - 1)) << "bus " << i;
    }
  };
  std::string error;
  auto first = LinkedEngine(Ps, map);
  // The second message has higher values than the first. A bus minimum merged with the earlier one
  // would stay at 10, so reading 20 proves that a new message replaces the old values.
  for (float base : {10.0F, 20.0F}) {
    TKyMemoryStream s = message(first->PowerSystemOf(), base);
    ASSERT_TRUE(map.ReadEngineSummaries(s, error)) << error;
    expectEachTwin(first->PowerSystemOf(), base);
  }
  // A new engine: the records are made again for its objects.
  auto second = LinkedEngine(Ps, map);
  // The first engine is freed after the map has been rebuilt for the second. From here on a record
  // still pointing to an object of the first engine would be matched by no lookup.
  first.reset();
  TKyMemoryStream s = message(second->PowerSystemOf(), 30.0F);
  ASSERT_TRUE(map.ReadEngineSummaries(s, error)) << error;
  expectEachTwin(second->PowerSystemOf(), 30.0F);
}

}  // namespace ts_map_power_system_test
}  // namespace ky

namespace ky {
namespace ts_map_power_system_test {

// A case whose section carries its stored results, read again: a new run set-up's map holds
// every generator and bus with the stored run's extremes, and those are the extremes of the
// stored rows themselves (after the last event, where the engine's tracking starts).
TEST_F(Case9Map, ACaseReadAgainShowsItsStoredRunsSummaries) {
  AddFaultAtBus8();
  TTSSolution& solution = Ps.TSSolution();
  solution.Options().EndTime = SecondsToMinuteMicros(1.0);
  solution.Options().StorageOption = 1;
  // Columns must be stored for every generator and bus, because the extremes are later recomputed
  // from them; an element without a column would have nothing to compare with.
  for (TGen* gen : Ps.Gens()) gen->SetResultSavingFlag(KyFieldTypeTSSaveAll, true);
  for (TBus* bus : Ps.Buses()) bus->SetResultSavingFlag(KyFieldTypeTSSaveAll, true);
  std::string error;
  // (The pair's machines separate after this fault: the run goes on to its end all the same.)
  ASSERT_TRUE(RunTransientStabilityStudy(solution, -1, {}, error, true)) << error;
  TKyMemoryStream section;
  ASSERT_TRUE(solution.WriteTSOptions(section, 230, error)) << error;
  // The results in memory are dropped before the section is read, so what the solution holds
  // afterwards comes from the section and not from the run just made.
  solution.ReleaseResults();
  section.SetPosition(0);
  ASSERT_TRUE(solution.ReadTSOptions(section, 230, error)) << error;
  const TTSResults* store = solution.Results();
  ASSERT_NE(store, nullptr);
  // The extremes of a stored column after the last event (0.18 s).
  const auto extremes = [store](const TKyObject* element, std::uint16_t field, double& low, double& high) {
    // The starting values lie far outside any real result. If no column matches, they remain and
    // the comparisons below fail instead of passing unnoticed.
    low = 1e30;
    high = -1e30;
    for (int c = 1; c <= store->ColumnCount(); ++c) {
      if (store->ColumnElement(c) != element || store->ColumnField(c) != field) continue;
      const std::vector<double> values = store->ColumnValues(c);
      for (std::size_t i = 0; i < values.size(); ++i) {
        // Columns and time points count from 1 and the values of a column from 0, so value i
        // belongs to time point i + 1. A row at exactly 0.18 s is left out too.
        if (store->TimePoint(static_cast<int>(i) + 1)->TimeSeconds() <= 0.18) continue;
        low = std::min(low, values[i]);
        high = std::max(high, values[i]);
      }
    }
  };
  TTSRunSetup reopened(solution);
  const TTSMapPowerSystem& map = reopened.Map();
  // No engine is linked to this map, so its summaries can only have come from the stored results.
  ASSERT_FALSE(map.Linked());
  ASSERT_EQ(map.GenCount(), Ps.GenCount());
  ASSERT_EQ(map.BusCount(), Ps.BusCount());
  for (int i = 1; i <= map.GenCount(); ++i) {
    const TKyTXGen& g = *map.Gen(i);
    SCOPED_TRACE(g.CaseElement->whoAmI(0, 0));
    ASSERT_TRUE(g.Summary.Recorded);
    double low = 0, high = 0;
    // Angles are stored in degrees, speeds as deviations in rad/s.
    extremes(g.CaseElement, 2184, low, high);
    // The summary keeps angles in radians, so it is converted to degrees before it is compared
    // with the stored column.
    EXPECT_NEAR(g.Summary.MinimumAngle * 57.29577951308232, low, 1e-3);
    EXPECT_NEAR(g.Summary.MaximumAngle * 57.29577951308232, high, 1e-3);
    // Guards against a trivial match: a summary with equal extremes would mean that no swing was
    // recorded.
    EXPECT_LT(g.Summary.MinimumAngle, g.Summary.MaximumAngle);
    extremes(g.CaseElement, 2185, low, high);
    // Dividing rad/s by 2 pi gives Hz, the unit of the summary: a stored deviation of 6.283 rad/s
    // is about 1 Hz.
    EXPECT_NEAR(g.Summary.MaximumFrequency, high / (2.0 * 3.14159265358979323846), 1e-5);
    EXPECT_NEAR(g.Summary.MinimumFrequency, low / (2.0 * 3.14159265358979323846), 1e-5);
  }
  for (int i = 1; i <= map.BusCount(); ++i) {
    const TKyTxBus& b = *map.Bus(i);
    double low = 0, high = 0;
    // Voltages need no conversion: the stored column and the summary have the same unit, so the
    // tolerance has to cover little more than float rounding.
    extremes(b.CaseElement, 2229, low, high);
    EXPECT_NEAR(b.Summary.MinimumValue, low, 1e-6) << b.CaseElement->whoAmI(0, 0);
    EXPECT_NEAR(b.Summary.MaximumValue, high, 1e-6) << b.CaseElement->whoAmI(0, 0);
  }
}

}  // namespace ts_map_power_system_test
}  // namespace ky
