#include "foundation/TaggedRecordStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace ky;

namespace tagged_record_stream_test {

std::vector<std::uint8_t> BytesOf(const TKyMemoryStream& s) { return s.Bytes(); }

// One record of every payload type the scheme knows, then the end tag.
void WriteEveryType(TKyStream& s) {
  ASSERT_TRUE(WriteTaggedSingle(1001, s, 1.5f));
  ASSERT_TRUE(s.WriteValue<std::uint16_t>(2001));
  ASSERT_TRUE(s.WriteValue<std::int16_t>(-300));  // 2000s have no writer of their own
  ASSERT_TRUE(WriteTaggedInteger(3001, s, -123456789));
  ASSERT_TRUE(WriteTaggedBoolean(4001, s, true));
  ASSERT_TRUE(WriteTaggedByte(5001, s, 200));
  ASSERT_TRUE(WriteTaggedString(6001, s, "Ridge 345 kV"));
  ASSERT_TRUE(WriteTaggedDouble(7001, s, -2.0 / 3.0));
  ASSERT_TRUE(WriteTaggedWord(8001, s, 65000));
  ASSERT_TRUE(WriteTagged8Bytes(9001, s, MinuteMicroTime{59999999, -7}));
  ASSERT_TRUE(WriteWordToStream(0, s));
}


TEST(TaggedRecordStream, RecordLayoutsAreByteExact) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> expected;
    std::function<bool(TKyStream&)> write;
  };
  const Case cases[] = {
      {"double 7000", {0x58, 0x1B, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
       [](TKyStream& s) { return WriteTaggedDouble(7000, s, 1.0); }},
      {"empty string 6000", {0x70, 0x17, 0, 0},
       [](TKyStream& s) { return WriteTaggedString(6000, s, ""); }},
      {"string 6001", {0x71, 0x17, 2, 0, 'h', 'i'},
       [](TKyStream& s) { return WriteTaggedString(6001, s, "hi"); }},
      {"boolean 4000", {0xA0, 0x0F, 1}, [](TKyStream& s) { return WriteTaggedBoolean(4000, s, true); }},
      {"time 9000: micros then minutes", {0x28, 0x23, 1, 0, 0, 0, 2, 0, 0, 0},
       [](TKyStream& s) { return WriteTagged8Bytes(9000, s, MinuteMicroTime{1, 2}); }},
      {"word keeps the low 16 bits", {0x45, 0x23},
       [](TKyStream& s) { return WriteWordToStream(0x12345, s); }},
      {"int", {0xFE, 0xFF, 0xFF, 0xFF}, [](TKyStream& s) { return WriteIntToStream(-2, s); }},
      {"32-bit length text", {3, 0, 0, 0, 'a', 'b', 'c'},
       [](TKyStream& s) { return WriteStringToStream("abc", s); }},
      {"empty 32-bit length text", {0, 0, 0, 0}, [](TKyStream& s) { return WriteStringToStream("", s); }},
  };
  for (const Case& c : cases) {
    TKyMemoryStream s;
    EXPECT_TRUE(c.write(s)) << c.what;
    EXPECT_EQ(BytesOf(s), c.expected) << c.what;
  }
  EXPECT_EQ(String16Size("abc"), 5);
  EXPECT_EQ(String32Size("abc"), 7);
  EXPECT_EQ(WideStringUTF8Size(u"\u00e9\u20ac"), 4 + 2 + 3);
}

TEST(TaggedRecordStream, BlockOfEveryTypeRoundTrips) {
  TKyMemoryStream s;
  WriteEveryType(s);
  s.SetPosition(0);

  float single = 0;
  std::int16_t small = 0;
  std::int32_t integer = 0;
  bool flag = false;
  std::uint8_t byte = 0;
  std::string text;
  double real = 0;
  std::uint16_t word = 0;
  MinuteMicroTime time;
  int seen = 0;
  TTaggedBlockReader r(s);
  while (r.Next()) {
    ++seen;
    switch (r.Tag()) {
      case 1001: EXPECT_TRUE(r.ReadSingle(single)); break;
      case 2001: EXPECT_TRUE(r.ReadSmallInt(small)); break;
      case 3001: EXPECT_TRUE(r.ReadInteger(integer)); break;
      case 4001: EXPECT_TRUE(r.ReadBoolean(flag)); break;
      case 5001: EXPECT_TRUE(r.ReadByte(byte)); break;
      case 6001: EXPECT_TRUE(r.ReadString(text)); break;
      case 7001: EXPECT_TRUE(r.ReadDouble(real)); break;
      case 8001: EXPECT_TRUE(r.ReadWord(word)); break;
      case 9001: EXPECT_TRUE(r.Read8Bytes(time)); break;
      default: ADD_FAILURE() << "unexpected tag " << r.Tag();
    }
  }
  EXPECT_FALSE(r.Failed()) << r.ErrorText();
  EXPECT_EQ(seen, 9);
  EXPECT_EQ(single, 1.5f);
  EXPECT_EQ(small, -300);
  EXPECT_EQ(integer, -123456789);
  EXPECT_TRUE(flag);
  EXPECT_EQ(byte, 200);
  EXPECT_EQ(text, "Ridge 345 kV");
  EXPECT_EQ(real, -2.0 / 3.0);
  EXPECT_EQ(word, 65000);
  EXPECT_EQ(time.Micros, 59999999);
  EXPECT_EQ(time.Minutes, -7);
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(TaggedRecordStream, ReaderSkipsUnknownTagsByTheirThousand) {
  TKyMemoryStream s;
  ASSERT_TRUE(WriteTaggedByte(5000, s, 42));
  ASSERT_TRUE(WriteTagged8Bytes(9999, s, MinuteMicroTime{5, 6}));
  ASSERT_TRUE(WriteTaggedString(6001, s, "abc"));
  ASSERT_TRUE(WriteTaggedSingle(1234, s, 3.0f));
  WriteEveryType(s);  // ends the block; its records are all unknown to the reader below
  const std::int64_t blockEnd = s.Size();
  ASSERT_TRUE(WriteIntToStream(777, s));  // data after the block

  // Tags below 1000 or above 9999 carry no payload.
  TKyMemoryStream odd;
  ASSERT_TRUE(WriteWordToStream(500, odd));
  ASSERT_TRUE(WriteWordToStream(10000, odd));
  ASSERT_TRUE(WriteTaggedByte(5000, odd, 9));
  ASSERT_TRUE(WriteWordToStream(0, odd));

  for (TKyMemoryStream* stream : {&s, &odd}) {
    stream->SetPosition(0);
    std::uint8_t value = 0;
    int tags = 0;
    TTaggedBlockReader r(*stream);
    while (r.Next()) {
      ++tags;
      if (r.Tag() == 5000) {
        EXPECT_TRUE(r.ReadByte(value));
      }
      if (r.Tag() == 1001) {
        EXPECT_TRUE(r.Skip());  // an explicit skip works as well
      }
    }
    EXPECT_FALSE(r.Failed()) << r.ErrorText();
    EXPECT_EQ(value, stream == &s ? 42 : 9);
    EXPECT_EQ(tags, stream == &s ? 13 : 3);
  }
  EXPECT_EQ(s.Position(), blockEnd);  // directly after the closing 0
  std::int32_t after = 0;
  EXPECT_TRUE(s.ReadValue(after));
  EXPECT_EQ(after, 777);
}

TEST(TaggedRecordStream, OwnerFixedSingleSizesFor7005And7006) {
  TKyMemoryStream s;
  ASSERT_TRUE(WriteTaggedSingle(7005, s, 0.25f));
  ASSERT_TRUE(WriteTaggedSingle(7006, s, 0.5f));
  ASSERT_TRUE(WriteTaggedDouble(7007, s, 8.125));
  ASSERT_TRUE(WriteWordToStream(0, s));
  EXPECT_EQ(s.Size(), 6 + 6 + 10 + 2);

  // The block's readers know both tags: one reads 7005, the other skips 7006 by 4 bytes.
  s.SetPosition(0);
  float step = 0;
  double other = 0;
  TTaggedBlockReader r(s, {{7005, 4}, {7006, 4}});
  while (r.Next()) {
    if (r.Tag() == 7005) {
      EXPECT_TRUE(r.ReadSingle(step));
    }
    if (r.Tag() == 7007) {
      EXPECT_TRUE(r.ReadDouble(other));
    }
  }
  EXPECT_FALSE(r.Failed()) << r.ErrorText();
  EXPECT_EQ(step, 0.25f);
  EXPECT_EQ(other, 8.125);
  EXPECT_EQ(s.Remaining(), 0);

  // Reading a payload at a size other than the tag's is refused, not misread.
  s.SetPosition(0);
  TTaggedBlockReader plain(s);
  ASSERT_TRUE(plain.Next());
  EXPECT_FALSE(plain.ReadSingle(step));
  EXPECT_TRUE(plain.Failed());
  EXPECT_NE(plain.ErrorText().find("7005"), std::string::npos);
  EXPECT_FALSE(plain.Next());
}

TEST(TaggedRecordStream, TruncatedBlocksAreReportedAtEveryCut) {
  TKyMemoryStream full;
  WriteEveryType(full);
  const std::vector<std::uint8_t> bytes = full.Bytes();
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    TKyMemoryStream s(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    for (bool readKnown : {false, true}) {
      s.SetPosition(0);
      TTaggedBlockReader r(s);
      std::string text;
      double d = 0;
      while (r.Next()) {
        if (readKnown && r.Tag() == 6001) r.ReadString(text);
        if (readKnown && r.Tag() == 7001) r.ReadDouble(d);
      }
      EXPECT_TRUE(r.Failed()) << "cut at " << cut;
      EXPECT_FALSE(r.ErrorText().empty());
    }
  }

  // A text count far beyond what is left is refused before anything is allocated.
  TKyMemoryStream bad({0x71, 0x17, 0xFF, 0xFF, 'a', 'b', 0, 0});
  TTaggedBlockReader r(bad);
  ASSERT_TRUE(r.Next());
  std::string text;
  EXPECT_FALSE(r.ReadString(text));
  EXPECT_NE(r.ErrorText().find("65535"), std::string::npos);
}

TEST(TaggedRecordStream, TextsTooLongFor16BitCountsAreRefused) {
  const std::string longest(65535, 'x');
  const std::string tooLong(65536, 'x');
  TKyMemoryStream s;
  std::string error;
  EXPECT_FALSE(WriteTaggedString(6000, s, tooLong, &error));
  EXPECT_NE(error.find("65536"), std::string::npos);
  EXPECT_FALSE(WriteString16(tooLong, s, &error));
  EXPECT_EQ(s.Size(), 0);  // not even the tag went out

  ASSERT_TRUE(WriteTaggedString(6000, s, longest));
  ASSERT_TRUE(WriteWordToStream(0, s));
  s.SetPosition(0);
  TTaggedBlockReader r(s);
  ASSERT_TRUE(r.Next());
  std::string back;
  EXPECT_TRUE(r.ReadString(back));
  EXPECT_EQ(back, longest);
  EXPECT_FALSE(r.Next());
  EXPECT_FALSE(r.Failed());
}

TEST(TaggedRecordStream, LengthPrefixedTextsCheckTheirCounts) {
  // A zero length reads 4 bytes and gives an empty text.
  TKyMemoryStream empty({0, 0, 0, 0, 'z'});
  std::string text = "old";
  EXPECT_TRUE(ReadStringFromStream(empty, text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(empty.Position(), 4);

  struct Bad {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const Bad bad[] = {
      {"huge count", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}},
      {"negative count", {0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b'}},
      {"one byte short", {3, 0, 0, 0, 'a', 'b'}},
      {"cut length", {3, 0}},
  };
  for (const Bad& b : bad) {
    TKyMemoryStream s(b.bytes);
    std::string error;
    text = "kept";
    EXPECT_FALSE(ReadStringFromStream(s, text, &error)) << b.what;
    EXPECT_FALSE(error.empty()) << b.what;
    EXPECT_EQ(text, "kept") << b.what;
  }

  TKyMemoryStream s;
  const WideString wide = u"Jyv\u00e4skyl\u00e4 \u20ac \U0001D11E";
  ASSERT_TRUE(WriteWideStringUTF8(wide, s));
  ASSERT_TRUE(WriteStringToStream("plain", s));
  ASSERT_TRUE(WriteString16("sixteen", s));
  EXPECT_EQ(s.Size(), WideStringUTF8Size(wide) + String32Size("plain") + String16Size("sixteen"));
  s.SetPosition(0);
  WideString wideBack;
  std::string plainBack, sixteenBack;
  EXPECT_TRUE(ReadWideStringUTF8(s, wideBack));
  EXPECT_TRUE(ReadStringFromStream(s, plainBack));
  EXPECT_TRUE(ReadString16(s, sixteenBack));
  EXPECT_EQ(wideBack, wide);
  EXPECT_EQ(plainBack, "plain");
  EXPECT_EQ(sixteenBack, "sixteen");
}

TEST(TaggedRecordStream, ZeroPaddedTextKeepsTheNonZeroBytes) {
  TKyMemoryStream s({0x41, 0, 0x42, 0, 0x43});
  std::string text;
  EXPECT_TRUE(ReadZeroPaddedText(s, 4, text));
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(s.Position(), 4);
  EXPECT_FALSE(ReadZeroPaddedText(s, 2, text));  // one byte left
  EXPECT_FALSE(ReadZeroPaddedText(s, -1, text));
  EXPECT_EQ(text, "AB");
}
}  // namespace tagged_record_stream_test
