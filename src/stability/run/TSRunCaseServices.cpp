/*
 * Serves the run controller from one case: the case is written to a stream, an engine reads it,
 * and results, machine states, the verdict and messages travel back into the case's solution. The
 * engine lives in the run set-up, so each method asks for it anew and has an answer ready for when
 * there is none. NewEngine must come first; RunToTime then advances the engine, and the fetching
 * and recording methods read the state it has reached, so they have to run before the engine is
 * freed. The memory estimate stands between reading the case and installing the engine, which lets
 * an oversized run be refused before its first step.
 */
#include "stability/run/TSRunCaseServices.h"

#include <unistd.h>

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/engine/ExciterModels.h"
#include "stability/engine/Generators.h"
#include "stability/engine/PowerSystem.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSSnapShotEngine.h"
#include "ui/LogSink.h"

namespace ky {

// The fallback is resolved once here, so snapshot_ is not null afterwards and the snapshot methods
// use it without a test. The set-up and the snapshot are only referred to, and both must outlive
// this object.
TTSRunCaseServices::TTSRunCaseServices(TTSRunSetup& setup, TTSSnapShot* snapshot)
    : setup_(setup), snapshot_(snapshot != nullptr ? snapshot : &setup.Solution().SnapShot()) {}

TTSOptionValues& TTSRunCaseServices::Options() { return setup_.Solution().Options(); }

void TTSRunCaseServices::SolvePowerFlow() {
  // An empty std::function throws when called, so the solver is tested first and a missing one
  // leaves the power flow as it is.
  if (PowerFlowSolver) PowerFlowSolver();
}

namespace {

// Gives 0 when the system cannot tell, since sysconf returns -1 then. The factors are converted
// before multiplying so that the product cannot overflow a long.
double TSMachineMemoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  return pages > 0 && pageSize > 0 ? static_cast<double>(pages) * static_cast<double>(pageSize) : 0.0;
}

}  // namespace

// A positive option wins: 512 gives 536870912 bytes. At 0 or below, a machine with 16 GB gives a
// limit of 8 GB.
double TSResultsMemoryLimitBytes(const TTSOptionValues& options) {
  if (options.ResultsMemoryLimitMB > 0) return options.ResultsMemoryLimitMB * 1048576.0;
  const double machine = TSMachineMemoryBytes();
  // Without a figure of the machine's, a limit that a run of any sensible size stays under.
  return machine > 0 ? machine / 2 : 8.0 * 1073741824.0;
}

// The 12 is three copies of a four-byte value, and the 110 is a flat allowance for each row. For
// example, 1000 rows of 100 values come to 1000 * (1200 + 110) = 1310000 bytes.
double TSStoredResultsBytes(double rows, double valuesPerRow) {
  // Each row is held by the engine and by the case's store (a time, a vector and its four-byte
  // values each), and once more in the stream that moves it between them.
  return rows * (12.0 * valuesPerRow + 110.0);
}

namespace {

// Steps in units of 1024: 5.5 MB keeps its decimal, 300 MB shows none, and from 10240 MB on the
// text changes to gigabytes, so 20480 MB reads 20.0 GB.
std::string MegabytesText(double bytes) {
  const double mb = bytes / 1048576.0;
  return mb >= 10240 ? FormatRealWithDecimalsDot(0, 1, mb / 1024.0) + " GB"
                     : FormatRealWithDecimalsDot(0, mb >= 10 ? 0 : 1, mb) + " MB";
}

}  // namespace

// Works from the engine's own count of rows and values, so the engine must have read its case
// before this is called. errorText is written only when the answer is false.
bool StoredResultsFit(const TTxSolutionObject& engine, const TTSOptionValues& options, std::string& errorText) {
  double rows = 0.0;
  double values = 0.0;
  engine.StoredResultsSize(rows, values);
  const double bytes = TSStoredResultsBytes(rows, values);
  const double limit = TSResultsMemoryLimitBytes(options);
  const std::string size = FormatRealWithDecimalsDot(0, 0, rows) + " rows of " + FormatRealWithDecimalsDot(0, 0, values) +
                           " values, about " + MegabytesText(bytes);
  // An estimate exactly at the limit still fits.
  if (bytes <= limit) {
    // A large run says what it will hold before it starts.
    if (bytes >= 256.0 * 1048576.0) AddMessageToLog(UTF8ToWide("This run stores " + size + " of results."), true);
    return true;
  }
  errorText = "The run would store " + size + " of results, more than the limit of " + MegabytesText(limit) +
              (options.ResultsMemoryLimitMB > 0 ? " (TSOResultsMemoryLimitMB of Transient_Options)"
                                                : " (half of this machine's memory; TSOResultsMemoryLimitMB of "
                                                  "Transient_Options sets another)") +
              ": store fewer values (every n-th step with TSOSaveResultsTimeStepsPerSave, fewer TSSave fields) or "
              "run a shorter time.";
  return false;
}

// Drops the previous engine first and hands the new one to the set-up only after the case was read
// and, for a real run, its results were found to fit. A false return therefore leaves no partly
// read engine installed, and errorText is the caller's to show.
bool TTSRunCaseServices::NewEngine(bool initialiseOnly, TTxEngineHost& host, std::string& errorText) {
  setup_.ResetEngine(false);
  // A run that will store no time values says so, and why, before it starts.
  if (!initialiseOnly && !setup_.Solution().ChoosesAnyResults())
    AddMessageToLog(UTF8ToWide("This run saves no time values: no field of any element is chosen to be saved (choose "
                               "fields on the Results to Save pages, or \"Save All Results\")."),
                    true);
  TKyMemoryStream stream;
  if (!setup_.Solution().WriteTxInputStream(stream, 230, initialiseOnly, errorText)) return false;
  // Writing left the position at the end, and whoever takes the stream next has to read it from
  // the start.
  stream.SetPosition(0);
  // A run right after the validation that checked its start takes the engine the check built.
  std::unique_ptr<TTxSolutionObject> engine = initialiseOnly ? nullptr : setup_.TakeCheckedEngine(stream);
  int status = 0;
  // A reused engine has already read the case and only needs this run's host. Otherwise the
  // initialiser of the else-if makes a new engine, and its body is entered only if the reading
  // fails; after a good read, engine simply stays set for the steps below.
  if (engine) {
    engine->SetHost(&host);
  } else if (engine = std::make_unique<TTxSolutionObject>(&host); !engine->ReadTxInputStream(stream, status)) {
    errorText = engine->Messages().empty() ? "The engine could not read the case." : engine->Messages().front();
    return false;
  }
  // An initialise-only engine skips the size check, since it is not about to fill the store.
  if (!initialiseOnly && !StoredResultsFit(*engine, setup_.Solution().Options(), errorText)) return false;
  if (initialiseOnly) engine->PrepareEngine();
  // The plain pointer is taken before the move, which leaves engine empty; the map is then built
  // on the installed object.
  TTxSolutionObject* live = engine.get();
  setup_.SetEngine(std::move(engine));
  // The count indexes the message list of the engine just installed. Kept from the previous
  // engine, it would hide the first messages of this one.
  messagesTaken_ = 0;
  setup_.Map().BuildEngineMap(live);
  return true;
}

// Having no engine counts as having taken no steps.
bool TTSRunCaseServices::HasNoSteps() const {
  const TTxSolutionObject* engine = setup_.Engine();
  return engine == nullptr || engine->NoStepsTaken() == 0;
}

int TTSRunCaseServices::RunToTime(bool first, double toSeconds, std::int32_t steps) {
  TTxSolutionObject* engine = setup_.Engine();
  if (engine == nullptr) return 0;
  return engine->RunToTime(first, TimeFromSeconds(toSeconds), steps);
}

// Moves the results from engine to store through a memory stream. False means that there was no
// engine or that writing or reading failed; trouble with the summaries further down does not
// change the answer.
bool TTSRunCaseServices::FetchResults(bool eventsOnly, TTSRunResultStore& store) {
  TTxSolutionObject* engine = setup_.Engine();
  if (engine == nullptr) return false;
  // Asked once and passed to the size, the writer and the reader alike, so that all three agree on
  // the form of the block.
  const bool newStore = store.NeedsNewStore();
  // Room for the whole block at once: the last one of a run holds every stored point.
  std::vector<std::uint8_t> room;
  room.reserve(engine->ResultsBytes(newStore, eventsOnly));
  TKyMemoryStream stream(std::move(room));
  if (!engine->WriteResults(stream, 230, true, newStore, eventsOnly)) return false;
  stream.SetPosition(0);
  std::string error;
  if (!store.ReadResults(stream, newStore, error)) return false;
  // The extremes of the run go to the map's generator and bus records, and the store keeps
  // them as the map saves them (by the case's elements), so that the case file carries them
  // and a case read again shows them.
  if (TTSResults* results = setup_.Solution().Results(); results != nullptr && !results->MapSystemBlock().empty()) {
    const std::vector<std::uint8_t>& block = results->MapSystemBlock();
    // The view reads the stored block in place, so the block may be replaced only once the map has
    // finished reading. The replacement is copied from the separate saved stream, and if either
    // map call fails the old block stays.
    TKyMemoryViewStream summaries(block.data(), block.size());
    if (setup_.Map().ReadEngineSummaries(summaries, error)) {
      TKyMemoryStream saved;
      if (setup_.Map().WriteSummaries(saved, KyTSResultsStreamVersion)) {
        const auto* bytes = static_cast<const std::uint8_t*>(saved.Memory());
        results->SetMapSystemBlock(std::vector<std::uint8_t>(bytes, bytes + saved.Size()));
      }
    }
  }
  return true;
}

// Collects angle, speed deviation and field voltage by bus number and generator id, then replaces
// the case's whole list. Without an engine the list already kept is left alone.
void TTSRunCaseServices::StoreLastState() {
  const TTxSolutionObject* engine = setup_.Engine();
  if (engine == nullptr) return;
  std::vector<std::pair<std::pair<std::int32_t, std::string>, TTSSolution::TGenRunState>> states;
  const TTxPowerSystem& system = engine->PowerSystemOf();
  for (int i = 1; i <= system.GeneratorCount(); ++i) {
    const TTxGenObject* gen = system.GeneratorByIndex(i);
    // Generators without a machine model have no rotor state to report and get no entry.
    if (gen == nullptr || gen->Machine() == nullptr) continue;
    states.push_back({{gen->BusNumberRead, gen->Id},
                      {gen->RotorAngle(), gen->SpeedDeviationRadPerSecond(), gen->FieldVoltage()}});
  }
  setup_.Solution().SetLastRunState(std::move(states));
  // The generators' result fields read the state their case keeps (every case the same way).
  SetTSGenResultSource([](const TGen& generator, TTSGenResult& result) {
    const TPowerSystem* ps = generator.GetCase();
    const TBus* bus = generator.GetBus();
    TTSSolution::TGenRunState state;
    if (ps == nullptr || bus == nullptr || !ps->TSSolution().LastRunState(bus->GetBusNum(), generator.GetID(), state))
      return false;
    result.RotorAngle = state.RotorAngle;
    result.Speed = state.Speed;
    result.FieldVoltage = state.FieldVoltage;
    return true;
  });
}

// Copies the engine's watch on synchronism and frequency into the case's verdict and returns its
// text, or an empty text without an engine, in which case the stored verdict is left as it was.
std::string TTSRunCaseServices::RecordVerdict() {
  const TTxSolutionObject* engine = setup_.Engine();
  if (engine == nullptr) return {};
  const TTxSynchronismWatch& watch = engine->Synchronism;
  TTSSolution::TRunVerdict verdict;
  verdict.Known = true;
  // Only a positive angle limit means that synchronism was judged at all.
  verdict.Judged = watch.LimitDegrees > 0.0;
  verdict.Lost = watch.Lost;
  verdict.LimitDegrees = watch.LimitDegrees;
  // A negative maximum is recorded as 0.
  verdict.MaxDegrees = std::max(watch.MaxDegrees, 0.0);
  verdict.MaxSeconds = TimeToSeconds(watch.MaxTime);
  if (watch.Lost) {
    verdict.LostSeconds = TimeToSeconds(watch.LostTime);
    verdict.LostDegrees = watch.LostDegrees;
    TPowerSystem& ps = setup_.Case();
    // Prefers the case's own description of the generator. One that the case cannot find is named
    // by its numbers, so bus 12 with id "1 " becomes "Generator 12 #1".
    const auto name = [&ps](std::int32_t bus, const std::string& id, bool infinite) {
      if (infinite) return "the infinite bus " + std::to_string(bus);
      if (const TGen* gen = ps.GetGenByBusAndID(bus, id)) return TSValidationSubjectText(*gen);
      return "Generator " + std::to_string(bus) + " #" + TrimCopy(id);
    };
    verdict.Machines = name(watch.LeadingBus, watch.LeadingId, watch.LeadingIsInfiniteBus) + " and " +
                       name(watch.LaggingBus, watch.LaggingId, watch.LaggingIsInfiniteBus);
  }
  // The watch holds frequency figures as shares of the system frequency: with f0 at 60, a share of
  // 0.01 becomes 0.6 Hz.
  const double f0 = TTSSolution::Frequency();
  verdict.FrequencyLimitHz = watch.FrequencyLimitShare * f0;
  verdict.MaxFrequencyHz = watch.MaxFrequencyDeviation * f0;
  verdict.MaxFrequencySeconds = TimeToSeconds(watch.MaxFrequencyTime);
  if (watch.FrequencyLost) {
    verdict.FrequencyLost = true;
    verdict.FrequencySeconds = TimeToSeconds(watch.FrequencyLostTime);
    verdict.FrequencyHz = watch.FrequencyLostDeviation * f0;
    TPowerSystem& ps = setup_.Case();
    const TGen* gen = ps.GetGenByBusAndID(watch.FrequencyBus, watch.FrequencyId);
    verdict.FrequencyMachine = gen != nullptr ? TSValidationSubjectText(*gen)
                                              : "Generator " + std::to_string(watch.FrequencyBus) + " #" +
                                                    TrimCopy(watch.FrequencyId);
  }
  setup_.Solution().SetRunVerdict(verdict);
  return TTSSolution::RunVerdictText(verdict);
}

// Hands out each engine message at most once, from messagesTaken_ onwards, so repeated calls
// during one engine's life return only what is new.
std::vector<std::string> TTSRunCaseServices::TakeEngineMessages() {
  TTxSolutionObject* engine = setup_.Engine();
  if (engine == nullptr || messagesTaken_ >= engine->Messages().size()) return {};
  const TTxMessages& all = engine->Messages();
  // What an exciter says of its start (it cannot give the initial field voltage, gives none of
  // its own, or was refused) the checks before the run have logged already, on its record.
  std::vector<std::string> notes;
  TTxPowerSystem& system = engine->PowerSystemOf();
  for (int i = 1; i <= system.GeneratorCount(); ++i)
    if (const TTxGenericExciterModel* exciter = system.GeneratorByIndex(i)->ExciterModel())
      if (!exciter->InitialNote().empty()) notes.push_back(exciter->InitialNote());
  // A message counts as already said when it ends with a note, whatever stands before it. The
  // length test must come first, because the subtraction is unsigned and would wrap for a message
  // shorter than the note.
  const auto said = [&notes](const std::string& message) {
    return std::any_of(notes.begin(), notes.end(), [&message](const std::string& note) {
      return message.size() >= note.size() && message.compare(message.size() - note.size(), note.size(), note) == 0;
    });
  };
  std::vector<std::string> taken;
  for (auto it = all.begin() + static_cast<std::ptrdiff_t>(messagesTaken_); it != all.end(); ++it)
    if (!said(*it)) taken.push_back(*it);
  // Moves past the suppressed messages too, so they are not looked at again.
  messagesTaken_ = all.size();
  return taken;
}

bool TTSRunCaseServices::HasPausedSnapshot() const { return snapshot_->HoldsPausedRun(); }

// The engine is touched only if a paused run is held; false covers both having none and one that
// does not apply.
bool TTSRunCaseServices::ApplySnapshot() {
  return snapshot_->HoldsPausedRun() && ApplyTSSnapShotToEngine(*snapshot_, setup_.Engine());
}

// Without an engine the old rows are cleared and that counts as success, so that no matrix of an
// earlier engine remains.
bool TSFetchYBus(TTSRunSetup& setup, std::string& errorText) {
  TTSSolution& solution = setup.Solution();
  const TTxSolutionObject* engine = setup.Engine();
  if (engine == nullptr) {
    solution.ClearYBus();
    return true;
  }
  TKyMemoryStream stream;
  engine->WriteYBusDisplay(stream);
  stream.SetPosition(0);
  return solution.ReadYBus(stream, errorText);
}

}  // namespace ky
