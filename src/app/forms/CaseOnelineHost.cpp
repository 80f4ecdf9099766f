#include "app/forms/CaseOnelineHost.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <utility>

#include "app/forms/MainWindow.h"
#include "app/shell/Program.h"
#include "app/shell/ProgramSettings.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "foundation/StringClass.h"
#include "objects/KyDataModelHolder.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/DuplicateOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/OnelineClose.h"
#include "oneline/caseview/OnelineLookup.h"
#include "oneline/caseview/SaveDisplayAs.h"
#include "oneline/casesymbols/ConsolidatedCopy.h"
#include "oneline/forms/DuplicateOnelineDialog.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/io/DisplayAuxFile.h"
#include "ui/LogSink.h"
#include "ui/WindowFit.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCaseOnelineHostHostName = "kyCaseOnelineHost";

// A case oneline of the main window: its Save As asks the host for a file.
class TKyHostedForm : public TKyForm {
 public:
  TKyHostedForm(TKyCaseOnelineHost& host, TKyGenericDataModel* ps)
      : TKyForm(std::array<float, 4>{0, 100, 0, 100}, ps), host_(host) {}
  // Save Display As: a oneline format entry makes the chosen file the window's own, the
  // display auxiliary entry writes the display file beside it.
  int SaveOnelineAs() override {
    if (Objects().Count() == 0) {
      KyShowMessage(u"The oneline is empty: there is nothing to save.", true);
      return 0;
    }
    const auto [path, filter] = host_.ChooseSaveAsTarget(*this);
    if (path.empty()) return 0;
    if (filter != 1) {
      std::string error;
      if (SaveDisplayAs(*this, path, filter, error)) return 1;
      KyShowMessage(UTF8ToWide(error), true);
      return 0;
    }
    // The first entry writes the format the window's save asks for (the case's when the
    // case's save asked for the name).
    return SaveOnelineUnderName(*this, path, AsFormatIndex, AsCaseVersion);
  }
  // The format a save that asks for a name writes.
  int AsFormatIndex = KyCurrentOnelineFormatIndex;
  int AsCaseVersion = 230;

 private:
  TKyCaseOnelineHost& host_;
};

}  // namespace

// The view owns its window core; both go when the frame closes or the case goes, and the
// host forgets the window before its core goes.
class TOwnedCaseForm : public QObject {
 public:
  TOwnedCaseForm(TKyCaseOnelineHost& host, std::unique_ptr<TKyForm> form, QObject* parent)
      : QObject(parent), host_(&host), form_(std::move(form)) {}
  ~TOwnedCaseForm() override {
    if (host_) host_->Forget(*form_);
  }

 private:
  QPointer<TKyCaseOnelineHost> host_;
  std::unique_ptr<TKyForm> form_;
};

namespace {

// The same file by any spelling of its path; names differing in letter case are different
// files.
std::string SameFileKey(const std::string& path) { return CanonicalOnelinePath(path); }

}  // namespace

TKyCaseOnelineHost::TKyCaseOnelineHost(QMdiArea& area, std::function<std::string()> caseFolder,
                                       std::function<void()> busesDisplay, QObject* parent)
    : QObject(parent), area_(area), caseFolder_(std::move(caseFolder)), busesDisplay_(std::move(busesDisplay)) {
  setObjectName(QString::fromLatin1(kCaseOnelineHostHostName));
  previous_ = SetKyOnelineHost(this);
  previousLinkHost_ = SetOnelineLinkHost(this);
  area_.viewport()->installEventFilter(this);
}

TKyCaseOnelineHost::~TKyCaseOnelineHost() {
  // A floating oneline has no parent to go with.
  for (const QPointer<QWidget>& frame : Frames())
    if (frame && frame->isWindow()) delete frame.data();
  if (KyOnelineHost() == this) SetKyOnelineHost(previous_);
  if (GetOnelineLinkHost() == this) SetOnelineLinkHost(previousLinkHost_);
}

// ---- Oneline links ----

std::string TKyCaseOnelineHost::CaseFolder(const TNWin& /*window*/) const {
  return caseFolder_ ? caseFolder_() : std::string();
}

bool TKyCaseOnelineHost::LoadAuxFile(TNWin& window, const std::string& path) {
  TKyGenericDataModel* model = window.CaseModelReference();
  if (!model) return false;
  std::string error;
  const bool loaded = ky::LoadAuxFile(path, model, KyAuxFileKindAux, nullptr, error);
  if (!loaded && !error.empty()) KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  RequestRefreshAllDisplays();
  return loaded;
}

bool TKyCaseOnelineHost::OpenDisplayAuxFile(TNWin& /*window*/, const std::string& path) {
  if (!NewOneline(fs::path(path).stem().string())) return false;
  TKyForm* form = Onelines().empty() ? nullptr : Onelines().back();
  const bool loaded = form && LoadDisplayAuxFile(path, *form, 0);
  RequestRefreshAllDisplays();
  return loaded;
}

bool TKyCaseOnelineHost::OpenOneline(TNWin& /*window*/, const std::string& path, const std::string& viewName) {
  if (OpenOneline(path) != TOpenResult::Opened) return false;
  if (TrimBlank(viewName).empty()) return true;
  // The window that shows exactly that file takes its saved view of the name, when it has one.
  const int index = FindOneline(path);
  if (index >= 0) ShowSavedView(*Forms()[static_cast<std::size_t>(index)], viewName);
  return true;
}

std::vector<TKyCaseOnelineHost::TEntry> TKyCaseOnelineHost::Live() const { return entries_; }

void TKyCaseOnelineHost::Forget(const TKyForm& form) {
  std::erase_if(entries_, [&form](const TEntry& e) { return e.Form == &form; });
}

std::vector<TKyForm*> TKyCaseOnelineHost::Forms() const { return Onelines(); }

bool TKyCaseOnelineHost::CloseOneline(std::size_t index) {
  const std::vector<TEntry> live = Live();
  if (index >= live.size()) return false;
  const TEntry& e = live[index];
  // The frame takes the view and the view its window core; an embedded view goes by itself.
  if (e.Frame)
    delete e.Frame.data();
  else
    delete e.View.data();
  return true;
}

void TKyCaseOnelineHost::OnelineChanged(std::size_t index) {
  const std::vector<TEntry> live = Live();
  if (index >= live.size()) return;
  if (live[index].Frame) live[index].Frame->setWindowTitle(QString::fromStdString(live[index].Form->Caption()));
  if (live[index].View) live[index].View->update();
}

std::vector<TKyForm*> TKyCaseOnelineHost::Onelines() const {
  std::vector<TKyForm*> forms;
  for (const TEntry& e : Live()) forms.push_back(e.Form);
  return forms;
}

QMdiSubWindow* TKyCaseOnelineHost::FrameOf(const TKyForm& form) const {
  for (const TEntry& e : Live())
    if (e.Form == &form) return e.Frame.data();
  return nullptr;
}

TKyForm* TKyCaseOnelineHost::OnelineOf(const TOnelineWidget* view) const {
  for (const TEntry& e : Live())
    if (e.View.data() == view) return e.Form;
  return nullptr;
}

QRect PercentRect(QSize area, double left, double top, double width, double height) {
  return QRect(qRound(area.width() * left / 100), qRound(area.height() * top / 100), qRound(area.width() * width / 100),
               qRound(area.height() * height / 100));
}

QMdiSubWindow* TKyCaseOnelineHost::Show(std::unique_ptr<TKyForm> form, const std::array<float, 4>& placement) {
  TKyForm& core = *form;
  // A drawing its file showed whole is shown whole in the window it gets here too (a smaller
  // screen, another text size).
  const bool whole = core.ShowsWholeDrawing();
  auto* view = new TOnelineWidget(core);
  new TOwnedCaseForm(*this, std::move(form), view);
  QMdiSubWindow* frame = area_.addSubWindow(view);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->installEventFilter(this);
  frame->setWindowTitle(QString::fromStdString(core.Caption()));
  const QRect placed = PlacedBox(area_.viewport()->size(), placement);
  frame->setGeometry(placed);
  // The case going takes the view: its empty frame goes too.
  connect(view, &QObject::destroyed, frame, [frame] { frame->deleteLater(); });
  entries_.push_back(TEntry{view, frame, &core, placement, frame->geometry()});
  auto* main = dynamic_cast<TKyMainWindow*>(parent());
  const bool floating = KyProgramSettings().FreeFloatingWindows;
  if (floating) {
    Float(*frame, true);
    // The collapsed area gives no size: the placement is taken in the room below the main
    // window's strip.
    if (main) {
      const QRect room = main->WindowWorkArea();
      frame->setGeometry(PlacedBox(room.size(), placement).translated(room.topLeft()));
    }
  }
  frame->show();
  if (floating && main) main->KeepOpenedWindowInView(frame);
  if (whole && !core.ShowsWholeDrawing()) core.ZoomToFit();
  area_.setActiveSubWindow(frame);
  SetActiveOnelineForm(&core);
  return frame;
}

QRect TKyCaseOnelineHost::PlacedBox(QSize area, const std::array<float, 4>& placement) {
  const auto [left, top, width, height] = placement;
  // The place it was saved in, as far as the present work area holds it: never off the
  // area, nor smaller than a window a user can take hold of.
  const QRect box = width > 0 && height > 0 ? PercentRect(area, left, top, width, height) : QRect(QPoint(), area * 0.8);
  const TKyWindowBox fitted =
      FitWindowBox({box.left(), box.top(), box.width(), box.height()}, {0, 0, area.width(), area.height()});
  return QRect(fitted.Left, fitted.Top, fitted.Width, fitted.Height);
}

void TKyCaseOnelineHost::Float(QMdiSubWindow& frame, bool floating) {
  if (floating == (frame.mdiArea() == nullptr)) return;
  const bool shown = frame.isVisible();
  if (floating) {
    // Where it was on the screen, as a window of its own (a frame with a parent is always a
    // child of it): the host frees it when the case or the main window goes.
    const QRect g(frame.mapToGlobal(QPoint(0, 0)), frame.size());
    area_.removeSubWindow(&frame);
    frame.setParent(nullptr, Qt::Window);
    frame.setGeometry(g);
  } else {
    const QPoint at = area_.viewport()->mapFromGlobal(frame.geometry().topLeft());
    const QSize size = frame.size();
    area_.addSubWindow(&frame);
    const QSize area = area_.viewport()->size();
    const TKyWindowBox fitted = FitWindowBox({at.x(), at.y(), size.width(), size.height()}, {0, 0, area.width(), area.height()});
    frame.setGeometry(fitted.Left, fitted.Top, fitted.Width, fitted.Height);
  }
  if (shown) frame.show();
}

std::vector<QPointer<QWidget>> TKyCaseOnelineHost::Frames() const {
  std::vector<QPointer<QWidget>> frames;
  for (const TEntry& e : entries_)
    if (e.Frame) frames.emplace_back(e.Frame.data());
  return frames;
}

void TKyCaseOnelineHost::SetFloating(bool floating) {
  for (const TEntry& e : Live())
    if (e.Frame) Float(*e.Frame, floating);
}

void TKyCaseOnelineHost::AreaResized() {
  const QSize area = area_.viewport()->size();
  // An area collapsed to nothing (windows floating, the window minimised) holds no window.
  if (area.width() < KyLeastWindowWidth || area.height() < KyLeastWindowHeight) return;
  for (TEntry& e : entries_) {
    if (!e.Frame || !e.Frame->mdiArea() || e.Frame->isMinimized() || e.Frame->isMaximized()) continue;
    const QRect g = e.Frame->geometry();
    const bool unmoved = g == e.Placed;
    QRect box = PlacedBox(area, e.Placement);
    if (!unmoved) {
      const TKyWindowBox fitted =
          FitWindowBox({g.left(), g.top(), g.width(), g.height()}, {0, 0, area.width(), area.height()});
      box = QRect(fitted.Left, fitted.Top, fitted.Width, fitted.Height);
    }
    if (box != g) e.Frame->setGeometry(box);
    if (unmoved) e.Placed = e.Frame->geometry();
  }
}

bool TKyCaseOnelineHost::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == area_.viewport()) {
    AreaResized();
    return QObject::eventFilter(watched, event);
  }
  if (event->type() == QEvent::Close)
    for (const TEntry& e : Live()) {
      if (e.Frame.data() != watched) continue;
      TKyForm& form = *e.Form;
      if (!OnelineMayClose(form, [this, &form] { return SaveOnelineNow(form, false); })) {
        event->ignore();
        return true;
      }
      break;
    }
  return QObject::eventFilter(watched, event);
}

std::unique_ptr<TKyForm> TKyCaseOnelineHost::ReadOneline(const std::string& fileName) {
  auto form = std::make_unique<TKyHostedForm>(*this, GetPowerSystem());
  if (!ReadCaseOnelineFile(*form, fileName, linkByNameAndKV_)) return nullptr;
  if (diagramMode_ != 0) form->SetMode(diagramMode_);
  return form;
}

IKyOnelineHost::TOpenResult TKyCaseOnelineHost::OpenOneline(const std::string& fileName) {
  // The placement asked for is the new window's; a window already open keeps its own.
  const std::array<float, 4> placement = std::exchange(nextPlacement_, {});
  auto* ps = GetPowerSystem();
  if (!ps || !AsciiSameText(fs::path(fileName).extension().string(), ".kyd")) return TOpenResult::Unrecognised;
  const std::string key = SameFileKey(fileName);
  for (const TEntry& e : Live()) {
    if (e.Form->AskForName || SameFileKey(e.Form->Folder + WideToUTF8(e.Form->GetFileName())) != key) continue;
    const bool minimised = e.Frame && e.Frame->isMinimized();
    if (askForCopy_) {
      const bool copy = copyQuestion_ ? copyQuestion_(*e.Form, minimised)
                                      : TDuplicateOneLineDialog(area_.window(), minimised).exec() == QDialog::Accepted;
      if (copy) return OpenCopy(fileName, e) ? TOpenResult::Opened : TOpenResult::NotRead;
    }
    if (e.Frame) {
      if (minimised) e.Frame->showNormal();
      area_.setActiveSubWindow(e.Frame);
    }
    SetActiveOnelineForm(e.Form);
    return TOpenResult::Opened;
  }
  std::unique_ptr<TKyForm> form = ReadOneline(fileName);
  if (!form) return TOpenResult::NotRead;
  Show(std::move(form), placement);
  return TOpenResult::Opened;
}

bool TKyCaseOnelineHost::OpenCopy(const std::string& fileName, const TEntry& existing) {
  std::unique_ptr<TKyForm> form = ReadOneline(fileName);
  if (!form) return false;
  // The copy shows what the existing window shows.
  form->SetZoom(false, false, existing.Form->Zoom, false);
  const TDuplicateOneLineOptions& options = DuplicateOneLineOptions();
  if (!options.PlaceWithinExisting || !existing.View) {
    // Percentages of the area, beside the existing window's own.
    const QSize area = area_.viewport()->size();
    const QRect box = existing.Frame ? existing.Frame->geometry() : QRect(QPoint(), area);
    const TDuplicatePlacement p =
        ComputeDuplicatePlacement(options, 0, 0, 100.0 * box.height() / std::max(1, area.height()),
                                  100.0 * box.width() / std::max(1, area.width()));
    Show(std::move(form), {static_cast<float>(p.Left), static_cast<float>(p.Top), static_cast<float>(p.Width),
                           static_cast<float>(p.Height)});
    return true;
  }
  // Inside the existing oneline: a view of its own over a part of it.
  TOnelineWidget* parent = existing.View.data();
  TOnelineWidget* view = Embed(std::move(form), *parent, options.Borderless);
  const TDuplicatePlacement p = ComputeDuplicatePlacement(options, 0, 0, 100, 100);
  view->setGeometry(PercentRect(parent->size(), p.Left, p.Top, p.Width, p.Height));
  return true;
}

TOnelineWidget* TKyCaseOnelineHost::Embed(std::unique_ptr<TKyForm> form, TOnelineWidget& host, bool borderless) {
  TKyForm& core = *form;
  auto* view = new TOnelineWidget(core, &host);
  new TOwnedCaseForm(*this, std::move(form), view);
  if (!borderless) view->setStyleSheet(QStringLiteral("border: 1px solid palette(dark);"));
  view->setToolTip(QString::fromStdString(core.Caption()));
  view->resize(host.size() / 4);
  entries_.push_back(TEntry{view, nullptr, &core, {}, QRect()});
  view->show();
  view->setFocus();
  SetActiveOnelineForm(&core);
  return view;
}

TOnelineWidget* TKyCaseOnelineHost::OpenInside(const std::string& fileName, TOnelineWidget& host, bool borderless) {
  nextPlacement_ = {};
  if (!GetPowerSystem()) return nullptr;
  std::unique_ptr<TKyForm> form = ReadOneline(fileName);
  return form ? Embed(std::move(form), host, borderless) : nullptr;
}

bool TKyCaseOnelineHost::NewOneline(const std::string& fileName) {
  auto* ps = GetPowerSystem();
  if (!ps) return false;
  RegisterCaseOnelineRecords();
  auto form = std::make_unique<TKyHostedForm>(*this, ps);
  form->Folder = FolderWithSeparator(caseFolder_ ? caseFolder_() : std::string());
  form->SetOnelineFileName(fileName);
  form->AskForName = true;  // new: its first save asks where it goes
  if (diagramMode_ != 0) form->SetMode(diagramMode_);
  Show(std::move(form), {});
  return true;
}

void TKyCaseOnelineHost::SetDiagramMode(int code) {
  diagramMode_ = code;
  for (const TEntry& e : Live()) {
    e.Form->SetMode(code);
    e.Form->RepaintView();
  }
}

void TKyCaseOnelineHost::OpenBusesDisplay() {
  if (busesDisplay_) busesDisplay_();
}

bool TKyCaseOnelineHost::HasPendingArrangement() const { return !PendingOnelineArrangement().empty(); }

void TKyCaseOnelineHost::FreeArrangement() { PendingOnelineArrangement().clear(); }

void TKyCaseOnelineHost::ReopenArrangement(const std::string& folder) {
  const std::vector<TKyOnelineEnvironment> arrangement = PendingOnelineArrangement();
  for (const TKyOnelineEnvironment& entry : arrangement) {
    const std::string file = (fs::path(folder) / fs::path(entry.FileName).filename()).string();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
      AddMessageToLog(UTF8ToWide("The oneline " + file + " of the case's arrangement was not found."), true);
      continue;
    }
    if (OpenOneline(file) != TOpenResult::Opened) continue;
    TKyForm* form = GetActiveOnelineForm();
    QMdiSubWindow* frame = form ? FrameOf(*form) : nullptr;
    if (!frame) continue;
    if (entry.Width > 0 && entry.Height > 0) frame->setGeometry(entry.Left, entry.Top, entry.Width, entry.Height);
    form->SetZoom(false, false, entry.Zoom, false);
    if (entry.Maximised) frame->showMaximized();
  }
}

void TKyCaseOnelineHost::RecordArrangement() {
  std::vector<TKyOnelineEnvironment> arrangement;
  for (const TEntry& e : Live()) {
    if (e.Form->AskForName || e.Form->GetFileName().empty()) continue;
    TKyOnelineEnvironment entry;
    entry.FileName = WideToUTF8(e.Form->GetFileName());
    entry.Zoom = e.Form->Zoom;
    if (e.Frame) {
      entry.Maximised = e.Frame->isMaximized();
      const QRect box = entry.Maximised ? e.Frame->normalGeometry() : e.Frame->geometry();
      entry.Left = box.left();
      entry.Top = box.top();
      entry.Width = box.width();
      entry.Height = box.height();
    }
    arrangement.push_back(std::move(entry));
  }
  PendingOnelineArrangement() = std::move(arrangement);
}

std::vector<std::string> TKyCaseOnelineHost::CaseOnelineFiles() const {
  std::vector<std::string> files;
  for (const TEntry& e : Live())
    files.push_back(e.Form->AskForName ? std::string() : e.Form->Folder + WideToUTF8(e.Form->GetFileName()));
  return files;
}

bool TKyCaseOnelineHost::SaveOneline(std::size_t index, const std::string& folder, int formatIndex, int versionCode,
                                     bool autoSaving) {
  const std::vector<TEntry> live = Live();
  if (index >= live.size()) return false;
  TKyForm& form = *live[index].Form;
  // A oneline that asks for its name is written in the case's format too; later saves of it
  // write the present one again.
  auto* hosted = dynamic_cast<TKyHostedForm*>(&form);
  std::pair<int, int> asFormat;
  if (hosted) {
    asFormat = {hosted->AsFormatIndex, hosted->AsCaseVersion};
    hosted->AsFormatIndex = formatIndex;
    hosted->AsCaseVersion = versionCode;
  }
  // The onelines of a case go where the case goes.
  if (!form.AskForName && !folder.empty()) form.Folder = FolderWithSeparator(folder);
  const bool saved = form.SaveOneline(formatIndex, versionCode, autoSaving) == 1;
  if (hosted) std::tie(hosted->AsFormatIndex, hosted->AsCaseVersion) = asFormat;
  if (saved && !autoSaving) form.Modified = false;
  if (live[index].Frame) live[index].Frame->setWindowTitle(QString::fromStdString(form.Caption()));
  return saved;
}

bool TKyCaseOnelineHost::SaveOnelineNow(TKyForm& form, bool asNewName) {
  // The present format, or a file asked for first; true when the file was written.
  const auto save = [asNewName](TKyForm& saved) {
    return (asNewName ? saved.SaveOnelineAs() : saved.SaveOneline(KyCurrentOnelineFormatIndex, 230, false)) == 1;
  };
  // With the consolidated case shown, a copy read over it is saved and the diagram stays.
  TKyGenericDataModel* consolidated = GetCurrentModelIndex() == KyConsolidatedCaseSlot ? GetSecondDataModel() : nullptr;
  if (consolidated && form.CaseModelReference() != consolidated) {
    std::string error;
    const std::unique_ptr<TKyForm> copy = CreateConsolidatedOnelineCopy(
        form, consolidated, &error,
        [this](TKyGenericDataModel* model) { return std::make_unique<TKyHostedForm>(*this, model); });
    if (!copy) {
      KyShowMessage(UTF8ToWide("The consolidated copy of the oneline could not be made: " + error), true);
      return false;
    }
    return save(*copy);
  }
  const bool saved = save(form);
  if (saved) form.Modified = false;
  if (QMdiSubWindow* frame = FrameOf(form)) frame->setWindowTitle(QString::fromStdString(form.Caption()));
  return saved;
}

std::pair<std::string, int> TKyCaseOnelineHost::ChooseSaveAsTarget(const TKyForm& form) const {
  if (saveAs_) {
    const std::string path = saveAs_(form);
    return {path, AsciiSameText(fs::path(path).extension().string(), ".axd") ? 12 : 1};
  }
  const std::unique_ptr<QFileDialog> made = MakeSaveDisplayDialog(
      area_.window(), QString::fromStdString(form.Folder + ConsolidatedFileName(WideToUTF8(form.GetFileName()))));
  QFileDialog& dialog = *made;
  const QStringList filters = dialog.nameFilters();
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return {dialog.selectedFiles().front().toStdString(), static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

std::unique_ptr<QFileDialog> MakeSaveDisplayDialog(QWidget* parent, const QString& proposed) {
  auto dialog = std::make_unique<QFileDialog>(parent, QObject::tr("Save Display As"), proposed);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  QStringList filters;
  for (const TKySaveDisplayFilter& f : SaveDisplayFilters()) filters << QString::fromLatin1(f.Caption);
  dialog->setNameFilters(filters);
  dialog->setDefaultSuffix(QStringLiteral("kyd"));
  // The display auxiliary entry writes ".axd" files, every other one ".kyd" files.
  QFileDialog* d = dialog.get();
  QObject::connect(d, &QFileDialog::filterSelected, d, [d, filters](const QString& filter) {
    d->setDefaultSuffix(filters.indexOf(filter) == filters.size() - 1 ? QStringLiteral("axd") : QStringLiteral("kyd"));
  });
  return dialog;
}

TKyCaseOnelineHost& InstallCaseOnelineHost(TKyMainWindow& window, TKyProgram& program) {
  if (TKyCaseOnelineHost* host = CaseOnelineHostOf(window)) return *host;
  auto* host = new TKyCaseOnelineHost(
      *window.MdiArea(), [&program] { return program.Session().CaseDirectory(); },
      [&window] { window.OpenCaseInfoDisplay(2); }, &window);
  // The program may be in Run mode before its window comes (it starts there): the onelines
  // opened from then on take the mode it is in, not the one their files were saved in.
  if (const int mode = program.Modes().DiagramMode(); mode != 0) host->SetDiagramMode(mode);
  return *host;
}

TKyCaseOnelineHost* CaseOnelineHostOf(const TKyMainWindow& window) {
  return dynamic_cast<TKyCaseOnelineHost*>(
      window.findChild<QObject*>(QString::fromLatin1(kCaseOnelineHostHostName), Qt::FindDirectChildrenOnly));
}

}  // namespace ky
