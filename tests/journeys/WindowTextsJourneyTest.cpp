// The texts of the smaller windows as a user reads them: the Case Description and the About
// box name one build date, the program's; the Jacobian window's title reads as words; Recent
// Cases lists a file by its plain path; the Screen Layers grid heads its columns with the
// fields' captions, whole; the Power Flow List shows its lines, the MW column with them, whole.
#include "journeys/JourneyTestCase.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/shell/WindowArrangement.h"
#include "case/PowerSystem.h"
#include "foundation/SystemHelpers.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/PowerFlowList.h"
#include "grids/forms/KyStringGridView.h"
#include "support/SharedData.h"
#include "oneline/forms/ScreenLayerGrid.h"

namespace ky {
namespace window_texts_journey {

namespace fs = std::filesystem;

class WindowTextsJourney : public test::JourneyTestCase {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    window_->showMaximized();
    QApplication::processEvents();
  }
  // The texts of the labels of the modal dialog the press opens, joined by new lines.
  std::string ModalLabels(const std::function<void()>& press) {
    std::string texts;
    bool seen = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      for (const QLabel* label : dialog->findChildren<QLabel*>()) texts += label->text().toStdString() + "\n";
      seen = true;
      dialog->reject();
    });
    watch.start();
    press();
    RunUntil([&] { return seen; }, 5);
    EXPECT_TRUE(seen);
    return texts;
  }
  // The window of the work area the press opens.
  QMdiSubWindow* Opened(const std::function<void()>& press) {
    const qsizetype before = window_->MdiArea()->subWindowList().size();
    press();
    QApplication::processEvents();
    const QList<QMdiSubWindow*> frames = window_->MdiArea()->subWindowList();
    return frames.size() > before ? frames.back() : nullptr;
  }
  // The shown view of a grid of the kind; none when no such grid shows.
  template <class Grid>
  static const TKyStringGridView* ShownGridView() {
    for (QWidget* w : QApplication::allWidgets())
      if (auto* view = qobject_cast<TKyStringGridView*>(w); view && view->isVisible() && dynamic_cast<Grid*>(&view->Grid()))
        return view;
    return nullptr;
  }
  // Every heading of the grid's columns shown whole in its column, and none a raw name.
  static void ExpectHeadingsWhole(const QTableView& view) {
    const QHeaderView& header = *view.horizontalHeader();
    const QAbstractItemModel& model = *view.model();
    int shown = 0;
    for (int column = 0; column < model.columnCount(); ++column) {
      if (view.isColumnHidden(column) || header.sectionSize(column) == 0) continue;
      ++shown;
      const QString text = model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
      SCOPED_TRACE(text.toStdString());
      EXPECT_FALSE(text.contains(QStringLiteral("::")) || text.contains(QLatin1Char('_')));
      for (const QString& line : text.split(QLatin1Char('\n')))
        EXPECT_LE(header.fontMetrics().horizontalAdvance(line), header.sectionSize(column));
    }
    EXPECT_GT(shown, 0);
  }
};

TEST_F(WindowTextsJourney, TheCaseDescriptionAndTheAboutBoxNameTheProgramsBuildDate) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  // A case as an earlier build of the program stored it.
  GetPowerSystem()->SetBuildDateText("January 1, 2020");
  const std::string about = ModalLabels([&] { ASSERT_TRUE(Press("About3")); });
  const std::string description = ModalLabels([&] { ASSERT_TRUE(Press("Description1")); });
  const std::string built = GetBuildDateText();
  EXPECT_NE(about.find(built), std::string::npos) << about;
  EXPECT_NE(description.find(built), std::string::npos) << description;
  EXPECT_EQ(description.find("2020"), std::string::npos) << description;
}

TEST_F(WindowTextsJourney, TheJacobianWindowsTitleReadsAsWords) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(Press("SingleSolution1"));
  QMdiSubWindow* frame = Opened([&] { ASSERT_TRUE(Press("PowerFlowJacobian1")); });
  ASSERT_NE(frame, nullptr);
  const std::string title = frame->windowTitle().toStdString();
    // The case's mode and the records' name stand apart.
  EXPECT_NE(title.find("(Present Case) Jacobian"), std::string::npos) << title;
  EXPECT_FALSE(std::regex_search(title, std::regex("\\)[A-Za-z]"))) << title;
  // So in the title of every case information display.
  int titles = 0;
  for (const TKyCaseInfoDisplay* display : CaseInfoDisplays()) {
    if (!display->Create) continue;
    auto* form = static_cast<QWidget*>(display->Create(window_.get(), GetPowerSystem(), nullptr, nullptr));
    if (!form) continue;
    ++titles;
    const std::string shown = form->windowTitle().toStdString();
    EXPECT_FALSE(std::regex_search(shown, std::regex("\\)[A-Za-z]"))) << display->Key << ": " << shown;
    delete form;
  }
  EXPECT_GT(titles, 40);
}

TEST_F(WindowTextsJourney, RecentCasesListsAFileByItsPlainPath) {
  const fs::path folder = test::TestFolder() / "recent";
  fs::create_directories(folder / "training");
  fs::copy_file(fs::path(test::SharedDataFolder()) / "cases/raw/mp_case14_v33.raw", folder / "mp_case14_v33.raw",
                fs::copy_options::overwrite_existing);
  const std::string roundabout = (folder / "training" / ".." / "mp_case14_v33.raw").string();
  ASSERT_TRUE(window_->OpenCaseCommand(roundabout, TypeOfExtension(roundabout)));
  QApplication::processEvents();
  const std::vector<std::string> recent = RecentCaseNames(program_->Session().History(), false);
  ASSERT_FALSE(recent.empty());
  EXPECT_EQ(recent.front().find("/../"), std::string::npos) << recent.front();
  EXPECT_NE(recent.front().find((folder / "mp_case14_v33.raw").string()), std::string::npos) << recent.front();
  // The same file opened by its plain path stays one entry.
  ASSERT_TRUE(window_->OpenCaseCommand((folder / "mp_case14_v33.raw").string(), TypeOfExtension(roundabout)));
  QApplication::processEvents();
  const std::vector<std::string> again = RecentCaseNames(program_->Session().History(), false);
  EXPECT_EQ(again.size(), recent.size());
}

TEST_F(WindowTextsJourney, TheScreenLayersAndThePowerFlowListShowTheirTextsWhole) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  window_->Command("NewOneline1")->trigger();  // hidden in this edition, run by name
  QApplication::processEvents();
  ASSERT_TRUE(Press("dxBarBtnScreenLayers"));
  const TKyStringGridView* layerGrid = ShownGridView<TScreenLayerStringGrid>();
  ASSERT_NE(layerGrid, nullptr);
  {
    SCOPED_TRACE("Screen Layers");
    ExpectHeadingsWhole(*layerGrid);
  }
  layerGrid->window()->grab().save(QString::fromStdString((test::TestFolder() / "screen_layers.png").string()));

  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(Press("SingleSolution1"));
  ASSERT_TRUE(Press("NewPowerFlowList1"));
  const TKyStringGridView* lines = ShownGridView<TKyPoutStringGrid>();
  ASSERT_NE(lines, nullptr);
  lines->window()->grab().save(QString::fromStdString((test::TestFolder() / "power_flow_list.png").string()));
  // Every line of the list, its MW column with it, fits the width its column has in view.
  const QAbstractItemModel& model = *lines->model();
  int checked = 0;
  for (int column = 0; column < model.columnCount(); ++column) {
    if (lines->isColumnHidden(column) || lines->columnWidth(column) == 0) continue;
    for (int row = 0; row < model.rowCount(); ++row) {
      const QString text = model.data(model.index(row, column), Qt::DisplayRole).toString();
      if (text.trimmed().isEmpty()) continue;
      ++checked;
      QFont font = lines->font();
      if (const QVariant own = model.data(model.index(row, column), Qt::FontRole); own.canConvert<QFont>())
        font = own.value<QFont>();
      EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), std::min(lines->columnWidth(column), lines->viewport()->width()))
          << "row " << row << ": " << text.toStdString();
    }
  }
  EXPECT_GT(checked, 20);
}

}  // namespace window_texts_journey
}  // namespace ky
