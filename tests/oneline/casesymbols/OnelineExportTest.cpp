// The Java-compatible and 3D files of a case diagram: their headers, the framing of the
// object records and which objects are written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/Polyline.h"
#include "oneline/TextObject.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/casesymbols/OnelineExport.h"
#include "oneline/casesymbols/SymbolStreams.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Header sizes of the Java file with version 0 ahead of the font name, and after it.
constexpr std::size_t kJavaBeforeName = 16 + 4 + 4 + 4 + 2 + 4 + 2 + 4 + 1;
constexpr std::size_t kJavaAfterName = 2 + 4 + 4 + 1 + 1 + 1 + 4 + 4 + 2 + 4 + 2 + 4 * 8;
// The 3D header ahead of the font name.
constexpr std::size_t k3DBeforeName = 4 + 4 + 4 + 4 + 32 + 4 + 4 + 4 + 2 + 4 + 2 + 4 + 1;

std::vector<std::uint8_t> Java(TCaseWindow& window, int version) {
  return casesymbols_test::JavaOnelineBytes(window, version);
}

std::vector<std::uint8_t> ThreeD(TCaseWindow& window) {
  TKyMemoryStream stream;
  Write3DOnelineStream(window, 0, stream);
  return stream.Bytes();
}

std::int16_t BigEndian16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::int16_t>((bytes[at] << 8) | bytes[at + 1]);
}

class OnelineExport : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    ps_.InsertBus(new TBus(&ps_, "North", 5, 1, 1, KyBusTypeLoad, 1.02, 10.0, 138.0F, 0, 0), true);
    window_ = std::make_unique<TCaseWindow>(&ps_);
    window_->DefaultFontName = "Arial";
  }
  TPowerSystem ps_{"Export"};
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(OnelineExport, AnEmptyWindowWritesExactlyTheHeaderWithTheFontNameShifted) {
  const std::vector<std::uint8_t> v0 = Java(*window_, 0);
  ASSERT_EQ(v0.size(), kJavaBeforeName + 6 + kJavaAfterName);
  const std::vector<std::uint8_t> arial = {0x05, 0xC1, 0xF2, 0xE9, 0xE1, 0xEC};
  EXPECT_EQ(std::vector<std::uint8_t>(v0.begin() + kJavaBeforeName, v0.begin() + kJavaBeforeName + 6), arial);
  // The marker 99 stands between the flow settings and the pie chart limits.
  EXPECT_EQ(BigEndian16(v0, kJavaBeforeName + 6 + 2 + 4 + 4 + 1 + 1 + 1 + 4 + 4 + 2 + 4), 99);

  // Version 100: the version and the MVA base first, then the same header.
  const std::vector<std::uint8_t> v100 = Java(*window_, 100);
  ASSERT_EQ(v100.size(), v0.size() + 8);
  EXPECT_EQ(std::vector<std::uint8_t>(v100.begin(), v100.begin() + 4), (std::vector<std::uint8_t>{0, 0, 0, 100}));
  EXPECT_EQ(std::vector<std::uint8_t>(v100.begin() + 8, v100.end()), v0);

  // The 3D file: signatures, the name as a length and its bytes, then the end word.
  const std::vector<std::uint8_t> d3 = ThreeD(*window_);
  ASSERT_EQ(d3.size(), k3DBeforeName + 2 + 5 + 2);
  std::int32_t signature = 0;
  std::memcpy(&signature, d3.data(), 4);
  EXPECT_EQ(signature, 0x52A5744B);
  EXPECT_EQ(std::string(d3.begin() + k3DBeforeName + 2, d3.begin() + k3DBeforeName + 7), "Arial");
  EXPECT_EQ(d3[d3.size() - 2], 0);
  EXPECT_EQ(d3[d3.size() - 1], 0);
}

// The 3D file counts its font name in 16 bits: a longer name keeps the first 32767 bytes, so
// that the count, the bytes and the end word still line up.
TEST_F(OnelineExport, A3DFontNameLongerThanItsCountKeepsWhatTheCountTells) {
  window_->DefaultFontName = std::string(40000, 'a');
  const std::vector<std::uint8_t> d3 = ThreeD(*window_);
  ASSERT_EQ(d3.size(), k3DBeforeName + 2 + 32767 + 2);
  std::int16_t count = 0;
  std::memcpy(&count, d3.data() + k3DBeforeName, 2);
  EXPECT_EQ(count, 32767);
  EXPECT_EQ(d3[d3.size() - 3], 'a');
  EXPECT_EQ(d3[d3.size() - 2], 0);
  EXPECT_EQ(d3[d3.size() - 1], 0);
}

TEST_F(OnelineExport, OnlyLinkedObjectsOfTheTablesAreWrittenBaseLevelFirst) {
  const std::size_t javaHeader = Java(*window_, 0).size();
  const std::size_t header3D = ThreeD(*window_).size() - 2;
  auto* top = window_->AddObject(std::make_unique<TBusObject>(window_.get(), KyObjectModeIdle, 5, 10, 20, 0.2, 10, 1, 1, 0));
  top->StackLevel = KyStackLevelTop;
  window_->AddObject(std::make_unique<TBusObject>(window_.get(), KyObjectModeIdle, 99, 30, 20, 0.2, 10, 1, 1, 0));
  auto* base = window_->AddObject(std::make_unique<TBusObject>(window_.get(), KyObjectModeIdle, 5, 50, 20, 0.2, 10, 1, 1, 0));
  base->StackLevel = KyStackLevelBase;

  // The linked ones, the base-level symbol first; the symbol of bus 99 is left out.
  TKyMemoryStream expected;
  for (const TBusObject* symbol : {base, top}) {
    JavaInt16(expected, 10110);
    symbol->WriteJavaStream(expected, 0);
  }
  const std::vector<std::uint8_t> java = Java(*window_, 0);
  ASSERT_EQ(java.size(), javaHeader + expected.Bytes().size());
  EXPECT_EQ(std::vector<std::uint8_t>(java.begin() + javaHeader, java.end()), expected.Bytes());

  TKyMemoryStream expected3D;
  for (const TBusObject* symbol : {base, top}) {
    NativeValue<std::int16_t>(expected3D, 10110);
    symbol->Write3DStream(expected3D, 0);
  }
  NativeValue<std::int16_t>(expected3D, 0);
  const std::vector<std::uint8_t> d3 = ThreeD(*window_);
  ASSERT_EQ(d3.size(), header3D + expected3D.Bytes().size());
  EXPECT_EQ(std::vector<std::uint8_t>(d3.begin() + header3D, d3.end()), expected3D.Bytes());

  // The files are written whole.
  const std::string file = ky::test::UniqueTempPath("ky_export_test.kyj").string();
  std::string error;
  ASSERT_TRUE(WriteJavaOneline(*window_, file, 0, error)) << error;
  TKyMemoryStream read;
  ASSERT_TRUE(read.LoadFromFile(file));
  EXPECT_EQ(read.Bytes(), java);
  std::filesystem::remove(file);
  EXPECT_FALSE(WriteJavaOneline(*window_, "/nonexistent-folder/x.kyj", 0, error));
  EXPECT_FALSE(error.empty());
}

// The records of texts and background lines after the header, byte for byte as their tables
// lay them out: a text's position, the flags naming the values that follow, its font and
// colours and the shown text; a line's pen, fill and vertices (singles most significant byte
// first in the Java file, doubles in native order in the 3D file with the count repeated).
TEST_F(OnelineExport, TextAndBackgroundLineRecordsByteForByte) {
  using Bytes = std::vector<std::uint8_t>;
  struct TTextCase {
    const char* Name;
    std::int32_t Color;
    std::int32_t FillColor;
    Bytes Record;  // after the code 10015
  };
  const Bytes head = {0x3F, 0xC0, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00};  // 1.5, -2.0
  const Bytes font = {0x00, 0x0C, 0x01};                                 // size 12, style 1
  const Bytes hi = {0x02, 0xC8, 0xE9};                                   // "Hi" shifted
  const auto join = casesymbols_test::JoinBytes;
  const std::vector<TTextCase> texts = {
      {"size and style only", 0, -1, join({head, {0x01}, font, hi})},
      {"with colour", 0x123456, -1, join({head, {0x03}, font, {0x00, 0x12, 0x34, 0x56}, hi})},
      {"with fill", 0, 0xABCDEF, join({head, {0x05}, font, {0x00, 0xAB, 0xCD, 0xEF}, hi})},
      {"with both", 0x123456, 0xABCDEF,
       join({head, {0x07}, font, {0x00, 0x12, 0x34, 0x56}, {0x00, 0xAB, 0xCD, 0xEF}, hi})},
  };
  const std::size_t javaHeader = Java(*window_, 0).size();
  const std::size_t header3D = ThreeD(*window_).size() - 2;
  for (const TTextCase& c : texts) {
    SCOPED_TRACE(c.Name);
    auto* text = window_->AddObject(std::make_unique<TTextObject>(window_.get(), KyObjectModeIdle, 1.5, 0, "Hi"));
    text->YMIN = -2.0;
    text->FontSize = 12;
    text->FontStyle = 1;
    text->Color = c.Color;
    text->FillColor = c.FillColor;
    const Bytes java = Java(*window_, 0);
    EXPECT_EQ(Bytes(java.begin() + static_cast<std::ptrdiff_t>(javaHeader), java.end()),
              join({{0x27, 0x1F}, c.Record}));
    EXPECT_EQ(ThreeD(*window_).size(), header3D + 2);  // texts have no 3D record
    // A text naming a record the case lacks is left out.
    text->LinkClassification = "Notes";
    text->LinkName = "missing";
    EXPECT_EQ(Java(*window_, 0).size(), javaHeader);
    window_->DeleteObject(text, true, false);
  }

  auto* line = window_->AddObject(std::make_unique<TLine>(window_.get(), KyObjectModeIdle, 0, 2, 0x0000FF));
  line->FillColor = -1;
  line->Vertices = {{1, 2}, {3, 4}};
  const Bytes java = Java(*window_, 0);
  EXPECT_EQ(Bytes(java.begin() + static_cast<std::ptrdiff_t>(javaHeader), java.end()),
            (Bytes{0x27, 0x16, 0x00, 0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x02,
                   0x3F, 0x80, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x40, 0x80, 0x00, 0x00}));
  line->FillColor = 0x00FF00;
  const Bytes d3 = ThreeD(*window_);
  Bytes expected3D = {0x16, 0x27, 0x02, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x01,
                      0x02, 0x00, 0x00, 0x00, 0x00, 0x02};
  for (std::uint8_t top : {0xF0, 0x00, 0x08, 0x10}) {  // 1.0, 2.0, 3.0, 4.0 as doubles
    const Bytes value = {0, 0, 0, 0, 0, 0, top, static_cast<std::uint8_t>(top == 0xF0 ? 0x3F : 0x40)};
    expected3D.insert(expected3D.end(), value.begin(), value.end());
  }
  expected3D.insert(expected3D.end(), {0x00, 0x00});
  EXPECT_EQ(Bytes(d3.begin() + static_cast<std::ptrdiff_t>(header3D), d3.end()), expected3D);
}

TEST_F(OnelineExport, ATextTooLongForItsLengthByteRefusesTheJavaFile) {
  const std::string file = ky::test::UniqueTempPath("ky_export_long_text.kyj").string();
  std::filesystem::remove(file);
  window_->AddObject(std::make_unique<TTextObject>(window_.get(), KyObjectModeIdle, 0, 0, std::string(300, 'x')));
  std::string error;
  EXPECT_FALSE(WriteJavaOneline(*window_, file, 0, error));
  EXPECT_NE(error.find("300 characters"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(file));
  // Written to a stream the file is refused the same way, and the stream keeps nothing.
  TKyMemoryStream stream;
  error.clear();
  EXPECT_FALSE(WriteJavaOnelineStream(*window_, 0, stream, error));
  EXPECT_NE(error.find("300 characters"), std::string::npos) << error;
  EXPECT_EQ(stream.Size(), 0);
  // A text of exactly 255 characters fits, and the refusal is not carried over.
  window_->DeleteObject(window_->Objects().First()->Item, true, false);
  window_->AddObject(std::make_unique<TTextObject>(window_.get(), KyObjectModeIdle, 0, 0, std::string(255, 'x')));
  ASSERT_TRUE(WriteJavaOneline(*window_, file, 0, error)) << error;
  std::filesystem::remove(file);
}

// A transformer writes its branch's record after its code (version 1: with the keys): the
// body's record (thickness, colour, fill colour, whether it fills, the 16-bit vertex count and
// the vertices), the bus numbers, the shifted circuit, then the flows at the start and the
// limit (zero while no end is attached). The 3D file has no code for it.
TEST_F(OnelineExport, ATransformerWritesItsBranchRecordInTheJavaFileOnly) {
  ps_.InsertBus(new TBus(&ps_, "South", 6, 1, 1, KyBusTypeLoad, 1.0, 0.0, 69.0F, 0, 0), true);
  auto* branch = new TTRLine(ps_.GetBusByNumber(5), ps_.GetBusByNumber(6), "2", 1, KyBranchDeviceTransformer);
  branch->SetX(0.1);
  ASSERT_TRUE(ps_.InsertBranch(branch));
  const std::size_t javaHeader = Java(*window_, 1).size();
  const std::size_t size3D = ThreeD(*window_).size();
  auto* symbol = window_->AddObject(std::make_unique<TTransformerObject>(window_.get(), 0.0, 0.0, 5, 6, "2"));
  TLine* body = symbol->GetLineBody();
  body->Vertices = {{0, 0}, {5, 0}};
  body->Thickness = 2;
  body->Color = 0x0000FF;
  body->FillColor = -1;
  const std::vector<std::uint8_t> java = Java(*window_, 1);
  EXPECT_EQ(std::vector<std::uint8_t>(java.begin() + static_cast<std::ptrdiff_t>(javaHeader), java.end()),
            (std::vector<std::uint8_t>{0x27, 0xB7, 0x00, 0x02, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x02,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0xA0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 5, 0, 0, 0, 6, 0x01, 0xB2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ThreeD(*window_).size(), size3D);
}

}  // namespace
}  // namespace ky
