/*
 * Turns a case's time simulation data into one binary stream and back: options, time points, tie
 * elements and custom results, then a trailer with flow controls, schedules and subscriptions. The
 * sections carry no lengths, so writing and reading must keep the same order, value types and
 * version conditions. Custom result objects and tie elements are stored by number, key or name and
 * looked up again in the case; those not found are dropped once their bytes have been read.
 * ReadTSBBytes goes over the stream twice, first into scratch lists and then into the case's own.
 * Files pass through a memory stream, which lets the second pass start again from the same
 * position.
 */
#include "analysis/timestep/TSBFile.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/timestep/TieFlowMatching.h"
#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "network/schedules/TimeSchedule.h"
#include "foundation/SystemHelpers.h"
#include "network/ElementRecordReader.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeSchedule.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr const char* kSection = "TimeDomainOPF";
// Times count in days, so two points are the same when they lie within about 0.009 seconds (1e-7
// times 86400). This absorbs the rounding of a time rebuilt from a date and an hour.
constexpr double kSameTime = 1e-7;
constexpr std::uint8_t kFlagControls = KyTSBFlagControls;
constexpr std::uint8_t kFlagNoBinding = KyTSBFlagNoBinding;
constexpr std::uint8_t kFlagIntermediate = KyTSBFlagIntermediate;
constexpr std::uint8_t kFlagWholeTime = KyTSBFlagWholeTime;
// The custom results block has its own version, independent of the version of the time data around
// it. It is the highest one ReadCustomResults accepts and must rise when an object kind is added
// there.
constexpr std::int32_t kCustomResultsVersion = 5;

void Log(const std::u16string& text) { AddMessageToLog(text, false); }
std::u16string LogText(const char* key) { return GetLogText(kSection, key); }
std::u16string Number(long long n) { return UTF8ToWide(std::to_string(n)); }

// ---- Writing ----

class TWriter {
 public:
  explicit TWriter(TKyStream& stream) : out_(stream, nullptr, "Time simulation binary file") {}
  // The argument's type decides how many bytes go out, hence the casts of counts and bus numbers
  // to std::int32_t at the calls. The reader must Get the very same type or everything after it
  // shifts.
  template <class T>
  void Put(const T& value) {
    out_.Put(value);
  }
  void Byte(unsigned v) { out_.PutByte(v); }
  // A text that is too long does not stop the writing: it is stored cut and the log tells so.
  void Text(const std::string& text) {
    if (!out_.PutTextU16(text))
      Log(u"A text of the time data was longer than 65535 bytes and was cut when written.");
  }
  void Tag(std::int32_t tag) { Put(tag); }
  void TagByte(std::int32_t tag, unsigned v) {
    Tag(tag);
    Byte(v);
  }
  void TagInt(std::int32_t tag, std::int32_t v) {
    Tag(tag);
    Put(v);
  }
  void TagText(std::int32_t tag, const std::string& v) {
    Tag(tag);
    Text(v);
  }
  void IntVector(const std::vector<int>& values) {
    Put(static_cast<std::int32_t>(values.size()));
    for (const int v : values) Put(static_cast<std::int32_t>(v));
  }
  // Two bus numbers, 0 for a missing end, and then the circuit. The custom results and the tie
  // elements both read a branch back in this order.
  void BranchKey(const TTRLine& b) {
    Put(static_cast<std::int32_t>(b.GetFromBus() ? b.GetFromBus()->GetBusNum() : 0));
    Put(static_cast<std::int32_t>(b.GetToBus() ? b.GetToBus()->GetBusNum() : 0));
    Text(b.GetCircuit());
  }

 private:
  TElementRecordWriter out_;
};

// Writes the options as pairs of tag and value. The tag decides the width of the value: here the
// 3000s are 32-bit integers, the 4000s and 5000s single bytes and the 7000s texts. The order is
// free, since the reader goes by the tag, but a tag must keep its width for good.
void WriteTags(TWriter& w, const TKyOPFTimePointList& l, int v, bool bound) {
  w.TagByte(5000, l.AreaZoneScaling);
  w.TagByte(4000, l.ResetHydroPriceEachStep);
  w.TagByte(4001, l.StoreGenShuntMvar);
  w.TagByte(4002, l.StoreLTCTaps);
  w.TagByte(4003, l.StorePhaseShifterAngles);
  w.TagByte(4004, l.ZeroHomeAreaLoad);
  w.TagByte(4005, l.HomeAreaTransactionsZeroACE);
  w.TagByte(5001, l.RunState);
  w.TagInt(3000, l.NextIndex);
  w.TagInt(3001, l.HomeArea ? l.HomeArea->GetNumber() : 0);
  w.TagByte(5002, l.AutoContourAction);
  w.TagText(7000, l.ContourFileFormat);
  w.TagInt(3002, l.LastIndex);
  w.TagByte(5003, l.ResultsGroupBy);
  w.TagByte(5004, l.ResultsIdentifyBy);
  if (v >= 5) {
    w.TagText(7001, l.Description);
    w.TagByte(4006, l.EnableAreaInterchange);
    w.TagText(7002, l.BuildDateText);
    w.TagText(7003, l.VersionText);
    w.TagByte(4007, l.SolveUnconstrainedCase);
    // The two page indexes and the refresh choice go out only for a bound list; otherwise their
    // tags are simply absent and a read leaves those fields as they are.
    if (bound) {
      w.TagByte(5005, l.MainPageIndex);
      w.TagByte(5006, l.ResultsPageIndex);
      w.TagByte(4008, l.RefreshAllEachStep);
    }
    w.TagByte(5007, l.ReactiveScaling);
    w.TagByte(4012, l.StepApplyAndSolve);
    w.TagByte(5008, l.ApplyDataMask);
    w.TagByte(5009, l.PreScriptPosition);
    w.TagByte(5010, l.PostScriptPosition);
  }
  if (v >= 7) {
    w.TagByte(4009, l.StepContinuous);
    w.TagByte(4010, l.PauseOnNonSolve);
    w.TagInt(3003, l.TimeScale);
  }
  if (v >= 8) w.TagByte(4011, l.AutoSaveDefaultTSB);
  // Tag 0 ends the options. Without it the reader would take the point count that follows for
  // another tag.
  w.Tag(0);
}

void WriteCustomResults(TWriter& w, const TKyOPFTimePointList& l) {
  w.Put(KyTSBMarkerA);
  w.Put(KyTSBMarkerB);
  // Always the newest block version, whatever version the time data is written in, so all ten
  // kinds and their field locations are stored every time.
  w.Put(kCustomResultsVersion);
  // File order: areas, buses, generators, interfaces, lines, super areas, zones,
  // transformers, injection groups, owners (the kinds' own order).
  for (int k = 0; k < KyCustomResultKinds; ++k) {
    const TKyCustomResultDefinition& d = l.CustomResults[k];
    w.Put(static_cast<std::int32_t>(d.Objects.size()));
    // An object is stored by what identifies it in a case, never by its position: a number, a
    // name, a bus number with an ID, or a branch key. ReadCustomResults has a case with the same
    // fields for each kind.
    for (TKyObject* o : d.Objects) {
      switch (static_cast<TKyCustomResultKind>(k)) {
        case TKyCustomResultKind::Area:
        case TKyCustomResultKind::Zone: w.Put(static_cast<TBusGroup*>(o)->GetNumber()); break;
        case TKyCustomResultKind::Bus: w.Put(static_cast<std::int32_t>(static_cast<TBus*>(o)->GetBusNum())); break;
        case TKyCustomResultKind::Gen: {
          const auto* g = static_cast<TGen*>(o);
          w.Put(static_cast<std::int32_t>(g->GetBus() ? g->GetBus()->GetBusNum() : 0));
          w.Text(g->GetID());
          break;
        }
        case TKyCustomResultKind::Interface: w.Text(static_cast<TInterface*>(o)->GetName()); break;
        case TKyCustomResultKind::Line:
        case TKyCustomResultKind::Transformer: w.BranchKey(*static_cast<TTRLine*>(o)); break;
        case TKyCustomResultKind::SuperArea: w.Text(static_cast<TSuperArea*>(o)->GetName()); break;
        case TKyCustomResultKind::InjectionGroup: w.Text(static_cast<TInjectionGroup*>(o)->GetName()); break;
        case TKyCustomResultKind::Owner: w.Put(static_cast<TOwnerObject*>(o)->GetNumber()); break;
      }
    }
    w.IntVector(d.FieldTypes);
    w.IntVector(d.FieldLocations);
  }
  // Four zero integers close the block; they are the 16 bytes ReadCustomResults skips at its end.
  for (int i = 0; i < 4; ++i) w.Put(std::int32_t{0});
}

// ---- Reading ----

class TReader {
 public:
  TReader(TKyStream& stream, std::string* errorText)
      : in_(stream, errorText, "Time simulation binary file", TElementRecordReader::TRealRule::Any) {}
  template <class T>
  bool Get(T& value, const char* what) {
    return in_.Get(value, what);
  }
  bool Text(std::string& text, const char* what) { return in_.GetText16(text, what); }
  // Reads a count and refuses it before a caller loops or sizes a vector by it. MinBytes is the
  // least an item can take in the stream, so that the count can be held against what is left to
  // read.
  bool Count(std::int32_t& count, std::int64_t minBytes, const char* what) {
    if (!Get(count, what)) return false;
    if (count < 0) return in_.Fail(std::string("the ") + what + " is negative");
    return in_.Room(count, minBytes, what);
  }
  bool IntVector(std::vector<int>& out, const char* what) {
    std::int32_t n = 0;
    if (!Count(n, 4, what)) return false;
    // The vector is sized only after Count has accepted n, at four bytes for each value.
    out.assign(static_cast<std::size_t>(n), 0);
    for (int& v : out) {
      std::int32_t x = 0;
      if (!Get(x, what)) return false;
      v = x;
    }
    return true;
  }
  bool Skip(std::int64_t bytes, const char* what) { return in_.Skip(bytes, what); }
  bool Fail(const std::string& reason) { return in_.Fail(reason); }
  std::int64_t Remaining() const { return in_.Remaining(); }
  TKyStream& Stream() { return in_.Stream(); }

 private:
  TElementRecordReader in_;
};

// One tag's value by the file's own value table; Known handles the tags it knows (and
// answers false only for a damaged value).
bool ReadTags(TReader& r, const std::function<bool(std::int32_t, TReader&, bool&)>& known) {
  // Runs until tag 0. Each tag's value must be consumed exactly, by Known or by the skipping
  // below, because the next tag starts right behind it.
  for (;;) {
    std::int32_t tag = 0;
    if (!r.Get(tag, "option tag")) return false;
    if (tag == 0) return true;
    // The width table is asked before Known is. A new option therefore needs an entry in the table
    // besides its cases in WriteTags and ReadOptions: with a width of 0 its value would never
    // reach Known and would be read as the next tag.
    const int bytes = KyTSBOptionValueBytes(tag);
    if (bytes == 0) continue;
    bool handled = false;
    if (!known(tag, r, handled)) return false;
    if (handled) continue;
    // A positive width is a fixed number of bytes, a negative one stands for a text with its own
    // length. Either way a tag Known left alone is passed over, so an unfamiliar option does not
    // refuse the file.
    if (bytes > 0) {
      if (!r.Skip(bytes, "option value")) return false;
    } else {
      std::string ignored;
      if (!r.Text(ignored, "option text")) return false;
    }
  }
}

bool ReadOptions(TReader& r, TKyOPFTimePointList& l, TPowerSystem& ps) {
  return ReadTags(r, [&](std::int32_t tag, TReader& in, bool& handled) {
    // Set in advance for all the cases; only the default takes it back, and ReadTags then skips
    // the value itself.
    handled = true;
    std::uint8_t b = 0;
    std::int32_t i = 0;
    std::string t;
    // Reads one byte and casts it to the type of the field, so it serves enumerations and small
    // integers alike. A failed read leaves the field untouched.
    const auto byte = [&](auto& field) {
      if (!in.Get(b, "option value")) return false;
      field = static_cast<std::remove_reference_t<decltype(field)>>(b);
      return true;
    };
    // Any byte other than 0 counts as true.
    const auto flag = [&](bool& field) {
      if (!in.Get(b, "option value")) return false;
      field = b != 0;
      return true;
    };
    const auto integer = [&](std::int32_t& field) { return in.Get(field, "option value"); };
    switch (tag) {
      case 5000: return byte(l.AreaZoneScaling);
      case 4000: return flag(l.ResetHydroPriceEachStep);
      case 4001: return flag(l.StoreGenShuntMvar);
      case 4002: return flag(l.StoreLTCTaps);
      case 4003: return flag(l.StorePhaseShifterAngles);
      case 4004: return flag(l.ZeroHomeAreaLoad);
      case 4005: return flag(l.HomeAreaTransactionsZeroACE);
      case 5001: return byte(l.RunState);
      case 3000: return integer(l.NextIndex);
      case 3001:
        if (!integer(i)) return false;
        // WriteTags stores 0 for a list without a home area; such a value leaves the list's
        // present home area alone.
        if (i != 0) {
          l.HomeArea = ps.GetAreaByNumber(i);
          l.Track(l.HomeArea);
        }
        return true;
      case 5002: return byte(l.AutoContourAction);
      case 7000:
        if (!in.Text(t, "contour file name")) return false;
        // The pattern names the image files a run writes: a bare file name only.
        if (IsBareFileName(t)) l.ContourFileFormat = t;
        else Log(u"The contour file name \"" + UTF8ToWide(t) + u"\" of the file is not a bare file name; it is ignored.");
        return true;
      case 3002: return integer(l.LastIndex);
      case 5003: return byte(l.ResultsGroupBy);
      case 5004: return byte(l.ResultsIdentifyBy);
      case 7001: return in.Text(l.Description, "description");
      case 4006: return flag(l.EnableAreaInterchange);
      case 7002: return in.Text(l.BuildDateText, "build date");
      case 7003: return in.Text(l.VersionText, "version text");
      case 4007: return flag(l.SolveUnconstrainedCase);
      case 5005: return byte(l.MainPageIndex);
      case 5006: return byte(l.ResultsPageIndex);
      case 4008: return flag(l.RefreshAllEachStep);
      case 5007: return byte(l.ReactiveScaling);
      case 4012: return flag(l.StepApplyAndSolve);
      case 5008: return byte(l.ApplyDataMask);
      case 5009: return byte(l.PreScriptPosition);
      case 5010: return byte(l.PostScriptPosition);
      case 4009: return flag(l.StepContinuous);
      case 4010: return flag(l.PauseOnNonSolve);
      case 3003: return integer(l.TimeScale);
      case 4011: return flag(l.AutoSaveDefaultTSB);
      default: handled = false; return true;
    }
  });
}

bool ReadCustomResults(TReader& r, TKyOPFTimePointList& l, TPowerSystem& ps) {
  std::int32_t a = 0, b = 0, s = 0;
  if (!r.Get(a, "custom results marker") || !r.Get(b, "custom results marker")) return false;
  if (a != KyTSBMarkerA || b != KyTSBMarkerB) return r.Fail("the custom results markers are wrong");
  if (!r.Get(s, "custom results version")) return false;
  if (s < 0 || s > kCustomResultsVersion)
    return r.Fail("the custom results version " + std::to_string(s) + " is not known");
  // Everything is gathered here first and moved into the list only after the block's end was read.
  // A damaged block thus leaves the list's definitions as they were, which ReadCustomResultsFile
  // needs, as it reads straight into the case's list.
  TKyCustomResultDefinition read[KyCustomResultKinds];
  // The block version from which each kind is stored, in the order of the kinds. A version 3
  // block, for example, has the first eight kinds and lacks injection groups (4) and owners (5). A
  // new kind needs its entry here: a missing one would be 0 and the kind would be expected in
  // every block.
  const int present[KyCustomResultKinds] = {0, 0, 0, 0, 0, 1, 1, 3, 4, 5};
  for (int k = 0; k < KyCustomResultKinds; ++k) {
    // A kind the block is too old for takes no bytes. Its definition stays empty and still
    // replaces the list's own below.
    if (s < present[k]) continue;
    std::int32_t n = 0;
    const auto kind = static_cast<TKyCustomResultKind>(k);
    const bool byNumber = kind == TKyCustomResultKind::Area || kind == TKyCustomResultKind::Zone ||
                          kind == TKyCustomResultKind::Bus || kind == TKyCustomResultKind::Owner;
    // A number takes 4 bytes; the other kinds take at least the 2 bytes of a text's length.
    // Generators and branches take more, but a lower bound is enough for this check.
    if (!r.Count(n, byNumber ? 4 : 2, "custom result object count")) return false;
    for (std::int32_t i = 0; i < n; ++i) {
      TKyObject* o = nullptr;
      std::int32_t number = 0, to = 0;
      std::string text;
      switch (kind) {
        case TKyCustomResultKind::Area:
        case TKyCustomResultKind::Zone:
        case TKyCustomResultKind::Bus:
        case TKyCustomResultKind::Owner:
          if (!r.Get(number, "custom result object")) return false;
          // Areas, zones and buses are looked up by the whole number, owners by its low 16 bits:
          // 65541 (0x10005) finds owner 5, while 65536 leaves 0 and finds none.
          if (kind == TKyCustomResultKind::Area) o = ps.GetAreaByNumber(number);
          else if (kind == TKyCustomResultKind::Zone) o = ps.GetZoneByNumber(number);
          else if (kind == TKyCustomResultKind::Bus) o = ps.GetBusByNumber(number);
          else o = (number & 0xFFFF) != 0 ? ps.GetOwnerByNumber(number & 0xFFFF) : nullptr;
          break;
        case TKyCustomResultKind::Gen:
          if (!r.Get(number, "custom result generator") || !r.Text(text, "custom result generator")) return false;
          // At most the first two bytes of the ID count, with blanks trimmed after the cut: "1 "
          // becomes "1" and "123" becomes "12".
          o = ps.GetGenByBusAndID(number, TrimCopy(text.substr(0, std::min<std::size_t>(2, text.size()))));
          break;
        case TKyCustomResultKind::Line:
        case TKyCustomResultKind::Transformer:
          if (!r.Get(number, "custom result branch") || !r.Get(to, "custom result branch") ||
              !r.Text(text, "custom result branch"))
            return false;
          o = ps.FindBranch(number, to, TrimCopy(text));
          break;
        case TKyCustomResultKind::Interface:
        case TKyCustomResultKind::SuperArea:
        case TKyCustomResultKind::InjectionGroup: {
          if (!r.Text(text, "custom result name")) return false;
          const std::string name = TrimCopy(text);
          if (kind == TKyCustomResultKind::Interface) o = ps.FindInterfaceByName(name);
          else if (kind == TKyCustomResultKind::InjectionGroup) o = ps.FindInjectionGroupByName(name);
          else {
            int index = 0;
            o = ps.FindSuperAreaByName(name, index);
          }
          break;
        }
      }
      // An object the case lacks is left out without an error. Its fields were read in full above,
      // so the next entry still starts at the right place.
      if (o) read[k].Objects.push_back(o);
    }
    if (!r.IntVector(read[k].FieldTypes, "custom result fields")) return false;
    // Blocks before version 2 have no locations; every field then gets location 0, one for each
    // field type.
    if (s >= 2 || k >= 7) {
      if (!r.IntVector(read[k].FieldLocations, "custom result locations")) return false;
    } else {
      read[k].FieldLocations.assign(read[k].FieldTypes.size(), 0);
    }
  }
  if (!r.Skip(16, "custom results end")) return false;
  for (int k = 0; k < KyCustomResultKinds; ++k) {
    l.CustomResults[k] = std::move(read[k]);
    for (TKyObject* o : l.CustomResults[k].Objects) l.Track(o);
  }
  return true;
}

// The list section into the list (points matched by time). Logs when Logging.
bool ReadListSection(TReader& r, TKyOPFTimePointList& l, TPowerSystem& ps, int& version, bool logging) {
  // Versions below 5 carry no build date or version text, so these stand unless the option tags
  // 7002 and 7003 replace them.
  l.BuildDateText = "Unknown";
  l.VersionText = "Unknown";
  std::int32_t v = 0;
  if (!r.Get(v, "version")) return false;
  version = v;
  // (The refusal's log line is written once, by the caller of the checking pass.)
  if (v < 0 || v > KyTSBCurrentVersion)
    return r.Fail("version " + std::to_string(v) + " is newer than " + std::to_string(KyTSBCurrentVersion));
  if (logging) Log(LogText("KYS_Log_ReadingTSBFileVersion") + Number(v));
  std::uint8_t flags = 0;
  if (!r.Get(flags, "flags")) return false;
  // The count is in the stream only when the flag says so; without the flag no bytes may be taken
  // for it.
  if ((flags & kFlagIntermediate) != 0) {
    if (!r.Get(l.IntermediatePointCount, "intermediate point count")) return false;
  } else {
    l.IntermediatePointCount = 0;
  }
  // The flag means the opposite of the option: it is set when binding constraints are not saved.
  l.SaveBindingConstraints = (flags & kFlagNoBinding) == 0;
  std::uint8_t b = 0;
  // This byte, and the three from version 2 on, are read only to get past them; their values are
  // not used.
  if (v >= 1 && !r.Get(b, "store option")) return false;
  if (v >= 2)
    for (int i = 0; i < 3; ++i)
      if (!r.Get(b, "save options")) return false;
  // Stored, but every read starts with them off.
  l.StoreTieGenMW = l.SaveUnconstrainedGenMW = l.SaveFinalGenMW = l.SaveFinalBusLMP = false;
  if (v >= 4) {
    if (!r.Get(l.TieMatchMaxIterations, "tie iterations") || !r.Get(l.PriceHydroAtMarginalCost, "hydro pricing") ||
        !ReadOptions(r, l, ps))
      return false;
  }
  // Tags 4001 to 4003 may just have set these three, so the reset has to follow ReadOptions.
  // Placed before it, the file's values would win.
  l.StoreGenShuntMvar = l.StoreLTCTaps = l.StorePhaseShifterAngles = false;
  std::int32_t n = 0;
  // A point takes at least 13 bytes: 8 for the time, 4 for the hour and something of its own
  // record.
  if (!r.Count(n, 13, "point count")) return false;
  // A next index beyond the file's points is cut to their number: 30 with 24 points becomes 24.
  // One within the range also becomes the present and the first index.
  if (n < l.NextIndex) l.NextIndex = n;
  else l.PresentIndex = l.FirstIndex = l.NextIndex;
  // 0 stands for no last index and becomes the last point of the file, as does an index beyond it.
  if (l.LastIndex == 0 || n < l.LastIndex) l.LastIndex = n;
  for (std::int32_t i = 0; i < n; ++i) {
    double time = 0;
    std::int32_t hour = 0;
    // Time and hour are taken off the front of the point's record here, because the point must be
    // found or inserted by its time before it can read the rest itself.
    if (!r.Get(time, "point time") || !r.Get(hour, "point hour")) return false;
    // Without the flag the time is a date and the hour is added as a part of a day: hour 6 adds
    // 0.25. With it the time is already whole and the hour is read but not used.
    if ((flags & kFlagWholeTime) == 0) time += hour / 24.0;
    int index = 0;
    // A point already in the list at this time is read over instead of doubled, which is how a
    // merge updates present points.
    TKyOPFTimePoint* p = l.FindTimePoint(kSameTime, time, index);
    if (!p) p = l.InsertTimePoint(time);
    int recordVersion = 0;
    std::string error;
    // The point reads from the reader's own stream, so it goes on right behind the hour and the
    // reader goes on behind the point.
    if (!p->ReadFromStream(r.Stream(), recordVersion, &error)) return r.Fail(error);
    l.TrackPoint(*p);
  }
  if (logging) Log(Number(n) + LogText("KYS_Log_TimePointsLoaded"));
  // A tie element takes at least 10 bytes: 4 for the first number, 2 for the length of an empty
  // name and 4 for the value.
  if (v >= 3) {
    std::int32_t m = 0;
    if (!r.Get(l.TieBreakPointCount, "tie parameters") || !r.Get(l.TieMWPerBreakPoint, "tie parameters") ||
        !r.Get(l.Reserved, "tie parameters") || !r.Count(m, 10, "tie element count"))
      return false;
    for (std::int32_t i = 0; i < m; ++i) {
      std::int32_t from = 0, to = 0;
      std::string text;
      float value = 0;
      if (!r.Get(from, "tie element")) return false;
      TKyObject* element = nullptr;
      // A first number other than 0 starts a branch key; 0 marks an interface, and its name
      // follows directly without a second number.
      if (from != 0) {
        if (!r.Get(to, "tie element") || !r.Text(text, "tie element")) return false;
        element = ps.FindBranch(from, to, TrimCopy(text));
      } else {
        if (!r.Text(text, "tie element")) return false;
        element = ps.FindInterfaceByName(TrimCopy(text));
      }
      // The value is read before the element is tested, so an element the case lacks is dropped
      // without losing the place in the stream.
      if (!r.Get(value, "tie element")) return false;
      if (element) {
        l.TieFlowElements.AddSingle(element, true, value);
        l.Track(element);
      }
    }
  }
  if (v >= 5 && !ReadCustomResults(r, l, ps)) return false;
  // Done once at the end, when all points of the file have their data.
  l.RebuildInputUnions();
  l.SetModified(false);
  return true;
}

// The whole file into the list, controls and schedules given. Taking: the file is being taken
// (not only checked); its lines are logged then.
bool ReadTSB(TKyStream& stream, TPowerSystem& ps, TKyOPFTimePointList& list, TKyLPSEControls& controls,
             TTSScheduleList& schedules, TSchedSubscriptionList& subscriptions, bool taking,
             std::string& errorText, int* version = nullptr) {
  TReader r(stream, &errorText);
  int v = 0;
  if (!ReadListSection(r, list, ps, v, taking)) return false;
  // Reports the version the file states, before a 5 may be raised to 6 below.
  if (version) *version = v;
  std::uint8_t flags = 0;
  if (!r.Get(flags, "trailer flags")) return false;
  controls.ChangeCost = 0.1;
  // These are the trailer's flags, a byte separate from the one at the head of the list section.
  // Only this one decides whether controls follow.
  if ((flags & kFlagControls) != 0) {
    std::string error;
    if (!controls.LoadFromStream(stream, 0, &ps, &error)) return r.Fail(error);
    // Controls whose element was not found go first, so that the loop below does not set up a
    // control without an element.
    controls.RemoveIf([](const TLPVariable& c) { return c.Element() == nullptr; });
    // Setting a control up may take its unit onto a limit: only when the file is taken.
    if (taking)
      for (int j = 1; j <= controls.Count(); ++j)
        if (TKyLPControl* c = controls.Control(j)) {
          controls.SetUpControl(*c);
          list.Track(c->Element());
        }
  }
  // A version 5 file may end after the controls or go on with schedules. Bytes left over mean that
  // it goes on, and they are read by the rules of version 6.
  if (v == 5 && r.Remaining() > 0) v = 6;
  if (v > 5) {
    std::string error;
    // The schedules must be loaded before the subscriptions, which are given the schedule list to
    // find theirs in.
    if (!schedules.LoadFromStream(stream, v, &error)) return r.Fail(error);
    // A file only checked names its elements to nobody: they are looked for once it is taken.
    if (!subscriptions.LoadFromStream(stream, v, ps, schedules, &error, taking)) return r.Fail(error);
    if (taking && schedules.Count() > 0) Log(Number(schedules.Count()) + LogText("KYS_Log_SchedulesLoaded"));
    if (taking && subscriptions.Count() > 0)
      Log(Number(subscriptions.Count()) + LogText("KYS_Log_ScheduleSubscriptionsLoaded"));
  }
  return true;
}

}  // namespace

// The file holds the bare custom results block, in the same bytes the block has inside the time
// data.
bool WriteCustomResultsFile(const TKyOPFTimePointList& list, const std::string& fileName, std::string& errorText) {
  TKyMemoryStream stream;
  {
    TWriter w(stream);
    WriteCustomResults(w, list);
  }
  return stream.SaveToFile(fileName, &errorText);
}

// Replaces the definitions in the case's list with the file's. After a refusal they stay as they
// were, and the reader's reason is put behind the name of the file.
bool ReadCustomResultsFile(TPowerSystem& ps, const std::string& fileName, std::string& errorText) {
  TKyMemoryStream stream;
  if (!stream.LoadFromFile(fileName, &errorText)) return false;
  stream.SetPosition(0);
  TKyOPFTimePointList& list = KyCaseTimePoints(ps);
  {
    TReader r(stream, &errorText);
    if (!ReadCustomResults(r, list, ps)) {
      errorText = "The custom result file " + fileName + " was not read: " + errorText;
      return false;
    }
  }
  // One flag for each kind, all set, since every definition was replaced and the points' results
  // belong to the former ones. When a kind is added it needs its own true here: a missing entry
  // would be false.
  static constexpr bool kEvery[KyCustomResultKinds] = {true, true, true, true, true, true, true, true, true, true};
  list.ClearAllPointResults(kEvery);
  return true;
}

// Whether the text is a plain name without a folder or drive part. Both slashes and the colon are
// refused on every platform, so "out/run.png" and "C:run.png" fail while "run.png" passes.
bool IsBareFileName(const std::string& text) {
  if (text.empty() || text == "." || text == "..") return false;
  // The cast matters where char is signed: the bytes of a UTF-8 letter beyond ASCII would be
  // negative there and be refused as control characters.
  for (const char c : text)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

// Writes the list section alone, without the trailer. It also changes the list, whose build date
// and version texts become those of the running program.
void WriteListToStream(TKyOPFTimePointList& l, TKyStream& stream, int v, const std::string& fileName,
                       bool bound) {
  Log(LogText("KYS_Log_StoringDatainTSBVersionFormatin:1") + Number(v) +
      LogText("KYS_Log_StoringDatainTSBVersionFormatin:2") + UTF8ToWide(fileName));
  // Both texts must be set before WriteTags, which stores them from version 5 on.
  l.BuildDateText = GetBuildDateText();
  l.VersionText = KyTimeStepVersionText();
  TWriter w(stream);
  w.Put(static_cast<std::int32_t>(v));
  // Times are always written whole, so a reader must not add the hour again.
  std::uint8_t flags = kFlagWholeTime;
  // For information only: ReadListSection passes over this flag, and the trailer repeats it where
  // it counts.
  if (l.HasFlowControls() && l.FlowControls().ControlCount() > 0) flags |= kFlagControls;
  if (!l.SaveBindingConstraints) flags |= kFlagNoBinding;
  if (l.IntermediatePointCount > 0) flags |= kFlagIntermediate;
  w.Byte(flags);
  // The same condition as for the flag above; the two must stay alike or the reader would miss or
  // invent four bytes.
  if (l.IntermediatePointCount > 0) w.Put(l.IntermediatePointCount);
  w.Byte(l.StoreTieGenMW);
  if (v >= 2) {
    w.Byte(l.SaveUnconstrainedGenMW);
    w.Byte(l.SaveFinalGenMW);
    w.Byte(l.SaveFinalBusLMP);
  }
  if (v >= 4) {
    w.Put(l.TieMatchMaxIterations);
    w.Byte(l.PriceHydroAtMarginalCost);
    WriteTags(w, l, v, bound);
  }
  w.Put(static_cast<std::int32_t>(l.Count()));
  for (int i = 1; i <= l.Count(); ++i) l.TimePointAt(i)->WriteToStream(stream, v);
  if (v >= 3) {
    w.Put(l.TieBreakPointCount);
    w.Put(l.TieMWPerBreakPoint);
    w.Put(l.Reserved);
    w.Put(static_cast<std::int32_t>(l.TieFlowElements.Count()));
    // This list is counted from 0, the time points above from 1.
    for (int i = 0; i < l.TieFlowElements.Count(); ++i) {
      TKyObject* e = l.TieFlowElements.ObjectAt(i);
      if (const auto* b = dynamic_cast<const TTRLine*>(e)) {
        w.BranchKey(*b);
      } else {
        // The 0 in place of a from bus number tells the reader that a name follows and not a
        // branch key.
        w.Put(std::int32_t{0});
        const auto* face = dynamic_cast<const TInterface*>(e);
        w.Text(face ? face->GetName() : std::string());
      }
      // The cast is not checked at run time: it rests on the items being single objects, as
      // ReadListSection adds them with AddSingle.
      const auto* item = static_cast<const TKyOneSingleObject*>(l.TieFlowElements.Item(i));
      w.Put(item->Value);
    }
  }
  if (v >= 5) WriteCustomResults(w, l);
  Log(LogText("KYS_Log_StoreSuccessful"));
}

// Writes the list section and then the trailer in the order ReadTSB expects: flags, controls if
// there are any, schedules, subscriptions.
void WriteTSBStream(TPowerSystem& ps, TKyStream& stream, int version, const std::string& fileName) {
  TKyOPFTimePointList& list = KyCaseTimePoints(ps);
  WriteListToStream(list, stream, version, fileName);
  // The same test sets the flag byte and writes the controls, so the flag is never set without
  // controls behind it.
  const bool controls = list.HasFlowControls() && list.FlowControls().ControlCount() > 0;
  TWriter w(stream);
  w.Byte(controls ? kFlagControls : 0);
  if (controls) list.FlowControls().SaveToStream(stream, 0, 0, false);
  ps.TimeSchedules().SaveToStream(stream, version);
  ps.SchedSubscriptions().SaveToStream(stream, version);
}

// The stream is complete in memory before the file is touched. When saving fails, the list keeps
// its modified mark and its filter index.
bool WriteTSBFile(TPowerSystem& ps, const std::string& fileName, int version, std::string& errorText) {
  TKyMemoryStream stream;
  WriteTSBStream(ps, stream, version, fileName);
  if (!stream.SaveToFile(fileName, &errorText)) return false;
  TKyOPFTimePointList& list = KyCaseTimePoints(ps);
  // Remembers the entry of the save dialog's filter that fits the version: 11, 10, 7 and 4 give 1
  // to 4, any other version gives 1.
  list.SaveFilterIndex = version == 11 ? 1 : version == 10 ? 2 : version == 7 ? 3 : version == 4 ? 4 : 1;
  list.SetModified(false);
  return true;
}

bool ScriptSaveTSB(const std::string& fileName, TPowerSystem& ps, std::string& errorText) {
  return WriteTSBFile(ps, fileName, KyTSBCurrentVersion, errorText);
}

bool ReadTSBBytes(TPowerSystem& ps, TKyStream& stream, const std::string& name, bool merge,
                  TKyTSBOrigin origin, std::string& errorText) {
  // The whole file is checked on scratch lists first: a refused file changes nothing.
  const std::int64_t start = stream.Position();
  {
    TKyOPFTimePointList scratch(&ps);
    TKyLPSEControls controls(&ps);
    TTSScheduleList schedules;
    TSchedSubscriptionList subscriptions;
    if (!ReadTSB(stream, ps, scratch, controls, schedules, subscriptions, false, errorText)) {
      // The version is read again from the start, as the failed pass left the stream somewhere
      // inside. An unknown version gets its own log line; a stream too short to hold one falls to
      // the general line.
      std::int32_t v = 0;
      stream.SetPosition(start);
      if (stream.ReadValue(v) && (v < 0 || v > KyTSBCurrentVersion))
        Log(LogText("KYS_Log_ErrorReadingTSBFile") + Number(v) + LogText("KYS_Log_ErrorReadingTSBFile:1") +
            Number(KyTSBCurrentVersion) + LogText("KYS_Log_ErrorReadingTSBFile:2"));
      else
        Log(u"The time simulation binary file " + UTF8ToWide(name) + u" was not read: " + UTF8ToWide(errorText));
      return false;
    }
  }
  // Back to where the first pass began, which need not be 0. From here on the case itself is
  // changed, so a new check that can refuse a file must also act in the first pass.
  stream.SetPosition(start);
  // Without merging, the case's time data is dropped first. When merging, present points stay, and
  // those at the file's times are read over.
  if (!merge || !ps.TimePointList()) TKyOPFTimePointList::DeleteAllTimePoints(ps);
  TKyOPFTimePointList& list = KyCaseTimePoints(ps);
  list.FlowTableau().ResetRows();
  TKyLPSEControls& controls = list.FlowControls();
  // Filled by ReadTSB for the test below: the area interchange choice is stored from version 5 on,
  // so an older file leaves the solution option as it is.
  int version = 0;
  if (!ReadTSB(stream, ps, list, controls, ps.TimeSchedules(), ps.SchedSubscriptions(), true, errorText, &version))
    return false;
  // The file's area interchange choice is the case's solution option too.
  if (version >= 5) TTesSolutionOptions::setChkAreaInt(list.EnableAreaInterchange);
  list.ForgetReferenceState();
  if (origin == TKyTSBOrigin::CaseDefault) {
    // The case's default time data: nothing starts a run or runs scripts unasked.
    if (list.RunState == 1) list.RunState = 0;
    // The scripts of this file count as neither asked about nor confirmed, and the name is kept
    // with that state. An answer given for an earlier file does not carry over.
    list.ScriptsNeedConfirmation = true;
    list.ScriptsConfirmed = false;
    list.ScriptsAsked = false;
    list.ScriptsFile = name;
  } else {
    list.ScriptsNeedConfirmation = false;
  }
  return true;
}

// Runs the checking pass alone. An empty case will do because an element that is not found is no
// error in the list section: only the structure of the file can refuse it.
bool CheckTSBFile(const std::string& fileName, std::string& errorText) {
  TKyMemoryStream stream;
  if (!stream.LoadFromFile(fileName, &errorText)) return false;
  stream.SetPosition(0);
  // The elements the file names are not looked for: an empty case stands in for the one the
  // file will be read into.
  TPowerSystem scratchCase("scratch");
  TKyOPFTimePointList list(&scratchCase);
  TKyLPSEControls controls(&scratchCase);
  TTSScheduleList schedules;
  TSchedSubscriptionList subscriptions;
  std::string reason;
  if (ReadTSB(stream, scratchCase, list, controls, schedules, subscriptions, false, reason)) return true;
  errorText = "The time simulation binary file " + fileName + " was not read: " + reason;
  return false;
}

// The whole file is loaded before anything is read from it, since ReadTSBBytes has to go over the
// bytes twice.
bool ReadTSBFile(TPowerSystem& ps, const std::string& fileName, bool merge, TKyTSBOrigin origin,
                 std::string& errorText) {
  TKyMemoryStream stream;
  if (!stream.LoadFromFile(fileName, &errorText)) return false;
  stream.SetPosition(0);
  return ReadTSBBytes(ps, stream, fileName, merge, origin, errorText);
}

}  // namespace ky
