// The case onelines of the main window (offscreen) on the IEEE 30-bus case: a oneline drawn
// in a new window and saved is saved with the case and comes back with it in its place; new
// onelines are numbered for the whole run; files that do not read open no window; the
// command line's real-time question decides whether the onelines open; Close Oneline.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <fstream>

#include "app/forms/CaseEventHost.h"
#include "app/forms/CaseOnelineHost.h"
#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/shell/AppStartup.h"
#include "app/shell/CaseOnelines.h"
#include "app/shell/Program.h"
#include "app/shell/ShortCuts.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "foundation/StringClass.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/DuplicateOneline.h"
#include "oneline/OnelineLink.h"
#include "oneline/OnelineRecord.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/forms/PrintingOptionsDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "grids/forms/DynamicFormatDialog.h"
#include "oneline/forms/SaveViewDialog.h"
#include "oneline/options/DisplayOptionSets.h"
#include "oneline/options/SavedViews.h"
#include "case/tools/BusMerge.h"
#include "network/branches/TRLine.h"
#include "network/events/TimedEvent.h"
#include "network/buses/Bus.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "options/EnvironmentOptions.h"
#include "plots/events/CaseEvents.h"
#include "support/ScriptTestServices.h"
#include "support/SharedData.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"
#include "ui/MessageSink.h"
#include "ui/forms/CircularListBox.h"
#include "ui/forms/CircularListForm.h"

namespace ky {
namespace case_oneline_host_test {

namespace fs = std::filesystem;

class CaseOnelineHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    folder_ = test::UniqueTempPath("case_onelines");
    fs::create_directories(folder_);
    previousSink_ = SetKyMessageSink(&sink_);
    program_ = std::make_unique<TKyProgram>();
    program_->Session().SetCurrentFolder(folder_.string());
    window_ = std::make_unique<TKyMainWindow>(*program_);
    SetKyMessageSink(&sink_);
    window_->resize(1100, 800);
    window_->show();
    (void)QTest::qWaitForWindowExposed(window_.get());
    host_ = CaseOnelineHostOf(*window_);
    prompt_ = TTesEnvironmentOptions::getDefaultOnelinePrompt();
    std::string message;
    TTesEnvironmentOptions::setDefaultOnelinePrompt(0, message);  // saved with the case, unasked
  }
  void TearDown() override {
    window_.reset();
    program_.reset();
    std::string message;
    TTesEnvironmentOptions::setDefaultOnelinePrompt(prompt_, message);
    PendingOnelineArrangement().clear();
    SetKyMessageSink(previousSink_);
    test::ResetScriptCaseState();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // The 30-bus case saved as a native case of the test's folder.
  void OpenCase(const std::string& name = "ieee30.kyb") {
    const std::string file = test::SharedDataFolder() + "/cases/raw/mp_case_ieee30_v33.raw";
    ASSERT_TRUE(test::SharedDataFile(file));
    std::string error;
    ASSERT_TRUE(program_->Session().OpenCaseFile(file, 2, true, error)) << error;
    ASSERT_TRUE(program_->Session().SaveCaseAs((folder_ / name).string(), 0, error)) << error;
    window_->RefreshAllDisplays();
  }
  // Lets the windows closed meanwhile go.
  static void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  void Press(std::string_view name) { window_->Command(name)->trigger(); }
  // A new oneline with the bus symbols of buses 1 and 2, saved as the file of the folder.
  TKyForm& DrawAndSave(const std::string& name) {
    Press("NewOneline1");
    TKyForm& form = *host_->Onelines().back();
    form.Objects().Add(new TBusObject(&form, KyObjectModeIdle, 1, 10, 20, 2, 20, 1, 1, 0), false);
    form.Objects().Add(new TBusObject(&form, KyObjectModeIdle, 2, 40, 25, 2, 30, 1, 1, 0), false);
    host_->SetSaveAsChooser([path = (folder_ / name).string()](const TKyForm&) { return path; });
    EXPECT_TRUE(window_->SaveOnelineCommand(false));
    return form;
  }
  // Bus number and position of every bus symbol.
  static std::vector<std::tuple<int, double, double>> Buses(TKyForm& form) {
    std::vector<std::tuple<int, double, double>> buses;
    form.Objects().ForEach([&](TScreenObject* o) {
      if (auto* bus = dynamic_cast<TBusObject*>(o)) buses.emplace_back(bus->DeviceNumber, bus->X, bus->Y);
    });
    return buses;
  }
  static std::string FileOf(const TKyForm& form) { return WideToUTF8(form.GetFileName()); }

  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  fs::path folder_;
  std::unique_ptr<TKyProgram> program_;
  std::unique_ptr<TKyMainWindow> window_;
  TKyCaseOnelineHost* host_ = nullptr;
  int prompt_ = 1;
};

TEST_F(CaseOnelineHostTest, ACaseSavesItsOnelinesAndReopensThemInTheirPlace) {
  ASSERT_NE(host_, nullptr);
  ASSERT_EQ(KyOnelineHost(), host_);
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  TKyForm& form = DrawAndSave("north.kyd");
  ASSERT_TRUE(fs::is_regular_file(folder_ / "north.kyd"));
  EXPECT_EQ(window_->ActiveCaseOneline(), &form);
  EXPECT_EQ(host_->FrameOf(form)->windowTitle(), QStringLiteral("north.kyd"));
  EXPECT_EQ(host_->CaseOnelineFiles(), std::vector<std::string>{(folder_ / "north.kyd").string()});
  const auto drawn = Buses(form);
  ASSERT_EQ(drawn.size(), 2U);
  QMdiSubWindow* frame = host_->FrameOf(form);
  frame->setGeometry(30, 20, 420, 310);
  form.SetZoom(false, false, 1.5, false);

  ASSERT_TRUE(window_->SaveCaseCommand());
  ASSERT_EQ(PendingOnelineArrangement().size(), 1U);
  ASSERT_TRUE(window_->CloseCaseCommand());
  Settle();
  EXPECT_TRUE(host_->Onelines().empty());
  EXPECT_TRUE(window_->MdiArea()->subWindowList().isEmpty());
  EXPECT_FALSE(host_->HasPendingArrangement());

  ASSERT_TRUE(window_->OpenCaseCommand((folder_ / "ieee30.kyb").string(), 0));
  Settle();
  ASSERT_EQ(host_->Onelines().size(), 1U);
  TKyForm& back = *host_->Onelines()[0];
  EXPECT_EQ(FileOf(back), "north.kyd");
  EXPECT_FALSE(back.AskForName);
  const auto read = Buses(back);
  ASSERT_EQ(read.size(), drawn.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(std::get<0>(read[i]), std::get<0>(drawn[i]));
    EXPECT_NEAR(std::get<1>(read[i]), std::get<1>(drawn[i]), 1e-4);
    EXPECT_NEAR(std::get<2>(read[i]), std::get<2>(drawn[i]), 1e-4);
  }
  // The symbols link to the buses of the case read again.
  back.Objects().ForEach([&](TScreenObject* o) {
    if (auto* bus = dynamic_cast<TBusObject*>(o)) {
      EXPECT_NE(bus->LinkedBus(), nullptr);
    }
  });
  EXPECT_DOUBLE_EQ(back.Zoom, 1.5);
  EXPECT_EQ(host_->FrameOf(back)->geometry(), QRect(30, 20, 420, 310));

  // The same file again, by another spelling of its path and through the Open Oneline
  // command, brings the open window to the front instead of opening a second one. A name in
  // other letters is another file (here none), never the open window.
  int asked = 0;
  host_->SetCopyQuestion([&](const TKyForm&, bool) {
    ++asked;
    return false;
  });
  EXPECT_EQ(host_->OpenOneline((folder_ / "NORTH.KYD").string()), IKyOnelineHost::TOpenResult::NotRead);
  EXPECT_EQ(host_->OpenOneline((folder_ / "." / "north.kyd").string()), IKyOnelineHost::TOpenResult::Opened);
  fs::create_directories(folder_ / "sub");
  EXPECT_EQ(host_->OpenOneline((folder_ / "sub" / ".." / "north.kyd").string()), IKyOnelineHost::TOpenResult::Opened);
  EXPECT_EQ(asked, 0);  // only Open Oneline offers a copy
  EXPECT_TRUE(window_->OpenOnelineCommand((folder_ / "north.kyd").string(), 1));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(host_->Onelines().size(), 1U);
}

TEST_F(CaseOnelineHostTest, OnelineLinksOpenTheirFilesFromTheCaseFolderAndLoadAuxFilesOnlyWhenAgreed) {
  ASSERT_EQ(GetOnelineLinkHost(), host_);
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  TKyForm& form = DrawAndSave("north.kyd");
  EXPECT_EQ(host_->CaseFolder(form), folder_.string());
  // A link whose target moved opens the file of that name in the case folder: the open
  // window comes to the front.
  TOnelinePokeObject link(&form, KyObjectModeIdle, 0, 0);
  link.FileName = "/moved/away/north.kyd";
  EXPECT_TRUE(link.FollowLink());
  EXPECT_EQ(host_->Onelines().size(), 1U);
  // The link's view name shows that saved view of the window (a name it lacks changes nothing).
  if (!form.SavedViews) form.SavedViews = std::make_shared<TSaveViewList>();
  const double left = form.XMin(), top = form.YMax();
  TSaveViewListElem* view = form.SavedViews->Add("North", 0, top - 7, left + 11);
  view->TopLeft = true;
  link.ViewName = "nowhere";
  EXPECT_TRUE(link.FollowLink());
  EXPECT_DOUBLE_EQ(form.XMin(), left);
  link.ViewName = "north";
  EXPECT_TRUE(link.FollowLink());
  EXPECT_NEAR(form.XMin(), left + 11, 1e-6);
  EXPECT_NEAR(form.YMax(), top - 7, 1e-6);
  link.ViewName.clear();

  std::ofstream(folder_ / "volt.aux") << "DATA (Bus, [BusNum, BusPUVolt], AUXDEF)\n{\n 1 1.0345\n}\n";
  link.FileName = (folder_ / "volt.aux").string();
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  const double before = ps->GetBusByNumber(1)->GetVoltPU();
  sink_.answers = {KyResultNo};
  EXPECT_FALSE(link.FollowLink());
  EXPECT_DOUBLE_EQ(ps->GetBusByNumber(1)->GetVoltPU(), before);
  sink_.answers = {KyResultYes};
  EXPECT_TRUE(link.FollowLink());
  EXPECT_NEAR(ps->GetBusByNumber(1)->GetVoltPU(), 1.0345, 1e-9);
}

TEST_F(CaseOnelineHostTest, AOnelineSavedWithACaseInAnOlderFormatIsSavedLaterInThePresentOne) {
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  Press("NewOneline1");
  TKyForm& form = *host_->Onelines().back();
  form.Objects().Add(new TBusObject(&form, KyObjectModeIdle, 1, 10, 20, 2, 20, 1, 1, 0), false);
  std::string chosen;
  host_->SetSaveAsChooser([&chosen](const TKyForm&) { return chosen; });
  const TKyOnelineFormat older = OnelineFormatForCaseType(38);
  const std::int32_t olderCode = OnelineVersionByIndex(older.FormatIndex);
  const std::int32_t presentCode = OnelineVersionByIndex(KyCurrentOnelineFormatIndex);
  ASSERT_NE(olderCode, presentCode);
  // The case's save asks for the new oneline's name, which is refused; saving it later by
  // itself writes the present format.
  EXPECT_FALSE(host_->SaveOneline(0, folder_.string(), older.FormatIndex, older.VersionCode, false));
  chosen = (folder_ / "first.kyd").string();
  ASSERT_TRUE(host_->SaveOnelineNow(form, false));
  EXPECT_EQ(form.FileVersionCode, presentCode);
  // Saved with the case in its format, then saved under another name.
  ASSERT_TRUE(host_->SaveOneline(0, folder_.string(), older.FormatIndex, older.VersionCode, false));
  EXPECT_EQ(form.FileVersionCode, olderCode);
  chosen = (folder_ / "second.kyd").string();
  ASSERT_TRUE(host_->SaveOnelineNow(form, true));
  EXPECT_EQ(form.FileVersionCode, presentCode);
  EXPECT_TRUE(fs::is_regular_file(folder_ / "second.kyd"));
}

TEST_F(CaseOnelineHostTest, ACopyOfAnOpenOnelineGoesWhereTheCopyChoicesSay) {
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  TKyForm& existing = DrawAndSave("north.kyd");
  const std::string file = (folder_ / "north.kyd").string();
  existing.SetZoom(false, false, 2.0, false);
  host_->SetCopyQuestion([](const TKyForm&, bool) { return true; });
  const TDuplicateOneLineOptions kept = DuplicateOneLineOptions();
  // In the area: 40 % of it at the lower right of the existing window's percentages.
  QMdiSubWindow* existingFrame = host_->FrameOf(existing);
  const QSize area = window_->MdiArea()->viewport()->size();
  existingFrame->setGeometry(0, 0, area.width() / 2, area.height() / 2);
  DuplicateOneLineOptions() = {40, false, 4, false};
  ASSERT_TRUE(window_->OpenOnelineCommand(file, 1));
  ASSERT_EQ(host_->Onelines().size(), 2U);
  TKyForm& inArea = *host_->Onelines()[1];
  EXPECT_EQ(Buses(inArea).size(), 2U);
  EXPECT_DOUBLE_EQ(inArea.Zoom, 2.0);
  ASSERT_NE(host_->FrameOf(inArea), nullptr);
  EXPECT_EQ(host_->FrameOf(inArea)->geometry(),
            QRect(qRound(area.width() * 10 / 100.0), qRound(area.height() * 10 / 100.0),
                  qRound(area.width() * 40 / 100.0), qRound(area.height() * 40 / 100.0)));
  // Inside the existing oneline: a view over its upper left quarter.
  DuplicateOneLineOptions() = {25, true, 1, true};
  ASSERT_TRUE(window_->OpenOnelineCommand(file, 1));
  ASSERT_EQ(host_->Onelines().size(), 3U);
  TKyForm& inside = *host_->Onelines()[2];
  EXPECT_EQ(host_->FrameOf(inside), nullptr);
  auto* existingView = qobject_cast<TOnelineWidget*>(existingFrame->widget());
  const QList<TOnelineWidget*> children = existingView->findChildren<TOnelineWidget*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(children.size(), 1);
  EXPECT_EQ(&children[0]->Window(), static_cast<TNWin*>(&inside));
  EXPECT_EQ(children[0]->geometry(),
            QRect(0, 0, qRound(existingView->width() * 25 / 100.0), qRound(existingView->height() * 25 / 100.0)));
  EXPECT_EQ(GetActiveOnelineForm(), &inside);
  DuplicateOneLineOptions() = kept;
  // The existing window takes its copy inside along when it closes.
  existingFrame->close();
  Settle();
  EXPECT_EQ(host_->Onelines().size(), 1U);
}

TEST_F(CaseOnelineHostTest, AOnelineEventOpensTheFileWhereTheEventPlacesIt) {
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  DrawAndSave("north.kyd");
  ASSERT_TRUE(window_->CloseOnelineCommand());
  Settle();
  ASSERT_TRUE(host_->Onelines().empty());
  auto event = [&](float left, float top, float width, float height) {
    return std::make_unique<TFormZoomPanEvent>(CaseEventKind("WINDOW"), CaseEventAction("OPEN"), 0, "ONELINE", left,
                                               top, width, height, false,
                                               UTF8ToWide((folder_ / "north.kyd").string()), nullptr, false);
  };
  ASSERT_TRUE(RunCaseEventNow(*window_, event(10, 20, 50, 40)));
  ASSERT_EQ(host_->Onelines().size(), 1U);
  const QSize area = window_->MdiArea()->viewport()->size();
  QMdiSubWindow* frame = host_->FrameOf(*host_->Onelines()[0]);
  EXPECT_EQ(frame->geometry(), QRect(qRound(area.width() * 10 / 100.0), qRound(area.height() * 0.2),
                                     qRound(area.width() * 0.5), qRound(area.height() * 40 / 100.0)));
  // The open window keeps its place; the next new one takes no stale placement.
  ASSERT_TRUE(RunCaseEventNow(*window_, event(60, 60, 30, 30)));
  EXPECT_EQ(host_->Onelines().size(), 1U);
  EXPECT_EQ(frame->geometry().topLeft(), QPoint(qRound(area.width() * 10 / 100.0), qRound(area.height() * 0.2)));
  Press("NewOneline1");
  EXPECT_EQ(host_->FrameOf(*host_->Onelines()[1])->size(), area * 0.8);
}

TEST_F(CaseOnelineHostTest, AnEmbeddingShortCutOpensTheOnelineInsideTheActiveOneAndClosesItAgain) {
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  DrawAndSave("inner.kyd");
  ASSERT_TRUE(window_->CloseOnelineCommand());
  TKyForm& outer = DrawAndSave("north.kyd");
  Settle();
  QMdiSubWindow* frame = host_->FrameOf(outer);
  window_->MdiArea()->setActiveSubWindow(frame);
  auto* outerView = qobject_cast<TOnelineWidget*>(frame->widget());
  TKyShortCut& embed = KyShortCuts().Set(KyKeyF1 + 5);
  embed.ActionType = "ONELINEVIEW";
  embed.Arguments = {(folder_ / "inner.kyd").string(), "", "CLOSE", "50", "40", "10", "20", "EMBED", "YES"};
  ASSERT_TRUE(window_->RunShortCut(KyKeyF1 + 5));
  const auto inner = [&] { return outerView->findChildren<TOnelineWidget*>(Qt::FindDirectChildrenOnly); };
  ASSERT_EQ(inner().size(), 1);
  EXPECT_EQ(FileOf(*AsKyForm(&inner()[0]->Window())), "inner.kyd");
  const QSize size = outerView->size();
  EXPECT_EQ(inner()[0]->geometry(), QRect(qRound(size.width() * 0.1), qRound(size.height() * 0.2),
                                          qRound(size.width() * 0.5), qRound(size.height() * 0.4)));
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("north.kyd"));  // the key is the embedded one's
  EXPECT_EQ(host_->Onelines().size(), 2U);
  // Pressed again, the key closes the embedded oneline and leaves the one around it.
  ASSERT_TRUE(window_->RunShortCut(KyKeyF1 + 5));
  Settle();
  EXPECT_TRUE(inner().isEmpty());
  EXPECT_EQ(host_->Onelines(), std::vector<TKyForm*>{&outer});
  KyShortCuts().Clear();
}

// The printer the user sets up once holds for every print of the run: Printer Setup and the
// Setup button of the printing options both set up that printer, and Print Oneline prints on
// it, the paper on its side; each print gives the printer its own orientation back, also one
// that fails.
TEST_F(CaseOnelineHostTest, OnelinesArePrintedOnThePrinterSetUpForTheRun) {
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  DrawAndSave("north.kyd");
  QPrinter& printer = window_->SessionPrinter();
  const fs::path first = folder_ / "first.pdf";
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(first.string()));
  printer.setPageOrientation(QPageLayout::Landscape);
  // Answers the modal dialogs as they come up: a printer dialog is accepted after noting the
  // printer it sets up; the printing options press Setup once, then Print.
  std::vector<QPrinter*> setUp;
  bool setupPressed = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
      setUp.push_back(dialog->printer());
      dialog->accept();
    } else if (auto* options = qobject_cast<TfrmPrintingOptions*>(modal)) {
      if (setupPressed) {
        options->PrintClick();
        return;
      }
      setupPressed = true;
      for (QPushButton* button : options->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Setup ..."))  // its dialog comes up after this tick
          QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
    }
  });
  answer.start(20);
  Press("PrinterSetup1");
  Press("Print1");
  ASSERT_TRUE(fs::is_regular_file(first));
  printer.setOutputFileName(QString::fromStdString((folder_ / "second.pdf").string()));
  printer.setPageOrientation(QPageLayout::Portrait);
  Press("Print1");
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
  // A file that cannot be made: the failure is said, the printer stays as it was set up.
  sink_.boxes.clear();
  printer.setOutputFileName(QString::fromStdString((folder_ / "missing" / "third.pdf").string()));
  Press("Print1");
  EXPECT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_EQ(printer.outputFileName().toStdString(), (folder_ / "missing" / "third.pdf").string());
  answer.stop();
  EXPECT_EQ(setUp, (std::vector<QPrinter*>{&printer, &printer}));
  ASSERT_TRUE(fs::is_regular_file(folder_ / "second.pdf"));
  // The paper of both prints lies on its side.
  for (const fs::path& file : {first, folder_ / "second.pdf"}) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t box = pdf.find("/MediaBox [");
    ASSERT_NE(box, std::string::npos);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(std::sscanf(pdf.c_str() + box + 11, "%lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4);
    EXPECT_GT(x1 - x0, y1 - y0);
  }
}

// "Active Oneline..." edits the dynamic formatting of the active oneline's own display model,
// modal; without an active oneline it opens nothing.
TEST_F(CaseOnelineHostTest, TheActiveOnelinesDynamicFormattingIsEditedOnItsOwnList) {
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  int shown = 0;
  const TModalRunner previous = SetModalRunner([&shown](QDialog& dialog) {
    shown += dynamic_cast<TConditionalDynamicFormatForm*>(&dialog) ? 1 : 0;
    return static_cast<int>(QDialog::Rejected);
  });
  QAction* command = window_->Command("dxBarBtnDynamicFormattingOneline");
  command->setEnabled(true);
  command->trigger();
  EXPECT_EQ(shown, 0);
  DrawAndSave("north.kyd");
  command->setEnabled(true);
  command->trigger();
  SetModalRunner(previous);
  EXPECT_EQ(shown, 1);
}

TEST_F(CaseOnelineHostTest, NewOnelinesAreNumberedForTheWholeRun) {
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  Press("NewOneline1");
  Press("NewOneline1");
  std::vector<std::string> names;
  for (TKyForm* form : host_->Onelines()) names.push_back(FileOf(*form));
  EXPECT_EQ(names, (std::vector<std::string>{"NewOne1.kyd", "NewOne2.kyd"}));
  // A new oneline has no file yet: a case save lists it without one and records no place.
  EXPECT_EQ(host_->CaseOnelineFiles(), (std::vector<std::string>{"", ""}));
  host_->RecordArrangement();
  EXPECT_TRUE(PendingOnelineArrangement().empty());
  EXPECT_EQ(program_->Modes().Mode(), 0);

  Press("NewCase1");
  Settle();
  ASSERT_EQ(host_->Onelines().size(), 1U);
  EXPECT_EQ(FileOf(*host_->Onelines()[0]), "NewOne3.kyd");
  EXPECT_EQ(host_->Onelines()[0]->GetPowerSystem(), GetPowerSystem());
}

TEST_F(CaseOnelineHostTest, FilesThatDoNotReadOpenNoWindow) {
  std::ofstream(folder_ / "damaged.kyd") << "not a oneline";
  std::ofstream(folder_ / "notes.txt") << "text";
  using R = IKyOnelineHost::TOpenResult;
  EXPECT_EQ(host_->OpenOneline((folder_ / "damaged.kyd").string()), R::Unrecognised);  // no case yet
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  sink_.boxes.clear();
  const struct {
    const char* File;
    R Result;
    std::size_t Boxes;
  } cases[] = {{"damaged.kyd", R::NotRead, 1}, {"notes.txt", R::Unrecognised, 0}, {"missing.kyd", R::NotRead, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    sink_.boxes.clear();
    EXPECT_EQ(host_->OpenOneline((folder_ / c.File).string()), c.Result);
    EXPECT_EQ(sink_.boxes.size(), c.Boxes);
    EXPECT_TRUE(host_->Onelines().empty());
  }
  EXPECT_FALSE(window_->OpenOnelineCommand((folder_ / "missing.kyd").string(), 1));
  EXPECT_TRUE(window_->MdiArea()->subWindowList().isEmpty());
}

TEST_F(CaseOnelineHostTest, TheRealTimeQuestionDecidesWhetherTheOnelinesOpen) {
  ASSERT_NO_FATAL_FAILURE(OpenCase("grid_RT_.kyb"));
  DrawAndSave("grid_RT_.kyd");
  ASSERT_TRUE(window_->SaveCaseCommand());
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    ASSERT_TRUE(window_->CloseCaseCommand());
    Settle();
    sink_.boxes.clear();
    sink_.answers = {yes ? KyResultYes : KyResultNo};
    window_->OpenCommandLineFile({(folder_ / "grid_RT_.kyb").string()});
    Settle();
    ASSERT_NE(GetPowerSystem(), nullptr);
    ASSERT_FALSE(sink_.boxes.empty());
    EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find("onelines"), std::string::npos);
    EXPECT_EQ(host_->Onelines().size(), yes ? 1U : 0U);
  }
}

TEST_F(CaseOnelineHostTest, CloseOnelineClosesOnlyACaseOnelineOrACaseInformationDisplay) {
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  Press("NewOneline1");
  QMdiSubWindow* other = window_->MdiArea()->addSubWindow(new QWidget);
  other->show();
  window_->MdiArea()->setActiveSubWindow(other);
  EXPECT_FALSE(window_->CloseOnelineCommand());
  window_->MdiArea()->setActiveSubWindow(host_->FrameOf(*host_->Onelines()[0]));
  EXPECT_TRUE(window_->CloseOnelineCommand());
  Settle();
  EXPECT_TRUE(host_->Onelines().empty());
  EXPECT_EQ(window_->MdiArea()->subWindowList().size(), 1);
}

// Closing the frame of a changed oneline asks first: Cancel keeps it, Yes saves and closes
// it, No closes it unsaved; an unchanged one closes without a question.
TEST_F(CaseOnelineHostTest, ClosingAChangedOnelineAsksToSaveItFirst) {
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  TKyForm& saved = DrawAndSave("asked.kyd");
  const fs::path file = folder_ / "asked.kyd";
  ASSERT_TRUE(fs::exists(file));
  fs::remove(file);
  saved.Modified = true;
  const std::size_t boxes = sink_.boxes.size();
  sink_.answers = {KyResultCancel};
  host_->FrameOf(saved)->close();
  Settle();
  ASSERT_EQ(host_->Onelines().size(), 1U);
  ASSERT_EQ(sink_.boxes.size(), boxes + 1);
  EXPECT_NE(WideToUTF8(sink_.boxes.back().Text).find("has changed. Save the changes?"), std::string::npos);
  sink_.answers = {KyResultYes};
  host_->FrameOf(saved)->close();
  Settle();
  EXPECT_TRUE(host_->Onelines().empty());
  EXPECT_TRUE(fs::exists(file));

  for (const bool modified : {true, false}) {
    Press("NewOneline1");
    TKyForm& unsaved = *host_->Onelines().back();
    unsaved.Modified = modified;
    const std::size_t before = sink_.boxes.size();
    sink_.answers = {KyResultNo};
    host_->FrameOf(unsaved)->close();
    Settle();
    EXPECT_TRUE(host_->Onelines().empty());
    EXPECT_EQ(sink_.boxes.size(), before + (modified ? 1 : 0));
  }
  EXPECT_FALSE(fs::exists(folder_ / "NewOne1.kyd"));
}

// The window lists name the case onelines (the open-windows list missed them: their caption
// is their frame's), a caption chosen makes its frame the active one, and Swap Onelines
// shows the oneline furthest behind, so that pressing it again goes back.
TEST_F(CaseOnelineHostTest, TheWindowListsReachTheOnelinesAndSwapOnelinesAlternatesThem) {
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  Press("dxBarBtnToggleOnelines");  // none open: nothing
  Press("NewOneline1");
  Press("NewOneline1");
  QMdiSubWindow* first = host_->FrameOf(*host_->Onelines()[0]);
  QMdiSubWindow* second = host_->FrameOf(*host_->Onelines()[1]);
  const QString firstCaption = first->windowTitle();
  const QString secondCaption = second->windowTitle();
  ASSERT_NE(firstCaption, secondCaption);
  QMdiSubWindow* grid = window_->MdiArea()->addSubWindow(new QWidget);  // another window in front
  grid->setWindowTitle("Buses");
  grid->show();
  window_->MdiArea()->setActiveSubWindow(grid);
  const std::vector<QString> open = window_->OpenWindowCaptionsNow();
  for (const QString& caption : {firstCaption, secondCaption})
    EXPECT_NE(std::find(open.begin(), open.end(), caption), open.end()) << caption.toStdString();

  QMenu* onelines = window_->Commands().Menu("dxBarListItemOpenOnelines");
  ASSERT_NE(onelines, nullptr);
  Q_EMIT onelines->aboutToShow();
  std::vector<QString> listed;
  for (QAction* item : onelines->actions()) listed.push_back(item->text());
  EXPECT_EQ(listed, (std::vector<QString>{secondCaption, firstCaption}));  // front first
  onelines->actions()[1]->trigger();
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), first);

  Press("dxBarBtnToggleOnelines");
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), second);
  Press("dxBarBtnToggleOnelines");
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), first);
  first->showMinimized();
  window_->ShowWindowByCaption(firstCaption);
  EXPECT_FALSE(first->isMinimized());
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), first);
}

// Save View stores a view of the active oneline (which then needs saving); the saved-view
// list shows it and a choice zooms there; a oneline without views lists only the "none"
// caption, whose choice does nothing. The saved-options list applies the case's set.
TEST_F(CaseOnelineHostTest, SavedViewsAndOptionSetsComeFromTheirListsOnTheActiveOneline) {
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  Press("NewOneline1");
  TKyForm& form = *host_->Onelines()[0];
  const auto entries = [this](std::string_view list) {
    QMenu* menu = window_->Commands().Menu(list);
    Q_EMIT menu->aboutToShow();
    std::vector<QString> texts;
    for (QAction* item : menu->actions()) texts.push_back(item->text());
    return std::make_pair(texts, menu);
  };
  auto [views, viewMenu] = entries("dxBarListItemSavedViews");
  EXPECT_EQ(views, (std::vector<QString>{"(No Views Defined)"}));
  const double zoom = form.Zoom;
  viewMenu->actions()[0]->trigger();
  EXPECT_DOUBLE_EQ(form.Zoom, zoom);

  form.Modified = false;
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<TSaveViewForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (const char* out = std::getenv("KY_WINDOW_PICTURES")) dialog->grab().save(QString(out) + "/save_view.png");
    dialog->NameEdit->setCurrentText("North");
    dialog->ZoomZEdit->setText("200");
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  Press("dxBarBtnSaveView");
  ASSERT_TRUE(form.SavedViews);
  ASSERT_EQ(form.SavedViews->Count(), 1);
  EXPECT_TRUE(form.Modified);
  std::tie(views, viewMenu) = entries("dxBarListItemSavedViews");
  EXPECT_EQ(views, (std::vector<QString>{"North"}));
  viewMenu->actions()[0]->trigger();
  EXPECT_NEAR(form.Zoom, 2.0, 1e-9);

  auto [sets, setMenu] = entries("dxBarListItemNWinOptions");
  EXPECT_EQ(sets, (std::vector<QString>{"(No Oneline Options Defined)"}));
  setMenu->actions()[0]->trigger();  // no such set: nothing
  TOnelineDisplayState state;
  form.FillDisplayState(state);
  state.Win.BackgroundColor = 0x202020;
  KyDisplayOptionSets().Add(std::make_unique<TKyFormOptions>("Night", &state));
  std::tie(sets, setMenu) = entries("dxBarListItemNWinOptions");
  EXPECT_EQ(sets, (std::vector<QString>{"Night"}));
  EXPECT_NE(form.BackgroundColor, 0x202020);
  setMenu->actions()[0]->trigger();
  EXPECT_EQ(form.BackgroundColor, 0x202020);
  ResetDisplayOptionSets();
}

// A full-screen oneline that another window covers comes back in front, with its log line:
// at once, or, while solving, only after the delay (the first delayed pass only stamps); one
// already in front is left alone.
TEST_F(CaseOnelineHostTest, AFullScreenOnelineCoveredByAnotherWindowComesBackInFront) {
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  Press("NewOneline1");
  TKyForm& form = *host_->Onelines()[0];
  QMdiSubWindow* diagram = host_->FrameOf(form);
  form.FullScreen = true;
  const auto front = [this] { return window_->MdiArea()->subWindowList(QMdiArea::StackingOrder).back(); };
  const auto forced = [this] {
    int lines = 0;
    const auto& log = window_->LogWindow()->LogBox()->Log();
    for (int i = 0; i < log.Count(); ++i)
      if (log.Line(i).find(u"Forcing the Full Screen Oneline to be on top.") != std::u16string::npos) ++lines;
    return lines;
  };
  window_->KeepFullScreenOnelinesOnTop(false);  // in front already
  EXPECT_EQ(forced(), 0);
  QMdiSubWindow* other = window_->MdiArea()->addSubWindow(new QWidget);
  other->show();
  window_->MdiArea()->setActiveSubWindow(other);
  ASSERT_EQ(front(), other);
  window_->KeepFullScreenOnelinesOnTop(true);
  window_->KeepFullScreenOnelinesOnTop(true);
  EXPECT_EQ(front(), other);
  window_->KeepFullScreenOnelinesOnTop(false);
  EXPECT_EQ(front(), diagram);
  EXPECT_EQ(forced(), 1);
}

TEST_F(CaseOnelineHostTest, MergedBusesLeaveEveryOpenOnelineWithTheBranchesBetweenThem) {
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  TPowerSystem& ps = *GetPowerSystem();
  std::vector<TKyForm*> forms;
  for (int k = 0; k < 2; ++k) {
    Press("NewOneline1");
    TKyForm& form = *host_->Onelines().back();
    for (int number : {1, 2, 3})
      form.Objects().Add(new TBusObject(&form, KyObjectModeIdle, number, 10.0 * number, 20, 2, 20, 1, 1, 0), false);
    form.Objects().Add(new TACTransmissionLineObject(&form, 0.0, 0.0, 1, 2, "1"), false);
    form.Objects().Add(new TACTransmissionLineObject(&form, 0.0, 0.0, 1, 3, "1"), false);
    form.RelinkAllObjects();
    forms.push_back(&form);
  }
  TBusMergeRequest request;
  request.Buses = {ps.GetBusByNumber(1), ps.GetBusByNumber(2)};
  request.Number = 1;
  TBus* remaining = nullptr;
  std::u16string message;
  ASSERT_EQ(MergeBusList(ps, request, remaining, message), TBusMergeOutcome::Merged);
  for (TKyForm* form : forms) {
    std::vector<int> buses;
    std::vector<std::pair<int, int>> lines;
    form->Objects().ForEach([&](TScreenObject* o) {
      if (auto* bus = dynamic_cast<TBusObject*>(o)) buses.push_back(bus->DeviceNumber);
      if (auto* line = dynamic_cast<TACTransmissionLineObject*>(o)) {
        const auto* branch = dynamic_cast<const TTRLine*>(line->GetLinkedObject());
        ASSERT_NE(branch, nullptr);
        lines.emplace_back(branch->GetFromBus()->GetBusNum(), branch->GetToBus()->GetBusNum());
      }
    });
    EXPECT_EQ(buses, (std::vector<int>{1, 3}));
    EXPECT_EQ(lines, (std::vector<std::pair<int, int>>{{1, 3}}));
  }
}

// Save Display As: the twelve entries, the suffix of the display file's entry, and a display
// file written beside the oneline without renaming it; a script closes the window.
TEST_F(CaseOnelineHostTest, SaveDisplayAsOffersEveryFormatAndTheDisplayFileKeepsTheName) {
  const std::unique_ptr<QFileDialog> dialog = MakeSaveDisplayDialog(window_.get(), (folder_ / "north.kyd").string().c_str());
  ASSERT_EQ(dialog->nameFilters().size(), 12);
  EXPECT_EQ(dialog->nameFilters()[2], "Oneline Display File v13 Format (*.kyd)");
  dialog->selectNameFilter(dialog->nameFilters().back());
  emit dialog->filterSelected(dialog->nameFilters().back());
  EXPECT_EQ(dialog->defaultSuffix(), "axd");
  dialog->resize(760, 460);
  dialog->show();
  (void)QTest::qWaitForWindowExposed(dialog.get());
  dialog->grab().save(QString::fromStdString((ky::test::TestFolder() / "save_display_as.png").string()));
  emit dialog->filterSelected(dialog->nameFilters().front());
  EXPECT_EQ(dialog->defaultSuffix(), "kyd");
  dialog->hide();

  ASSERT_NO_FATAL_FAILURE(OpenCase());
  TKyForm& form = DrawAndSave("north.kyd");
  host_->SetSaveAsChooser([path = (folder_ / "north.axd").string()](const TKyForm&) { return path; });
  ASSERT_TRUE(host_->SaveOnelineNow(form, true));
  EXPECT_TRUE(fs::is_regular_file(folder_ / "north.axd"));
  EXPECT_EQ(WideToUTF8(form.GetFileName()), "north.kyd");
  ASSERT_EQ(host_->FindOneline("north"), 0);
  EXPECT_EQ(host_->FindOneline("North"), -1);
  ASSERT_TRUE(host_->CloseOneline(0));
  Settle();
  EXPECT_TRUE(host_->Onelines().empty());
}

}  // namespace case_oneline_host_test
}  // namespace ky
