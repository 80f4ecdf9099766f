// A diagram saved on a case and opened on a renumbered copy with name and kV linking.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "oneline/caseview/CaseViewTestSupport.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/symbols/BusSymbol.h"
#include "support/Ieee14Case.h"
#include "support/TestTempPath.h"

namespace ky::caseview_test {
namespace {

using test::ReadIeee14;

// Bus symbols 1 to 14 are saved and then opened on a case numbered 1001 to 1014, so a symbol that
// reads 1005 afterwards can only have been relinked.
TEST(KyFormRelink, NameAndKVLinkingRelinksARenumberedCaseOnYes) {
  RegisterCaseOnelineRecords();
  RegisterTestCaseBus();
  // The process id keeps test processes that run side by side out of each other's folder.
  const auto dir = ky::test::TestFolder() / ("kyform_relink_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto original = ReadIeee14(0);
  ASSERT_EQ(original->BusCount(), 14);
  {
    auto form = NewForm(original.get());
    for (int number = 1; number <= 14; ++number)
      form->Objects().Add(new TTestCaseBus(form.get(), number, number * 5.0, 20), false);
    form->Folder = dir.string() + "/";
    form->FileName = u"ieee14.kyd";
    ASSERT_EQ(form->SaveOneline(92, 230, false), 1);
  }
  auto renumbered = ReadIeee14(1000);
  // If the copy had kept its old numbers, a relinked symbol could not be told from a kept one, so
  // the test stops here.
  ASSERT_NE(renumbered->GetBusByNumber(1001), nullptr);
  const auto numbers = [](const TKyForm& form) {
    std::vector<std::int32_t> out;
    // The cast is unchecked, so a symbol added to the saved form must be a TPokeObject.
    form.Objects().ForEach([&](TScreenObject* o) { out.push_back(static_cast<TPokeObject*>(o)->DeviceNumber); });
    return out;
  };
  std::vector<std::int32_t> plain, shifted;
  for (int number = 1; number <= 14; ++number) {
    plain.push_back(number);
    shifted.push_back(number + 1000);
  }
  struct Row {
    const char* What;
    bool Sink;
    int Answer;
    bool Linking;
    std::vector<std::int32_t> Expected;
    std::size_t Questions;
  };
  // Without a sink nobody can be asked, and the automation row relinks as if the answer were Yes.
  // With linking off the question is not put at all.
  for (const Row& row : {Row{"Yes", true, KyResultYes, true, shifted, 1}, Row{"No", true, KyResultNo, true, plain, 1},
                         Row{"automation", false, 0, true, shifted, 0},
                         Row{"no name linking", true, KyResultYes, false, plain, 0}}) {
    SCOPED_TRACE(row.What);
    // Declared outside the if so that the sink is still alive while the file opens.
    std::unique_ptr<TRecordingSink> sink;
    if (row.Sink) {
      sink = std::make_unique<TRecordingSink>();
      sink->Answer = row.Answer;
    }
    auto form = NewForm(renumbered.get());
    std::string error;
    ASSERT_TRUE(form->OpenOnelineFile((dir / "ieee14.kyd").string(), row.Linking, &error)) << error;
    EXPECT_EQ(numbers(*form), row.Expected);
    if (sink) {
      EXPECT_EQ(sink->Texts.size(), row.Questions);
    }
    // 1 stands for relinked and 2 for numbers kept, which is also the value when linking is off.
    EXPECT_EQ(form->RelinkByNameAnswer, row.Linking ? (row.Expected == shifted ? 1 : 2) : 2);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ky::caseview_test
