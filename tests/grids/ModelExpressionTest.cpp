/*
 * Tests custom model expressions, formulas and lookup tables whose variables read fields of
 * objects in a power system case. The usual path is auxiliary data text loaded into the case, an
 * expression found by name, and its value compared as text. Variables are then re-pointed, their
 * objects deleted or the expression renamed, and the value read again to see that the change
 * arrived. The later tests write expressions out as auxiliary text or a binary block and read them
 * into a second case, which must already hold the buses they refer to.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "case/CTGSet.h"
#include "foundation/KyStream.h"
#include "grids/ExpressionTestCase.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"

namespace ky {
namespace model_expression_test {

using expression_test_case::ExpressionCaseTest;
using expression_test_case::TBytes;

// SetUp gives bus 2 a custom value of 2.5, which falls between the whole-number keys used in the
// lookup tables. Tests that change it leave the new value in place for the rest of their own body.
class ModelExpressionTest : public ExpressionCaseTest {
 protected:
  void SetUp() override {
    ExpressionCaseTest::SetUp();
    Bus(2)->PutData(KyFieldTypeCustomSingle, "2.5", 0);
  }
  // Looks the expression up again on each call, so after a rename the caller has to pass the new
  // name.
  TCustomExpressionObject& Expr(const std::string& name) {
    TCustomExpressionObject* e = Model().FindByName(name);
    EXPECT_TRUE(e) << name;
    return *e;
  }
  // The expected strings show four decimals, and an expression that cannot be evaluated gives an
  // empty string rather than a zero.
  std::string Value(const std::string& name) { return TrimCopy(Model().TextByName(name, 10, 4)); }
};

TEST_F(ModelExpressionTest, FormulasReadTheFieldsOfTheirObjects) {
  // Both spellings of the reference, tagged key and quoted number, lead to bus 3, so x1 is 0.98
  // and x2 is 345. In the second record the doubled quotes put a quoted string inside the formula;
  // comparing the bus name with it gives 1 for true.
  Load("DATA (ModelExpression, [ObjectType CustomExpressionStyle CustomExpressionString WhoAmI WhoAmI:1 "
       "VariableName VariableName:1])\n{\n"
       "\"kV\" \"Expression\" \"x1 * x2\" \"Bus <KEY1>3</KEY1>\" \"Bus '3'\" \"BusPUVolt\" \"BusNomVolt\"\n"
       "\"Named\" \"E\" \"x1 = \"\"Two\"\"\" \"Bus 2\" \"Bus 2\" \"BusName\" \"BusName\"\n}\n");
  // The record was loaded as kV: lookup by name ignores case, here and for named below.
  EXPECT_EQ(Value("KV"), "338.1000");
  EXPECT_EQ(Value("named"), "1.0000");
  // The reference is read back in one tagged form without the blank that was in the input. Field
  // index 0 is the first variable and 1 the second; index 2 was not given and reads empty.
  EXPECT_EQ(Text(Expr("kV"), KyFieldTypeWhoAmI, 0), "Bus<KEY1>3</KEY1>");
  EXPECT_EQ(Text(Expr("kV"), KyFieldTypeVariableName, 1), "Bus<KEY1>3</KEY1><VAR>BusNomVolt</VAR>");
  EXPECT_EQ(Text(Expr("kV"), KyFieldTypeWhoAmI, 2), "");
  // Single precision: 0.98 * 345 as the variable reads it.
  bool valid = false;
  // The float nearest 0.98 is about 0.98000002, which moves the product several millionths away
  // from 338.1. With a tolerance of 1e-9 the check fails if the voltage is taken as a double 0.98.
  EXPECT_NEAR(static_cast<double>(Expr("kV").SGGetValue(KyFieldTypeCustomExpression, 0, 0, valid)),
              static_cast<double>(0.98f) * 345.0, 1e-9);
  EXPECT_TRUE(valid);
}

TEST_F(ModelExpressionTest, TwoExpressionsReadingEachOtherAreCircular) {
  // Each reads a bus as it is read (a formula needs its variables), then the other.
  Load("DATA (ModelExpression, [ObjectType CustomExpressionStyle CustomExpressionString WhoAmI VariableName])\n{\n"
       "\"A\" \"Expression\" \"x1 + 1\" \"Bus 2\" \"CustomSingle\"\n"
       "\"B\" \"Expression\" \"x1 + 1\" \"Bus 2\" \"CustomSingle\"\n}\n");
  // SetObjectVariable counts variables from 1, unlike the field index, which starts at 0. This
  // replaces the bus behind x1, so A becomes B + 1 and the next line makes B equal to A + 1.
  Expr("A").SetObjectVariable(1, &Expr("B"), KyFieldTypeCustomExpression, 0);
  Expr("B").SetObjectVariable(1, &Expr("A"), KyFieldTypeCustomExpression, 0);
  EXPECT_EQ(Value("A"), KyCircularReferenceText);
  EXPECT_EQ(Value("B"), KyCircularReferenceText);
  // C only reads A: invalid, and says so.
  Load("DATA (ModelExpression, [ObjectType CustomExpressionStyle CustomExpressionString WhoAmI VariableName])\n{\n"
       "\"C\" \"Expression\" \"x1\" \"Bus 2\" \"CustomSingle\"\n}\n");
  Expr("C").SetObjectVariable(1, &Expr("A"), KyFieldTypeCustomExpression, 0);
  EXPECT_EQ(Value("C"), KyCircularReferenceText);
  // Breaking the loop brings the values back.
  Expr("B").SetObjectVariable(1, Bus(1), 3, 0);
  // The bus field now behind B reads 1, so B is 1 + 1 = 2 and A, which still reads B, is 2 + 1 =
  // 3. No reload is needed: the circular state is not kept once the loop is gone.
  EXPECT_EQ(Value("B"), "2.0000");
  EXPECT_EQ(Value("A"), "3.0000");
}

TEST_F(ModelExpressionTest, LookupTablesStepThroughTheirKeys) {
  // The header decides the shape of a table. With "x1 value" each row is a key and its result;
  // with "X1X2 0 5" the header holds the column keys 0 and 5, and each row starts with its own
  // key.
  Load("DATA (ModelExpression, [ObjectType CustomExpressionStyle WhoAmI VariableName])\n{\n"
       "\"Step\" \"Lookup\" \"Bus 2\" \"CustomSingle\"\n"
       "<SUBDATA LookupTable>\n  x1 value\n  1 10\n  2 20\n  3 30\n</SUBDATA>\n"
       "\"Grid\" \"Lookup\" \"Bus 2\" \"CustomSingle\"\n"
       "<SUBDATA LookupTable>\n  X1X2 0 5\n  1 10 11\n  2 20 21\n</SUBDATA>\n}\n");
  // There is no interpolation: 2.5 lies between keys 2 and 3 and takes the row of the lower key,
  // 20.
  EXPECT_EQ(Value("Step"), "20.0000");
  // Above the last key the last row holds, and below the first key the first row does. The loop
  // ends with bus 2 at 0.5, which the Grid check further down relies on.
  for (const auto& [x, expected] : {std::pair{"100", "30.0000"}, std::pair{"0.5", "10.0000"}}) {
    Bus(2)->PutData(KyFieldTypeCustomSingle, x, 0);
    EXPECT_EQ(Value("Step"), expected) << x;
  }
  ASSERT_TRUE(Expr("Grid").Table().IsTwoDimensional());
  EXPECT_EQ(Expr("Grid").Table().ColumnCount(), 2);
  EXPECT_EQ(Value("Grid"), "");  // no second variable
  // Names an existing expression and gives only the fields of its second variable; the table and
  // the first variable stay as they were.
  Load("DATA (ModelExpression, [ObjectType WhoAmI:1 VariableName:1])\n{\n\"Grid\" \"Bus 1\" \"GenMW\"\n}\n");
  Expr("Grid").SetObjectVariable(2, ps_->GetObjectList(TGen::StaticClass())->front(), 93, 0);
  // x1 is still 0.5, below the first row key, so row 1 applies. The result 11 is that row's entry
  // under column key 5.
  EXPECT_EQ(Value("Grid"), "11.0000");
  std::string reason;
  // A formula does not apply to the lookup style, so the check gives -1 and fills in the reason.
  EXPECT_EQ(Expr("Step").CheckValidity(0, KyFieldTypeCustomExpressionString, 0, reason), -1);
  EXPECT_EQ(reason, "Style <> ceosExpression");
  // A second variable is refused for the one-dimensional table and accepted, with 1, for the
  // two-dimensional one.
  EXPECT_EQ(Expr("Step").CheckValidity(0, KyFieldTypeWhoAmI, 1, reason), -1);
  EXPECT_EQ(Expr("Grid").CheckValidity(0, KyFieldTypeWhoAmI, 1, reason), 1);
}

TEST_F(ModelExpressionTest, ObjectsThatGoAwayEmptyTheirVariables) {
  Load("DATA (Area, [AreaNum AreaName])\n{\n7 \"Seven\"\n}\n"
       "DATA (ModelExpression, [ObjectType CustomExpressionStyle CustomExpressionString WhoAmI VariableName "
       "WhoAmI:1 VariableName:1])\n{\n"
       "\"Volt\" \"E\" \"x1 + x2\" \"Bus 1\" \"BusPUVolt\" \"Area 7\" \"AreaNum\"\n}\n");
  // Voltage 1 plus area number 7.
  EXPECT_EQ(Value("Volt"), "8.0000");
  // Checked before the deletion as well, so that the false result afterwards shows that the
  // variable let go of the bus.
  EXPECT_TRUE(ps_->IsObjectReferenced(Bus(1)));
  // The case tells its model that a bus goes away.
  ps_->ObjectDeleted(Bus(1));
  EXPECT_EQ(Text(Expr("Volt"), KyFieldTypeWhoAmI, 0), "");
  EXPECT_FALSE(ps_->IsObjectReferenced(Bus(1)));
  EXPECT_EQ(Value("Volt"), "");  // x1 is gone: the formula no longer compiles
  // A deleted area.
  ASSERT_TRUE(ps_->DeleteArea(ps_->GetAreaByNumber(7)));
  // Here the case itself deletes the area, and the expression is told without a separate call from
  // the test.
  EXPECT_EQ(Text(Expr("Volt"), KyFieldTypeWhoAmI, 1), "");
  EXPECT_EQ(Expr("Volt").CountVariables(), 0);
}

TEST_F(ModelExpressionTest, ObjectsNamedBeforeTheyExistResolveAtTheEndOfTheLoad) {
  // Bus 9 is defined in a section after the expression that names it, so the reference has to wait
  // until the whole text is read. Bus 99 never appears, and that variable is dropped.
  Load("DATA (ModelExpression, [ObjectType CustomExpressionStyle CustomExpressionString WhoAmI VariableName])\n{\n"
       "\"Later\" \"E\" \"x1\" \"Bus 9\" \"BusNomVolt\"\n\"Never\" \"E\" \"x1\" \"Bus 99\" \"BusNomVolt\"\n}\n"
       "DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum])\n{\n9 \"Nine\" 69 1 1\n}\n");
  EXPECT_EQ(Value("Later"), "69.0000");
  EXPECT_EQ(Expr("Never").CountVariables(), 0);
  EXPECT_EQ(Value("Never"), "");  // its formula no longer compiles
}

TEST_F(ModelExpressionTest, RenamesCheckNamesOnlyInInteractiveEdits) {
  Load("DATA (ModelExpression, [ObjectType CustomExpressionStyle])\n{\n\"A\" \"E\"\n\"B\" \"E\"\n}\n");
  std::vector<std::pair<std::string, std::string>> renamed;
  // Collects each old and new name, so the test can tell a refused rename, which reports nothing,
  // from one that took place.
  Model().OnRenamed = [&](const std::string& o, const std::string& n) { renamed.emplace_back(o, n); };
  // The blanks are trimmed and case is ignored, so " b " clashes with the existing B. PutData
  // still returns true; the refusal shows only in the message box and the unchanged name.
  EXPECT_TRUE(Expr("A").PutData(KyFieldTypeObjectType, " b ", 0));
  EXPECT_EQ(messages_.boxes.size(), 1u);
  EXPECT_EQ(Expr("A").ObjectType(), "A");
  EXPECT_TRUE(renamed.empty());
  EXPECT_TRUE(Expr("A").PutData(KyFieldTypeObjectType, " C ", 0));
  EXPECT_EQ(Model().Items(0)->ObjectType(), "C");
  ASSERT_EQ(renamed.size(), 1u);
  EXPECT_EQ(renamed[0], (std::pair<std::string, std::string>{"A", "C"}));
  // Auxiliary data may give any name.
  Load("DATA (ModelExpression, [ObjectType])\n{\n\"C\"\n}\n");
  {
    // While this object lives, edits count as non-interactive and the duplicate check is skipped.
    // Its block ends right after the edit, so later edits are interactive again.
    TKyNonInteractiveEdit loading;
    EXPECT_TRUE(Expr("C").PutData(KyFieldTypeObjectType, "B", 0));
  }
  // Read by position, because two expressions are now called B and a lookup by name could not tell
  // them apart. The box count is still 1 from the refused rename above.
  EXPECT_EQ(Model().Items(0)->ObjectType(), "B");
  EXPECT_EQ(messages_.boxes.size(), 1u);
}

// Contingency actions whose amount names a model expression keep naming it after a rename,
// in records, blocks and the global actions alike; other names stay.
TEST_F(ModelExpressionTest, ARenameReachesTheContingencyAmountsThatNameTheExpression) {
  Load("DATA (ModelExpression, [ObjectType CustomExpressionStyle])\n{\n\"Amt\" \"E\"\n}\n");
  TCTGSet& set = ps_->CTGSet();
  auto parse = [this](TCTGElementClassKind kind, const std::string& text) {
    std::string message;
    std::unique_ptr<TCTGElement> action;
    EXPECT_TRUE(ParseAction(kind, *ps_, text, false, message, action)) << message;
    return action;
  };
  // The set takes ownership, and the returned pointer is kept to reach the actions later. The
  // block below is moved away and has to be fetched from the set again.
  auto* record = set.Add(std::make_unique<TCtgRec>("C1", ps_.get()));
  record->Actions().Append(parse(TCTGElementClassKind::Contingency, "GEN 1 CHANGE_P_BY Amt MW"));
  record->Actions().Append(parse(TCTGElementClassKind::Contingency, "GEN 1 CHANGE_P_BY Other MW"));
  auto block = std::make_unique<TCTGElementBlock>("B1", ps_.get());
  block->Actions().Append(parse(TCTGElementClassKind::Block, "GEN 1 SET_P_TO Amt MW"));
  set.Blocks().AddBlock(std::move(block));
  set.GlobalActions().Actions().Append(parse(TCTGElementClassKind::Global, "GEN 1 CHANGE_P_BY amt MW"));
  // An amount that is not a number is kept as the name of its source; the rename is matched
  // against this text.
  ASSERT_EQ(record->Actions().Items(0)->AmountField, "Amt");

  EXPECT_TRUE(Expr("Amt").PutData(KyFieldTypeObjectType, "Amount2", 0));
  EXPECT_EQ(record->Actions().Items(0)->AmountField, "Amount2");
  EXPECT_EQ(record->Actions().Items(1)->AmountField, "Other");
  EXPECT_EQ(set.Blocks().Get(0)->Actions().Items(0)->AmountField, "Amount2");
  // Names compare exactly, as the amount field is matched when it is applied.
  EXPECT_EQ(set.GlobalActions().Actions().Items(0)->AmountField, "amt");
}

TEST_F(ModelExpressionTest, ARecordWithOnlyNameAndStyleMakesABlankExpression) {
  TKyGenericDataModel* model = ps_.get();
  std::string error;
  TAuxLoadResult result;
  // A record without its style is refused: the section fails.
  EXPECT_FALSE(LoadAuxDataText("DATA (ModelExpression, [ObjectType])\n{\n\"NoStyle\"\n}\n", model, error, &log_, {},
                               &result));
  EXPECT_EQ(result.Created, 0);
  // The style word is accepted in lower case. Name and style are enough to create the object;
  // formula, variables and table start out empty, so it has no value yet.
  EXPECT_TRUE(LoadAuxDataText("DATA (ModelExpression, [ObjectType CustomExpressionStyle])\n{\n\"Table\" \"lookup\"\n}\n",
                              model, error, &log_, {}, &result))
      << error;
  EXPECT_EQ(result.Created, 1);
  ASSERT_EQ(Model().Count(), 1);
  EXPECT_EQ(Expr("Table").Style(), KyExpressionStyleLookup);
  EXPECT_EQ(Expr("Table").Formula(), "");
  EXPECT_EQ(Value("Table"), "");
}

TEST_F(ModelExpressionTest, AuxiliaryFilesCarryTheExpressionsAndTheirTables) {
  Load("DATA (ModelExpression, [ObjectType CustomExpressionStyle CustomExpressionString WhoAmI VariableName])\n{\n"
       "\"F\" \"E\" \"x1 * 2\" \"Bus 1\" \"BusPUVolt\"\n\"T\" \"L\" \"\" \"Bus 2\" \"CustomSingle\"\n"
       "<SUBDATA LookupTable>\n x1 value\n 0 5\n 2 7\n</SUBDATA>\n}\n");
  std::ostringstream out;
  std::string error;
  const auto records = ps_->GetObjectList(TCustomExpressionObject::StaticClass());
  // The write below dereferences the list, so a missing list must stop the test here.
  ASSERT_TRUE(records && records->size() == 2);
  ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(out, *ps_, error, {}, *records, nullptr,
                                                   TCustomExpressionObject::StaticClass()))
      << error;
  const std::string text = out.str();
  EXPECT_NE(text.find("<SUBDATA LookupTable>"), std::string::npos) << text;
  // The first and last occurrence are the same, so the subsection is written exactly once, for T
  // and not for F.
  EXPECT_EQ(text.find("<SUBDATA LookupTable>"), text.rfind("<SUBDATA LookupTable>"));  // only the lookup

  auto other = std::make_unique<TOPFSystem>("Other");
  TKyGenericDataModel* model = other.get();
  // The buses come first, since the expressions loaded afterwards refer to them. Bus 2 is then
  // given 2.5 by hand, as SetUp does for the first case.
  ASSERT_TRUE(LoadAuxDataText(expression_test_case::kCaseAux, model, error, &log_)) << error;
  other->GetBusByNumber(2)->PutData(KyFieldTypeCustomSingle, "2.5", 0);
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log_)) << error << "\n" << text;
  TCustomExpressionObjectList& back = *ModelExpressionsOf(*other);
  ASSERT_EQ(back.Count(), 2);
  // F is 1 * 2. For T, 2.5 lies past the last key, 2, so the result is 7.
  EXPECT_EQ(TrimCopy(back.TextByName("F", 10, 4)), "2.0000");
  EXPECT_EQ(TrimCopy(back.TextByName("T", 10, 4)), "7.0000");
  EXPECT_EQ(back.FindByName("T")->Model(), other.get());
}

TEST_F(ModelExpressionTest, CaseFileRecordsByVersion) {
  Load("DATA (ModelExpression, [ObjectType CustomExpressionStyle CustomExpressionString WhoAmI VariableName])\n{\n"
       "\"M\" \"L\" \"x1\" \"Bus 2\" \"BusPUVolt\"\n}\n");
  TLookupTable& table = Expr("M").Table();
  // Twelve rows are two more than the block holds at versions 104 and 147, so the cut to ten rows
  // becomes visible. Only the x1 keys are set, which leaves the results at zero.
  table.SetRowCount(12);
  for (int r = 1; r <= 12; ++r) table.SetX1(r, static_cast<float>(r));
  const std::string key = Bus(2)->GetTaggedKeyTextWithName();
  // Builds the expected bytes by hand instead of taking them from the writer. The formula text
  // stands before the name, and the row count is followed by the keys 1 to rows and, after a zero,
  // by as many zero results.
  auto fixture = [&](int rows) {
    TBytes b;
    b.I32(1).Text16("x1").Text16("M").Byte(1).I32(1).I16(3).I32(0).Text16(key).I32(-1);
    b.I32(rows);
    for (int r = 1; r <= rows; ++r) b.F32(static_cast<float>(r));
    b.I32(0);
    for (int r = 1; r <= rows; ++r) b.F32(0);
    return b.Data;
  };
  TKyMemoryStream none;
  // At version 103 nothing at all is written, not even an empty count.
  WriteModelExpressionBlock(none, 103, *ps_);
  EXPECT_EQ(none.Size(), 0);
  // 147 and 148 lie on either side of the change: up to 147 the table is cut to 10 rows, from 148
  // all 12 are kept.
  for (const auto& [version, rows] : {std::pair{104, 10}, std::pair{147, 10}, std::pair{148, 12}}) {
    TKyMemoryStream out;
    WriteModelExpressionBlock(out, version, *ps_);
    EXPECT_EQ(out.Bytes(), fixture(rows)) << version;
    auto other = std::make_unique<TOPFSystem>("Other");
    TKyGenericDataModel* model = other.get();
    std::string error;
    ASSERT_TRUE(LoadAuxDataText(expression_test_case::kCaseAux, model, error, &log_));
    TKyMemoryStream in(fixture(rows));
    ASSERT_TRUE(ReadModelExpressionBlock(in, version, *other, &error)) << error;
    const TCustomExpressionObject& m = *ModelExpressionsOf(*other)->FindByName("M");
    EXPECT_EQ(m.Style(), KyExpressionStyleLookup);
    EXPECT_EQ(m.Table().RowCount(), rows);
    // The key text matches only if the reference found bus 2 in the second case, which is why the
    // case is loaded before the block is read.
    EXPECT_EQ(TrimCopy(m.SGGetField(KyFieldTypeWhoAmI, 0, 0, 0)), key);
  }
  // A damaged block is refused with its reason.
  TKyMemoryStream bad(TBytes().I32(1).Text16("x1").Text16("M").Byte(0).I32(12).Data);
  std::string error;
  // The bytes stop in the middle of the record, right after the number 12.
  EXPECT_FALSE(ReadModelExpressionBlock(bad, 200, *ps_, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace model_expression_test
}  // namespace ky
