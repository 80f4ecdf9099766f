// Every kind of object on the training project's oneline, in Run mode and in Edit mode: F1
// over it opens the guide's section of the objects in Run mode, or of drawing in Edit mode;
// a right-click opens its menu, which offers the commands that format, copy, snap, reverse or
// insert around the object, and the bus palette and the case tools, in Edit mode only. On the
// screens the tests run on (1280x800, 1920x1080 and 1280x800 at a double pixel ratio).
#include "journeys/JourneyTestCase.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/shell/CaseOnelines.h"
#include "dialogs/forms/ModalRunner.h"
#include "oneline/PokeObject.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/ScreenObject.h"
#include "oneline/caseview/KyForm.h"

namespace ky {
namespace diagram_modes_journey {

namespace fs = std::filesystem;

// The captions of the commands that change the drawing (each followed by the kind's name,
// as "Format Bus...") and of the Edit-mode tools of a bus.
const char* const kDrawingCommands[] = {"Format ",          "Add New Fields Around ", "Apply Default Drawing Values to ",
                                        "Copy Format from ", "Paste Format into ",     "Snap ",
                                        "Reverse Vertices in ", "Bus Palette...",       "Insert Connected Buses",
                                        "Move Equipment...",    "Split Bus..."};

class DiagramModesJourney : public test::JourneyTestCase {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    window_->showMaximized();
    QApplication::processEvents();
    folder_ = test::TestFolder() / "diagram_modes";
    fs::create_directories(folder_);
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "training" / "ieee14_training.kyp", folder_ / "ieee14_training.kyp");
    window_->SetHelpPageShower([this](const std::string& page) {
      pages_.push_back(fs::path(page).filename().string());
      return true;
    });
  }
  QWidget* OnelineView() const {
    for (QMdiSubWindow* frame : window_->MdiArea()->subWindowList())
      if (frame->windowTitle().contains(QStringLiteral("ieee14_training"))) return frame->widget();
    return nullptr;
  }
  // A point of the diagram on the object, near its centre; none when the search finds none.
  static std::optional<std::pair<double, double>> PointOn(const TScreenObject& o) {
    double cx = o.X, cy = o.Y;
    o.GetCenterPoints(cx, cy);
    for (const auto& [x0, y0] : {std::pair{cx, cy}, std::pair{o.X, o.Y}})
      for (int r = 0; r <= 20; ++r)
        for (int dx = -r; dx <= r; ++dx)
          for (int dy = -r; dy <= r; ++dy)
            if ((std::abs(dx) == r || std::abs(dy) == r) && o.ContainsPoint(x0 + dx * 0.25, y0 + dy * 0.25))
              return std::pair(x0 + dx * 0.25, y0 + dy * 0.25);
    return std::nullopt;
  }
  // The captions of the menu a right-click at the point pops up (none where the click opens
  // the object's dialog instead, as a device's in Run mode does).
  std::vector<std::string> MenuAt(TKyForm& form, QWidget& view, double x, double y) {
    const QPoint at(form.XToPixel(x), form.YToPixel(y));
    std::vector<std::string> captions;
    bool seen = false;
    const TModalRunner former = SetModalRunner([&](QDialog&) {
      seen = true;
      return static_cast<int>(QDialog::Rejected);
    });
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      seen = true;
      for (const QAction* action : menu->actions())
        if (!action->isSeparator()) captions.push_back(action->text().toStdString());
      menu->close();
    });
    timer.start();
    QTest::mousePress(&view, Qt::RightButton, {}, at);
    QTest::mouseRelease(&view, Qt::RightButton, {}, at);
    RunUntil([&] { return seen; }, 2);
    SetModalRunner(former);
    return captions;
  }
  static std::vector<std::string> DrawingCommandsIn(const std::vector<std::string>& captions) {
    std::vector<std::string> found;
    for (const std::string& caption : captions)
      for (const char* command : kDrawingCommands)
        if (caption.rfind(command, 0) == 0) found.push_back(caption);
    return found;
  }
  fs::path folder_;
  std::vector<std::string> pages_;
};

TEST_F(DiagramModesJourney, EveryObjectsMenuAndHelpFollowTheMode) {
  ASSERT_TRUE(OpenProjectFile(folder_ / "ieee14_training.kyp"));
  ASSERT_EQ(KyOnelineHost()->Forms().size(), 1U);
  TKyForm& form = *KyOnelineHost()->Forms()[0];
  QWidget* view = OnelineView();
  ASSERT_NE(view, nullptr);
  // One object of each kind the diagram holds, with a point on it.
  std::map<std::string, std::pair<double, double>> kinds;
  form.Objects().ForEach([&](TScreenObject* o) {
    const std::string kind = typeid(*o).name();
    if (kinds.count(kind) || !dynamic_cast<TPokeObject*>(o)) return;
    if (const auto point = PointOn(*o)) kinds[kind] = *point;
  });
  ASSERT_GE(kinds.size(), 5U);
  ASSERT_TRUE(kinds.count(typeid(TBusObject).name()));
  for (const bool run : {true, false}) {
    if (run) {
      ASSERT_TRUE(Press("dxBarBtnRunMode"));
    } else {
      // This edition hides Edit mode from its ribbon; a script reaches it, as the command by name.
      QAction* edit = window_->Command("dxBarBtnEditMode");
      ASSERT_NE(edit, nullptr);
      edit->setEnabled(true);
      edit->trigger();
      QApplication::processEvents();
    }
    ASSERT_EQ(form.IsEditMode(), !run);
    bool drawingOffered = false;
    for (const auto& [kind, point] : kinds) {
      SCOPED_TRACE(kind + (run ? " in Run mode" : " in Edit mode"));
      pages_.clear();
      view->setFocus();
      form.LastPointX = point.first;
      form.LastPointY = point.second;
      QTest::keyClick(view, Qt::Key_F1);
      ASSERT_EQ(pages_.size(), 1U);
      // Never the other mode's section. A bus opens its mode's; an object without a page of
      // its own (a text, a breaker while drawing) the window's, a line's pie its own.
      const std::string runPage = "onelines.html#objects-in-run-mode", editPage = "onelines.html#drawing-in-edit-mode";
      EXPECT_NE(pages_[0], run ? editPage : runPage);
      if (kind == typeid(TBusObject).name()) {
        EXPECT_EQ(pages_[0], run ? runPage : editPage);
      }
      // In Run mode no object opens the page of its drawing.
      if (run) {
        EXPECT_TRUE(pages_[0] == runPage || pages_[0] == "onelines.html#object-options" ||
                    pages_[0] == "onelines.html#the-oneline-window")
            << pages_[0];
      }
      const std::vector<std::string> menu = MenuAt(form, *view, point.first, point.second);
      const std::vector<std::string> drawing = DrawingCommandsIn(menu);
      if (run) {
        EXPECT_TRUE(drawing.empty()) << ::testing::PrintToString(drawing);
      }
      drawingOffered = drawingOffered || !drawing.empty();
    }
    // Edit mode offers them.
    if (!run) {
      EXPECT_TRUE(drawingOffered);
    }
  }
}

}  // namespace diagram_modes_journey
}  // namespace ky
