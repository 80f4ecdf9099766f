// The drawing reader on a case oneline: the keyword sample (every record keyword once, on the
// case of keywords.raw) checked object by object against the placement rules, the grammar of
// tokens and numbers, a drawing without its EN record, damaged copies of the sample, and the
// drawing of the public IEEE 14-bus case, every object of which finds its element.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "formats/DamagedText.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "formats/ptidrawing/PtiDrawing.h"
#include "network/dc/DCLine.h"
#include "oneline/Polyline.h"
#include "oneline/TextObject.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {
namespace pti_drawing_test {

std::string DrawingSample(const std::string& name) { return std::string(KY_TEST_DATA_DIR) + "/formats/drw/" + name; }

// The window metrics every test fixes: the character size follows from the client height.
constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;
// With them the header HD X 100 75 1.2 gives the font 600 x (12 / 750) x 2 + 0.5 = 19.7 -> 20,
// whose text is 20 x 0.09 / 0.1 = 18 units tall at the drawing's zoom of 0.1.
constexpr double kC = 18;

class PtiDrawingTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    RegisterCaseBoundSymbolClasses();
    RegisterCasePieClasses();
    RegisterCaseOnelineRecords();
    ResetDefaultDrawingValues();
  }
  void TearDown() override {
    window_.reset();
    ResetDefaultDrawingValues();
    test::RawCaseFixture::TearDown();
  }
  void ReadCase(const std::string& path) {
    ps_ = std::make_unique<TOPFSystem>("Drawing");
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(path, nullptr, 0, *ps_, &log_, warnings, error)) << error;
  }
  void NewWindow() {
    window_ = std::make_unique<TKyForm>(std::array<float, 4>{0, 100, 0, 100}, ps_.get());
    window_->ClientWidth = kClientWidth;
    window_->ClientHeight = kClientHeight;
    window_->UpdateDrawingArea();
  }
  TPtiDrawingReadResult OpenKeywordSample() {
    ReadCase(DrawingSample("keywords.raw"));
    NewWindow();
    return ReadPtiDrawingInto(*window_, DrawingSample("keywords.drw"));
  }
  // The window's objects of exactly the class.
  template <class T>
  std::vector<T*> OfClass() const {
    std::vector<T*> found;
    window_->Objects().ForEach([&](TScreenObject* o) {
      if (&o->Class() == &T::StaticClass()) found.push_back(static_cast<T*>(o));
    });
    return found;
  }
  static std::vector<std::array<double, 2>> Vertices(const TMultiLineGenericObject& symbol) {
    std::vector<std::array<double, 2>> points;
    const TLine& body = *symbol.GetLineBody();
    for (int i = 0; i < body.VertexCount(); ++i) {
      double x = 0, y = 0;
      body.GetVertex(i, x, y);
      points.push_back({x, y});
    }
    return points;
  }
  template <class T>
  T* BranchSymbol(std::int32_t from, std::int32_t to) const {
    for (T* symbol : OfClass<T>())
      if (symbol->FromBus == from && symbol->ToBus == to) return symbol;
    return nullptr;
  }
  bool Logged(const std::string& text) const {
    for (const std::string& line : log_.lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<TOPFSystem> ps_;
  std::unique_ptr<TKyForm> window_;
};

TEST_F(PtiDrawingTest, TheGrammarOfTokensNumbersAndKeywords) {
  // Tokens: blanks before a token are passed over, one comma or blank ends it, a comma after
  // blanks ends an empty token, quotes keep blanks and are dropped; the closing quote ends
  // its token, so a comma after it ends an empty one.
  const std::string line = "LI  ,101 \"ELMWOOD 230.00\" 'A',  ,x\tend";
  int position = 1;
  std::vector<std::string> tokens;
  for (int i = 0; i < 7; ++i) tokens.push_back(NextDrawingToken(line, position));
  EXPECT_EQ(tokens, (std::vector<std::string>{"LI", "", "101", "ELMWOOD 230.00", "A", "", ""}));
  EXPECT_EQ(NextDrawingToken(line, position), "x");
  EXPECT_EQ(NextDrawingToken(line, position), "end");
  EXPECT_EQ(NextDrawingToken(line, position), "");
  position = 99;
  EXPECT_EQ(NextDrawingToken(line, position), "");
  // Numbers from the start of their token.
  struct TNumber {
    const char* Text;
    double Value;
  };
  for (const TNumber& n : {TNumber{"12.5", 12.5}, {"12x", 12}, {"-.5", -0.5}, {"+3", 3}, {"x", 0}, {"", 0},
                           {"1e3", 1000}, {"2E-1kV", 0.2}, {"1e", 1}, {"7.", 7}, {"1e999", 0}, {"nan", 0},
                           {".", 0}, {"-", 0}})
    EXPECT_DOUBLE_EQ(DrawingNumber(n.Text), n.Value) << n.Text;
  // Keywords compare exactly.
  struct TKeyword {
    const char* Line;
    TDrawingRecordType Type;
  };
  for (const TKeyword& k : {TKeyword{"HD X", TDrawingRecordType::Header}, {"SUM", TDrawingRecordType::Summary},
                            {"SU", TDrawingRecordType::Summary}, {"sl 1 2", TDrawingRecordType::Other},
                            {"EN", TDrawingRecordType::End}, {" EN", TDrawingRecordType::End},
                            {"ENX", TDrawingRecordType::Other}, {"", TDrawingRecordType::Other}}) {
    int at = 1;
    EXPECT_EQ(DrawingKeywordToType(k.Line, at), k.Type) << k.Line;
  }
}

TEST_F(PtiDrawingTest, TheHeaderSetsTheZoomTheViewAndTheFontOfTheDrawing) {
  KyDefaultDrawingValues().SetDefaultFontHeight(14);
  const TPtiDrawingReadResult result = OpenKeywordSample();
  ASSERT_TRUE(result.Read) << result.ErrorText;
  EXPECT_TRUE(result.EndRecordFound);
  EXPECT_DOUBLE_EQ(result.Width, 1000);
  EXPECT_DOUBLE_EQ(result.Height, 750);
  EXPECT_NEAR(window_->Zoom, 0.1, 1e-12);
  EXPECT_NEAR(window_->ViewCenterX(), 500, 1e-9);
  EXPECT_NEAR(window_->ViewCenterY(), 375, 1e-9);
  EXPECT_NEAR(window_->StoredZoom, 0.1, 1e-12);
  EXPECT_EQ(window_->StoredLeft, 0);
  EXPECT_EQ(window_->StoredTop, 750);
  EXPECT_EQ(window_->BaseFontHeight, 20);
  EXPECT_EQ(window_->DefaultFontSize, 20);
  EXPECT_NEAR(result.CharacterSize, kC, 1e-9);
  // The default drawing values had the drawing's font only while it was read.
  EXPECT_EQ(KyDefaultDrawingValues().GetDefaultFontHeight(), 14);
  // The options: VO's one-character code takes the character after it along.
  EXPECT_EQ(result.Options.Text, "X");
  EXPECT_EQ(result.Options.ViewValues, (std::array<double, 3>{1, 2, 3}));
  EXPECT_EQ(result.Options.ColourValues, (std::array<double, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(PtiDrawingTest, BusesTakeTheirPlaceAndTheFieldsTheirCode) {
  ASSERT_TRUE(OpenKeywordSample().Read);
  struct TBusRow {
    std::int32_t Number;
    bool Linked;
    int Orientation;
    double X, Y, Width, Height;
  };
  // 101 vertical from y 50 down to 20; ELMWOOD found by name and kV, its ends put in order;
  // 1234 a number without a look-up; NOWHERE names no bus.
  const std::vector<TBusRow> buses = {
      {101, true, 4, 100, 50, 3.75, 30},   {102, true, 1, 300, 40, 200, 3.75}, {201, true, 1, 300, 200, 200, 3.75},
      {1234, true, 1, 300, 600, 400, 3.75}, {301, true, 1, 600, 40, 200, 3.75}, {0, false, 1, 850, 700, 100, 3.75}};
  const std::vector<TBusObject*> symbols = OfClass<TBusObject>();
  ASSERT_EQ(symbols.size(), buses.size());  // the records in the text block and after EN are not read
  for (std::size_t i = 0; i < buses.size(); ++i) {
    const TBusRow& row = buses[i];
    const TBusObject& bus = *symbols[i];
    EXPECT_EQ(bus.DeviceNumber, row.Number) << i;
    EXPECT_EQ(bus.LinkedBus() != nullptr, row.Linked) << row.Number;
    EXPECT_EQ(bus.Orientation, row.Orientation) << row.Number;
    EXPECT_DOUBLE_EQ(bus.X, row.X) << row.Number;
    EXPECT_DOUBLE_EQ(bus.Y, row.Y) << row.Number;
    EXPECT_DOUBLE_EQ(bus.GetScaledWidth(), row.Width) << row.Number;
    EXPECT_DOUBLE_EQ(bus.GetScaledHeight(), row.Height) << row.Number;
  }
  struct TFieldRow {
    std::int32_t Bus;
    int Kind;  // -1 the bus's number, 0 voltage, 12 angle
    double X, Y;
    const char* Unit;
  };
  const std::vector<TFieldRow> fields = {
      // V: voltage and angle beside the vertical bar's lower end, no identification.
      {101, 0, 100 + 1.5 * kC, 20, "PU"},
      {101, 12, 100 + 1.5 * kC, 20 - 1.5 * kC, "Deg"},
      // N: the identification alone, above the bar's start.
      {102, -1, 300 - kC, 40 + 1.5 * kC, ""},
      // R: the identification where the angle goes, the angle and voltage where it would be.
      {201, -1, 500 - kC, 200 + 1.5 * kC, ""},
      {201, 0, 300 - kC, 200 + 1.5 * kC + kC, "PU"},
      {201, 12, 300 - kC, 200 + 1.5 * kC, "Deg"},
      // An empty code: all three in their places.
      {1234, -1, 300 - kC, 600 + 1.5 * kC, ""},
      {1234, 0, 700 - kC, 600 + 3 * kC, "PU"},
      {1234, 12, 700 - kC, 600 + 1.5 * kC, "Deg"},
  };
  const std::vector<TBusAnaObject*> made = OfClass<TBusAnaObject>();
  ASSERT_EQ(made.size(), fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const TFieldRow& row = fields[i];
    const TBusAnaObject& field = *made[i];
    EXPECT_EQ(field.DeviceNumber, row.Bus) << i;
    EXPECT_EQ(field.ANATYPE, row.Kind) << i;
    EXPECT_NEAR(field.X, row.X, 1e-9) << i;
    EXPECT_NEAR(field.Y, row.Y, 1e-9) << i;
    EXPECT_EQ(field.Text, row.Unit) << i;
    EXPECT_EQ(field.FontColor, 0xFF0000) << i;  // blue
    EXPECT_TRUE(field.LinkedBus()) << i;
    EXPECT_EQ(field.GetAnchorObject(), FirstBusSymbolOfNumber(*window_, row.Bus)) << i;
  }
}

TEST_F(PtiDrawingTest, LineRecordsOfOneBranchMakeOneSymbolInEitherDirection) {
  ASSERT_TRUE(OpenKeywordSample().Read);
  ASSERT_EQ(OfClass<TACTransmissionLineObject>().size(), 2U);
  // The empty code before a comma still reads the from bus; the second record, for 102-101
  // circuit 1, starts at the first's end and continues the symbol made for 101-102 " 1".
  const TACTransmissionLineObject* first = BranchSymbol<TACTransmissionLineObject>(101, 102);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Circuit, " 1");
  EXPECT_EQ(Vertices(*first), (std::vector<std::array<double, 2>>{{100, 40}, {200, 40}, {300, 40}}));
  // Stubs: up from the first end, down into the second record's end.
  const TACTransmissionLineObject* second = BranchSymbol<TACTransmissionLineObject>(201, 1234);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Vertices(*second),
            (std::vector<std::array<double, 2>>{{350, 200}, {350, 220}, {550, 300}, {450, 580}, {450, 600}}));
  for (const TACTransmissionLineObject* symbol : {first, second}) {
    EXPECT_NE(symbol->GetLinkedObject(), nullptr);
    EXPECT_EQ(symbol->GetAnchorObject(), FirstBusSymbolOfNumber(*window_, symbol->FromBus));
  }
}

TEST_F(PtiDrawingTest, TransformerCodesChooseTheSymbolSegmentAndTheFields) {
  ASSERT_TRUE(OpenKeywordSample().Read);
  struct TRow {
    std::int32_t From;
    int Segment;
    std::vector<std::array<double, 2>> Vertices;
    std::vector<std::array<double, 3>> Fields;  // kind, x, y
  };
  const std::vector<TRow> rows = {
      // "A" with a stub at the from end: segment 1 and the phase field alone.
      {102, 1, {{500, 40}, {520, 40}, {600, 40}}, {{1, 500 + 50 - 2 * kC, 40 + 1.875 + 2 * kC - 1.5 * kC}}},
      // "F": segment 2 (past the stub), the tap and the phase field.
      {1234,
       2,
       {{700, 600}, {700, 580}, {700, 40}},
       {{0, 700.9375, 600 - 280 + kC}, {1, 700.9375, 600 - 280 + kC - 1.5 * kC}}},
  };
  const std::vector<TTransAnaObject*> fields = OfClass<TTransAnaObject>();
  std::size_t next = 0;
  for (const TRow& row : rows) {
    const TTransformerObject* symbol = BranchSymbol<TTransformerObject>(row.From, 301);
    ASSERT_NE(symbol, nullptr) << row.From;
    EXPECT_EQ(symbol->SymbolSegment, row.Segment) << row.From;
    EXPECT_EQ(Vertices(*symbol), row.Vertices) << row.From;
    EXPECT_NE(symbol->GetLinkedObject(), nullptr) << row.From;
    for (const auto& [kind, x, y] : row.Fields) {
      ASSERT_LT(next, fields.size());
      const TTransAnaObject& field = *fields[next++];
      EXPECT_EQ(field.ANATYPE, kind) << row.From;
      EXPECT_NEAR(field.X, x, 1e-9) << row.From;
      EXPECT_NEAR(field.Y, y, 1e-9) << row.From;
      EXPECT_EQ(field.Text, kind == 0 ? "tap" : "deg");
      EXPECT_EQ(field.FontColor, 0x008000);  // green
      EXPECT_NE(field.GetLinkedObject(), nullptr);
    }
  }
  EXPECT_EQ(next, fields.size());
}

TEST_F(PtiDrawingTest, TheFinishingPassGivesEachLineFlowFieldsAPieAndTwoBreakers) {
  ASSERT_TRUE(OpenKeywordSample().Read);
  struct TFlow {
    std::int32_t Near, Far;
    int Kind;
    double X, Y;
  };
  const std::vector<TFlow> flows = {
      // 101-102: leaves its first end toward larger x, reaches its last from smaller x.
      {101, 102, 0, 100 + kC / 5, 40 + 3 * kC},
      {101, 102, 1, 100 + kC / 5, 40 + 1.5 * kC},
      {102, 101, 0, 300 - 3 * kC, 40 + 3 * kC},
      {102, 101, 1, 300 - 3 * kC, 40 + 1.5 * kC},
      // 201-1234: leaves going up, arrives going down.
      {201, 1234, 0, 350 + kC / 5, 200 + 3 * kC},
      {201, 1234, 1, 350 + kC / 5, 200 + 1.5 * kC},
      {1234, 201, 0, 450 + kC / 5, 600 - 1.5 * kC},
      {1234, 201, 1, 450 + kC / 5, 600 - 3 * kC},
  };
  const std::vector<TLineAnaObject*> fields = OfClass<TLineAnaObject>();
  ASSERT_EQ(fields.size(), flows.size());
  for (std::size_t i = 0; i < flows.size(); ++i) {
    const TLineAnaObject& field = *fields[i];
    EXPECT_EQ(field.NearBus, flows[i].Near) << i;
    EXPECT_EQ(field.FarBus, flows[i].Far) << i;
    EXPECT_EQ(field.ANATYPE, flows[i].Kind) << i;
    EXPECT_NEAR(field.X, flows[i].X, 1e-9) << i;
    EXPECT_NEAR(field.Y, flows[i].Y, 1e-9) << i;
    EXPECT_EQ(field.Text, flows[i].Kind == 0 ? "MW" : "MVR") << i;
    EXPECT_EQ(field.FontColor, 0xFF00FF) << i;  // magenta
    EXPECT_NE(field.LinkedBranch(), nullptr) << i;
  }
  // Pies half way along each line, of size M / 50.
  const std::vector<TLinePieChartObject*> pies = OfClass<TLinePieChartObject>();
  ASSERT_EQ(pies.size(), 2U);
  EXPECT_DOUBLE_EQ(pies[0]->X, 200);
  EXPECT_DOUBLE_EQ(pies[0]->Y, 40);
  for (const TLinePieChartObject* pie : pies) EXPECT_NE(pie->GetLinkedObject(), nullptr);
  // Breakers of size M / 400: at 5 % and 95 % of a line of three vertices, at the middles of
  // the first and last segments of one of five.
  const std::vector<TCBObject*> breakers = OfClass<TCBObject>();
  ASSERT_EQ(breakers.size(), 4U);
  const std::vector<std::array<double, 2>> places = {{105, 40}, {295, 40}, {350, 210}, {450, 590}};
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_NEAR(breakers[i]->GetCenterX(), places[i][0], 1e-9) << i;
    EXPECT_NEAR(breakers[i]->GetCenterY(), places[i][1], 1e-9) << i;
    EXPECT_NE(breakers[i]->GetLinkedObject(), nullptr) << i;
  }
}

TEST_F(PtiDrawingTest, DCLinesDevicesBackgroundLinesAndTexts) {
  ASSERT_TRUE(OpenKeywordSample().Read);
  // The DC line's ends are the buses whose bars hold its points; the multi-terminal segment
  // names its one bus.
  const std::vector<TDCLineObject*> dc = OfClass<TDCLineObject>();
  ASSERT_EQ(dc.size(), 2U);
  EXPECT_EQ(dc[0]->FromBus, 101);
  EXPECT_EQ(dc[0]->ToBus, 1234);
  EXPECT_EQ(dc[0]->Circuit, "1");
  EXPECT_NE(dc[0]->LinkedDCLine(), nullptr);
  EXPECT_EQ(Vertices(*dc[0]), (std::vector<std::array<double, 2>>{{100, 30}, {320, 600}}));
  EXPECT_EQ(dc[1]->FromBus, 101);
  EXPECT_EQ(dc[1]->ToBus, 0);
  EXPECT_EQ(Vertices(*dc[1]), (std::vector<std::array<double, 2>>{{100, 25}, {50, 25}}));
  // LO, LP, LC and LY are loads of ID 1; the generator takes the code as its ID.
  const std::vector<TLoadObject*> loads = OfClass<TLoadObject>();
  ASSERT_EQ(loads.size(), 4U);
  EXPECT_EQ(loads[0]->DeviceNumber, 201);
  EXPECT_EQ(loads[0]->Orientation, 2);
  EXPECT_DOUBLE_EQ(loads[0]->GetScaledHeight(), 50);
  for (const TLoadObject* load : loads) {
    EXPECT_EQ(load->DeviceID, "1 ");
    EXPECT_NE(load->GetLinkedObject(), nullptr);
  }
  const std::vector<TGenObject*> gens = OfClass<TGenObject>();
  ASSERT_EQ(gens.size(), 1U);
  EXPECT_EQ(gens[0]->DeviceID, "1");
  EXPECT_EQ(gens[0]->Orientation, 3);
  EXPECT_DOUBLE_EQ(gens[0]->GetScaledWidth(), 50);
  EXPECT_NE(gens[0]->GetLinkedObject(), nullptr);
  const std::vector<TSwitchedShuntObject*> shunts = OfClass<TSwitchedShuntObject>();
  ASSERT_EQ(shunts.size(), 1U);
  EXPECT_EQ(shunts[0]->Orientation, 4);
  EXPECT_NE(shunts[0]->GetLinkedObject(), nullptr);
  // The linked devices carry their default fields.
  int deviceFields = 0;
  window_->Objects().ForEach([&](TScreenObject* o) {
    if (auto* field = dynamic_cast<TGLSAnaGenericObject*>(o); field && field->GetLinkedObject()) ++deviceFields;
  });
  EXPECT_GT(deviceFields, 0);
  // SL is a background line; the lower-case "sl" is no keyword.
  const std::vector<TLine*> lines = OfClass<TLine>();
  ASSERT_EQ(lines.size(), 1U);
  double x = 0, y = 0;
  lines[0]->GetVertex(1, x, y);
  EXPECT_EQ(x, 950);
  EXPECT_EQ(y, 740);
  // Texts above their point by their size, in the font of their size; the text block's
  // lines are skipped up to its EN, and reading goes on after it.
  const std::vector<TTextObject*> texts = OfClass<TTextObject>();
  ASSERT_EQ(texts.size(), 2U);
  EXPECT_EQ(texts[0]->Text, "KEYWORD FIXTURE");
  EXPECT_DOUBLE_EQ(texts[0]->X, 50);
  EXPECT_DOUBLE_EQ(texts[0]->Y, 736);
  EXPECT_EQ(texts[0]->FontSize, 26);  // 600 x (16 / 750) x 2 + 0.5 = 26.1
  EXPECT_EQ(texts[1]->Text, "AFTER THE BLOCK");
}

TEST_F(PtiDrawingTest, OnlyLimitGroupOneOfTheCaseChanges) {
  ASSERT_NO_FATAL_FAILURE(ReadCase(DrawingSample("keywords.raw")));
  const std::string before = test::DumpCase(*ps_);
  TLimitSet* group = ps_->GetLimitSet(1);
  ASSERT_NE(group, nullptr);
  NewWindow();
  ASSERT_TRUE(ReadPtiDrawingInto(*window_, DrawingSample("keywords.drw")).Read);
  // RA's value follows its five-character field, taken as it stands; VL's two limits.
  EXPECT_FLOAT_EQ(group->GetLinePercent(), 95);
  EXPECT_FLOAT_EQ(group->GetPULow(), 0.95F);
  EXPECT_FLOAT_EQ(group->GetPUHigh(), 1.05F);
  EXPECT_EQ(test::DumpCase(*ps_), before);
  EXPECT_EQ(ps_->LimitSetCount(), 1);
}

TEST_F(PtiDrawingTest, AFileWithoutItsEndRecordIsReadToItsEnd) {
  ASSERT_NO_FATAL_FAILURE(ReadCase(DrawingSample("keywords.raw")));
  const std::string whole = test::FileText(DrawingSample("keywords.drw"));
  // Cut before the text block: the records before show, and the log says where it ended.
  NewWindow();
  const std::string cut = whole.substr(0, whole.find("TT X"));
  const TPtiDrawingReadResult result = ReadPtiDrawingText(*window_, cut, "cut.drw");
  ASSERT_TRUE(result.Read);
  EXPECT_FALSE(result.EndRecordFound);
  EXPECT_EQ(OfClass<TBusObject>().size(), 6U);
  EXPECT_EQ(OfClass<TCBObject>().size(), 4U);
  EXPECT_TRUE(Logged("The drawing file cut.drw ends at line 36 without its EN record"));
  // Cut inside the text block: it runs to the end of the file.
  NewWindow();
  const std::string inBlock = whole.substr(0, whole.find("BU X 999"));
  EXPECT_FALSE(ReadPtiDrawingText(*window_, inBlock, "block.drw").EndRecordFound);
  EXPECT_TRUE(Logged("The text block at line 37 of the drawing file block.drw has no EN line"));
  EXPECT_TRUE(OfClass<TTextObject>().size() == 1U);
  // A file that does not read names itself.
  NewWindow();
  const TPtiDrawingReadResult missing = ReadPtiDrawingInto(*window_, DrawingSample("none.drw"));
  EXPECT_FALSE(missing.Read);
  EXPECT_NE(missing.ErrorText.find("none.drw"), std::string::npos);
  EXPECT_EQ(window_->Objects().Count(), 0);
}

TEST_F(PtiDrawingTest, DamagedCopiesOpenWithoutHarmToTheCase) {
  ASSERT_NO_FATAL_FAILURE(ReadCase(DrawingSample("keywords.raw")));
  const std::string before = test::DumpCase(*ps_);
  const std::string sample = test::FileText(DrawingSample("keywords.drw"));
  // Values at the ends of the range and records cut short.
  for (const char* text : {"HD X 1e300 1e300 1e300\nBU , 101 1e300 -1e300 1e300 5\nLI X 101 102 1 1e300 0 0 0 R 1e300\n"
                           "TX X 0 0 1e300 0 BIG\nLO X 201 1e300 0 -1e300 0\nEN\n",
                           "HD X 0 0 0\nTX X 0 0 5 0 NO HEIGHT\nBU\nLI\nTR\nDC\nMD\nGE\nRA\nVL\nAN\nTT",
                           "HD X -10 -10 -1\nLI X 101 102 1 1 1 1 1 Q 5 U -5\nLI X 101 102 1 9 9 8 8\nSH X 301 1 1 1 1\n"}) {
    NewWindow();
    EXPECT_TRUE(ReadPtiDrawingText(*window_, text, "edge.drw").Read) << text;
  }
  std::mt19937 random(178);
  for (int copy = 0; copy < 1000; ++copy) {
    std::string text = test::DamageText(sample, random);
    // A second damage on every other copy, so that damages meet.
    if (copy % 2) text = test::DamageText(text, random);
    NewWindow();
    const TPtiDrawingReadResult result = ReadPtiDrawingText(*window_, text, "damaged.drw");
    ASSERT_TRUE(result.Read || result.ErrorText.find("damaged.drw") != std::string::npos) << copy;
  }
  EXPECT_EQ(test::DumpCase(*ps_), before);
}

TEST_F(PtiDrawingTest, TheDrawingOfTheIEEE14BusCaseFindsEveryElement) {
  ASSERT_NO_FATAL_FAILURE(ReadCase(std::string(KY_TEST_DATA_DIR) + "/formats/raw/ieee14_v32_andes.raw"));
  NewWindow();
  const TPtiDrawingReadResult result = ReadPtiDrawingInto(*window_, DrawingSample("ieee14.drw"));
  ASSERT_TRUE(result.Read) << result.ErrorText;
  EXPECT_TRUE(result.EndRecordFound);
  // Every bus, branch and device of the case has its symbol, and every object its element.
  EXPECT_EQ(OfClass<TBusObject>().size(), 14U);
  EXPECT_EQ(OfClass<TACTransmissionLineObject>().size(), 16U);
  EXPECT_EQ(OfClass<TTransformerObject>().size(), 4U);
  EXPECT_EQ(OfClass<TGenObject>().size(), 5U);
  EXPECT_EQ(OfClass<TLoadObject>().size(), 11U);
  EXPECT_EQ(OfClass<TSwitchedShuntObject>().size(), 2U);
  int unlinked = 0;
  std::string which;
  window_->Objects().ForEach([&](TScreenObject* o) {
    if (o->Class().InheritsFromNamed("TBasicPwrflowObject") || o->Class().InheritsFromNamed("TKyAnalogGenericObject"))
      if (!o->GetLinkedObject()) {
        ++unlinked;
        which += o->Class().ClassName() + " ";
      }
  });
  EXPECT_EQ(unlinked, 0) << which;
  // Solved, every field shows its element's value.
  SolvePowerFlow(*ps_);
  ASSERT_EQ(ps_->GetSolutionStatus(), KySolutionSolved);
  window_->Objects().ForEach([&](TScreenObject* o) {
    if (auto* field = dynamic_cast<TKyAnalogGenericObject*>(o)) {
      field->UpdateValue();
      EXPECT_EQ(field->GetDisplayText().find("????"), std::string::npos) << field->GetDisplayText();
    }
  });
}

}  // namespace pti_drawing_test
}  // namespace ky
