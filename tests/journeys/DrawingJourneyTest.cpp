// A user opens a PTI drawing of the case: the IEEE 14-bus case is opened by the File command,
// Open Oneline's third filter reads the drawing into a new oneline of the case, which becomes
// the active one with every symbol linked (a file that does not read leaves no window); the
// case is solved and the drawing pictured.
#include "journeys/JourneyTestCase.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/AppModes.h"

#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/fields/ElementField.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/OnelineWidget.h"
#include "support/TestTempPath.h"

namespace ky {
namespace drawing_journey {

class DrawingJourney : public test::JourneyTestCase {
 protected:
  // The next file dialog gets the filter whose text starts so and the file, and is accepted;
  // the filters it offered are kept.
  void AnswerNextFileDialog(const QString& filter, const std::string& file) {
    window_->SetFileDialog([this, filter, file](const TKyMainWindow::TFileDialogRequest& request) {
      offered_ = request.Filters;
      TKyMainWindow::TFileDialogAnswer answer;
      answer.FileName = QString::fromStdString(file);
      answer.Filter = -1;
      for (int i = 0; i < request.Filters.size() && answer.Filter < 0; ++i)
        if (request.Filters[i].startsWith(filter)) answer.Filter = i;
      EXPECT_GE(answer.Filter, 0) << filter.toStdString();
      return std::optional<TKyMainWindow::TFileDialogAnswer>(answer);
    });
  }
  QStringList offered_;
};

TEST_F(DrawingJourney, OpenOnelineReadsAPTIDrawingAsTheActiveOnelineOfTheCase) {
  const std::string raw = test::SharedDataFolder() + "/cases/raw/ieee14_v32_andes.raw";
  ASSERT_TRUE(test::SharedDataFile(raw));
  AnswerNextFileDialog(QStringLiteral("All"), raw);
  ASSERT_TRUE(Press("OpenSImulationCase1"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  ASSERT_EQ(ps->Buses().size(), 14U);

  // A work area about as tall for its width as the drawing.
  window_->resize(1280, 1100);
  QApplication::processEvents();
  // A file that is no text is refused, naming itself, and leaves no window behind.
  const std::filesystem::path folder = ky::test::TestFolder();
  std::filesystem::create_directories(folder);
  const std::string broken = (folder / "broken.drw").string();
  {
    std::ofstream out(broken, std::ios::binary);
    out << std::string(4096, '\0');
  }
  const int windowsBefore = static_cast<int>(window_->findChild<QMdiArea*>()->subWindowList().size());
  AnswerNextFileDialog(QStringLiteral("PTI Draw File"), broken);
  sink_.boxes.clear();
  ASSERT_TRUE(Press("OpenOneline1"));
  QApplication::processEvents();
  EXPECT_EQ(static_cast<int>(window_->findChild<QMdiArea*>()->subWindowList().size()), windowsBefore);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].Text.find(u"broken.drw"), std::u16string::npos);

  AnswerNextFileDialog(QStringLiteral("PTI Draw File"), std::string(KY_TEST_DATA_DIR) + "/formats/drw/ieee14.drw");
  ASSERT_TRUE(Press("OpenOneline1"));
  EXPECT_EQ(offered_, (QStringList{"Oneline Display File (*.kyd)", "Oneline Display File (Name_KV linking) (*.kyd)",
                                   "PTI Draw File (*.drw)"}));
  TKyForm* form = GetActiveOnelineForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "ieee14.kyd");
  EXPECT_TRUE(form->AskForName);  // new: its first save asks where it goes
  int buses = 0, branches = 0, devices = 0, unlinked = 0;
  form->Objects().ForEach([&](TScreenObject* o) {
    const bool linked = o->GetLinkedObject() != nullptr;
    if (dynamic_cast<TBusObject*>(o)) ++buses;
    if (dynamic_cast<TACTransmissionLineObject*>(o) || dynamic_cast<TTransformerObject*>(o)) ++branches;
    if (dynamic_cast<TSwitchedBusObject*>(o)) ++devices;
    if ((o->Class().InheritsFromNamed("TBasicPwrflowObject") || o->Class().InheritsFromNamed("TKyAnalogGenericObject")) &&
        !linked)
      ++unlinked;
  });
  EXPECT_EQ(buses, 14);
  EXPECT_EQ(branches, 20);
  EXPECT_EQ(devices, 18);
  EXPECT_EQ(unlinked, 0);
  // The view shows the whole drawing (140 units across), in the program's mode.
  EXPECT_NEAR(form->Zoom, 100.0 / 1400, 1e-12);
  EXPECT_EQ(form->IsEditMode(), program_->Modes().Mode() == 0);

  Snapshot("pti_drawing_opened");

  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(Press("SingleSolution1"));
  EXPECT_EQ(ps->GetSolutionStatus(), 0);
  // Every field shows its element's value.
  form->Objects().ForEach([](TScreenObject* o) {
    if (auto* field = dynamic_cast<TKyAnalogGenericObject*>(o)) {
      EXPECT_EQ(field->GetDisplayText().find("????"), std::string::npos) << field->GetDisplayText();
    }
  });
  // The drawing alone, and the whole main window.
  auto* area = window_->findChild<QMdiArea*>();
  ASSERT_NE(area, nullptr);
  QMdiSubWindow* frame = area->activeSubWindow();
  ASSERT_NE(frame, nullptr);
  auto* view = qobject_cast<TOnelineWidget*>(frame->widget());
  ASSERT_NE(view, nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(view->grab().save(QString::fromStdString((folder / "pti_drawing_oneline.png").string()), "PNG"));
  Snapshot("pti_drawing");
}

}  // namespace drawing_journey
}  // namespace ky
