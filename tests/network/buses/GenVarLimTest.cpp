/*
 * Checks the reactive capability curve of a generator: a list of points, each with MW, maximum and
 * minimum Mvar in per unit, sorted as points are added or edited. The fixture sets the power base
 * to 100, so entered and displayed numbers are 100 times the stored ones, and afterwards it
 * restores the process-wide base and number format. Each test fills a list, then edits it,
 * rescales it or sends it through the binary record or the SUBDATA text. Results are mostly
 * compared through PointsOf, which turns a list into plain tuples.
 */
#include "network/buses/GenVarLim.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/LocaleSettings.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/SubDataLineSource.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace gen_var_lim_test {

constexpr std::uint16_t kBusNum = 1;
constexpr std::uint16_t kGenID = 91;
constexpr std::uint16_t kGenMW = 93;
constexpr std::uint16_t kGenMVRMin = 97;
constexpr std::uint16_t kGenMVRMax = 98;
constexpr std::uint16_t kGenUseCapCurve = 810;
constexpr std::uint16_t kBusNameNomVolt = 980;
constexpr std::uint16_t kObjectMemo = 1115;

// Builds records by hand, so the expected layout is stated here and does not depend on
// WriteToStream.
class Bytes {
 public:
  template <class T>
  Bytes& Put(T value) {
    // Copies the value in the host's byte order without padding, so a one-byte count and three
    // floats take 13 bytes. Callers name T explicitly, because a bare 3 would be deduced as int
    // and add more than one byte.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    data.insert(data.end(), p, p + sizeof(T));
    return *this;
  }
  std::vector<std::uint8_t> data;
};

// (MW, max, min) per point, per unit.
using Points = std::vector<std::tuple<float, float, float>>;

// Reads the points in list order and puts the maximum ahead of the minimum, so one comparison
// checks sorting and values together.
Points PointsOf(const TGenVarLimList& list) {
  Points v;
  for (int i = 0; i < list.Count(); ++i) {
    const TGenVarLim* p = list.GetItem(i);
    v.emplace_back(p->GetMW(), p->GetMvarMax(), p->GetMvarMin());
  }
  return v;
}

class GenVarLimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string message;
    // The old base must be read before it is replaced, because TearDown puts it back. With a base
    // of 100, 0.5 per unit is 50 MW.
    savedBase_ = GetSBase();
    ASSERT_TRUE(TTesSolutionOptions::setSBase(100.0, message)) << message;
    savedSettings_ = LocaleFormatSettings();
  }
  void TearDown() override {
    std::string message;
    // Base and number format are shared by the whole process, so values left behind here would
    // change the results of later tests.
    TTesSolutionOptions::setSBase(savedBase_, message);
    LocaleFormatSettings() = savedSettings_;
  }
  // Three points of a typical curve, added out of order.
  void FillCurve() {
    // The two limits may come in either order: 0.3 then -0.2 here, and -0.5 then 0.5 on the next
    // line, both end with the larger one as the maximum.
    curve_.AddPoint(&gen_, 1.0F, 0.3F, -0.2F);
    curve_.AddPoint(&gen_, 0.0F, -0.5F, 0.5F);
    curve_.AddPoint(&gen_, 0.5F, 0.45F, -0.4F);
  }

  float savedBase_ = 100;
  TFormatSettings savedSettings_;
  // The order of these members matters. They are destroyed in reverse, so the points go first,
  // then the generator they point to, then the bus that the generator points to.
  TBus bus_{nullptr, "West", 7, 1, 1, KyBusTypeLoad, 1.0, 0.0, 20.0F, 0, 0};
  TGen gen_{"1", &bus_, 1, 0, 1, -0.5F, 0.5F, 1.0F, 0, 0.5F};
  TGenVarLimList curve_;
};

// ---- Order ----

TEST_F(GenVarLimTest, ListKeepsCurveOrder) {
  EXPECT_EQ(curve_.Add(nullptr), -1);
  // The list takes ownership through the unique_ptr. The result is the place of the append, not
  // the sorted place: the 0.1 point below gets 1 although it ends up ahead of 0.5.
  EXPECT_EQ(curve_.Add(std::make_unique<TGenVarLim>(&gen_, 0.5F, -0.1F, 0.2F)), 0);
  EXPECT_EQ(curve_.Add(std::make_unique<TGenVarLim>(&gen_, 0.1F, -0.1F, 0.3F)), 1);  // appended at 1
  curve_.AddPoint(&gen_, 0.1F, 0.4F, -0.2F);  // same MW, larger maximum: first
  curve_.AddPoint(&gen_, 0.1F, -0.3F, 0.1F);  // same MW, smaller maximum: after
  // The order is rising MW, then falling maximum: the three points at 0.1 run 0.4, 0.3, 0.1 before
  // the one at 0.5.
  EXPECT_EQ(PointsOf(curve_), (Points{{0.1F, 0.4F, -0.2F},
                                      {0.1F, 0.3F, -0.1F},
                                      {0.1F, 0.1F, -0.3F},
                                      {0.5F, 0.2F, -0.1F}}));
  // Remove answers the index the point had, or -1 for a point the list does not hold.
  TGenVarLim stranger(&gen_, 0, 0, 0);
  EXPECT_EQ(curve_.Remove(&stranger), -1);
  EXPECT_EQ(curve_.Remove(nullptr), -1);
  EXPECT_EQ(curve_.Remove(curve_.GetItem(1)), 1);
  EXPECT_EQ(curve_.Count(), 3);
  EXPECT_EQ(curve_.GetItem(3), nullptr);
  EXPECT_EQ(curve_.GetItem(-1), nullptr);

  TGenVarLimList copy;
  copy.Assign(curve_);
  EXPECT_EQ(PointsOf(copy), PointsOf(curve_));
  // The copy has points of its own, while the generator pointer is the same in both lists.
  EXPECT_NE(copy.GetItem(0), curve_.GetItem(0));
  EXPECT_EQ(copy.GetItem(0)->GetGenerator(), &gen_);
}

TEST_F(GenVarLimTest, PutDataReordersOnMWAndMaximumOnly) {
  FillCurve();  // MW 0, 50, 100
  // Re-sorting moves the point object without replacing it, so this pointer stays usable and
  // IndexOf can follow it.
  TGenVarLim* first = curve_.GetItem(0);
  EXPECT_TRUE(first->PutData(kGenMW, "75"));
  EXPECT_FLOAT_EQ(first->GetMW(), 0.75F);
  EXPECT_EQ(curve_.IndexOf(first), 1);  // now between 50 and 100

  // The order is now 50, 75, 100, so index 2 is the 100 MW point. A new minimum plays no part in
  // the sorting and leaves it there.
  TGenVarLim* last = curve_.GetItem(2);
  EXPECT_TRUE(last->PutData(kGenMVRMin, "-90"));
  EXPECT_FLOAT_EQ(last->GetMvarMin(), -0.9F);
  EXPECT_EQ(curve_.IndexOf(last), 2);

  // Equal MW: the maximum decides, and changing it re-sorts.
  EXPECT_TRUE(last->PutData(kGenMW, "75"));
  TGenVarLim* moved = curve_.GetItem(1);
  EXPECT_EQ(moved, first);  // max 0.5 before 0.3
  // The maximum of 0.8 now exceeds 0.5, so the two points at 75 MW change places.
  EXPECT_TRUE(last->PutData(kGenMVRMax, "80"));
  EXPECT_EQ(curve_.GetItem(1), last);

  EXPECT_TRUE(last->PutData(kGenMW, "not a number"));  // keeps its value
  EXPECT_FLOAT_EQ(last->GetMW(), 0.75F);
}

// ---- Fields ----

TEST_F(GenVarLimTest, PointShowsItsOwnFieldsAndHandsOthersToTheGenerator) {
  TGenVarLim* p = curve_.AddPoint(&gen_, 0.5F, -0.25F, 0.4F);
  EXPECT_EQ(p->objectName(), "ReactiveCapability");
  EXPECT_EQ(TGenVarLim::StaticClass().objectNamePretty(), u"Reactive Capability");
  EXPECT_EQ(TGenVarLim::StaticClass().objectPathPretty(), u"Network");
  EXPECT_EQ(TGenVarLim::StaticClass().NewRequiredFieldList().Count(), 3);

  bool valid = false;
  EXPECT_DOUBLE_EQ(static_cast<double>(p->SGGetValue(kGenMW, 0, 0, valid)), 50);
  EXPECT_TRUE(valid);
  // The last two arguments are width and decimals: 8 and 2 pad -25.00 with two blanks, while a
  // width of 0 adds none.
  EXPECT_EQ(p->SGGetField(kGenMVRMin, 0, 8, 2), "  -25.00");
  EXPECT_EQ(p->SGGetField(kGenMVRMax, 0, 0, 1), "40.0");

  // The three curve values can be edited at the point, while the bus and generator fields listed
  // here are locked. The memo has no fixed level in the table: the point must give whatever the
  // generator answers.
  struct Level {
    std::uint16_t field;
    int level;
  } levels[] = {{kGenMW, KyAuthorityEditable},      {kGenMVRMin, KyAuthorityEditable},
                {kGenMVRMax, KyAuthorityEditable},  {kBusNum, KyAuthorityNever},
                {kGenID, KyAuthorityNever},         {kGenUseCapCurve, KyAuthorityNever},
                {kBusNameNomVolt, KyAuthorityNever},
                {kObjectMemo, gen_.EnterAuthorityLevel(kObjectMemo, 0)},
                {KyFieldTypeSelected, KyAuthorityAlways}};
  for (const Level& l : levels) EXPECT_EQ(p->EnterAuthorityLevel(l.field, 0), l.level) << l.field;

  // A generator field through the point changes the generator.
  p->PutData(kObjectMemo, "rated at 20 kV");  // the answer is the generator's
  EXPECT_EQ(gen_.GetMemo(), "rated at 20 kV");
  EXPECT_EQ(p->SGGetField(kObjectMemo, 0, 0, 0), gen_.SGGetField(kObjectMemo, 0, 0, 0));
  // The bus name with its voltage comes from the generator's bus.
  EXPECT_EQ(p->SGGetField(kBusNameNomVolt, 0, 0, 0), bus_.SGGetField(kBusNameNomVolt, 0, 0, 0));
  EXPECT_FALSE(p->SGGetField(kBusNameNomVolt, 0, 0, 0).empty());
  // Selected is the point's own.
  EXPECT_TRUE(p->PutData(KyFieldTypeSelected, "YES"));
  EXPECT_TRUE(p->GetSelected());
  EXPECT_FALSE(gen_.GetSelected());

  // Borrowed captions end with the "of bus" / "of gen" text.
  int highest = -1;
  // Because highest starts at -1, the 0 expected below proves that a call filled it in. The
  // lender's call uses a separate variable so that it cannot disturb this check.
  const std::u16string busCaption =
      TGenVarLim::StaticClass().SGGetFieldAvail(kBusNum, 0, highest, nullptr);
  const std::u16string genCaption =
      TGenVarLim::StaticClass().SGGetFieldAvail(kGenMW, 0, highest, nullptr);
  int ignored = 0;
  std::u16string lender = TBus::StaticClass().SGGetFieldAvail(kBusNum, 0, ignored, nullptr);
  // The lender's caption can be empty; the borrowed caption is then expected to begin with Number.
  if (lender.empty()) lender = u"Number";
  EXPECT_EQ(busCaption.rfind(lender, 0), 0U);
  EXPECT_GT(busCaption.size(), lender.size());
  EXPECT_EQ(highest, 0);
  EXPECT_FALSE(genCaption.empty());
}

// ---- Binary form ----

TEST_F(GenVarLimTest, RecordCountByteAndPoints) {
  FillCurve();
  // The low seven bits hold the count and the top bit marks a curve that is not in use: 3 points
  // give 3 or 128 + 3 = 131. MW, maximum and minimum of each point follow as floats, 1 + 3 * 12 =
  // 37 bytes in all.
  struct Case {
    bool inUse;
    std::uint8_t countByte;
  } cases[] = {{true, 3}, {false, 131}};
  for (const Case& k : cases) {
    Bytes b;
    b.Put<std::uint8_t>(k.countByte);
    b.Put<float>(0.0F).Put<float>(0.5F).Put<float>(-0.5F);
    b.Put<float>(0.5F).Put<float>(0.45F).Put<float>(-0.4F);
    b.Put<float>(1.0F).Put<float>(0.3F).Put<float>(-0.2F);
    TKyMemoryStream out;
    std::string error;
    ASSERT_TRUE(curve_.WriteToStream(out, k.inUse, &error)) << error;
    EXPECT_EQ(out.Bytes(), b.data);

    // Both versions must read the same layout and consume it to the last byte; otherwise data
    // stored behind the curve would be read from the wrong position.
    for (int version : {6, 230}) {
      TKyMemoryStream in(b.data);
      TGenVarLimList back;
      std::optional<bool> use;
      ASSERT_TRUE(back.ReadFromStream(in, version, &gen_, use, &error)) << error;
      EXPECT_EQ(PointsOf(back), PointsOf(curve_));
      ASSERT_TRUE(use.has_value());
      EXPECT_EQ(*use, k.inUse);
      EXPECT_EQ(in.Remaining(), 0);
    }
  }

  // Version 5 and older hold no curve: nothing is read.
  TKyMemoryStream old(std::vector<std::uint8_t>{3, 1, 2, 3});
  TGenVarLimList back;
  // The leftover point and the preset true show that the read clears both the list and the flag
  // even when it takes no bytes.
  back.AddPoint(&gen_, 0, 0, 0);
  std::optional<bool> use = true;
  std::string error;
  ASSERT_TRUE(back.ReadFromStream(old, 5, &gen_, use, &error));
  EXPECT_EQ(old.Position(), 0);
  EXPECT_EQ(back.Count(), 0);
  EXPECT_FALSE(use.has_value());

  // An empty curve writes 0 and leaves the flag to the generator.
  TGenVarLimList empty;
  TKyMemoryStream out;
  ASSERT_TRUE(empty.WriteToStream(out, false, nullptr));
  EXPECT_EQ(out.Bytes(), (std::vector<std::uint8_t>{0}));
  TKyMemoryStream in(out.Bytes());
  ASSERT_TRUE(empty.ReadFromStream(in, 230, &gen_, use, nullptr));
  // No value is different from false: the record then says nothing about use, whereas the 0x80
  // byte below switches the curve off.
  EXPECT_FALSE(use.has_value());

  // The not-used mark without points: the curve is off.
  TKyMemoryStream marked(std::vector<std::uint8_t>{0x80});
  ASSERT_TRUE(empty.ReadFromStream(marked, 230, &gen_, use, nullptr));
  EXPECT_EQ(use, std::optional<bool>(false));
}

TEST_F(GenVarLimTest, ReversedPointsAreSwappedOnRead) {
  Bytes b;
  // Stored as MW, maximum, minimum, this point has a maximum of -0.3 below its minimum of 0.5.
  b.Put<std::uint8_t>(1).Put<float>(1.0F).Put<float>(-0.3F).Put<float>(0.5F);
  TKyMemoryStream in(b.data);
  std::optional<bool> use;
  ASSERT_TRUE(curve_.ReadFromStream(in, 230, &gen_, use, nullptr));
  EXPECT_EQ(PointsOf(curve_), (Points{{1.0F, 0.5F, -0.3F}}));
}

TEST_F(GenVarLimTest, CurvesTheRecordCannotHoldAreRefused) {
  // 128 points would read back as "not in use, 0 points".
  for (int i = 0; i < 128; ++i) curve_.AddPoint(&gen_, static_cast<float>(i) / 100, 0.1F, -0.1F);
  for (bool inUse : {true, false}) {
    TKyMemoryStream out;
    std::string error;
    EXPECT_FALSE(curve_.WriteToStream(out, inUse, &error));
    EXPECT_NE(error.find("127"), std::string::npos);
    // The refusal must come before the count byte goes out, so the stream stays empty.
    EXPECT_EQ(out.Size(), 0);
  }
  // 127 points fit, also beside the mark.
  curve_.Remove(curve_.GetItem(127));
  TKyMemoryStream out;
  ASSERT_TRUE(curve_.WriteToStream(out, false, nullptr));
  // The mark and the largest count together fill the byte: 128 + 127 = 255.
  EXPECT_EQ(out.Bytes().front(), 0xFF);
  TKyMemoryStream in(out.Bytes());
  TGenVarLimList back;
  std::optional<bool> use;
  ASSERT_TRUE(back.ReadFromStream(in, 230, &gen_, use, nullptr));
  EXPECT_EQ(back.Count(), 127);
  EXPECT_EQ(use, std::optional<bool>(false));
}

TEST_F(GenVarLimTest, TruncatedRecordsAreRefused) {
  // The second record announces 127 points, 1524 bytes, and holds 4. The third announces 2 points,
  // 24 bytes, and holds 15: its first point is complete, yet the list must end up empty.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"no count byte", {}},
      {"count beyond the bytes", {0x7F, 0, 0, 0, 0}},
      {"ends inside a point", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}},
  };
  for (const Case& k : cases) {
    TKyMemoryStream in(k.bytes);
    TGenVarLimList back;
    back.AddPoint(&gen_, 0, 0, 0);
    std::optional<bool> use;
    std::string error;
    EXPECT_FALSE(back.ReadFromStream(in, 230, &gen_, use, &error)) << k.name;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(back.Count(), 0) << k.name;
  }
}

// ---- SUBDATA form ----

TEST_F(GenVarLimTest, SubDataLinesWrittenAndReadBack) {
  // The locale's decimal comma must not reach the text. With the comma also separating the
  // columns, 50,00 would read as two values.
  LocaleFormatSettings().DecimalSeparator = ',';
  FillCurve();
  // The text puts the minimum before the maximum, the reverse of the binary record.
  const std::vector<std::string> lines = curve_.WriteSubData(2, ',');
  const std::vector<std::string> expected = {
      "  <SUBDATA ReactiveCapability>",
      "    //MW   MinMVAR   MaxMVAR",
      "        0.00,  -50.00,   50.00",
      "       50.00,  -40.00,   45.00",
      "      100.00,  -20.00,   30.00",
      "  </SUBDATA>",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(TGenVarLimList().WriteSubData(2, ',').empty());

  // The reader expects to start behind the opening tag, so that line is dropped. The // heading
  // stays in and must not count as a point.
  std::vector<std::string> source(lines.begin() + 1, lines.end());
  TSubDataLineList list(source);
  TGenVarLimList back;
  back.AddPoint(&gen_, 9, 9, 9);
  EXPECT_TRUE(back.ReadSubData(&gen_, nullptr, "Gen 7 '1'", list, ','));
  const Points got = PointsOf(back);
  const Points want = PointsOf(curve_);
  // Equal sizes are required before the loop uses one index for both lists.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(std::get<0>(got[i]), std::get<0>(want[i]), 1e-6);
    EXPECT_NEAR(std::get<1>(got[i]), std::get<1>(want[i]), 1e-6);
    EXPECT_NEAR(std::get<2>(got[i]), std::get<2>(want[i]), 1e-6);
  }
  EXPECT_EQ(back.GetItem(0)->GetGenerator(), &gen_);
}

TEST_F(GenVarLimTest, SubDataReadSwapsAndWarns) {
  const std::vector<std::string> source = {
      "100 50 -30",  // maximum below minimum: swapped
      "40",          // not enough
      "40 abc 10",   // not a number
      "60 10",       // the third value missing
      "</SUBDATA>",
      "after",
  };
  TSubDataLineList list(source);
  test::TRecordingLog log;
  EXPECT_TRUE(curve_.ReadSubData(&gen_, &log, "Gen 7 '1'", list, ' '));
  // Only the first row gives a point. Each of the three bad rows adds one log line and the swap
  // adds none; a lone value is reported differently from a row with two.
  EXPECT_EQ(PointsOf(curve_), (Points{{1.0F, 0.5F, -0.3F}}));
  ASSERT_EQ(log.lines.size(), 3U);
  EXPECT_NE(log.lines[0].find("doesnothaveenough"), std::string::npos);
  EXPECT_NE(log.lines[0].find("Gen 7 '1' ReactiveCapability"), std::string::npos);
  EXPECT_NE(log.lines[1].find("invalidsyntax"), std::string::npos);
  EXPECT_NE(log.lines[1].find("40 abc 10"), std::string::npos);
  EXPECT_NE(log.lines[2].find("invalidsyntax"), std::string::npos);
  // Reading stops just behind the closing tag, so the caller can go on with the line "after".
  EXPECT_EQ(list.Position(), 5U);

  const std::vector<std::string> cut = {"10 1 2"};
  TSubDataLineList cutList(cut);
  // Running out of lines before the closing tag makes the read fail.
  EXPECT_FALSE(curve_.ReadSubData(&gen_, nullptr, "x", cutList, ' '));
  EXPECT_EQ(curve_.Count(), 1);
}

TEST_F(GenVarLimTest, BaseChangeKeepsMegawattsAndMegavars) {
  FillCurve();
  // Halving the base doubles the per-unit values: 0.45 * 100 and 0.9 * 50 are both 45 Mvar.
  curve_.RescaleToBase(100, 50);
  EXPECT_EQ(PointsOf(curve_), (Points{{0.0F, 1.0F, -1.0F}, {1.0F, 0.9F, -0.8F}, {2.0F, 0.6F, -0.4F}}));
}

}  // namespace gen_var_lim_test
}  // namespace ky
