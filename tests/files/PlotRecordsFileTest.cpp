// Case information plots of a case's data model through auxiliary data and the native case
// file. The program's record services are stood in for: the model makes its plot list
// through them.
#include <gtest/gtest.h>

#include <sstream>

#include "files/NativeCaseFile.h"
#include "files/AuxFileLoader.h"
#include "files/NativeCaseFixture.h"
#include "files/PlotDefinitionsAux.h"

#include <filesystem>
#include "foundation/KyStream.h"
#include "objects/KyDataModelHooks.h"
#include "plots/CaseInfoPlots.h"
#include "support/PlotServices.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

using test::kEveryKindCase;
using test::LoadIntoCase;
using test::ReadIntoFreshCase;
using test::TPlotServices;

// Every record's file fields, the way the DATA sections carry them.
std::string PlotSections(TKyPlotList& list) {
  // Builds one DATA section per record class, with the header and the columns taken from the same
  // field list so that they cannot drift apart. The result serves both as text to load and as a
  // snapshot for comparing two plot lists.
  std::ostringstream out;
  // The two arrays run in parallel: the class and the kind at one index must describe the same
  // records, or the fields of one class would be asked of another.
  const TKyObjectClass* classes[] = {&TKyPlot::StaticClass(), &TKySubPlot::StaticClass(),
                                     &TKyVertAxisGroup::StaticClass(), &TKyPlotSeries::StaticClass()};
  const TKyPlotRecordKind kinds[] = {TKyPlotRecordKind::Plot, TKyPlotRecordKind::SubPlot,
                                     TKyPlotRecordKind::VertAxisGroup, TKyPlotRecordKind::Series};
  for (int k = 0; k < 4; ++k) {
    TSGFieldList fields;
    classes[k]->addFileFormatFields(fields);
    out << "DATA (" << classes[k]->objectName() << ", [";
    for (int i = 0; i < fields.Count(); ++i)
      out << (i ? ", " : "") << KyObjectFieldVariableName(fields.GetField(i)->FieldType, fields.GetField(i)->Location);
    out << "])\n{\n";
    for (TKyObject* record : list.Records(kinds[k])) {
      for (int i = 0; i < fields.Count(); ++i) {
        const TSGFieldTypeBusLoc* f = fields.GetField(i);
        // Negative decimals become 0 before the cast, since -1 as an unsigned byte would turn into
        // 255.
        const int decimals = f->Decimals < 0 ? 0 : f->Decimals;
        // Values are quoted but inner quotes are not doubled, so field texts may hold commas, as
        // in "Loads, MW", but must not hold quotes.
        out << (i ? ", " : "") << '"' << record->SGGetField(f->FieldType, f->Location, 0, std::uint8_t(decimals)) << '"';
      }
      out << "\n";
    }
    out << "}\n";
  }
  return out.str();
}

// Meant for a case made while a TPlotServices is alive, since the model makes its plot list
// through those services. That is why the tests create the services before their cases.
TKySGPlotList& PlotsOf(TPowerSystem& ps) {
  auto* list = dynamic_cast<TKySGPlotList*>(ps.Plots());
  EXPECT_NE(list, nullptr);
  return *list;
}

TEST(PlotRecordsFile, CaseInformationPlotsTravelThroughAuxiliaryDataAndTheCaseFile) {
  TPlotServices services;
  TOPFSystem source("Plots");
  LoadIntoCase(source, kEveryKindCase);
  TKySGPlotList& plots = PlotsOf(source);
  TKySubPlot* sub = plots.GetSubPlot("Bus Voltages", "2");
  sub->SetObjectType(source.FindObjectClass("Bus", false), nullptr);
  sub->SortField = 3;
  sub->SortOrder = 1;
  sub->HorizontalField = 1;
  sub->Title = {true, "Voltages", 14};
  sub->SetRectangle(0, 50, 12.5f, 100);
  sub->Plot()->SetTileMode(2);
  // A second subplot beside "2", so that the plot has more than one to carry over.
  sub->Plot()->AddSubPlotNumbered(1);
  TKyPlotSeries* series = plots.AddSeries(sub->AddAxisGroupNumbered(1), nullptr, 0, 3);
  series->SymbolEvery = 3;
  series->SymbolType = 12;
  series->DashStyle = 2;
  plots.AddSeries(sub->AddAxisGroupNumbered(2), nullptr, 0, 5)->Style = 0;
  // Taken once from the source and used as the reference for both routes below.
  const std::string sections = PlotSections(plots);

  // Auxiliary data make the same records.
  TOPFSystem fromAux("Aux");
  // The case itself is loaded first, so the plot sections arrive in a model with the same contents
  // as the source.
  LoadIntoCase(fromAux, kEveryKindCase);
  LoadIntoCase(fromAux, sections);
  EXPECT_EQ(PlotSections(PlotsOf(fromAux)), sections);
  ASSERT_NE(PlotsOf(fromAux).FindSubPlot("Bus Voltages", "2"), nullptr);
  EXPECT_EQ(PlotsOf(fromAux).FindSubPlot("Bus Voltages", "2")->ObjectType, sub->ObjectType);

  // And so does the native case file, which also keeps what the sections leave out.
  TKyMemoryStream stream;
  std::string error;
  ASSERT_TRUE(WriteBinaryCase(stream, source, 230, TNativeCaseForm::Standard, error)) << error;
  TOPFSystem read("Read");
  // Reading uses a new stream built from the written bytes, apart from the one whose position the
  // writing has moved.
  TKyMemoryStream in(stream.Bytes());
  TNativeCaseReadOptions options;
  options.ApplySettings = false;
  TNativeCaseReadResult result;
  ASSERT_TRUE(ReadBinaryCase(in, read, options, result)) << result.ErrorText;
  EXPECT_EQ(PlotSections(PlotsOf(read)), sections);
  // Some values are also read straight from the record, because equal sections say nothing about
  // fields they do not list.
  const TKySubPlot* back = PlotsOf(read).FindSubPlot("Bus Voltages", "2");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->HorizontalField, 1);
  EXPECT_EQ(back->SortField, 3);
  EXPECT_EQ(back->ObjectType, read.FindObjectClass("Bus", false));
}

TEST(PlotRecordsFile, SavedDefinitionsGetTheirExtensionAndReloadEqual) {
  TPlotServices services;
  TOPFSystem source("Plots");
  LoadIntoCase(source, kEveryKindCase);
  // The comma in the plot name checks that key texts are quoted in the saved file.
  TKySubPlot* sub = PlotsOf(source).GetSubPlot("Loads, MW", "1");
  sub->SetObjectType(source.FindObjectClass("Load", false), nullptr);
  sub->SortOrder = 2;
  PlotsOf(source).AddSeries(sub->AddAxisGroup(), nullptr, 0, 3)->Color = 0x00AA00;
  const std::filesystem::path folder = ky::test::UniqueTempPath("ky_plot_definitions_test");
  std::filesystem::create_directories(folder);
  std::string error, written;
  // The path is given without an extension; the saver adds it and reports the full name through
  // the last argument, so "plots" comes back as "plots.aux". The load below uses that reported
  // name.
  ASSERT_TRUE(SavePlotDefinitionsAux((folder / "plots").string(), source, error, &written)) << error;
  EXPECT_EQ(written, (folder / "plots.aux").string());
  ASSERT_TRUE(std::filesystem::exists(folder / "plots.aux"));
  TOPFSystem read("Read");
  LoadIntoCase(read, kEveryKindCase);
  TKyGenericDataModel* model = &read;
  ASSERT_TRUE(LoadAuxFile(written, model, KyAuxFileKindAux, nullptr, error)) << error;
  EXPECT_EQ(PlotSections(PlotsOf(read)), PlotSections(PlotsOf(source)));
  std::filesystem::remove_all(folder);
}

TEST(PlotRecordsFile, ACaseWithoutPlotListPassesTheBlockOverWithOneLine) {
  // Declared outside the block so that the bytes outlive the services and the source case.
  std::vector<std::uint8_t> bytes;
  {
    TPlotServices services;
    TOPFSystem source("Plots");
    LoadIntoCase(source, kEveryKindCase);
    // One plot is enough to give the file a plot record that the reader has to deal with.
    PlotsOf(source).AddPlot("Kept");
    TKyMemoryStream stream;
    std::string error;
    ASSERT_TRUE(WriteBinaryCase(stream, source, 230, TNativeCaseForm::Standard, error)) << error;
    bytes = stream.Bytes();
  }
  // The services ended with the block above, so the case made here has no plot list to read into.
  const TNativeCaseReadResult result = ReadIntoFreshCase(bytes);
  EXPECT_EQ(result.Code, KyCaseReadOK) << result.ErrorText;
  // The read still succeeds, and the block passed over counts as exactly one warning.
  EXPECT_EQ(result.Warnings, 1);
}

}  // namespace
}  // namespace ky
