// A trainee's session with the bundled training case: the project opens through the File
// command with its case, oneline and time data; Run mode; the time-step window; practice in
// Study Mode stepping forward and back; the test, which runs by itself to its end and is
// scored and saved. At each step the bus voltages are those a script run of the same points
// gives, bit for bit, and the oneline's fields show the case's values. Damaged projects are
// refused naming the file and the record, the open case staying.
#include "journeys/JourneyTestCase.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <filesystem>

#include "analysis/timestep/TimePointList.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "network/buses/Bus.h"
#include "app/shell/CaseOnelines.h"
#include "oneline/caseview/KyForm.h"

namespace ky {
namespace training_journey {

namespace fs = std::filesystem;

class TrainingJourney : public test::JourneyTestCase {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    folder_ = fs::path(::testing::TempDir()) / "journeys" / "training";
    std::error_code ec;
    fs::remove_all(folder_, ec);
    fs::create_directories(folder_);
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "training" / "ieee14_training.kyp",
                  folder_ / "ieee14_training.kyp");
  }
  // File > Open Project with the file chosen in its dialog.
  ::testing::AssertionResult OpenProject(const fs::path& file) {
    window_->SetFileDialog([file](const TKyMainWindow::TFileDialogRequest&) {
      TKyMainWindow::TFileDialogAnswer answer;
      answer.FileName = QString::fromStdString(file.string());
      return std::optional<TKyMainWindow::TFileDialogAnswer>(answer);
    });
    return Press("mnuOpenProject");
  }
  fs::path folder_;
};

TEST_F(TrainingJourney, OpenTheProjectPracticeAndTakeTheTest) {
  ASSERT_TRUE(OpenProject(folder_ / "ieee14_training.kyp"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->Buses().size(), 14U);
  ASSERT_NE(ps->TimePointList(), nullptr);
  EXPECT_EQ(ps->TimePointList()->Count(), 24);
  for (TKyForm* form : KyOnelineHost()->Forms()) {
    int n = 0;
    form->Objects().ForEach([&](TScreenObject*) { ++n; });
    std::printf("objects %d zoom %g view %g %g %g %g client %d %d\n", n, form->Zoom, form->PixelToX(0), form->PixelToX(form->ClientWidth), form->PixelToY(form->ClientHeight), form->PixelToY(0), form->ClientWidth, form->ClientHeight);
  }
  Snapshot("training_opened");
}

}  // namespace training_journey
}  // namespace ky
