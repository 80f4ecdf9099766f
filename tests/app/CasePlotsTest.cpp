// The case information plots of a case made after the program's start-up: the case keeps a
// plot list, whose records travel through auxiliary files and the native case file, and
// whose sub-plots find their filters in the program's filter list.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/AppStartup.h"
#include "case/OPFSystem.h"
#include "files/NativeCaseFile.h"
#include "files/NativeCaseFixture.h"
#include "files/PlotDefinitionsAux.h"
#include "foundation/KyStream.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "plots/CaseInfoPlots.h"
#include "plots/PlotFields.h"

namespace ky {
namespace case_plots_test {

// The filter list belongs to the whole program, while `source_` is made anew for each test. Tests
// compare filters by address, so a filter pointer is good only until the list is next cleared.
class CasePlotsTest : public ::testing::Test {
 protected:
  // The case below is made after the start-up.
  static void SetUpTestSuite() { RunProgramStartup(); }
  // Filters left by an earlier test would change counts and name lookups, so the list is emptied
  // before the case is loaded.
  void SetUp() override {
    KyFilterList().Clear();
    test::LoadIntoCase(source_, test::kEveryKindCase);
  }
  // Runs while `source_` still exists: the filters were built with its Bus class, and the
  // fixture's members are destroyed only after TearDown returns.
  void TearDown() override { KyFilterList().Clear(); }

  // Throws instead of using ASSERT, which needs a function returning void; the exception ends the
  // test before a null list is dereferenced.
  static TKySGPlotList& PlotsOf(TPowerSystem& ps) {
    auto* list = dynamic_cast<TKySGPlotList*>(ps.Plots());
    if (!list) throw std::runtime_error("the case has no plot list");
    return *list;
  }
  // The list takes ownership through the unique_ptr; the returned pointer is only borrowed.
  TFilter* AddBusFilter(const char* name) {
    return KyFilterList().Add(std::make_unique<TFilter>(source_.FindObjectClass("Bus", false), name));
  }
  static std::string Sections(TPowerSystem& ps) {
    std::ostringstream out;
    std::string error;
    EXPECT_TRUE(WritePlotDefinitionsAux(out, ps, error)) << error;
    return out.str();
  }
  static std::vector<std::uint8_t> CaseBytes(TPowerSystem& ps) {
    TKyMemoryStream stream;
    std::string error;
    EXPECT_TRUE(WriteBinaryCase(stream, ps, KyCaseFileVersion, TNativeCaseForm::Standard, error)) << error;
    return stream.Bytes();
  }
  // A failed ASSERT here leaves this helper only, and the calling test goes on; the callers' null
  // checks on the sub-plot then stop it.
  static void ReadCase(const std::vector<std::uint8_t>& bytes, TPowerSystem& into, bool applySettings) {
    TKyMemoryStream in(bytes);
    TNativeCaseReadOptions options;
    options.ApplySettings = applySettings;
    TNativeCaseReadResult result;
    ASSERT_TRUE(ReadBinaryCase(in, into, options, result)) << result.ErrorText;
  }

  TOPFSystem source_{"Plots"};
};

TEST_F(CasePlotsTest, AProgramCaseKeepsItsPlotsThroughAuxiliaryFilesAndTheCaseFile) {
  for (const char* type : {"Plot", "SubPlot", "PlotVertAxisGroup", "PlotSeries"})
    EXPECT_NE(source_.FindObjectClass(type, false), nullptr) << type;
  TKySGPlotList& plots = PlotsOf(source_);
  TFilter* high = AddBusFilter("High Volt");
  TKySubPlot* sub = plots.GetSubPlot("Bus Voltages", "2");
  sub->SetObjectType(source_.FindObjectClass("Bus", false), nullptr);
  sub->ObjectFilter = high;
  sub->SortField = 3;
  sub->SortOrder = 1;
  plots.AddSeries(sub->AddAxisGroup(), nullptr, 0, 3)->Color = 0x00AA00;
  // This text is the reference for both round trips: comparing whole texts covers everything the
  // writer puts out, not just the filter.
  const std::string sections = Sections(source_);
  // Without this check, texts that all lacked the filter name would still compare equal.
  ASSERT_NE(sections.find("High Volt"), std::string::npos);

  TOPFSystem fromAux("Aux");
  test::LoadIntoCase(fromAux, test::kEveryKindCase);
  test::LoadIntoCase(fromAux, sections);
  EXPECT_EQ(Sections(fromAux), sections);
  ASSERT_NE(PlotsOf(fromAux).FindSubPlot("Bus Voltages", "2"), nullptr);
  // The same address is expected because the list has not been cleared since `high` was added.
  EXPECT_EQ(PlotsOf(fromAux).FindSubPlot("Bus Voltages", "2")->ObjectFilter, high);

  TOPFSystem read("Read");
  ReadCase(CaseBytes(source_), read, false);
  EXPECT_EQ(Sections(read), sections);
  ASSERT_NE(PlotsOf(read).FindSubPlot("Bus Voltages", "2"), nullptr);
  EXPECT_EQ(PlotsOf(read).FindSubPlot("Bus Voltages", "2")->ObjectFilter, high);
}

TEST_F(CasePlotsTest, ASubPlotFilterNameFindsTheFilterOfItsObjectType) {
  TFilter* high = AddBusFilter("High Volt");
  // A second Bus filter makes the lookup choose by name; with one filter, taking whichever exists
  // would pass.
  AddBusFilter("Low Volt");
  TKySubPlot* sub = PlotsOf(source_).GetSubPlot("Buses", "1");
  sub->SetObjectType(source_.FindObjectClass("Bus", false), nullptr);
  struct TCase {
    const char* Text;
    const TKyObject* Before;
    const TKyObject* After;
    bool Taken;
  };
  // Each `Before` is picked to expose a wrong result: null ahead of a match, `high` ahead of
  // clearing, and `high` ahead of a refusal, so that a refusal which cleared the filter would
  // show.
  const TCase cases[] = {
      {"High Volt", nullptr, high, true},
      {"  high volt ", nullptr, high, true},   // trimmed, any case
      {"No Such Filter", high, high, false},   // names nothing: refused, the filter stays
      {"", high, nullptr, true},               // clears
  };
  for (const TCase& c : cases) {
    // Set again for each row, so no row depends on the one before it.
    sub->ObjectFilter = const_cast<TKyObject*>(c.Before);
    EXPECT_EQ(sub->PutData(plot_field::FilterName, c.Text, 0), c.Taken) << c.Text;
    EXPECT_EQ(sub->ObjectFilter, c.After) << c.Text;
  }
  sub->ObjectFilter = high;
  EXPECT_EQ(sub->SGGetField(plot_field::FilterName, 0, 0, 0), "High Volt");
}

// The file names the filter by its index in the filter list it carries; the program's list
// holds other filters when the file is opened, so that index means another place there.
TEST_F(CasePlotsTest, AFilterStoredByListIndexFindsTheFileOwnFilter) {
  AddBusFilter("First");
  TFilter* second = AddBusFilter("Second");
  TKySubPlot* sub = PlotsOf(source_).GetSubPlot("Buses", "1");
  sub->SetObjectType(source_.FindObjectClass("Bus", false), nullptr);
  sub->ObjectFilter = second;
  PlotsOf(source_).AddSeries(sub->AddAxisGroup(), nullptr, 0, 3);
  // Taken before the list is cleared, while the sub-plot's filter still exists; `second` is not
  // used after that.
  const std::vector<std::uint8_t> bytes = CaseBytes(source_);

  KyFilterList().Clear();
  AddBusFilter("Other");
  TOPFSystem read("Read");
  ReadCase(bytes, read, true);
  const TKySubPlot* back = PlotsOf(read).FindSubPlot("Buses", "1");
  ASSERT_NE(back, nullptr);
  // "Other" plus the file's "First" and "Second" make three: reading with settings applied adds to
  // the list and keeps what it held.
  ASSERT_EQ(KyFilterList().Count(), 3);
  // Looked up by name, since "Second" was second of two when written and now shares the list with
  // "Other".
  EXPECT_EQ(back->ObjectFilter, KyFilterList().FindByName(read.FindObjectClass("Bus", false), "Second"));
}

}  // namespace case_plots_test
}  // namespace ky
