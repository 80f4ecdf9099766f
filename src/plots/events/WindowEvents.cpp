// Window events (see WindowEvents.h).
#include "plots/events/WindowEvents.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/events/TimedEvent.h"
#include "network/groups/Area.h"
#include "plots/events/CaseEventShell.h"
#include "plots/events/CaseEvents.h"

namespace ky {

namespace {

struct TWindowName {
  std::string_view Name;
  // True when the event's text must hold an area number, which ExecuteWindowEvent turns into a
  // slot before the window is opened.
  bool NeedsArea;
};

// Names are compared exactly, so they match in upper case only. OPEN is refused for a name that is
// not listed here.
constexpr std::array<TWindowName, 9> kWindowNames{{{"ACE", true},
                                                   {"AREAINFO", true},
                                                   {"ARHCOST", true},
                                                   {"AVGMWHCOST", true},
                                                   {"LOADGEN", true},
                                                   {"LOSS", true},
                                                   {"ONELINE", false},
                                                   {"SYSFREQ", false},
                                                   {"AREA", false}}};

// The pointer leads into the constant table and stays valid; null means the name is unknown.
const TWindowName* FindWindowName(std::string_view name) {
  for (const TWindowName& entry : kWindowNames)
    if (entry.Name == name) return &entry;
  return nullptr;
}

std::u16string TrimLeft(std::u16string_view text) {
  const std::size_t at = text.find_first_not_of(u' ');
  return at == std::u16string_view::npos ? std::u16string() : std::u16string(text.substr(at));
}

// Both slash styles end a folder, so "cases/east\a.kyd" gives "a.kyd". Text without a slash is
// returned whole.
std::u16string BareFileName(std::u16string_view text) {
  const std::size_t at = text.find_last_of(u"/\\");
  return std::u16string(at == std::u16string_view::npos ? text : text.substr(at + 1));
}

// Looks for an existing window first and opens a new one only if there is none and no copy is
// asked for. The event is also an output: its text and placement may be rewritten to match what
// was opened.
bool OpenWindow(TFormEvent& event, TPowerSystem& ps, ICaseEventShell& shell, const TWindowName& name) {
  const std::u16string upperFile = UpperWindowText(event.Text);
  ICaseEventWindow* found = shell.FindEventWindow(event.FormName, upperFile);
  const bool copyRequest = shell.ActiveOnelineAsksForCopy();
  const bool oneline = name.Name == "ONELINE";
  if (found || copyRequest) {
    if (oneline && (event.SecondFlag != 0 || copyRequest)) {
      if (shell.OpenOnelineCopy(found, copyRequest, event)) {
        // Shortened only after the shell has had the event with its full text.
        if (shell.EventLoggingOn()) event.Text = BareFileName(event.Text);
        return true;
      }
    }
    // The window can be null here, when only the copy request led into this branch.
    if (found) found->ShowWindow();
    return true;
  }
  const std::string lookup = EventWindowName(event.FormName, ps.GetCaseFileName(), event.Text);
  // Index 0 means the text named no area. The test follows the search above, so a window that is
  // already open is still shown.
  if (name.NeedsArea && event.Index == 0) return false;
  // Counts as carried out although nothing is opened here.
  if (name.Name == "AREA") return true;
  if (name.Name == "AREAINFO")
    return shell.OpenAreaDialog(ps, event.Index, lookup, event.LeftPercent, event.TopPercent);
  if (oneline) {
    const std::string file = WideToUTF8(event.Text);
    // The file is checked first, so the shell is never asked to open a missing file or another
    // format.
    if (!IsOpenableOnelineFile(file)) return false;
    if (!shell.OpenOnelineFile(file, event)) return false;
    if (shell.EventLoggingOn()) event.Text = BareFileName(event.Text);
    return true;
  }
  const auto kind = StripChartKindOfWindow(name.Name);
  // Each table name that gets this far has a chart kind; the test guards against a name added to
  // the table without one.
  if (!kind) return false;
  const TStripChartSetup setup = StripChartSetupFor(*kind, ps, event.Index, shell.Simulation().SystemFrequency);
  std::u16string caption;
  // The frequency chart covers the whole system, so its caption stays empty. For the others a
  // missing area gives an empty name.
  if (*kind != TStripChartKind::Frequency) {
    const TArea* area = ps.GetArea(event.Index);
    caption = GetBmcText("KyMain", "KYS_BMC_Area") + u" " +
              UTF8ToWide(TrimBlankView(std::string_view(area ? area->GetName() : std::string()))) + u" " +
              StripChartCaption(*kind);
  }
  TEventPlacement placed;
  if (!shell.OpenStripChart(ps, setup, event.Index, lookup, event.Text, caption, event, placed)) return false;
  // The event takes the placement the shell reports, and only after success; a failed open leaves
  // its values as they were.
  event.LeftPercent = placed.Left;
  event.TopPercent = placed.Top;
  event.WidthPercent = placed.Width;
  event.HeightPercent = placed.Height;
  return true;
}

}  // namespace

std::optional<TStripChartKind> StripChartKindOfWindow(std::string_view windowName) {
  if (windowName == "ACE") return TStripChartKind::ACE;
  if (windowName == "ARHCOST") return TStripChartKind::HourlyCost;
  if (windowName == "AVGMWHCOST") return TStripChartKind::AvgCost;
  if (windowName == "LOADGEN") return TStripChartKind::LoadGen;
  if (windowName == "LOSS") return TStripChartKind::Loss;
  if (windowName == "SYSFREQ") return TStripChartKind::Frequency;
  return std::nullopt;
}

std::u16string UpperWindowText(std::u16string_view text) {
  std::u16string result(TrimBlankView(text));
  // Only a to z are changed, independent of the locale; accented and other letters stay as they
  // are.
  for (char16_t& c : result)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return result;
}

bool WindowNeedsArea(std::string_view windowName) {
  const TWindowName* name = FindWindowName(windowName);
  return name && name->NeedsArea;
}

// For "LOSS", "cases/north.dat" and " 3 " the result is "LOSS_north_3". Only the last extension is
// dropped, so "north.v2.dat" contributes "north.v2".
std::string EventWindowName(std::string_view windowName, std::string_view caseFileName, std::u16string_view text) {
  const std::string stem = std::filesystem::path(std::string(caseFileName)).stem().string();
  return std::string(windowName) + "_" + stem + "_" + TrimBlank(WideToUTF8(text));
}

bool IsOpenableOnelineFile(const std::string& fileName) {
  namespace fs = std::filesystem;
  if (fileName.empty()) return false;
  const fs::path path(fileName);
  std::string ext = path.extension().string();
  // The unsigned char parameter matters: tolower is undefined for negative char values, which
  // bytes outside ASCII can be.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext != ".kyd" && ext != ".axd") return false;
  std::error_code ec;
  // The overload with an error code answers false for a missing or unreadable path instead of
  // throwing.
  return fs::is_regular_file(path, ec);
}

bool ExecuteWindowEvent(TEvent& event, TPowerSystem& ps, ICaseEventShell& shell, bool& finished) {
  // Set before the first return, so a refused event is finished too. Only DoWindowAction below can
  // change it, for an action that still runs.
  finished = true;
  auto* form = dynamic_cast<TFormEvent*>(&event);
  if (!form) return false;
  const TWindowName* name = FindWindowName(form->FormName);
  if (name && name->NeedsArea) {
    // Converts the area number in the text to a slot for every action, not just OPEN. Text that is
    // no whole number gives slot 0.
    const auto number = WholeTextToInt(TrimBlank(WideToUTF8(TrimLeft(form->Text))));
    form->Index = number ? ps.FindAreaIndex(*number) : 0;
  }
  // An unknown name is refused for OPEN only; other actions go to the shell whatever the name.
  if (event.Action == CaseEventAction("OPEN")) return name && OpenWindow(*form, ps, shell, *name);
  return shell.DoWindowAction(*form, ps, finished);
}

// The area number travels as text, 12 as "12", and ExecuteWindowEvent later resolves it to a slot
// like that of any other window event.
TFormEvent* NewChartCommandEvent(std::string_view windowName, int areaNumber) {
  return new TFormZoomPanEvent(CaseEventKind("WINDOW"), CaseEventAction("OPEN"), 0, windowName, 50, 50, 25, 25,
                               true, UTF8ToWide(std::to_string(areaNumber)), nullptr, false);
}

}  // namespace ky
