/*
 * Runs a transient stability study, from a tagged binary input stream to a binary results stream.
 * ReadTxInputStream fills the options, the power system, the events and the result selections.
 * RunToTime then repeats AdvanceStep, which applies due events, solves the network again if one
 * changed it, integrates to the next event or the end of the step, and stores a row that
 * WriteResults later writes out. The index appliedEvents_ splits events_ into an applied and a
 * waiting part, and the restore methods replay the applied part. Once a step has been taken, a
 * paused run can be continued but not restarted.
 */
#include "stability/engine/SolutionObject.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <climits>
#include <iterator>
#include <thread>

#include "foundation/KyStream.h"
#include "stability/engine/EngineHelpers.h"
#include "stability/engine/Network.h"

namespace ky {

namespace {

// The input stream has to begin with these four bytes; the check comes before ClearEngine, so a
// stream of another sort leaves the loaded system alone.
constexpr std::uint8_t kMagic[4] = {0x3E, 0x5F, 0x61, 0x63};
constexpr std::int32_t kMaxNewtonIterations = 1000;

// Payload width of an option tag: -1 a text, 0 none.
int OptionWidth(std::uint16_t tag) {
  // These two tags must be tested ahead of the 7000 range, which would give them 8 bytes and shift
  // every read after them.
  if (tag == 7005 || tag == 7006) return 4;
  if (tag >= 1000 && tag <= 1999) return 4;
  if (tag >= 2000 && tag <= 2999) return 2;
  if (tag >= 3000 && tag <= 3999) return 4;
  if (tag >= 4000 && tag <= 5999) return 1;
  if (tag >= 6000 && tag <= 6999) return -1;
  if (tag >= 7000 && tag <= 7999) return 8;
  if (tag >= 8000 && tag <= 8999) return 2;
  if (tag >= 9000 && tag <= 9999) return 8;
  // Tags below 1000 and from 10000 up have no payload, so ReadOptions goes straight on to the next
  // tag.
  return 0;
}

// The order matters: StoreTimePoint lays out the values of a row and WriteSelections writes its
// blocks by walking this list, so both must follow the same sequence for a column to match its
// selection.
constexpr std::uint16_t kSelectionTags[] = {1200, 1202, 1204, 1206, 1208, 1220, 1222};

bool IsSelectionTag(std::uint16_t tag) {
  return std::find(std::begin(kSelectionTags), std::end(kSelectionTags), tag) != std::end(kSelectionTags);
}

double SystemNowDays() {
  using namespace std::chrono;
  // The system clock counts from 1 January 1970 in UTC, and 25569 is the number of days from the
  // stream's origin to that date: 06:00 UTC on that day reads 25569.25.
  const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
  // Days since 30 December 1899, the date-time origin of the results stream.
  return seconds / 86400.0 + 25569.0;
}

}  // namespace

std::uint32_t TTxEngineHost::TickMillis() {
  using namespace std::chrono;
  // The steady clock does not jump when the wall clock is set. The 32-bit count wraps after about
  // 49.7 days, so use it only for differences in unsigned arithmetic, as RunToTime does.
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

double TTxEngineHost::NowDays() { return SystemNowDays(); }

void TTxEngineHost::SleepMillis(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The time is checked before the first sleep, so a moment already past returns at once. Waiting in
// short slices lets the host handle its events in between, at the price of overshooting by up to
// about one slice.
void WaitUntil(TTxEngineHost& host, int sleepMillis, double untilDays) {
  while (host.NowDays() < untilDays) {
    host.SleepMillis(sleepMillis);
    host.ProcessPendingEvents();
  }
}

// A null host is replaced by the engine's own defaultHost_, which is why the methods below use
// host_ without a check.
TTxSolutionObject::TTxSolutionObject(TTxEngineHost* host)
    : host_(host != nullptr ? host : &defaultHost_), powerSystem_(std::make_unique<TTxPowerSystem>(this)) {
  StateTime = host_->NowDays();
}

// The body of a destructor runs before the members are destroyed, so the integrator is cleared
// while powerSystem_ and its models still exist.
TTxSolutionObject::~TTxSolutionObject() { Integrator().Clear(); }

// 2001 and 2002 are the 2000 + e that AdvanceStep builds from the network solver's result e. Any
// code without a case, 0 included, gives an empty text.
std::string TTxSolutionObject::ErrorText() const {
  switch (LastErrorCode()) {
    case 2001:
      return "Excessive Voltage Value";
    case 2002:
      return "Power Flow Did Not Converge";
    case TxErrorEngineUsed:
      return "The engine has already run; starting again needs a new engine";
    default:
      return {};
  }
}

// Only moves the position in the event list and applies nothing; the restore methods then replay
// that many events. With three events 1 to 3 are accepted, while 0 or 4 leaves the position as it
// was.
void TTxSolutionObject::SetAppliedEventCount(int n) {
  if (!hasEvents_ || n < 1 || n > static_cast<int>(events_.size())) return;
  appliedEvents_ = n;
}

// The object is bound directly, without a lookup, and the element numbers and id keep their
// defaults. A caller that wants them in the result log has to fill them in, since AddResultEvent
// copies them from the event.
TTxEventObject TTxEventObject::Create(std::uint8_t kind, double seconds, TTxGenericObject* object,
                                      std::uint8_t action, bool enabled) {
  TTxEventObject e;
  e.EventObjectKind = kind;
  e.SetEventTimeSeconds(seconds);
  e.EventObject = object;
  e.EventAction = action;
  e.EventEnabled = enabled;
  return e;
}

void TTxEventObject::SetEventTimeSeconds(double seconds) { Time = TimeFromSeconds(seconds); }

// The index counts from 1, and a number outside 1 to 3 changes nothing.
void TTxEventObject::SetEventValue(int which, double value) {
  if (which == 1) EventValue1 = value;
  if (which == 2) EventValue2 = value;
  if (which == 3) EventValue3 = value;
}

// The search starts behind the applied events, because an insertion among them would shift the
// index and apply an old event again. The strict comparison puts an event behind waiting ones of
// the same time: with 1 s and 2 s waiting, a new one at 1 s goes between them. An event already in
// the past goes first and is applied at the next chance.
void TTxSolutionObject::InsertEventSorted(const TTxEventObject& event) {
  hasEvents_ = true;
  const auto later = std::find_if(events_.begin() + appliedEvents_, events_.end(),
                                  [&event](const TTxEventObject& e) { return event.Time < e.Time; });
  events_.insert(later, event);
}

void TTxSolutionObject::ClearEngine() {
  // Events, ramps, selections and stored values hold plain pointers to elements of the power
  // system, so they are dropped together with it. Any new list of such pointers has to be cleared
  // here too.
  powerSystem_->ClearSystem();
  events_.clear();
  ramps_.clear();
  RefusedEvents.clear();
  hasEvents_ = false;
  appliedEvents_ = 0;
  selections_.clear();
  storedValues_.clear();
  // Zero makes StoreTimePoint build its value list anew for the next system that has selections.
  storedFor_ = 0;
  timePoints_.clear();
  infiniteBuses_.clear();
  infiniteBusesListed_ = false;
}

// There are two ways to fail. A stream that is too short or starts with other bytes returns false
// with failure_ empty and the old system kept; one that starts correctly but cannot be read
// returns false with failure_ set, a message logged and the engine cleared. The status is 0 in
// either case.
bool TTxSolutionObject::ReadTxInputStream(TKyStream& stream, int& status) {
  status = 0;
  failure_.clear();
  if (stream.Size() - stream.Position() <= 4) return false;
  std::uint8_t magic[4];
  if (!stream.ReadExact(magic, 4) || std::memcmp(magic, kMagic, 4) != 0) return false;
  ClearEngine();
  TTxReader reader(stream);
  Version = reader.I32("the stream version");
  InitializeOnly = reader.I32("the initialise-only flag") != 0;
  // The header texts are read only to get past them. Each takes at least the 2 bytes of its
  // length, which bounds the count before the loop starts.
  const std::uint16_t texts = reader.U16("the header texts");
  if (reader.CountFits(texts, 2, "header texts"))
    for (int i = 0; i < texts && reader.Ok(); ++i) reader.Text16("a header text");
  bool ok = reader.Ok() && ReadOptions(reader);
  // The options must be read by now: the version and the initialise-only flag steer how the
  // sections are read, and the options carry the frequency and the system base.
  ok = ok && powerSystem_->ReadSections(reader, Version, !InitializeOnly, messages_);
  // The reference names a bus and a generator, so it is set after the sections have created them.
  // The trailer comes last for the same reason: its events and selections are bound to elements as
  // they are read.
  if (ok) powerSystem_->SetAngleReference(ReferenceBusNumber, ReferenceGeneratorId);
  ok = ok && ReadTrailer(reader);
  if (!ok || reader.Failed()) {
    failure_ = reader.Failed() ? reader.FailureText() : std::string("the stream is damaged");
    messages_.push_back("The engine input stream cannot be read: " + failure_);
    // A half-read system is not kept. Options stored in this object, such as StepSize, do keep
    // what was read before the failure.
    ClearEngine();
    return false;
  }
  return true;
}

// Reads pairs of tag and payload until tag 0. The range of the tag alone decides the payload's
// type, so a tag without a case of its own is still read to its full width and dropped, which
// keeps the stream aligned.
bool TTxSolutionObject::ReadOptions(TTxReader& reader) {
  TTxPowerSystem& ps = *powerSystem_;
  TTxPowerSystemSolutionOptions& o = ps.Options;
  for (;;) {
    const std::uint16_t tag = reader.U16("an option tag");
    if (reader.Failed()) return false;
    if (tag == 0) return true;
    const int width = OptionWidth(tag);
    if (width == 0) continue;
    if (width == -1) {
      const std::string text = reader.Text16("an option text");
      if (tag == 6000) ReferenceGeneratorId = text;
      continue;
    }
    if (tag == 7005 || tag == 7006 || (tag >= 1000 && tag <= 1999)) {
      const float v = reader.Single("an option value");
      switch (tag) {
        case 1000:
          // Written as a negated comparison so that NaN is refused as well. The frequency is a
          // divisor wherever a step is given in cycles.
          if (!(v > 0.0F) || !std::isfinite(v)) {
            reader.Fail("the system frequency must be a positive number");
            return false;
          }
          Frequency = v;
          ps.SetFrequency(v);
          break;
        case 1001: ps.SBase = v; break;
        case 1002: RunSeconds = v; break;
        case 1003: o.MinVoltSLoad = v; break;
        case 1004: o.MinVoltILoad = v; break;
        case 1005: ps.FrequencyFilterT = v; break;
        case 1006: o.IntermediateToleranceFactor = v; break;
        case 1007: PacingFactor = v; break;
        case 1008: o.MaxIterationInterval = v; break;
        case 7005: o.NewtonTolerance = v; break;
        case 7006: o.RefactorMismatch = v; break;
        default: break;
      }
    } else if (tag >= 3000 && tag <= 3999) {
      const std::int32_t v = reader.I32("an option value");
      switch (tag) {
        // The unit depends on StepInCycles: microseconds, or thousandths of a cycle. At 60 Hz, 500
        // in cycles is half a cycle, about 8333 microseconds. The unit is applied when the step is
        // used, so tags 3000 and 4006 may come in either order.
        case 3000: StepSize = v; break;
        case 3001: ReferenceBusNumber = v; break;
        case 3002: MessageInterval = v; break;
        case 3004:
          // A Newton solution that ran a garbled limit of iterations would never end, and
          // a negative one would report every solution as converged.
          o.MaxIterations = std::clamp(v, 0, kMaxNewtonIterations);
          if (o.MaxIterations != v)
            messages_.push_back("The Newton iteration limit " + std::to_string(v) + " is outside 0 to " +
                                std::to_string(kMaxNewtonIterations) + "; " + std::to_string(o.MaxIterations) +
                                " is used");
          break;
        case 3005: o.RefactorAfterIterations = v; break;
        default: break;
      }
    } else if (width == 1) {
      const std::uint8_t v = reader.Byte("an option value");
      switch (tag) {
        case 4002: ps.ReferenceAtStart = v != 0; break;
        case 4006: StepInCycles = v != 0; break;
        case 4012: ps.SequenceNetwork = v != 0; break;
        case 4013: o.VoltageExtrapolation = v; break;
        case 4014: Kept4014 = v; break;
        case 4015: RealTimePacing = v != 0; break;
        case 4017: ps.SwingEquation = v; break;
        // This flag is inverted: a 0 in the stream switches StatorSpeedVoltage on.
        case 4018: ps.StatorSpeedVoltage = v == 0; break;
        case 5003: ps.AngleReference = v; break;
        case 5008: ps.GovernorTriggerMode = v; break;
        case 5010:
          // A value above 1 leaves the network method as it was.
          if (v <= 1) o.NetworkMethod = v;
          break;
        // Reset acts on this mode: 0 starts after the last event, 1 at the start time, and a
        // higher value keeps the time read under tag 9004.
        case 5012: MinMaxStartMode = v; break;
        case 5013: Kept5013 = v; break;
        default: break;
      }
    } else if (tag >= 7000 && tag <= 7999) {
      const double v = reader.Double("an option value");
      switch (tag) {
        case 7000: RunStartWallClock = v; break;
        case 7001: ps.StoredValue7001 = v; break;
        case 7002: Integrator().DivergenceLimit = v; break;
        case 7003: ps.MaxVoltage = v; break;
        case 7004: ps.GovernorTriggerThreshold = v; break;
        default: break;
      }
    } else if (tag >= 9000 && tag <= 9999) {
      const TTxTime t = reader.Time("an option time");
      switch (tag) {
        case 9000: StartTime = t; break;
        case 9001: EndTime = t; break;
        case 9002: CurrentTime = t; break;
        case 9004: MinMaxStartTime = t; break;
        default: break;
      }
    } else {
      // Both two-byte ranges, 2000 and 8000, arrive here, and only tag 8000 is kept.
      const std::uint16_t v = reader.U16("an option value");
      if (tag == 8000) ResultsEveryNSteps = v;
    }
    if (reader.Failed()) return false;
  }
}

bool TTxSolutionObject::ReadTrailer(TTxReader& reader) {
  for (;;) {
    const std::uint16_t tag = reader.U16("a trailer tag");
    if (reader.Failed()) return false;
    if (tag == 0) return true;
    if (tag == 1000) {
      if (!ReadEvents(reader)) return false;
    } else if (IsSelectionTag(tag)) {
      if (!ReadSelections(reader, tag)) return false;
    }
  }
}

bool TTxSolutionObject::ReadEvents(TTxReader& reader) {
  const std::int32_t count = reader.I32("the event count");
  reader.Skip(2, "the event section");
  // The fewest bytes one event can take, with an empty id counted as its 2-byte length: 44 before
  // version 207, 46 from 207 and 52 from 211. A count that cannot fit in the rest of the stream is
  // refused before the loop.
  const std::int64_t minBytes = (Version >= 207 ? 2 : 0) + 8 + 1 + 8 + 2 + 1 + 24 + (Version >= 211 ? 6 : 0);
  if (!reader.CountFits(count, minBytes, "events")) return false;
  hasEvents_ = true;
  int missing = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    TTxEventObject e;
    if (Version >= 207) e.EventEnabled = (reader.U16("an event's flags") & 1) != 0;
    e.Time = reader.Time("an event time");
    e.EventObjectKind = reader.Byte("an event kind");
    e.Number1 = reader.I32("an event element");
    const std::int32_t n2 = reader.I32("an event element");
    // The sign of the second number tells from which end of a line the fault location is measured.
    // So -42 means bus 42 with the location taken from the far end. INT32_MIN has no positive
    // counterpart and becomes INT32_MAX, because negating it would overflow.
    e.FromFarEnd = n2 < 0;
    e.Number2 = n2 < 0 ? (n2 == INT32_MIN ? INT32_MAX : -n2) : n2;
    e.Id = reader.Text16("an event id");
    e.EventAction = reader.Byte("an event action");
    e.EventValue1 = reader.Double("an event value");
    e.EventValue2 = reader.Double("an event value");
    e.EventValue3 = reader.Double("an event value");
    if (Version >= 211) {
      e.FaultCode = reader.I16("an event fault code");
      e.FieldIndex = reader.I32("an event field index");
    }
    if (reader.Failed()) return false;
    // A disabled event is read to its end, to stay aligned, and then dropped; it is not counted as
    // missing either.
    if (!e.EventEnabled) continue;
    e.EventObject = FindEventObject(e);
    if (e.EventObject == nullptr) ++missing;
    // An event whose element was not found still takes its place in the list: it counts as applied
    // when its time comes, and ApplyEvent turns it away. The order is that of the stream, with no
    // sorting.
    events_.push_back(std::move(e));
  }
  if (missing > 0)
    messages_.push_back(std::to_string(missing) +
                        " event(s) name an element that this engine does not hold; they change nothing");
  return true;
}

bool TTxSolutionObject::ReadSelections(TTxReader& reader, std::uint16_t tag) {
  const std::int32_t count = reader.I32("a result selection count");
  reader.Skip(2, "a result selection section");
  // A selection takes at least 6 bytes: 4 for its number and 2 for the zero that ends its fields.
  if (!reader.CountFits(count, 6, "result selections")) return false;
  for (std::int32_t i = 0; i < count && reader.Ok(); ++i) {
    TTxResultSelection s;
    s.Tag = tag;
    s.Number1 = reader.I32("a result selection element");
    // AC and DC lines are named by two buses and an id, generators and loads by one bus and an id,
    // and buses, areas and zones by a number alone. WriteSelections repeats these conditions, so
    // change both together.
    if (tag == 1206 || tag == 1208) s.Number2 = reader.I32("a result selection element");
    if (tag == 1200 || tag == 1204 || tag == 1206 || tag == 1208) s.Id = reader.Text16("a result selection id");
    // Pairs of field type and index follow until a type of 0, which has no index behind it.
    for (;;) {
      const std::uint16_t fieldType = reader.U16("a result field type");
      if (reader.Failed() || fieldType == 0) break;
      s.FieldTypes.push_back(fieldType);
      s.FieldIndices.push_back(reader.U16("a result field index"));
    }
    // The element may be null. The selection is kept all the same, so that its columns stay in
    // place; they are stored as 0.
    s.Element = FindSelectionElement(s);
    selections_.push_back(std::move(s));
  }
  return reader.Ok();
}

// ---- running ----

bool TTxSolutionObject::InitializeSystem(TKyDVector&, TTxIntegrationObject& integrator, TTxMessages& messages) {
  // Models are initialised only from the created state; a later call returns false and touches
  // nothing.
  if (EngineState != TxEngineCreated) return false;
  const bool ok = powerSystem_->InitializeModels(integrator, messages);
  // The state moves on even when the models failed to initialise, so this method will not make a
  // second attempt from there.
  EngineState = TxEngineInitialized;
  StateTime = host_->NowDays();
  return ok;
}

int TTxSolutionObject::SolveNetwork(bool final) {
  // Ramps go first, so that the network is solved with the set points of the present time.
  ApplyRampEvents(Integrator().NowTime);
  const int result = powerSystem_->SolveNetwork(Integrator().NowTime, final);
  if (restoredStates_) {
    // Restored states are those of a run whose reference stood at its first angle: that
    // angle is where the reference now stands, whatever this engine started from (a
    // generator tripped in that run, say, is only disabled here, without its angle).
    restoredStates_ = false;
    powerSystem_->InitialReferenceAngle = powerSystem_->ReferenceAngle();
  }
  return result;
}

// EventValue2 is the end time of the ramp in seconds of the run, not its length. The copy gets
// action 9 because each later application sets a plain value. A ramp from 200 MW at 1 s to 100 MW
// at 5 s gives 150 MW at 3 s.
void TTxSolutionObject::AddRampEvent(const TTxEventObject& event, const TTxTime& start, double target,
                                     double startValue) {
  TTxContinuousTimeEvent ramp;
  ramp.Event = event;
  ramp.Event.EventAction = 9;
  ramp.AddTimePoint(start, startValue);
  ramp.AddTimePoint(TimeFromSeconds(event.EventValue2), target);
  ramps_.push_back(std::move(ramp));
}

void TTxSolutionObject::ApplyRampEvents(const TTxTime& now) {
  for (TTxContinuousTimeEvent& ramp : ramps_) {
    double value = 0.0;
    if (!ramp.ValueAtTime(now, true, value)) continue;
    // ApplyElementEvent reads this value under action 9, which adds nothing to ramps_. An action 7
    // or 8 here would append to the list while the loop is walking it.
    ramp.Event.EventValue1 = value;
    // Applied as its event without a result event each time: the ramp's start is logged once.
    // Ramps come only from events that passed the event guard, so the copy's object is set.
    powerSystem_->Options.RefactorJacobian = true;
    // The flag is not passed on, because the network is solved right after this call anyway.
    bool networkChanged = false;
    ApplyElementEvent(ramp.Event, networkChanged);
  }
}

// The count goes up when states are set or an event is applied, so a caller can compare two
// readings to learn whether such a change came between them.
bool TTxSolutionObject::DerivativeInputChanges(std::uint64_t& changes) const {
  changes = powerSystem_->DerivativeInputChanges;
  return true;
}

bool TTxSolutionObject::EndStep(const TTxTime& time, double stepSeconds) {
  const bool ok = powerSystem_->FinishStep(time, stepSeconds, MinMaxStartTime, MinMaxStarted);
  // Outside the run's loop whoever stepped reads the angles next.
  if (!turnsDeferred_) powerSystem_->TakePendingTurn();
  return ok;
}

// The network matrix is marked as changed because the states it was made for are gone. A
// successful restore also sets restoredStates_, which the next SolveNetwork uses once to move the
// initial reference angle and then clears.
bool TTxSolutionObject::SetStates(int count, const TKyDVector* values) {
  ++powerSystem_->DerivativeInputChanges;
  const bool ok = TTxIntegrationSolutionObject::SetStates(count, values);
  powerSystem_->MarkMatrixChanged();
  restoredStates_ = ok;
  return ok;
}

// Rewinds time and step count as Reset does, but then solves the initial network instead of
// storing a first row, and leaves the run's clock and the min/max start time alone.
bool TTxSolutionObject::PrepareEngine() {
  Integrator().Initialize(messages_);
  CurrentTime = StartTime;
  StepsTaken = 0;
  Integrator().ComputeOutputDerivatives(true);
  powerSystem_->SolveInitialNetwork(CurrentTime);
  return true;
}

void TTxSolutionObject::NextStepTime(std::int32_t n, std::int32_t& micros, TTxTime& time) const {
  if (StepInCycles) {
    // The time is counted from StartTime over all steps taken, so rounding does not add up. At 60
    // Hz and half a cycle, the steps end at 8333, 16667 and 25000 microseconds with lengths 8333,
    // 8334 and 8333; adding 8333 three times would end at 24999. StepsTaken must therefore be
    // right before this is called.
    const double s = (static_cast<double>(n) + StepsTaken) * (StepSize / 1000.0) / Frequency;
    // A time point beyond the engine's 32-bit seconds stays at the last whole second it holds.
    const double whole = std::clamp(std::trunc(s), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    // 2.25 s splits into 2 s and 250000 microseconds. When the whole seconds were clamped, the
    // rest can be huge and would not fit the cast below, so it is taken as 0.
    const double frac = std::fabs(s - whole) < 1.0 ? s - whole : 0.0;
    time = TimeAddSecondsMicros(StartTime, static_cast<std::int32_t>(whole),
                                static_cast<std::int32_t>(std::nearbyint(frac * 1e6)));
    bool overflow = false;
    micros = TimeDiffMicrosChecked(time, CurrentTime, overflow);
    // A step longer than 32 bits of microseconds reads as the longest one; the caller cuts
    // it at its target.
    if (overflow) micros = CurrentTime < time ? INT32_MAX : INT32_MIN;
    return;
  }
  // The product is formed in 64 bits and then limited to 32, so a target given in steps lies at
  // most about 2147 s ahead of the current time in this mode.
  const std::int64_t m = static_cast<std::int64_t>(n) * StepSize;
  micros = static_cast<std::int32_t>(m > INT32_MAX ? INT32_MAX : (m < INT32_MIN ? INT32_MIN : m));
  time = TimeAddMicros(CurrentTime, micros);
}

void TTxSolutionObject::StoreTimePoint(const TTxTime& time, bool always) {
  // The angle spread is followed on each call, before the thinning below, so the maximum can
  // belong to a time that has no stored row. A zero MaxAngleSpreadTime means that no spread has
  // been taken yet, and the first one is then accepted whatever its size.
  const double spread = TrackSynchronism(time);
  if (TimeIsZero(MaxAngleSpreadTime)) {
    MaxAngleSpread = spread;
    MaxAngleSpreadTime = time;
  } else if (spread > MaxAngleSpread) {
    MaxAngleSpread = spread;
    MaxAngleSpreadTime = time;
  }
  // With 5 the rows of steps 0, 5, 10 and so on are kept; 0 and 1 keep each step, and the test for
  // more than 1 also prevents a division by zero. The rows around events pass always and skip the
  // thinning.
  if (!always && ResultsEveryNSteps > 1 && StepsTaken % ResultsEveryNSteps != 0) return;
  // The stored values in the order of the tags, then of the selections: found once, then
  // sampled in one pass a point.
  if (storedFor_ != selections_.size()) {
    // The list is rebuilt when the number of selections has changed. Code that replaces a
    // selection without changing the number has to set storedFor_ back to 0.
    storedValues_.clear();
    for (std::uint16_t tag : kSelectionTags)
      for (const TTxResultSelection& sel : selections_) {
        if (sel.Tag != tag) continue;
        for (std::size_t k = 0; k < sel.FieldTypes.size(); ++k)
          storedValues_.push_back({sel.Element, sel.FieldTypes[k], sel.FieldIndices[k]});
      }
    storedFor_ = selections_.size();
    // One field that cannot be read while the reference turn is pending is enough to have the turn
    // taken before each stored row.
    storedNeedTurn_ = false;
    for (const TStoredValue& v : storedValues_)
      if (v.Element != nullptr && !v.Element->FieldReadsWithTurnPending(v.FieldType)) storedNeedTurn_ = true;
  }
  // WriteResults pairs times and rows by their index, so a stored time needs its row in
  // pointValues_, even an empty one when nothing is selected.
  timePoints_.push_back(time);
  hasStoredPoint_ = true;
  lastStoredTime_ = time;
  if (storedNeedTurn_) powerSystem_->TakePendingTurn();
  std::vector<float>& values = pointValues_.emplace_back(storedValues_.size());
  for (std::size_t k = 0; k < storedValues_.size(); ++k) {
    const TStoredValue& v = storedValues_[k];
    // A missing element gives 0, so the values behind it keep their positions.
    values[k] = v.Element != nullptr ? static_cast<float>(v.Element->FieldValue(v.FieldType, v.FieldIndex)) : 0.0F;
  }
}

// Forecasts the results of a run without storing anything. Doubles are used so that a huge row
// count from odd options does not overflow.
void TTxSolutionObject::StoredResultsSize(double& rows, double& valuesPerRow) const {
  valuesPerRow = 0.0;
  for (const TTxResultSelection& sel : selections_) valuesPerRow += static_cast<double>(sel.FieldTypes.size());
  const double step = StepInCycles ? StepSize / 1000.0 / Frequency : StepSize / 1e6;
  const double seconds = TimeDiffSeconds(EndTime, StartTime);
  rows = 0.0;
  if (!(step > 0.0) || !(seconds > 0.0)) return;
  // One row for the start, one for each stored step and two for each event. For 10 s in steps of
  // 10000 microseconds, with each fifth step stored and 3 events: 200 + 1 + 6 = 207 rows.
  rows = std::ceil(seconds / step / std::max<int>(ResultsEveryNSteps, 1)) + 1.0 + 2.0 * static_cast<double>(events_.size());
}

void TTxSolutionObject::ReserveTimePoints() {
  // The points of a run to its end time: one at the start and one every stored step.
  const double step = StepInCycles ? StepSize / 1000.0 / Frequency : StepSize / 1e6;
  const double steps = TimeDiffSeconds(EndTime, StartTime) / step / std::max<int>(ResultsEveryNSteps, 1);
  // A garbled step or end time reserves nothing; the points then grow as they are stored.
  constexpr double kMostPoints = 1 << 20;
  // Both comparisons must hold, so NaN and the infinity of a zero step are turned away before the
  // cast to an integer.
  if (!(steps > 0.0 && steps < kMostPoints)) return;
  // Two more at each event time (the states just before and just after it).
  const auto points = static_cast<std::size_t>(steps) + 2 + 2 * events_.size();
  timePoints_.reserve(points);
  pointValues_.reserve(points);
}

bool TTxSolutionObject::Reset() {
  Integrator().Initialize(messages_);
  CurrentTime = StartTime;
  StepsTaken = 0;
  ReserveTimePoints();
  // The step count has just been set to 0, so the thinning lets this row through and a run has its
  // starting point stored.
  StoreTimePoint(CurrentTime);
  RunStartWallClock = host_->NowDays();
  RunSeconds = 0.0F;
  // In mode 0 the start lies 1 microsecond after the last event in the list. Mode 0 without events
  // and mode 1 use the start of the run, and from mode 2 on the time read from the stream stays.
  if (MinMaxStartMode == 0 && !events_.empty())
    MinMaxStartTime = TimeAddMicros(events_.back().Time, 1);
  else if (MinMaxStartMode <= 1)
    MinMaxStartTime = StartTime;
  return true;
}

// Handing out an event already counts it as applied, so the caller has to apply what it gets. The
// pointer leads into events_ and does not survive an insertion.
const TTxEventObject* TTxSolutionObject::NextDueEvent(const TTxTime& now) {
  if (appliedEvents_ >= static_cast<int>(events_.size())) return nullptr;
  const TTxEventObject& e = events_[static_cast<std::size_t>(appliedEvents_)];
  // An event timed before now (a stream that breaks the time order) is applied late
  // rather than never, so that it does not hold back every event after it.
  if (!(e.Time <= now)) return nullptr;
  ++appliedEvents_;
  return &e;
}

bool TTxSolutionObject::NextEventWithin(const TTxTime& now, std::int32_t micros, std::int32_t& delta) const {
  if (appliedEvents_ >= static_cast<int>(events_.size())) return false;
  const TTxEventObject& e = events_[static_cast<std::size_t>(appliedEvents_)];
  // The comparison is strict: for a step of 10000 microseconds, an event 4000 ahead is reported,
  // while one at exactly 10000 is left for the start of the next step. Nothing is consumed here.
  if (!(e.Time < TimeAddMicros(now, micros))) return false;
  bool overflow = false;
  delta = TimeDiffMicrosChecked(e.Time, now, overflow);
  return !overflow;
}

TTxGenericObject* TTxSolutionObject::FindEventObject(const TTxEventObject& e) const {
  TTxPowerSystem& ps = *powerSystem_;
  switch (e.EventObjectKind) {
    case 1: return ps.BusByNumber(e.Number1);
    case 2: return ps.Generators.Find(e.Number1, e.Id);
    case 3: return ps.Network->FindLoad(e.Number1, e.Id);
    case 4: return ps.FindSwitchedShunt(e.Number1, e.Id);
    case 5: {
      TTxACLineObject* line = ps.Network->FindLine(e.Number1, e.Number2, e.Id);
      if (line == nullptr) {
        // The id is tried as it stands first and then without its padding, so either spelling
        // finds the line.
        line = ps.Network->FindLine(e.Number1, e.Number2, Trimmed(e.Id));
      }
      return line;
    }
    case 6: {
      const std::string id = Trimmed(e.Id);
      // A DC line is looked up by the first character of its id; an empty id becomes 0.
      return ps.Network->FindDCLine(e.Number1, e.Number2, id.empty() ? std::uint8_t{0} : static_cast<std::uint8_t>(id[0]));
    }
    // Kind 7, an event of a model, is not looked up here and must arrive with its object already
    // set.
    default: return nullptr;
  }
}

// Rebuilds the shunts' positions from their initial state by replaying the applied switchings in
// order, so the last one wins. Switch is called directly, which keeps the replay out of the result
// log and leaves the network options alone.
void TTxSolutionObject::RestoreSwitchedShunts() {
  for (const auto& shunt : powerSystem_->SwitchedShunts) shunt->Reset();
  const auto applied = static_cast<std::size_t>(AppliedEventCount());
  for (std::size_t i = 0; i < applied && i < events_.size(); ++i) {
    const TTxEventObject& e = events_[i];
    if (e.EventEnabled && e.EventObjectKind == 4 && e.EventObject != nullptr && (e.EventAction == 5 || e.EventAction == 6))
      static_cast<TTxSwitchedShuntObject*>(e.EventObject)->Switch(e.EventAction == 6);
  }
}

void TTxSolutionObject::RestoreSetpoints() {
  // The replay below adds the ramps again, so old ones left in the list would be applied twice.
  ramps_.clear();
  // Generators are counted from 1 here, and an index may yield no generator.
  for (int i = 1; i <= powerSystem_->GeneratorCount(); ++i)
    if (TTxGenObject* gen = powerSystem_->GeneratorByIndex(i)) gen->ResetSetpoint();
  // The set points and ramps applied so far, again in their order; a ramp on its way takes the
  // value of its time at the next network solution.
  const auto applied = static_cast<std::size_t>(AppliedEventCount());
  for (std::size_t i = 0; i < applied && i < events_.size(); ++i) {
    const TTxEventObject& e = events_[i];
    if (!e.EventEnabled || e.EventObjectKind != 2 || e.EventObject == nullptr || e.EventAction < 7 || e.EventAction > 10)
      continue;
    bool networkChanged = false;
    // Called instead of ApplyEvent so that the replay writes no second result event for something
    // already logged.
    ApplyElementEvent(e, networkChanged);
  }
}

// A refusal goes both to the general messages and to RefusedEvents, which keeps the refused events
// apart. There is no search for repeats, as a fault is applied only once.
void TTxSolutionObject::LogRefusedFault(const TTxEventObject& event, const std::string& where, const char* why) {
  const std::string line = "The unbalanced fault " + where + " at " + std::to_string(TimeToSeconds(event.Time)) +
                           " s cannot be placed (" + why + "); the event changes nothing";
  messages_.push_back(line);
  RefusedEvents.push_back(line);
}

void TTxSolutionObject::RefuseEvent(const TTxEventObject& event, const char* what, const std::string& why) {
  // A ramp asks again at every network solution: its refusal is said once.
  const std::string line = std::string("The \"") + TxEventActionText(event.EventAction) + "\" event of the " + what +
                           " at bus " + std::to_string(event.Number1) + " #" + Trimmed(event.Id) + " at " +
                           std::to_string(TimeToSeconds(event.Time)) + " s changes nothing: " + why;
  // The copy inside a ramp keeps the time, number and id of its event, so its line comes out the
  // same at each solution and is found here. A different reason makes a new line.
  for (const std::string& refused : RefusedEvents)
    if (refused == line) return;
  messages_.push_back(line);
  RefusedEvents.push_back(line);
}

// The casts below are unchecked, so the event must have a non-null object of the class its kind
// stands for; the callers see to that. The flag networkChanged is only ever raised, so one flag
// can collect several events. False is returned only for a kind without a case here.
bool TTxSolutionObject::ApplyElementEvent(const TTxEventObject& event, bool& networkChanged) {
  ++powerSystem_->DerivativeInputChanges;
  TTxPowerSystem& ps = *powerSystem_;
  auto refuseClose = [&](const char* what) {
    messages_.push_back(std::string("A \"Close\" event of ") + what + " at bus " + std::to_string(event.Number1) +
                        (event.Number2 != 0 ? " to " + std::to_string(event.Number2) : std::string()) + " #" +
                        event.Id + " at " + std::to_string(TimeToSeconds(event.Time)) +
                        " s cannot bring it back during a run; the event changes nothing");
  };
  switch (event.EventObjectKind) {
    case 2: {
      auto* gen = static_cast<TTxGenObject*>(event.EventObject);
      networkChanged = true;
      if (event.EventAction == 5) {
        gen->Trip();
        ps.Options.NetworkChangeLevel = 1;
      } else if (event.EventAction == 6) {
        refuseClose("generator");
      } else if (event.EventAction == 7 || event.EventAction == 8) {
        // The set point moves on a straight line from its present value (MW) to the target
        // at the end time; every network solution on the way sets the value of its time.
        const double v = gen->SetpointMW();
        // The percentage refers to the present set point: 150 at 80 MW gives a target of 120 MW.
        const double target = event.EventAction == 7 ? event.EventValue1 : event.EventValue1 * v / 100.0;
        // No set point moves yet. The raised flag makes AdvanceStep solve the network, and that
        // solution applies the ramp for the first time.
        AddRampEvent(event, event.Time, target, v);
      } else if (event.EventAction == 9 || event.EventAction == 10) {
        std::string why;
        if (!gen->ChangeSetpoint(event.EventAction == 10, event.EventValue1, why)) RefuseEvent(event, "generator", why);
        ps.Options.NetworkChangeLevel = 1;
      }
      return true;
    }
    case 3: {
      auto* load = static_cast<TTxLoadObject*>(event.EventObject);
      networkChanged = true;
      ps.Options.NetworkChangeLevel = 1;
      if (event.EventAction == 5) {
        load->Trip();
        ps.MarkMatrixChanged();
      } else if (event.EventAction == 6) {
        refuseClose("load");
      }
      return true;
    }
    case 4: {
      // Switching a shunt changes its bus's admittance as a fault with that admittance
      // would, and the network is solved afresh the same way.
      auto* shunt = static_cast<TTxSwitchedShuntObject*>(event.EventObject);
      // Any other action leaves both the shunt and networkChanged as they are.
      if (event.EventAction == 5 || event.EventAction == 6) {
        networkChanged = true;
        ps.Options.NetworkChangeLevel = 2;
        shunt->Switch(event.EventAction == 6);
      }
      return true;
    }
    case 5: {
      auto* line = static_cast<TTxACLineObject*>(event.EventObject);
      networkChanged = true;
      // The percentage becomes a fraction of the line: 30 gives 0.3, or 0.7 when measured from the
      // far end. As EventValue1 holds the location, the fault values of a line sit in EventValue2
      // and EventValue3, whereas a bus fault uses EventValue1 and EventValue2.
      const double location = event.FromFarEnd ? (100.0 - event.EventValue1) / 100.0 : event.EventValue1 / 100.0;
      ps.Options.NetworkChangeLevel = 2;
      const int fc = event.FaultCode;
      const bool unbalanced = fc >= 2840 && fc <= 2843;
      // Codes 2840 to 2843 become kinds 0, 1, 3 and 4; 2 is left out. Any other code also yields
      // 4, but kind is read only when unbalanced is true. ApplyEvent holds the same mapping for
      // buses.
      const int kind = fc == 2840 ? 0 : fc == 2841 ? 1 : fc == 2842 ? 3 : 4;
      bool placed = true;
      switch (event.EventAction) {
        case 1:
          if (unbalanced)
            placed = line->ApplyUnbalancedFault(kind, 0.0, 0.0, location);
          else
            line->ApplySolidFault(location);
          break;
        case 2:
          if (unbalanced)
            placed = line->ApplyUnbalancedFault(kind, event.EventValue2, event.EventValue3, location);
          else
            line->ApplyFaultImpedance(event.EventValue2, event.EventValue3, location);
          break;
        case 3:
          line->ApplyFaultAdmittanceGB(event.EventValue2, event.EventValue3, location);
          break;
        case 4:
          line->ClearFault();
          break;
        case 5:
        case 6:
          // The end the event names (sub-code 2786: 0 both, 1 from, 2 to); opening one end
          // leaves the branch energised from the other.
          line->SwitchEnd(event.FaultCode == 2786 ? event.FieldIndex : 0, event.EventAction == 6);
          // Switching an end puts 1 in place of the level 2 set above.
          ps.Options.NetworkChangeLevel = 1;
          break;
        default:
          break;
      }
      if (!placed)
        LogRefusedFault(event, "on the line from bus " + std::to_string(line->FromNumber) + " to " +
                                   std::to_string(line->ToNumber) + " #" + line->Circuit,
                        "it lies inside the line, or no sequence impedance is known at its end");
      ps.MarkMatrixChanged();
      return true;
    }
    case 6: {
      auto* line = static_cast<TTxDCLineObject*>(event.EventObject);
      networkChanged = true;
      if (event.EventAction == 5) {
        line->SetEnabled(false);
        ps.Options.NetworkChangeLevel = 1;
        ps.MarkMatrixChanged();
      } else if (event.EventAction == 6) {
        refuseClose("DC line");
      }
      return true;
    }
    default:
      return false;
  }
}

// The way in for a due event. The check for a disabled event or a null object is what allows the
// unchecked casts later on. The event is logged before it is applied, so the results list it even
// when the element then refuses it.
bool TTxSolutionObject::ApplyEvent(const TTxEventObject& event, bool& networkChanged) {
  ++powerSystem_->DerivativeInputChanges;
  if (!event.EventEnabled || event.EventObject == nullptr) return false;
  TTxPowerSystem& ps = *powerSystem_;
  ps.Options.RefactorJacobian = true;
  // Model events branch off before the logging below, because ApplyModelEvent writes its own
  // entry, which may name the owner instead of the model.
  if (event.EventObjectKind == 7) {
    ApplyModelEvent(event, networkChanged);
    return true;
  }
  AddResultEvent(event.Time, 1, event);
  if (event.EventObjectKind != 1) return ApplyElementEvent(event, networkChanged);
  auto* bus = static_cast<TTxBusObject*>(event.EventObject);
  networkChanged = true;
  ps.Options.NetworkChangeLevel = 2;
  const int fc = event.FaultCode;
  const bool unbalanced = fc >= 2840 && fc <= 2843;
  const int kind = fc == 2840 ? 0 : fc == 2841 ? 1 : fc == 2842 ? 3 : 4;
  // Only the unbalanced calls set this, so it is looked at only together with unbalanced. A line
  // reports the same through its return value.
  bool accepted = false;
  switch (event.EventAction) {
    case 1:
      if (unbalanced)
        bus->ApplyUnbalancedFault(kind, accepted, 0.0, 0.0);
      else
        bus->ApplyBoltedFault();
      break;
    case 2:
      if (unbalanced)
        bus->ApplyUnbalancedFault(kind, accepted, event.EventValue1, event.EventValue2);
      else
        bus->ApplyFaultImpedance(event.EventValue1, event.EventValue2);
      break;
    case 3:
      if (unbalanced) {
        // The unbalanced fault takes an impedance, so the admittance is inverted first: 0 - j10
        // becomes 0 + j0.1.
        const TComplex z = ComplexInvert(TComplex{event.EventValue1, event.EventValue2});
        bus->ApplyUnbalancedFault(kind, accepted, z.Re, z.Im);
      } else if (event.EventValue1 != 0.0 || event.EventValue2 != 0.0) {
        bus->AddFaultAdmittance(event.EventValue1, event.EventValue2);
      }
      break;
    case 4:
      bus->ClearFault();
      break;
    default:
      break;
  }
  // The action range keeps the clearing of an unbalanced fault from being reported as refused.
  if (unbalanced && event.EventAction >= 1 && event.EventAction <= 3 && !accepted)
    LogRefusedFault(event, "at bus " + std::to_string(bus->Number), "no sequence impedance is known there");
  // Applying a fault passes its time to the generators; clearing one does not.
  if (event.EventAction >= 1 && event.EventAction <= 3) ps.Generators.MarkAllEventTimes(event.Time);
  return true;
}

// The cast gives null for an object that is no dynamic model, and Deactivate is called only for
// action 11. If either fails, or the model declines, the network stays as it is and the event is
// still logged under its own object.
void TTxSolutionObject::ApplyModelEvent(const TTxEventObject& event, bool& networkChanged) {
  auto* model = dynamic_cast<TTxDynamicModelObject*>(event.EventObject);
  TTxEventObject logged = event;
  if (event.EventAction == 11 && model != nullptr && model->Deactivate()) {
    TTxPowerSystem& ps = *powerSystem_;
    ps.Options.NetworkChangeLevel = 1;
    ps.MarkMatrixChanged();
    networkChanged = true;
    // The log names the device the model belongs to.
    if (TTxGenericObject* owner = model->Owner()) {
      // The kind follows from the owner's class: 2 for a generator, 3 for a load, 0 for anything
      // else.
      logged.EventObject = owner;
      logged.EventObjectKind = dynamic_cast<TTxGenObject*>(owner) != nullptr    ? 2
                               : dynamic_cast<TTxLoadObject*>(owner) != nullptr ? 3
                                                                                : 0;
      logged.Number1 = model->OwnerBusNumber;
      logged.Id = model->OwnerId;
    }
  }
  AddResultEvent(event.Time, 1, logged);
}

// Takes one nominal step, split at the events inside it. With a step of 10000 microseconds from 0
// and an event at 4000, it integrates 4000, stores a row, applies the event, solves the network,
// stores a second row at 4000, integrates the remaining 6000 and stores the row at 10000: two
// substeps, but one step counted. Returns 0, 1 when no step could be taken, 2000 + e from the
// network solver, or the integrator's code.
int TTxSolutionObject::AdvanceStep(const TTxTime& target, int& eventsApplied, int& subSteps) {
  eventsApplied = 0;
  subSteps = 0;
  if (target <= CurrentTime) return 1;
  // A step in cycles must fit the integrator's 32-bit microseconds (a nonsense frequency
  // would otherwise make each step the longest one and a short run a million steps).
  if (StepInCycles && !(std::fabs(StepSize / 1000.0 / Frequency) * 1e6 <= INT32_MAX)) {
    messages_.push_back("The time step is longer than the engine can take; the run stops");
    return 1;
  }
  std::int32_t h = 0;
  TTxTime next;
  NextStepTime(1, h, next);
  bool overflow = false;
  const std::int32_t left = TimeDiffMicrosChecked(target, CurrentTime, overflow);
  // The last step is shortened to end on the target. An overflow means that the target is farther
  // away than any step, so the length stays.
  if (!overflow && left < h) h = left;
  // A step size of zero or less would never reach the target, so it ends the run here.
  if (h <= 0) {
    messages_.push_back("The time step is not positive; the run stops");
    return 1;
  }
  // Set before the integration, so even a step that fails makes a later restart refused.
  hasRun_ = true;
  int result = 0;
  bool cut = false;
  do {
    bool networkChanged = false;
    const int appliedBefore = eventsApplied;
    // All events due at this time are applied before the network is solved once for them together.
    while (const TTxEventObject* e = NextDueEvent(CurrentTime)) {
      // The state just before the first event of this time, when no row holds it yet (the
      // event falls between two steps, or on a step whose row was not stored).
      if (eventsApplied == appliedBefore && (!hasStoredPoint_ || !(lastStoredTime_ == CurrentTime)))
        StoreTimePoint(CurrentTime, true);
      // A copy: applying it may make events that go into the list.
      const TTxEventObject due = *e;
      ApplyEvent(due, networkChanged);
      ++eventsApplied;
    }
    if (networkChanged) {
      // The first error is kept. This part of the step is still integrated, and then the loop ends
      // because result is no longer 0.
      const int e = SolveNetwork(true);
      if (e > 0 && result == 0) result = 2000 + e;
    }
    // And the state just after them: stored results never bridge a switching.
    if (eventsApplied > appliedBefore) StoreTimePoint(CurrentTime, true);
    std::int32_t d = h;
    std::int32_t delta = 0;
    // The cut must be longer than zero, so that the loop moves on, and shorter than the rest of
    // the step. An event exactly at the end waits for the next call, so one that falls on the
    // target of a run is applied only when the run continues.
    cut = NextEventWithin(CurrentTime, h, delta) && delta > 0 && delta < h;
    if (cut) d = delta;
    int code = 0;
    Integrator().IntegrateStep(CurrentTime, d, code);
    ++subSteps;
    if (code > 0 && result == 0) result = code;
    // What remains in h is the rest of the nominal step, taken by the next pass after a cut.
    h -= d;
  } while (cut && result == 0);
  ++StepsTaken;
  StoreTimePoint(CurrentTime);
  return result;
}

int TTxSolutionObject::RunToTime(bool restart, const TTxTime& until, std::int32_t steps) {
  // Only a paused engine goes on from where it stands; any other state, or an explicit restart,
  // begins with Reset.
  if (restart || EngineState != TxEnginePaused) {
    if (hasRun_) {
      // Reset would rewind the time but not the states of the models: refused.
      Integrator().LastError = TxErrorEngineUsed;
      messages_.push_back(ErrorText());
      return TxErrorEngineUsed;
    }
    Reset();
  }
  const std::uint32_t tick0 = host_->TickMillis();
  EngineState = TxEngineRunning;
  StateTime = host_->NowDays();
  int stop = 0;
  TTxTime target = until;
  // A positive step count replaces the time in until as the target.
  if (steps > 0) {
    std::int32_t micros = 0;
    NextStepTime(steps, micros, target);
  }
  int result = 0;
  bool haveWall = false;
  double wall = 0.0;
  // Within the loop the turns of the reference wait until the angles are read as they
  // stand: at a stored point that needs them, at each progress answer and at the loop's
  // end. Between steps the host reads the angles less the pending turn (ReferencedAngle), so
  // a window's run and a script's take their turns at the same steps.
  turnsDeferred_ = true;
  while (CurrentTime < target && result == 0 && stop == 0) {
    if (RealTimePacing) {
      if (haveWall) {
        std::int32_t micros = 0;
        TTxTime next;
        NextStepTime(1, micros, next);
        // The wait is measured from the start of the previous pass, so the first step does not
        // wait. A step of 0.01 s with a factor of 2 takes at least 0.02 s of wall time. Time lost
        // to a slow step is not made up, since wall is read afresh each pass.
        WaitUntil(*host_, 5, wall + TimeDiffSeconds(next, CurrentTime) * PacingFactor / 86400.0);
      }
      wall = host_->NowDays();
      haveWall = true;
    }
    int eventsApplied = 0;
    int subSteps = 0;
    result = AdvanceStep(target, eventsApplied, subSteps);
    host_->StepTaken(CurrentTimeSeconds(), TimeToSeconds(target));
    if (MessageInterval > 0 && StepsTaken % MessageInterval == 0) {
      powerSystem_->TakePendingTurn();
      // A non-zero answer ends the loop without an error, and the engine is left paused so that
      // the run can continue.
      stop = host_->Progress() != 0 ? 1 : 0;
    }
    host_->ProcessPendingEvents();
  }
  turnsDeferred_ = false;
  powerSystem_->TakePendingTurn();
  // The unsigned subtraction stays right across a wrap of the tick count. The time is added up
  // over pauses and set to 0 only by Reset.
  RunSeconds += static_cast<float>(static_cast<std::uint32_t>(host_->TickMillis() - tick0) / 1000.0);
  Integrator().ComputeOutputDerivatives(true);
  Integrator().LastError = result;
  // The test looks at the target and the stop request, not at the result: a run broken off by an
  // error is also marked finished if its target reached the end time, so callers have to check the
  // returned code.
  if (stop == 0 && EndTime <= target) {
    EngineState = TxEngineFinished;
    StateTime = host_->NowDays();
    host_->Finished();
  } else {
    EngineState = TxEnginePaused;
    StateTime = host_->NowDays();
  }
  return result;
}

// ---- results ----

std::string TxEventActionText(std::uint8_t action) {
  // The action code is the index, so the entries must keep their places. Codes from 12 on give an
  // empty text.
  static const char* const texts[] = {"None",
                                      "Apply Solid Fault",
                                      "Apply Fault with Impedance",
                                      "Apply Fault with Admittance",
                                      "Clear Fault",
                                      "Open",
                                      "Close",
                                      "Ramp Value",
                                      "Ramp Percent",
                                      "Setpoint Value",
                                      "Setpoint Percent",
                                      "Opened for UnderVoltage"};
  return action < std::size(texts) ? texts[action] : std::string();
}

TTxGenericObject* TTxSolutionObject::FindSelectionElement(const TTxResultSelection& s) const {
  TTxPowerSystem& ps = *powerSystem_;
  // A temporary event carries only the keys, so selections share the lookup rules of events, such
  // as the second try with a trimmed line id.
  TTxEventObject e;
  e.Number1 = s.Number1;
  e.Number2 = s.Number2;
  e.Id = s.Id;
  switch (s.Tag) {
    case 1200: e.EventObjectKind = 2; return FindEventObject(e);
    case 1202: return ps.BusByNumber(s.Number1);
    case 1204: e.EventObjectKind = 3; return FindEventObject(e);
    case 1206: e.EventObjectKind = 5; return FindEventObject(e);
    case 1208: e.EventObjectKind = 6; return FindEventObject(e);
    case 1220: return ps.AreaByNumber(s.Number1);
    case 1222: return ps.ZoneByNumber(s.Number1);
    default: return nullptr;
  }
}

void TTxSolutionObject::AddResultEvent(const TTxTime& time, std::int32_t kind, const TTxEventObject& event) {
  TTxTimePointResultEvent r;
  r.Time = time;
  r.Kind = kind;
  r.Object = event.EventObject;
  r.Action = event.EventAction;
  r.ActionText = TxEventActionText(event.EventAction);
  // The names are copied when the event is logged, so writing the results later does not need the
  // element.
  if (event.EventObject != nullptr) {
    r.FamilyName = event.EventObject->FamilyName();
    r.ModelName = event.EventObject->ModelName();
  }
  const std::uint8_t k = event.EventObjectKind;
  // Kinds outside 1 to 6, such as 7 for a model, are logged as 0. The second number is kept only
  // for lines, and a bus has no id.
  r.ObjectKind = k >= 1 && k <= 6 ? k : 0;
  r.Number1 = event.Number1;
  r.Number2 = k == 5 || k == 6 ? event.Number2 : 0;
  r.Id = k == 1 ? std::string() : event.Id;
  resultEvents_.push_back(std::move(r));
}

namespace {

// The type of the argument sets the width written, hence the explicit casts at the calls: a plain
// int in place of a 16-bit value would shift everything behind it.
template <class T>
void Put(TKyStream& s, const T& v) {
  s.WriteValue(v);
}

// The length is counted in bytes and no terminator follows. A text has to stay below 65536 bytes
// to fit the 16-bit length.
void PutText16(TKyStream& s, const std::string& text) {
  Put(s, static_cast<std::uint16_t>(text.size()));
  if (!text.empty()) s.Write(text.data(), text.size());
}

void PutUtf8(TKyStream& s, const std::string& text) {
  Put(s, static_cast<std::int32_t>(text.size()));
  if (!text.empty()) s.Write(text.data(), text.size());
}

void PutTime(TKyStream& s, const TTxTime& t) {
  Put(s, t.Micros);
  Put(s, t.Minutes);
}

}  // namespace

void TTxSolutionObject::WriteSelections(TKyStream& stream, int) const {
  // A block is written for each tag, with a count of 0 when nothing is selected. The tag itself is
  // not written, so a reader tells the blocks apart by their order alone.
  for (std::uint16_t tag : kSelectionTags) {
    std::int32_t count = 0;
    for (const TTxResultSelection& sel : selections_) count += sel.Tag == tag ? 1 : 0;
    Put(stream, count);
    for (const TTxResultSelection& sel : selections_) {
      if (sel.Tag != tag) continue;
      // A selection without an element is written with zero numbers and an empty id, but with its
      // fields, so the columns of the stored rows still match.
      const bool found = sel.Element != nullptr;
      Put(stream, found ? sel.Number1 : 0);
      if (tag == 1206 || tag == 1208) Put(stream, found ? sel.Number2 : 0);
      if (tag == 1200 || tag == 1204 || tag == 1206 || tag == 1208) PutText16(stream, found ? sel.Id : std::string());
      for (std::size_t k = 0; k < sel.FieldTypes.size(); ++k) {
        Put(stream, sel.FieldTypes[k]);
        Put(stream, sel.FieldIndices[k]);
      }
      Put(stream, std::uint16_t{0});
    }
  }
}

bool TTxSolutionObject::WriteResults(TKyStream& stream, int version, bool clearAfter, bool withSelections,
                                     bool omitTimePoints) {
  TTxPowerSystem& ps = *powerSystem_;
  Put(stream, static_cast<std::uint8_t>(withSelections ? 1 : 0));
  Put(stream, static_cast<std::int32_t>(version));
  Put(stream, std::int32_t{0});
  Put(stream, RunStartWallClock);
  Put(stream, RunSeconds);
  Put(stream, MaxAngleSpread);
  PutTime(stream, MaxAngleSpreadTime);
  Put(stream, ps.JacobianFactorizations);
  Put(stream, ps.NewtonIterations1);
  Put(stream, ps.NewtonIterations2);
  Put(stream, ps.NetworkSolutions);
  ps.WriteStateRecord(stream);
  if (withSelections) WriteSelections(stream, version);
  if (omitTimePoints) {
    // A count of 0 stands in for the rows, so the layout of the stream stays the same without
    // them.
    Put(stream, std::int32_t{0});
  } else {
    Put(stream, static_cast<std::int32_t>(timePoints_.size()));
    for (std::size_t p = 0; p < timePoints_.size(); ++p) {
      PutTime(stream, timePoints_[p]);
      const std::vector<float>& values = pointValues_[p];
      Put(stream, static_cast<std::int32_t>(values.size()));
      if (!values.empty()) stream.Write(values.data(), values.size() * sizeof(float));
    }
  }
  Put(stream, static_cast<std::int32_t>(resultEvents_.size()));
  for (const TTxTimePointResultEvent& e : resultEvents_) {
    Put(stream, std::uint16_t{0});
    PutTime(stream, e.Time);
    Put(stream, static_cast<std::uint8_t>(e.Kind));
    Put(stream, e.Action);
    Put(stream, e.ObjectKind);
    Put(stream, e.Number1);
    Put(stream, e.Number2);
    PutText16(stream, e.Id);
    PutUtf8(stream, e.FamilyName);
    PutUtf8(stream, e.ModelName);
    PutUtf8(stream, e.ActionText);
  }
  // Rows left out of the stream are kept rather than cleared, so a later call can still write
  // them.
  if (clearAfter) ClearResults(omitTimePoints);
  return true;
}

// Estimates the size of what WriteResults would write for the same two switches, so its figures
// have to follow the record layouts there.
std::size_t TTxSolutionObject::ResultsBytes(bool withSelections, bool omitTimePoints) const {
  const TTxPowerSystem& ps = *powerSystem_;
  // The header, the state record (29 bytes a bus, 53 a generator) and the counts.
  std::size_t bytes = 256 + 29 * static_cast<std::size_t>(std::max(ps.BusCount(), 0)) +
                      53 * static_cast<std::size_t>(std::max(ps.GeneratorCount(), 0));
  if (withSelections)
    for (const TTxResultSelection& sel : selections_) bytes += 16 + sel.Id.size() + 4 * sel.FieldTypes.size();
  // The 12 bytes are the time (8) and the value count (4) ahead of each row, so a row of 10 values
  // takes 52.
  if (!omitTimePoints)
    for (const std::vector<float>& values : pointValues_) bytes += 12 + sizeof(float) * values.size();
  for (const TTxTimePointResultEvent& e : resultEvents_)
    bytes += 40 + e.Id.size() + e.FamilyName.size() + e.ModelName.size() + e.ActionText.size();
  return bytes;
}

// Times and rows are cleared together, as they are matched by index. The time of the last stored
// row is remembered, so AdvanceStep does not store that state again ahead of an event at the same
// time.
void TTxSolutionObject::ClearResults(bool keepTimePoints) {
  if (!keepTimePoints) {
    timePoints_.clear();
    pointValues_.clear();
  }
  resultEvents_.clear();
}

}  // namespace ky
