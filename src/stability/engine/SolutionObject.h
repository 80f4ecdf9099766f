// The engine's driver: reads the engine input stream (header, options, system sections,
// trailer), prepares the engine, and runs the time loop step by step, applying the timed
// events at their exact times. It talks to whoever runs it only through TTxEngineHost
// (progress with a stop answer, the finish notice, pending-event pumping and the clocks),
// so the loop runs headless and tests drive it with a fake clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stability/engine/Integrator.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

class TKyStream;

// The host of a run. Every call comes from the thread that runs the engine.
class TTxEngineHost {
 public:
  virtual ~TTxEngineHost() = default;
  // Progress every message interval: 0 go on, anything else pause (1) or stop.
  virtual int Progress() { return 0; }
  // An outer step of the loop ended at SimulatedSeconds of a loop that goes to UntilSeconds.
  virtual void StepTaken(double /*simulatedSeconds*/, double /*untilSeconds*/) {}
  // The run reached the end time.
  virtual void Finished() {}
  // Lets the application handle what is pending (input, painting).
  virtual void ProcessPendingEvents() {}
  // A millisecond tick (wraps at 32 bits).
  virtual std::uint32_t TickMillis();
  // Wall-clock date-time in days.
  virtual double NowDays();
  virtual void SleepMillis(int milliseconds);
};

// Sleeps in steps of sleepMillis, processing pending events, until the wall clock reaches
// the date-time untilDays.
void WaitUntil(TTxEngineHost& host, int sleepMillis, double untilDays);

// A timed event of the stream's trailer.
struct TTxEventObject {
  bool EventEnabled = true;
  TTxTime Time;
  std::uint8_t EventObjectKind = 0;
  std::int32_t Number1 = 0;
  std::int32_t Number2 = 0;
  bool FromFarEnd = false;
  std::string Id;
  std::uint8_t EventAction = 0;
  double EventValue1 = 0.0;
  double EventValue2 = 0.0;
  double EventValue3 = 0.0;
  std::int16_t FaultCode = 0;
  std::int32_t FieldIndex = 0;
  TTxGenericObject* EventObject = nullptr;

  // An event made during the run (a model that trips makes one of kind 7, action 11).
  static TTxEventObject Create(std::uint8_t kind, double seconds, TTxGenericObject* object, std::uint8_t action,
                               bool enabled);
  void SetEventTimeSeconds(double seconds);
  // which: 1, 2 or 3; any other changes nothing.
  void SetEventValue(int which, double value);
};

// A linear ramp of a generator quantity: its two time points and the event (action 9) it
// applies with the ramp's value at every network solution between them.
struct TTxContinuousTimeEvent : TTxTimePointLL {
  TTxEventObject Event;
};

// A result selection of the trailer: the element's keys and its (field type, index) pairs.
struct TTxResultSelection {
  std::uint16_t Tag = 0;
  std::int32_t Number1 = 0;
  std::int32_t Number2 = 0;
  std::string Id;
  std::vector<std::uint16_t> FieldTypes;
  std::vector<std::uint16_t> FieldIndices;
  // The element found when the stream was read; null samples zeros.
  TTxGenericObject* Element = nullptr;
};

// An applied event as the results log it.
struct TTxTimePointResultEvent {
  TTxTime Time;
  std::int32_t Kind = 1;
  TTxGenericObject* Object = nullptr;
  std::uint8_t Action = 0;
  std::string FamilyName, ModelName, ActionText;
  std::uint8_t ObjectKind = 0;  // 1 bus, 2 generator, 3 load, 4 switched shunt, 5 AC line, 6 DC line, 0 other
  std::int32_t Number1 = 0, Number2 = 0;
  std::string Id;
};

// The text of an event action (the result log's words).
std::string TxEventActionText(std::uint8_t action);

enum : std::uint8_t {
  TxEngineCreated = 0,
  TxEngineInitialized = 1,
  TxEngineRunning = 2,
  TxEnginePaused = 3,
  TxEngineFinished = 4,
};

// Error of a run asked to start again on an engine that has already run.
inline constexpr int TxErrorEngineUsed = 3;

// What a run found of its machines' synchronism. The limit is the options' largest allowed
// angle difference (degrees; 0 or less watches nothing). Machines are named by bus number and
// ID (an infinite bus, which holds its angle, by its number); the leading one has the larger
// angle.
struct TTxSynchronismWatch {
  double LimitDegrees = 0.0;
  bool Lost = false;
  TTxTime LostTime;
  double LostDegrees = 0.0;
  std::int32_t LeadingBus = 0;
  std::string LeadingId;
  bool LeadingIsInfiniteBus = false;
  std::int32_t LaggingBus = 0;
  std::string LaggingId;
  bool LaggingIsInfiniteBus = false;
  // The largest difference of the run within an island and when it happened (-1 before the
  // first time point).
  double MaxDegrees = -1.0;
  TTxTime MaxTime;
  // The frequency of an island: its machines' mean speed deviation (per unit, weighted by
  // their MVA bases). A run whose island frequency leaves nominal by more than the limit has
  // collapsed (below) or run away (above), whatever the angles within the island say: the
  // first time, the deviation then and a machine of the island (the largest).
  double FrequencyLimitShare = 0.05;
  bool FrequencyLost = false;
  TTxTime FrequencyLostTime;
  double FrequencyLostDeviation = 0.0;
  std::int32_t FrequencyBus = 0;
  std::string FrequencyId;
  // The largest island frequency deviation of the run (per unit, signed) and when.
  double MaxFrequencyDeviation = 0.0;
  TTxTime MaxFrequencyTime;
};

// The rotor angles of one island at a time point: the leading and the lagging machine (or an
// infinite bus, without a generator) and their angles.
struct TTxIslandSpread {
  const TTxIslandObject* Island = nullptr;
  const TTxGenObject* LeadingGen = nullptr;
  const TTxBusObject* LeadingBus = nullptr;
  const TTxGenObject* LaggingGen = nullptr;
  const TTxBusObject* LaggingBus = nullptr;
  double High = 0.0;
  double Low = 0.0;
};

// An island's machines' speeds, weighted by their bases, and its largest unit.
struct TTxIslandFrequency {
  const TTxIslandObject* Island = nullptr;
  double Weight = 0.0, Sum = 0.0, Largest = -1.0;
  const TTxGenObject* Named = nullptr;
};

class TTxSolutionObject : public TTxIntegrationSolutionObject {
 public:
  explicit TTxSolutionObject(TTxEngineHost* host);
  ~TTxSolutionObject() override;

  // False for a stream of 4 bytes or fewer or another magic (nothing else read), and for a
  // damaged stream (the engine is then empty and ErrorText names the damage).
  bool ReadTxInputStream(TKyStream& stream, int& status);
  bool PrepareEngine();
  int RunToTime(bool restart, const TTxTime& until, std::int32_t steps);
  bool Reset();
  int AdvanceStep(const TTxTime& target, int& eventsApplied, int& subSteps);
  void NextStepTime(std::int32_t n, std::int32_t& micros, TTxTime& time) const;

  // The host of the runs to come (null: one that answers nothing).
  void SetHost(TTxEngineHost* host) { host_ = host != nullptr ? host : &defaultHost_; }
  bool IsRunning() const { return EngineState == TxEngineRunning; }
  double CurrentTimeSeconds() const { return TimeToSeconds(CurrentTime); }
  std::int32_t NoStepsTaken() const { return StepsTaken; }
  int LastErrorCode() const { return Integrator().LastError; }
  std::string ErrorText() const;
  TTxPowerSystem& PowerSystemOf() { return *powerSystem_; }
  const TTxPowerSystem& PowerSystemOf() const { return *powerSystem_; }
  TTxMessages& Messages() { return messages_; }
  int AppliedEventCount() const { return hasEvents_ ? appliedEvents_ : 0; }
  void SetAppliedEventCount(int n);
  // The switched shunts as the events applied so far left them (a saved state that is put
  // back holds the applied count, not the shunts).
  void RestoreSwitchedShunts();
  // The generators' set points as the set-point and ramp events applied so far left them.
  void RestoreSetpoints();
  // An event made during the run goes after the applied events, before the first event
  // that is later than it.
  void InsertEventSorted(const TTxEventObject& event);
  // int32 version, then the power system's bus voltages and admittance matrix.
  void WriteNetworkState(TKyStream& stream, int version) const;
  // The admittance matrix for the case's Y-bus display: int32 key base (0), int32 n, per bus
  // its int32 number and 16 bytes (0), then the matrix as WriteNetworkState writes it.
  void WriteYBusDisplay(TKyStream& stream) const;
  const std::vector<TTxEventObject>& Events() const { return events_; }
  bool HasEventSection() const { return hasEvents_; }
  const std::vector<TTxResultSelection>& ResultSelections() const { return selections_; }
  const std::vector<TTxTime>& TimePoints() const { return timePoints_; }
  // The values sampled at each time point, in the order of the selections' kinds.
  const std::vector<std::vector<float>>& TimePointValues() const { return pointValues_; }
  const std::vector<TTxTimePointResultEvent>& ResultEvents() const { return resultEvents_; }
  void AddResultEvent(const TTxTime& time, std::int32_t kind, const TTxEventObject& event);
  // A ramp from (start, startValue) to (the event's EventValue2 seconds, target) that applies
  // a copy of the event as an absolute field change.
  void AddRampEvent(const TTxEventObject& event, const TTxTime& start, double target, double startValue);
  // Applies every ramp whose value at now is found.
  void ApplyRampEvents(const TTxTime& now);
  const std::vector<TTxContinuousTimeEvent>& Ramps() const { return ramps_; }
  // The results stream; with clearAfter the stored points (unless omitted) and the events
  // are freed afterwards.
  bool WriteResults(TKyStream& stream, int version, bool clearAfter, bool withSelections, bool omitTimePoints);
  void ClearResults(bool keepTimePoints);
  // About the bytes WriteResults writes (a little more), so that its stream is made once.
  std::size_t ResultsBytes(bool withSelections, bool omitTimePoints) const;
  // What a run from the start to the end time will store: its rows (one at the start, one
  // every ResultsEveryNSteps-th step, two at each event) and the values of a row. Rows is 0
  // when the step does not move the run.
  void StoredResultsSize(double& rows, double& valuesPerRow) const;
  void WriteSelections(TKyStream& stream, int version) const;

  // ---- overrides of the integrator's owner ----
  bool InitializeSystem(TKyDVector& x, TTxIntegrationObject& integrator, TTxMessages& messages) override;
  int SolveNetwork(bool final) override;
  bool BeginStep(const TTxTime&) override { return true; }
  bool DerivativeInputChanges(std::uint64_t& changes) const override;
  bool EndStep(const TTxTime& time, double stepSeconds) override;
  bool SetStates(int count, const TKyDVector* values) override;

  // ---- read from the stream ----
  std::int32_t Version = 0;
  bool InitializeOnly = false;
  TTxTime StartTime, EndTime, CurrentTime;
  std::int32_t StepSize = 0;
  bool StepInCycles = false;
  double Frequency = 60.0;
  std::int32_t StepsTaken = 0;
  std::uint8_t EngineState = TxEngineCreated;
  double StateTime = 0.0;
  std::int32_t MessageInterval = 0;
  std::uint8_t MinMaxStartMode = 0;
  TTxTime MinMaxStartTime;
  bool MinMaxStarted = false;
  std::uint8_t Kept5013 = 0;
  std::uint8_t Kept4014 = 0;
  bool RealTimePacing = false;
  float PacingFactor = 1.0F;
  std::uint16_t ResultsEveryNSteps = 1;
  double RunStartWallClock = 0.0;
  float RunSeconds = 0.0F;
  double MaxAngleSpread = 0.0;
  TTxTime MaxAngleSpreadTime;
  // The run's watch over synchronism (TrackSynchronism, after every step).
  TTxSynchronismWatch Synchronism;
  // The events of the run that changed nothing, each once as the log says it: a run with
  // any is not the run its events describe.
  std::vector<std::string> RefusedEvents;
  std::int32_t ReferenceBusNumber = 0;
  std::string ReferenceGeneratorId;

 private:
  bool ReadOptions(TTxReader& reader);
  bool ReadTrailer(TTxReader& reader);
  bool ReadEvents(TTxReader& reader);
  bool ReadSelections(TTxReader& reader, std::uint16_t tag);
  // A stored row at the time: every ResultsEveryNSteps-th step, and Always (the rows at an
  // event time).
  void StoreTimePoint(const TTxTime& time, bool always = false);
  // Room for the time points of the run to its end time, made once at its start.
  void ReserveTimePoints();
  // The largest rotor-angle difference between two machines in service of one island (the
  // islands as the run's stream gives them), and the first time it passes the limit. Answers
  // the spread of the rotor angles of every generator in service and the infinite buses.
  double TrackSynchronism(const TTxTime& time);
  // The islands' frequencies, as TrackSynchronism's visit of the units summed them, against
  // the limit.
  void TrackFrequency(const TTxTime& time);
  bool ApplyEvent(const TTxEventObject& event, bool& networkChanged);
  void LogRefusedFault(const TTxEventObject& event, const std::string& where, const char* why);
  // An event of the element kind What that changes nothing, and why (logged and kept once).
  void RefuseEvent(const TTxEventObject& event, const char* what, const std::string& why);
  bool ApplyElementEvent(const TTxEventObject& event, bool& networkChanged);
  // Kind 7: a model opened for undervoltage (action 11) is deactivated and the network is
  // solved again; the log names its owner.
  void ApplyModelEvent(const TTxEventObject& event, bool& networkChanged);
  TTxGenericObject* FindEventObject(const TTxEventObject& event) const;
  TTxGenericObject* FindSelectionElement(const TTxResultSelection& selection) const;
  // The next unapplied event when it is due now (the applied count then advances).
  const TTxEventObject* NextDueEvent(const TTxTime& now);
  bool NextEventWithin(const TTxTime& now, std::int32_t micros, std::int32_t& delta) const;
  void ClearEngine();

  TTxEngineHost* host_;
  TTxEngineHost defaultHost_;
  std::unique_ptr<TTxPowerSystem> powerSystem_;
  TTxMessages messages_;
  std::vector<TTxEventObject> events_;
  std::vector<TTxContinuousTimeEvent> ramps_;
  bool hasEvents_ = false;
  int appliedEvents_ = 0;
  std::vector<TTxResultSelection> selections_;
  std::vector<TTxTime> timePoints_;
  // The time of the last row stored (the rows may have been handed over since).
  bool hasStoredPoint_ = false;
  TTxTime lastStoredTime_;
  std::vector<std::vector<float>> pointValues_;
  struct TStoredValue {
    TTxGenericObject* Element = nullptr;
    std::uint16_t FieldType = 0;
    std::uint16_t FieldIndex = 0;
  };
  std::vector<TStoredValue> storedValues_;
  std::size_t storedFor_ = 0;  // the number of selections storedValues_ was made for
  // A stored value is read only after the pending turn of the reference.
  bool storedNeedTurn_ = false;
  // The run's loop is stepping: the turns wait (TTxPowerSystem::TakePendingTurn).
  bool turnsDeferred_ = false;
  std::vector<TTxTimePointResultEvent> resultEvents_;
  // Kept between the steps of TrackSynchronism: the infinite buses, listed once, and the
  // islands' spreads and frequencies.
  std::vector<TTxIslandSpread> islandSpreads_;
  std::vector<TTxIslandFrequency> islandFrequencies_;
  std::vector<const TTxBusObject*> infiniteBuses_;
  bool infiniteBusesListed_ = false;
  bool hasRun_ = false;
  // States were restored: the next network solution takes the reference angle anew.
  bool restoredStates_ = false;
  std::string failure_;
};

}  // namespace ky
