// PTI sequence data files: the machine, load, branch, mutual, transformer and switched
// shunt sections of the fault analysis's sequence data. The data live with the elements
// (a generator's fault record, a branch's sequence data, a bus's load and switched-shunt
// sequence data) and in the case's list of mutual couplings.
//
// The transformer connection codes the format lacks for some configurations are chosen
// here: a two-winding configuration without a code of its own (0, 1, 2, 4, 5, 11, 12) is
// written with code 4, which reads as configuration 0 (the transformer's zero-sequence path
// is then open, as it is for those windings without a grounded path on both sides); a
// three-winding transformer without a code gets 4 too; in revision 24 each side's code is
// 1 when that side is a grounded wye, else 2.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/fault/FaultSequenceData.h"
#include "analysis/fault/FaultSolver.h"
#include "case/PowerSystem.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "formats/pti/RawRecords.h"
#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/records/MutualImpedance.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace pti {

namespace {

// Thrown by value from the reader's helpers and turned into the user's error text in
// ReadPTISequenceData. Line is the file line the message names.
struct TSeqFailure {
  int Line = 0;
  std::string Text;
};

// Configuration of a two-winding record by connection code (revisions 27 and 30), in the
// file's orientation and reversed.
int ConfigurationOfCode(int cc, bool reversed) {
  // Each table row holds both orientations, so a record running against its branch needs no
  // separate mapping. Code 2 gives configuration 6 as it stands and 7 when reversed. The first
  // matching row wins.
  for (const TPTITransformerConnection& c : PTITransformerConnections())
    if (c.Code == cc) return reversed ? c.Reversed : c.Configuration;
  // A code outside the table is not an error; it reads as configuration 0, the same as code 4.
  return 0;
}

// Whether a record's first ground path is the branch's from end's. A connection that grounds
// one winding through a path (configurations 6, 7 and 9 to 14) takes the record's first path
// for that winding and its second for the other end; any other takes the first for winding I
// and the second for winding J, winding I at the from end unless the record runs against the
// branch (Reversed).
bool FirstGroundPathAtFrom(int configuration, bool reversed) {
  // In the first two groups the reversed flag has no say, because the configuration has already
  // been turned to the branch's own orientation. Configuration 7 therefore puts the first path at
  // the to end whichever way the record ran.
  switch (configuration) {
    case 6: case 10: case 12: case 14: return true;
    case 7: case 9: case 11: case 13: return false;
    default: return !reversed;
  }
}

// Needs d.Configuration set beforehand, since that decides which end gets the first path. With
// configuration 7, paths (0.1, 0.2) and (0, 0) leave 0.1 and 0.2 at the to end and zeros at the
// from end.
void PlaceGroundPaths(TTRLineSequenceData& d, bool reversed, double rg, double xg, double rg2, double xg2) {
  const bool first = FirstGroundPathAtFrom(d.Configuration, reversed);
  d.GroundRFrom = first ? rg : rg2;
  d.GroundXFrom = first ? xg : xg2;
  d.GroundRTo = first ? rg2 : rg;
  d.GroundXTo = first ? xg2 : xg;
}

// The record's first and second ground path (R, X) of a branch's data, as PlaceGroundPaths
// reads them back.
std::array<std::pair<double, double>, 2> RecordGroundPaths(const TTRLineSequenceData& d, bool reversed) {
  const std::pair<double, double> from{d.GroundRFrom, d.GroundXFrom};
  const std::pair<double, double> to{d.GroundRTo, d.GroundXTo};
  // The same test as in PlaceGroundPaths picks the order, so a write followed by a read returns
  // each path to its own end. Change the two together.
  return FirstGroundPathAtFrom(d.Configuration, reversed) ? std::array{from, to} : std::array{to, from};
}

// Whether a side of a configuration is a grounded wye (revision 24 codes 1, else 2).
bool GroundedFrom(int c) { return c == 1 || c == 3 || c == 6 || c == 9 || c == 10 || c == 11 || c == 13 || c == 15; }
// Configurations 3, 9, 10 and 15 are in both sets and give codes 1 1. Configuration 6 is only in
// the from set and gives 1 2, which TransformersRev24 reads as 6; configuration 7 gives 2 1 and
// reads as 7.
bool GroundedTo(int c) { return c == 2 || c == 3 || c == 7 || c == 9 || c == 10 || c == 12 || c == 14 || c == 15; }

// Reads the sections in file order, straight into the elements of the case. Each section method
// loops on NextRecord until its terminator and passes over records whose element the case lacks.
// Values are stored as they are read, so a TSeqFailure leaves the case half changed; the caller
// must hold a copy to put back.
class TSeqReader {
 public:
  TSeqReader(TFileStringList& lines, TPowerSystem& ps, int revision, IKyLogSink* log, TSeqOpenBranchQuestion question)
      : lines_(lines), case_(ps), revision_(revision), log_(log), question_(std::move(question)) {}

  void Read();

 private:
  TRawRecord Next() {
    // The end of the file is tested before and after reading, because the lines left may hold no
    // data. Either way the section lacks its terminator, and the read fails instead of taking the
    // end of the file for the end of the section.
    if (lines_.Eof()) throw TSeqFailure{lines_.LineNumber(), "the file ends inside a section"};
    const std::string text = lines_.ReadNextDataLineQuoted("/", true);
    if (text.empty() && lines_.Eof()) throw TSeqFailure{lines_.LineNumber(), "the file ends inside a section"};
    TRawRecord r = SplitRawLine(text);
    // The list's counter has already moved past the line just read, hence the 1 taken off for
    // error messages.
    r.Line = lines_.LineNumber() - 1;
    return r;
  }
  // The section's next record; none at its end (field 0 an integer of 0 or below, or the
  // "Q" that ends the data). A first field that is no number fails the read.
  std::optional<TRawRecord> NextRecord(const char* kind, int fields) {
    // Kind is set before any field is looked at, because NotANumber puts it in its message.
    TRawRecord r = Next();
    r.Kind = kind;
    // An empty record or a blank first field leaves this without a value and also passes the check
    // below, so it ends the section just as 0 does.
    const auto first = r.DataCount() > 0 ? RawInt(r.Fields[0]) : std::nullopt;
    if (!first && r.DataCount() > 0 && !IsBlankFieldText(r.Fields[0]) &&
        AsciiUpperText(TrimBlankView(r.Fields[0])) != "Q")
      throw NotANumber(r, 0);
    // The terminator is recognised before the field count is checked; a lone "0" would otherwise
    // fail as a record too short.
    if (!first || *first <= 0) return std::nullopt;
    if (r.DataCount() < fields)
      throw TSeqFailure{r.Line, "the record has " + std::to_string(r.DataCount()) + " fields, " +
                                    std::to_string(fields) + " are needed"};
    return r;
  }
  // A number field: the default when the record ends before it or it is blank; a field that
  // is no number fails the read, naming the record kind and the field.
  static int Int(const TRawRecord& r, int i, int def = 0) {
    // The default matters for the transformer connection code, where a blank field means 4; the
    // other callers take 0.
    if (i >= r.DataCount() || IsBlankFieldText(r.Fields[static_cast<std::size_t>(i)])) return def;
    if (const auto value = GatedIntText(r.Fields[static_cast<std::size_t>(i)])) return *value;
    throw NotANumber(r, i);
  }
  // Same rules as Int, with 0 as the fixed default, so trailing values a record leaves out become
  // 0 and are stored as such.
  static double Real(const TRawRecord& r, int i) {
    if (i >= r.DataCount() || IsBlankFieldText(r.Fields[static_cast<std::size_t>(i)])) return 0;
    if (const auto value = GatedRealText(r.Fields[static_cast<std::size_t>(i)])) return *value;
    throw NotANumber(r, i);
  }
  static TSeqFailure NotANumber(const TRawRecord& r, int i) {
    const TFieldPlace place{"", 0, r.Kind, FieldPositionName(i)};
    return TSeqFailure{r.Line, RefusedNumberText(place, r.Fields[static_cast<std::size_t>(i)])};
  }
  // A missing ID or circuit field gives an empty string, not a failure; the lookup that follows
  // decides whether an element matches.
  static std::string Id(const TRawRecord& r, int i) { return r.Has(i) ? TwoCharID(r.Fields[static_cast<std::size_t>(i)], "") : ""; }
  void Log(const std::string& text) {
    // Without a log sink from the caller, progress lines go to the application's message log.
    if (log_)
      log_->AddLine(UTF8ToWide(text), true);
    else
      AddMessageToLog(UTF8ToWide(text), true);
  }
  // A branch between the two buses with the circuit, in either orientation.
  TTRLine* FindBranch(int i, int j, const std::string& circuit) const {
    // The orientation of the record is tried first. Callers that depend on direction must compare
    // the branch's own from bus with the record's, since the result does not say which lookup
    // succeeded.
    if (TTRLine* b = case_.FindBranch(i, j, circuit)) return b;
    return case_.FindBranch(j, i, circuit);
  }
  // The branch's record, or a new one with every value 0.
  static TTRLineSequenceData DataOf(const TTRLine& b) {
    return b.GetSequenceData() ? *b.GetSequenceData() : TTRLineSequenceData{};
  }

  void Machines(int sequence);
  void Loads(int sequence);
  void Branches();
  void Mutuals();
  void TransformersRev24();
  void Transformers();
  void Shunts();

  // The lines and the case are held by reference and must outlive the reader.
  TFileStringList& lines_;
  TPowerSystem& case_;
  const int revision_;
  IKyLogSink* log_;
  TSeqOpenBranchQuestion question_;
};

// Called once for each sequence, 0 positive, 1 negative and 2 zero, in that order. The positive
// pass also fills the negative values, so it must come before the negative pass or it would
// overwrite what that one read.
void TSeqReader::Machines(int sequence) {
  while (const auto r = NextRecord("machine sequence", 4)) {
    // The ID is trimmed for the lookup, so padding in the file does not matter. A machine the case
    // does not have is skipped silently.
    TGen* gen = case_.GetGenByBusAndID(Int(*r, 0), TrimBlankView(Id(*r, 1)));
    if (!gen) continue;
    const double rr = Real(*r, 2);
    const double xx = Real(*r, 3);
    // The record as it stands; a new one is grounded with every sequence value 0.
    TGenSC record;
    if (gen->GetFaultRecord()) {
      record = *gen->GetFaultRecord();
    } else {
      record.SeqR = {0, 0, 0};
      record.SeqX = {0, 0, 0};
    }
    // The record's positive values are taken afresh from the generator's internal impedance on
    // every pass, which keeps the two in step even when the file has no positive record for this
    // machine.
    record.SeqR[0] = gen->GetImpedanceValue(0);
    record.SeqX[0] = gen->GetImpedanceValue(1);
    // The positive impedance lives in two places, the generator itself and its fault record, and
    // both must change. It also stands in for the negative sequence until a negative record
    // replaces it: 0.01 and 0.2 here give a negative sequence of 0.01 and 0.2.
    if (sequence == 0) {
      gen->SetImpedanceValue(0, static_cast<float>(rr));
      gen->SetImpedanceValue(1, static_cast<float>(xx));
      record.SeqR[0] = rr;
      record.SeqX[0] = xx;
      record.SeqR[1] = rr;
      record.SeqX[1] = xx;
    } else {
      record.SeqR[static_cast<std::size_t>(sequence)] = rr;
      record.SeqX[static_cast<std::size_t>(sequence)] = xx;
    }
    gen->SetFaultRecord(record);
  }
}

// Sequence 1 is negative and 2 is zero. Each pass starts from what the bus already holds, so the
// zero pass keeps the values the negative pass stored.
void TSeqReader::Loads(int sequence) {
  while (const auto r = NextRecord("load sequence", 3)) {
    TBus* bus = case_.GetBusByNumber(Int(*r, 0));
    if (!bus) continue;
    std::array<float, 4> d{0, 0, 0, 0};  // G2, G0, B2, B0 as the bus keeps them
    if (bus->GetFaultLoadData()) d = *bus->GetFaultLoadData();
    const auto g = static_cast<float>(Real(*r, 1));
    const auto b = static_cast<float>(Real(*r, 2));
    if (sequence == 1) {
      d[0] = g;
      d[2] = b;
    } else {
      d[1] = g;
      d[3] = b;
    }
    // The setter takes both values of the negative sequence and then both of the zero sequence,
    // while the array holds the two conductances first. The crossed indexes 0, 2, 1, 3 are
    // therefore needed.
    bus->SetFaultLoadData(d[0], d[2], d[1], d[3]);
  }
}

void TSeqReader::Branches() {
  // Asked once, before any branch is touched; without a question the answer is no.
  const bool open = question_ ? question_() : false;
  // Sets the state of every branch before the records are read, transformers included. Records
  // here and in the transformer section then clear the flag on the branches they name, so what
  // stays open is exactly what had no record.
  for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) {
    TTRLineSequenceData d = b->GetSequenceData() ? *b->GetSequenceData() : TTRLineSequenceData{};
    if (open) {
      d.OpenInZeroSequence = true;
      b->SetSequenceData(d);
    } else if (b->GetSequenceData()) {
      // With the answer no, only branches that already have data are changed. Creating data here
      // would give the others zero impedances, where a branch without data is otherwise estimated.
      d.OpenInZeroSequence = false;
      b->SetSequenceData(d);
    }
  }
  while (const auto r = NextRecord("branch sequence", 10)) {
    TTRLine* b = FindBranch(Int(*r, 0), Int(*r, 1), Id(*r, 2));
    if (!b) continue;
    // Starting from existing data keeps the fields this record does not carry, such as the ground
    // paths.
    TTRLineSequenceData d = b->GetSequenceData() ? *b->GetSequenceData() : TTRLineSequenceData{};
    d.R0 = Real(*r, 3);
    d.X0 = Real(*r, 4);
    d.B0 = Real(*r, 5);
    d.GFrom = Real(*r, 6);
    d.BFrom = Real(*r, 7);
    d.GTo = Real(*r, 8);
    d.BTo = Real(*r, 9);
    d.OpenInZeroSequence = false;
    // Lines have no connection. In revision 24 transformers come through this section too, and the
    // transformer section that follows sets their configuration on top of the impedances stored
    // here.
    d.Configuration = 0;
    b->SetSequenceData(d);
  }
}

// A coupling is stored in the orientation of the case's branches, not the record's, so the sign of
// the impedance and the two ranges are converted where the directions differ.
void TSeqReader::Mutuals() {
  TSCMutualImpList& list = case_.MutualImpedances();
  while (const auto r = NextRecord("mutual sequence", 12)) {
    const int i = Int(*r, 0);
    const int k = Int(*r, 3);
    const TTRLine* b1 = FindBranch(i, Int(*r, 1), Id(*r, 2));
    const TTRLine* b2 = FindBranch(k, Int(*r, 4), Id(*r, 5));
    // Both lines must exist; a coupling with one end missing is dropped.
    if (!b1 || !b2) continue;
    const int f1 = b1->GetFromBus()->GetBusNum();
    const int t1 = b1->GetToBus()->GetBusNum();
    const int f2 = b2->GetFromBus()->GetBusNum();
    const int t2 = b2->GetToBus()->GetBusNum();
    // A second record for the same pair finds the existing coupling and overwrites its values, so
    // the list gains no duplicate.
    TMutualImpSC* m = list.Find(f1, t1, b1->GetCircuit(), f2, t2, b2->GetCircuit());
    if (!m)
      m = list.Add(std::make_unique<TMutualImpSC>(f1, t1, b1->GetCircuit(), f2, t2, b2->GetCircuit(), 0.0F, 0.0F, 0.0F,
                                                  1.0F, 0.0F, 1.0F),
                   true);
    const bool reversed1 = f1 != i;
    const bool reversed2 = f2 != k;
    // Turning one line around reverses the sign of the coupling; turning both cancels out. A
    // record with X of 0.05 and only its second line reversed is stored as -0.05.
    const double sign = reversed1 != reversed2 ? -1 : 1;
    m->R = static_cast<float>(sign * Real(*r, 6));
    m->X = static_cast<float>(sign * Real(*r, 7));
    // Positions are fractions of the line from its from end. On a reversed line they are measured
    // from the other end and swap places to keep start below end: 0.2 to 0.7 becomes 0.3 to 0.8.
    const auto stretch = [&](int first, bool reversed, float& start, float& end) {
      const double a = Real(*r, first);
      const double b = Real(*r, first + 1);
      start = static_cast<float>(reversed ? 1 - b : a);
      end = static_cast<float>(reversed ? 1 - a : b);
    };
    stretch(8, reversed1, m->Range1Start, m->Range1End);
    stretch(10, reversed2, m->Range2Start, m->Range2End);
  }
  list.Sort();
}

void TSeqReader::TransformersRev24() {
  while (const auto r = NextRecord("transformer sequence", 5)) {
    // NextRecord has already required five fields, so a revision 24 record has exactly five. A
    // longer one is from a later layout, and its columns would be misread.
    if (r->DataCount() > 5) throw TSeqFailure{r->Line, "Newer version of seq file - aborting read"};
    TTRLine* b = FindBranch(Int(*r, 0), Int(*r, 1), Id(*r, 2));
    if (!b) continue;
    const int a = Int(*r, 3);
    const int c = Int(*r, 4);
    // This record has no impedances; those stored by the branch section are kept and only the
    // connection changes.
    TTRLineSequenceData d = DataOf(*b);
    d.Configuration = a == 1 && c == 2 ? 6 : a == 2 && c == 1 ? 7 : 0;
    d.OpenInZeroSequence = false;
    b->SetSequenceData(d);
  }
}

void TSeqReader::Transformers() {
  while (const auto r = NextRecord("transformer sequence", 9)) {
    const int i = Int(*r, 0);
    const int j = Int(*r, 1);
    const int k = Int(*r, 2);
    // A blank connection code counts as 4, no zero-sequence path.
    const int cc = Int(*r, 4, 4);
    const double rg = Real(*r, 5);
    const double xg = Real(*r, 6);
    // A third bus of 0 marks a two-winding transformer.
    if (k <= 0) {
      TTRLine* b = FindBranch(i, j, Id(*r, 3));
      if (!b) continue;
      // The second test keeps a branch with the same bus at both ends from counting as reversed.
      const bool reversed = b->GetFromBus()->GetBusNum() == j && b->GetToBus()->GetBusNum() != j;
      TTRLineSequenceData d = DataOf(*b);
      d.R0 = Real(*r, 7);
      d.X0 = Real(*r, 8);
      d.OpenInZeroSequence = false;
      // The configuration must be set before PlaceGroundPaths, which reads it to choose the ends.
      d.Configuration = ConfigurationOfCode(cc, reversed);
      // The second ground path exists in the record only from revision 30; before that it is 0.
      // Fields 9 and 10 lie beyond the nine required, so a shorter record also gives 0.
      PlaceGroundPaths(d, reversed, rg, xg, revision_ >= 30 ? Real(*r, 9) : 0, revision_ >= 30 ? Real(*r, 10) : 0);
      b->SetSequenceData(d);
      continue;
    }
    // Seven leading fields and three R, X pairs make 13. NextRecord could check only for nine,
    // because the kind of transformer is known only after the third bus is read.
    if (r->DataCount() < 13) throw TSeqFailure{r->Line, "the three-winding record has fewer than 13 fields"};
    T3WXFormer* t = case_.Find3WXFormer(i, j, k, "");
    if (!t) continue;
    // Codes 1 to 5 are shorthand for three digits, one for each winding. Code 1 becomes 511, which
    // the arithmetic below splits into 5, 1 and 1, giving configurations 10, 3 and 3. A code
    // already in three digits passes through unchanged.
    int code = cc == 1 ? 511 : cc == 2 ? 113 : cc == 3 ? 313 : cc == 4 ? 333 : cc == 5 ? 121 : cc;
    const int d1 = code / 100;
    const int d2 = code / 10 - 10 * d1;
    const int d3 = code - 10 * (code / 10);
    const std::array<int, 3> digits{d1, d2, d3};
    for (int w = 0; w < 3; ++w) {
      TTRLine* b = t->GetWinding(w);
      if (!b) continue;
      const double shift = b->GetPhase();
      // For a digit that names no connection, the phase shift decides: within half a degree of +30
      // gives 7, of -30 gives 6, and otherwise 0.
      const int phaseDefault = std::fabs(std::fabs(shift) - 30) < 0.5 ? (shift >= 0 ? 7 : 6) : 0;
      TTRLineSequenceData d = b->GetSequenceData() ? *b->GetSequenceData() : TTRLineSequenceData{};
      if (!b->GetSequenceData()) d.Configuration = phaseDefault;
      // Winding w has its R and X at fields 7 + 2w and 8 + 2w, so the third winding's are 11 and
      // 12.
      d.R0 = Real(*r, 7 + 2 * w);
      d.X0 = Real(*r, 8 + 2 * w);
      switch (digits[static_cast<std::size_t>(w)]) {
        case 1: d.Configuration = 3; break;
        case 2: d.Configuration = 6; break;
        case 3: d.Configuration = 7; break;
        case 4: d.Configuration = 0; break;
        case 5: d.Configuration = 10; break;
        case 6: d.Configuration = 13; break;
        case 7: d.Configuration = 14; break;
        default: d.Configuration = phaseDefault; break;
      }
      // Every winding takes the record's one ground path, at the end its connection grounds
      // (the winding's own bus, its branch's from end, when it grounds none or both).
      PlaceGroundPaths(d, false, rg, xg, 0, 0);
      d.OpenInZeroSequence = false;
      b->SetSequenceData(d);
    }
  }
}

void TSeqReader::Shunts() {
  while (const auto r = NextRecord("switched shunt sequence", 1)) {
    TBus* bus = case_.GetBusByNumber(Int(*r, 0));
    // Field 0 is the bus number, the rest are block values; those beyond the eighth are ignored.
    const int n = std::min(r->DataCount() - 1, 8);
    if (!bus || !bus->HasSwitchedShunts() || n <= 0) continue;
    TSShuntSeqData d = bus->GetFaultShuntData() ? *bus->GetFaultShuntData() : TSShuntSeqData{};
    if (!bus->GetFaultShuntData()) {
      // A bus without data takes the values by position, zeros included: 0.1, 0, 0.2 gives three
      // blocks with the middle one 0.
      for (int b = 0; b < n; ++b) d.BlockB0[static_cast<std::size_t>(b)] = static_cast<float>(Real(*r, b + 1));
      d.BlockCount = static_cast<std::uint8_t>(n);
    } else {
      d.BlockCount = 0;
      for (int b = 0; b < n; ++b) {
        const double value = Real(*r, b + 1);
        if (value == 0) continue;
        d.BlockB0[static_cast<std::size_t>(b)] = static_cast<float>(value);
        ++d.BlockCount;
      }
    }
    bus->SetFaultShuntData(&d);
  }
}

void TSeqReader::Read() {
  lines_.Rewind();
  // Nothing on the first line is used, but it must be consumed, or its leading 0 would end the
  // first machine section and shift every section after it.
  Next();  // the change code
  Log("Reading Generator Sequence Data");
  // The order of the calls from here on is the order of the sections in the file. The sections
  // carry no names the reader checks, so a call moved or left out makes the next one read the
  // wrong data.
  for (int sequence = 0; sequence < 3; ++sequence) Machines(sequence);
  Log("Reading Load Sequence Data");
  Loads(1);
  Loads(2);
  Log("Reading Branch Sequence Data");
  Branches();
  Log("Reading Mutual Impedance Sequence Data");
  Mutuals();
  Log("Reading Transformer Sequence Data");
  // The transformer record changed its layout at revision 27, and the two readers cannot stand in
  // for each other.
  if (revision_ >= 27)
    Transformers();
  else
    TransformersRev24();
  Log("Reading Switched Shunt Sequence Data");
  Shunts();
}

// ---- Writing ----

class TSeqWriter {
 public:
  // Quoted IDs need the comma-separated layout, so the request is ignored below revision 27.
  TSeqWriter(std::ostream& out, TPowerSystem& ps, bool quote, int revision)
      : out_(out), case_(ps), revision_(revision), quote_(quote && revision >= 27) {}

  void Write();

 private:
  std::string Sep() const { return revision_ >= 27 ? "," : " "; }
  // The stream is tested after every line, so a failed write stops at once. The exception is
  // caught in WritePTISequenceData.
  void Line(const std::string& text) {
    out_ << text << "\r\n";
    if (!out_) throw std::ios_base::failure("the sequence data file could not be written");
  }
  // The leading 0 is what ends the section for a reader; the text after it is only a comment, left
  // out in revision 24.
  void End(const char* comment) { Line(revision_ >= 27 ? std::string("0") + comment : "0"); }
  // An unquoted machine ID is right-justified, "1" becoming " 1", while a quoted one is
  // left-justified. Circuits are left-justified in both cases.
  std::string GenId(const std::string& id) const {
    if (quote_) return "'" + LeftJustify(id, 2) + "'";
    const std::string trimmed(TrimBlankView(id));
    return std::string(trimmed.size() < 2 ? 2 - trimmed.size() : 0, ' ') + trimmed;
  }
  std::string Circuit(const std::string& id) const {
    return quote_ ? "'" + LeftJustify(id, 2) + "'" : LeftJustify(id, 2);
  }
  static std::string Bus(int number) { return IntText(number, 6); }
  // Unlike the reader's function of this name, a branch without data gives its estimate, not
  // zeros, so the file holds usable impedances for every branch written.
  static TTRLineSequenceData DataOf(const TTRLine& b) {
    return b.GetSequenceData() ? *b.GetSequenceData() : b.EstimatedSequenceData();
  }

  std::ostream& out_;
  TPowerSystem& case_;
  const int revision_;
  const bool quote_;
};

void TSeqWriter::Write() {
  Line("0");
  // Generators by bus number, then trimmed ID.
  std::vector<TGen*> gens;
  for (TBus* bus : case_.Buses())
    for (TGen* gen : bus->Generators()) gens.push_back(gen);
  // Comparing trimmed IDs makes " 1" and "1 " equal; the stable sort then keeps them in case
  // order, so the output is repeatable.
  std::stable_sort(gens.begin(), gens.end(), [](const TGen* a, const TGen* b) {
    return std::make_tuple(a->GetBus()->GetBusNum(), std::string(TrimBlankView(a->GetID()))) <
           std::make_tuple(b->GetBus()->GetBusNum(), std::string(TrimBlankView(b->GetID())));
  });
  const char* machineEnd[3] = {
      "  / END OF POSITIVE SEQ. MACHINE IMPEDANCE DATA, BEGIN NEGATIVE SEQ. MACHINE DATA",
      "  / END OF NEGATIVE SEQ. MACHINE IMPEDANCE DATA, BEGIN ZERO SEQ. MACHINE DATA",
      "  / END OF ZERO SEQ. MACHINE IMPEDANCE DATA, BEGIN NEGATIVE SEQ. SHUNT DATA"};
  for (int sequence = 0; sequence < 3; ++sequence) {
    for (const TGen* gen : gens) {
      const TGenSC d = gen->GetFaultRecord() ? *gen->GetFaultRecord() : TGenSC::DefaultsOf(*gen);
      double r = gen->GetImpedanceValue(0);
      double x = gen->GetImpedanceValue(1);
      // A negative sequence of 0 for both R and X counts as not given, and the generator's
      // positive impedance is written in its place.
      if (sequence == 1 && (d.SeqR[1] != 0 || d.SeqX[1] != 0)) {
        r = d.SeqR[1];
        x = d.SeqX[1];
      } else if (sequence == 2) {
        // The record has no fields for the neutral, so its impedance is folded into the zero
        // sequence at three times its value: 0.1 with a neutral of 0.02 is written as 0.16.
        r = d.SeqR[2] + 3 * d.NeutralR;
        x = d.SeqX[2] + 3 * d.NeutralX;
      }
      Line(Bus(gen->GetBus()->GetBusNum()) + Sep() + GenId(gen->GetID()) + Sep() + RealText(r, 12, 5) + Sep() +
           RealText(x, 12, 5));
    }
    End(machineEnd[sequence]);
  }
  for (int sequence = 1; sequence <= 2; ++sequence) {
    for (const TBus* bus : case_.Buses()) {
      const auto& d = bus->GetFaultLoadData();
      if (!d) continue;
      const float g = sequence == 1 ? (*d)[0] : (*d)[1];
      const float b = sequence == 1 ? (*d)[2] : (*d)[3];
      // A load with both values 0 is left out for this sequence only; the other sequence is judged
      // by its own values.
      if (g == 0 && b == 0) continue;
      Line(Bus(bus->GetBusNum()) + Sep() + RealText(g, 10, 5) + Sep() + RealText(b, 10, 5));
    }
    End(sequence == 1 ? "  / END OF NEGATIVE SEQ. SHUNT DATA, BEGIN ZERO SEQ. SHUNT DATA"
                      : "  / END OF ZERO SEQ. SHUNT DATA, BEGIN ZERO SEQ. NON-TRANSFORMER BRANCH DATA");
  }
  // Branches by from bus, to bus, trimmed circuit.
  std::vector<TTRLine*> branches;
  // The sort and the records below use both end buses, so a branch lacking one is left out here.
  for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch())
    if (b->GetFromBus() && b->GetToBus()) branches.push_back(b);
  std::stable_sort(branches.begin(), branches.end(), [](const TTRLine* a, const TTRLine* b) {
    return std::make_tuple(a->GetFromBus()->GetBusNum(), a->GetToBus()->GetBusNum(),
                           std::string(TrimBlankView(a->GetCircuit()))) <
           std::make_tuple(b->GetFromBus()->GetBusNum(), b->GetToBus()->GetBusNum(),
                           std::string(TrimBlankView(b->GetCircuit())));
  });
  for (const TTRLine* b : branches) {
    // From revision 27 transformers carry their impedances in their own section. The revision 24
    // transformer record has only codes, so there they must appear here as well.
    if (revision_ >= 27 && b->IsTransformer()) continue;
    const TTRLineSequenceData d = DataOf(*b);
    Line(Bus(b->GetFromBus()->GetBusNum()) + Sep() + Bus(b->GetToBus()->GetBusNum()) + Sep() +
         Circuit(b->GetCircuit()) + Sep() + RealText(d.R0, 11, 5) + Sep() + RealText(d.X0, 11, 5) + Sep() +
         RealText(d.B0, 11, 5) + Sep() + RealText(d.GFrom, 9, 5) + Sep() + RealText(d.BFrom, 9, 5) + Sep() +
         RealText(d.GTo, 9, 5) + Sep() + RealText(d.BTo, 9, 5));
  }
  End("  / END OF ZERO SEQ. NON-TRANSFORMER BRANCH DATA, BEGIN ZERO SEQ. MUTUAL DATA");
  // With no list of couplings the section consists of its end line alone.
  if (const TSCMutualImpList* list = case_.MutualImpedanceList())
    for (int k = 0; k < list->Count(); ++k) {
      const TMutualImpSC& m = *list->GetItem(k);
      Line(Bus(m.Line1From) + Sep() + Bus(m.Line1To) + Sep() + Circuit(m.Line1Circuit) + Sep() + Bus(m.Line2From) +
           Sep() + Bus(m.Line2To) + Sep() + Circuit(m.Line2Circuit) + Sep() + RealText(m.R, 10, 5) + Sep() +
           RealText(m.X, 10, 5) + Sep() + RealText(m.Range1Start, 8, 5) + Sep() + RealText(m.Range1End, 8, 5) +
           Sep() + RealText(m.Range2Start, 8, 5) + Sep() + RealText(m.Range2End, 8, 5));
    }
  End("  / END OF ZERO SEQ. MUTUAL DATA, BEGIN ZERO SEQ. TRANSFORMER DATA");
  // Each winding of a three-winding transformer is a branch of its own in the list. The first one
  // met writes the whole record, and this list makes the others skip it.
  std::vector<const T3WXFormer*> written;
  for (const TTRLine* b : branches) {
    if (!b->IsTransformer()) continue;
    const TTRLineSequenceData d = DataOf(*b);
    const int from = b->GetFromBus()->GetBusNum();
    const int to = b->GetToBus()->GetBusNum();
    if (revision_ < 27) {
      Line(" " + Bus(from) + " " + Bus(to) + " " + Circuit(b->GetCircuit()) + " " +
           (GroundedFrom(d.Configuration) ? "1" : "2") + " " + (GroundedTo(d.Configuration) ? "1" : "2"));
      continue;
    }
    const T3WXFormer* t = b->GetThreeWindingXF();
    // Without a tertiary the branch falls through and is written as a two-winding transformer.
    if (t && t->GetTertiary()) {
      if (std::find(written.begin(), written.end(), t) != written.end()) continue;
      written.push_back(t);
      std::array<TTRLineSequenceData, 3> w;
      for (int k = 0; k < 3; ++k) w[static_cast<std::size_t>(k)] = DataOf(*t->GetWinding(k));
      // The third winding's R and X are written as 0 when it has no data of its own; its estimate
      // is not used, unlike for the first two.
      const bool winding3Own = t->GetWinding(2)->GetSequenceData() != nullptr;
      const int c1 = w[0].Configuration;
      const int c2 = w[1].Configuration;
      // The code is chosen from the first two windings alone, matching the digits the reader
      // expands: 3 and 6 give code 5, read as 121, which is 3, 6 and 3 again. Pairs not listed end
      // as code 4, read as 333, configuration 7 for all three.
      int cc = 4;
      if (c1 == 3 && c2 == 3) cc = 2;
      else if (c1 == 3 && c2 == 6) cc = 5;
      else if (c1 == 7 && c2 == 3) cc = 3;
      else if (c1 == 9 || c1 == 10) cc = 1;
      std::string line = Bus(t->GetWinding(0)->GetFromBus()->GetBusNum()) + Sep() +
                         Bus(t->GetWinding(1)->GetFromBus()->GetBusNum()) + Sep() +
                         Bus(t->GetWinding(2)->GetFromBus()->GetBusNum()) + Sep() + Circuit(b->GetCircuit()) + Sep() +
                         IntText(cc, 3) + Sep() + RealText(RecordGroundPaths(w[0], false)[0].first, 11, 5) + Sep() +
                         RealText(RecordGroundPaths(w[0], false)[0].second, 11, 5);
      for (int k = 0; k < 3; ++k) {
        const bool zero = k == 2 && !winding3Own;
        line += Sep() + RealText(zero ? 0 : w[static_cast<std::size_t>(k)].R0, 11, 5) + Sep() +
                RealText(zero ? 0 : w[static_cast<std::size_t>(k)].X0, 11, 5);
      }
      Line(line);
      continue;
    }
    int cc = 4;
    switch (d.Configuration) {
      case 3: cc = 1; break;
      case 6: cc = 2; break;
      case 7: cc = 3; break;
      case 8: cc = 4; break;
      case 9: case 10: cc = 5; break;
      case 13: cc = 6; break;
      case 14: cc = 7; break;
      // Code 8 is written only from revision 30; earlier files get code 5, which reads back as
      // configuration 10.
      case 15: cc = revision_ >= 30 ? 8 : 5; break;
      default: break;
    }
    // Configuration 9 is written from its to bus: code 5 read against the branch's own
    // direction gives 9 again (from its from bus it would read as 10).
    const bool swap = d.Configuration == 9;
    // Passing the swap as the reversed flag orders the paths the way the reader will take them
    // from a record whose buses are exchanged.
    const auto paths = RecordGroundPaths(d, swap);
    const auto& first = paths[0];
    const auto& second = paths[1];
    std::string line = Bus(swap ? to : from) + Sep() + Bus(swap ? from : to) + Sep() + Bus(0) + Sep() +
                       Circuit(b->GetCircuit()) + Sep() + IntText(cc, 3) + Sep() + RealText(first.first, 11, 5) +
                       Sep() + RealText(first.second, 11, 5) + Sep() + RealText(d.R0, 11, 5) + Sep() +
                       RealText(d.X0, 11, 5);
    // These are the two extra fields the reader looks for from revision 30.
    if (revision_ >= 30) line += Sep() + RealText(second.first, 11, 5) + Sep() + RealText(second.second, 11, 5);
    Line(line);
  }
  End("  / END OF ZERO SEQ. TRANSFORMER DATA, BEGIN ZERO SEQ. SWITCHED SHUNT DATA");
  for (const TBus* bus : case_.Buses()) {
    if (!bus->HasSwitchedShunts()) continue;
    TSShuntSeqData d;
    // A bus without sequence data still gets a record if its first switched shunt has blocks, with
    // that block count limited to the eight a record can hold.
    if (bus->GetFaultShuntData())
      d = *bus->GetFaultShuntData();
    else
      d.BlockCount = static_cast<std::uint8_t>(std::clamp(bus->SwitchedShunts().front()->GetBlockCount(), 0, 8));
    if (d.BlockCount == 0) continue;
    std::string line = Bus(bus->GetBusNum());
    for (int b = 0; b < std::min<int>(d.BlockCount, 8); ++b) line += Sep() + RealText(d.BlockB0[static_cast<std::size_t>(b)], 10, 5);
    Line(line);
  }
  End("  / END OF ZERO SEQ. SWITCHED SHUNT DATA");
}

}  // namespace

}  // namespace pti

const std::vector<TPTITransformerConnection>& PTITransformerConnections() {
  // In the record's orientation: 1 "Gwye - Gwye", 2 "Gwye - Delta", 3 "Delta - Gwye", 4 no
  // path, 5 "Shunt Gwye - Gwye", 6 "Gwye - Delta Shunt", 7 "Shunt Delta - Gwye", 8 "Shunt
  // Gwye - Gwye Shunt".
  static const std::vector<TPTITransformerConnection> connections = {
      {1, 3, 3}, {2, 6, 7}, {3, 7, 6}, {4, 0, 0}, {5, 10, 9}, {6, 13, 14}, {7, 14, 13}, {8, 15, 15}};
  // The table is built on the first call and lasts as long as the program, so the reference may be
  // kept. Each row is the code, its configuration, and the configuration when the record runs
  // against the branch; codes 1, 4 and 8 are the same both ways.
  return connections;
}

bool ReadPTISequenceData(TFileStringList& lines, TPowerSystem& ownerCase, int revision, std::string& errorText,
                         IKyLogSink* log, TSeqOpenBranchQuestion openBranches) {
  errorText.clear();
  // The data as they were, the generators' internal impedances with them: a failed read
  // puts them back.
  const TFaultSequenceDataCopy before(ownerCase);
  // The positive-sequence pass overwrites these values in the generators themselves, so they are
  // saved apart from the copy of the fault data.
  std::vector<std::pair<TGen*, std::array<float, 2>>> internal;
  for (TGen* gen : ownerCase.Gens()) internal.push_back({gen, {gen->GetImpedanceValue(0), gen->GetImpedanceValue(1)}});
  // The old fault and all old records are cleared only after the copies above are taken. The file
  // then replaces the sequence data instead of merging with it.
  TPowerSystemSC& solver = GetOrCreateFaultSolver(ownerCase);
  solver.ClearFault();
  solver.ClearAllRecords();
  // The user is asked only if the caller gave no question of its own, and not until the reader
  // reaches the branch section. Callers that must run without a dialog pass a function.
  if (!openBranches)
    openBranches = [] {
      return KyMessageDlg(u"In PSS/E, branches without a sequence record in the SEQ data file are\r\n"
                          u"treated as open circuits in the zero sequence. Do you wish to treat\r\n"
                          u"them as open circuits in Tessarine? Press Yes to do so, or press No to\r\n"
                          u"allow Tessarine to approximate the zero sequence impedances for these\r\n"
                          u"branches as 2.5 times the positive sequence impedance.",
                          KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, true) == KyResultYes;
    };
  pti::TSeqReader reader(lines, ownerCase, revision, log, std::move(openBranches));
  try {
    reader.Read();
    return true;
  } catch (const pti::TSeqFailure& failure) {
    errorText = lines.FileName() + ", line " + std::to_string(failure.Line) + ": " + failure.Text;
  }
  // Records stored before the failure are cleared first, so that elements which had no data before
  // do not keep some from the failed file.
  solver.ClearAllRecords();
  for (const auto& [gen, z] : internal) {
    gen->SetImpedanceValue(0, z[0]);
    gen->SetImpedanceValue(1, z[1]);
  }
  before.Restore(ownerCase);
  return false;
}

bool WritePTISequenceData(std::ostream& out, TPowerSystem& ownerCase, bool quote, int revision,
                          std::string& errorText) {
  errorText.clear();
  // A case without buses has nothing to write; the user is told, and the stream is left untouched.
  if (ownerCase.BusCount() == 0) {
    errorText = "No Non-Default Short Circuit Data Exists - Aborting";
    KyMessageDlg(UTF8ToWide(errorText), KyDlgError, KyBtnOK, 0, KyResultOK, true);
    return false;
  }
  try {
    pti::TSeqWriter(out, ownerCase, quote, revision).Write();
    return true;
  } catch (const std::ios_base::failure& failure) {
    // Lines written before the failure stay in the stream; the caller has to deal with the partial
    // file.
    errorText = failure.what();
    return false;
  }
}

}  // namespace ky
