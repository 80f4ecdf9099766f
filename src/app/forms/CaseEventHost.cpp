// The main window's side of timed case events (see CaseEventHost.h).
#include "app/forms/CaseEventHost.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "analysis/simulation/CaseEventExecutor.h"
#include "analysis/simulation/WindowEvents.h"
#include "analysis/simulation/forms/BinaryVersionDialog.h"
#include "analysis/simulation/forms/EventWindows.h"
#include "app/forms/MainWindow.h"
#include "app/forms/CaseOnelineHost.h"
#include "app/shell/CaseOnelines.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "dialogs/branches/forms/LineRunOptions.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "ui/EventWindowName.h"
#include "ui/MessageSink.h"
#include "network/events/TimedEvent.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OpenWindows.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/options/SavedViews.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "plots/events/CaseEvents.h"
#include "plots/forms/EventWindows.h"

namespace ky {

namespace {

// Sizes are read afresh at each call, so a window moved to another screen or resized is measured
// as it now stands. With no screen at all the desktop counts as 1280 by 1024, and without an MDI
// area the main window's own size stands in for the client area. Only widths and heights are
// passed on, not the desktop's origin.
TWindowReference ReferenceOf(const TKyMainWindow& window) {
  TWindowReference reference;
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  const QRect desktop = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
  reference.DesktopWidth = desktop.width();
  reference.DesktopHeight = desktop.height();
  const QWidget* client = window.MdiArea() ? window.MdiArea()->viewport() : nullptr;
  reference.MainClientWidth = client ? client->width() : window.width();
  reference.MainClientHeight = client ? client->height() : window.height();
  return reference;
}

// Drops the directory and the last extension only: "/cases/north.v2.abc" gives "north.v2". A case
// without a file name gives an empty name.
std::u16string CaseNameOf(const TPowerSystem& ps) {
  return UTF8ToWide(std::filesystem::path(ps.GetCaseFileName()).stem().string());
}

// The diagram a named window shows: its own or a child's oneline view.
TNWin* DiagramOf(QWidget& window) {
  // The window itself is tried before its descendants, so both a bare view and a frame around one
  // are accepted. A window without a oneline view gives null.
  auto* view = qobject_cast<TOnelineWidget*>(&window);
  if (!view) view = window.findChild<TOnelineWidget*>();
  return view ? &view->Window() : nullptr;
}

// CaseEventHostOf finds the host by this object name, which the constructor sets; the two must
// agree.
constexpr const char* kHostName = "kyCaseEventHost";

// Marks a name the host gave a oneline window itself (an event's name is never replaced).
constexpr const char* kCaseEventHostOwnName = "kyEventWindowNameOwn";

// Every case oneline window of the case carries its identification name: "ONELINE", the case
// name and the upper-cased file name (a second and later window of one file with its
// sequence number in 3 characters). Names follow the file as a Save As renames it.
void CaseEventHostNameOnelines(const TKyMainWindow& main, const TPowerSystem& ps) {
  const std::vector<TNWin*> onelines = OpenOnelineWindows();
  // The counts start anew at each call, so a window's number follows the order in which
  // findChildren meets the windows of one file.
  std::map<std::u16string, int> seen;
  for (TOnelineWidget* view : main.findChildren<TOnelineWidget*>()) {
    TNWin& diagram = view->Window();
    if (diagram.CaseModelReference() != &ps) continue;
    if (std::find(onelines.begin(), onelines.end(), &diagram) == onelines.end()) continue;
    // The name belongs on the frame, not the view: the climb ends at the MDI subwindow, at a
    // top-level window, or where there is no parent.
    QWidget* host = view;
    while (host->parentWidget() && !host->isWindow() && !qobject_cast<QMdiSubWindow*>(host)) host = host->parentWidget();
    const QVariant named = host->property(KyEventWindowNameProperty);
    // A name without the host's own mark came from elsewhere and is kept. This skip precedes the
    // count, so such a window uses up no sequence number.
    if (named.isValid() && !host->property(kCaseEventHostOwnName).toBool()) continue;
    std::u16string file =
        AsciiUpperText(UTF8ToWide(std::filesystem::path(WideToUTF8(diagram.FileName)).filename().string()));
    const int count = ++seen[file];
    // The first window of a file has no number. For the third window of MAIN.ABC, count is 3, "3"
    // is padded to "003" and the file part becomes "MAIN.ABC003".
    if (count > 1) {
      std::string number = std::to_string(count);
      if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
      file += UTF8ToWide(number.substr(number.size() - 3));
    }
    host->setProperty(KyEventWindowNameProperty, QString::fromStdU16String(ComposeWindowName(u"ONELINE", CaseNameOf(ps), file)));
    // Without this mark the next pass would take the name for an event's and no longer update it.
    host->setProperty(kCaseEventHostOwnName, true);
  }
}

}  // namespace

// The window is the QObject parent and so owns the host. The frequency is passed as a function, so
// it is read when asked for and follows later changes.
TKyCaseEventHost::TKyCaseEventHost(TKyMainWindow& window, TKyProgram& program)
    : QObject(&window), window_(window), program_(program),
      windows_(std::make_unique<TEventWindows>(&window, [this] { return Simulation().SystemFrequency; })) {
  setObjectName(QString::fromLatin1(kHostName));
}

// The version question and the run-mode dialogs' event sender go with the window.
TKyCaseEventHost::~TKyCaseEventHost() {
  // The installed event sender holds a plain pointer to this host, so it must be cleared before
  // the host is gone.
  SetBinaryVersionChooser({});
  SetRunModeEventSender({});
}

bool TKyCaseEventHost::InRunMode() const { return program_.Modes().Mode() == 1; }
void TKyCaseEventHost::SwitchToEditMode() { program_.Modes().EnterEditMode(); }
void TKyCaseEventHost::SwitchToRunMode() { program_.Modes().EnterRunMode(); }

ICaseEventWindow* TKyCaseEventHost::FindEventWindow(std::string_view windowName, std::u16string_view upperFile) {
  return windows_->Find(windowName, upperFile);
}

bool TKyCaseEventHost::OpenStripChart(TPowerSystem& ps, const TStripChartSetup& setup, int areaSlot,
                                      const std::string& lookupName, const std::u16string& windowText,
                                      const std::u16string& caption, const TFormEvent& event,
                                      TEventPlacement& placed) {
  if (!windows_->Open(ps, setup, areaSlot, lookupName, windowText, caption, event, placed)) return false;
  // The list is read after Open succeeds, and its last entry is taken as the new chart; this
  // relies on new charts being added at the end.
  const std::vector<TKyStripChartWin*> open = windows_->Windows();
  if (open.empty()) return false;
  // The new chart takes its identification name, so that later window actions find it, and
  // is placed by the event as every event window is (the event itself stays as it is; the
  // executor writes the placement answered back into it).
  TFormEvent shown(event.Kind, event.Index, 0, 0, {}, nullptr, event.Time, event.Action, 0, 0, nullptr, false);
  shown.FormName = event.FormName;
  shown.Text = event.Text;
  shown.LeftPercent = event.LeftPercent;
  shown.TopPercent = event.TopPercent;
  shown.WidthPercent = event.WidthPercent;
  shown.HeightPercent = event.HeightPercent;
  shown.KeepPlacement = event.KeepPlacement;
  TEventWindowAdapter adapter(*open.back(), nullptr);
  ShowWindowForEvent(adapter, shown, CaseNameOf(ps), ReferenceOf(window_));
  // Replaces whatever Open put into placed with the percentages as they stand after the window was
  // shown.
  placed = {shown.LeftPercent, shown.TopPercent, shown.WidthPercent, shown.HeightPercent};
  return true;
}

// Answers true only when the file was opened. A file that could not be read fails without a
// message here; an unrecognised format leaves the switch, beeps and shows a warning before
// failing.
bool TKyCaseEventHost::OpenOnelineFile(const std::string& fileName, TFormEvent& event) {
  IKyOnelineHost* host = KyOnelineHost();
  if (!host) return false;
  // A new oneline window takes the event's placement.
  if (auto* onelines = dynamic_cast<TKyCaseOnelineHost*>(host))
    onelines->SetNextPlacement(event.LeftPercent, event.TopPercent, event.WidthPercent, event.HeightPercent);
  switch (host->OpenOneline(fileName)) {
    case IKyOnelineHost::TOpenResult::Opened: return true;
    case IKyOnelineHost::TOpenResult::NotRead: return false;
    case IKyOnelineHost::TOpenResult::Unrecognised: break;
  }
  QApplication::beep();
  KyMessageDlg(GetMsgText("ZidoZiri", "KYS_Msg_UnrecognizedformatinfileMostlikelythisfilewascreat:1") + u" " +
                   UTF8ToWide(fileName) + GetMsgText("ZidoZiri", "KYS_Msg_UnrecognizedformatinfileMostlikelythisfilewascreat:2"),
               KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
  return false;
}

bool TKyCaseEventHost::OpenAreaDialog(TPowerSystem& ps, int areaSlot, const std::string& lookupName,
                                      float leftPercent, float topPercent) {
  return TEventWindows::OpenAreaDialog(ps, areaSlot, lookupName, leftPercent, topPercent);
}

// The names are renewed before the windows are collected, so the event is matched against current
// file names. The answer is true in every case; how the action went is told by finished alone.
bool TKyCaseEventHost::DoWindowAction(TFormEvent& event, TPowerSystem& ps, bool& finished) {
  CaseEventHostNameOnelines(window_, ps);
  const auto windows = CollectEventWindows(nullptr, DiagramOf);
  // A oneline's saved views, for VIEW events.
  for (const auto& adapter : windows)
    if (auto* form = dynamic_cast<TKyFormGeneric*>(adapter->Diagram()))
      adapter->SavedViews = [form](std::u16string_view name) -> std::optional<TEventWindowView> {
        // The lookup runs when the event asks for a view, not when the adapter is prepared. No
        // list of views or an unknown name gives no view.
        const TSaveViewListElem* view = form->SavedViews ? form->SavedViews->FindByName(WideToUTF8(name)) : nullptr;
        if (!view) return std::nullopt;
        TEventWindowView shown;
        shown.Zoom = view->ZoomLevel;
        // One stored pair of coordinates has two meanings. With X 10 and Y 20, TopLeft set fills
        // Left and Top with them; otherwise they go to CentreX and CentreY, and the other pair
        // keeps its defaults.
        shown.KeepsTopLeft = view->TopLeft;
        (view->TopLeft ? shown.Left : shown.CentreX) = view->X;
        (view->TopLeft ? shown.Top : shown.CentreY) = view->Y;
        return shown;
      };
  finished = DoWindowEvent(event, EventWindowPointers(windows), ReferenceOf(window_), now_);
  return true;
}

// May be called repeatedly: a window that already has its host gets that one back, and nothing is
// installed twice.
TKyCaseEventHost& InstallCaseEventHost(TKyMainWindow& window, TKyProgram& program) {
  if (TKyCaseEventHost* host = CaseEventHostOf(window)) return *host;
  InstallBinaryVersionChooser(&window);
  auto* host = new TKyCaseEventHost(window, program);
  // The run-mode object dialogs apply their changes as case events, at once and outside the
  // case's event chain.
  SetRunModeEventSender([host](TPowerSystem& ps, TEvent& event) {
    // The sender's caller gets only the execution's result; finished is needed for the call and
    // then dropped, as no event chain waits for it.
    bool finished = false;
    return ExecuteCaseEvent(event, ps, *host, finished);
  });
  return *host;
}

// Only direct children are searched, so an object of the same name deeper in the window is not
// found. Null means that no host has been installed.
TKyCaseEventHost* CaseEventHostOf(const TKyMainWindow& window) {
  return dynamic_cast<TKyCaseEventHost*>(
      window.findChild<QObject*>(QString::fromLatin1(kHostName), Qt::FindDirectChildrenOnly));
}

// Takes ownership of the event, which is destroyed unsent when there is no host or no open case;
// both answer false.
bool RunCaseEventNow(TKyMainWindow& window, std::unique_ptr<TEvent> event, bool refresh) {
  TKyCaseEventHost* host = CaseEventHostOf(window);
  TPowerSystem* ps = host ? host->Program().Session().Case() : nullptr;
  if (!host || !ps) return false;
  // Stays an empty function when no refresh is wanted, and is passed on as such.
  std::function<void()> refreshDisplays;
  if (refresh) refreshDisplays = [&window] { window.RefreshDisplays(false); };
  return SendEventToMainForm(std::move(event), MakeCaseEventExecutor(*ps, *host, nullptr), refreshDisplays);
}

}  // namespace ky
