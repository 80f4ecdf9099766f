// The generic model field of a case diagram: a field of any case record by its identifier.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case/PowerSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseGenericField.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Checks a field that finds its case record by a key text instead of a pointer, and what it shows
// before and after that record exists. The first test moves one field from unlinked to linked by
// adding the bus between two link attempts. The second sends a linkable field through the binary
// record and links the copy again.
TEST(CaseGenericField, MissingRecordShowsQuestionMarksAndLinksOnceItAppears) {
  RegisterCaseBoundSymbolClasses();
  TPowerSystem other("Other");
  const std::string identifier = test::AddTestBus(other, 7)->GetTaggedKeyTextWithName();
  TPowerSystem ps("Generic");
  test::AddTestBus(ps, 1);
  TCaseWindow window(&ps);
  TPSKyAnalogDataObject field(&window, 0, 0, 8, 3, "BusPUVolt", identifier);
  EXPECT_FALSE(field.LinkObject());
  EXPECT_EQ(field.FieldTextPlusSuffixText(), "?????");
  EXPECT_EQ(field.ObjectText, identifier);
  EXPECT_EQ(field.VariableText, "BusPUVolt");

  // The identifier was taken from bus 7 of the other system, while this one held only bus 1.
  // Adding a bus 7 here lets the same field link without being rebuilt, and it must point at this
  // system's bus.
  TBus* bus = test::AddTestBus(ps, 7);
  ASSERT_TRUE(field.LinkObject());
  EXPECT_EQ(field.LinkedObject, bus);
  EXPECT_EQ(field.FieldTextPlusSuffixText(), "1.000 pu");
}

// Format index 4 is the first that gives the class its generic field code; index 3 must not. The
// copy is linked through its own stored text, so a damaged identifier would fail here too.
TEST(CaseGenericField, FileCodeFromFormatFourAndRecordRoundTrips) {
  RegisterCaseBoundSymbolClasses();
  TPowerSystem ps("Generic");
  TBus* bus = test::AddTestBus(ps, 3);
  TCaseWindow window(&ps);
  TPSKyAnalogDataObject field(&window, 5, 6, 8, 2, "BusName", bus->GetTaggedKeyTextWithName());
  EXPECT_EQ(window.FileCodeOfClass(field.Class(), 4), KyCodeGenericModelField);
  EXPECT_NE(window.FileCodeOfClass(field.Class(), 3), KyCodeGenericModelField);
  EXPECT_EQ(field.Class().objectName(), "DisplayGenericModelField");
  std::int16_t code = 0;
  auto read = casesymbols_test::WriteAndReadBack(window, field, code);
  EXPECT_EQ(code, KyCodeGenericModelField);
  auto* back = dynamic_cast<TPSKyAnalogDataObject*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ObjectText, field.ObjectText);
  EXPECT_EQ(back->VariableText, "BusName");
  EXPECT_TRUE(back->LinkObject());
  EXPECT_EQ(back->GetHelpContext(), 157);
}

}  // namespace
}  // namespace ky
