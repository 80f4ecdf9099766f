// The RAW reader: the header, the sections in the order of the revision, and the records of
// each section. Values are divided by the file's MVA base where the format gives powers;
// impedances are per unit on that base already.
//
// A three-winding transformer becomes a star bus, three winding branches to it and the
// transformer record; a multi-section line ties branches read before through its dummy
// buses. A multi-terminal DC record becomes a record with its converters, DC buses and DC
// links; a two-terminal DC line takes the transformers named for its converters. The
// voltage source converter records have no element in the case and are read and dropped.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <span>
#include <tuple>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "formats/BranchMerge.h"
#include "formats/CaseFormats.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawRecords.h"
#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/LineShunts.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/facts/FactsDevice.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky::pti {

// A record that cannot be read ends the whole read. A Fatal failure (a field that is no
// number) also passes through the readers that drop a record and go on; its Text is whole.
struct TRawFailure {
  TRawFailure(int line, std::string text, bool fatal = false) : Line(line), Text(std::move(text)), Fatal(fatal) {}
  int Line = 0;
  std::string Text;
  bool Fatal = false;
};

namespace {

// Red, as the log takes colours (red in the low byte).
constexpr std::int32_t kRed = 0x0000FF;
// The most records one multi-terminal DC record may announce in each of its parts.
constexpr int kMaxMTDCParts = 1000;
// The bus number of a bus given by a name that matches none.
constexpr std::int32_t kNoBus = 0;

std::int16_t Clamp16(std::int32_t value) { return static_cast<std::int16_t>(std::clamp(value, -32768, 32767)); }

std::string Pad(std::int64_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

// The kinds of value notes of this reader.
constexpr std::u16string_view kNoteNoBaseKV =
    u"bus records give no base kV (below 0.01 kV), which the case holds as 1 kV";
constexpr std::u16string_view kNoteDisconnectedVoltage =
    u"bus records of type 4 (disconnected) give a voltage, which the case holds as 0 pu at 0 degrees";
constexpr std::u16string_view kNoteRatingsPastEight =
    u"records give ratings past the eighth (RATE9 to RATE12), which the case does not hold (a branch holds eight)";
constexpr std::u16string_view kNoteBranchName = u"branch records give a name, which the case does not hold";
constexpr std::u16string_view kNoteDistributedGeneration =
    u"load records give distributed generation (DGENP, DGENQ), which the case does not hold";
constexpr std::u16string_view kNoteBlockOutOfService =
    u"switched shunt records give blocks out of service (S 0), which the case leaves out of the shunt";
constexpr std::u16string_view kNoteShuntMode =
    u"switched shunt records of control mode 3 or above (a plant's or a device's reactive output, another "
    u"shunt's admittance) become fixed bus shunts at their initial Mvar";

class TRawReader {
 public:
  TRawReader(TFileStringList& lines, TPowerSystem& ps, const TRawReadOptions& options,
             TRawReadResult& result, int revision)
      : lines_(lines), case_(ps), options_(options), result_(result),
        layout_(revision == 28 ? 27 : std::min(revision, kRawNewestLayout)), revision_(revision),
        changeMode_(options.ChangeMode), starNext_(options.StarStartNumber) {}

  bool Read();

 private:
  // ---- Lines and fields ----
  TRawRecord Next(const char* section, bool repairId) {
    std::string text = lines_.ReadNextDataLineQuoted("/", layout_ >= 31);
    // A line that begins with "@!" names the fields of the records after it (revision 35).
    while (TrimBlankView(text).substr(0, 2) == "@!") text = lines_.ReadNextDataLineQuoted("/", layout_ >= 31);
    if (text.empty()) {
      throw TRawFailure{lines_.LineNumber(), std::string("the file ends inside the ") + section + " data"};
    }
    if (repairId) RepairQuotedTwoCharID(text);
    MendQuotedControls(text, section);
    TRawRecord record = SplitRawLine(text);
    record.Line = lines_.LineNumber() - 1;
    record.Kind = section;
    CheckValueCount(record);
    return record;
  }
  // The values a record of the kind holds at most in the file's revision; 0 for a kind whose
  // records are not counted (several lines a record, or a count of their own).
  int MostValues(std::string_view kind) const {
    const int rev = result_.Revision;
    if (rev >= 35) {
      if (kind == "bus") return 13;
      if (kind == "load") return 18;
      if (kind == "generator") return 30;
      if (kind == "branch") return 34;
      if (kind == "switching device") return 21;
    }
    if (kind == "bus") return rev == 23 ? 12 : rev == 24 ? 10 : rev <= 30 ? 11 : rev <= 32 ? 9 : 13;
    if (kind == "load") return rev <= 24 ? 11 : rev <= 31 ? 12 : rev == 32 ? 13 : 14;
    if (kind == "fixed shunt") return 5;
    if (kind == "generator") return rev <= 24 ? 18 : 28;
    if (kind == "branch") return rev == 23 ? 16 : rev == 24 ? 17 : rev <= 26 ? 25 : rev <= 30 ? 23 : 24;
    if (kind == "area") return 5;
    if (kind == "zone" || kind == "owner") return 2;
    if (kind == "inter-area transfer") return 4;
    return 0;
  }
  // A record with more values than its revision gives (a value split by a blank, "5 1" for
  // 51) is read as the revision gives it, the values past the last dropped; the read says so
  // in one counted line at its end, naming the first such record.
  void CheckValueCount(const TRawRecord& r) {
    const int most = MostValues(r.Kind);
    int held = r.DataCount();
    while (held > 0 && IsBlankFieldText(r.Fields[static_cast<std::size_t>(held - 1)])) --held;
    if (most == 0 || held <= most) return;
    if (longRecords_++ == 0)
      firstLongRecord_ = "line " + std::to_string(r.Line) + ", " + r.Kind + " record, " + std::to_string(held) +
                         " values of " + std::to_string(most);
  }
  // A section of which the case keeps nothing (from revision 33 on: GNE devices, induction
  // machines) is read to its "0" line; lines it holds are said, never dropped without a word.
  // True when the file's closing "Q" came first.
  bool PassOverSection(const char* section, const std::string& why = {}) {
    int lines = 0;
    int first = 0;
    bool ended = false;
    while (!lines_.Eof()) {
      const TRawRecord r = SplitRawLine(lines_.ReadNextDataLineQuoted("/", true));
      const std::string head = r.DataCount() > 0 ? AsciiUpperText(TrimBlankView(r.Fields[0])) : std::string();
      ended = head == "Q";
      if (ended || head == "0") break;
      if (head.empty() || head.substr(0, 2) == "@!") continue;
      if (lines++ == 0) first = lines_.LineNumber() - 1;
    }
    if (lines > 0)
      Log(lines_.FileName() + ", line " + std::to_string(first) + ": " + std::to_string(lines) + " line" +
              (lines == 1 ? "" : "s") + " of " + section + " data " + (lines == 1 ? "is" : "are") + " not read: " +
              (why.empty() ? "the case keeps no " + std::string(section) + "s." : why),
          true);
    return ended;
  }

  // A control character inside a quoted text (a NUL in a name) is no text of a case: it is
  // read as a blank, and the line says so, so that what is read is written and read again.
  // (Outside quotes it garbles a number, which is refused as such.)
  void MendQuotedControls(std::string& text, const char* section) {
    bool quoted = false;
    bool mended = false;
    for (char& c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '\'') {
        quoted = !quoted;
      } else if (quoted && ((u < 32 && c != '\t') || u == 127)) {
        c = ' ';
        mended = true;
      }
    }
    if (mended)
      Log(lines_.FileName() + ", line " + std::to_string(lines_.LineNumber() - 1) + ": " + section +
              " record: a quoted text holds a control character, read as a blank.",
          true);
  }
  static void Need(const TRawRecord& r, int i, const char* what) {
    if (!r.Has(i))
      throw TRawFailure{r.Line, std::string("the record lacks its field ") + std::to_string(i + 1) + " (" + what + ")"};
  }
  // A number field: the default when the record ends before it or the field is blank (the
  // format's rule); any other value goes through the gate: a field that is no number, a
  // number that is not finite ("NaN", "Inf"), beyond the field's range or, in a whole-number
  // field, a fraction fails the read (Fatal) with the file, the line, the record kind, the
  // field and the value.
  std::int32_t Int(const TRawRecord& r, int i, std::int32_t def, const char* what = nullptr,
                   const TFieldRange& range = KyWholeFieldRange) const {
    if (i >= r.DataCount()) return def;
    const std::string& text = r.Fields[static_cast<std::size_t>(i)];
    if (IsBlankFieldText(text)) return def;
    if (const auto value = StrictIntText(text); value && *value >= range.Min && *value <= range.Max) return *value;
    // The "Q" that ends the data stands where a section's next record would.
    if (i == 0 && AsciiUpperText(TrimBlankView(text)) == "Q") return def;
    throw Refused(r, i, what, range);
  }
  double Real(const TRawRecord& r, int i, double def, const char* what = nullptr,
              const TFieldRange& range = KyRealFieldRange) const {
    if (i >= r.DataCount()) return def;
    const std::string& text = r.Fields[static_cast<std::size_t>(i)];
    if (IsBlankFieldText(text)) return def;
    if (const auto value = StrictRealText(text); value && *value >= range.Min && *value <= range.Max) return *value;
    throw Refused(r, i, what, range);
  }
  // A limit (a unit's Q or P limit, a rating): "Inf" or "-Inf", which some writers put for an
  // unlimited value, takes the format's default for the field, as a blank does; "NaN" and
  // every other value go through the gate as in Real.
  double Limit(const TRawRecord& r, int i, double def, const char* what,
               const TFieldRange& range = KyRealFieldRange) const {
    if (i < r.DataCount()) {
      std::string t = AsciiUpperText(TrimBlankView(r.Fields[static_cast<std::size_t>(i)]));
      if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.erase(0, 1);
      if (t == "INF" || t == "INFINITY") return def;
    }
    return Real(r, i, def, what, range);
  }
  std::int32_t NeedInt(const TRawRecord& r, int i, std::int32_t def, const char* what,
                       const TFieldRange& range = KyWholeFieldRange) const {
    Need(r, i, what);
    return Int(r, i, def, what, range);
  }
  double NeedReal(const TRawRecord& r, int i, double def, const char* what,
                  const TFieldRange& range = KyRealFieldRange) const {
    Need(r, i, what);
    return Real(r, i, def, what, range);
  }
  // A whole-number field the gate refuses: no number, a fraction, or beyond 32 bits ("is
  // out of range", as every reader says it).
  TRawFailure NotANumber(const TRawRecord& r, int i, const char* what) const {
    const TFieldPlace place{lines_.FileName(), r.Line, r.Kind, FieldPositionName(i, what ? what : "")};
    const std::string& text = r.Fields[static_cast<std::size_t>(i)];
    const std::string refusal = FieldNumberRefusal(text, KyWholeFieldRange, place);
    return TRawFailure{r.Line, refusal.empty() ? NotANumberText(place, text) : refusal, true};
  }
  TRawFailure Refused(const TRawRecord& r, int i, const char* what, const TFieldRange& range) const {
    const TFieldPlace place{lines_.FileName(), r.Line, r.Kind, FieldPositionName(i, what ? what : "")};
    return TRawFailure{r.Line, FieldNumberRefusal(r.Fields[static_cast<std::size_t>(i)], range, place), true};
  }
  static std::string Text(const TRawRecord& r, int i) {
    return r.Has(i) ? r.Fields[static_cast<std::size_t>(i)] : std::string();
  }
  // Revision 35 writes some records with fields of its own among the older ones (node numbers,
  // a branch's name, twelve ratings, a block status): such a record is read as the revision 33
  // record it extends, Places[k] being its position of the older record's field k. The
  // record ends where the file's record ends; a comment stays its last field.
  static TRawRecord Older(const TRawRecord& r, const std::vector<int>& places) {
    TRawRecord older;
    older.Line = r.Line;
    older.Kind = r.Kind;
    int last = -1;
    for (int k = 0; k < static_cast<int>(places.size()); ++k)
      if (places[static_cast<std::size_t>(k)] < r.DataCount()) last = k;
    for (int k = 0; k <= last; ++k) older.Fields.push_back(r.Fields[static_cast<std::size_t>(places[static_cast<std::size_t>(k)])]);
    older.HasComment = r.HasComment;
    if (r.HasComment) older.Fields.push_back(r.Comment());
    return older;
  }
  static std::vector<int> Places(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> places;
    for (const auto& [from, to] : runs)
      for (int i = from; i <= to; ++i) places.push_back(i);
    return places;
  }
  // The revision 33 form of a revision 35 record of the part (the record as it is in older
  // revisions). Unit: NREG after IREG, BASLOD after PB. Branch: NAME after B, twelve
  // ratings. Transformer winding: twelve ratings, NOD after CONT. DC converter: NDR after ICR.
  TRawRecord Revision33Form(const TRawRecord& r, std::string_view part) const {
    if (revision_ < 35) return r;
    static const std::vector<int> unit = Places({{0, 7}, {9, 18}, {20, 29}});
    static const std::vector<int> branch = Places({{0, 5}, {7, 9}, {19, 33}});
    static const std::vector<int> winding = Places({{0, 5}, {15, 16}, {18, 26}});
    static const std::vector<int> converter = Places({{0, 12}, {14, 17}});
    if (part == "unit") return Older(r, unit);
    if (part == "branch") return Older(r, branch);
    if (part == "winding") return Older(r, winding);
    if (part == "converter") return Older(r, converter);
    return r;
  }
  // A revision 35 switched shunt (I, ID, MODSW, ADJM, STAT, VSWHI, VSWLO, SWREG, NREG, RMPCT,
  // RMIDNT, BINIT and blocks of S, N, B) as the revision 33 record (no ID and NREG, blocks of
  // N, B); a block out of service (S 0) is left out, said.
  TRawRecord ShuntRevision33Form(const TRawRecord& r) {
    std::vector<int> places{0, 2, 3, 4, 5, 6, 7, 9, 10, 11};
    for (int at = 12; at < r.DataCount(); at += 3) {
      const std::string field = Unquote(r.Fields[static_cast<std::size_t>(at)]);
      if (field.empty() || field.front() == '/') break;
      if (Int(r, at, 1, "S") == 0) {
        if (Int(r, at + 1, 0, "N") != 0) notes_.Note(kNoteBlockOutOfService, Line(r));
        continue;
      }
      places.push_back(at + 1);
      places.push_back(at + 2);
    }
    return Older(r, places);
  }
  // The ratings of a revision 35 record from its first (RATE1) on, beyond the three of the
  // older revisions, as many as the case holds (8); the ones past those said when not 0.
  void ExtraRatings(const TRawRecord& r, int first, TBranchValues& values) {
    if (revision_ < 35) return;
    for (int n = 3; n < 12; ++n) {
      const double rating = Limit(r, first + n, 0, "RATE", KyNonNegativeRealRange);
      if (n < static_cast<int>(values.Ratings.size()))
        values.Ratings[static_cast<std::size_t>(n)] = static_cast<float>(rating / base_);
      else if (rating != 0)
        notes_.Note(kNoteRatingsPastEight, Line(r));
    }
  }

  // The circuit of a DC converter's transformer (IDR, IDI): a number, or an identifier in
  // quotes as the format's own tool writes it from revision 30 on ('1 '); blank: 1. A quoted
  // identifier that is a whole number is that number; one that is none (the line holds its
  // transformers' circuits as numbers) is handed back in Text, to link the transformer by it.
  std::int16_t WindingCircuit(const TRawRecord& r, int i, std::string& text) const {
    text.clear();
    if (i >= r.DataCount()) return 1;
    const std::string_view field = TrimBlankView(r.Fields[static_cast<std::size_t>(i)]);
    if (field.empty() || (field.front() != '\'' && field.front() != '"')) return Clamp16(Int(r, i, 1, "IDR/IDI"));
    const std::string id(TrimBlankView(Unquote(field, true)));
    if (id.empty()) return 1;
    if (const auto number = RawInt(id)) return Clamp16(*number);
    text = id.substr(0, 2);
    return 0;
  }
  // Links the converter's transformer by a circuit that is no number, said in the log.
  void LinkWindingByText(TDCLine& line, int end, const std::string& circuit) {
    TBus* from = FindBus(line.GetWindingFromNumber(end));
    TBus* to = FindBus(line.GetWindingToNumber(end));
    TTRLine* branch = from && to ? from->FindBranch(to, circuit) : nullptr;
    line.SetControllingTransformer(end, branch);
    if (branch && branch->XFData()) branch->XFData()->SetXFAuto(0);
    Log("DC line " + line.GetName() + ": the circuit '" + circuit + "' of its " +
            (end == 0 ? "rectifier" : "inverter") +
            " transformer is no number; the line moves that transformer's tap, and holds its circuit as 0.",
        true);
  }
  // A bus number, or a bus name with its base kV (a leading "-" makes the number negative
  // where Signed); 0 when no bus has the name.
  std::int32_t BusField(const TRawRecord& r, int i, bool signedName);
  // The record's first bus: 0 ends the section; a name that matches no bus skips the
  // record (logged) and gives none.
  std::optional<std::int32_t> LeadBus(const TRawRecord& r, bool signedName) {
    const std::int32_t number = BusField(r, 0, signedName);
    if (number != 0 || RawInt(r.Fields[0])) return number;
    Skipped(r, "no bus is named " + r.Fields[0] + ": the record is skipped");
    return std::nullopt;
  }
  TBus* FindBus(std::int32_t number) const { return number > 0 ? case_.GetBusByNumber(number) : nullptr; }
  // A record of a section led by its bus (loads, shunts, generators).
  struct TBusRecord {
    TRawRecord Record;
    std::int32_t Number = 0;
    // Null for a record that is passed over: its bus is named by a name or number of no bus.
    TBus* Bus = nullptr;
  };
  // The section's next record; none at its end (bus 0). A field the section needs before
  // its bus is looked up (Need, when not negative) fails the read when missing.
  // A record whose bus the case lacks is refused, named in the log.
  std::optional<TBusRecord> NextBusRecord(const char* section, int need = -1, const char* what = nullptr) {
    TBusRecord next{Next(section, true)};
    const auto lead = LeadBus(next.Record, false);
    if (!lead) return next;
    if (*lead == 0) return std::nullopt;
    next.Number = *lead;
    if (need >= 0) Need(next.Record, need, what);
    next.Bus = FindBus(next.Number);
    if (!next.Bus) NoSuchBus(next.Record, 0, "I", next.Number, "the record is skipped");
    return next;
  }
  // A bus number of a record that no bus of the case has: logged with the file, the line,
  // the field and the number, and counted, so that the read reports itself incomplete.
  void NoSuchBus(const TRawRecord& r, int field, const char* name, std::int32_t number, const char* outcome) {
    ++result_.Warnings;
    const TFieldPlace place{lines_.FileName(), r.Line, r.Kind, FieldPositionName(field, name)};
    Log(NoSuchReferenceText(place, std::to_string(number), "bus", outcome), true);
  }

  // ---- Log ----
  void Log(const std::string& text, bool red = false) {
    if (!options_.LogProgress) return;
    const WideString line = UTF8ToWide(text);
    if (options_.Log) {
      if (red)
        options_.Log->AddLineEx(line, kRed, -1, true);
      else
        options_.Log->AddLine(line, true);
    } else if (red) {
      AddColoredMessageToLog(line, kRed, true);
    } else {
      AddMessageToLog(line, true);
    }
  }
  // The start of a log line about the record: its file and line.
  std::string At(const TRawRecord& r) const { return lines_.FileName() + ", line " + std::to_string(r.Line) + ": "; }
  // A record left out: counted, so that the read reports itself incomplete, and named.
  void Skipped(const TRawRecord& r, const std::string& what) {
    ++result_.Warnings;
    Log(At(r) + what, true);
  }
  // A status outside 0 and 1 becomes 1 with the warning.
  std::int32_t CheckStatus(std::int32_t status, const std::string& key) {
    if (status == 0 || status == 1) return status;
    Log(key + " has a status value other than the expected value of 0 or 1\r\n"
              "          Status defaulted to in-service (1) -- please check validity of data in RAW file",
        true);
    return 1;
  }

  // ---- Sections ----
  bool ReadHeader();
  bool ReadBuses();
  void ReadLoads();
  void ReadFixedShunts();
  bool ReadGenerators();
  void ReadBranches();
  void ReadTransformerAdjustments();
  void ReadTransformers();
  void ReadAreas();
  void ReadDCLines();
  void ReadVSCLines();
  // The fields of a switched shunt record by revision: STAT, VSWHI, VSWLO, SWREM, RMPCT and
  // BINIT (-1: absent).
  struct TShuntFields {
    int Stat, VHi, VLo, Rem, RMPct, BInit;
  };
  TShuntFields SwitchedShuntFields() const;
  void ReadSwitchedShunts();
  void BuildSwitchedShunts();
  void ReadCorrectionTables();
  void ReadMultiTerminalDC();
  void ReadMultiSectionLines();
  void ReadSwitchingDevices();
  void ReadZones();
  void ReadTransfers();
  void ReadOwners();
  void ReadFACTS();
  void RenameDuplicateCircuits();
  void EndSteps(bool extraLine);

  // The fields of a transformer's first record that two- and three-winding transformers
  // share: circuit, CW, CZ, CM, MAG1, MAG2, NMETR and STAT.
  struct TTransformerHead {
    std::string Circuit;
    std::int32_t CW, CZ, CM;
    double Mag1, Mag2;
    std::int32_t NMetr, Stat;
  };
  TTransformerHead TransformerHead(const TRawRecord& r1) const {
    return {TwoCharID(r1.Fields[3], " 1"), Int(r1, 4, 1), Int(r1, 5, 1), Int(r1, 6, 1),
            Real(r1, 7, 0),                Real(r1, 8, 0), Int(r1, 9, 2), Int(r1, 11, 1)};
  }
  void AddBranchOwners(TTRLine& branch, const TRawRecord& r, int first, bool normalize, double scale);
  void ReadThreeWindingTransformer(const TRawRecord& r1, const TRawRecord& r2, const std::array<TRawRecord, 3>& w,
                                   std::int32_t i, std::int32_t j, std::int32_t k);
  // The number of a new star bus for primary bus I by the numbering mode; none when no
  // number fits.
  std::optional<std::int32_t> NextStarBusNumber(std::int32_t i);
  void SetBusAreaZone(TBus& bus, std::int32_t area, std::int32_t zone);
  void ReadBusVoltageLimits(const TRawRecord& r, TBus& bus);

  TFileStringList& lines_;
  TPowerSystem& case_;
  const TRawReadOptions& options_;
  TRawReadResult& result_;
  const int layout_;
  // The revision read (layout_ is the layout of the records it shares with revision 32).
  const int revision_;
  bool changeMode_;
  double base_ = 100;
  // The next star bus number of numbering mode 2.
  std::int64_t starNext_ = 1;
  // The buses a bus record found in the case already (its values replaced theirs): how many,
  // and the first few.
  int replacedCount_ = 0;
  std::vector<WideString> replacedBuses_;
  // Bus names with their base kV, made on first use.
  std::unique_ptr<std::multimap<std::string, TBus*>> names_;
  // The records with more values than the revision gives: how many, and the first.
  int longRecords_ = 0;
  // The switched shunt records read and not yet made (see BuildSwitchedShunts).
  std::vector<TBusRecord> switchedShunts_;
  std::string firstLongRecord_;
  // The values the case holds otherwise than the file gives them, said when the read ends.
  TReadValueNotes notes_;
  std::string Line(const TRawRecord& r) const { return "line " + std::to_string(r.Line); }
};


std::int32_t TRawReader::BusField(const TRawRecord& r, int i, bool signedName) {
  Need(r, i, "bus");
  // The comment that ends the line is no field.
  if (i >= r.DataCount()) return kNoBus;
  const std::string& text = r.Fields[static_cast<std::size_t>(i)];
  if (const auto number = RawInt(text)) return *number;
  // A bus is given by its number or by its name in quotes; anything else but the "Q" that
  // ends the data is a number that is garbled.
  const std::string_view trimmed = TrimBlankView(text);
  if (!trimmed.empty() && trimmed.front() != '\'' && trimmed.front() != '"' && AsciiUpperText(trimmed) != "Q")
    throw NotANumber(r, i, "bus");
  std::string name(TrimBlankView(Unquote(text, true)));
  bool negative = false;
  if (signedName && !name.empty() && name.front() == '-') {
    negative = true;
    name.erase(0, 1);
  }
  if (!names_) {
    names_ = std::make_unique<std::multimap<std::string, TBus*>>();
    for (int slot = 1; slot <= case_.BusCount(); ++slot)
      if (TBus* bus = case_.GetBus(slot))
        names_->emplace(std::string(TrimBlankView(bus->GetName())), bus);
  }
  // The first 8 characters are the name and the rest the base kV; failing that, 12 and the rest.
  for (const std::size_t width : {std::size_t{8}, std::size_t{12}}) {
    if (width == 12 && name.size() <= 12) break;
    const std::string busName(TrimBlankView(std::string_view(name).substr(0, std::min(width, name.size()))));
    const auto kv = RawReal(TrimBlankView(name.size() > width ? std::string_view(name).substr(width) : std::string_view()));
    const auto [from, to] = names_->equal_range(busName);
    for (auto it = from; it != to; ++it)
      if (!kv || std::fabs(it->second->GetNomVolt() - *kv) < 1e-3 * std::max(1.0, std::fabs(*kv)))
        return negative ? -it->second->GetBusNum() : it->second->GetBusNum();
  }
  return kNoBus;
}

// ---- Header ----

bool TRawReader::ReadHeader() {
  lines_.Rewind();
  std::string first;
  do {
    first = lines_.ReadNextDataLineQuoted("/", layout_ >= 31);
  } while (TrimBlankView(first).substr(0, 2) == "@!");
  TRawRecord header = SplitRawLine(first);
  header.Line = lines_.LineNumber() - 1;
  header.Kind = "header";
  SetLastRawChangeCode(Int(header, 0, 0));
  if (Int(header, 0, 0) == 1) changeMode_ = true;
  Log("Reading PTI Raw Data Format Case");
  double sbase = Real(header, 1, 100);
  if (!(sbase > 0)) sbase = 100;
  std::string message;
  TTesSolutionOptions::setSBase(sbase, message);
  base_ = GetSBase();
  if (layout_ >= 31) {
    if (Int(header, 3, 0) > 0) {
      Log("AMP rating setting detected for transformer branches.");
      Log("    Korvanto currently only supports MVA ratings for transformers.");
    }
    const double frequency = Real(header, 5, 60);
    if (frequency > 0) TTesSimulationOptions::setFreqModel(frequency, message);
  }
  if (lines_.Eof()) {
    result_.LoadStatus = 3;
    return false;
  }
  std::string title[2];
  for (std::string& line : title) {
    line = lines_.Eof() ? std::string() : lines_.ReadRestOfLine();
    if (line.size() > 80) line.resize(80);
  }
  if (!changeMode_) {
    std::vector<std::string>& description = case_.Description();
    description.insert(description.begin(), title, title + 2);
  }
  return true;
}

// ---- Buses and loads ----

void TRawReader::SetBusAreaZone(TBus& bus, std::int32_t area, std::int32_t zone) {
  if (area > 0 && area != bus.GetAreaNum()) case_.SetBusArea(&bus, area, true, false, "");
  if (zone > 0 && zone != bus.GetZoneNum()) case_.SetBusZone(&bus, zone, true, "");
}

void TRawReader::ReadBusVoltageLimits(const TRawRecord& r, TBus& bus) {
  const double nvhi = Real(r, 9, 1.1, "NVHI");
  const double nvlo = Real(r, 10, 0.9, "NVLO");
  KeepBusVoltageLimits(bus, nvhi, nvlo, Real(r, 11, nvhi, "EVHI"), Real(r, 12, nvlo, "EVLO"));
}

bool TRawReader::ReadBuses() {
  Log("Reading bus data");
  // Said when the section ends, however it ends.
  struct TReplacedBusesLine {
    TRawReader& Reader;
    ~TReplacedBusesLine() {
      if (Reader.replacedCount_ == 0) return;
      Reader.Log(WideToUTF8(CountedLogLine(Reader.replacedCount_,
                                           u"bus records of the file replaced the values of a bus of the same number",
                                           Reader.replacedBuses_)));
    }
  } replacedLine{*this};
  while (true) {
    const TRawRecord r = Next("bus", false);
    const auto number = r.DataCount() > 0 ? RawInt(r.Fields[0]) : std::nullopt;
    if (!number && r.DataCount() > 0 && !IsBlankFieldText(r.Fields[0]) && AsciiUpperText(TrimBlankView(r.Fields[0])) != "Q")
      throw NotANumber(r, 0, "I");
    if (!number || *number == 0) break;
    try {
      std::string name;
      double kv = 1;
      std::int32_t ide = 1;
      std::int32_t area = 1;
      std::int32_t zone = 1;
      std::int32_t owner = 0;
      double vm = 1;
      double va = 0;
      double g = 0;
      double b = 0;
      double pl = 0;
      double ql = 0;
      if (layout_ == 23) {
        ide = NeedInt(r, 1, 1, "IDE");
        pl = NeedReal(r, 2, 0, "PL");
        ql = NeedReal(r, 3, 0, "QL");
        g = NeedReal(r, 4, 0, "GL");
        b = NeedReal(r, 5, 0, "BL");
        area = NeedInt(r, 6, 0, "IA");
        vm = NeedReal(r, 7, 0, "VM");
        va = NeedReal(r, 8, 0, "VA");
        Need(r, 9, "NAME");
        name = Unquote(r.Fields[9]);
        kv = NeedReal(r, 10, 1, "BASKV");
        zone = NeedInt(r, 11, 1, "ZONE");
      } else {
        Need(r, 1, "NAME");
        name = Unquote(r.Fields[1]);
        kv = NeedReal(r, 2, 1, "BASKV", KyNonNegativeRealRange);
        ide = NeedInt(r, 3, 1, "IDE");
        if (layout_ <= 30) {
          g = NeedReal(r, 4, 0, "GL");
          b = NeedReal(r, 5, 0, "BL");
          area = NeedInt(r, 6, 1, "AREA", KyNonNegativeWholeRange);
          zone = NeedInt(r, 7, 1, "ZONE", KyNonNegativeWholeRange);
          vm = NeedReal(r, 8, 1, "VM");
          va = NeedReal(r, 9, 0, "VA");
          if (layout_ >= 25 && r.Has(10)) owner = Int(r, 10, 1);
        } else {
          area = NeedInt(r, 4, 1, "AREA", KyNonNegativeWholeRange);
          zone = NeedInt(r, 5, 1, "ZONE", KyNonNegativeWholeRange);
          owner = NeedInt(r, 6, 1, "OWNER", KyNonNegativeWholeRange);
          vm = NeedReal(r, 7, 1, "VM");
          va = NeedReal(r, 8, 0, "VA");
        }
      }
      const bool kvGiven = kv >= 0.01;
      if (!kvGiven) {
        kv = 1;
        notes_.Note(kNoteNoBaseKV, Line(r));
      }
      g /= base_;
      b /= base_;
      const std::int32_t absType = std::abs(ide);
      const std::int16_t type = absType == 2 || absType == 3 || absType == 4 ? static_cast<std::int16_t>(absType) : KyBusTypeLoad;
      TBus* bus = case_.GetBusByNumber(*number);
      if (bus) {
        // A bus the case holds (an append, or a number the file repeats) takes the record's
        // values: said once, with the buses, when the section ends.
        if (replacedBuses_.size() < static_cast<std::size_t>(KyCountedSubjectsShown))
          replacedBuses_.push_back(UTF8ToWide("bus " + std::to_string(*number)));
        ++replacedCount_;
        bus->SetName(std::string(TrimBlankView(name)));
        SetBusAreaZone(*bus, area, zone);
        bus->SetBusType(type);
        if (vm > 0.0001) bus->SetVoltPolar(vm, va * std::numbers::pi / 180);
        bus->SetNomVolt(static_cast<float>(kv));
        if (!kvGiven) bus->SetNomVoltDefaulted();
        bus->SetShuntGValue(static_cast<float>(g));
        bus->SetShuntBValue(static_cast<float>(b));
      } else {
        if (case_.BusCount() >= KyMaxBuses) {
          result_.LoadStatus = 1;
          throw TRawFailure{r.Line, "the bus table is full (" + std::to_string(KyMaxBuses) + " buses)"};
        }
        bus = new TBus(&case_, name.empty() ? std::to_string(*number) : name, *number, area, zone, type, vm, va,
                       static_cast<float>(kv), static_cast<float>(g), static_cast<float>(b));
        case_.InsertBus(bus, true);
        bus = case_.GetBusByNumber(*number);
        if (!bus) throw TRawFailure{r.Line, "the bus could not be added"};
        if (!kvGiven) bus->SetNomVoltDefaulted();
        if (names_) names_->emplace(std::string(TrimBlankView(bus->GetName())), bus);
      }
      if (type == KyBusTypeSlack) case_.AddSlackBus(bus);
      if (changeMode_) bus->SetExternal(true);
      if (layout_ == 23 && (pl != 0 || ql != 0)) {
        const auto p = static_cast<float>(pl / base_);
        const auto q = static_cast<float>(ql / base_);
        if (TBusLoad* load = bus->FindLoad("1"))
          load->SetValues(1, p, q, 0, 0, 0, 0, 1, 1);
        else
          bus->AddLoad(new TBusLoad("1", 1, bus, area, 0, p, q, 0, 0, 0, 0, 1, 1), false);
      }
      if (type == KyBusTypeDisconnected) {
        if (vm != 0 || va != 0) notes_.Note(kNoteDisconnectedVoltage, Line(r));
        bus->SetDisconnectedState();
        bus->SetVoltPolar(0, 0);
      }
      // From revision 33 a bus gives its own normal and emergency voltage limits (NVHI, NVLO,
      // EVHI, EVLO): limits the bus's limit group does not give become the bus's own (column
      // 1 normal, 2 emergency), so that the case keeps what the file gives.
      if (result_.Revision >= 33 && r.DataCount() > 9) ReadBusVoltageLimits(r, *bus);
      if (owner > 0) bus->SetOwnerNumber(static_cast<std::int16_t>(owner));
      if (r.HasComment) bus->SetMemo(r.Comment());
    } catch (const TRawFailure& failure) {
      if (result_.LoadStatus == 1 || failure.Fatal) throw;
      const int answer = KyMessageDlg(
          UTF8ToWide("Error reading Data for Bus " + std::to_string(*number) + " - Ignored.  Do you wish to abort?"),
          KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false);
      if (answer == KyResultYes) {
        result_.Aborted = true;
        throw TRawFailure{failure.Line, "the bus record could not be read (" + failure.Text + "); reading was aborted"};
      }
      Skipped(r, "bus " + std::to_string(*number) + " ignored: " + failure.Text);
    }
  }
  return true;
}

void TRawReader::ReadLoads() {
  Log("Reading load data");
  while (const std::optional<TBusRecord> next = NextBusRecord("load")) {
    if (!next->Bus) continue;
    const auto& [r, number, bus] = *next;
    try {
      const std::string id = TwoCharID(Text(r, 1), "1 ");
      Need(r, 4, "ZONE");
      std::int32_t status = Int(r, 2, 1);
      std::int32_t area = Int(r, 3, 0);
      const std::int32_t zone = Int(r, 4, 0);
      const double pl = Real(r, 5, 0) / base_;
      const double ql = Real(r, 6, 0) / base_;
      const double ip = Real(r, 7, 0) / base_;
      const double iq = Real(r, 8, 0) / base_;
      const double yp = Real(r, 9, 0) / base_;
      const double yq = -Real(r, 10, 0) / base_;
      std::int32_t owner = layout_ >= 26 ? Int(r, 11, 0) : 0;
      const bool scale = layout_ < 32 || Int(r, 12, 1) == 1;
      if (revision_ >= 35 && (Real(r, 14, 0) != 0 || Real(r, 15, 0) != 0)) notes_.Note(kNoteDistributedGeneration, Line(r));
      if (owner < 1) owner = bus->GetOwnerNum();
      if (area == 0) area = bus->GetAreaNum();
      status = CheckStatus(status, "Load " + std::to_string(number) + " circuit " + id);
      TBusLoad* load = bus->FindLoad(id);
      const auto s = static_cast<std::uint8_t>(status);
      if (load) {
        load->SetValues(s, static_cast<float>(pl), static_cast<float>(ql), static_cast<float>(ip),
                        static_cast<float>(iq), static_cast<float>(yp), static_cast<float>(yq), 1, 1);
        load->SetAreaNum(area);
        load->SetZoneNum(zone);
      } else {
        load = bus->AddLoad(new TBusLoad(id, s, bus, area, zone, static_cast<float>(pl), static_cast<float>(ql),
                                         static_cast<float>(ip), static_cast<float>(iq), static_cast<float>(yp),
                                         static_cast<float>(yq), 1, 1),
                            false);
      }
      if (!load) continue;
      load->SetAGC(scale);
      if (layout_ >= 25) load->SetOwnerNum(static_cast<std::uint16_t>(owner));
      if (r.HasComment) load->SetMemo(r.Comment());
    } catch (const TRawFailure& failure) {
      if (failure.Fatal) throw;
      Skipped(r, "Reading Load Data for Bus " + std::to_string(number) + " - Load Ignored (" + failure.Text + ")");
    }
  }
}

// ---- Shunts ----

void TRawReader::ReadFixedShunts() {
  Log("Reading fixed bus shunt data");
  while (const std::optional<TBusRecord> next = NextBusRecord("fixed shunt")) {
    if (!next->Bus) continue;
    const auto& [r, number, bus] = *next;
    const std::string id = TwoCharID(Text(r, 1), "1 ");
    const std::int32_t status = CheckStatus(Int(r, 2, 1), "Shunt device " + std::to_string(number) + " circuit " + id);
    const auto g = static_cast<float>(Real(r, 3, 0) / base_);
    const auto b = static_cast<float>(Real(r, 4, 0) / base_);
    std::array<float, 10> mvar{};
    std::array<std::int16_t, 10> steps{};
    mvar[0] = b;
    steps[0] = 1;
    TSwitchedSHunt* shunt = bus->FindSwitchedShunt(id);
    if (!shunt) {
      shunt = new TSwitchedSHunt(bus, bus, static_cast<std::uint8_t>(status), KySSModeBusShunt, 1, 1.5F, 0.51F, b,
                                 mvar, steps, false, id, 0, g, 0, 0);
      TSwitchedShuntList(*bus).AddShunt(shunt);
    } else {
      shunt->SetRegBus(bus);
      shunt->SetStatus(static_cast<std::uint8_t>(status));
      shunt->SetControlMode(KySSModeBusShunt, false);
      shunt->SetBlocks({TSwitchedShuntBlock{1, b}});
      shunt->SetVHigh(1.5F);
      shunt->SetVLow(0.51F);
      shunt->SetNominalMvar(b);
      shunt->SetNominalMW(g);
      shunt->SetRegulates(0);
    }
    shunt->SortBlocks();
    shunt->SetAreaNum(bus->GetAreaNum());
    shunt->SetZoneNum(bus->GetZoneNum());
  }
}

TRawReader::TShuntFields TRawReader::SwitchedShuntFields() const {
  TShuntFields f;
  const bool r32 = layout_ >= 32;
  f.Stat = r32 ? 3 : -1;
  f.VHi = r32 ? 4 : 2;
  f.VLo = f.VHi + 1;
  f.Rem = f.VHi + 2;
  f.RMPct = layout_ >= 30 ? f.Rem + 1 : -1;
  f.BInit = layout_ >= 30 ? f.Rem + 3 : (layout_ == 29 ? f.Rem + 2 : f.Rem + 1);
  return f;
}

void TRawReader::ReadSwitchedShunts() {
  Log("Reading switched shunt data");
  while (const std::optional<TBusRecord> next = NextBusRecord("switched shunt", SwitchedShuntFields().BInit, "BINIT"))
    if (next->Bus) switchedShunts_.push_back(*next);
}

// The switched shunts read, made at their buses in the order of the file. A FACTS device's
// shunt is made at its sending bus when the device is read; the shunts are made after it, as
// a file of revision 31 or later lists them, so that a bus holds its shunts in the same order
// whichever revision the case was written in.
void TRawReader::BuildSwitchedShunts() {
  const auto [stat, vhi, vlo, rem, rmpct, binit] = SwitchedShuntFields();
  for (const TBusRecord& next : switchedShunts_) {
    const TRawRecord r = revision_ >= 35 ? ShuntRevision33Form(next.Record) : next.Record;
    const std::int32_t number = next.Number;
    TBus* bus = next.Bus;
    const std::int32_t modsw = Int(r, 1, 1);
    const auto mode = static_cast<std::uint8_t>(std::clamp(modsw, 0, 3));
    if (modsw >= 3) notes_.Note(kNoteShuntMode, Line(r));
    const auto status = static_cast<std::uint8_t>(stat >= 0 ? (Int(r, stat, 1) == 0 ? 0 : 1) : 1);
    const double vswhi = Real(r, vhi, 1);
    const double vswlo = Real(r, vlo, 1);
    const std::int32_t swrem = BusField(r, rem, false);
    double percent = rmpct >= 0 ? Real(r, rmpct, 100) : 100;
    if (!(percent > 0)) percent = 100;
    const auto nominal = static_cast<float>(Real(r, binit, 0) / base_);
    std::vector<TSwitchedShuntBlock> blocks;
    int dropped = 0;
    for (int i = binit + 1; i < r.Count(); i += 2) {
      const std::string field = Unquote(r.Fields[static_cast<std::size_t>(i)]);
      if (field.empty() || field.front() == '/') break;
      const auto n = RawInt(field);
      if (!n) throw NotANumber(r, i, "N");
      Need(r, i + 1, "block Mvar");
      const double mvar = Real(r, i + 1, 0);
      if (*n == 0 || mvar == 0) continue;
      if (static_cast<int>(blocks.size()) == KySSMaxBlocks) {
        ++dropped;
        continue;
      }
      blocks.push_back(TSwitchedShuntBlock{Clamp16(*n),
                                           static_cast<float>(mvar / base_)});
    }
    if (dropped > 0)
      Skipped(r, "switched shunt at bus " + std::to_string(number) + ": " + std::to_string(dropped) +
                     " block(s) beyond the first " + std::to_string(KySSMaxBlocks) + " dropped");
    TBus* regulated = swrem > 0 ? case_.GetBusByNumber(swrem) : bus;
    if (!regulated) NoSuchBus(r, rem, "SWREM", swrem, "the shunt regulates no bus");
    // Revision 35 names its shunts (ID); older ones number them at their bus.
    std::string id = revision_ >= 35 ? TwoCharID(Text(next.Record, 1), " 1") : std::string(" 1");
    if (bus->HasSwitchedShunts() && (revision_ < 35 || bus->FindSwitchedShunt(id))) id = bus->GetUniqueSwitchedShuntID(id);
    std::array<float, 10> mvar{};
    std::array<std::int16_t, 10> steps{};
    auto* shunt = new TSwitchedSHunt(bus, regulated ? regulated : bus, status, mode, 0, static_cast<float>(vswhi),
                                     static_cast<float>(vswlo), nominal, mvar, steps, false, id, 0, 0, 0, 0);
    if (!regulated) shunt->SetRegBus(nullptr);
    shunt->SetBlocks(blocks);
    shunt->SortBlocks();
    TSwitchedShuntList(*bus).AddShunt(shunt);
    shunt->SetRemotePercent(static_cast<float>(percent));
    shunt->SetDesiredValue(0, static_cast<float>((vswhi + vswlo) / 2));
    shunt->SetUseContinuousElement(false);
    shunt->SetFullCapacitySwitch(false);
    if (r.HasComment) shunt->SetMemo(r.Comment());
  }
}

// ---- Generators ----

bool TRawReader::ReadGenerators() {
  Log("Reading generation data");
  int rmpctReplaced = 0;
  // The slack buses whose voltage became a unit's set point, each noted once.
  std::set<const TBus*> vsGivenAt;
  while (const std::optional<TBusRecord> next = NextBusRecord("generator")) {
    if (!next->Bus) continue;
    const TRawRecord r = Revision33Form(next->Record, "unit");
    const std::int32_t number = next->Number;
    TBus* bus = next->Bus;
    Need(r, 6, "VS");
    std::string id = TwoCharID(r.Fields[1], " ");
    const double pg = Real(r, 2, 0) / base_;
    const double qg = Real(r, 3, 0) / base_;
    const double qt = Limit(r, 4, 9999, "QT") / base_;
    double qb = Limit(r, 5, -9999, "QB") / base_;
    double vs = Real(r, 6, 1);
    const std::int32_t ireg = Int(r, 7, 0);
    const double mbase = Real(r, 8, 100);
    const std::array<double, 5> impedance{Real(r, 9, 0), Real(r, 10, 1), Real(r, 11, 0), Real(r, 12, 0), Real(r, 13, 0)};
    const std::string key = "Generator " + std::to_string(number) + " circuit " + id;
    std::int32_t status = CheckStatus(Int(r, 14, 1), key);
    bool avr = true;
    if (vs < 0.01) {
      avr = false;
      vs = 1;
      if (status > 0)
        Log("Warning - generator at bus " + Pad(number, 5) + " regulation voltage too low - set to regulated bus voltage");
    }
    if (bus->GetBusType() == KyBusTypeLoad && status == 1) {
      Log("Bus number " + Pad(number, 5) + " is defined as a type 1 load bus; generator " + id + " set off-line");
      status = 0;
    }
    double rmpct = Real(r, 15, 100);
    if (!(rmpct > 0)) {
      rmpct = 100;
      ++rmpctReplaced;
    }
    const double pt = Limit(r, 16, 9999, "PT") / base_;
    const double pb = Limit(r, 17, -9999, "PB") / base_;
    if (id == " ") id = "1";
    if (qb > qt) qb = qt;
    TBus* regulated = ireg != 0 ? case_.GetBusByNumber(std::abs(ireg)) : bus;
    TGen* gen = bus->FindGen(std::string(TrimBlankView(id)));
    const auto s = static_cast<std::uint8_t>(status);
    // A slack bus takes its unit's set point as its voltage.
    const double voltageBefore = bus->GetVoltPU();
    if (gen) {
      gen->SetStatus(s);
      gen->SetMWMin(static_cast<float>(pb));
      gen->SetMWMax(static_cast<float>(pt));
      gen->SetMvarMin(static_cast<float>(qb));
      gen->SetMvarMax(static_cast<float>(qt));
      gen->SetVoltSetpoint(static_cast<float>(vs));
      gen->SetMvar(static_cast<float>(qg));
      gen->SetMW(static_cast<float>(pg));
    } else {
      if (case_.GenCount() >= KyMaxGenerators)
        throw TRawFailure{r.Line, "the generator table is full (" + std::to_string(KyMaxGenerators) + " generators)"};
      if (!regulated) NoSuchBus(r, 7, "IREG", std::abs(ireg), "the generator regulates its own bus");
      gen = new TGen(id, bus, regulated ? regulated : bus, s, static_cast<float>(pb), static_cast<float>(pt),
                     static_cast<float>(qb), static_cast<float>(qt), static_cast<float>(vs), static_cast<float>(qg),
                     static_cast<float>(pg));
      case_.InsertGen(gen);
      BusAddGen(*bus, gen);
    }
    if (s == 0 && (pg != 0 || qg != 0)) notes_.Note(KyNoteUnitsOutOfService, Line(r));
    if (bus->GetBusType() == KyBusTypeSlack && std::fabs(voltageBefore - vs) > 1e-6 && vsGivenAt.count(bus) == 0) {
      vsGivenAt.insert(bus);
      notes_.Note(KyNoteSlackVoltage, Line(r));
    }
    gen->SetAVR(avr);
    gen->SetMVABase(static_cast<float>(mbase));
    if (bus->GetBusType() != KyBusTypeSlack) gen->SetParFac(0, static_cast<float>(std::fabs(mbase / base_)));
    for (std::size_t i = 0; i < impedance.size(); ++i)
      gen->SetImpedanceValue(static_cast<int>(i), static_cast<float>(impedance[i]));
    gen->SetRMPCT(static_cast<float>(rmpct));
    // The record holds neither whether a unit follows AGC nor whether its MW limits hold.
    gen->SetEnforceMWLimits(MWLimitsEnforcedAsRead(*gen));
    gen->SetAGC(true);
    if (layout_ >= 25 && r.Has(18)) {
      gen->ClearOwners();
      for (int i = 18; i + 1 < 26 && r.Has(i); i += 2) {
        const std::int32_t owner = Int(r, i, 0);
        if (owner != 0) gen->AddOwner(owner, static_cast<float>(100 * Real(r, i + 1, 1)));
      }
      gen->EnsureOwnerList().MergeDuplicates(true);
    }
    if (layout_ >= 31) {
      const std::int32_t wmod = Int(r, 26, 0);
      if (wmod > 0) {
        gen->SetFuelType(12);
        gen->SetUnitType(19);
        if (wmod == 2 || wmod == 3) {
          gen->SetWindControlMode(static_cast<std::uint8_t>(wmod - 1));
          gen->SetWindPowerFactor(Real(r, 27, 1));
        }
      }
    }
    if (bus->GetBusType() != KyBusTypeSlack) gen->CheckVarLimit();
    if (r.HasComment) gen->SetMemo(r.Comment());
  }
  for (TGen* gen : case_.Gens()) {
    TBus* bus = gen->GetBus();
    if (bus && bus->GetBusStatus() == 0 && bus->GetBusType() != KyBusTypeDisconnected) {
      bus->SetBusStatus(1);
      bus->SetBusType(KyBusTypeGenerator);
    }
  }
  if (rmpctReplaced > 0)
    Log("Warning - " + std::to_string(rmpctReplaced) + " generator(s) had RMPCT values of 0.  These value were set to 100 instead.",
        true);
  return true;
}

// ---- Branches and transformers ----

void TRawReader::AddBranchOwners(TTRLine& branch, const TRawRecord& r, int first, bool normalize, double scale) {
  if (changeMode_) branch.FreeOwnerList();
  std::array<std::pair<std::int32_t, float>, 4> shares;
  std::size_t count = 0;
  for (int i = first; i < first + 8 && r.Has(i); i += 2) {
    const std::int32_t owner = Int(r, i, 0);
    if (owner == 0 || (scale != 1 && owner < 0)) continue;
    shares[count++] = {owner, static_cast<float>(scale * Real(r, i + 1, 1))};
  }
  ky::AddBranchOwners(branch, std::span<const std::pair<std::int32_t, float>>(shares.data(), count), normalize);
}

void TRawReader::ReadBranches() {
  Log("Reading line data");
  // Positions by revision: RATIO, ANGLE (-1: absent), GI, ST, MET, LEN, O1.
  const bool old = layout_ <= 26;
  const int ratio = old ? 9 : -1;
  const int gi = old ? 11 : 9;
  const int st = gi + 4;
  const int met = layout_ >= 31 ? st + 1 : -1;
  const int len = layout_ >= 31 ? st + 2 : (old ? (layout_ >= 24 ? 16 : -1) : st + 1);
  const int owners = layout_ >= 25 ? (old ? 17 : len + 1) : -1;
  // The branches whose X the solution replaces (a magnitude below 0.00001 is used as 0.00001),
  // said in one counted line when the section ends, however it ends.
  struct TSmallXLine {
    TRawReader& Reader;
    int Count = 0;
    std::vector<WideString> Branches;
    ~TSmallXLine() {
      if (Count == 0) return;
      Reader.Log(WideToUTF8(CountedLogLine(
          Count, u"branch records have an X below 0.00001 in magnitude, used as 0.00001 (the X read is kept)",
          Branches)));
    }
  } smallX{*this, 0, {}};
  while (true) {
    const TRawRecord original = Next("branch", true);
    const TRawRecord r = Revision33Form(original, "branch");
    const auto lead = LeadBus(r, true);
    if (!lead) continue;
    const std::int32_t from = *lead;
    if (from == 0) break;
    std::int32_t to = BusField(r, 1, true);
    Need(r, 5, "B");
    const std::string circuit = TwoCharID(r.Fields[2], " 1");
    TBranchValues values;
    values.R = Real(r, 3, 0, "R");
    notes_.NoteBranchResistance(values.R, Line(r));
    values.X = Real(r, 4, 0, "X");
    values.B = Real(r, 5, 0, "B");
    for (int i = 0; i < 3; ++i)
      values.Ratings[static_cast<std::size_t>(i)] =
          static_cast<float>(Limit(r, 6 + i, 0, i == 0 ? "RATEA" : i == 1 ? "RATEB" : "RATEC", KyNonNegativeRealRange) / base_);
    ExtraRatings(original, 7, values);
    if (revision_ >= 35 && !TrimBlankView(Unquote(Text(original, 6))).empty()) notes_.Note(kNoteBranchName, Line(r));
    if (std::fabs(values.X) < 0.00001 && ++smallX.Count <= KyCountedSubjectsShown)
      smallX.Branches.push_back(UTF8ToWide(std::to_string(std::abs(from)) + " - " + std::to_string(std::abs(to)) +
                                           " circuit " + std::string(TrimBlankView(circuit))));
    bool transformer = false;
    if (ratio >= 0) {
      const double tap = Real(r, ratio, 0);
      transformer = tap != 0;
      values.TapRatio = tap == 0 ? 1 : tap;
      values.PhaseDeg = Real(r, ratio + 1, 0);
    }
    const bool meteredFrom = met >= 0 ? Int(r, met, 1) <= 1 : to > 0;
    to = std::abs(to);
    const std::int32_t status = CheckStatus(Int(r, st, 1), "Branch from bus " + std::to_string(from) + " to bus " +
                                                              std::to_string(to) + " circuit " + circuit);
    values.Status = static_cast<std::uint8_t>(status);
    // A branch to a bus the case lacks is skipped, named with the file, the line and the field.
    if (!FindBus(std::abs(from)) || !FindBus(to)) {
      const bool fromMissing = !FindBus(std::abs(from));
      NoSuchBus(r, fromMissing ? 0 : 1, fromMissing ? "I" : "J", fromMissing ? std::abs(from) : to,
                "the branch record is skipped");
      continue;
    }
    TTRLine* branch =
        AddOrUpdateBranch(case_, changeMode_, std::abs(from), to, circuit, values, -1, options_.Log, nullptr, At(r));
    if (!branch) {
      ++result_.Warnings;
      continue;
    }
    if (r.HasComment) branch->SetMemo(r.Comment());
    if (owners >= 0) AddBranchOwners(*branch, r, owners, true, 1);
    if (len >= 0) branch->SetLength(Real(r, len, 0));
    branch->LineShunts().clear();
    const double g1 = Real(r, gi, 0);
    const double b1 = Real(r, gi + 1, 0);
    const double g2 = Real(r, gi + 2, 0);
    const double b2 = Real(r, gi + 3, 0);
    if (g1 != 0 || b1 != 0)
      branch->LineShunts().push_back(std::make_unique<TLineShunts>(branch, static_cast<float>(g1), static_cast<float>(b1), true, 1, "1 "));
    if (g2 != 0 || b2 != 0)
      branch->LineShunts().push_back(std::make_unique<TLineShunts>(branch, static_cast<float>(g2), static_cast<float>(b2), false, 1, "1 "));
    branch->SetMeteredAtFrom(meteredFrom);
    const std::string_view trimmed = TrimBlankView(circuit);
    if (!trimmed.empty() && (trimmed.front() == '@' || trimmed.front() == '*')) {
      branch->SetDeviceType(trimmed.front() == '@' ? KyBranchDeviceBreaker : KyBranchDeviceDisconnector);
      branch->SetConsolidate(true);
    }
    if (transformer) {
      branch->SetIsTransformer(true);
    } else {
      branch->SetIsTransformer(false);
    }
  }
}

// Revision 35: switching devices (I, J, CKT, X, RATE1 to RATE12, STAT, NSTAT, MET, STYPE,
// NAME) are branches without resistance, breakers (STYPE 2 and the generic 1) or disconnectors
// (3), which the solution consolidates.
void TRawReader::ReadSwitchingDevices() {
  Log("Reading system switching device data");
  while (true) {
    const TRawRecord r = Next("switching device", true);
    const auto lead = LeadBus(r, false);
    if (!lead) continue;
    if (*lead == 0) break;
    const std::int32_t to = BusField(r, 1, false);
    Need(r, 3, "X");
    const std::string circuit = TwoCharID(r.Fields[2], " 1");
    TBranchValues values;
    values.X = Real(r, 3, 0.0001, "X");
    for (int n = 0; n < 12; ++n) {
      const double rating = Limit(r, 4 + n, 0, "RATE", KyNonNegativeRealRange);
      if (n < static_cast<int>(values.Ratings.size()))
        values.Ratings[static_cast<std::size_t>(n)] = static_cast<float>(rating / base_);
      else if (rating != 0)
        notes_.Note(kNoteRatingsPastEight, Line(r));
    }
    values.Status = static_cast<std::uint8_t>(CheckStatus(
        Int(r, 16, 1), "Switching device from bus " + std::to_string(*lead) + " to bus " + std::to_string(to) +
                           " circuit " + circuit));
    TTRLine* branch =
        AddOrUpdateBranch(case_, changeMode_, *lead, to, circuit, values, -1, options_.Log, nullptr, At(r));
    if (!branch) {
      ++result_.Warnings;
      continue;
    }
    branch->SetMeteredAtFrom(Int(r, 18, 1) <= 1);
    branch->SetDeviceType(Int(r, 19, 1) == 3 ? KyBranchDeviceDisconnector : KyBranchDeviceBreaker);
    branch->SetConsolidate(true);
    branch->SetIsTransformer(false);
  }
}

void TRawReader::ReadTransformerAdjustments() {
  case_.CreateBusConnections();
  while (true) {
    const TRawRecord r = Next("transformer adjustment", true);
    const auto lead = LeadBus(r, false);
    if (!lead) continue;
    const std::int32_t from = *lead;
    if (from == 0) break;
    const std::int32_t to = BusField(r, 1, false);
    Need(r, 3, "ICONT");
    const std::string circuit = TwoCharID(r.Fields[2], " 1");
    const std::int32_t icont = BusField(r, 3, true);
    const double rma = Real(r, 4, 1.5);
    const double rmi = Real(r, 5, 0.51);
    const double vma = Real(r, 6, 1.5);
    const double vmi = Real(r, 7, 0.51);
    const double step = Real(r, 8, 0.00625);
    const std::int32_t table = Int(r, 9, 0);
    const std::int32_t control = Int(r, 10, 0);
    TBus* fromBus = FindBus(from);
    TBus* toBus = FindBus(to);
    TTRLine* branch = fromBus && toBus ? fromBus->FindBranch(toBus, circuit) : nullptr;
    if (!branch) continue;
    branch->SetIsTransformer(true);
    TXFormer* xf = branch->XFData();
    if (!xf) continue;
    const std::int16_t type = RawAdjustmentControlType(rma, rmi, vma, vmi);
    branch->SetXFType(type);
    xf->SetTapMax(static_cast<float>(rma));
    xf->SetTapMin(static_cast<float>(rmi));
    const double unit = type == KyXFTypeLTC ? 1 : base_;
    xf->SetRegMax(static_cast<float>(vma / unit));
    xf->SetRegMin(static_cast<float>(vmi / unit));
    xf->SetTapStep(static_cast<float>(step));
    xf->SetXFAuto(control == 1 ? 1 : 0);
    TBus* regulated = FindBus(std::abs(icont));
    xf->SetRegBus(regulated);
    if (regulated && regulated->GetBusType() == KyBusTypeDisconnected && branch->IsClosed()) {
      xf->SetXFAuto(0);
      Log("Transformer from " + Pad(from, 5) + " to " + Pad(to, 5) + " controlling disconnected bus " +
          Pad(regulated->GetBusNum(), 5) + " - Transformer set off autocontrol");
    }
    xf->SetCorrectionTable(table, nullptr);
  }
}

void TRawReader::ReadTransformers() {
  while (true) {
    TRawRecord r1 = Next("transformer", true);
    if (!r1.Has(0)) throw TRawFailure{r1.Line, "the record lacks its field 1 (I)"};
    if (RawInt(r1.Fields[0]) == 0) break;
    // A winding bus named by a name that matches no bus is a bus that does not exist.
    const std::int32_t i = BusField(r1, 0, false);
    Need(r1, 11, "STAT");
    const std::int32_t j = BusField(r1, 1, false);
    const std::int32_t k = BusField(r1, 2, false);
    const TRawRecord r2 = Next("transformer", false);
    const TRawRecord winding1 = Next("transformer", false);
    const TRawRecord r3 = Revision33Form(winding1, "winding");
    const TRawRecord r4 = Next("transformer", false);
    if (k != 0) {
      const TRawRecord r5 = Next("transformer", false);
      ReadThreeWindingTransformer(r1, r2, {r3, Revision33Form(r4, "winding"), Revision33Form(r5, "winding")}, i, j, k);
      continue;
    }
    auto [circuit, cw, cz, cm, mag1, mag2, nmetr, stat] = TransformerHead(r1);
    Need(r2, 1, "X1-2");
    double r12 = Real(r2, 0, 0);
    double x12 = Real(r2, 1, 0);
    const double sbase12 = Real(r2, 2, base_);
    Need(r3, 13, "TAB1");
    Need(r4, 1, "NOMV2");
    TBus* busI = FindBus(i);
    TBus* busJ = FindBus(j);
    if (!busI || !busJ) {
      Skipped(r1, "XF from " + std::to_string(i) + " to " + std::to_string(j) +
                      " - one or more terminal buses do not exist - ignoring");
      continue;
    }
    const double kv1 = busI->GetNomVolt();
    const double kv2 = busJ->GetNomVolt();
    const double defaultV1 = cw == 2 ? kv1 : 1;
    const double defaultV2 = cw == 2 ? kv2 : 1;
    double windv1 = Real(r3, 0, defaultV1);
    double nomv1 = Real(r3, 1, 0);
    if (nomv1 == 0) nomv1 = kv1;
    const double ang1 = Real(r3, 2, 0);
    const std::array<double, 3> rate{Real(r3, 3, 0), Real(r3, 4, 0), Real(r3, 5, 0)};
    const std::int32_t cod = Int(r3, 6, 0);
    const std::string contText = Text(r3, 7);
    std::int32_t cont = contText.empty() ? i : BusField(r3, 7, true);
    double rma = Real(r3, 8, 1.1);
    double rmi = Real(r3, 9, 0.9);
    const double vma = Real(r3, 10, 1.1);
    const double vmi = Real(r3, 11, 0.9);
    const std::int32_t ntp = Int(r3, 12, 33);
    const std::int32_t tab = Int(r3, 13, 0);
    double windv2 = Real(r4, 0, defaultV2);
    double nomv2 = Real(r4, 1, 0);
    if (nomv2 == 0) nomv2 = kv2;
    const std::int32_t absCod = std::abs(cod);
    if (absCod == 1 || absCod == 2) {
      if (cw == 2) {
        if (!(rma > 0) || rma > 1000) rma = windv1 * 1.1;
        if (!(rmi > 0) || rmi > 1000) rmi = windv1 * 0.9;
      } else {
        if (!(rma > 0) || rma > 2) rma = 1.1;
        if (!(rmi > 0) || rmi > 2) rmi = 0.9;
      }
    }
    if (cw == 2) {
      windv1 /= kv1;
      windv2 /= kv2;
      if (absCod == 1 || absCod == 2) {
        rma /= kv1;
        rmi /= kv1;
      }
    } else if (cw == 3) {
      windv1 *= nomv1 / kv1;
      windv2 *= nomv2 / kv2;
      if (absCod == 1 || absCod == 2) {
        rma *= nomv1 / kv1;
        rmi *= nomv1 / kv1;
      }
    }
    if (cz == 2 && sbase12 != 0) {
      r12 = base_ * r12 / sbase12;
      x12 = base_ * x12 / sbase12;
    } else if (cz == 3 && sbase12 != 0) {
      r12 = base_ * r12 / (sbase12 * sbase12 * 1e6);
      x12 = base_ * x12 / sbase12;
    }
    if (cm == 2) {
      const double g = mag1 / (base_ * 1e6);
      const double a = mag2 * (sbase12 / base_) * (nomv1 != 0 ? kv1 / nomv1 : 1);
      mag1 = g;
      mag2 = a * a - g * g > 0 ? -std::sqrt(a * a - g * g) : 0;
    }
    stat = CheckStatus(stat, "Transformer from bus " + std::to_string(i) + " to bus " + std::to_string(j) +
                                 " circuit " + circuit);
    if (windv2 == 0) windv2 = 1;
    TBranchValues values;
    values.R = windv2 * windv2 * r12;
    notes_.NoteBranchResistance(values.R, Line(r1));
    values.X = windv2 * windv2 * x12;
    values.TapRatio = windv1 / windv2;
    values.PhaseDeg = ang1;
    for (std::size_t n = 0; n < rate.size(); ++n) values.Ratings[n] = static_cast<float>(rate[n] / base_);
    ExtraRatings(winding1, 3, values);
    values.Status = static_cast<std::uint8_t>(stat);
    // A transformer that shares its buses and circuit with a branch read before is updated
    // only in change mode; in a new case it is a branch of its own (it gets a free circuit
    // after the last section, as duplicate branch records do).
    TTRLine* branch = AddOrUpdateBranch(case_, changeMode_, i, j, circuit, values, -1, options_.Log, nullptr, At(r1));
    if (!branch) {
      ++result_.Warnings;
      continue;
    }
    branch->SetLength(1);
    branch->SetMeteredAtFrom(nmetr == 2);
    AddBranchOwners(*branch, r1, 12, false, 100);
    branch->SetIsTransformer(true);
    TXFormer* xf = branch->XFData();
    if (!xf) continue;
    const double step = ntp > 1 ? (rma - rmi) / (ntp - 1) / windv2 : (rma - rmi) / windv2;
    const std::int16_t type = absCod == 1 ? KyXFTypeLTC : absCod == 2 ? KyXFTypeMvar : absCod == 3 ? KyXFTypePhase : KyXFTypeFixed;
    branch->SetXFType(type);
    xf->SetTapMax(static_cast<float>(rma / windv2));
    xf->SetTapMin(static_cast<float>(rmi / windv2));
    xf->SetTapStep(static_cast<float>(step));
    const bool perUnit = type == KyXFTypeMvar || type == KyXFTypePhase || (type == KyXFTypeFixed && std::fabs(vma - vmi) > 2);
    xf->SetRegMin(static_cast<float>(perUnit ? vmi / base_ : vmi));
    xf->SetRegMax(static_cast<float>(perUnit ? vma / base_ : vma));
    TBus* regulated = FindBus(std::abs(cont));
    xf->SetRegBus(regulated);
    const bool disconnected = regulated && regulated->GetBusType() == KyBusTypeDisconnected;
    xf->SetXFAuto(!disconnected && cod >= 1 && absCod != 4 ? 1 : 0);
    xf->SetCorrectionTable(tab, nullptr);
    xf->SetMVABase(static_cast<float>(sbase12));
    xf->SetNominalKVFrom(static_cast<float>(nomv1));
    xf->SetNominalKVTo(static_cast<float>(nomv2));
    xf->SetFixedTapTo(static_cast<float>(windv2));
    if (mag1 != 0 || mag2 != 0) branch->SetMagnetizingAdmittance(mag1, mag2);
  }
}

std::optional<std::int32_t> TRawReader::NextStarBusNumber(std::int32_t i) {
  const std::vector<TBus*>& buses = case_.Buses();  // in number order
  const std::int64_t highest = buses.empty() ? 0 : buses.back()->GetBusNum();
  const auto slotOf = [&](std::int64_t number) -> std::ptrdiff_t {
    const auto it = std::lower_bound(buses.begin(), buses.end(), number,
                                     [](const TBus* bus, std::int64_t n) { return bus->GetBusNum() < n; });
    return it != buses.end() && (*it)->GetBusNum() == number ? it - buses.begin() : -1;
  };
  // The first number missing from the run of consecutive numbers that starts at Slot.
  const auto endOfRun = [&](std::ptrdiff_t slot) {
    std::int64_t number = buses[static_cast<std::size_t>(slot)]->GetBusNum();
    for (auto n = static_cast<std::size_t>(slot) + 1; n < buses.size() && buses[n]->GetBusNum() == number + 1; ++n)
      ++number;
    return number + 1;
  };
  std::int64_t result = highest + 1;
  if (options_.StarNumberingMode == 0) {
    const std::ptrdiff_t slot = slotOf(i);
    if (slot >= 0) result = endOfRun(slot);
  } else if (options_.StarNumberingMode == 2) {
    const std::ptrdiff_t slot = slotOf(starNext_);
    if (starNext_ > highest || slot < 0) {
      result = starNext_++;
    } else if (slot > 0 && buses[static_cast<std::size_t>(slot) - 1]->GetBusNum() != starNext_ - 1) {
      result = buses[static_cast<std::size_t>(slot) - 1]->GetBusNum() + 1;
    } else {
      // The start bus taken and the one before it (if any) its neighbour: past the run.
      result = endOfRun(slot);
    }
  }
  if (result < 1 || result > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(result);
}

void TRawReader::ReadThreeWindingTransformer(const TRawRecord& r1, const TRawRecord& r2,
                                             const std::array<TRawRecord, 3>& w, std::int32_t i, std::int32_t j,
                                             std::int32_t k) {
  Need(r2, 10, "ANSTAR");
  for (const TRawRecord& r : w) Need(r, 5, "RATC");
  Need(w[0], 13, "TAB1");
  auto [circuit, cw, cz, cm, mag1, mag2, nmetr, stat] = TransformerHead(r1);
  const std::array<std::int32_t, 3> numbers{i, j, k};
  const std::array<TBus*, 3> terminals{FindBus(i), FindBus(j), FindBus(k)};
  if (!terminals[0] || !terminals[1] || !terminals[2]) {
    Skipped(r1, "XF from " + std::to_string(i) + " to " + std::to_string(j) +
                    " - one or more terminal buses do not exist - ignoring");
    return;
  }
  // Pairs 1-2, 2-3, 3-1: R, X and MVA base from line 2.
  std::array<double, 3> pairR{Real(r2, 0, 0), Real(r2, 3, 0), Real(r2, 6, 0)};
  std::array<double, 3> pairX{Real(r2, 1, 0), Real(r2, 4, 0), Real(r2, 7, 0)};
  const std::array<double, 3> sbase{Real(r2, 2, base_), Real(r2, 5, base_), Real(r2, 8, base_)};
  const double vmStar = Real(r2, 9, 0);
  const double angleStar = Real(r2, 10, 0);
  struct TWinding {
    double WindV, NomV, Angle, KV;
    std::array<double, 3> Rate;
    std::int32_t Cod, Cont, Ntp, Table;
    double Rma, Rmi, Vma, Vmi;
  };
  std::array<TWinding, 3> wd{};
  for (std::size_t n = 0; n < 3; ++n) {
    const TRawRecord& r = w[n];
    TWinding& d = wd[n];
    d.KV = terminals[n]->GetNomVolt();
    d.WindV = Real(r, 0, cw == 2 ? d.KV : 1);
    d.NomV = Real(r, 1, 0);
    if (d.NomV == 0) d.NomV = d.KV;
    d.Angle = Real(r, 2, 0);
    d.Rate = {Real(r, 3, 0), Real(r, 4, 0), Real(r, 5, 0)};
    d.Cod = Int(r, 6, 0);
    d.Cont = n == 0 ? (Text(r, 7).empty() ? i : BusField(r, 7, true)) : Int(r, 7, 0);
    d.Rma = Real(r, 8, 1.1);
    d.Rmi = Real(r, 9, 0.9);
    d.Vma = Real(r, 10, 1.1);
    d.Vmi = Real(r, 11, 0.9);
    d.Ntp = Int(r, 12, 33);
    d.Table = Int(r, 13, 0);
  }
  const bool checkLimits = std::abs(wd[0].Cod) == 1 || std::abs(wd[0].Cod) == 2;
  for (TWinding& d : wd) {
    if (checkLimits) {
      const double top = cw == 2 ? 1000 : 2;
      if (!(d.Rma > 0) || d.Rma > top) d.Rma = cw == 2 ? d.WindV * 1.1 : 1.1;
      if (!(d.Rmi > 0) || d.Rmi > top) d.Rmi = cw == 2 ? d.WindV * 0.9 : 0.9;
    }
    const double factor = cw == 2 ? 1 / d.KV : cw == 3 ? d.NomV / d.KV : 1;
    d.WindV *= factor;
    if (checkLimits) {
      d.Rma *= factor;
      d.Rmi *= factor;
    }
  }
  for (std::size_t p = 0; p < 3; ++p) {
    if (sbase[p] == 0) continue;
    if (cz == 2) pairR[p] = base_ * pairR[p] / sbase[p];
    if (cz == 3) pairR[p] = base_ * pairR[p] / (sbase[p] * sbase[p] * 1e6);
    if (cz == 2 || cz == 3) pairX[p] = base_ * pairX[p] / sbase[p];
  }
  if (cm == 2) {
    const double g = mag1 / (base_ * 1e6);
    const double a = mag2 * (sbase[0] / base_) * (wd[0].NomV != 0 ? wd[0].KV / wd[0].NomV : 1);
    mag1 = g;
    mag2 = a * a - g * g > 0 ? -std::sqrt(a * a - g * g) : 0;
  }
  if (stat < 0 || stat > 4) {
    Log("Transformer Primary bus " + std::to_string(i) + " Secondary bus " + std::to_string(j) + " Tertiary bus " +
            std::to_string(k) + " circuit " + circuit +
            " has a status value other than the expected value between 0 to 4 inclusive\r\n"
            "          Status defaulted to all windings in-service (1) -- please check validity of data in RAW file",
        true);
    stat = 1;
  }
  // The star bus: numbered by the mode, named after the primary, placed like the bus of the
  // non-metered winding (the primary's for another NMETR).
  const std::optional<std::int32_t> starNumber = NextStarBusNumber(i);
  if (!starNumber || case_.BusCount() >= KyMaxBuses) {
    Skipped(r1, "three-winding transformer " + std::to_string(i) + " - " + std::to_string(j) + " - " +
                    std::to_string(k) + " dropped: " +
                    (starNumber ? "Maximum Number of Buses Reached for this Version" : "no number is free for its star bus"));
    return;
  }
  const TBus* reference = terminals[nmetr >= 1 && nmetr <= 3 ? static_cast<std::size_t>(nmetr - 1) : 0];
  std::string starName = terminals[0]->GetName().substr(0, 5) + "STR";
  starName.resize(std::max<std::size_t>(starName.size(), 8), ' ');
  auto* star = new TBus(&case_, starName, *starNumber, reference->GetAreaNum(), reference->GetZoneNum(), KyBusTypeLoad,
                        vmStar > 0.0001 ? vmStar : 1.0, angleStar, reference->GetNomVolt(), 0, 0);
  star->SetStarBus(true);
  if (case_.InsertBus(star, true) == 0) {
    Skipped(r1, "three-winding transformer " + std::to_string(i) + " - " + std::to_string(j) + " - " +
                    std::to_string(k) + " dropped: its star bus could not be added");
    return;
  }
  star = case_.GetBusByNumber(*starNumber);
  if (changeMode_) star->SetExternal(true);
  // The windings are made from the pair values as the transformer holds them (singles), as
  // the transformer makes them whenever it applies its data again: so a file that gives
  // both, the windings and the pairs (an auxiliary file of the case), reads back the same.
  T3WXFormerData data;
  data.R12 = static_cast<float>(pairR[0]);
  data.X12 = static_cast<float>(pairX[0]);
  data.R23 = static_cast<float>(pairR[1]);
  data.X23 = static_cast<float>(pairX[1]);
  data.R31 = static_cast<float>(pairR[2]);
  data.X31 = static_cast<float>(pairX[2]);
  data.MagnetizingG = static_cast<float>(mag1);
  data.MagnetizingB = static_cast<float>(mag2);
  const T3WWindingImpedances wind = T3WXFormer::WindingImpedances(data);
  // The code that takes each winding out besides 0.
  constexpr std::array<std::int32_t, 3> kOutCode{4, 2, 3};
  std::array<TTRLine*, 3> windings{};
  for (std::size_t n = 0; n < 3; ++n) {
    const TWinding& d = wd[n];
    TBranchValues values;
    values.R = wind.R[n];
    notes_.NoteBranchResistance(values.R, Line(r1) + " winding " + std::to_string(n + 1));
    values.X = wind.X[n];
    values.TapRatio = d.WindV;
    values.PhaseDeg = d.Angle;
    for (std::size_t m = 0; m < 3; ++m) values.Ratings[m] = static_cast<float>(d.Rate[m] / base_);
    values.Status = stat != 0 && stat != kOutCode[n] ? 1 : 0;
    TTRLine* branch =
        AddOrUpdateBranch(case_, true, numbers[n], *starNumber, circuit, values, -1, options_.Log, nullptr, At(r1));
    if (!branch) {
      ++result_.Warnings;
      continue;
    }
    windings[n] = branch;
    branch->SetLength(1);
    branch->SetMeteredAtFrom(nmetr != static_cast<std::int32_t>(n) + 1);
    branch->SetIsTransformer(true);
    AddBranchOwners(*branch, r1, 12, true, 100);
    TXFormer* xf = branch->XFData();
    if (!xf) continue;
    xf->SetMVABase(static_cast<float>(sbase[n]));
    xf->SetNominalKVFrom(static_cast<float>(d.NomV));
    xf->SetNominalKVTo(star->GetNomVolt());
    // Winding 1's control; windings 2 and 3 keep the default control before revision 30.
    if (n > 0 && layout_ < 30) continue;
    const std::int32_t absCod = std::abs(d.Cod);
    const std::int16_t type = absCod == 1 ? KyXFTypeLTC : absCod == 2 ? KyXFTypeMvar : absCod == 3 ? KyXFTypePhase : KyXFTypeFixed;
    branch->SetXFType(type);
    xf->SetTapMax(static_cast<float>(d.Rma));
    xf->SetTapMin(static_cast<float>(d.Rmi));
    xf->SetTapStep(static_cast<float>(d.Ntp > 1 ? (d.Rma - d.Rmi) / (d.Ntp - 1) : d.Rma - d.Rmi));
    const bool perUnit = type == KyXFTypeMvar || type == KyXFTypePhase || (type == KyXFTypeFixed && std::fabs(d.Vma - d.Vmi) > 2);
    xf->SetRegMin(static_cast<float>(perUnit ? d.Vmi / base_ : d.Vmi));
    xf->SetRegMax(static_cast<float>(perUnit ? d.Vma / base_ : d.Vma));
    TBus* regulated = FindBus(std::abs(d.Cont));
    xf->SetRegBus(regulated);
    const bool disconnected = regulated && regulated->GetBusType() == KyBusTypeDisconnected;
    xf->SetXFAuto(!disconnected && d.Cod >= 1 && absCod != 4 ? 1 : 0);
    xf->SetCorrectionTable(d.Table, nullptr);
  }
  if (mag1 != 0 || mag2 != 0)
    for (TTRLine* branch : windings)
      if (branch) branch->SetMagnetizingAdmittance(wind.MagnetizingG, wind.MagnetizingB);
  if (!windings[0] || !windings[1]) return;
  // The taps are held relative to the nominal kV of each winding, so that the windings keep
  // their ratios when the transformer applies its data again.
  const auto heldTap = [&](std::size_t n) {
    return static_cast<float>(wd[n].NomV > 0 && wd[n].KV > 0 ? wd[n].WindV * wd[n].KV / wd[n].NomV : wd[n].WindV);
  };
  data.PrimaryTap = heldTap(0);
  data.SecondaryTap = heldTap(1);
  data.TertiaryTap = heldTap(2);
  data.NominalKV1 = static_cast<float>(wd[0].NomV);
  data.NominalKV2 = static_cast<float>(wd[1].NomV);
  data.NominalKV3 = static_cast<float>(wd[2].NomV);
  auto transformer = std::make_unique<T3WXFormer>(windings[0], windings[1], windings[2], circuit, data);
  for (int p = 0; p < 3; ++p) transformer->SetMVABase(p, static_cast<float>(sbase[static_cast<std::size_t>(p)]));
  case_.AddThreeWindingXF(std::move(transformer));
}

// ---- Groups and tables ----

void TRawReader::ReadAreas() {
  Log("Reading area data");
  while (true) {
    const TRawRecord r = Next("area", false);
    const std::int32_t number = Int(r, 0, 0);
    bool last = false;
    if (number == 0) {
      if (r.Count() < 2) break;
      if (!RawInt(r.Fields[1]) && BusField(r, 1, false) == 0) break;
      last = true;
    }
    Need(r, 3, "PTOL");
    const std::int32_t slackNumber = BusField(r, 1, false);
    const double pdes = Real(r, 2, 0);
    const double ptol = Real(r, 3, 10);
    const std::string name(TrimBlankView(r.Count() > 4 ? Unquote(r.Fields[4]) : r.Fields[0]));
    TBus* slack = FindBus(slackNumber);
    const std::uint8_t control = slack ? KyAGCAreaSlack : KyAGCOff;
    TArea* area = case_.GetAreaByNumber(number);
    if (area) {
      area->SetName(name);
      area->SetSlackBus(slack);
      area->SetAGCStatus(control);
      area->SetUnspecifiedInterchange(pdes / base_);
      area->SetACETolerance(ptol / base_);
    } else {
      area = case_.AddArea(nullptr, number, ptol / base_, pdes / base_, slack, control, name);
    }
    if (area) {
      if (changeMode_) area->SetExternal(true);
      if (r.HasComment) area->SetMemo(r.Comment());
    }
    if (last) break;
  }
  case_.IndexAreas();
}

void TRawReader::ReadZones() {
  Log("Reading zone data");
  while (true) {
    const TRawRecord r = Next("zone", false);
    const std::int32_t number = Int(r, 0, 0);
    std::string name;
    if (number == 0) {
      name = r.Has(1) ? Unquote(r.Fields[1]) : std::string();
      if (name.empty() || name.front() == '/') break;
    } else {
      Need(r, 1, "ZONAME");
      name = Unquote(r.Fields[1]);
    }
    TZone* zone = case_.AddZone(nullptr, number, true, TrimBlankView(name));
    if (zone && r.HasComment) zone->SetMemo(r.Comment());
  }
}

void TRawReader::ReadOwners() {
  Log("Reading owner data");
  while (true) {
    const TRawRecord r = Next("owner", false);
    const std::int32_t number = Int(r, 0, 0);
    if (number == 0) break;
    Need(r, 1, "OWNAME");
    TOwnerObject* owner = case_.FindOrAddOwner(static_cast<std::int16_t>(number));
    if (!owner) continue;
    owner->SetName(std::string(TrimBlankView(Unquote(r.Fields[1]))));
    if (r.HasComment) owner->SetMemo(r.Comment());
  }
}

void TRawReader::ReadTransfers() {
  Log("Reading area transaction data");
  while (true) {
    const TRawRecord r = Next("inter-area transfer", false);
    const std::int32_t from = Int(r, 0, 0);
    if (from == 0) break;
    Need(r, 3, "PTRAN");
    TArea* a = case_.GetAreaByNumber(from);
    TArea* b = case_.GetAreaByNumber(Int(r, 1, 0));
    const double amount = Real(r, 3, 0) / base_;
    if (!a || !b) continue;
    a->AddStudyTransaction(b, Unquote(r.Fields[2]), amount, true);
    a->SetUnspecifiedInterchange(a->GetUnspecifiedInterchange() - amount);
    b->SetUnspecifiedInterchange(b->GetUnspecifiedInterchange() + amount);
  }
}

void TRawReader::ReadCorrectionTables() {
  Log("Reading transformer correction data");
  while (true) {
    const TRawRecord r = Next("impedance correction", false);
    const std::int32_t number = Int(r, 0, 0);
    if (number <= 0) break;
    std::vector<float> positions;
    std::vector<float> factors;
    for (int i = 1; i < r.Count(); i += 2) {
      const std::string& t = r.Fields[static_cast<std::size_t>(i)];
      if (t.empty() || t.front() == '/') break;
      Need(r, i + 1, "correction factor");
      positions.push_back(static_cast<float>(Real(r, i, 1)));
      factors.push_back(static_cast<float>(Real(r, i + 1, 0)));
    }
    auto table = std::make_unique<TXFCorrection>(&case_, "New Table", number);
    table->SetPoints(&positions, &factors);
    case_.XFCorrections().Add(std::move(table));
  }
}

// ---- DC and FACTS ----

void TRawReader::ReadDCLines() {
  Log("Reading DC line data");
  while (true) {
    const TRawRecord r = Next("two-terminal DC", false);
    const std::string name(Unquote(Text(r, 0)));
    if (layout_ >= 31 ? (name.empty() || name == "0") : Int(r, 0, 0) == 0) break;
    Need(r, 8, "METER");
    if (r.DataCount() > 10) Need(r, 11, "CCCACC");
    const TRawRecord rect = Revision33Form(Next("two-terminal DC", false), "converter");
    const TRawRecord inv = Revision33Form(Next("two-terminal DC", false), "converter");
    Need(rect, 11, "STPR");
    Need(inv, 11, "STPI");
    TBus* rectifier = FindBus(BusField(rect, 0, false));
    TBus* inverter = FindBus(BusField(inv, 0, false));
    if (!rectifier || !inverter) {
      Skipped(r, "DC line " + name + ": a converter bus does not exist - the line is ignored");
      continue;
    }
    // A free one-character circuit between the two buses (the search is bounded). Held until
    // the case takes it: a garbled field below refuses the file.
    auto held = std::make_unique<TDCLine>(rectifier, rectifier->GetUniqueDCCircuitID(inverter), inverter);
    TDCLine* line = held.get();
    line->SetName(name);
    line->SetMode(static_cast<std::uint8_t>(std::clamp(Int(r, 1, 0), 0, 2)));
    line->SetResistance(Real(r, 2, 0));
    line->SetSignedSetpoint(Real(r, 3, 0));
    line->SetScheduledVoltage(Real(r, 4, 0));
    line->SetModeSwitchVoltage(Real(r, 5, 0));
    line->SetCompoundingResistance(Real(r, 6, 0));
    line->SetMargin(Real(r, 7, 0));
    const std::string meter = Unquote(Text(r, 8));
    line->SetMeteredEnd(meter.empty() ? 'I' : meter.front());
    line->SetMinCompoundedVoltage(Real(r, 9, 0));
    if (r.DataCount() > 10) {
      line->SetCCCIterationLimit(Clamp16(Int(r, 10, 20)));
      line->SetCCCAcceleration(Real(r, 11, 1));
    }
    const TRawRecord* ends[2] = {&rect, &inv};
    // A converter transformer's circuit that is no number (the line holds it as one).
    std::array<std::string, 2> windingCircuits;
    for (int end = 0; end < 2; ++end) {
      const TRawRecord& c = *ends[end];
      line->SetBridges(end, Clamp16(Int(c, 1, 0)));
      line->SetAngleMax(end, Real(c, 2, 0));
      line->SetAngleMin(end, Real(c, 3, 0));
      line->SetCommutatingResistance(end, Real(c, 4, 0));
      line->SetCommutatingReactance(end, Real(c, 5, 0));
      line->SetBaseAC(end, Real(c, 6, 0));
      const double ratio = Real(c, 7, 1);
      line->SetRatio(end, ratio < 0.01 ? 1 : ratio);
      line->SetTap(end, Real(c, 8, end == 0 ? 1 : 0));
      line->SetTapMax(end, Real(c, 9, 1.5));
      line->SetTapMin(end, Real(c, 10, 0.51));
      const double step = Real(c, 11, 0.00625);
      line->SetTapStep(end, end == 0 && !(step > 0) ? 0.00625 : step);
      const std::int32_t measuring = Int(c, 12, 0);
      line->SetMeasuringBusNumber(end, measuring);
      line->SetMeasuringBus(end, FindBus(measuring));
      line->SetWinding(end, Int(c, 13, 0), Int(c, 14, 0), WindingCircuit(c, 15, windingCircuits[end]));
      line->SetCapacitorReactance(end, Real(c, 16, 0));
    }
    if (case_.DCLineCount() >= KyMaxDCLines) {
      Skipped(r, "DC line " + name + ": the case holds " + std::to_string(KyMaxDCLines) +
                     " DC lines, as many as it takes; the line is left out");
      continue;
    }
    case_.AddDCLine(held.release(), true);
    // The converter transformers (IFR-ITR-IDR, IFI-ITI-IDI) are the branches read before;
    // their own tap control is switched off, the line moves their taps.
    case_.ResolveDCLineTransformers(*line);
    for (int end = 0; end < 2; ++end)
      if (!windingCircuits[end].empty()) LinkWindingByText(*line, end, windingCircuits[end]);
  }
}

void TRawReader::ReadVSCLines() {
  Log("Read voltage source converter data");
  while (true) {
    const TRawRecord r = Next("voltage source converter", false);
    const std::string name(TrimBlankView(Unquote(Text(r, 0))));
    if (name.empty() || name == "0") break;
    Need(r, 2, "RDC");
    for (int n = 0; n < 2; ++n) Need(Next("voltage source converter", false), 14, "RMPCT");
  }
}

void TRawReader::ReadMultiTerminalDC() {
  Log("Reading multi-terminal DC data");
  int count = 0;
  while (true) {
    const TRawRecord r = Next("multi-terminal DC", false);
    const std::string name = Unquote(Text(r, 0));
    std::int32_t number = 0;
    if (layout_ >= 31)
      number = name.empty() || name == "0" ? 0 : ++count;
    else
      number = Int(r, 0, 0);
    if (number == 0) break;
    Need(r, 7, "VCONVN");
    const std::int32_t nconv = Int(r, 1, 3);
    const std::int32_t ndcbs = Int(r, 2, nconv);
    const std::int32_t ndcln = Int(r, 3, 2);
    for (const std::int32_t parts : {nconv, ndcbs, ndcln})
      if (parts < 0 || parts > kMaxMTDCParts)
        throw TRawFailure{r.Line, "a multi-terminal DC record announces " + std::to_string(parts) + " lines (at most " +
                                      std::to_string(kMaxMTDCParts) + ")"};
    const auto mode = static_cast<std::uint8_t>(std::clamp(Int(r, 4, 0), 0, 2));
    const std::int32_t vconv = BusField(r, 5, false);
    const double vcmod = Real(r, 6, 0);
    const std::int32_t vconvn = BusField(r, 7, false);
    auto record = std::make_unique<TMultiTerminalDC>(&case_, mode != 0 ? 1 : 0, vcmod, vconvn, vconv, mode,
                                                     Clamp16(number));
    record->SetName(layout_ >= 31 ? name : std::string());
    const std::int32_t control = record->GetControlBusNumber(false);
    for (std::int32_t n = 0; n < nconv; ++n) {
      const TRawRecord c = Next("multi-terminal DC", false);
      Need(c, 14, "MARG");
      const std::int32_t ib = BusField(c, 0, false);
      TBus* bus = FindBus(ib);
      if (!bus) continue;
      TMTDCConverterData d;
      d.ACBus = bus;
      d.Bridges = Clamp16(Int(c, 1, 2));
      d.AngleMax = Real(c, 2, 0);
      d.AngleMin = Real(c, 3, 0);
      d.Rc = Real(c, 4, 0);
      d.Xc = Real(c, 5, 0);
      d.BaseAC = Real(c, 6, 0);
      d.Ratio = Real(c, 7, 1);
      d.Tap = Real(c, 8, 1);
      d.TapMax = Real(c, 9, 1.5);
      d.TapMin = Real(c, 10, 0.51);
      d.TapStep = Real(c, 11, 0.00625);
      d.Setpoint = Real(c, 12, 0);
      d.ScheduledVoltage = ib == control || ib == vconvn ? d.Setpoint : 0.0;
      d.ParticipationFactor = Real(c, 13, 1);
      d.Margin = Real(c, 14, 0);
      d.Code = Int(c, 15, 1);
      d.Type = d.Setpoint >= 0 ? KyMTDCRectifier : KyMTDCInverter;
      d.FixedACTap = 1;
      d.MaxCurrent = 0;
      d.Status = 1;
      record->AddConverter(std::make_unique<TMTDCConverter>(record.get(), d));
    }
    // The DC voltages are put on the scheduled voltage of the voltage-controlling converter
    // (500 kV without one); a bus without a scheduled voltage of its own starts at its base.
    const TMTDCConverter* controlling = record->Converters().FindByACBus(record->GetControlBus(false));
    const double base = controlling ? controlling->GetScheduledVoltage() : 500.0;
    bool refused = false;
    for (std::int32_t n = 0; n < ndcbs; ++n) {
      const TRawRecord b = Next("multi-terminal DC", false);
      Need(b, 4, "NAME");
      const std::int32_t ib = BusField(b, 1, false);
      const TMTDCConverter* own = record->Converters().FindByACBusNumber(ib);
      const double scheduled = own ? own->GetScheduledVoltage() : 0.0;
      if (scheduled != 0 && base == 0 && !refused) {
        refused = true;
        Skipped(b, "multi-terminal DC record " + std::to_string(number) + ": DC bus " + std::to_string(Int(b, 0, 1)) +
                       " has a scheduled voltage but the voltage-controlling converter has none, so its voltage has no "
                       "base - the record is ignored");
      }
      record->AddBus(std::make_unique<TMTDCBus>(
          record.get(), Clamp16(Int(b, 0, 1)), ib != 0 ? FindBus(ib) : nullptr, Int(b, 2, 1), Int(b, 3, 1),
          Unquote(Text(b, 4)), Clamp16(Int(b, 5, 0)), Real(b, 6, 0), Int(b, 7, 1),
          scheduled != 0 ? scheduled : 500.0, scheduled != 0 ? base : 500.0));
    }
    const int resistance = layout_ >= 31 ? 4 : 3;
    for (std::int32_t n = 0; n < ndcln; ++n) {
      const TRawRecord l = Next("multi-terminal DC", false);
      Need(l, resistance, "RDC");
      const std::int32_t jdc = Int(l, 1, 0);
      const std::string circuit = Unquote(Text(l, 2));
      auto line = std::make_unique<TMTDCLine>(record.get(), Clamp16(Int(l, 0, 0)), Clamp16(std::abs(jdc)),
                                              circuit.empty() ? '1' : circuit.front(), Real(l, resistance, 0),
                                              Real(l, resistance + 1, 0), record->GetStatusValue());
      const bool meteredFrom = layout_ >= 31 ? Int(l, 3, 1) < 2 : jdc > 0;
      line->SetMeteredEnd(meteredFrom ? 1 : 0);
      record->AddLine(std::move(line));
    }
    if (!refused) case_.AddMTDC(std::move(record));
    // Below revision 31 a negative number marks the last record of the section.
    if (number < 0) break;
  }
}

void TRawReader::ReadMultiSectionLines() {
  Log("Reading multi-section line data");
  case_.CreateBusConnections();
  // Revisions up to 26 give each section's circuit (the first at 3, then dummy bus and
  // circuit in pairs); later ones give the dummy buses only, from 3 (from 4 with MET).
  const bool circuits = layout_ <= 26;
  const int firstDummy = circuits ? 4 : (layout_ >= 31 ? 4 : 3);
  while (true) {
    const TRawRecord r = Next("multi-section line", true);
    const auto lead = LeadBus(r, false);
    if (!lead) continue;
    const std::int32_t from = *lead;
    if (from <= 0) break;
    Need(r, 2, "ID");
    std::int32_t to = BusField(r, 1, true);
    const std::string id = Unquote(r.Fields[2]);
    const int end = r.DataCount();
    if (circuits) {
      Need(r, 3, "CKT1");
      if ((end - firstDummy) % 2 != 0)
        throw TRawFailure{r.Line, "the record lacks the circuit after its last dummy bus"};
    }
    const bool meteredFrom = layout_ >= 31 ? Int(r, 3, 1) < 2 : to > 0;
    to = std::abs(to);
    TMSLine* line = changeMode_ ? case_.FindMSLine(from, to, id) : nullptr;
    if (line) {
      line->UnlinkSections();
      line->ClearBuses();
    } else {
      line = case_.AddMSLine(std::make_unique<TMSLine>(&case_, nullptr, id, ""));
      if (!line) continue;
      line->SetFromBus(FindBus(from));
      line->SetToBus(FindBus(to));
      if (!line->GetFromBus() || !line->GetToBus())
        Log(At(r) + "Multi-section line from " + Pad(from, 5) + " to " + Pad(to, 5) +
                " has at least one nonexistent bus",
            true);
    }
    line->SetMeteredAtFrom(meteredFrom);
    if (r.HasComment) line->SetMemo(r.Comment());
    line->SetSectionCircuit(1, circuits ? TwoCharID(r.Fields[3], " 1") : "");
    bool fits = true;
    int dummies = 0;
    for (int f = firstDummy; f < end && fits; f += circuits ? 2 : 1) {
      const std::int32_t number = Int(r, f, 0, "DUM");
      ++dummies;
      fits = line->SetBus(dummies, FindBus(number));
      if (fits && circuits) line->SetSectionCircuit(dummies + 1, TwoCharID(r.Fields[static_cast<std::size_t>(f) + 1], " 1"));
    }
    bool valid = fits && line->GetFromBus() && line->GetToBus();
    for (int n = 1; valid && n <= line->GetDummyBusCount(); ++n) valid = line->GetBus(n) != nullptr;
    // An invalid line (a bus missing, a section not found, too many dummy buses) is removed.
    if (!valid || !line->LinkSections()) case_.DeleteMSLine(line);
  }
}

void TRawReader::ReadFACTS() {
  Log("Reading FACTS control device data");
  const int owner = layout_ >= 30 ? 15 : 14;
  int count = 0;
  while (true) {
    const TRawRecord r = Next("FACTS device", true);
    const std::string name(Unquote(Text(r, 0)));
    if (layout_ >= 31 ? (name.empty() || name == "0") : Int(r, 0, 0) == 0) break;
    Need(r, owner, "OWNER");
    TFactsDeviceData data;
    data.Number = layout_ >= 31 ? ++count : Int(r, 0, 0);
    data.SendingBus = BusField(r, 1, false);
    data.TerminalBus = BusField(r, 2, false);
    data.Mode = static_cast<std::uint8_t>(std::clamp(Int(r, 3, 1), 0, 255));
    data.TerminalMW = static_cast<float>(Real(r, 4, 0));
    data.TerminalMvar = static_cast<float>(Real(r, 5, 0));
    data.VoltageSetpoint = static_cast<float>(Real(r, 6, 1));
    data.ShuntCurrentMax = static_cast<float>(Real(r, 7, 9999));
    data.TransferMWMax = static_cast<float>(Real(r, 8, 9999));
    data.TerminalVoltageMin = static_cast<float>(Real(r, 9, 0.9));
    data.TerminalVoltageMax = static_cast<float>(Real(r, 10, 1.1));
    data.SeriesVoltageMax = static_cast<float>(Real(r, 11, 1));
    data.SeriesCurrentMax = static_cast<float>(Real(r, 12, 0));
    data.SeriesReactance = static_cast<float>(Real(r, 13, 0.05));
    data.Owner = Int(r, owner, 1);
    if (layout_ >= 27) {
      if (r.Has(owner + 2)) data.Constant1 = static_cast<float>(Real(r, owner + 1, 0));
      data.Constant2 = static_cast<float>(Real(r, owner + 2, 0));
    }
    if (layout_ >= 29) data.ReferenceCode = static_cast<std::uint8_t>(std::clamp(Int(r, owner + 3, 0), 0, 255));
    if (layout_ >= 31 && r.Has(owner + 4)) data.RemoteBus = static_cast<float>(BusField(r, owner + 4, false));
    double percent = layout_ >= 30 ? Real(r, 14, 100) : 100;
    if (!(percent > 0)) percent = 100;
    auto device = std::make_unique<TFactsDevice>(&case_, data);
    device->SetName(layout_ >= 31 ? name : "FACTS" + std::to_string(data.Number));
    if (layout_ >= 31 && r.Has(owner + 5) && !(r.HasComment && owner + 5 == r.Count() - 1))
      device->SetMasterName(r.Fields[static_cast<std::size_t>(owner + 5)]);
    device->SetRemotePercent(static_cast<float>(percent));
    TBus* sending = FindBus(data.SendingBus);
    if (!sending)
      Log(lines_.FileName() + ", line " + std::to_string(r.Line) + ": FACTS device " + device->GetName() +
              " - its sending bus " + std::to_string(data.SendingBus) + " does not exist",
          true);
    // A device without a series part holds its sending bus's voltage as a continuous
    // switched shunt of plus and minus its shunt current limit.
    if (sending && data.TerminalBus == 0) {
      const std::string id = sending->HasSwitchedShunts() ? sending->GetUniqueSwitchedShuntID("1") : std::string("1");
      const auto limit = static_cast<float>(data.ShuntCurrentMax / base_);
      std::array<float, 10> mvar{};
      std::array<std::int16_t, 10> steps{};
      auto* shunt = new TSwitchedSHunt(sending, sending, data.Mode != 0 ? 1 : 0, KySSModeContinuous, 0,
                                       data.VoltageSetpoint, data.VoltageSetpoint, 0, mvar, steps, false, id, 0, 0, 0, 0);
      shunt->SetBlocks({TSwitchedShuntBlock{1, -limit}, TSwitchedShuntBlock{1, limit}});
      TSwitchedShuntList(*sending).AddShunt(shunt);
      device->SetShuntPart(shunt);
    }
    case_.AddFactsDevice(std::move(device));
  }
}

// ---- The frame ----

void TRawReader::RenameDuplicateCircuits() {
  // The branches by their two bus numbers (lower first) and circuit, in list order within
  // one key: every branch after the first of its key is a duplicate.
  struct TKey {
    std::int32_t Low;
    std::int32_t High;
    std::string Circuit;
    std::size_t Order;
    TTRLine* Branch;
  };
  std::vector<TKey> keys;
  for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) {
    if (!b->GetFromBus() || !b->GetToBus()) continue;
    const std::int32_t from = b->GetFromBus()->GetBusNum();
    const std::int32_t to = b->GetToBus()->GetBusNum();
    keys.push_back({std::min(from, to), std::max(from, to), AsciiUpperText(TrimBlankView(b->GetCircuit())),
                    keys.size(), b});
  }
  std::sort(keys.begin(), keys.end(), [](const TKey& a, const TKey& b) {
    return std::tie(a.Low, a.High, a.Circuit, a.Order) < std::tie(b.Low, b.High, b.Circuit, b.Order);
  });
  std::vector<TKey*> duplicates;
  for (std::size_t k = 1; k < keys.size(); ++k)
    if (keys[k].Low == keys[k - 1].Low && keys[k].High == keys[k - 1].High && keys[k].Circuit == keys[k - 1].Circuit)
      duplicates.push_back(&keys[k]);
  std::sort(duplicates.begin(), duplicates.end(), [](const TKey* a, const TKey* b) { return a->Order < b->Order; });
  bool changed = false;
  for (TKey* d : duplicates) {
    TTRLine* b = d->Branch;
    TBus* from = b->GetFromBus();
    TBus* to = b->GetToBus();
    const std::string description = std::string(b->IsTransformer() ? "Transformer" : "Line") + " from " +
                                    Pad(from->GetBusNum(), 5) + " to " + Pad(to->GetBusNum(), 5) + " ckt. " +
                                    b->GetCircuit();
    // No branch between the two buses uses the new circuit.
    const std::string fresh = UniqueCircuitID(from, to);
    if (fresh.empty()) continue;
    b->SetCircuit(fresh);
    changed = true;
    Log("Warning - Duplicate Copy of " + description + " - Line ID changed to " + fresh);
  }
  if (changed) {
    case_.ClearBusConnections();
    case_.CreateBusConnections();
  }
}

void TRawReader::EndSteps(bool extraLine) {
  // The circuits first: a renamed circuit changes its branch's tie key, so the links made
  // after it stand until something else changes, and Run mode takes them as they are.
  RenameDuplicateCircuits();
  case_.RelinkAreasAndZones(true, true, true);
  // FACTS devices without a series part start their shunt at the susceptance that makes
  // up the reactive mismatch of their sending bus. The admittances are the start's only:
  // they hold the shunts as they were before it, and a matrix left built would be the first
  // solution's, which then builds none of its own over the case's islands.
  if (layout_ >= 26 && !case_.FactsDevices().empty()) {
    case_.BuildYBus();
    TFactsDevice::InitShuntParts(case_.FactsDevices());
    case_.FreeSolutionStructures(false, false);
  }
  if (options_.LoadTransactionOption == 1) {
    std::vector<std::string> report;
    if (CreateRawLoadTransactions(case_, &report))
      for (const std::string& line : RawLoadTransactionNotice(report)) Log(line);
  } else if (options_.LoadTransactionOption == 0) {
    CreateRawLoadTransactions(case_, nullptr);
  }
  std::string message;
  TTesSolutionOptions::setSEORemoteRegVarAlloc(0, message);
  if (!lines_.Eof() || extraLine) {
    const int first = lines_.LineNumber();
    const int count = lines_.Count() - lines_.Line() + (extraLine ? 1 : 0);
    const std::string rule(98, '-');
    Log(rule, true);
    Log("Warning: The file has been successfully read, but there are extra lines of text at the end of the file.", true);
    Log("         The file ended at line " + std::to_string(first) + ", but there are " + std::to_string(count) +
            " lines of text after this line that have been skipped.",
        true);
    Log(rule, true);
  }
}

bool TRawReader::Read() {
  if (!ReadHeader()) return false;
  if (revision_ >= 35)
    PassOverSection("system-wide", "the case keeps its own solution options and the names of its own limit sets.");
  ReadBuses();
  if (layout_ >= 24) ReadLoads();
  case_.SetTopologyChanged(true);
  if (layout_ >= 31) ReadFixedShunts();
  ReadGenerators();
  ReadBranches();
  if (revision_ >= 35) ReadSwitchingDevices();
  Log("Reading transformer data");
  if (layout_ < 27)
    ReadTransformerAdjustments();
  else
    ReadTransformers();
  case_.CreateBusConnections();
  ReadAreas();
  ReadDCLines();
  if (layout_ >= 29) ReadVSCLines();
  if (layout_ < 31) ReadSwitchedShunts();
  if (revision_ >= 35)
    PassOverSection("impedance correction",
                    "revision 35 gives its tables by complex factors, which the reader does not take; a transformer "
                    "keeps the number of its table.");
  else
    ReadCorrectionTables();
  ReadMultiTerminalDC();
  ReadMultiSectionLines();
  ReadZones();
  if (layout_ >= 24 && !lines_.Eof()) ReadTransfers();
  if (layout_ >= 25 && !lines_.Eof()) ReadOwners();
  if (layout_ >= 26 && !lines_.Eof()) ReadFACTS();
  if (layout_ >= 31 && !lines_.Eof()) ReadSwitchedShunts();
  BuildSwitchedShunts();
  bool ended = false;
  if (result_.Revision >= 33 && !lines_.Eof()) ended = PassOverSection("GNE device");
  if (result_.Revision >= 33 && !ended && !lines_.Eof()) ended = PassOverSection("induction machine");
  if (revision_ >= 35 && !ended && !lines_.Eof())
    ended = PassOverSection("substation", "the case keeps no node-breaker model of its substations.");
  bool extraLine = false;
  if (layout_ >= 32 && !ended && !lines_.Eof()) {
    const std::string last(TrimBlankView(lines_.ReadNextDataLineQuoted("/", true)));
    extraLine = !last.empty() && AsciiUpperText(last) != "Q";
  }
  if (longRecords_ > 0)
    Log("Warning: " + std::to_string(longRecords_) + (longRecords_ == 1 ? " record of " : " records of ") +
            lines_.FileName() + (longRecords_ == 1 ? " holds" : " hold") + " more values than revision " +
            std::to_string(result_.Revision) +
            " gives; they are read as the revision gives them, the values past its last not read (first: " +
            firstLongRecord_ + ").",
        true);
  EndSteps(extraLine);
  if (options_.LogProgress) notes_.Write(options_.Log, lines_.FileName());
  return true;
}

}  // namespace

}  // namespace ky::pti

namespace ky {

bool ReadPTIRawFile(TFileStringList& lines, TPowerSystem& ownerCase, const TRawReadOptions& options,
                    TRawReadResult& result) {
  result = TRawReadResult{};
  int revision = options.Revision;
  if (revision == 0) revision = DetectPTIRawRevision(lines);
  const auto at = [&](int line) { return lines.FileName() + ", line " + std::to_string(line) + ": "; };
  if (revision == 0) {
    result.LoadStatus = 30;
    result.ErrorText = at(1) + "the revision of the RAW file could not be determined";
    return false;
  }
  if (revision < 23 || revision > kRawHighestReadable || revision == 34) {
    result.LoadStatus = 30;
    result.ErrorText = at(1) + "RAW revision " + std::to_string(revision) + " cannot be read (revisions 23 to 33 and " +
                       std::to_string(kRawHighestReadable) + " can)";
    return false;
  }
  result.Revision = revision;
  pti::TRawReader reader(lines, ownerCase, options, result, revision);
  try {
    if (reader.Read()) return true;
    if (result.LoadStatus == 3) result.ErrorText = at(1) + "nothing follows the header line";
    return false;
  } catch (const pti::TRawFailure& failure) {
    if (result.LoadStatus == 0) result.LoadStatus = 30;
    result.ErrorText = failure.Fatal ? failure.Text : at(failure.Line) + failure.Text;
    return false;
  }
}

}  // namespace ky
