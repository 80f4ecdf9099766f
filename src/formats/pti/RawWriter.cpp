// The RAW writer: the header, the sections in the order of the revision with their
// terminators, and the records of each section. Powers, admittances and ratings are held
// per unit and written times the system MVA base; impedances are written per unit.
//
// Writing changes the case for the length of the call (bus names cut to the revision's
// width, RAW_LOAD transactions switched off, multi-terminal DC records prepared); those
// changes are undone by the guard of the call, also when the stream fails.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "case/RegulatedBusSides.h"
#include "formats/CaseFormats.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawRecords.h"
#include "foundation/DateTime.h"
#include "foundation/LocaleSettings.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/facts/FactsDevice.h"
#include "network/groups/Area.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Zone.h"
#include "options/SimulationClock.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// One value for the whole process, created on first use and kept between writes. Header puts it in
// the first field of the file.
int& ChangeCode() {
  static int code = 0;
  return code;
}

}  // namespace

int LastRawChangeCode() { return ChangeCode(); }
void SetLastRawChangeCode(int code) { ChangeCode() = code; }

namespace pti {

namespace {

constexpr int kShuntMessageColour = 4;

// ---- Text forms ----

// A real in its record form (W wide, D decimals) when that text reads back to the value held,
// else the shortest text that does: the format is free, and a value keeps every digit. Scaled
// is the form of a per-unit single written times the MVA base (powers, admittances, ratings).
std::string Exact(double value, int width, int decimals, double scale) {
  // The fixed form is only a first try. When it loses digits the longer text takes its place and
  // may be wider than Width, so a record must not count on its columns; the bus record of revision
  // 23, which has no other separators, adds blanks for this case.
  std::string fixed = RealText(value, width, decimals);
  if (FixedTextReadsBack(fixed, value, scale)) return fixed;
  return BlankPadLeft(ExactRealText(value, scale), width);
}
std::string Real(double value, int width, int decimals) { return Exact(value, width, decimals, 1); }
// An angle held in radians, written in degrees: the fixed decimals when the reader's
// conversion gives those radians back, else the shortest text that does.
std::string Degrees(double radians, int width, int decimals) {
  // The test has to do the same operations in the same order as the reader. Multiplying by a
  // ready-made pi/180 can differ in the last bit and would accept a text that reads back to
  // another angle.
  const auto back = [radians](double degrees) { return degrees * std::numbers::pi / 180 == radians; };
  const double degrees = radians * 180 / std::numbers::pi;
  std::string fixed = RealText(degrees, width, decimals);
  const std::optional<double> read = WholeTextToReal(TrimBlankView(fixed));
  // A non-finite angle keeps its fixed text: NaN equals nothing, so a search for a text that gives
  // it back could not succeed.
  if ((read && back(*read)) || !std::isfinite(radians)) return fixed;
  return BlankPadLeft(ShortestTextAccepted(degrees, back), width);
}
// A value the case holds as a double (a bus voltage): the fixed decimals only when they give
// that double back.
std::string Double(double value, int width, int decimals) {
  // The comparison is made between doubles, with no scale, so a voltage differing only beyond
  // single precision still gets its full digits.
  std::string fixed = RealText(value, width, decimals);
  const std::optional<double> back = WholeTextToReal(TrimBlankView(fixed));
  if ((back && *back == value) || !std::isfinite(value)) return fixed;
  return BlankPadLeft(FormatRealRoundTrip(value), width);
}
// With a base of 100 MVA, 0.5 per unit is written as 50.000. The base goes along as the scale, so
// that the read-back test judges the per-unit value and not the product.
std::string Scaled(double perUnit, int width, int decimals) {
  return Exact(perUnit * GetSBase(), width, decimals, GetSBase());
}
std::string Int(long long value, int width) { return IntText(value, width); }

// Leading blanks removed, padded and cut to exactly N.
std::string Fit(std::string_view text, std::size_t n) {
  // LeftJustify leaves a longer text whole, so the resize does the cutting: "ABC" with N of 2
  // comes out as "AB".
  std::string s = LeftJustify(text, n);
  s.resize(n, ' ');
  return s;
}

std::string Cut(std::string_view text, std::size_t n) { return std::string(text.substr(0, std::min(n, text.size()))); }

std::string Upper(std::string text) {
  // toupper is defined only for values of unsigned char and EOF; without the cast a character
  // above 127 could arrive negative.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The smallest whole number from 1 that Taken refuses.
template <class TTaken>
std::string FirstFreeID(TTaken taken) {
  // The loop has no upper bound and ends only because Taken refuses some number, which holds for a
  // bus with finitely many devices.
  for (int n = 1;; ++n)
    if (!taken(std::to_string(n))) return std::to_string(n);
}

bool HasUnitInService(const TBus& bus) {
  for (const TGen* gen : bus.Generators())
    if (gen->GetGenStatus() == 1) return true;
  return false;
}

// ---- Temporary changes ----

// Everything the call changes only for its own length; undone once, in the destructor.
class TTemporaryChanges {
 public:
  explicit TTemporaryChanges(TPowerSystem& ps) : case_(ps) {}
  // Runs when the writer goes out of scope, also while an exception from Line unwinds the stack.
  // After a normal write the lists are already empty and nothing happens.
  ~TTemporaryChanges() { Undo(); }
  // Two copies would each put the old names and switches back, the later one over changes made in
  // between.
  TTemporaryChanges(const TTemporaryChanges&) = delete;
  TTemporaryChanges& operator=(const TTemporaryChanges&) = delete;

  // Transfers skips a study transaction that is not enabled, so switching these off keeps them out
  // of the file. Each one is remembered for Undo.
  void SwitchOffRawLoadTransactions() {
    for (TStudyTrans* t : ListRawLoadTransactions(case_)) {
      t->SetEnabled(false);
      transactions_.push_back(t);
    }
  }

  // Cuts every longer name to Width, keeping the buses that share a nominal voltage apart
  // by their names (a cut name taken by another bus of that voltage ends in a number).
  // A bus takes the first of its cut name, then the cut name ending in 1, 2, 3 ... (the
  // number in place of its last characters) that no bus of its voltage has. The names with a
  // number of D digits are the first Width - D characters and the number: cut names that
  // share those characters share those names. Names are only ever added, so the first free
  // one of such a group only moves on: each search goes on from where the group's last one
  // stopped, and buses whose cut names run into each other cost no more than others.
  void ShortenBusNames(std::size_t width) {
    using TKey = std::pair<std::string, float>;
    std::set<TKey> used;
    // Names that fit are entered before any name is cut, so a cut name gives way to them whatever
    // the order of the buses. The voltage is part of the key: the same name at 138 kV and at 230
    // kV is no clash.
    for (TBus* bus : case_.Buses())
      if (bus->GetName().size() <= width) used.emplace(bus->GetName(), bus->GetNomVolt());
    // The next number to try of a group (its first characters, the number's digits and the
    // voltage); past the group's largest number when all are taken.
    std::map<std::tuple<std::string, std::size_t, float>, long long> next;
    for (TBus* bus : case_.Buses()) {
      if (bus->GetName().size() <= width) continue;
      const float kv = bus->GetNomVolt();
      std::string name = bus->GetName().substr(0, width);
      // With a width of 8, "SUBSTATION A" and "SUBSTATION B" at one voltage both cut to
      // "SUBSTATI". The first bus takes that; the second goes on to "SUBSTAT1". Once the nine
      // one-digit names are used up, the search moves to two digits and "SUBSTA10".
      if (used.count({name, kv}) != 0) {
        long long first = 1;
        for (std::size_t digits = 1;; ++digits, first *= 10) {
          const std::string head = name.substr(0, width - std::min(width, digits));
          // try_emplace stores First only for a new group and otherwise returns the number where
          // the last search stopped. The reference stays valid while the loop runs, since a map
          // does not move its elements.
          long long& n = next.try_emplace({head, digits, kv}, first).first->second;
          const long long last = first * 10 - 1;
          std::string candidate;
          for (; n <= last; ++n) {
            candidate = head + std::to_string(n);
            if (used.count({candidate, kv}) == 0) break;
          }
          if (n <= last) {
            // Moves past the number just taken. A counter beyond Last marks the group as used up,
            // and later searches go straight to the next digit count.
            ++n;
            name = std::move(candidate);
            break;
          }
        }
      }
      used.emplace(name, kv);
      // The full name has to be saved before SetName replaces it, as this list is the only record
      // of it.
      names_.emplace_back(bus, bus->GetName());
      bus->SetName(name);
    }
  }

  // Only one record can be remembered at a time, so Restore must come before the next Prepare.
  // MultiTerminalDC pairs the two around each record, and Undo covers a stream failure between
  // them.
  void Prepare(TMultiTerminalDC& record) {
    record.PrepareForPTIWrite();
    prepared_ = &record;
  }
  void Restore() {
    if (prepared_) prepared_->RestoreAfterPTIWrite();
    prepared_ = nullptr;
  }

  // May run more than once: what has been put back is forgotten, so a second call changes nothing.
  // Write calls it itself before logging, and the destructor calls it again.
  void Undo() {
    Restore();
    for (auto& [bus, name] : names_) bus->SetName(name);
    names_.clear();
    for (TStudyTrans* t : transactions_) t->SetEnabled(true);
    transactions_.clear();
  }

 private:
  TPowerSystem& case_;
  std::vector<TStudyTrans*> transactions_;
  std::vector<std::pair<TBus*, std::string>> names_;
  TMultiTerminalDC* prepared_ = nullptr;
};

// ---- The writer ----

class TRawWriter {
 public:
  // Revision 28 turns into 27 here, so the header states 27 and no later comparison meets 28. The
  // guard Undo_ is a member and therefore puts the case back when the writer is destroyed.
  TRawWriter(std::ostream& out, TPowerSystem& ps, const TRawWriteOptions& options)
      : out_(out), case_(ps), log_(options.Log), revision_(options.Revision == 28 ? 27 : options.Revision),
        filter_(options.FilterMode), now_(options.Now), undo_(ps) {}

  void Write();

 private:
  // Revisions up to 25 separate fields by blanks, later ones by commas. Code that runs only from
  // revision 26 on writes its commas directly instead of asking Sep.
  bool Blank() const { return revision_ <= 25; }
  std::string Sep() const { return Blank() ? " " : ","; }
  // An identifier: bare in the blank form, quoted in the comma form.
  std::string Id(const std::string& id) const { return Blank() ? id : "'" + id + "'"; }
  double Base() const { return base_; }
  // Lines end with a line feed, as text files of this platform do (every reader of the
  // format takes either ending).
  void Line(const std::string& text) {
    // The stream is checked after each line, so a failed write stops at once. The exception type
    // matters: WritePTIRawCaseFile catches ios_base::failure and turns it into an error text.
    out_ << text << '\n';
    if (!out_) throw std::ios_base::failure("the RAW file could not be written");
  }
  // For sections found in both forms. A terminator that only revisions from 26 on have goes
  // straight to Line.
  void Terminator(const char* blankForm, const char* commaForm) { Line(Blank() ? blankForm : commaForm); }

  // Filters.
  bool BusWritten(const TBus& bus) const { return filter_ == 0 || (filter_ >= 1 && bus.IsExternal()); }
  // The FACTS shunt and the designated switched shunt of a bus.
  const TSwitchedSHunt* FactsShunt(const TBus& bus) const;
  TSwitchedSHunt* DesignatedShunt(const TBus& bus) const;

  void Header();
  void Buses();
  void Loads();
  void FixedShunts();
  void Generators();
  void Branches();
  void TransformerAdjustments();
  void Transformers();
  void TwoWindingTransformer(const TTRLine& branch, const std::string& ckt);
  void ThreeWindingTransformer(const T3WXFormer& t, const TTRLine& met, const std::string& ckt);
  std::string ControlPart(const TTRLine* branch) const;
  std::string Owners(const TTRLine& branch) const;
  void Areas();
  void DCLines();
  void SwitchedShunts();
  void CorrectionTables();
  void MultiTerminalDC();
  void MultiSectionLines();
  void Zones();
  void Transfers();
  void OwnerData();
  void Facts();

  // A branch without a circuit gets the lowest number that FindBranch does not know between its
  // two buses, or 1 when an end is missing. The answer is worked out anew at each call and nothing
  // is stored, so the sections agree on it only as long as the branches stay unchanged during the
  // write.
  std::string BranchCircuit(const TTRLine& branch) const {
    const std::string id = TrimBlank(branch.GetCircuit());
    if (!id.empty()) return id;
    const TBus* from = branch.GetFromBus();
    const TBus* to = branch.GetToBus();
    return FirstFreeID([&](const std::string& n) { return from && to && from->FindBranch(to, n) != nullptr; });
  }

  // The reactance as entered; one the format does not take (below the model's floor, which
  // the branch solves with) is written as that floor and counted.
  double Reactance(const TTRLine& branch) {
    // The magnitude is tested, so a negative reactance passes as it is. Call this once per branch
    // written, because it counts: Branches and TwoWindingTransformer never write the same branch,
    // as the second runs only from revision 27 on, where the first leaves transformers out.
    if (std::fabs(branch.GetEnteredX()) >= KyBranchMinX) return branch.GetEnteredX();
    ++tinyReactances_;
    return branch.GetX();
  }
  // One counted line per kind of what the revision cannot hold.
  void LogWhatIsNotHeld() const;

  std::ostream& out_;
  TPowerSystem& case_;
  IKyLogSink* log_;
  int tinyReactances_ = 0;
  // Three-winding transformers whose secondary and tertiary tap control the revision holds not.
  int windingsWithoutControl_ = 0;
  // Transformers whose magnetizing admittance went into their from end's line shunt.
  int magnetizedAsLineShunts_ = 0;
  const int revision_;
  const int filter_;
  const std::optional<double> now_;
  TTemporaryChanges undo_;
  double base_ = 100;
  std::size_t width_ = 8;
};

// Before revision 26 there is no FACTS section, so the answer is null and the device's shunt is
// handled like an ordinary one. From 26 on the first device with a shunt part at the bus decides.
const TSwitchedSHunt* TRawWriter::FactsShunt(const TBus& bus) const {
  if (revision_ < 26) return nullptr;
  for (const auto& device : case_.FactsDevices())
    if (const TSwitchedSHunt* shunt = device->GetShuntPart(); shunt && shunt->GetBus() == &bus) return shunt;
  return nullptr;
}

// Picks the one shunt of the bus that gets the switched shunt record. Buses, FixedShunts,
// SwitchedShunts and the log all ask here, so a shunt lands in the same place for each of them; a
// choice made separately in one of them could write a shunt twice or not at all. Null means that
// the bus has no candidate.
TSwitchedSHunt* TRawWriter::DesignatedShunt(const TBus& bus) const {
  const TSwitchedSHunt* facts = FactsShunt(bus);
  for (TSwitchedSHunt* s : bus.SwitchedShunts())
    if (s->GetStatusByte() == 1 &&
        (s->GetControlMode() == KySSModeDiscrete || s->GetControlMode() == KySSModeContinuous)) {
      // The first shunt in service under discrete or continuous control wins. If that one belongs
      // to a FACTS device, the search stops and the general rule below decides.
      if (s != facts) return s;
      break;
    }
  TSwitchedSHunt* first = nullptr;
  // Any shunt in service that is not a plain bus shunt comes next, in list order; one out of
  // service is taken only when no such shunt exists.
  for (TSwitchedSHunt* s : bus.SwitchedShunts()) {
    if (s == facts || s->GetControlMode() == KySSModeBusShunt) continue;
    if (s->GetStatusByte() == 1) return s;
    if (!first) first = s;
  }
  return first;
}

// ---- Header ----

void TRawWriter::Header() {
  const TLimitSet* set = case_.FindLimitSetByName("Default");
  const int nxfrat = set && set->GetAmpMVA() == KyLimitAmpMVA ? 1 : 0;
  std::string stamp;
  // A time given in the options makes the file repeatable; otherwise the clock is read. When the
  // time cannot be decoded the stamp stays empty and the header is still written.
  if (const auto parts = DecodeDateTime(now_ ? *now_ : NowAsDateTime())) {
    const TFormatSettings& fs = LocaleFormatSettings();
    const auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    // The clamp keeps the month index between 0 and 11. The year is formatted five wide, which
    // supplies the blank after the comma.
    stamp = fs.ShortMonthNames[static_cast<std::size_t>(std::clamp(parts->Month, 1, 12) - 1)] + " " +
            two(parts->Day) + "," + Int(parts->Year, 5) + " " + two(parts->Hour) + ":" + two(parts->Minute) + ":" +
            two(parts->Second);
  }
  Line(Int(LastRawChangeCode(), 2) + ",   " + Real(Base(), 7, 2) + ", " + Int(revision_, 2) + ", " + Int(0, 1) +
       ", " + Int(nxfrat, 1) + ", " + Real(static_cast<double>(TTesSimulationOptions::getFreqModel()), 5, 2) +
       "       / " + stamp);
  const std::vector<std::string>& description = case_.Description();
  // Exactly two title lines follow the header, empty ones where the description is shorter.
  // DetectPTIRawRevision skips two lines by count, so leaving one out would swallow the first bus.
  for (std::size_t i = 0; i < 2; ++i) Line(i < description.size() ? Cut(description[i], 80) : std::string());
}

// ---- Buses, loads, fixed shunts and generators ----

void TRawWriter::Buses() {
  for (TBus* bus : case_.Buses()) {
    if (!BusWritten(*bus)) continue;
    // From revision 27 on a star bus lives inside its transformer's record, which carries its
    // voltage. Only a star bus whose transformer lacks the tertiary is written here, because
    // Transformers then writes the windings as two-winding records that name this bus.
    if (revision_ >= 27 && bus->IsStarBus()) {
      const TTRLine* branch = bus->Connections().empty() ? nullptr : bus->Connections().front().GetBranch();
      const T3WXFormer* t = branch ? branch->GetThreeWindingXF() : nullptr;
      if (!t || t->GetTertiary()) continue;
    }
    std::int16_t ide = bus->GetBusTypeCode();
    if (ide == 0) ide = 1;
    // A generator bus none of whose units is in service holds no voltage: a load bus.
    if (ide == KyBusTypeGenerator && !HasUnitInService(*bus)) ide = 1;
    // Tested last, so that 4 overrides whatever type was found before: a generator bus without
    // connections is written as isolated.
    if (!bus->IsConnected()) ide = 4;
    // A disconnected bus has no solved voltage to pass on, so it gets 1.0 per unit at 0 degrees.
    const bool dead = bus->GetBusType() == KyBusTypeDisconnected;
    const double vm = dead ? 1.0 : bus->GetVoltPU();
    const double va = dead ? 0.0 : bus->GetAngleRad();
    double gl = bus->GetShuntG();
    double bl = bus->GetShuntB();
    // Revisions before 31 have no fixed shunt section. Shunts in service that get no record of
    // their own are added to the bus's admittance instead; those out of service are left out and
    // counted in the log.
    if (revision_ < 31) {
      const TSwitchedSHunt* facts = FactsShunt(*bus);
      const TSwitchedSHunt* designated = DesignatedShunt(*bus);
      for (const TSwitchedSHunt* s : bus->SwitchedShunts()) {
        if (s->GetStatusByte() != 1) continue;
        // With a designated shunt of 20 Mvar and another of 10 Mvar, Bl grows by 10 only: the 20
        // are in the switched shunt record, and adding them here would count them twice.
        const bool special = s == facts || s == designated;
        if (!special || s->GetControlMode() == KySSModeBusShunt) bl += s->GetNominalMvar();
        // Added for special shunts too, since the switched shunt record has Mvar fields only and
        // the MW would otherwise be lost.
        gl += s->GetNominalMW();
      }
    }
    const std::string name8 = LeftJustify(Cut(bus->GetName(), 8), 8);
    const std::string nameW = LeftJustify(Cut(bus->GetName(), width_), width_);
    const double kv = bus->GetNomVolt();
    std::string line = Int(bus->GetBusNum(), 5);
    if (revision_ == 23) {
      // Revision 23 has no load section, so the bus record holds the sum of the loads in service.
      double pl = 0;
      double ql = 0;
      // A load out of service has no place in the bus's load (it would come back in service).
      for (const TBusLoad* load : bus->Loads()) {
        if (!load->GetStatus()) continue;
        pl += load->GetMWEvenIfOpen(false);
        ql += load->GetMvarEvenIfOpen(false);
      }
      const double mw = bus->GetLoadMW(false);
      const double mvar = bus->GetLoadMvar(false);
      // One choice of decimals serves the load and the shunt columns: a load needing more places
      // before the point gives up the third decimal.
      const int d = mw > 99.999 || mw < -9.999 || mvar > 99.999 || mvar < -9.999 ? 2 : 3;
      // Keeps the voltage at six characters: 138.00, 13.800 and 4.1600. A voltage of 1000 kV gives
      // 1000.00, which fills the seven columns and gets its blank from Apart.
      const int k = kv >= 100 ? 2 : kv >= 10 ? 3 : 4;
      // The widths alone separate these numbers: one that fills its width gets a blank
      // before it, so that it does not run into the field before.
      const auto apart = [](std::string text, std::size_t width) {
        return text.size() >= width ? " " + text : text;
      };
      line += apart(Int(ide, 2), 2) + apart(Scaled(pl, 9, d), 9) + apart(Scaled(ql, 9, d), 9) +
              apart(Scaled(gl, 9, d), 9) + apart(Scaled(bl, 9, d), 9) + apart(Int(bus->GetAreaNum(), 4), 4) +
              apart(Double(vm, 8, 5), 8) + apart(Degrees(va, 10, 4), 10) + " '" + name8 + "'" +
              apart(Real(kv, 7, k), 7) + apart(Int(bus->GetZoneNum(), 4), 4);
    } else if (revision_ <= 25) {
      line += " '" + name8 + "' " + Real(kv, 9, 4) + " " + Int(ide, 1) + " " + Scaled(gl, 10, 3) + " " +
              Scaled(bl, 10, 3) + " " + Int(bus->GetAreaNum(), 4) + " " + Int(bus->GetZoneNum(), 4) + " " +
              Double(vm, 7, 5) + " " + Degrees(va, 9, 4);
      if (revision_ == 25) line += " " + Int(bus->GetOwnerNum(), 4);
    } else if (revision_ <= 30) {
      line += ",'" + nameW + "'," + Real(kv, 9, 4) + "," + Int(ide, 1) + "," + Scaled(gl, 10, 3) + "," +
              Scaled(bl, 10, 3) + "," + Int(bus->GetAreaNum(), 4) + "," + Int(bus->GetZoneNum(), 4) + "," +
              Double(vm, 9, 7) + "," + Degrees(va, 10, 5) + "," + Int(bus->GetOwnerNum(), 4);
    } else {
      // From revision 31 on the bus record has no shunt fields; FixedShunts writes the bus's own
      // admittance as a record.
      line += ",'" + nameW + "'," + Real(kv, 9, 4) + "," + Int(ide, 1) + "," + Int(bus->GetAreaNum(), 4) + "," +
              Int(bus->GetZoneNum(), 4) + "," + Int(bus->GetOwnerNum(), 4) + "," + Double(vm, 7, 5) + "," +
              Degrees(va, 9, 4);
    }
    Line(line);
  }
}

void TRawWriter::Loads() {
  for (TBus* bus : case_.Buses()) {
    if (!BusWritten(*bus)) continue;
    for (TBusLoad* load : bus->Loads()) {
      std::string id = TrimBlank(load->GetID());
      // The number is tested against the bus's loads, so a load without an identifier does not
      // take one that FindLoad already knows.
      if (id.empty()) id = FirstFreeID([&](const std::string& n) { return bus->FindLoad(n) != nullptr; });
      id = Upper(id);
      const double mws = load->GetMWScale(false);
      const double mvs = load->GetMvarScale();
      // An area or zone of 0 on the load means that it has none of its own, and the bus's number
      // is written.
      const std::int32_t area = load->GetAreaNum() != 0 ? load->GetAreaNum() : bus->GetAreaNum();
      const std::int32_t zone = load->GetZoneNum() != 0 ? load->GetZoneNum() : bus->GetZoneNum();
      // Constant power, constant current and constant admittance, each with the load's scale
      // applied, as the record has no field for a scale. The last part changes sign because the
      // format counts the reactive part of an admittance load as negative when it draws Mvar.
      const double parts[6] = {load->GetSMW() * mws, load->GetSMvar() * mvs, load->GetIMW() * mws,
                               load->GetIMvar() * mvs, load->GetZMW() * mws, -load->GetZMvar() * mvs};
      std::string line = Int(bus->GetBusNum(), 5) + Sep() + Id(id) + Sep() + std::to_string(load->GetLoadStatus()) +
                         Sep() + Int(area, 4) + Sep() + Int(zone, 4);
      for (double p : parts) line += Sep() + Scaled(p, 10, 3);
      if (revision_ >= 25) line += Sep() + Int(load->GetOwnerNumber(), 4);
      if (revision_ >= 32) line += std::string(",") + (load->GetAGC() ? "1" : "0");
      Line(line);
    }
  }
}

// Runs only from revision 31 on, so the separators are plain commas.
void TRawWriter::FixedShunts() {
  for (TBus* bus : case_.Buses()) {
    if (!BusWritten(*bus)) continue;
    const TSwitchedSHunt* facts = FactsShunt(*bus);
    const TSwitchedSHunt* designated = DesignatedShunt(*bus);
    for (const TSwitchedSHunt* s : bus->SwitchedShunts()) {
      // FACTS devices and the designated shunt have records in other sections; what is left
      // belongs here, with its status, so shunts out of service are kept as well.
      if (s == facts || s == designated) continue;
      std::string id = s->GetID();
      std::erase(id, '"');
      Line(Int(bus->GetBusNum(), 6) + ",'" + Fit(id, 2) + "'," + Int(s->GetStatusByte(), 2) + "," +
           Scaled(s->GetNominalMW(), 10, 3) + "," + Scaled(s->GetNominalMvar(), 10, 3));
    }
    // The bus's own admittance becomes one more record, always in service, since the bus record
    // has no place for it. A bus where both parts are 0 gets none.
    if (bus->GetShuntG() != 0 || bus->GetShuntB() != 0)
      Line(Int(bus->GetBusNum(), 6) + ",'" + bus->GetUniqueSwitchedShuntID(" 1") + "', 1," +
           Scaled(bus->GetShuntG(), 10, 3) + "," + Scaled(bus->GetShuntB(), 10, 3));
  }
}

void TRawWriter::Generators() {
  for (TGen* gen : case_.Gens()) {
    TBus* bus = gen->GetBus();
    if (!bus || !BusWritten(*bus)) continue;
    // 0 stands for a unit that regulates its own bus. A unit without a regulated bus is written
    // the same way.
    const std::int32_t ireg = gen->GetRegBus() && gen->GetRegBus() != bus ? gen->GetRegBus()->GetBusNum() : 0;
    std::string id = TrimBlank(gen->GetID());
    if (id.empty()) id = FirstFreeID([&](const std::string& n) { return bus->FindGen(n) != nullptr; });
    id = LeftJustify(id, 2);
    // A running unit without voltage regulation gets both limits set to its output: at 30 Mvar, QT
    // and QB are both 30, which leaves a solution no range to move it in. A unit that is off, or
    // on a bus without connections, keeps its real limits, as its output says nothing about them.
    const bool fixed = !gen->GetAVR() && gen->GetGenStatus() == 1 && bus->IsConnected();
    const double qt = fixed ? gen->GetMvar() : gen->GetMvarMax();
    const double qb = fixed ? gen->GetMvar() : gen->GetMvarMin();
    double zx = gen->GetImpedanceValue(1);
    // 1.0 is the format's default for ZX; a 0 would state a source without reactance.
    if (zx == 0) zx = 1.0;
    const std::string s = Sep();
    std::string line = Int(bus->GetBusNum(), 5) + s + Id(id) + s + Scaled(gen->GetMW(true), 10, 3) + s +
                       Scaled(gen->GetMvar(), 10, 3) + s + Scaled(qt, 10, 3) + s + Scaled(qb, 10, 3) + s +
                       Real(gen->GetVoltSetpointOf(0), 7, 5) + s + Int(ireg, 5) + s + Real(gen->GetMVABase(), 10, 3) +
                       s + Real(gen->GetImpedanceValue(0), 10, 5) + s + Real(zx, 10, 5) + s +
                       Real(gen->GetImpedanceValue(2), 10, 5) + s + Real(gen->GetImpedanceValue(3), 10, 5) + s +
                       Real(gen->GetImpedanceValue(4), 7, 5) + s + Int(gen->GetGenStatus(), 1) + s +
                       Real(gen->GetRMPCT(false, 0.00001), 7, 1) + s + Scaled(gen->GetMWMax(), 10, 3) + s +
                       Scaled(gen->GetMWMin(), 10, 3);
    if (revision_ >= 25)
      for (int i = 1; i <= 4; ++i) {
        // Four owner pairs are written whether used or not. A share that is not above 0 goes out
        // as 1.0, and the scale of 0.01 makes the read-back test compare percentages.
        const double fraction = gen->GetOwnerFraction(i);
        line += s + Int(gen->GetOwnerNumber(i), 4) + s + Exact(fraction > 0 ? fraction : 1.0, 6, 4, 0.01);
      }
    if (revision_ >= 31) {
      // The wind control mode is tested before the fuel and unit type, so a unit with a mode keeps
      // its own power factor; without one the factor is always 1.0000.
      if (gen->GetWindControlMode() == 1)
        line += ",2, " + Real(gen->GetWindPowerFactor(), 6, 4);
      else if (gen->GetWindControlMode() == 2)
        line += ",3, " + Real(gen->GetWindPowerFactor(), 6, 4);
      else if (gen->GetFuelType() == 12 || gen->GetUnitType() == 19)
        line += ",1, 1.0000";
      else
        line += ",0, 1.0000";
    }
    Line(line);
  }
}

// ---- Branches and transformers ----

std::string TRawWriter::Owners(const TTRLine& branch) const {
  // Four pairs of owner number and share, each with a separator before it, so the text can follow
  // a finished field directly. Percentages become fractions: 25 is written as 0.2500, and 0 as
  // 1.0000.
  std::string text;
  for (int n = 1; n <= 4; ++n) {
    const double fraction = GetBranchOwnerPercent(branch, n) / 100.0;
    text += Sep() + Int(GetBranchOwnerNumber(branch, n), 4) + Sep() + Exact(fraction > 0 ? fraction : 1.0, 6, 4, 0.01);
  }
  return text;
}

// The compensation reactance of the model is at least 0.0001 in magnitude, which stands for
// none given: written as the 0 a file gives for none, it reads back to the same floor.
double WrittenXLDC(float x) { return std::fabs(x) <= 0.0001F ? 0.0 : x; }

void TRawWriter::Branches() {
  for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) {
    if (!b->IsInExternalSystem(filter_)) continue;
    // From revision 27 on transformers have their own section. Before that they are written here
    // like lines, and those with tap control appear a second time among the adjustment records.
    if (revision_ >= 27 && b->IsTransformer()) continue;
    const std::string s = Sep();
    std::int32_t j = b->GetToBus() ? b->GetToBus()->GetBusNum() : 0;
    // Before revision 31 a minus sign on the to bus marks it as the metered end: 205 is written as
    // -205. Later revisions keep the number positive and state the end in a field further on.
    if (revision_ < 31 && !b->GetMeteredAtFrom()) j = -j;
    // Impedances as held (the X as entered): the reader gives them the model's floors again.
    const double r = b->GetNotBypassed() ? b->GetR() : 1e-7;
    const double x = b->GetNotBypassed() ? Reactance(*b) : 0.00001;
    std::string line = Int(b->GetFromBus() ? b->GetFromBus()->GetBusNum() : 0, 5) + s + Int(j, 6) + s +
                       Id(LeftJustify(BranchCircuit(*b), 2)) + s + Real(r, 8, 5) + s + Real(x, 8, 5) + s +
                       Real(b->GetB(), 7, 5);
    for (int k = 1; k <= 3; ++k) line += s + Scaled(b->GetRatingMVA(k), 7, 2);
    // An ordinary line leaves the ratio and the angle empty instead of writing 1 and 0. Together
    // with what follows, both forms put three commas there, which SplitRawLine reads as two empty
    // fields: in the comma form the third comma is the next separator, while in the blank form the
    // next separator is a blank and the third comma must be written here.
    if (revision_ < 27) {
      if (b->IsTransformer() || b->GetTap() != 1 || b->GetPhase() != 0)
        line += s + Real(b->GetTap(), 7, 5) + s + Real(b->GetPhase(), 8, 3);
      else
        line += revision_ == 26 ? ",," : ",,,";
    }
    // Before revision 27 a transformer has no magnetizing admittance of its own: it is solved
    // at the branch's from end, where the from end's line shunt stands, and is written there.
    double gi = GetFromLineShuntG(*b);
    double bi = GetFromLineShuntB(*b);
    if (const TXFormer* xf = b->XFData(); revision_ < 27 && xf &&
                                          (xf->GetMagnetizingG() != 0 || xf->GetMagnetizingB() != 0)) {
      // Added to the line shunt for the output only; the branch keeps its values. The count lets
      // the log tell that the two cannot be separated again.
      gi += xf->GetMagnetizingG();
      bi += xf->GetMagnetizingB();
      ++magnetizedAsLineShunts_;
    }
    line += s + Real(gi, 9, 5) + s + Real(bi, 9, 5) + s + Real(GetToLineShuntG(*b), 9, 5) + s +
            Real(GetToLineShuntB(*b), 9, 5) + s + Int(b->IsClosed() ? 1 : 0, 1);
    // The same fact the minus sign states in earlier revisions: 1 for the from end, 2 for the to
    // end.
    if (revision_ >= 31) line += s + Int(b->GetMeteredAtFrom() ? 1 : 2, 1);
    if (revision_ >= 24) line += s + Real(b->GetLength(), 6, 1);
    if (revision_ >= 25) line += Owners(*b);
    Line(line);
  }
}

// The values of the transformer records that come from a branch's control data.
struct TControlValues {
  // These values go out as they stand for a branch without transformer data, so they have to be
  // ones the format accepts.
  double Rma = 1.1, Rmi = 0.9;
  int Drma = 5, Drmi = 5;
  double Vma = 1.1, Vmi = 0.9;
  int Cod = 0;
  int Ntp = 33;
  std::int32_t Cont = 0;
};

// The common source of the control fields in adjustment, two-winding and three-winding records,
// and of the log's read-back tests. Changing a rule here changes what is written and what is
// reported alike.
TControlValues ControlValues(const TTRLine& branch, double base) {
  TControlValues v;
  const TXFormer* xf = branch.XFData();
  const int c = branch.GetXFType();
  v.Cod = c == KyXFTypePhase ? 3 : c == KyXFTypeMvar ? 2 : c == KyXFTypeLTC ? 1 : 0;
  if (!xf) return v;
  // A minus sign marks control that is present but switched off, so the type survives: an LTC with
  // automatic control off is written as -1. A transformer without control stays at 0.
  if (xf->GetXFAuto() != 1) v.Cod = -v.Cod;
  // A tap limit of 0 stands for none and takes the default. The next test then keeps the minimum
  // from passing the maximum, which a default mixed with a stored limit could cause.
  v.Rma = std::fabs(xf->GetTapMax()) > 0 ? xf->GetTapMax() : 1.1;
  v.Rmi = std::fabs(xf->GetTapMin()) > 0 ? xf->GetTapMin() : 0.9;
  if (v.Rmi > v.Rma) v.Rmi = v.Rma;
  // Limits of 2 or more, such as a phase shifter's 30 degrees, get two decimals; tap ratios get
  // five.
  v.Drma = std::fabs(xf->GetTapMax()) >= 2 ? 2 : 5;
  v.Drmi = std::fabs(xf->GetTapMin()) >= 2 ? 2 : 5;
  // A voltage range is written as held. The MW or Mvar range of the other two types is per unit
  // and is multiplied by the base: 0.5 becomes 50 at 100 MVA.
  const double unit = c == KyXFTypeMvar || c == KyXFTypePhase ? base : 1;
  v.Vma = xf->GetRegMax() * unit;
  v.Vmi = xf->GetRegMin() * unit;
  // Positions are steps plus one: limits of 1.1 and 0.9 with a step of 0.00625 give 32 steps and
  // 33 positions. Rounding absorbs the small error of the division, and a step of 0 keeps the
  // default of 33.
  if (xf->GetTapStep() != 0) {
    const double steps = std::nearbyint((v.Rma - v.Rmi) / xf->GetTapStep());
    // The clamp comes before the cast, because converting a double outside the range of int is
    // undefined. The narrower range of 2 to 9999 is applied afterwards.
    v.Ntp = static_cast<int>(std::clamp(steps + 1, -1e9, 1e9));
  }
  v.Ntp = std::clamp(v.Ntp, 2, 9999);
  v.Cont = xf->GetRegBus() ? xf->GetRegBus()->GetBusNum() : 0;
  return v;
}

// Separates per-unit voltages, which need five decimals, from MW and Mvar limits, where two do.
int Decimals(double value) { return std::fabs(value) >= 2.5 ? 2 : 5; }

// The value a reader takes from a field as written (0 where it does not read).
double ReadBack(const std::string& text) { return WholeTextToReal(TrimBlankView(text)).value_or(0.0); }

// The tap step a reader gives back from a record of revision 27 or later, which holds the
// number of tap positions: the range of the limits as written over the positions less one.
float StepReadBack(const TControlValues& v) {
  // Works from the texts as they are written, so that rounding of the limits shows in the result.
  // Limits of 1.1 and 0.9 with 33 positions give 0.2 / 32 = 0.00625.
  const double range = ReadBack(Real(v.Rma, 8, v.Drma)) - ReadBack(Real(v.Rmi, 8, v.Drmi));
  // Rounded to a single because the caller compares it with a tap step held as one; as a double it
  // would rarely be equal.
  return static_cast<float>(v.Ntp > 1 ? range / (v.Ntp - 1) : range);
}

// The limits of a transformer adjustment record (revisions before 27) as written: a
// regulation limit of 0 is the format's 1.1 or 0.9, and the minimum is at most the maximum.
struct TAdjustmentLimits {
  std::string Rma, Rmi, Vma, Vmi;
};

// Used both for writing the record and for predicting how it reads back, so the log speaks of the
// very texts in the file.
TAdjustmentLimits AdjustmentLimits(const TControlValues& control, int revision) {
  TControlValues v = control;
  if (v.Vma == 0) v.Vma = 1.1;
  if (v.Vmi == 0) v.Vmi = 0.9;
  if (v.Vmi > v.Vma) v.Vmi = v.Vma;
  // Only the comma form varies the decimals of the regulation limits; the blank form starts with
  // five.
  const bool comma = revision == 26;
  return {Real(v.Rma, 8, v.Drma), Real(v.Rmi, 8, v.Drmi), Real(v.Vma, 8, comma ? Decimals(v.Vma) : 5),
          Real(v.Vmi, 8, comma ? Decimals(v.Vmi) : 5)};
}

// The control type a reader gives the transformer of an adjustment record from the limits
// the record holds.
std::int16_t ControlTypeReadBack(const TAdjustmentLimits& limits) {
  // The texts are parsed instead of using the values, so a limit that was replaced or rounded on
  // the way out counts as the reader sees it.
  return RawAdjustmentControlType(ReadBack(limits.Rma), ReadBack(limits.Rmi), ReadBack(limits.Vma),
                                  ReadBack(limits.Vmi));
}

void TRawWriter::TransformerAdjustments() {
  for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) {
    if (!b->IsInExternalSystem(filter_) || !b->IsTransformer()) continue;
    const int c = b->GetXFType();
    // Only transformers with tap control get a record. LogWhatIsNotHeld makes the same choice when
    // it counts what the others lose, so the two conditions belong together.
    if (c != KyXFTypeLTC && c != KyXFTypeMvar && c != KyXFTypePhase) continue;
    const TXFormer* xf = b->XFData();
    const TControlValues v = ControlValues(*b, Base());
    std::int32_t icont = v.Cont;
    if (xf->GetControlFlag(5) && xf->GetControlFlag(1)) icont = -icont;
    const TAdjustmentLimits limits = AdjustmentLimits(v, revision_);
    const std::string s = Sep();
    // The circuit comes from BranchCircuit again, which gives the same identifier as in the branch
    // section; that is how the reader finds the branch this record belongs to.
    Line(Int(b->GetFromBus()->GetBusNum(), 5) + s + Int(b->GetToBus()->GetBusNum(), 5) + s +
         Id(LeftJustify(BranchCircuit(*b), 2)) + s + Int(icont, 6) + s + limits.Rma + s + limits.Rmi + s + limits.Vma +
         s + limits.Vmi + s + Real(xf->GetTapStep(), 8, 5) + s +
         Int(xf->GetCorrectionTableNumber(), 2) + s + Int(xf->GetXFAuto() == 1 ? 1 : 0, 1) + s +
         Real(xf->GetRLDC(), 8, 5) + s + Real(WrittenXLDC(xf->GetXLDC()), 8, 5));
  }
}

// Returns the eight fields from RMA to XLDC without a comma at either end; the caller writes the
// control code and the regulated bus before them. Regulation limits of 0 stay 0 here, unlike in
// two-winding records.
std::string TRawWriter::ControlPart(const TTRLine* branch) const {
  // Fixed values for a winding without transformer data, so that the record still has its full
  // number of fields.
  if (!branch || !branch->XFData())
    return Real(1.5, 8, 5) + "," + Real(0.51, 8, 5) + "," + Real(1.1, 8, 5) + "," + Real(0.9, 8, 5) + "," +
           Int(33, 3) + "," + Int(0, 2) + "," + Real(0.0, 8, 5) + "," + Real(0.0, 8, 5);
  const TXFormer* xf = branch->XFData();
  const TControlValues v = ControlValues(*branch, Base());
  return Real(v.Rma, 8, v.Drma) + "," + Real(v.Rmi, 8, v.Drmi) + "," + Real(v.Vma, 8, Decimals(v.Vma)) + "," +
         Real(v.Vmi, 8, Decimals(v.Vmi)) + "," + Int(v.Ntp, 3) + "," + Int(xf->GetCorrectionTableNumber(), 2) + "," +
         Real(xf->GetRLDC(), 8, 5) + "," + Real(WrittenXLDC(xf->GetXLDC()), 8, 5);
}

// Writes the four lines of one transformer. The whole ratio and phase shift stand at winding 1,
// and winding 2 is written with a fixed ratio of 1.0.
void TRawWriter::TwoWindingTransformer(const TTRLine& b, const std::string& ckt) {
  const TXFormer* xf = b.XFData();
  const double mag1 = xf ? xf->GetMagnetizingG() : 0;
  // The record has no field for line charging, so it is added to the magnetizing susceptance; the
  // log counts the transformers concerned.
  const double mag2 = (xf ? xf->GetMagnetizingB() : 0) + b.GetB();
  // The 0 in the place of the third bus tells the reader that this is a two-winding record of four
  // lines. The metering field names the end that is not metered, so metering at the from end is
  // written as 2.
  Line(Int(b.GetFromBus()->GetBusNum(), 5) + "," + Int(b.GetToBus()->GetBusNum(), 5) + "," + Int(0, 5) + ",'" + ckt +
       "'," + Int(1, 1) + "," + Int(1, 1) + "," + Int(1, 1) + "," + Real(mag1, 9, 5) + "," + Real(mag2, 9, 5) + "," +
       Int(b.GetMeteredAtFrom() ? 2 : 1, 1) + ",'        '," + Int(b.IsClosed() ? 1 : 0, 1) + Owners(b));
  Line(Real(b.GetR(), 8, 5) + "," + Real(Reactance(b), 8, 5) + "," + Real(Base(), 7, 2));
  // The regulation range of a fixed transformer is in MW or Mvar when its stored values
  // cannot be voltages.
  TControlValues v = ControlValues(b, Base());
  // With stored limits of 0.6 and -0.6 and a base of 100 MVA, the record gets 60 and -60 instead
  // of two impossible voltages.
  if (xf && b.GetXFType() == KyXFTypeFixed &&
      (std::fabs(xf->GetTapMax()) >= 2 || xf->GetRegMax() > 1.5 || xf->GetRegMin() < 0.5)) {
    v.Vma = xf->GetRegMax() * Base();
    v.Vmi = xf->GetRegMin() * Base();
  }
  // This text stays only for a branch without transformer data. Otherwise it is rebuilt from V
  // below, because ControlPart works out its own values and knows neither the rescaled range nor
  // the replaced zeros.
  std::string control = ControlPart(&b);
  if (xf) {
    if (v.Vma == 0) v.Vma = 1.1;
    if (v.Vmi == 0) v.Vmi = 0.9;
    // Needed after the zeros are replaced: a maximum of 0.8 with a minimum of 0 would otherwise go
    // out with 0.9 as the minimum.
    if (v.Vmi > v.Vma) v.Vmi = v.Vma;
    control = Real(v.Rma, 8, v.Drma) + "," + Real(v.Rmi, 8, v.Drmi) + "," + Real(v.Vma, 8, Decimals(v.Vma)) + "," +
              Real(v.Vmi, 8, Decimals(v.Vmi)) + "," + Int(v.Ntp, 3) + "," + Int(xf->GetCorrectionTableNumber(), 2) +
              "," + Real(xf->GetRLDC(), 8, 5) + "," + Real(WrittenXLDC(xf->GetXLDC()), 8, 5);
  }
  std::string line3 = Real(b.GetTap(), 7, 5) + "," + Real(0.0, 7, 3) + "," + Real(b.GetPhase(), 8, 3);
  for (int k = 1; k <= 3; ++k) line3 += "," + Scaled(b.GetRatingMVA(k), 7, 2);
  Line(line3 + "," + Int(v.Cod, 1) + "," + Int(v.Cont, 6) + "," + control);
  Line(Real(1.0, 7, 5) + "," + Real(0.0, 7, 3));
}

// Each winding is a branch from its terminal bus to the star bus. Met is the winding that
// Transformers came upon first; its circuit and owners stand for the whole transformer. The caller
// makes sure that all three windings exist.
void TRawWriter::ThreeWindingTransformer(const T3WXFormer& t, const TTRLine& met, const std::string& ckt) {
  const TTRLine* w[3] = {t.GetPrimary(), t.GetSecondary(), t.GetTertiary()};
  double mag1 = 0;
  double mag2 = 0;
  // The record has one magnetizing admittance, so those of the windings are added up. Nothing is
  // added when the primary has no transformer data.
  if (w[0]->XFData())
    for (const TTRLine* b : w)
      if (b->XFData()) {
        mag1 += b->XFData()->GetMagnetizingG();
        mag2 += b->XFData()->GetMagnetizingB();
      }
  const bool c1 = w[0]->IsClosed();
  const bool c2 = w[1]->IsClosed();
  const bool c3 = w[2]->IsClosed();
  // With one winding open the status names it: 2 for the secondary, 3 for the tertiary, 4 for the
  // primary. The format has no code for two open windings, so that case is written as 0, out of
  // service, like all three open.
  const int stat = c1 && c2 && c3 ? 1 : c1 && c3 && !c2 ? 2 : c1 && c2 && !c3 ? 3 : c2 && c3 && !c1 ? 4 : 0;
  // Names the winding that is not metered: the tertiary if it is metered away from its terminal
  // bus, else the secondary when the primary is metered there, else the primary.
  const int nmetr = !w[2]->GetMeteredAtFrom() ? 3 : w[0]->GetMeteredAtFrom() ? 2 : 1;
  Line(Int(w[0]->GetFromBus()->GetBusNum(), 5) + "," + Int(w[1]->GetFromBus()->GetBusNum(), 5) + "," +
       Int(w[2]->GetFromBus()->GetBusNum(), 5) + ",'" + ckt + "'," + Int(1, 1) + "," + Int(1, 1) + "," + Int(1, 1) +
       "," + Real(mag1, 9, 5) + "," + Real(mag2, 9, 5) + "," + Int(nmetr, 1) + ",'        '," + Int(stat, 1) +
       Owners(met));
  const TBus* star = t.GetStarBus();
  std::string line2;
  for (int p = 0; p < 3; ++p)
    line2 += (p ? "," : "") + Real(t.GetPairValue(true, p), 8, 5) + "," + Real(t.GetPairValue(false, p), 8, 5) + "," +
             Real(Base(), 7, 2);
  // The star bus has no bus record in these revisions, so its voltage travels here. Without a star
  // bus a flat 1.0 at 0 degrees is written.
  line2 += "," + Double(star ? star->GetVoltPU() : 1.0, 7, 5) + "," +
           Degrees(star ? star->GetAngleRad() : 0.0, 8, 3);
  Line(line2);
  if (revision_ < 30) ++windingsWithoutControl_;
  const float nominal[3] = {t.Data().NominalKV1, t.Data().NominalKV2, t.Data().NominalKV3};
  for (int k = 0; k < 3; ++k) {
    const TTRLine& b = *w[k];
    std::string line = Real(b.GetTap(), 7, 5) + "," + Real(nominal[k], 7, 3) + "," + Real(b.GetPhase(), 8, 3);
    for (int r = 1; r <= 3; ++r) line += "," + Scaled(b.GetRatingMVA(r), 7, 2);
    // Before revision 30 only the primary's line has control fields; the lines of the other
    // windings end after the ratings.
    if (k == 0 || revision_ >= 30) {
      const TControlValues v = ControlValues(b, Base());
      line += "," + Int(v.Cod, 1) + "," + Int(v.Cont, 6) + "," + ControlPart(&b);
    }
    Line(line);
  }
}

void TRawWriter::Transformers() {
  // A three-winding transformer turns up once for each of its windings in the branch list. The set
  // lets only the first one write the record.
  std::set<const T3WXFormer*> written;
  for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) {
    if (!b->IsInExternalSystem(filter_) || !b->IsTransformer()) continue;
    const std::string ckt = LeftJustify(BranchCircuit(*b), 2);
    const T3WXFormer* t = b->GetThreeWindingXF();
    // A transformer missing a winding cannot fill the record. Its branches fall through to
    // two-winding records, and Buses then writes the star bus if it is the tertiary that is
    // missing.
    if (t && t->GetTertiary() && t->GetPrimary() && t->GetSecondary()) {
      if (written.insert(t).second) ThreeWindingTransformer(*t, *b, ckt);
      continue;
    }
    TwoWindingTransformer(*b, ckt);
  }
}

// ---- Areas, zones, transfers, owners and multi-section lines ----

void TRawWriter::Areas() {
  for (TArea* area : case_.Areas()) {
    // The bus counts are those Write takes just before this section; without them the filter would
    // judge by old numbers.
    if (filter_ != 0 && area->GetLastBusCount() < 1) continue;
    // A record of area 0 would end the section (and the file would be read one section
    // off): the format has no area 0.
    if (area->GetNumber() < 1) continue;
    const std::string s = Sep();
    Line(Int(area->GetNumber(), 4) + s + Int(area->GetSlackBus() ? area->GetSlackBus()->GetBusNum() : 0, 5) + s +
         Scaled(area->GetTotalScheduledInterchange(), 10, 3) + s +
         Scaled(area->GetACETolerance(), 10, 3) + s + "'" +
         LeftJustify(Cut(area->GetName(), Blank() ? 8 : width_), Blank() ? 8 : width_) + "'");
  }
}

void TRawWriter::Zones() {
  for (TZone* zone : case_.Zones()) {
    if (filter_ != 0 && zone->GetLastBusCount() < 1) continue;
    Line(Int(zone->GetNumber(), 4) + Sep() + "'" + LeftJustify(Cut(zone->GetName(), 8), 8) + "'");
  }
}

void TRawWriter::Transfers() {
  // Write has set the day and time to the start of the study, so the transfers are those in force
  // at that moment.
  const int day = TTesSimulationOptions::getCurrentDay();
  const double time = static_cast<double>(TTesSimulationOptions::getCurrentTime());
  const auto record = [&](std::int32_t from, std::int32_t to, const std::string& id, double mw) {
    Line(Int(from, 4) + Sep() + Int(to, 4) + Sep() + Id(id) + Sep() + Scaled(mw, 9, 2));
  };
  if (filter_ >= 0)
    for (const auto& t : case_.MWTransactions()) {
      const TArea* a = t->GetFirstArea();
      const TArea* b = t->GetSecondArea();
      if (!a || !b) continue;
      if (filter_ >= 1 && (a->GetLastBusCount() < 1 || b->GetLastBusCount() < 1)) continue;
      // A transaction outside its period is left out instead of being written with 0 MW.
      if (!t->IsActive(day, time)) continue;
      record(a->GetNumber(), b->GetNumber(), std::string(1, t->GetID()), t->GetScheduledMW(day, time));
    }
  for (TArea* area : case_.Areas()) {
    if (area->GetLastBusCount() < 1) continue;
    for (TStudyTrans* t : area->StudyTransactions()) {
      const TArea* other = t->GetExportingArea() == area ? t->GetImportingArea() : t->GetExportingArea();
      // The test on the numbers lets only the lower-numbered area write, so a transaction listed
      // under both of its areas comes out once. It also drops one whose two areas have the same
      // number.
      if (!t->GetEnabled() || !other || other->GetLastBusCount() < 1 || area->GetNumber() >= other->GetNumber())
        continue;
      const std::string id = TrimBlank(t->GetID());
      // The identifier of a transfer is one character: "AB" is cut to "A", and an empty one
      // becomes "1".
      record(area->GetNumber(), other->GetNumber(), id.empty() ? std::string("1") : id.substr(0, 1),
             t->GetScheduledMW());
    }
  }
}

void TRawWriter::OwnerData() {
  const TOwnersList& owners = case_.Owners();
  for (int i = 0; i < owners.Count(); ++i) {
    const TOwnerObject* owner = owners.GetOwner(i);
    // A record that begins with 0 would be read as the end of the section.
    if (!owner || owner->GetNumber() < 1) continue;
    std::string name = owner->GetName();
    // A single quote inside the name would end the quoted field early and shift what follows.
    std::erase(name, '\'');
    Line(Int(owner->GetNumber(), 5) + (Blank() ? " '" : ",'") + Cut(name, width_) + "'");
  }
}

void TRawWriter::MultiSectionLines() {
  // The line's identifier begins with "&"; each section's circuit is written as the branch
  // has it, so that the reader finds the section again.
  const auto withAmpersand = [](std::string id) {
    id = TrimBlank(id);
    // Added only when missing, so "1" becomes "&1" and "&1" stays as it is.
    if (id.empty() || id.front() != '&') id.insert(0, "&");
    return LeftJustify(id, 2);
  };
  for (TMSLine* line = case_.FirstMSLine(); line; line = line->NextMSLine()) {
    // Under a filter a line needs at least one external bus and fewer than ten dummy buses;
    // without a filter there is no limit on either.
    if (filter_ != 0 && !(filter_ >= 1 && line->HasExternalBus() && line->GetDummyBusCount() < 10)) continue;
    if (!line->GetFromBus() || !line->GetToBus()) continue;
    const int sign = revision_ >= 31 || line->GetMeteredAtFrom() ? 1 : -1;
    const std::string s = Sep();
    std::string text = Int(line->GetFromBus()->GetBusNum(), 5) + s + Int(sign * line->GetToBus()->GetBusNum(), 6) +
                       s + Id(withAmpersand(line->GetCircuit()));
    if (revision_ >= 31) text += "," + Int(line->GetMeteredAtFrom() ? 1 : 2, 1);
    const int dummies = line->GetDummyBusCount();
    // A line with N dummy buses has N + 1 sections. Up to revision 26 the circuits alternate with
    // the buses: for two dummies circuit, bus, circuit, bus, circuit, the last one written after
    // the loop. Later revisions list the buses alone.
    for (int k = 1; k <= dummies; ++k) {
      const TBus* dummy = line->GetBus(k);
      if (revision_ <= 26) text += s + Id(LeftJustify(TrimBlank(line->GetSectionCircuit(k)), 2));
      text += s + Int(dummy ? dummy->GetBusNum() : 0, 5);
    }
    if (revision_ <= 26) text += s + Id(LeftJustify(TrimBlank(line->GetSectionCircuit(dummies + 1)), 2));
    Line(text);
  }
}

// ---- Switched shunts and correction tables ----

void TRawWriter::SwitchedShunts() {
  for (TBus* bus : case_.Buses()) {
    if (!bus->HasSwitchedShunts() || !BusWritten(*bus)) continue;
    // One record per bus. Shunts passed over here are handled by Buses before revision 31 and by
    // FixedShunts from then on.
    TSwitchedSHunt* shunt = DesignatedShunt(*bus);
    if (!shunt) continue;
    // Without a regulated bus the shunt's own bus number is written and the log gets a message;
    // the record is not dropped. A shunt that does regulate its own bus is written with 0.
    std::int32_t swrem = bus->GetBusNum();
    if (!shunt->GetRegBus()) {
      AddColoredMessageToLog(UTF8ToWide("Error : Regulating Shunt " + std::to_string(bus->GetBusNum()) +
                                        " does not have a regulated bus"),
                             TTesSolutionOptions::getLogColorLogging(kShuntMessageColour), false);
    } else {
      swrem = shunt->GetRegBus() == bus ? 0 : shunt->GetRegBus()->GetBusNum();
    }
    const double cmin = shunt->GetContinuousMin();
    const double cmax = shunt->GetContinuousMax();
    double binit = 0;
    int modsw = 0;
    // Before revision 32 the record has no status field, so a shunt out of service is written with
    // mode 0 and no initial Mvar. From 32 on the status is stated and the real values are kept.
    if (shunt->GetStatusByte() != 0 || revision_ >= 32) {
      binit = shunt->GetNominalMvar();
      // A continuous range decides for mode 2 whatever the control mode says. Without one, modes
      // above 2 are written as 2.
      modsw = cmin != 0 || cmax != 0 ? 2 : std::min<int>(shunt->GetControlMode(), 2);
    }
    double vhi = shunt->GetVHigh();
    double vlo = shunt->GetVLow();
    // Continuous control holds one voltage, so both limits get the target: 1.02 within 1.00 to
    // 1.05 writes 1.02 twice. The limits are put in order first because std::clamp requires its
    // lower bound not to exceed the upper.
    if (modsw == 2) {
      const double target = std::clamp<double>(shunt->GetDesiredValue(0), std::min(vlo, vhi), std::max(vlo, vhi));
      vhi = target;
      vlo = target;
    }
    // Blocks of 10 or more steps are split while fewer than 8 blocks are held.
    std::vector<TSwitchedShuntBlock> blocks = shunt->GetBlocks();
    bool split = false;
    // The remainder goes in right behind its block and is looked at in the next pass, so 25 steps
    // become 9, 9 and 7. The step size is copied along, so the total Mvar stays the same. At 8
    // blocks the splitting stops and a longer block is written whole.
    for (std::size_t i = 0; i < blocks.size(); ++i)
      if (blocks[i].Steps >= 10 && blocks.size() < 8) {
        TSwitchedShuntBlock rest = blocks[i];
        rest.Steps = static_cast<std::int16_t>(blocks[i].Steps - 9);
        blocks[i].Steps = 9;
        blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
        split = true;
      }
    if (split) shunt->SetBlocks(blocks);
    const std::size_t n = blocks.size();
    double lo = 0;
    double hi = 0;
    bool added = false;
    // The continuous range is written as extra blocks of one step: its negative part before the
    // stepped blocks, its positive part after them. A range on both sides of 0 needs two free
    // places among the 8, hence the limit of 7; a range on one side needs one. Where there is no
    // room, the range is left out.
    if (cmin < 0 && cmax > 0) {
      lo = cmin, hi = cmax, added = n < 7;
    } else if ((cmin < 0 && cmax == 0) || (cmin == 0 && cmax > 0)) {
      lo = cmin, hi = cmax, added = n < 8;
    } else if (cmin > 0 && cmax >= 0) {
      hi = std::max(cmin, cmax), added = n < 8;
    } else if (cmin <= 0 && cmax < 0) {
      lo = std::min(cmin, cmax), added = n < 8;
    }
    const std::string s = Sep();
    const std::string rmidnt = "'        ',";
    std::string line = Int(bus->GetBusNum(), 5) + s + Int(modsw, 1);
    if (revision_ >= 32) {
      // Only these revisions state the status in the record, which is why the initial Mvar is kept
      // for shunts out of service.
      line += ",0," + Int(shunt->GetStatusByte(), 1) + "," + Real(vhi, 7, 5) + "," + Real(vlo, 7, 5) + "," +
              Int(swrem, 5) + "," + Real(shunt->GetRemotePercent(), 5, 1) + "," + rmidnt;
    } else {
      line += s + Real(vhi, 7, 5) + s + Real(vlo, 7, 5) + s + Int(swrem, 5) + s;
      if (revision_ >= 30) line += Real(shunt->GetRemotePercent(), 5, 1) + "," + rmidnt;
      if (revision_ == 29) line += rmidnt;
    }
    line += Scaled(binit, 8, 2);
    const auto block = [&](int steps, double b) { line += s + Int(steps, 2) + s + Scaled(b, 7, 2); };
    if (added && lo < 0) block(1, lo);
    // A shunt with neither blocks nor a range gets one block of its initial Mvar, so that the
    // record never ends without a block.
    if (n > 0 || (added && (lo < 0 || hi > 0))) {
      for (const TSwitchedShuntBlock& b : blocks) block(b.Steps, b.MvarPerStep);
    } else {
      block(1, binit);
    }
    if (added && hi > 0) block(1, hi);
    Line(line);
  }
}

void TRawWriter::CorrectionTables() {
  std::set<std::int32_t> used;
  // The set is filled only under a filter; an unfiltered write takes each table and never looks at
  // it.
  if (filter_ > 0)
    for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch())
      if (b->XFData() && b->IsInExternalSystem(filter_)) used.insert(b->XFData()->GetCorrectionTableNumber());
  TXFCorrectionList& tables = case_.XFCorrections();
  for (int i = 0; i < tables.Count(); ++i) {
    TXFCorrection* table = tables.Get(i);
    if (!table) continue;
    if (filter_ != 0 && !(filter_ >= 1 && used.count(table->GetNumber()))) continue;
    // A record has room for 11 points, so a longer table is reduced before its line is built.
    if (table->PointCount() >= 12) table->ResampleTo11Points();
    std::string line = Int(table->GetNumber(), 2);
    double last = -std::numeric_limits<double>::infinity();
    for (int p = 1; p <= table->PointCount(); ++p) {
      const double t = table->GetPointPosition(p).value_or(0);
      // Positions have to rise strictly. The record ends at the first that does not: of 0.9, 1.0,
      // 1.0, 1.1 only the first two points are written.
      if (p > 1 && !(t > last)) break;
      last = t;
      line += Sep() + Real(t, 7, 2) + Sep() + Real(table->GetPointFactor(p).value_or(0), 7, 5);
    }
    Line(line);
  }
}

// ---- DC and FACTS ----

void TRawWriter::DCLines() {
  int k = 0;
  for (TDCLine* line : case_.DCLines()) {
    // Counted before the tests below, so the number written up to revision 30 is the line's place
    // in the case and does not shift when a filter drops others.
    ++k;
    if (!line) continue;
    const TBus* rectifier = line->GetRectifierBus();
    const TBus* inverter = line->GetInverterBus();
    const bool re = rectifier && rectifier->IsExternal();
    const bool ie = inverter && inverter->IsExternal();
    // Filter 1 asks for both ends to be external, filter 2 for at least one.
    if (!(filter_ == 0 || (filter_ == 1 && re && ie) || (filter_ == 2 && (re || ie)))) continue;
    // A step that is not above 0 is replaced by 0.00625 on the line itself; the negated test
    // catches NaN as well.
    for (int end = 0; end < 2; ++end)
      if (!(line->GetTapStep(end) > 0)) line->SetTapStep(end, 0.00625);
    const std::string s = Sep();
    std::string first;
    if (revision_ >= 31)
      first = "'" + LeftJustify(Cut(line->GetName(), width_), width_) + "'";
    else
      first = Int(k, 3);
    first += s + Int(line->GetMode(), 2) + s + Real(line->GetResistance(), 11, 4) + s +
             Real(line->GetSignedSetpoint(), 11, 2) + s + Real(line->GetScheduledVoltage(), 11, 2) + s +
             Real(line->GetModeSwitchVoltage(), 11, 2) + s + Real(line->GetCompoundingResistance(), 11, 4) + s +
             Real(line->GetMargin(), 11, 5) + s + std::string(1, line->GetMeteredEnd()) + s +
             Real(line->GetMinCompoundedVoltage(), 11, 2);
    if (!Blank()) first += "," + Int(line->GetCCCIterationLimit(), 4) + "," + Real(line->GetCCCAcceleration(), 7, 5);
    Line(first);
    // The order is fixed: the rectifier's line comes first and the inverter's second, and nothing
    // in them says which is which.
    for (int end = 0; end < 2; ++end) {
      const TBus* bus = end == 0 ? rectifier : inverter;
      std::string c = Int(bus ? bus->GetBusNum() : 0, 6) + s + Int(line->GetBridges(end), 3) + s +
                      Real(line->GetAngleMax(end), 6, 2) + s + Real(line->GetAngleMin(end), 6, 2) + s +
                      Real(line->GetCommutatingResistance(end), 8, 4) + s +
                      Real(line->GetCommutatingReactance(end), 8, 4) + s + Real(line->GetBaseAC(end), 7, 1) + s +
                      Real(line->GetRatio(end), 8, 5) + s + Real(line->GetTap(end), 8, 5) + s +
                      Real(line->GetTapMax(end), 8, 5) + s + Real(line->GetTapMin(end), 8, 5) + s +
                      Real(line->GetTapStep(end), 8, 5) + s + Int(line->GetMeasuringBusNumber(end), 6) + s +
                      Int(line->GetWindingFromNumber(end), 6) + s + Int(line->GetWindingToNumber(end), 6) + s +
                      Int(line->GetWindingCircuit(end), 2);
      if (!Blank()) c += "," + Real(line->GetCapacitorReactance(end), 8, 5);
      Line(c);
    }
  }
}

void TRawWriter::MultiTerminalDC() {
  for (const auto& owned : case_.MTDCRecords()) {
    TMultiTerminalDC* record = owned.get();
    // Has to come before the head line, so that the counts and the records are taken from the
    // record in its prepared state.
    undo_.Prepare(*record);
    const std::string s = Sep();
    // From revision 31 the name leads the record and an empty one would end the section: a
    // record without a name is written under its number.
    std::string name = TrimBlank(record->GetName());
    if (name.empty()) name = std::to_string(record->GetNumber());
    std::string head = revision_ >= 31 ? "'" + name + "'" : Int(record->GetNumber(), 2);
    // A record has no terminators inside, so these three counts are what tells a reader how many
    // converter, bus and line records follow. The loops below have to write exactly as many.
    head += s + Int(record->Converters().Count(), 2) + s + Int(record->Buses().Count(), 2) + s +
            Int(record->Lines().Count(), 2) + s + Int(record->GetMode(), 2) + s +
            Int(record->GetControlBusNumber(true), 5) + s + Real(record->GetModeSwitchVoltage(), 10, 2) + s +
            Int(record->GetAltControlBusNumber(), 5);
    Line(head);
    for (const auto& c : record->Converters())
      Line(Int(c->GetACBus() ? c->GetACBus()->GetBusNum() : 0, 5) + s + Int(c->GetBridges(), 2) + s +
           Real(c->GetAngleMax(), 5, 2) + s + Real(c->GetAngleMin(), 5, 2) + s + Real(c->GetRc(), 7, 4) + s +
           Real(c->GetXc(), 7, 4) + s + Real(c->GetBaseAC(), 6, 1) + s + Real(c->GetRatio(), 7, 5) + s +
           Real(c->GetTap(), 7, 5) + s + Real(c->GetTapMax(), 7, 5) + s + Real(c->GetTapMin(), 7, 5) + s +
           Real(c->GetTapStep(), 7, 5) + s + Real(c->GetSetpoint(true), 9, 2) + s +
           Real(c->GetParticipationFactor(), 7, 4) + s + Real(c->GetMargin(), 9, 5) + s + Int(c->GetCode(), 2));
    for (const auto& b : record->Buses()) {
      std::string line = Int(b->GetNumber(), 3) + s + Int(b->GetACBus() ? b->GetACBus()->GetBusNum() : 0, 5) + s +
                         Int(b->GetAreaNum(), 4) + s + Int(b->GetZoneNum(), 4) + s + "'" +
                         LeftJustify(Cut(b->GetName(), width_), width_) + "'" + s + Int(b->GetSecondNumber(), 2) + s +
                         Real(b->GetGroundResistance(), 9, 4);
      if (!Blank())
        line += "," + Int(1, 4);
      else if (revision_ == 25)
        line += " " + Int(b->GetOwnerNum(), 4);
      Line(line);
    }
    for (const auto& l : record->Lines()) {
      const bool meteredFrom = l->GetMeteredEnd() != 0;
      std::int32_t jdc = l->GetToBusNumber();
      // The same sign rule as for AC branches: before revision 31 a negative to bus means that the
      // line is metered there.
      if (revision_ < 31 && !meteredFrom) jdc = -jdc;
      std::string line = Int(l->GetFromBusNumber(), 3) + s + Int(jdc, 3) + s + "'" + std::string(1, l->GetCircuit()) +
                         "'" + s;
      if (revision_ >= 31) line += Int(meteredFrom ? 1 : 2, 1) + ",";
      line += Real(l->GetR(), 10, 4) + s + Real(l->GetInductance(), 9, 2);
      Line(line);
    }
    // Must run inside the loop, as the guard remembers only the latest record.
    undo_.Restore();
  }
}

void TRawWriter::Facts() {
  for (const auto& device : case_.FactsDevices()) {
    const TFactsDeviceData& d = device->Data();
    // Up to revision 30 a device is known by its number, from 31 on by its name, padded or cut to
    // 12 characters.
    std::string line = revision_ >= 31 ? "'" + Fit(device->GetName(), 12) + "'" : Int(d.Number, 3);
    line += "," + Int(d.SendingBus, 5) + "," + Int(d.TerminalBus, 5) + "," + Int(d.Mode, 1) + "," +
            Real(d.TerminalMW, 7, 2) + "," + Real(d.TerminalMvar, 7, 2) + "," + Real(d.VoltageSetpoint, 7, 5) + "," +
            Real(d.ShuntCurrentMax, 8, 3) + "," + Real(d.TransferMWMax, 7, 2) + "," +
            Real(d.TerminalVoltageMin, 7, 5) + "," + Real(d.TerminalVoltageMax, 7, 5) + "," +
            Real(d.SeriesVoltageMax, 7, 5) + "," + Real(d.SeriesCurrentMax, 8, 3) + "," + Real(d.SeriesReactance, 8, 5);
    // The remaining fields depend on the revision and their order is fixed: the remote percentage
    // from 30 on comes before the owner, the constants from 27 on and the reference code from 29
    // on after it.
    if (revision_ >= 30) line += "," + Real(device->GetRemotePercent(), 5, 1);
    line += "," + Int(d.Owner, 3);
    if (revision_ >= 27) line += "," + Real(d.Constant1, 8, 4) + "," + Real(d.Constant2, 8, 4);
    if (revision_ >= 29) line += "," + Int(d.ReferenceCode, 1);
    Line(line);
  }
}

// ---- The frame ----

void TRawWriter::Write() {
  base_ = GetSBase();
  // Bus names have 8 characters before revision 30 and 12 from then on. Set here because the
  // cutting of names, the sections and the log all use it.
  width_ = revision_ < 30 ? 8 : 12;
  undo_.SwitchOffRawLoadTransactions();
  undo_.ShortenBusNames(width_);
  // Buses looks at the connections of each bus to find isolated ones and the transformer behind a
  // star bus.
  case_.CreateBusConnections();
  DetermineXFRegulatedBusSidesKeepingGroups(case_, true, 2);
  // A study transaction is in force between areas of one island: the islands are needed.
  for (const TArea* area : case_.Areas())
    if (area->StudyTransactionCount() > 0) {
      case_.DetermineIslands(false, false);
      break;
    }
  int day = 0;
  // Fills in Day as well, so it has to run before the day is set.
  const double time = WrapSecondsToDay(TTesSimulationOptions::getStartDay(), day, GetSimulationClock());
  std::string message;
  TTesSimulationOptions::setCurrentTime(time, message);
  TTesSimulationOptions::setCurrentDay(day, message);

  Header();
  Buses();
  // An empty section still gets its terminator. Revisions 26 and 27 come to 15 of them and 29 and
  // 30 to 16, the numbers DetectPTIRawRevision goes by.
  Terminator("0", "0 / END OF BUS DATA, BEGIN LOAD DATA");
  if (revision_ >= 24) {
    Loads();
    Terminator("0", revision_ >= 31 ? "0 / END OF LOAD DATA, BEGIN FIXED SHUNT DATA"
                                    : "0 / END OF LOAD DATA, BEGIN GENERATOR DATA");
  }
  if (revision_ >= 31) {
    FixedShunts();
    Line("0 / END OF FIXED SHUNT DATA, BEGIN GENERATOR DATA");
  }
  Generators();
  Terminator("0", "0 / END OF GENERATOR DATA, BEGIN BRANCH DATA");
  Branches();
  Terminator(" 0", "0 / END OF BRANCH DATA, BEGIN TRANSFORMER DATA");
  if (revision_ < 27)
    TransformerAdjustments();
  else
    Transformers();
  Terminator("0", "0 / END OF TRANSFORMER DATA, BEGIN AREA DATA");
  // Areas, Zones, Transfers and the log all rely on these counts, so they are taken before the
  // first of these sections. Under a filter only external buses count.
  for (TArea* area : case_.Areas()) area->CountBuses(filter_ >= 1);
  for (TZone* zone : case_.Zones()) zone->CountBuses(filter_ >= 1);
  Areas();
  Terminator("0", "0 / END OF AREA DATA, BEGIN TWO-TERMINAL DC DATA");
  DCLines();
  Terminator("0", revision_ <= 27 ? "0 / END OF TWO-TERMINAL DC DATA, BEGIN SWITCHED SHUNT DATA"
                                  : "0 / END OF TWO-TERMINAL DC DATA, BEGIN VOLTAGE SOURCE CONVERTER DATA");
  // The section is always empty, yet its terminator must stand, or the next section would be read
  // as converter data.
  if (revision_ >= 29)
    Line(revision_ <= 30 ? "0 / END OF VOLTAGE SOURCE CONVERTER DATA, BEGIN SWITCHED SHUNT DATA"
                         : "0 / END OF VOLTAGE SOURCE CONVERTER DATA, BEGIN IMPEDANCE CORRECTION DATA");
  // Switched shunts stand before the correction tables up to revision 30 and move to the end of
  // the file from 31 on. The two conditions exclude each other, so they are written once.
  if (revision_ <= 30) {
    SwitchedShunts();
    Terminator("0", "0 / END OF SWITCHED SHUNT DATA, BEGIN IMPEDANCE CORRECTION DATA");
  }
  CorrectionTables();
  Terminator("0", "0 / END OF IMPEDANCE CORRECTION DATA, BEGIN MULTI-TERMINAL DC DATA");
  MultiTerminalDC();
  Terminator("0", "0 / END OF MULTI-TERMINAL DC DATA, BEGIN MULTI-SECTION LINE DATA");
  MultiSectionLines();
  Terminator("0", "0 / END OF MULTI-SECTION LINE DATA, BEGIN ZONE DATA");
  Zones();
  Terminator("0", "0 / END OF ZONE DATA, BEGIN INTER-AREA TRANSFER DATA");
  Transfers();
  Terminator("0", "0 / END OF INTER-AREA TRANSFER DATA, BEGIN OWNER DATA");
  if (revision_ >= 25) {
    OwnerData();
    Terminator("0", "0 / END OF OWNER DATA, BEGIN FACTS CONTROL DEVICE DATA");
  }
  if (revision_ >= 26) {
    Facts();
    Line(revision_ <= 30 ? "0 / END OF FACTS CONTROL DEVICE DATA"
                         : "0 / END OF FACTS CONTROL DEVICE DATA, BEGIN SWITCHED SHUNT DATA");
  }
  if (revision_ >= 31) {
    SwitchedShunts();
    Line("0 / END OF SWITCHED SHUNT DATA");
  }
  if (revision_ >= 32) Line("Q");
  // Must come before the log, which measures bus names to count those that were cut; with the
  // short names still in place it would find none.
  undo_.Undo();
  LogWhatIsNotHeld();
}

// Writes nothing to the file. Some counts were gathered by the sections on the way; the others are
// worked out here by repeating the conditions of those sections, so a change to what a section
// writes has to be followed here.
void TRawWriter::LogWhatIsNotHeld() const {
  const auto line = [this](const std::string& text) {
    const std::u16string wide = UTF8ToWide("RAW revision " + std::to_string(revision_) + ": " + text);
    // The caller's own log takes the lines when there is one, else they go to the general message
    // log.
    if (log_)
      log_->AddLine(wide, false);
    else
      AddMessageToLog(wide, false);
  };
  std::vector<const TGen*> units;
  for (const TGen* gen : case_.Gens())
    if (gen->GetBus() && BusWritten(*gen->GetBus())) units.push_back(gen);
  for (const std::string& text : UnitControlsNotHeldLines(units, "")) line(text);
  if (tinyReactances_ > 0)
    line(std::to_string(tinyReactances_) + (tinyReactances_ == 1 ? " branch has" : " branches have") +
         " a reactance below 0.00001 pu, which the format does not take: written as the 0.00001 pu it is solved with");
  int ownLimits = 0;
  for (const TBus* bus : case_.Buses())
    if (BusWritten(*bus) && bus->GetUseOwnLimits()) ++ownLimits;
  if (ownLimits > 0)
    line("the voltage limits of " + std::to_string(ownLimits) + (ownLimits == 1 ? " bus were" : " buses were") +
         " not written (the revisions written have no voltage limits of a bus)");
  if (windingsWithoutControl_ > 0)
    line("the tap control of the secondary and tertiary windings of " + std::to_string(windingsWithoutControl_) +
         (windingsWithoutControl_ == 1 ? " three-winding transformer was" : " three-winding transformers were") +
         " not written (revisions before 30 hold the primary's only)");
  if (magnetizedAsLineShunts_ > 0)
    line("the magnetizing admittance of " + std::to_string(magnetizedAsLineShunts_) +
         (magnetizedAsLineShunts_ == 1 ? " transformer was written in the line shunt of its from end"
                                       : " transformers was written in the line shunts of their from ends") +
         " (revisions before 27 hold no magnetizing admittance)");
  // The records write 1.1 and 0.9 for a tap or regulation limit of 0, and from revision 27
  // a tap step as the number of tap positions, 33 for a step of 0 (read back as a 32nd of
  // the tap range). Before revision 27 only a transformer with tap control has an adjustment
  // record, which states the control type by its limits alone; the others are read back with
  // the limits a new transformer gets, and without a regulated bus.
  int zeroLimits = 0;
  int zeroSteps = 0;
  int stepsOfPositions = 0;
  int charged = 0;
  int fixedLimits = 0;
  int fixedRegulated = 0;
  int retyped = 0;
  for (const TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) {
    const TXFormer* xf = b->XFData();
    if (!xf || !b->IsInExternalSystem(filter_)) continue;
    const T3WXFormer* t = b->GetThreeWindingXF();
    // True only for a winding that goes out in a three-winding record, by the same test that
    // Transformers uses. The windings of an incomplete transformer count as two-winding ones.
    const bool star = revision_ >= 27 && t && t->GetPrimary() && t->GetSecondary() && t->GetTertiary();
    const int c = b->GetXFType();
    const bool controlled = c == KyXFTypeLTC || c == KyXFTypeMvar || c == KyXFTypePhase;
    // These transformers get no adjustment record. The defaults are cast to single because the
    // limits are held so: 1.1 as a double does not equal 1.1 as a single, and untouched limits
    // would be counted as lost.
    if (revision_ < 27 && !controlled) {
      if (xf->GetTapMax() != static_cast<float>(KyXFDefaultTapMax) ||
          xf->GetTapMin() != static_cast<float>(KyXFDefaultTapMin) ||
          xf->GetRegMax() != static_cast<float>(KyXFDefaultRegMax) ||
          xf->GetRegMin() != static_cast<float>(KyXFDefaultRegMin) ||
          xf->GetTapStep() != static_cast<float>(KyXFDefaultTapStep))
        ++fixedLimits;
      if (xf->GetRegBus()) ++fixedRegulated;
      continue;
    }
    // In revisions 27 to 29 the secondary and tertiary write no control fields; the counter raised
    // by ThreeWindingTransformer already covers them.
    if (revision_ >= 27 && star && b != t->GetPrimary() && revision_ < 30) continue;
    // An Mvar transformer with limits of 20 and 19.5 Mvar is such a case: the range of 0.5 is at
    // most 1.001, so it reads back as an LTC.
    if (revision_ < 27 && b->IsTransformer() &&
        ControlTypeReadBack(AdjustmentLimits(ControlValues(*b, Base()), revision_)) != c)
      ++retyped;
    // A winding of a three-winding record writes its regulation limits as they are.
    if (xf->GetTapMax() == 0 || xf->GetTapMin() == 0 || (!star && (xf->GetRegMax() == 0 || xf->GetRegMin() == 0)))
      ++zeroLimits;
    // A step of 0 has its own message and is kept out of the next count. That one takes steps that
    // do not divide the range: 0.006 over 0.2 rounds to 33 steps, or 34 positions, and reads back
    // as about 0.00606.
    if (revision_ >= 27 && xf->GetTapStep() == 0) ++zeroSteps;
    else if (revision_ >= 27 && StepReadBack(ControlValues(*b, Base())) != xf->GetTapStep()) ++stepsOfPositions;
    // A two-winding record holds no charging: it goes into the magnetizing susceptance.
    if (revision_ >= 27 && !star && b->GetB() != 0) ++charged;
  }
  if (zeroLimits > 0)
    line("the tap or regulation limits of 0 of " + std::to_string(zeroLimits) +
         (zeroLimits == 1 ? " transformer were" : " transformers were") +
         " written as 1.1 and 0.9 (the format's limits where none is given)");
  if (zeroSteps > 0)
    line((zeroSteps == 1 ? "the tap step of 0 of 1 transformer was"
                         : "the tap steps of 0 of " + std::to_string(zeroSteps) + " transformers were") +
         " written as 33 tap positions, read back as a 32nd of the tap range (revisions from 27 hold the number of tap "
         "positions, not the step)");
  if (stepsOfPositions > 0)
    line((stepsOfPositions == 1 ? "the tap step of 1 transformer was"
                                : "the tap steps of " + std::to_string(stepsOfPositions) + " transformers were") +
         " written as numbers of tap positions, which give back the step that divides the tap range evenly "
         "(revisions from 27 hold the number of tap positions, not the step)");
  if (charged > 0)
    line("the line charging of " + std::to_string(charged) + (charged == 1 ? " transformer was" : " transformers was") +
         " written in the magnetizing susceptance (transformer records hold no line charging)");
  if (revision_ < 27) {
    int threeWinding = 0;
    // A transformer is counted by its primary, so each one counts once though all its windings are
    // written as branches.
    for (const auto& t : case_.ThreeWindingXFs())
      if (t->GetPrimary() && t->GetPrimary()->IsInExternalSystem(filter_)) ++threeWinding;
    if (threeWinding > 0)
      line(std::to_string(threeWinding) +
           (threeWinding == 1 ? " three-winding transformer was" : " three-winding transformers were") +
           " written as its windings and star bus (revisions before 27 have no three-winding records)");
    if (fixedLimits > 0)
      line("the tap and regulation limits of " + std::to_string(fixedLimits) +
           (fixedLimits == 1 ? " transformer" : " transformers") +
           " without tap control were not written (revisions before 27 hold them in transformer adjustment records, "
           "which transformers with tap control have)");
    if (retyped > 0)
      line((retyped == 1 ? "the control type of 1 transformer was" : "the control types of " + std::to_string(retyped) +
                                                                        " transformers were") +
           " not written: " + (retyped == 1 ? "its" : "their") +
           " limits read back as another type (revisions before 27 give the type by the limits: a tap "
           "range above 1 a phase shifter, else a regulation range of at most 1.001 an LTC, else an Mvar transformer)");
    if (fixedRegulated > 0)
      line("the regulated buses of " + std::to_string(fixedRegulated) +
           (fixedRegulated == 1 ? " transformer" : " transformers") +
           " without tap control were not written (revisions before 27 hold them in transformer adjustment records, "
           "which transformers with tap control have)");
  }
  if (revision_ == 23) {
    int folded = 0;
    int open = 0;
    for (const TBus* bus : case_.Buses()) {
      if (!BusWritten(*bus)) continue;
      // Loads are counted one by one here, while the loads written as constant power are counted
      // by bus, as the two messages say.
      open += static_cast<int>(std::count_if(bus->Loads().begin(), bus->Loads().end(),
                                             [](const TBusLoad* load) { return !load->GetStatus(); }));
      if (bus->HasVoltageDependentLoadInService()) ++folded;
    }
    if (folded > 0)
      line("the loads of " + std::to_string(folded) + (folded == 1 ? " bus were" : " buses were") +
           " written as constant power at the bus voltage (revision 23 holds a bus's load as MW and Mvar)");
    if (open > 0)
      line(std::to_string(open) + (open == 1 ? " load out of service was" : " loads out of service were") +
           " not written (revision 23 holds a bus's load in service only)");
  }
  if (revision_ < 26 && !case_.FactsDevices().empty())
    line(std::to_string(case_.FactsDevices().size()) + " FACTS devices were not written (revisions before 26 have none)");
  if (revision_ < 31) {
    // The shunts of a bus that no switched shunt or FACTS record writes go into the bus's
    // shunt when in service (as Buses does) and are lost when not.
    int folded = 0;
    int lost = 0;
    for (const TBus* bus : case_.Buses()) {
      if (!BusWritten(*bus)) continue;
      const TSwitchedSHunt* facts = FactsShunt(*bus);
      const TSwitchedSHunt* designated = DesignatedShunt(*bus);
      for (const TSwitchedSHunt* s : bus->SwitchedShunts()) {
        // Has to match the test in Buses, or the log would report shunts as folded that have a
        // record of their own.
        if (s == facts || (s == designated && s->GetControlMode() != KySSModeBusShunt)) continue;
        ++(s->GetStatusByte() == 1 ? folded : lost);
      }
    }
    const auto shunts = [](int n) { return std::to_string(n) + (n == 1 ? " shunt" : " shunts"); };
    const auto were = [](int n) { return n == 1 ? " was" : " were"; };
    if (folded > 0)
      line(shunts(folded) + " in service" + were(folded) + " written in their buses' shunts (revisions before 31 have no fixed "
                            "shunt records and one switched shunt a bus)");
    if (lost > 0)
      line(shunts(lost) + " out of service" + were(lost) + " not written (revisions before 31 have no fixed shunt records and "
                          "one switched shunt a bus)");
  }
  // Blanks around a name are not counted, so a short name padded with blanks is not reported as
  // cut.
  int cut = 0;
  for (const TBus* bus : case_.Buses())
    if (BusWritten(*bus) && TrimBlankView(bus->GetName()).size() > width_) ++cut;
  const auto namesCut = [&line](int count, const char* kind, std::size_t width) {
    if (count > 0)
      line(std::to_string(count) + " " + kind + (count == 1 ? " name was" : " names were") + " cut to " +
           std::to_string(width) + " characters (the revision's width)");
  };
  namesCut(cut, "bus", width_);
  // The group records cut their names where they are written, a name losing what it has
  // past the width.
  const auto loses = [](std::string_view name, std::size_t width) {
    // Only text past the width counts as a loss: "NORTH" padded to 12 characters loses nothing at
    // a width of 8.
    return name.size() > width && !TrimBlankView(name.substr(width)).empty();
  };
  int areas = 0;
  for (const TArea* area : case_.Areas())
    if (area->GetNumber() >= 1 && (filter_ == 0 || area->GetLastBusCount() >= 1) && loses(area->GetName(), width_))
      ++areas;
  namesCut(areas, "area", width_);
  int zones = 0;
  for (const TZone* zone : case_.Zones())
    if ((filter_ == 0 || zone->GetLastBusCount() >= 1) && loses(zone->GetName(), 8)) ++zones;
  namesCut(zones, "zone", 8);
  int owners = 0;
  if (revision_ >= 25)
    for (int i = 0; i < case_.Owners().Count(); ++i) {
      const TOwnerObject* owner = case_.Owners().GetOwner(i);
      if (!owner || owner->GetNumber() < 1) continue;
      std::string name = owner->GetName();
      // OwnerData drops the quotes before it cuts, so the length is measured without them here
      // too.
      std::erase(name, '\'');
      if (loses(name, width_)) ++owners;
    }
  namesCut(owners, "owner", width_);
}

}  // namespace

}  // namespace pti

void WritePTIRawFile(std::ostream& out, TPowerSystem& ownerCase, const TRawWriteOptions& options) {
  // The writer lives only for this call, and its destructor puts the case back even when Write
  // throws. The revision is not checked here: it has to be between 23 and 32, which
  // WritePTIRawCaseFile makes sure of for its own callers.
  pti::TRawWriter writer(out, ownerCase, options);
  writer.Write();
}

bool WritePTIRawCaseFile(const std::string& fileName, TPowerSystem& ownerCase, const TRawWriteOptions& options,
                         std::string& errorText) {
  errorText.clear();
  // 28 passes this test and is then written as 27.
  if (options.Revision < 23 || options.Revision > 32) {
    errorText = "RAW revision " + std::to_string(options.Revision) + " cannot be written (revisions 23 to 32 can)";
    return false;
  }
  // The whole text is built in memory first, so a failure while writing the records is found
  // before the file on disk is touched.
  std::ostringstream text;
  try {
    WritePTIRawFile(text, ownerCase, options);
  } catch (const std::ios_base::failure& failure) {
    errorText = fileName + ": " + failure.what();
    return false;
  }
  return WriteFileSafely(fileName, text.str(), errorText);
}

int RawWriteRevisionOfFileType(int fileType) {
  // File types 2 and 36 are settled here and do not reach the general table; 36 answers -1, which
  // is no revision.
  if (fileType == 2) return 32;
  if (fileType == 36) return -1;
  return RawRevisionOfFileType(fileType);
}

int RawFileTypeWritingRevision(int revision) {
  // The types that each write one revision.
  static constexpr int kTypes[] = {7, 6, 5, 4, 3, 24, 26, 40, 48};
  int best = 48;
  int distance = -1;
  for (const int type : kTypes) {
    const int d = std::abs(RawWriteRevisionOfFileType(type) - revision);
    // The strict comparison lets the earlier type in the list win when two are equally near, so
    // the order of the list matters. A negative distance means that none has been looked at yet.
    if (distance < 0 || d < distance) {
      best = type;
      distance = d;
    }
  }
  return best;
}

}  // namespace ky
