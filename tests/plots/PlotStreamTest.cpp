/*
 * Saves a plot list to its binary stream form at several format versions, reads it back and checks
 * which values survive, then gives the loader damaged bytes. FillPlot builds the source list,
 * Bytes turns it into a raw record through a memory stream, and Load puts such a record into
 * another list. Both tests are made from these three steps and use the same version for writing
 * and reading, because the version decides which fields the record holds.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/KyStream.h"
#include "plots/PlotList.h"

namespace ky {
namespace {

// A family whose sub-plots chart sorted objects of a type.
class TSortedFamily : public TKyPlotFamily {
 public:
  bool HasObjectFilter() const override { return true; }
  bool HasObjectSort() const override { return true; }
  bool HasObject() const override { return false; }
};

// A plot with every stored value away from its default.
void FillPlot(TKyPlotList& list) {
  TKyPlot* plot = list.NewPlot("Voltages \xC3\xA9");
  plot->AutoShow = 2;
  plot->TileMode = 1;
  // The first sub-plot gets number 3, and the axis group below gets number 2, so a loader that
  // renumbered by position would be noticed.
  TKySubPlot* sub = plot->AddSubPlotNumbered(3);
  sub->SetVisible(false);
  sub->Title = {false, "Title", 14};
  sub->Footer = {true, "Foot", 9};
  // The first argument comes back as StoredLeft and the third as StoredTop, so the left and top
  // values are not next to each other.
  sub->SetRectangle(1.5f, 60, 2.25f, 70);
  sub->BackgroundColor = 0x102030;
  // The eight characters of this name are part of the expected size difference between versions
  // 221 and 220; another length changes that number.
  sub->AdvancedOptionsFile = "look.tee";
  sub->HorizontalAxis.Inverted = true;
  sub->HorizontalAxis.MaximumRound = true;
  sub->HorizontalAxis.Minimum = -3.5f;
  sub->HorizontalAxis.Caption.Text = "x";
  sub->HorizontalField = 17;
  sub->HorizontalLocation = 2;
  // This number lies past the field table, so it reads back as 0 even from versions that store it,
  // while the location and order set next come back unchanged.
  sub->SortField = 4000;
  sub->SortLocation = 5;
  sub->SortOrder = 3;
  TKyVertAxisGroup* group = sub->AddAxisGroupNumbered(2);
  group->Axis.Logarithmic = true;
  group->Axis.AutoMaximum = false;
  group->Axis.Maximum = 1.25f;
  group->Axis.Increment = 0.1f;
  TKyPlotSeries* s = group->AddSeries(nullptr, 42, nullptr, 1);
  s->Style = 0;
  s->Visible = false;
  s->DashStyle = 3;
  s->Thickness = 4;
  s->Stairs = 2;
  s->SymbolEvery = 6;
  s->SymbolType = 12;
  s->SymbolWidth = 8;
  s->SymbolHeight = 9;
  s->SymbolOffset = 5;  // not stored
}

std::string Bytes(const TKyPlotList& list, int version) {
  TKyMemoryStream stream;
  // A non-fatal check is needed here, because the ASSERT macros return without a value and this
  // function returns a string.
  EXPECT_TRUE(list.SaveToStream(stream, version));
  std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
  // Saving moves the position forward, so the stream is rewound before the record is read out.
  stream.SetPosition(0);
  stream.Read(bytes.data(), bytes.size());
  return bytes;
}

bool Load(TKyPlotList& list, const std::string& bytes, int version, std::string& error) {
  TKyMemoryStream stream;
  stream.Write(bytes.data(), bytes.size());
  stream.SetPosition(0);
  return list.LoadFromStream(stream, version, error);
}

TEST(PlotStream, EachVersionCarriesExactlyItsFields) {
  TSortedFamily family;
  TKyPlotList source(nullptr, &family);
  FillPlot(source);
  // 230 adds nothing over 223 in this test: both pass the same version conditions below.
  for (int version : {220, 221, 222, 223, 230}) {
    SCOPED_TRACE(version);
    TKyPlotList read(nullptr, &family);
    std::string error;
    const std::string bytes = Bytes(source, version);
    ASSERT_TRUE(Load(read, bytes, version, error)) << error;
    ASSERT_EQ(read.Count(), 1);
    const TKyPlot& plot = *read.Plots()[0];
    EXPECT_EQ(plot.Name, "Voltages \xC3\xA9");
    EXPECT_EQ(plot.AutoShow, 2);
    EXPECT_TRUE(plot.LayoutChanged);
    const TKySubPlot& sub = *plot.SubPlots()[0];
    EXPECT_EQ(sub.Number, 3);
    EXPECT_FALSE(sub.Visible());
    EXPECT_EQ(sub.Title, (TKyPlotHeader{false, "Title", 14}));
    EXPECT_EQ(sub.Footer, (TKyPlotHeader{true, "Foot", 9}));
    EXPECT_EQ(sub.StoredLeft(), 1.5f);
    EXPECT_EQ(sub.StoredTop(), 2.25f);
    EXPECT_EQ(sub.HorizontalAxis, source.Plots()[0]->SubPlots()[0]->HorizontalAxis);
    const TKyVertAxisGroup& group = *sub.AxisGroups()[0];
    EXPECT_EQ(group.Number, 2);
    EXPECT_EQ(group.Axis, source.Plots()[0]->SubPlots()[0]->AxisGroups()[0]->Axis);
    const TKyPlotSeries& s = *group.Series()[0];
    const TKyPlotSeries& o = *source.Plots()[0]->SubPlots()[0]->AxisGroups()[0]->Series()[0];
    EXPECT_EQ(std::make_tuple(s.FieldType, s.Location, s.Style, s.Visible, s.Color, s.DashStyle,
                              s.Thickness, s.Stairs, s.SymbolEvery, s.SymbolType,
                              s.SymbolWidth, s.SymbolHeight),
              std::make_tuple(o.FieldType, o.Location, o.Style, o.Visible, o.Color, o.DashStyle,
                              o.Thickness, o.Stairs, o.SymbolEvery, o.SymbolType,
                              o.SymbolWidth, o.SymbolHeight));
    // The source holds 5, so 0 shows that the reader keeps the default for a value the record
    // lacks.
    EXPECT_EQ(s.SymbolOffset, 0);

    // 221 added the tile mode, the background colour and the template file.
    EXPECT_EQ(plot.TileMode, version > 220 ? 1 : 0);
    EXPECT_EQ(sub.BackgroundColor, version > 220 ? 0x102030 : 0xFFFFFF);
    EXPECT_EQ(sub.AdvancedOptionsFile, version > 220 ? "look.tee" : "");
    // 222 the horizontal field.
    EXPECT_EQ(sub.HorizontalField, version > 221 ? 17 : 0);
    EXPECT_EQ(sub.HorizontalLocation, version > 221 ? 2 : 0);
    // 223 the sort settings; a stored sort field past the field table reads as none.
    EXPECT_EQ(sub.SortField, 0);
    EXPECT_EQ(sub.SortLocation, version > 222 ? 5 : 0);
    EXPECT_EQ(sub.SortOrder, version > 222 ? 3 : 0);
  }
  // Each version's record is longer by exactly the fields it added.
  EXPECT_EQ(Bytes(source, 221).size() - Bytes(source, 220).size(), 1u + 4u + 4u + 8u);
  // The three sizes make 10 bytes for this step; the next step adds 1 + 11 = 12.
  EXPECT_EQ(Bytes(source, 222).size() - Bytes(source, 221).size(), 4u + 2u + 4u);
  EXPECT_EQ(Bytes(source, 223).size() - Bytes(source, 222).size(),
            1u + (1u + 2u + 2u + 4u + 1u + 1u));
}

TEST(PlotStream, DamagedBlocksAreRefusedNamingWhatIsWrong) {
  TKyPlotList source(nullptr);
  FillPlot(source);
  const std::string bytes = Bytes(source, 223);
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Expected;
  };
  std::string hugeCount = bytes;
  const std::int32_t huge = 0x7FFFFFF0;
  // The count of plots is the four bytes after the first two. The copy goes through memcpy since
  // that offset need not be aligned for a 32-bit integer.
  std::memcpy(hugeCount.data() + 2, &huge, 4);
  std::string negative = bytes;
  const std::int32_t minusOne = -1;
  std::memcpy(negative.data() + 2, &minusOne, 4);
  const std::vector<TCase> cases = {
      {"cut inside a series", bytes.substr(0, bytes.size() - 3), "count of series"},
      {"huge plot count", hugeCount, "impossible count of plots"},
      {"negative plot count", negative, "impossible count of plots"},
      {"empty", std::string(), "ends inside"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKyPlotList read(nullptr);
    std::string error;
    EXPECT_FALSE(Load(read, c.Bytes, 223, error));
    // The check looks for part of the message, so the wording around it may change but the named
    // item may not.
    EXPECT_NE(error.find(c.Expected), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace ky
