#include "objects/BasicObj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/KyVector.h"

namespace ky {
namespace basic_obj_test {

using Bytes = std::vector<std::uint8_t>;

TEST(BasicObjTexts, BooleanTexts) {
  struct Case {
    bool A, B;
    std::string YesNo, Pair;
  };
  EXPECT_EQ(KyBooleanToYesNo(true), "YES");
  EXPECT_EQ(KyBooleanToYesNo(false), "NO ");
  EXPECT_EQ(KyYesBlank(true), "YES");
  EXPECT_EQ(KyYesBlank(false), "   ");
  EXPECT_EQ(KyClosedOpen(true), "Closed");
  EXPECT_EQ(KyClosedOpen(false), "Open  ");
  const Case cases[] = {
      {true, false, "YES|NO ", "Closed|Open  "},
      {false, true, "NO |YES", "Open  |Closed"},
      {true, true, "YES", "Closed"},
      {false, false, "NO ", "Open  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KyBooleansToYesNo(c.A, c.B), c.YesNo);
    EXPECT_EQ(KyClosedOpenPair(c.A, c.B), c.Pair);
  }
}

TEST(BasicObjTexts, FirstLetterUpper) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "A"}, {"Zed", "Z"}, {"", ""}, {"1x", "1"}, {" a", " "},
      {"\xC3\xA4x", "\xC3\xA4"},  // a two-byte character stays whole
      {"\xC3", "\xC3"},           // a cut sequence gives its one byte
  };
  for (const auto& [text, first] : cases) EXPECT_EQ(KyFirstLetterUpper(text), first) << text;
}

template <class F>
Bytes Written(F write) {
  TKyMemoryStream stream;
  EXPECT_TRUE(write(stream));
  return stream.Bytes();
}

TEST(BasicObjStream, BigEndianWriters) {
  EXPECT_EQ(Written([](TKyStream& s) { return KyWriteByte(s, 0xAB); }), (Bytes{0xAB}));
  EXPECT_EQ(Written([](TKyStream& s) { return KyWriteInt16BigEndian(s, 0x1234); }), (Bytes{0x12, 0x34}));
  EXPECT_EQ(Written([](TKyStream& s) { return KyWriteInt16BigEndian(s, -2); }), (Bytes{0xFF, 0xFE}));
  EXPECT_EQ(Written([](TKyStream& s) { return KyWriteInt32BigEndian(s, 0x12345678); }),
            (Bytes{0x12, 0x34, 0x56, 0x78}));
  EXPECT_EQ(Written([](TKyStream& s) { return KyWriteInt32BigEndian(s, -256); }),
            (Bytes{0xFF, 0xFF, 0xFF, 0x00}));
  EXPECT_EQ(Written([](TKyStream& s) { return KyWritePointerBigEndian(s, 0x3F800000u); }),
            (Bytes{0x3F, 0x80, 0x00, 0x00}));
}

TEST(BasicObjStream, ShortTextOffset) {
  const auto text = [](const std::string& t) {
    return Written([&](TKyStream& s) { return KyWriteShortTextOffset(s, t); });
  };
  EXPECT_EQ(text("A"), (Bytes{1, 193}));
  EXPECT_EQ(text(""), (Bytes{0}));
  EXPECT_EQ(text("a\x80\xFF"), (Bytes{3, 225, 0, 127}));

  // The length byte always tells the bytes that follow: longer texts are cut to 255.
  const Bytes longText = text(std::string(300, 'x'));
  ASSERT_EQ(longText.size(), 256u);
  EXPECT_EQ(longText[0], 255);
  EXPECT_EQ(longText[255], static_cast<std::uint8_t>('x' - 128));
  const Bytes exact = text(std::string(255, 'x'));
  EXPECT_EQ(exact.size(), 256u);
  // ... and never inside a UTF-8 sequence: a two-byte character at bytes 255-256 goes whole.
  const Bytes utf8 = text(std::string(254, 'x') + "\xC3\xA4" + "yy");
  ASSERT_EQ(utf8.size(), 255u);
  EXPECT_EQ(utf8[0], 254);
}

// A stream that takes only a few bytes, as a full disk would.
class TShortStream : public TKyMemoryStream {
 public:
  explicit TShortStream(std::size_t room) : room_(room) {}
  std::size_t Write(const void* buffer, std::size_t count) override {
    const std::size_t n = count < room_ ? count : room_;
    room_ -= n;
    return TKyMemoryStream::Write(buffer, n);
  }

 private:
  std::size_t room_;
};

TEST(BasicObjStream, WritersReportAShortWrite) {
  TShortStream stream(3);
  EXPECT_TRUE(KyWriteInt16BigEndian(stream, 1));
  EXPECT_FALSE(KyWriteInt32BigEndian(stream, 1));
  EXPECT_FALSE(KyWriteShortTextOffset(stream, "AB"));
  EXPECT_FALSE(KyWriteByte(stream, 1));
}

TEST(BasicObjStream, ReadInt32BigEndian) {
  TKyMemoryStream stream;
  for (std::int32_t v : {0, 1, -1, 0x12345678, INT32_MIN, INT32_MAX}) KyWriteInt32BigEndian(stream, v);
  KyWriteInt16BigEndian(stream, 7);
  KyWriteByte(stream, 9);
  stream.SetPosition(0);
  for (std::int32_t v : {0, 1, -1, 0x12345678, INT32_MIN, INT32_MAX}) EXPECT_EQ(KyReadInt32BigEndian(stream), v);
  // Three bytes left: no value, and the position stays for the caller to read them otherwise.
  const std::int64_t at = stream.Position();
  EXPECT_EQ(KyReadInt32BigEndian(stream), std::nullopt);
  EXPECT_EQ(stream.Position(), at);
  TKyMemoryStream empty;
  EXPECT_EQ(KyReadInt32BigEndian(empty), std::nullopt);
}

std::vector<double> Items(const TKyDVector& v) {
  std::vector<double> out;
  for (int i = 1; i <= v.Count(); ++i) out.push_back(v.Get(i));
  return out;
}

TEST(BasicObjVector, ReduceVectorToMinOrMax) {
  struct Case {
    std::vector<double> Values;
    int Mode;
    std::vector<double> Expected;
  };
  const Case cases[] = {
      {{3, 1, 2}, 2, {3}},
      {{3, 1, 2}, 1, {1}},
      {{3, 1, 2}, 0, {1, 2, 3}},
      {{3, 1, 2}, 5, {1, 2, 3}},
      {{5}, 2, {5}},
      {{5}, 1, {5}},
      {{}, 1, {}},
      {{}, 2, {}},
      {{2, -1, 2}, 2, {2}},
      {{-4, -9}, 1, {-9}},
  };
  for (const Case& c : cases) {
    TKyDVector v;
    for (double x : c.Values) v.Add(x);
    KyReduceVectorToMinOrMax(v, c.Mode);
    EXPECT_EQ(Items(v), c.Expected) << "mode " << c.Mode << ", " << c.Values.size() << " items";
  }
}

TEST(BasicObjVector, ReduceAVectorInSortedMode) {
  TKyDVector v;
  v.Sorted = true;
  for (double x : {4.0, 8.0, 6.0}) v.Add(x);
  KyReduceVectorToMinOrMax(v, 2);
  EXPECT_EQ(Items(v), (std::vector<double>{8}));
}

TEST(BasicObjMisc, NoGeographicPosition) {
  static_assert(!KyNoGeographicPosition());
  int own = 5;
  double x = 1, y = 2;
  EXPECT_FALSE(KyNoGeographicPosition(0, nullptr, own, x, y));
  EXPECT_EQ(own, 5);  // asks nothing, changes nothing
}

class BasicObjKeyIdentifier : public ::testing::Test {
 protected:
  void TearDown() override { KeyIdentifierChoice = KyKeyIdentifierPrimary; }
};

TEST_F(BasicObjKeyIdentifier, ChoicesAndRule) {
  EXPECT_EQ(KeyIdentifierChoice.load(), 0);
  EXPECT_EQ(KyKeyIdentifierChoices(true),
            (std::vector<std::string>{"Primary (Number)", "Secondary (Name)", "Label (Use Primary if no label)"}));
  EXPECT_EQ(KyKeyIdentifierChoices(false), (std::vector<std::string>{"Primary (Number)", "Secondary (Name)"}));

  KeyIdentifierChoice = KyKeyIdentifierLabel;
  EXPECT_EQ(KyPrepareKeyIdentifierChoice(true), 2);
  EXPECT_EQ(KyPrepareKeyIdentifierChoice(false), 0);  // labels not allowed: the first choice
  EXPECT_EQ(KeyIdentifierChoice.load(), 0);
  KeyIdentifierChoice = KyKeyIdentifierSecondary;
  EXPECT_EQ(KyPrepareKeyIdentifierChoice(false), 1);
  KeyIdentifierChoice = 7;  // anything else stored counts as the primary key
  EXPECT_EQ(KyPrepareKeyIdentifierChoice(true), 0);
}

TEST_F(BasicObjKeyIdentifier, StoreChosenIndex) {
  struct Case {
    int Chosen;
    bool AllowLabel, Stored;
    int After;
  };
  const Case cases[] = {
      {1, false, true, 1},
      {-1, true, false, 1},  // cancelled: the previous choice stays
      {2, false, false, 1},  // not offered
      {2, true, true, 2},
      {3, true, false, 2},
      {0, true, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KyStoreKeyIdentifierChoice(c.Chosen, c.AllowLabel), c.Stored) << c.Chosen;
    EXPECT_EQ(KeyIdentifierChoice.load(), c.After) << c.Chosen;
  }
}

}  // namespace basic_obj_test
}  // namespace ky
