/*
 * Validates a case before a stability run, owns the engine, and moves the engine's state into the
 * power flow and back. Validation fills the solution's three row lists and, when no error is
 * found, starts a trial engine; that engine is kept with its input bytes and handed once to a run
 * whose input is the same. A transfer overwrites case values, so the power flow is captured first,
 * and runFlag_ marks that the case holds engine values until a restore. map_ ties case elements to
 * engine objects and must be unlinked before the engine it points into is destroyed.
 */
#include "stability/run/TSRunSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "options/SolutionOptions.h"
#include "foundation/KyStream.h"
#include "stability/engine/Branches.h"
#include "stability/engine/ExciterModels.h"
#include "stability/engine/Generators.h"
#include "stability/engine/LoadModels.h"
#include "stability/engine/StartCheck.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSModelSearch.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSEventChecks.h"
#include "stability/run/TSSnapShotEngine.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// An option value other than these two adds no row for an unsupported model.
constexpr std::uint8_t kUnsupportedAsError = 0;
constexpr std::uint8_t kUnsupportedAsWarning = 1;

void Log(const std::string& text) { AddMessageToLog(UTF8ToWide(text), true); }

void LogRows(const TKyTSValidationObjectVector& rows) {
  for (const auto& row : rows) {
    std::string text = row->GetMessage();
    if (row->GetObject() != nullptr) text = TSValidationSubjectText(*row->GetObject()) + ": " + text;
    Log(text);
  }
}

}  // namespace

std::string TSValidationSubjectText(const TKyObject& object) { return ValidationObjectText(&object); }

// Zero counts are left out: 2 errors, no warnings and 3 others end in "2 Errors, 3 Others".
std::string TSValidationSummaryText(bool autoCorrect, std::size_t errors, std::size_t warnings, std::size_t others) {
  std::string text = autoCorrect ? "Validation Auto-Correction Completed with " : "Validation Completed with ";
  if (errors + warnings + others == 0) return text + "No Messages";
  if (errors > 0) text += std::to_string(errors) + " Errors, ";
  if (warnings > 0) text += std::to_string(warnings) + " Warnings, ";
  if (others > 0) text += std::to_string(others) + " Others";
  return text;
}

// A missing engine and one that was only created read the same. A finished engine counts as
// aborted when its last error code is not 0, and the states not named here give the bare time.
std::string TSEngineStatusText(const TTxSolutionObject* engine, int width, int decimals) {
  if (engine == nullptr || engine->EngineState == TxEngineCreated) return "Not Initialized";
  const std::string time = FormatRealWithDecimalsDot(width, decimals, engine->CurrentTimeSeconds());
  switch (engine->EngineState) {
    case TxEngineInitialized: return "Initialized at " + time;
    case TxEngineFinished:
      if (engine->LastErrorCode() != 0) return "Aborted with error " + engine->ErrorText() + " at " + time;
      return "Finished at " + time;
    default: return time;
  }
}

// The solution gets pointers to this object and to its map, so the destructor has to take them
// back. The stored summaries are mapped last, when the map is registered and no engine exists yet.
TTSRunSetup::TTSRunSetup(TTSSolution& solution) : solution_(solution), map_(*solution.GetCase(), solution) {
  solution_.AddElementWatcher(this);
  solution_.SetEngineMap(&map_);
  solution_.SetPowerFlowHolder(this);
  MapStoredSummaries();
}

bool TTSRunSetup::MapStoredSummaries() {
  const TTSResults* results = solution_.Results();
  // An engine uses the same map, so stored results are mapped only while there is none. False here
  // means nothing was tried, and nothing is logged.
  if (engine_ != nullptr || results == nullptr || results->MapSystemBlock().empty()) return false;
  const std::vector<std::uint8_t>& block = results->MapSystemBlock();
  TKyMemoryViewStream stream(block.data(), block.size());
  std::string error;
  if (map_.CreateFromResults(KyTSResultsStreamVersion, stream, error)) return true;
  Log("The stored results' minimum and maximum values do not read: " + error);
  return false;
}

TTSRunSetup::~TTSRunSetup() {
  solution_.RemoveElementWatcher(this);
  // Cleared only while they still point here, so that a map or holder registered later on the same
  // solution is left in place.
  if (solution_.EngineMap() == &map_) solution_.SetEngineMap(nullptr);
  if (solution_.PowerFlowHolder() == this) solution_.SetPowerFlowHolder(nullptr);
  ResetEngine(true);
}

void TTSRunSetup::CaseElementDeleted(const TKyObject* element) {
  // The map hears of each deletion, even when no power flow is saved, because its pairs point at
  // case elements.
  map_.CaseElementDeleted(element);
  // The saved power flow goes only with an element it names: it would restore into freed
  // records; an element it never held leaves it whole.
  if (savedState_ == nullptr || restoring_ || !savedState_->NamesElement(element)) return;
  savedState_.reset();
  // SaveStateForRun refuses while the flag is set, so it must fall with the state; otherwise the
  // next transfer could not capture one and would fail.
  runFlag_ = false;
}

TPowerSystem& TTSRunSetup::Case() const { return *solution_.GetCase(); }

// ---- validation ----

bool TTSRunSetup::Validate(bool autoCorrect, bool logAlways) {
  // The lists belong to the solution and outlive this call. They are emptied first, so the result
  // at the end speaks only of this pass.
  TKyTSValidationObjectVector& errors = solution_.Errors();
  TKyTSValidationObjectVector& warnings = solution_.Warnings();
  TKyTSValidationObjectVector& others = solution_.Others();
  errors.clear();
  warnings.clear();
  others.clear();
  TPowerSystem& ps = Case();
  if (InitialPowerFlowConverged && !InitialPowerFlowConverged())
    AddValidationRow(errors, nullptr, "Initial power flow did not converge -- see Message Log for details.");
  const double step = solution_.TimeStepSeconds();
  // A run that could not move or has nowhere to go simulates nothing: refused, not judged.
  const TTSOptionValues& o = solution_.Options();
  // The negated comparison also refuses a step that is not a number, which a test for <= 0 would
  // let through.
  if (!(o.TimeStep > 0))
    AddValidationRow(errors, nullptr,
                     "The time step (TimeStep) is " +
                         (o.UseCyclesForTimeStep ? FormatRealRoundTrip(solution_.TimeStepCycles()) + " cycles"
                                                 : FormatRealRoundTrip(step) + " s") +
                         ": a run needs a step above 0.");
  if (MinuteMicroTimeToMicros(o.EndTime) <= MinuteMicroTimeToMicros(o.StartTime))
    AddValidationRow(errors, nullptr,
                     "The end time (EndTime, " + FormatRealRoundTrip(solution_.EndTimeSeconds()) +
                         " s) is not after the start time (StartTime, " + FormatRealRoundTrip(solution_.StartTimeSeconds()) +
                         " s): the run would simulate nothing.");
  else {
    // What the events mean where they say more than the engine does: one counted line each,
    // logged here unless the summary lists the warnings.
    const std::size_t before = warnings.size();
    // Reached only when the end lies after the start; with an empty time span the events are not
    // checked.
    CheckTSEventsBeforeRun(solution_, errors, warnings);
    // Rows from index before onwards are those the event check has just added. When the summary is
    // sure to list them, logging them here would print them twice.
    if (!(solution_.Options().LogValidationSummary && logAlways))
      for (std::size_t k = before; k < warnings.size(); ++k) Log(warnings[k]->GetMessage());
  }
  const std::uint8_t unsupported = solution_.Options().ValidationAllowUnSupportedModel;
  // The models validation sets off, counted by type and reason: one log line each.
  std::map<std::pair<std::string, std::string>, int> setOff;
  modelsSetOff_ = 0;
  int dynamic = 0;
  for (TGen* gen : ps.Gens()) {
    // Generators out of service are not checked, and their models are neither set off nor counted.
    if (!gen->GetStatus()) continue;
    if (IsNegativeLoadGenerator(*gen))
      AddValidationRow(warnings, gen, "Generator does not have machine modeled defined; treated as negative load.");
    const TGenTSModelLists* lists = gen->GetTSModels();
    TTSGenericObject* machine = lists != nullptr ? lists->Machines.GetActiveModel() : nullptr;
    if (machine == nullptr && lists != nullptr) {
      // The types are collected before the models are set off, because afterwards GetActiveModel
      // would no longer find them for the counted log lines.
      std::vector<std::string> types;
      for (const TTSGenericObject* model : {lists->Exciters.GetActiveModel(), lists->Governors.GetActiveModel(),
                                            lists->Stabilizers.GetActiveModel()})
        if (model != nullptr) types.push_back(model->ModelType());
      if (gen->DeactivateAllModels() > 0) {
        AddValidationRow(warnings, gen,
                         "Active generator model (e.g., exciter) without active machine model; all generator models set off.");
        for (const std::string& type : types) ++setOff[{type, "their generator has no active machine model"}];
      }
    }
    if (lists != nullptr) {
      // The active models are read again here, so those just set off drop out as null. The record
      // of an infinite machine is left out of both checks below.
      TTSGenericObject* records[] = {IsInfiniteTSMachine(machine) ? nullptr : machine, lists->Exciters.GetActiveModel(),
                                     lists->Governors.GetActiveModel(), lists->Stabilizers.GetActiveModel()};
      for (TTSGenericObject* record : records) {
        if (record == nullptr) continue;
        if (!record->FullySupported()) {
          const std::string text =
              record->ModelType() + " model not supported in this version; contact Korvantine for more information.";
          if (unsupported == kUnsupportedAsError) AddValidationRow(errors, record, text);
          else if (unsupported == kUnsupportedAsWarning) AddValidationRow(warnings, record, text);
        }
        // Parameters are checked even for a model reported as unsupported. With autoCorrect the
        // call may change the record, and later checks see the changed values.
        record->ValidateParameters(autoCorrect, errors, step, warnings, others);
      }
    }
    const TBus* bus = gen->GetBus();
    // A missing bus, a disconnected bus and a voltage of exactly 0 are treated alike. The pointer
    // was read before the steps above, hence the second look at whether the machine is still
    // active.
    if (machine != nullptr && machine->IsActive() && (bus == nullptr || !bus->IsConnected() || bus->GetVoltPU() == 0)) {
      AddValidationRow(warnings, gen, "bus voltage is equal to zero; generator dynamic models set off");
      machine->SetActive(false);
      ++setOff[{machine->ModelType(), "their generator's bus has no voltage"}];
    }
    // Asks for the active machine afresh, so it must follow the step that may have set it off.
    // With false, a generator that is only on an infinite bus does not count, so such a bus alone
    // cannot make a case runnable.
    if (IsDynamicGenerator(*gen, false)) ++dynamic;
  }
  for (const TBus* bus : ps.Buses()) {
    if (!bus->IsConnected()) continue;
    // Each load in service counts once if its load model has a motor part; a case without machines
    // can therefore still run.
    for (const TBusLoad* load : bus->Loads())
      if (load->GetStatus() &&
          FindTSLoadModel(ps, *load, [](const auto& l) { return l.FirstActiveWithMotorPart(); }) != nullptr)
        ++dynamic;
  }
  if (dynamic == 0)
    AddValidationRow(errors, nullptr,
                     "There must be at least one transient stability generator machine or induction motor model defined.");
  // These warnings are logged as they are found unless the summary below lists them.
  const bool summaryLogsWarnings = solution_.Options().LogValidationSummary && logAlways;
  // The trial engine is built only from a case that has passed so far. It can add errors itself,
  // which is why the list is tested again below.
  if (errors.empty()) CheckInitialEquilibrium(errors, warnings, !summaryLogsWarnings);
  // Seconds are kept as days: 86400 s make one day, so 43200 s become 0.5.
  lastValidationDays_ = NowInSeconds() / 86400.0;
  // Grouped by type and reason: three exciters of one type on generators without a machine give
  // one line with the count 3, and add 3 to modelsSetOff_.
  for (const auto& [what, count] : setOff) {
    modelsSetOff_ += count;
    Log("Validation set " + std::to_string(count) + " " + what.first + (count == 1 ? " model" : " models") +
        " off: " + what.second);
  }
  // Without logAlways the summary appears only when there are errors, so a passing check before a
  // run stays quiet.
  if (solution_.Options().LogValidationSummary && (logAlways || !errors.empty())) {
    Log(TSValidationSummaryText(autoCorrect, errors.size(), warnings.size(), others.size()));
    LogRows(errors);
    LogRows(warnings);
    LogRows(others);
  }
  // Only errors stop a run; warnings and other rows do not.
  return errors.empty();
}

// Finds the largest round step below the present one that leaves only the errors no step would
// cure. Returns 0 when the step is not to blame or no listed step helps.
double TTSRunSetup::LargestPassingTimeStep() const {
  const TPowerSystem& ps = Case();
  // The parameter errors of the generators' active models at a step (the checks change
  // nothing without auto-correction).
  const auto errorsAt = [&](double step) {
    // Rows go into local lists that are dropped on return, so trying a step leaves the solution's
    // own lists as validation filled them.
    TKyTSValidationObjectVector errors, warnings, others;
    for (const TGen* gen : ps.Gens()) {
      if (!gen->GetStatus()) continue;
      const TGenTSModelLists* lists = gen->GetTSModels();
      if (lists == nullptr) continue;
      TTSGenericObject* machine = lists->Machines.GetActiveModel();
      // Generators without an active machine are skipped, since validation sets their other models
      // off instead of checking them.
      if (machine == nullptr) continue;
      for (TTSGenericObject* record : {IsInfiniteTSMachine(machine) ? nullptr : machine, lists->Exciters.GetActiveModel(),
                                       lists->Governors.GetActiveModel(), lists->Stabilizers.GetActiveModel()})
        if (record != nullptr) record->ValidateParameters(false, errors, step, warnings, others);
    }
    return errors.size();
  };
  const double present = solution_.TimeStepSeconds();
  if (present <= 0) return 0;
  // Errors that remain at a step this small do not come from the step and serve as the baseline.
  // With 3 errors at 0.01 s and 1 at 1e-6 s, 0.008 s is tried first and passes if it gives at most
  // 1.
  const std::size_t least = errorsAt(1e-6);
  if (errorsAt(present) <= least) return 0;
  // Must stay in falling order: the search returns the first step that passes and takes it for the
  // largest.
  static constexpr double kRoundSteps[] = {0.05,  0.04,   0.03,    0.025,  0.02,   0.016, 0.0125, 0.01,
                                           0.008, 0.005,  0.004,   0.0025, 0.002,  0.001, 0.0005, 0.00025,
                                           0.0002, 0.0001, 0.00005, 0.00002, 0.00001};
  // The margin keeps a present step that differs from a listed one only by rounding from being
  // offered as its own replacement.
  for (double step : kRoundSteps)
    if (step < present - 1e-12 && errorsAt(step) <= least) return step;
  return 0;
}

// Empty when a shorter step would not help, so a caller can tell from the text whether there is
// advice to give.
std::string TTSRunSetup::TimeStepAdvice(const std::string& what) const {
  const double step = LargestPassingTimeStep();
  if (step <= 0) return {};
  const TTSOptionValues& o = solution_.Options();
  const auto shown = [&o](double seconds) {
    if (!o.UseCyclesForTimeStep) return FormatRealRoundTrip(seconds) + " s";
    // Rounded to a thousandth of a cycle, so that the product's binary remainder does not show in
    // the round-trip text. At 60 Hz, 0.008 s is shown as 0.48 cycles.
    const double cycles = std::round(seconds * TTSSolution::Frequency() * 1000.0) / 1000.0;
    return FormatRealRoundTrip(cycles) + " cycles";
  };
  return "The time step is too long for these models: change " + what + " from " + shown(solution_.TimeStepSeconds()) +
         " to " + shown(step) + " or less.";
}

// Each model starts where the engine's own initialisation of the case puts it (the machines
// from the power flow, then their exciters, governors, stabilizers and the loads' models), at
// the power flow's voltages: a model that cannot start in equilibrium there (a limit its
// initial state lies outside, a parameter that makes the start impossible, a state its own
// equations move at the start) is an error on its record, so that the run does not start off
// balance; an exciter that simulates no field voltage of its own (its machine holds the
// initial one) is a warning.
void TTSRunSetup::CheckInitialEquilibrium(TKyTSValidationObjectVector& errors, TKyTSValidationObjectVector& warnings,
                                          bool log) {
  TPowerSystem& ps = Case();
  // What an earlier check kept is dropped first, so each early return below leaves nothing for a
  // run to pick up.
  checkedEngine_.reset();
  checkedStream_.clear();
  checkedMessages_.clear();
  TKyMemoryStream stream;
  std::string error;
  // A stream that cannot be written or read adds no row; the equilibrium is then left unjudged and
  // validation goes on.
  if (!solution_.WriteTxInputStream(stream, 230, true, error)) return;
  // Writing left the position at the end; the engine has to read from the first byte.
  stream.SetPosition(0);
  auto built = std::make_unique<TTxSolutionObject>(nullptr);
  TTxSolutionObject& engine = *built;
  int status = 0;
  if (!engine.ReadTxInputStream(stream, status)) return;
  // The messages of this initialisation are kept apart from the engine's own list and join it only
  // if a run takes the engine over.
  TTxMessages messages;
  engine.Integrator().Initialize(messages);
  // The record of an engine model: its generator's model of its kind, else the element it
  // belongs to.
  const auto recordOf = [&ps](const TTxDynamicModelObject& model) -> TKyObject* {
    if (const auto* genModel = dynamic_cast<const TTxDynamicGenObject*>(&model)) {
      const TTxGenObject* engineGen = genModel->Generator();
      // This trial engine is not linked through map_, so case records are found by bus number and
      // ID.
      TGen* gen = engineGen != nullptr ? ps.GetGenByBusAndID(engineGen->BusNumberRead, engineGen->Id) : nullptr;
      const TGenTSModelLists* lists = gen != nullptr ? gen->GetTSModels() : nullptr;
      if (lists == nullptr) return gen;
      TTSGenericObject* record = nullptr;
      // The model's place at its generator is told by comparing addresses, not by its type. If
      // none matches, or the case has no active record there, the row falls back to the generator.
      if (&model == engineGen->Machine()) record = lists->Machines.GetActiveModel();
      else if (&model == engineGen->Model(TTxGenModelPlace::Exciter)) record = lists->Exciters.GetActiveModel();
      else if (&model == engineGen->Model(TTxGenModelPlace::Governor)) record = lists->Governors.GetActiveModel();
      else if (&model == engineGen->Model(TTxGenModelPlace::Stabilizer)) record = lists->Stabilizers.GetActiveModel();
      return record != nullptr ? static_cast<TKyObject*>(record) : gen;
    }
    if (const auto* load = dynamic_cast<const TTxLoadObject*>(model.Owner()); load != nullptr && load->Bus != nullptr)
      if (const TBus* bus = ps.GetBusByNumber(load->Bus->Number))
        for (TBusLoad* caseLoad : bus->Loads())
          if (TrimCopy(caseLoad->GetID()) == TrimCopy(load->Id)) return caseLoad;
    return nullptr;
  };
  // A row on the object (its text after what names it when there is none), logged.
  const auto put = [&](TKyTSValidationObjectVector& rows, TKyObject* object, const std::string& where,
                       const std::string& text) {
    // where is added only when no case object was found; otherwise the object itself names the
    // row, and the log line uses its own name.
    AddValidationRow(rows, object, (object != nullptr ? std::string() : where) + text);
    if (log) Log((object != nullptr ? object->whoAmI(0, 0) + ": " : where) + text);
  };
  // A fault names either a model or a unit. With neither, the row has no object and its text
  // starts with "The machine".
  for (const TTxStartFault& fault : TxStartFaults(engine)) {
    if (fault.Model != nullptr) {
      put(errors, recordOf(*fault.Model), fault.Model->KeyText(0, 0) + ": ", fault.Text);
      continue;
    }
    // A unit whose machine the engine does not simulate: the error stands on its machine record.
    TGen* gen = fault.Unit != nullptr ? ps.GetGenByBusAndID(fault.Unit->BusNumberRead, fault.Unit->Id) : nullptr;
    const TGenTSModelLists* lists = gen != nullptr ? gen->GetTSModels() : nullptr;
    TTSGenericObject* machine = lists != nullptr ? lists->Machines.GetActiveModel() : nullptr;
    put(errors, machine != nullptr ? static_cast<TKyObject*>(machine) : gen, std::string(),
        (machine != nullptr ? machine->ModelType() : std::string("The machine")) + " " + fault.Text);
  }
  // Taken before the exciter notes, which are only warnings and do not cost the engine its reuse.
  const bool sound = errors.empty();
  TTxPowerSystem& system = engine.PowerSystemOf();
  // The engine counts its generators from 1, so the last index is the count itself.
  for (int i = 1; i <= system.GeneratorCount(); ++i) {
    const TTxGenericExciterModel* exciter = system.GeneratorByIndex(i)->ExciterModel();
    // An exciter that also has a start fault already has its error row above, so its note is not
    // added.
    if (exciter != nullptr && !exciter->InitialNote().empty() && exciter->StartFault().empty())
      put(warnings, recordOf(*exciter), exciter->KeyText(0, 0) + ": ", exciter->InitialNote());
  }
  // An engine with a start fault is destroyed here and never offered to a run.
  if (!sound) return;
  // The bytes are kept beside the engine because they are the only proof that a later run starts
  // from the same input.
  checkedStream_ = stream.Bytes();
  checkedMessages_ = std::move(messages);
  checkedEngine_ = std::move(built);
}

// Hands over the engine of the last check if the run's input matches what it was built from, which
// saves a second reading and initialisation. Null tells the caller to build its own.
std::unique_ptr<TTxSolutionObject> TTSRunSetup::TakeCheckedEngine(const TKyMemoryStream& runStream) {
  // Everything is moved out before the comparison, so the kept engine serves at most one call: a
  // mismatch destroys it, and a second call finds none.
  std::unique_ptr<TTxSolutionObject> engine = std::move(checkedEngine_);
  std::vector<std::uint8_t> checked = std::move(checkedStream_);
  TTxMessages messages = std::move(checkedMessages_);
  checkedStream_.clear();
  checkedMessages_.clear();
  // The initialise-only flag: the 32-bit word after the magic and the version.
  constexpr std::size_t kFlagAt = 8;
  constexpr std::size_t kFlagEnd = 12;
  const std::vector<std::uint8_t>& bytes = runStream.Bytes();
  const std::uint8_t* run = bytes.data();
  // The sizes are compared first so that neither memcmp reads past an end. Bytes 0 to 7 and from
  // 12 on must agree; bytes 8 to 11 may differ, since a check and a run can differ in that flag
  // alone.
  if (!engine || checked.size() != bytes.size() || checked.size() < kFlagEnd ||
      std::memcmp(checked.data(), run, kFlagAt) != 0 ||
      std::memcmp(checked.data() + kFlagEnd, run + kFlagEnd, checked.size() - kFlagEnd) != 0)
    return nullptr;
  engine->Integrator().ForgetOutputPass();
  // The run's log receives what the initialisation said during validation, as no second
  // initialisation would repeat it.
  TTxMessages& log = engine->Messages();
  log.insert(log.end(), messages.begin(), messages.end());
  return engine;
}

// ---- the power flow around a run ----

bool TTSRunSetup::SaveStateForRun() {
  // While the flag is set the case holds engine values; a capture now would save those as the
  // power flow. Without the flag a new capture replaces the earlier one.
  if (runFlag_) return false;
  savedState_ = std::make_shared<TSystemState>(Case(), false);
  savedState_->Capture(false, false);
  return true;
}

// A captured state alone is not enough: until a transfer sets the flag, the case still holds its
// own power flow.
bool TTSRunSetup::HasSavedStateForRun() const { return savedState_ != nullptr && runFlag_; }

bool TTSRunSetup::RestoreStateAfterRun() {
  if (!runFlag_ || savedState_ == nullptr) return false;
  // The state also holds the solution options' load voltage thresholds, which the transfer
  // set to 0. The loads the restore removes (added since the state was saved) are not named
  // by the state, which stays.
  restoring_ = true;
  savedState_->Restore(false, true, true);
  restoring_ = false;
  // The saved state itself is kept, so a second restore is refused by the flag while a later
  // transfer can use the same state again.
  runFlag_ = false;
  return true;
}

bool TTSRunSetup::TransferToPowerFlow(bool solve) {
  if (engine_ == nullptr) return false;
  // After a deletion took the saved state, the values the case holds now are the ones a
  // restore brings back.
  if (savedState_ == nullptr && !SaveStateForRun()) return false;
  // Set before the first case value changes, so that from here on no capture can take a
  // half-transferred case for the power flow.
  runFlag_ = true;
  transferred_ = true;
  // HasNewResultsSinceTransfer compares the engine's time with this one.
  lastTransferSeconds_ = engine_->CurrentTimeSeconds();
  std::string ignored;
  TTesSolutionOptions::setMinVoltSLoad(0, ignored);
  TTesSolutionOptions::setMinVoltILoad(0, ignored);
  TPowerSystem& ps = Case();
  for (TBus* bus : ps.Buses()) {
    const auto* twin = static_cast<const TTxBusObject*>(map_.EngineObjectOf(bus));
    double v = 0;
    if (twin != nullptr) {
      // The magnitude of the rectangular voltage: 0.6 and 0.8 give 1.0. The same v is then used to
      // evaluate the parts of the loads on this bus.
      v = std::hypot(twin->V.Re, twin->V.Im);
      bus->SetVoltPolar(v, twin->AngleNoShift());
      bus->SetFrequencyDeviation(static_cast<float>(twin->FrequencyDeviationHz()));
    } else {
      bus->SetFrequencyDeviation(0);
    }
    for (TBusLoad* load : bus->Loads()) {
      const auto* engineLoad = static_cast<const TTxLoadObject*>(map_.EngineObjectOf(load));
      if (engineLoad == nullptr) continue;
      load->SetStatus(engineLoad->GetEnabled() ? 1 : 0);
      // The engine's powers are divided by the load's scale before they are stored: with a scale
      // of 2, 50 MW is stored as 25. A scale of 0 cannot be divided out, so the power is stored as
      // it is.
      const double mwScale = load->GetMWScale(false), mvarScale = load->GetMvarScale();
      const double sp = mwScale != 0 ? 1 / mwScale : 1, sq = mvarScale != 0 ? 1 / mvarScale : 1;
      load->SetParts(static_cast<float>(engineLoad->ConstantPowerP(v) * sp),
                     static_cast<float>(engineLoad->ConstantPowerQ(v) * sq),
                     static_cast<float>(engineLoad->ConstantCurrentP(v) * sp),
                     static_cast<float>(engineLoad->ConstantCurrentQ(v) * sq),
                     static_cast<float>(engineLoad->ConstantImpedanceP(v) * sp),
                     static_cast<float>(engineLoad->ConstantImpedanceQ(v) * sq));
    }
  }
  for (TGen* gen : ps.Gens()) {
    const auto* twin = static_cast<const TTxGenObject*>(map_.EngineObjectOf(gen));
    if (twin == nullptr) continue;
    gen->SetStatus(twin->GetEnabled() ? 1 : 0);
    // With AGC and AVR off, a power flow holds the MW and Mvar written here instead of adjusting
    // them.
    gen->SetAGC(false);
    gen->SetMW(static_cast<float>(twin->BusActivePower()));
    gen->SetAVR(false);
    gen->SetMvar(static_cast<float>(twin->BusReactivePower()));
  }
  for (TTRLine* branch = ps.FirstBranch(); branch != nullptr; branch = branch->NextBranch()) {
    const TTxGenericObject* twin = map_.EngineObjectOf(branch);
    // Written only when the two differ, so branches the run did not switch are not touched.
    if (twin != nullptr && twin->GetEnabled() != branch->GetStatus())
      branch->SetStatus(twin->GetEnabled() ? KyBranchStatusClosed : KyBranchStatusOpen);
  }
  // Flows follow from voltages and branch statuses, so this comes after both have been
  // transferred.
  ps.CalculateBranchFlows(false);
  // DC lines take the engine's terminal powers and converter angles; a line the run opened
  // is opened and carries nothing.
  for (TDCLine* line : ps.DCLines()) {
    const auto* twin = static_cast<const TTxDCLineObject*>(map_.EngineObjectOf(line));
    if (twin == nullptr) continue;
    // Starts at zero, so a line the engine has disabled writes zero flows.
    TDCLineFlows flows{};
    if (twin->GetEnabled())
      twin->DCTerminalPowers(flows[KyDCFlowMWRectifier], flows[KyDCFlowMvarRectifier], flows[KyDCFlowMWInverter],
                             flows[KyDCFlowMvarInverter]);
    line->SetFlows(flows);
    line->SetAlpha(twin->Alpha);
    line->SetGamma(twin->Gamma);
    // A line is only ever opened here; one that is out of service in the case stays so even if its
    // twin is enabled.
    if (!twin->GetEnabled() && line->IsInService()) line->SetStatus(KyBranchStatusOpen);
  }
  // Converters take the engine's powers; those of a record out of service carry nothing (the
  // engine still holds them as admittances).
  for (const auto& pair : map_.MTDCConverterRecords) {
    const auto* twin = static_cast<const TTxMTDCConverter*>(pair->EngineObject);
    auto* converter = static_cast<TMTDCConverter*>(pair->CaseElement);
    // Either side of a pair can be empty, for instance after its case element was deleted.
    if (twin == nullptr || converter == nullptr) continue;
    double p = 0, q = 0;
    // A converter without a record is treated as in service and takes the engine's powers.
    if (converter->GetRecord() == nullptr || converter->GetRecord()->GetStatus()) twin->ConverterPowers(p, q);
    converter->SetPQ(p, q);
  }
  // Comes last because the mismatches depend on all the voltages, powers and statuses set above.
  if (solve) ps.CalculateBusMismatches(TTesSolutionOptions::getSolutionMethod(), 1, ps.BusCount(), true);
  return true;
}

bool TTSRunSetup::HasNewResultsSinceTransfer() const {
  // After a transfer at 1.5 s this is false while the engine stands at 1.5 s and true once it has
  // moved on. An engine not yet transferred counts as new at any time.
  return engine_ != nullptr && (!transferred_ || engine_->CurrentTimeSeconds() > lastTransferSeconds_);
}

// ---- the engine ----

void TTSRunSetup::SetEngine(std::unique_ptr<TTxSolutionObject> engine) {
  // The links go first: the assignment below destroys the old engine, and the map would be left
  // pointing into it.
  map_.Unlink();
  engine_ = std::move(engine);
  transferred_ = false;
  TTSSolution::TSnapShotWriter writer;
  // The writer holds a plain pointer to the engine, so it must be replaced whenever the engine is.
  // Without an engine an empty writer is passed on.
  if (TTxSolutionObject* live = engine_.get())
    writer = [live](TKyStream& stream, int version) { return WriteTSSnapShotFromEngine(stream, version, *live); };
  solution_.SetEngineSnapShotWriter(std::move(writer));
}

void TTSRunSetup::ResetEngine(bool clearMap) {
  map_.Unlink();
  if (clearMap) map_.Clear(true);
  // The writer is withdrawn before the engine it points to is destroyed.
  if (engine_) solution_.SetEngineSnapShotWriter({});
  engine_.reset();
  transferred_ = false;
}

double TTSRunSetup::GetPresentTimeSeconds() const {
  // Without an engine the present time is where a run would start.
  return engine_ != nullptr ? engine_->CurrentTimeSeconds() : solution_.StartTimeSeconds();
}

// ---- options ----

bool TTSRunSetup::KeepResultsDecision(bool asked) const { return solution_.ShouldConfirmSave(asked); }

bool TTSRunSetup::IsInfiniteBusModelingOn() const { return solution_.Options().InfiniteBusModeling == 1; }

bool TTSRunSetup::IsInfiniteBus(const TBus* bus) const { return IsInfiniteTSBus(bus, solution_.Options()); }

bool TTSRunSetup::IsNegativeLoadGenerator(const TGen& gen) const { return IsTSNegativeLoadGen(gen, solution_.Options()); }

bool TTSRunSetup::IsDynamicGenerator(const TGen& gen, bool countInfinite) const {
  const TGenTSModelLists* lists = gen.GetTSModels();
  // The status test covers only the machine half: with countInfinite, a generator on an infinite
  // bus counts even when it is out of service.
  return (gen.GetStatus() && lists != nullptr && lists->Machines.GetActiveModel() != nullptr) ||
         (countInfinite && IsInfiniteBus(gen.GetBus()));
}

}  // namespace ky
