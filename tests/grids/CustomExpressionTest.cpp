/*
 * Drives custom expressions, formulas over variables that are read from fields of a case object,
 * through their whole life: definition, evaluation, display and storage. A test usually loads
 * auxiliary data text into the case held by ps_, then reads the result back as the text of a bus
 * field, where an empty text means the expression has no value. Keys in that text count from 1
 * while field locations count from 0, so "Bus:3" is read at location 2. The expected figures rest
 * on the case's voltages, 1.00 per unit at bus 1 and 1.02 at bus 2. The stream tests work on bytes
 * instead, writing and reading expression lists for given file versions.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "foundation/KyStream.h"
#include "network/buses/Gen.h"
#include "grids/ExpressionTestCase.h"

namespace ky {
namespace custom_expression_test {

using expression_test_case::ExpressionCaseTest;
using expression_test_case::TBytes;

class CustomExpressionTest : public ExpressionCaseTest {
 protected:
  // Defines custom expressions through auxiliary data: key, formula and variables x1, x2.
  void Define(const std::string& key, const std::string& formula, const std::string& x1 = "",
              const std::string& x2 = "") {
    // The field list and the value list grow in step, because a value is matched to its field by
    // position. An empty x1 or x2 leaves its field out of the record altogether instead of sending
    // an empty value.
    std::string fields = "ObjectType CustomExpressionString";
    std::string values = "\"" + key + "\" \"" + formula + "\"";
    if (!x1.empty()) {
      fields += " VariableName";
      values += " \"" + x1 + "\"";
    }
    if (!x2.empty()) {
      fields += " VariableName:1";
      values += " \"" + x2 + "\"";
    }
    Load("DATA (CustomExpression, [" + fields + "])\n{\n" + values + "\n}\n");
  }
  std::string Cell(int bus, int location = 0) { return Text(*Bus(bus), KyFieldTypeCustomExpression, location); }
};

// The list keeps the order of definition across types, while the number in a key counts one type
// only: "Bus:2" is the third item here but location 1 on a bus.
TEST_F(CustomExpressionTest, KeysNumberTheExpressionsWithinTheirObjectType) {
  Define("Bus:1", "x1", "BusPUVolt");
  Define("Gen:1", "x1 * 2", "GenMW");
  Define("Bus:2", "x1 + 1", "BusPUVolt");
  ASSERT_EQ(Custom().Count(), 3);
  EXPECT_EQ(Text(*Custom().Items(0), KyFieldTypeObjectType), "Bus:1");
  EXPECT_EQ(Text(*Custom().Items(1), KyFieldTypeObjectType), "Gen:1");
  EXPECT_EQ(Text(*Custom().Items(2), KyFieldTypeObjectType), "Bus:2");
  EXPECT_EQ(Cell(2, 0), "1.0200");
  EXPECT_EQ(Cell(2, 1), "2.0200");
  EXPECT_EQ(Text(*ps_->GetObjectList(TGen::StaticClass())->front(), KyFieldTypeCustomExpression), "100.0000");

  // Deleting an expression renumbers the later ones of its type. The former "Bus:2" becomes
  // "Bus:1", so its 2.0200 moves to location 0 and location 1 turns empty.
  ASSERT_TRUE(ps_->DeleteObject(Custom().Items(0)));
  EXPECT_EQ(Text(*Custom().Items(1), KyFieldTypeObjectType), "Bus:1");
  EXPECT_EQ(Cell(2, 0), "2.0200");
  EXPECT_EQ(Cell(2, 1), "");
}

TEST_F(CustomExpressionTest, AuxiliaryKeysCreateTheMissingBlankExpressions) {
  Define("Bus:1", "x1", "BusPUVolt");
  Define("Bus:3", "x1 * 10", "BusPUVolt");
  // Only keys 1 and 3 were given, so the load had to add a blank expression for key 2 to keep
  // "Bus:3" at location 2.
  ASSERT_EQ(Custom().CountOfObjectType("BUS"), 3);
  EXPECT_EQ(Custom().Items(1)->Formula(), "");
  EXPECT_EQ(Custom().Items(1)->CountVariables(), 0);
  EXPECT_EQ(Cell(1, 1), "0.0000");  // a blank formula is 0
  EXPECT_EQ(Cell(1, 2), "10.0000");
  // A record of the blank one that gives it no formula is refused: it needs one.
  TKyGenericDataModel* model = ps_.get();
  std::string error;
  EXPECT_FALSE(LoadAuxDataText("DATA (CustomExpression, [ObjectType CustomExpressionString])\n{\n\"Bus:2\" \"\"\n}\n",
                               model, error, &log_));
  EXPECT_NE(error.find("CustomExpressionString: \"\" is refused: the expression has no formula; it needs one"),
            std::string::npos)
      << error;
}

TEST_F(CustomExpressionTest, HostileAndUnknownKeysAreRefusedWithNothingChanged) {
  Define("Bus:1", "x1", "BusPUVolt");
  for (const char* key : {"Bus:1000000000", "Bus:0", "Bus:-2", "Bus", "NoSuchType:1", "Bus:1001"}) {
    // Cleared for each key, or a line logged for an earlier key would satisfy the check below.
    log_.lines.clear();
    TKyGenericDataModel* model = ps_.get();
    std::string error;
    TAuxLoadResult result;
    LoadAuxDataText(std::string("DATA (CustomExpression, [ObjectType CustomExpressionString])\n{\n\"") + key +
                        "\" \"x1\"\n}\n",
                    model, error, &log_, {}, &result);
    EXPECT_EQ(result.Refused, 1) << key;
    EXPECT_FALSE(log_.lines.empty()) << key;
    // A refused key must not leave blank expressions behind, as a key that skips numbers does when
    // it is accepted.
    EXPECT_EQ(Custom().Count(), 1) << key;
  }
  EXPECT_EQ(Custom().Items(0)->Formula(), "x1");
}

TEST_F(CustomExpressionTest, ValuesFollowTheFieldsAndTheirKinds) {
  Define("Bus:1", "x1 * x2", "BusPUVolt", "BusNomVolt");
  Define("Bus:2", "x1 = \"Two\"", "BusName");
  Define("Bus:3", "x1", "CustomSingle");          // blank on every bus
  Define("Bus:4", "Log10(x1 - 2)", "BusPUVolt");  // NaN
  Define("Bus:5", "1 / (x1 - 1)", "BusPUVolt");   // infinite on bus 1
  for (int bus = 1; bus <= 3; ++bus) {
    bool valid = false;
    // Per-unit voltage times nominal voltage has to agree with field 4 of the same bus, within a
    // tolerance that scales with the value.
    const long double kv = Bus(bus)->SGGetValue(KyFieldTypeCustomExpression, 0, 0, valid);
    ASSERT_TRUE(valid);
    bool kvValid = false;
    EXPECT_NEAR(static_cast<double>(kv), static_cast<double>(Bus(bus)->SGGetValue(4, 0, 0, kvValid)),
                1e-9 * static_cast<double>(kv));
  }
  // A comparison yields a number, 1 where it holds and 0 where it does not; bus 2 is the one named
  // "Two".
  EXPECT_EQ(Cell(1, 1), "0.0000");
  EXPECT_EQ(Cell(2, 1), "1.0000");
  // Three ways to have no value, each shown as an empty cell: a blank input field, Log10(1.02 - 2)
  // of a negative number, and 1 / (1.00 - 1). The last formula still works on bus 2, where 1 /
  // 0.02 gives 50, so the result is decided per object.
  EXPECT_EQ(Cell(2, 2), "");
  EXPECT_EQ(Cell(2, 3), "");
  EXPECT_EQ(Cell(1, 4), "");
  EXPECT_EQ(Cell(2, 4), "50.0000");
  // An expression of another object type is not a field of this one.
  bool valid = true;
  Custom().Items(0)->SetObjectType("Gen");
  EXPECT_FALSE(Custom().Items(0)->Evaluate(*Bus(1)).Valid);
  (void)valid;
}

TEST_F(CustomExpressionTest, ASelfReferenceShowsCircularReferenceOnEveryBus) {
  // The variable names the custom expression field without a location, which means location 0, the
  // very expression being defined.
  Define("Bus:1", "x1 + 1", "CustomExpression");
  for (int bus = 1; bus <= 3; ++bus) EXPECT_EQ(Cell(bus), KyCircularReferenceText);
  EXPECT_TRUE(Custom().Items(0)->CircularReference());
  // Loading an existing key again replaces its formula and variable in place, and the circular
  // mark goes with them.
  Define("Bus:1", "x1", "BusPUVolt");
  EXPECT_EQ(Cell(1), "1.0000");
  EXPECT_FALSE(Custom().Items(0)->CircularReference());
}

TEST_F(CustomExpressionTest, ABadFormulaRefusesItsRecordAndTheOthersStand) {
  TKyGenericDataModel* model = ps_.get();
  std::string error;
  EXPECT_FALSE(LoadAuxDataText("DATA (CustomExpression, [ObjectType CustomExpressionString VariableName])\n{\n"
                               "\"Bus:1\" \"x1 * 2\" \"BusPUVolt\"\n\"Bus:2\" \"x1 +* 2\" \"BusPUVolt\"\n}\n",
                               model, error, &log_));
  EXPECT_NE(error.find("line 4: CustomExpression record, CustomExpressionString: \"x1 +* 2\" is refused: the "
                       "formula does not compile: Unexpected \"*\""),
            std::string::npos)
      << error;
  // The record before the bad one stays, and the refused "Bus:2" leaves no blank entry.
  ASSERT_EQ(Custom().Count(), 1);
  EXPECT_EQ(Cell(1, 0), "2.0000");
  // A formula that does not compile, set where no record is checked, has no value.
  Custom().Items(0)->SetFormula("x1 +* 2");
  EXPECT_EQ(log_.Count("Error parsing expression"), 1);
  EXPECT_EQ(Cell(1, 0), "");
}

TEST_F(CustomExpressionTest, FieldListsOfferTheExpressionsOfTheType) {
  int highest = 0;
  // No expression of the type: locations 0 and 1, empty values.
  EXPECT_FALSE(TBus::StaticClass().SGGetFieldAvail(KyFieldTypeCustomExpression, 0, highest, ps_.get()).empty());
  // highest receives the last location on offer: 1 with no expressions, 2 once three exist.
  EXPECT_EQ(highest, 1);
  EXPECT_EQ(Cell(1, 1), "");
  Define("Bus:1", "1");
  Define("Bus:2", "2");
  Define("Bus:3", "3");
  // Gives the second expression a name, which replaces the numbered caption in the field list and
  // the column header.
  Load("DATA (CustomExpression, [ObjectType ObjectType:1])\n{\n\"Bus:2\" \"Double\"\n}\n");
  EXPECT_EQ(TBus::StaticClass().SGGetFieldAvail(KyFieldTypeCustomExpression, 0, highest, ps_.get()),
            u"Custom Expression 1 (Bus)");
  EXPECT_EQ(highest, 2);
  EXPECT_EQ(TBus::StaticClass().SGGetFieldAvail(KyFieldTypeCustomExpression, 1, highest, ps_.get()),
            u"Custom Expression - Double");
  EXPECT_EQ(TBus::StaticClass().SGGetColHeader(KyFieldTypeCustomExpression, 1, ps_.get()), u"Double-Cust Expr");
}

TEST_F(CustomExpressionTest, AModelExpressionVariableReadsTheNamedValue) {
  Load("DATA (ModelExpression, [ObjectType CustomExpressionStyle CustomExpressionString WhoAmI VariableName])\n"
       "{\n\"Base\" \"Expression\" \"x1 * 100\" \"Bus '2'\" \"BusPUVolt\"\n}\n");
  Define("Bus:1", "x1 + x2", "BusPUVolt", "Base");
  // The model expression is 1.02 * 100 = 102 whichever bus asks, and bus 1 adds its own 1.00.
  EXPECT_EQ(Cell(1), "103.0000");
  Define("Bus:1", "x1 + x2", "BusPUVolt", "Unknown");
  // One unresolved variable leaves the whole result empty, not 1.00 with x2 taken as zero.
  EXPECT_EQ(Cell(1), "");
}

// A variable that names an object and one of its fields reads it through a model expression
// of that name ("x1" over the field), made at the end of the section; a later section naming
// it again makes no second one, and a model expression of the name already there is kept.
TEST_F(CustomExpressionTest, AnObjectFieldVariableReadsThroughAModelExpressionOfItsName) {
  const std::string named = "Bus '2'<VAR>BusPUVolt</VAR>";
  Define("Bus:1", "x1 + x2", "BusPUVolt", named);
  ASSERT_EQ(Model().Count(), 1);
  const TCustomExpressionObject* made = Model().FindByName(named);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Formula(), "x1");
  // x1 follows the bus being shown while x2 stays fixed on bus 2: 1.00 + 1.02 here, 1.02 + 1.02 on
  // the next line.
  EXPECT_EQ(Cell(1), "2.0200");
  EXPECT_EQ(Cell(2), "2.0400");
  Define("Bus:2", "x1 * 2", named);
  EXPECT_EQ(Model().Count(), 1);
  EXPECT_EQ(Cell(1, 1), "2.0400");

  Load("DATA (ModelExpression, [ObjectType CustomExpressionStyle CustomExpressionString WhoAmI VariableName])\n"
       "{\n\"Bus '1'<VAR>BusPUVolt</VAR>\" \"Expression\" \"x1 * 100\" \"Bus '1'\" \"BusPUVolt\"\n}\n");
  Define("Bus:3", "x1", "Bus '1'<VAR>BusPUVolt</VAR>");
  EXPECT_EQ(Model().Count(), 2);
  // The loaded formula gives 1.00 * 100; had it been replaced by a plain "x1", this would read
  // 1.0000.
  EXPECT_EQ(Cell(1, 2), "100.0000");
}

TEST_F(CustomExpressionTest, RecordsWriteAndReadByVersion) {
  auto e = std::make_unique<TCustomExpression>("Bus");
  e->SetName("Dbl");
  e->SetFormula("x1*2");
  e->SetVariable(1, std::make_unique<TVariable>(3, 0));
  e->SetVariable(2, std::make_unique<TVariableObject>(nullptr, 0, 0, u"ME"));
  TCustomExpressionList list;
  list.Add(std::move(e));
  // Builds the expected bytes by hand, so an error made alike in writing and reading still shows.
  // The variables follow the texts, each led by its number, and -1 closes them.
  auto fixture = [](int version) {
    TBytes b;
    b.I32(1).Text16("x1*2").Text16("Bus");
    if (version >= KyVersionCustomExpressionNames) b.Text16("Dbl");
    b.I32(1).I16(3).I32(0);
    if (version >= KyVersionExpressionReferences) b.Byte(0);
    b.I32(2).I16(0).I32(0);
    if (version >= KyVersionExpressionReferences) b.Byte(1).Text32("ME");
    return b.I32(-1).Data;
  };
  // The pairs 51/52 and 179/180 sit on either side of the versions that add the name and the
  // object references.
  for (const int version : {31, 51, 52, 179, 180}) {
    TKyMemoryStream out;
    list.SaveToStream(out, version);
    EXPECT_EQ(out.Bytes(), fixture(version)) << version;
    TKyMemoryStream in(fixture(version));
    TCustomExpressionList back;
    std::string error;
    ASSERT_TRUE(back.LoadFromStream(in, version, &error)) << error;
    ASSERT_EQ(back.Count(), 1);
    const TCustomExpression& r = *back.Items(0);
    EXPECT_EQ(r.Name(), version >= 52 ? "Dbl" : "");
    EXPECT_EQ(r.Formula(), "x1*2");
    EXPECT_EQ(r.ObjectType(), "Bus");
    // Before version 180 the reference is stored as field 0 without its name, so it comes back as
    // an ordinary variable.
    EXPECT_EQ(dynamic_cast<const TVariableObject*>(r.Variable(2)) != nullptr, version >= 180) << version;
    EXPECT_EQ(r.Variable(1)->FieldType, 3);
  }
  // Version 30 carries no custom expressions.
  TKyMemoryStream none;
  WriteCustomExpressionBlock(none, 30);
  EXPECT_EQ(none.Size(), 0);
}

TEST_F(CustomExpressionTest, TheCaseBlockKeepsOnlyTheCasesObjectTypes) {
  Define("Bus:1", "x1", "BusPUVolt");
  Custom().Add(std::make_unique<TCustomExpression>("NoSuchType"));
  TKyMemoryStream stream;
  WriteCustomExpressionBlock(stream, 200);
  Custom().Clear();
  // Writing leaves the position at the end of the stream, so it must be rewound before reading.
  stream.SetPosition(0);
  std::string error;
  ASSERT_TRUE(ReadCustomExpressionBlock(stream, 200, *ps_, &error)) << error;
  ASSERT_EQ(Custom().Count(), 1);
  EXPECT_EQ(Cell(1), "1.0000");
}

TEST_F(CustomExpressionTest, DamagedAndHostileBlocksAreRefused) {
  // The fourth entry is well formed up to its reference, whose text then claims a length far
  // beyond the bytes that follow.
  const std::vector<std::vector<std::uint8_t>> damaged = {
      TBytes().I32(0x7FFFFFFF).Data,                                               // huge count
      TBytes().I32(1).Text16("x1").Data,                                           // ends early
      TBytes().I32(1).Text16("x1").Text16("Bus").I32(9).I16(3).I32(0).I32(-1).Data,  // variable 9
      TBytes().I32(1).Text16("x1").Text16("Bus").I32(1).I16(3).I32(0).Byte(1).I32(0x7FFFFFF0).Data,
  };
  for (const auto& bytes : damaged) {
    TKyMemoryStream in(bytes);
    TCustomExpressionList list;
    std::string error;
    EXPECT_FALSE(list.LoadFromStream(in, 200, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(CustomExpressionTest, ThreadsEvaluateTheSameExpressionOnDifferentBuses) {
  Define("Bus:1", "x1 * x2", "BusPUVolt", "BusNomVolt");
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  // Each thread captures t by value because the loop goes on changing it while the threads run.
  for (int t = 1; t <= 3; ++t)
    threads.emplace_back([&, t] {
      const std::string expected = Cell(t);
      for (int i = 0; i < 500; ++i)
        if (TrimCopy(Bus(t)->SGGetField(KyFieldTypeCustomExpression, 0, 10, 4)) != expected) ++wrong;
    });
  // The joins must come before the count is read, and before the locals captured by reference go
  // out of scope.
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace custom_expression_test
}  // namespace ky
