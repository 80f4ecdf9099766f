// Shortening bus names for fixed-width formats (distinct names, equal names kept equal, a
// shortened name never taking another bus's name), restoring them exactly, and finding a bus
// from a fixed-column name and kV field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/buses/Bus.h"

namespace ky {
namespace bus_name_shortening_test {

void AddBuses(TPowerSystem& ps, const std::vector<std::string>& names, float kv = 138) {
  if (!ps.GetAreaByNumber(1)) ps.AddArea(nullptr, 1, 0, 0, nullptr, 0, "A");
  if (ps.ZoneCount() == 0) ps.AddZone(nullptr, 1, false, "Z");
  int number = ps.BusCount() + 1;
  for (const std::string& name : names)
    ps.InsertBus(new TBus(&ps, name, number++, 1, 1, KyBusTypeLoad, 1.0, 0.0, kv, 0, 0), true);
}

std::vector<std::string> Names(const TPowerSystem& ps) {
  std::vector<std::string> out;
  for (const TBus* bus : ps.Buses()) out.push_back(bus->GetName());
  return out;
}

TEST(BusNameShorteningTest, NamesBecomeDistinctWithinTheWidthAndComeBack) {
  struct TRow {
    const char* Name;
    std::vector<std::string> Before;
    std::vector<std::string> After;
  };
  const TRow rows[] = {
      {"a shared prefix counts up", {"SUBSTATION B", "SUBSTATIONS", "SUBSTATION A"},
       {"SUBSTA~2", "SUBSTA~3", "SUBSTA~1"}},
      {"equal names stay equal", {"LONGBUSNAME1", "LONGBUSNAME1"}, {"LONGBU~1", "LONGBU~1"}},
      {"short names stay", {"ALPHA", "BETA 12"}, {"ALPHA", "BETA 12"}},
      // A name of the width is kept and restarts the count; the name after it would take
      // the first one's new name and takes the next instead.
      {"the width restarts the count", {"ABCDEFAAAA", "ABCDEFGH", "ABCDEFZZZZ"},
       {"ABCDEF~1", "ABCDEFGH", "ABCDEF~2"}},
      {"never another bus's name", {"SUBSTA~1", "SUBSTATION A"}, {"SUBSTA~1", "SUBSTA~2"}},
      {"from ~10 one character fewer",
       {"NAMELONG01", "NAMELONG02", "NAMELONG03", "NAMELONG04", "NAMELONG05", "NAMELONG06", "NAMELONG07",
        "NAMELONG08", "NAMELONG09", "NAMELONG10"},
       {"NAMELO~1", "NAMELO~2", "NAMELO~3", "NAMELO~4", "NAMELO~5", "NAMELO~6", "NAMELO~7", "NAMELO~8", "NAMELO~9",
        "NAMEL~10"}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TOPFSystem ps("names");
    AddBuses(ps, row.Before);
    const std::vector<std::string> before = Names(ps);
    EXPECT_EQ(ps.HasBusNameLongerThan(8), before != row.After);
    TPowerSystem::TSavedBusNames saved;
    ps.ShortenBusNames(8, &saved);
    EXPECT_EQ(Names(ps), row.After);
    EXPECT_FALSE(ps.HasBusNameLongerThan(8));
    ps.RestoreBusNames(&saved);
    EXPECT_EQ(Names(ps), before);
    ps.RestoreBusNames(nullptr);
  }
  // The look-ups follow the new names.
  TOPFSystem ps("lookup");
  AddBuses(ps, {"SUBSTATION A"});
  ps.GetBusByName("SUBSTATION A");
  ps.ShortenBusNames(8, nullptr);
  EXPECT_EQ(ps.GetBusByName("SUBSTA~1"), ps.Buses()[0]);
}

TEST(BusNameShorteningTest, FixedColumnFieldsFindTheBusByNameAndKV) {
  TOPFSystem ps("columns");
  AddBuses(ps, {"ALPHA"}, 138);
  AddBuses(ps, {"BETA LONG"}, 69);
  struct TRow {
    const char* Text;
    int Bus;  // 1-based table position, 0 for none
  };
  const TRow rows[] = {
      {"ALPHA   138.0", 1}, {"ALPHA   138", 1},  {"ALPHA   69.0", 0},
      {"BETA LONG   69.0", 2}, {"BETA LONG   x", 0}, {"ALPHA", 0},
  };
  for (const TRow& row : rows)
    EXPECT_EQ(ps.FindBusByNameKVColumns(row.Text), row.Bus ? ps.Buses()[static_cast<std::size_t>(row.Bus - 1)] : nullptr)
        << row.Text;
}

}  // namespace bus_name_shortening_test
}  // namespace ky
