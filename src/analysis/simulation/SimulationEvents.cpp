// Timed events of the training simulation (see SimulationEvents.h).
#include "analysis/simulation/SimulationEvents.h"

#include <cmath>
#include <ostream>
#include <system_error>
#include <vector>

#include "analysis/sensitivity/PTDF.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "formats/ieee/IEEECommonFormat.h"
#include "formats/pti/PTIRawFormat.h"
#include "grids/PowerFlowList.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/events/TimedEvent.h"
#include "network/groups/Area.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Each code is the keyword's index in the shared keyword tables, looked up at compile time, so
// moving an entry there renumbers the codes here as well. The WR kinds, POUT and PTDF belong to
// the recording walk; the plain kinds are the ones Body has texts for.
constexpr std::uint8_t kBus = EventKindCode("BUS");
constexpr std::uint8_t kLoad = EventKindCode("LOAD");
constexpr std::uint8_t kCap = EventKindCode("CAP");
constexpr std::uint8_t kGen = EventKindCode("GEN");
constexpr std::uint8_t kBranch = EventKindCode("BRANCH");
constexpr std::uint8_t kTransformer = EventKindCode("TRANSFORMER");
constexpr std::uint8_t kArea = EventKindCode("AREA");
constexpr std::uint8_t kSimulation = EventKindCode("SIMULATION");
constexpr std::uint8_t kSolve = EventKindCode("SOLVE");
constexpr std::uint8_t kPout = EventKindCode("POUT");
constexpr std::uint8_t kPTDF = EventKindCode("PTDF");
constexpr std::uint8_t kWindow = EventKindCode("WINDOW");
constexpr std::uint8_t kWrArea = EventKindCode("WRAREA");
constexpr std::uint8_t kWrBranch = EventKindCode("WRBRANCH");
constexpr std::uint8_t kWrBus = EventKindCode("WRBUS");
constexpr std::uint8_t kWrCap = EventKindCode("WRCAP");
constexpr std::uint8_t kWrCase = EventKindCode("WRCASE");
constexpr std::uint8_t kWrGen = EventKindCode("WRGEN");
constexpr std::uint8_t kWrLoad = EventKindCode("WRLOAD");
constexpr std::uint8_t kWrTransformer = EventKindCode("WRTRANSFORMER");
// Three spot checks on the table order: an entry inserted or removed ahead of one of these
// positions stops the build. A change further back passes unnoticed by them.
static_assert(kWrTransformer == 24 && EventActionCode("ZOOM") == 85 && EventActionCode("SERIESCAP") == 68);

constexpr std::uint8_t SimulationEventsA(std::string_view keyword) { return EventActionCode(keyword); }

std::string R(int width, int decimals, double value) { return FormatRealWithDecimalsDot(width, decimals, value); }
std::string N(std::int32_t value, int width) { return IntToStrWidth(value, width); }
// Rounds to the nearest whole number, halves away from zero, and adds no padding: 1.0 gives "1"
// and 2.5 gives "3".
std::string I(float value) { return std::to_string(std::lround(value)); }

bool Is(std::uint8_t action, std::initializer_list<std::string_view> keywords) {
  for (std::string_view k : keywords)
    if (action == EventActionCode(k)) return true;
  return false;
}

// Only a TEvent4 carries the third and fourth value. Other events read as 0, so a COSTMODEL1 text
// has four numbers whatever the event's type.
float Value3(const TEvent& e) {
  const auto* e4 = dynamic_cast<const TEvent4*>(&e);
  return e4 ? e4->Value3 : 0.0F;
}
float Value4(const TEvent& e) {
  const auto* e4 = dynamic_cast<const TEvent4*>(&e);
  return e4 ? e4->Value4 : 0.0F;
}

// Strips spaces only; tabs and line ends stay. Text that is empty or all spaces comes back empty,
// and after that test the search for the last character cannot fail.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Shared by BUS, LOAD and CAP events, with Key1 as the bus number. The insert and delete
// sentences, the only place where the outcome shows, are for BUS; the same actions on a LOAD or
// CAP end after the action keyword. An action in none of the cases still gives number and keyword,
// so the body is never empty.
std::string BusBody(const TEvent& e, bool ok) {
  const std::uint8_t a = e.Action;
  std::string s = N(e.Key1, 6) + " " + std::string(EventActionKeyword(a)) + " ";
  if (e.Kind == kBus && a == SimulationEventsA("INSERT"))
    s += "numbered " + N(e.Key1, -6) +
         (ok ? " successfully inserted" : " not inserted [it already exists or there is no room]");
  else if (e.Kind == kBus && a == SimulationEventsA("DELETE"))
    s += "numbered " + N(e.Key1, -6) +
         (ok ? " and all attached devices deleted" : " not deleted because it does not exist");
  else if (Is(a, {"MVR", "MVRBASE", "MW", "MWBASE", "VOLTKV"}))
    s += R(8, 2, e.Value1);
  else if (a == SimulationEventsA("STATUS"))
    s += I(e.Value1);
  else if (a == SimulationEventsA("VOLTPU"))
    s += R(6, 4, e.Value1);
  else if (a == SimulationEventsA("VOLTRAD"))  // recorded angles carry their value too
    s += R(8, 5, e.Value1);
  return s;
}

std::string GenBody(const TEvent& e, bool ok) {
  const std::uint8_t a = e.Action;
  // The linked generator's own bus number and ID win over the ones stored in the event. Key1 and
  // ID step in when no generator is linked or it has no bus, as for an insertion that found no
  // place. The cast of a null link gives null, so both cases take the same path.
  const auto* gen = dynamic_cast<const TGen*>(e.Element);
  std::string s = gen && gen->GetBus() ? N(gen->GetBus()->GetBusNum(), -6) + " " + gen->GetID()
                                       : N(e.Key1, -6) + " " + e.ID;
  s += " " + std::string(EventActionKeyword(a)) + " ";
  const std::string joined = ok ? " successful " : " not successful";
  if (Is(a, {"AGC", "AVR", "STATUS"}))
    s += I(e.Value1);
  else if (a == SimulationEventsA("COSTMODEL1"))
    s += R(7, 1, e.Value1) + " " + R(7, 2, e.Value2) + " " + R(7, 4, Value3(e)) + R(8, 5, Value4(e));
  else if (a == SimulationEventsA("INSERT"))
    s += "at bus " + N(e.Key1, -5) + " ID " + Trimmed(e.ID) + " " +
         (ok ? "successfully inserted"
             : "not inserted because either it already exists or the bus does not exist");
  else if (a == SimulationEventsA("DELETE"))
    s += "at bus " + N(e.Key1, -5) + " ID " + Trimmed(e.ID) + " " +
         (ok ? " deleted" : " not deleted because it does not exist");
  else if (a == SimulationEventsA("JOIN"))
    s += "with " + N(e.Key2, -6) + " " + joined;
  else if (a == SimulationEventsA("MOVE"))
    s += "to " + N(e.Key2, -6) + " " + joined;
  else if (Is(a, {"MVRDELTA", "MVRMAX", "MVRMIN", "MWDELTA"}))
    s += R(7, 2, e.Value1);
  else if (Is(a, {"MVRLIMITS", "MWLIMITS", "MWRAMPLIMITS"}))
    s += R(7, 1, e.Value1) + " " + R(7, 1, e.Value2);
  else if (a == SimulationEventsA("SETVOLT"))
    s += R(7, 4, e.Value1);
  else if (Is(a, {"MW", "MVR"}))  // recorded outputs carry their value too
    s += R(7, 2, e.Value1);
  return s;
}

std::string BranchBody(const TEvent& e, bool ok) {
  const std::uint8_t a = e.Action;
  // Insert and delete are told from the event's keys, because there may be no branch object to
  // ask. With keys 4 and 7 and ID " 1 " a successful insertion reads as from bus 4 to bus 7 ID 1,
  // padding aside. The action keyword is not part of these two texts.
  if (a == SimulationEventsA("INSERT") || a == SimulationEventsA("DELETE")) {
    std::string s = "from bus " + N(e.Key1, -5) + " to bus " + N(e.Key2, -5) + " ID " + Trimmed(e.ID) + " ";
    if (a == SimulationEventsA("INSERT"))
      return s + (ok ? "successfully inserted"
                     : "not inserted because either it already exists or the buses do not exist");
    return s + (ok ? " deleted" : " not deleted because it does not exist");
  }
  std::string s;
  const auto* branch = dynamic_cast<const TTRLine*>(e.Element);
  // The other actions need the linked branch with both of its buses; there is no fallback to the
  // keys here. The buses are printed in the branch's own from-to order, whichever end the event
  // names.
  if (branch && branch->GetFromBus() && branch->GetToBus())
    s = N(branch->GetFromBus()->GetBusNum(), 6) + " " + N(branch->GetToBus()->GetBusNum(), 6) + "  " +
        branch->GetCircuit() + " " + std::string(EventActionKeyword(a)) + " ";
  else
    s = "Line object not found";
  if (Is(a, {"AMP", "MVR", "MW", "PHASE", "PHASESTEP"}))
    s += R(8, 1, e.Value1);
  else if (Is(a, {"IMPEDANCE", "RATIOLIMITS", "VOLTLIMITS"}))
    s += R(9, 5, e.Value1) + " " + R(9, 5, e.Value2);
  else if (Is(a, {"MWLIMITS", "PHASELIMITS"}))
    s += R(8, 1, e.Value1) + " " + R(8, 1, e.Value2);
  else if (a == SimulationEventsA("RATING"))
    s += R(7, 1, e.Value1);
  else if (Is(a, {"RATIO", "RATIOSTEP"}))
    s += R(8, 5, e.Value1);
  else if (a == SimulationEventsA("STATUS"))
    s += I(e.Value1);
  else if (a == SimulationEventsA("SUSCEPTANCE"))
    s += R(9, 4, e.Value1);
  return s;
}

// Takes no success flag: the text is the same whether the action worked or not. FLOW, GEN, LOAD
// and LOSSES print a pair, which for recordings is what Record measured with selector 1 and then
// selector 2.
std::string AreaBody(const TEvent& e) {
  const std::uint8_t a = e.Action;
  const auto* area = dynamic_cast<const TArea*>(e.Element);
  std::string s = LongIntToStrWidth(area ? area->GetNumber() : e.Key1, 3) + " " +
                  std::string(EventActionKeyword(a));
  if (a == SimulationEventsA("ACE"))
    s += R(7, 1, e.Value1);
  else if (a == SimulationEventsA("AGC"))
    s += I(e.Value1);
  else if (Is(a, {"FLOW", "GEN", "LOAD"}))
    s += R(8, 1, e.Value1) + " " + R(8, 1, e.Value2);
  else if (a == SimulationEventsA("LOSSES"))
    s += R(12, 6, e.Value1) + " " + R(12, 6, e.Value2);
  return s;
}

std::string SimulationBody(const TEvent& e, const TEventTextOptions& options) {
  const std::uint8_t a = e.Action;
  // An empty body drops the whole line, time and kind included, since FormatEventText treats it as
  // an event without a text.
  if (a == SimulationEventsA("ANNOTATEEND")) return {};
  std::string s = std::string(EventActionKeyword(a)) + " ";
  // These switches print the event's own value, rounded. ONELINEDETAIL differs: it prints the
  // level held in the options, so the caller must have filled that in for the number to mean
  // anything.
  if (Is(a, {"ANIMATEDFLOWS", "ENFORCEGENRAMPLIMITS", "UNEXPECTEDEVENTS"}))
    s += N(static_cast<std::int32_t>(std::lround(e.Value1)), 2);
  else if (a == SimulationEventsA("ONELINEDETAIL"))
    s += N(options.OnelineDetail, 2);
  return s;
}

std::string WindowBody(const TEvent& e) {
  const auto* w = dynamic_cast<const TFormEvent*>(&e);
  std::string s = (w ? w->FormName : std::string()) + " " + (w ? WideToUTF8(w->Text) : std::string()) +
                  " " + std::string(EventActionKeyword(e.Action)) + " ";
  // The percentages exist only in a TFormEvent; another event type stops here with just the action
  // keyword.
  if (!w) return s;
  if (e.Action == SimulationEventsA("MOVE"))
    s += R(6, 1, w->LeftPercent) + " " + R(6, 1, w->TopPercent);
  else if (e.Action == SimulationEventsA("OPEN"))
    s += R(6, 1, w->LeftPercent) + " " + R(6, 1, w->TopPercent) + " " + R(6, 1, w->WidthPercent) +
         R(6, 1, w->HeightPercent);
  else if (e.Action == SimulationEventsA("RESIZE"))
    s += R(6, 1, w->WidthPercent) + " " + R(6, 1, w->HeightPercent);
  return s;
}

// Chooses the body by kind, and an empty result means the event has no text. The WR kinds are not
// listed, so a recording event must have been given its plain kind by Record before it gets here.
// POUT is not listed either; its heading is built in WriteRecordingEvents.
std::string Body(const TEvent& e, bool ok, const TEventTextOptions& options) {
  const std::uint8_t k = e.Kind;
  if (k == kBus || k == kLoad || k == kCap) return BusBody(e, ok);
  if (k == kGen) return GenBody(e, ok);
  if (k == kBranch || k == kTransformer) return BranchBody(e, ok);
  if (k == kArea) return AreaBody(e);
  if (k == kSimulation) return SimulationBody(e, options);
  if (k == kSolve) return std::string(EventActionKeyword(e.Action));
  if (k == kWindow) return WindowBody(e);
  return {};
}

}  // namespace

// The bound check covers codes past the end of the table. Code 0, which the compile-time lookup
// gives for an absent keyword, is within range and returns whatever the table holds in its first
// place.
std::string_view EventKindKeyword(std::uint8_t kind) {
  return kind < KyEventObjectKeywords.size() ? KyEventObjectKeywords[kind] : std::string_view();
}
std::string_view EventActionKeyword(std::uint8_t action) {
  return action < KyEventActionKeywords.size() ? KyEventActionKeywords[action] : std::string_view();
}

// Fills in the speed-up only. OnelineDetail keeps its default of 0 until a caller sets it.
TEventTextOptions CurrentEventTextOptions() {
  TEventTextOptions options;
  options.TimeSpeedUp = TTesSimulationOptions::getTimeSpeedUp();
  return options;
}

namespace {

// "  0  hh:mm:ss KIND body".
std::string TimedText(const TEvent& event, const TEventTextOptions& options, const std::string& body) {
  // At a speed-up of 4 the time shows tenths of a second; at 5 or 60 it shows whole seconds. When
  // the formatter gives no time, the line is still written, with nothing in the time's place.
  const int decimals = options.TimeSpeedUp < 5 ? 1 : 0;
  const std::string time =
      FormatSecondsAsTime(decimals, true, false, true, static_cast<double>(event.Time)).value_or("");
  return "  0  " + time + " " + std::string(EventKindKeyword(event.Kind)) + " " + body;
}

}  // namespace

std::string FormatEventText(const TEvent& event, bool success, const TPowerSystem* /*ownerCase*/,
                            bool withoutTime, const TEventTextOptions& options) {
  const std::string body = Body(event, success, options);
  if (body.empty()) return {};
  if (withoutTime) return std::string(EventKindKeyword(event.Kind)) + " " + body;
  return TimedText(event, options, body);
}

bool FormatEventText(const TEvent& event, bool success, const TPowerSystem* ownerCase, bool withoutTime,
                     const TEventTextOptions& options, std::string& text, std::ostream* out) {
  text = FormatEventText(event, success, ownerCase, withoutTime, options);
  // Having nothing to write counts as success, so a true answer does not prove that a line went
  // out; callers that count lines must look at the text too.
  if (text.empty() || !out) return true;
  *out << text << '\n';
  // The stream's error state is sticky: a failure from an earlier write also makes this false,
  // until someone clears it.
  return static_cast<bool>(*out);
}

// Walks from the head and stops at the first event that is not yet due, so it relies on the chain
// being in time order. With times 10, 20 and 30 and now at 20, the first two run and the third
// ends the walk. With All the time test is skipped.
TDueEventRun RunDueEvents(TEvent*& chain, bool eventsEnabled, bool all, long double now,
                          const TEventExecutor& executor, const TPowerSystem* ownerCase) {
  TDueEventRun run;
  if (!eventsEnabled || !chain || !executor) return run;
  // Read once for the whole walk, so all texts logged in one run use the same settings.
  const TEventTextOptions options = CurrentEventTextOptions();
  TEvent* e = chain;
  while (e && (all || e->Time <= now)) {
    // Must be worked out before the executor runs, because a reset may free this very event and
    // its kind could then no longer be read.
    const bool reset = e->Kind == kSimulation && e->Action == SimulationEventsA("RESET");
    const TEventRunResult result = executor(*e);
    ++run.Executed;
    // A reset counts as executed but not as removed. Its result is ignored and no text is logged,
    // since both would need the event or its place in the chain again.
    if (reset) {
      run.StoppedByReset = true;
      break;
    }
    if (all) {
      const std::string text = FormatEventText(*e, result.Success, ownerCase, true, options);
      if (!text.empty()) AddMessageToLog(UTF8ToWide(text), true);
    }
    // Read after the executor, so events it has just linked in behind this one are still seen, and
    // before the delete, after which the link is gone.
    TEvent* next = e->Next();
    if (result.Remove) {
      delete e;  // unlinks itself
      ++run.Removed;
    }
    // A kept event is passed over rather than run again, so the walk ends even with All. It is met
    // again on the next call.
    e = next;
  }
  return run;
}

// The refresh is asked for even when the executor failed or is missing, but not for a null event.
// The event is still alive during the refresh. The executor's Remove answer plays no part: this
// function owns the event, so the executor must neither free it nor keep a pointer to it.
bool SendEventToMainForm(std::unique_ptr<TEvent> event, const TEventExecutor& executor,
                         const std::function<void()>& refresh) {
  if (!event) return false;
  const bool success = executor ? executor(*event).Success : false;
  if (refresh) refresh();
  return success;
}

std::filesystem::path ConfineToSimulationFolder(const std::filesystem::path& folder, std::string_view name,
                                                std::string_view what) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string trimmed = Trimmed(name);
  // Resolves links and ".." in the part of the path that exists and normalises the rest, so
  // neither the folder nor the file has to exist yet. An empty folder stands for the current
  // directory.
  const fs::path base = fs::weakly_canonical(folder.empty() ? fs::path(".") : folder, ec);
  if (!trimmed.empty() && !ec) {
    fs::path given(trimmed);
    const fs::path candidate = fs::weakly_canonical(given.is_absolute() ? given : base / given, ec);
    if (!ec) {
      // Judged on the resolved paths. Below the folder, "out/a.raw" stays "out/a.raw" and is
      // accepted, "../a.raw" begins with ".." and is refused, and "." is refused because it names
      // the folder itself. An empty relative path means that no such path exists, for instance
      // across two drives.
      const auto rel = candidate.lexically_relative(base);
      if (!rel.empty() && *rel.begin() != ".." && rel != ".") return candidate;
    }
  }
  // An empty name, a file system error and a path outside the folder all end here with the same
  // message. Callers recognise a refusal by the empty path.
  AddMessageToLog(UTF8ToWide(std::string(what) + ": the file \"" + trimmed +
                             "\" lies outside the simulation folder and is not used"),
                  false);
  return {};
}

// DC keeps its default of false; a caller whose simulation runs on the DC solution must set it, as
// it decides how Record reads flows, loads and losses.
TRecordingContext DefaultRecordingContext(const std::filesystem::path& simulationFolder) {
  TRecordingContext context;
  context.SimulationFolder = simulationFolder;
  context.Text = CurrentEventTextOptions();
  context.WriteIEEE = [](const std::string& fileName, TPowerSystem& ps, std::string& error) {
    return WriteIEEECaseFile(fileName, 0, ps, error);
  };
  context.WritePTI = [](const std::string& fileName, TPowerSystem& ps, std::string& error) {
    TRawWriteOptions options;
    options.Revision = 23;
    return WritePTIRawCaseFile(fileName, ps, options, error);
  };
  return context;
}

namespace {

// The outcome of one recording event.
enum class TRecord { Keep, RemoveSilently, RemoveWithText };

// Keep is the answer to a refused name, a failed write, an action without a writer and an unknown
// action. The event then stays in the chain and is tried again at the next call, and a refused one
// is counted again each time.
TRecord RecordWholeCase(TEvent& e, TPowerSystem& ps, long double now, const TRecordingContext& context,
                        TRecordingResult& result) {
  const auto* fileEvent = dynamic_cast<const TFileEvent*>(&e);
  const std::filesystem::path path =
      ConfineToSimulationFolder(context.SimulationFolder, fileEvent ? fileEvent->FileName : "", "WRCASE");
  if (path.empty()) {
    ++result.Refused;
    return TRecord::Keep;
  }
  std::string error;
  bool ok = false;
  if (e.Action == SimulationEventsA("IEEE") && context.WriteIEEE) {
    ok = context.WriteIEEE(path.string(), ps, error);
  } else if (e.Action == SimulationEventsA("PTI") && context.WritePTI) {
    ok = context.WritePTI(path.string(), ps, error);
  } else if (e.Action == SimulationEventsA("PFLIST")) {
    // PFLIST writes just a heading line and a nearly blank one, stamped with the time of the call
    // rather than the event's own time.
    const std::string time =
        FormatSecondsAsTime(0, true, false, true, static_cast<double>(now)).value_or("");
    ok = WriteFileSafely(path.string(), "Korvantine Simulation at " + time + "\n \n", error);
  }
  return ok ? TRecord::RemoveSilently : TRecord::Keep;
}

// Finds the element, stores the measurement in the event's own values and then turns the kind into
// its plain counterpart, WRGEN into GEN for example, so that the ordinary text functions can print
// it. The kind has to change last, as the tests before it still depend on the old one. An element
// that cannot be found removes the event without a line. Power figures are multiplied by the
// system base: 0.85 on a base of 100 is recorded as 85.
TRecord Record(TEvent& e, TPowerSystem& ps, long double now, const TRecordingContext& context,
               TRecordingResult& result) {
  const double base = GetSBase();
  const bool dc = context.DC;
  const std::uint8_t a = e.Action;
  if (e.Kind == kWrCase) return RecordWholeCase(e, ps, now, context, result);
  // RemoveWithText here is also the promise that the bus exists; the caller looks it up again and
  // dereferences it without a test.
  if (e.Kind == kPout) return ps.GetBusByNumber(e.Key1) ? TRecord::RemoveWithText : TRecord::RemoveSilently;
  if (e.Kind == kPTDF) {
    // The factors of a transfer between two different areas, left on the elements.
    TArea* seller = ps.GetAreaByNumber(e.Key1);
    TArea* buyer = ps.GetAreaByNumber(e.Key2);
    // Without two different known areas nothing is calculated, yet the event is removed all the
    // same, and no line is written in either case.
    if (a == SimulationEventsA("AREA") && seller && buyer && seller != buyer) {
      TTransactionDistributionFactor direction(&ps);
      direction.SetSeller(seller);
      direction.SetBuyer(buyer);
      CalculatePTDF(ps, direction);
    }
    return TRecord::RemoveSilently;
  }
  if (e.Kind == kWrGen) {
    TGen* gen = dynamic_cast<TGen*>(e.Element);
    if (!gen) gen = ps.GetGenByBusAndID(e.Key1, e.ID);
    if (!gen) return TRecord::RemoveSilently;
    // Links the generator found by bus and ID, because GenBody takes the number and ID it prints
    // from the link first.
    e.Element = gen;
    if (a == SimulationEventsA("MW") || a == SimulationEventsA("MVR")) {
      e.Value1 = static_cast<float>((a == SimulationEventsA("MW") ? gen->GetMW(false) : gen->GetMvar(false)) * base);
    } else if (a == SimulationEventsA("MWLIMITS")) {
      e.Value1 = static_cast<float>(gen->GetMWMin() * base);
      e.Value2 = static_cast<float>(gen->GetMWMax() * base);
    } else if (a == SimulationEventsA("MVRLIMITS")) {
      e.Value1 = static_cast<float>(gen->GetMvarMin() * base);
      e.Value2 = static_cast<float>(gen->GetMvarMax() * base);
    } else if (a == SimulationEventsA("COSTMODEL1")) {
      e.Value1 = gen->GetIOCoefficient(0);
      e.Value2 = gen->GetIOCoefficient(1);
      // The last two coefficients fit only in a TEvent4. For another event type they are left out,
      // and the text shows 0 for them.
      if (auto* e4 = dynamic_cast<TEvent4*>(&e)) {
        e4->Value3 = gen->GetIOCoefficient(2);
        e4->Value4 = gen->GetIOCoefficient(3);
      }
    } else if (a == SimulationEventsA("STATUS")) {
      e.Value1 = gen->GetGenStatus();
    }
    e.Kind = kGen;
    return TRecord::RemoveWithText;
  }
  if (e.Kind == kWrBus || e.Kind == kWrCap) {
    TBus* bus = dynamic_cast<TBus*>(e.Element);
    if (!bus) bus = ps.GetBusByNumber(e.Key1);
    if (!bus) return TRecord::RemoveSilently;
    if (e.Kind == kWrBus) {
      if (a == SimulationEventsA("STATUS")) e.Value1 = bus->GetBusStatus();
      if (a == SimulationEventsA("VOLTKV")) e.Value1 = static_cast<float>(bus->GetVoltPU() * bus->GetNomVolt());
      if (a == SimulationEventsA("VOLTPU")) e.Value1 = static_cast<float>(bus->GetVoltPU());
      if (a == SimulationEventsA("VOLTRAD")) e.Value1 = static_cast<float>(bus->GetAngleRad());
      e.Kind = kBus;
    } else {
      // Shunt output follows the square of the voltage: a susceptance of 0.2 at 1.05 per unit on a
      // base of 100 gives 22.05, while MVRBASE leaves the voltage out and gives 20. A disconnected
      // bus counts as zero voltage, so its MVR is 0.
      const double v = bus->IsConnected() ? bus->GetVoltPU() : 0.0;
      if (a == SimulationEventsA("MVR")) e.Value1 = static_cast<float>(bus->GetShuntB() * v * v * base);
      if (a == SimulationEventsA("MVRBASE")) e.Value1 = static_cast<float>(bus->GetShuntB() * base);
      e.Kind = kCap;
    }
    return TRecord::RemoveWithText;
  }
  if (e.Kind == kWrBranch || e.Kind == kWrTransformer) {
    auto* branch = dynamic_cast<TTRLine*>(e.Element);
    // Branches are reached through the link alone; unlike generators, buses and areas, there is no
    // search by key.
    if (!branch) return TRecord::RemoveSilently;
    const TBus* at = ps.GetBusByNumber(e.Key1);
    // Key1 chooses the end to measure at. For a branch from 4 to 7, key 7 measures at bus 7; key
    // 4, and also a number that is neither end or names no bus, measures at bus 4.
    if (at != branch->GetToBus()) at = branch->GetFromBus();
    if (a == SimulationEventsA("MW")) e.Value1 = static_cast<float>(branch->GetMWFlowAtBus(at, dc) * base);
    if (a == SimulationEventsA("MVR")) e.Value1 = static_cast<float>(branch->GetMvarFlowAtBus(at, dc) * base);
    if (a == SimulationEventsA("AMP")) {
      // Three-phase current from apparent power and the nominal, not the actual, voltage: 100 MVA
      // at 138 kV gives 100 x 1000 / (1.732 x 138), about 418 A. A nominal voltage of zero records
      // 0 instead of dividing by it.
      const double kv = at->GetNomVolt();
      e.Value1 = kv > 0 ? static_cast<float>(branch->GetMVAFlowAtBus(at, dc) * base * 1000 / (std::sqrt(3.0) * kv))
                        : 0.0F;
    }
    if (a == SimulationEventsA("IMPEDANCE")) {
      e.Value1 = static_cast<float>(branch->GetR());
      e.Value2 = static_cast<float>(branch->GetX());
    }
    if (a == SimulationEventsA("PHASE")) e.Value1 = static_cast<float>(branch->GetPhase());
    if (a == SimulationEventsA("RATING"))
      e.Value1 = static_cast<float>(branch->GetRatingMVA(branch->GetLimitRatingIndex()) * base);
    if (a == SimulationEventsA("RATIO")) e.Value1 = static_cast<float>(branch->GetTap());
    if (a == SimulationEventsA("STATUS")) e.Value1 = branch->IsClosed() ? 1.0F : 0.0F;
    if (a == SimulationEventsA("SUSCEPTANCE")) e.Value1 = static_cast<float>(branch->GetB());
    e.Kind = e.Kind == kWrBranch ? kBranch : kTransformer;
    return TRecord::RemoveWithText;
  }
  if (e.Kind == kWrLoad) {
    TBusLoad* load = dynamic_cast<TBusLoad*>(e.Element);
    if (!load) {
      const TBus* bus = ps.GetBusByNumber(e.Key1);
      // Without a linked load the first one at the bus is measured; the event's ID is not
      // consulted and several loads are not added up.
      load = bus && !bus->Loads().empty() ? bus->Loads().front() : nullptr;
    }
    if (!load) return TRecord::RemoveSilently;
    if (a == SimulationEventsA("MW")) e.Value1 = static_cast<float>(load->GetMW(dc) * base);
    if (a == SimulationEventsA("MVR")) e.Value1 = static_cast<float>(load->GetMvar(dc) * base);
    if (a == SimulationEventsA("MWBASE")) e.Value1 = static_cast<float>(load->MWAtBusVoltage(dc, false) * base);
    if (a == SimulationEventsA("MVRBASE")) e.Value1 = static_cast<float>(load->MvarAtBusVoltage(dc, false) * base);
    if (a == SimulationEventsA("STATUS")) e.Value1 = load->GetLoadStatus();
    e.Kind = kLoad;
    return TRecord::RemoveWithText;
  }
  if (e.Kind == kWrArea) {
    TArea* area = dynamic_cast<TArea*>(e.Element);
    if (!area) area = ps.GetAreaByNumber(e.Key1);
    if (!area) return TRecord::RemoveSilently;
    e.Element = area;
    if (a == SimulationEventsA("ACE")) e.Value1 = static_cast<float>(area->GetTieFlowACE(nullptr, dc) * base);
    if (a == SimulationEventsA("FLOW")) {
      // Selector 1 goes to Value1 and selector 2 to Value2, here and for GEN, LOAD and LOSSES
      // below. AreaBody prints them in that order, so the two must stay matched.
      e.Value1 = static_cast<float>(area->GetTieLineInterchange(1, dc) * base);
      e.Value2 = static_cast<float>(area->GetTieLineInterchange(2, dc) * base);
    }
    if (a == SimulationEventsA("GEN")) {
      e.Value1 = static_cast<float>(area->GetTotalGen(1, true) * base);
      e.Value2 = static_cast<float>(area->GetTotalGen(2, true) * base);
    }
    if (a == SimulationEventsA("LOAD")) {
      e.Value1 = static_cast<float>(area->GetTotalLoad(1, true) * base);
      e.Value2 = static_cast<float>(area->GetTotalLoad(2, true) * base);
    }
    if (a == SimulationEventsA("LOSSES")) {
      e.Value1 = static_cast<float>(area->GetLosses(1, dc) * base);
      e.Value2 = static_cast<float>(area->GetLosses(2, dc) * base);
    }
    e.Kind = kArea;
    return TRecord::RemoveWithText;
  }
  // Kinds not handled above leave here unchanged, kind and values included, so that the executor
  // still finds them as they were.
  return TRecord::Keep;
}

}  // namespace

// Like RunDueEvents this needs a chain in time order. A kept event does not block the ones behind
// it: the walk steps over it and goes on to the later due events.
TRecordingResult WriteRecordingEvents(std::ostream& out, TEvent*& chain, bool eventsEnabled, long double now,
                                      TPowerSystem& ownerCase, const TRecordingContext& context) {
  TRecordingResult result;
  if (!eventsEnabled || !chain || chain->Time > now) return result;
  TEvent* e = chain;
  while (e && e->Time <= now) {
    // Taken before the event is handled, since it may be deleted below.
    TEvent* next = e->Next();
    const TRecord outcome = Record(*e, ownerCase, now, context, result);
    if (outcome == TRecord::RemoveWithText) {
      std::string text;
      if (FormatEventText(*e, true, &ownerCase, false, context.Text, text, &out) && !text.empty())
        ++result.Written;
      // A power flow list (which has no event text of its own): a heading, then the bus's
      // lines.
      if (e->Kind == kPout) {
        // The bus lookup cannot give null here, because Record lets a POUT event through with text
        // only when that bus exists.
        const std::vector<TKyPoutLine> lines = KyBusPoutLines(ownerCase, *ownerCase.GetBusByNumber(e->Key1), false);
        out << TimedText(*e, context.Text, N(e->Key1, 6) + " " + std::string(EventActionKeyword(e->Action))) << '\n';
        for (const TKyPoutLine& line : lines) out << KyPoutLineText(line) << '\n';
        // Counts the heading as well: a list of 40 lines adds 41. If the stream has failed by now,
        // nothing is added, not even for lines that went out before the failure.
        if (out) result.Written += 1 + static_cast<int>(lines.size());
      }
    }
    if (outcome != TRecord::Keep) {
      delete e;
      ++result.Removed;
    }
    e = next;
  }
  return result;
}

}  // namespace ky
