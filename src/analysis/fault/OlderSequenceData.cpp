/*
 * Reads and writes the sequence data of a case as text, one record per line, and offers the load
 * and save actions built on that. Reading has two phases: ReadRecord turns each line into a
 * TRecord and checks it against the case, and Apply stores the records only when every line has
 * passed. The writer must put out fields in the order ReadRecord takes them, so a change to a
 * record's layout has to be made on both sides. Loading a file replaces the data the case holds,
 * while ReadOlderSequenceData alone adds to it.
 */
#include "analysis/fault/OlderSequenceData.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>
#include <variant>
#include <vector>

#include "analysis/fault/FaultSequenceData.h"
#include "analysis/fault/FaultSolver.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/OlderTextReaderHook.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "grids/OlderTextWords.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/records/MutualImpedance.h"
#include "objects/KyGenericDataModel.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kHeaderName = "SEQUENCE DATA";
// Bounds the block count on both sides: the reader refuses a larger one and the writer cuts it
// down.
constexpr std::size_t kMostBlocks = 8;

// The records of a file, read whole before the case changes.
struct TGenRecord {
  // Points into the case and owns nothing, as do the pointers of the other element records. The
  // case's elements must therefore stay in place between reading and Apply.
  TGen* Gen = nullptr;
  TGenSC Data;
};
struct TLoadRecord {
  TBus* Bus = nullptr;
  float G2 = 0, B2 = 0, G0 = 0, B0 = 0;
};
struct TBranchRecord {
  TTRLine* Branch = nullptr;
  TTRLineSequenceData Data;
};
struct TShuntRecord {
  TBus* Bus = nullptr;
  TSShuntSeqData Data;
};
using TRecord = std::variant<TGenRecord, TLoadRecord, TBranchRecord, TShuntRecord, std::unique_ptr<TMutualImpSC>>;

// The fields of one line, in order; the first failure is kept.
class TLineFields {
 public:
  TLineFields(const std::string& file, int line, const std::string& record, const TOlderTextWords& words)
      : file_(file), line_(line), record_(record), words_(words) {}

  const std::string& Error() const { return error_; }
  bool Failed() const { return !error_.empty(); }
  // The fields after the record word must be exactly Count.
  bool HasFields(std::size_t count) {
    // Item 0 is the record word, so a GEN line with 11 fields has 12 items. This check has to come
    // before the first read, because Next does not test for the end of the items.
    if (Failed()) return false;
    if (words_.Items.size() - 1 == count) return true;
    error_ = OlderTextLineError(file_, line_, record_ + " holds " + std::to_string(words_.Items.size() - 1) +
                                                  " fields where " + std::to_string(count) + " are read");
    return false;
  }
  // After a failure this and the other readers return 0, false or empty text without moving on.
  // Callers can thus read a whole row of fields and test Failed once, but must not use the values
  // before that test.
  int Whole(std::string_view field) {
    const std::string* text = Next();
    if (!text) return 0;
    const std::optional<int> v = OlderTextWholeNumber(*text, {file_, line_, record_, field}, error_);
    return v.value_or(0);
  }
  double Real(std::string_view field) {
    const std::string* text = Next();
    if (!text) return 0;
    const std::optional<double> v = OlderTextNumber(*text, {file_, line_, record_, field}, error_);
    return v.value_or(0);
  }
  // A real that a single holds.
  float Single(std::string_view field) {
    // The range is tested while the value is still a double, since converting one that a float
    // cannot hold is undefined. For example 1e39 is refused, the largest float being about 3.4e38.
    const double v = Real(field);
    if (!Failed() && std::fabs(v) > std::numeric_limits<float>::max()) {
      error_ = OlderTextLineError(file_, line_, record_ + ", " + std::string(field) + ": " +
                                                    FormatRealRoundTrip(v) + " is out of range");
      return 0;
    }
    return static_cast<float>(v);
  }
  bool YesNo(std::string_view field) {
    const std::string* text = Next();
    if (!text) return false;
    // Case does not matter, so "yes" and "Yes" both count. Any other word sets the error, which
    // tells its false result apart from a real NO.
    const std::string upper = AsciiUpperText(*text);
    if (upper != "YES" && upper != "NO")
      error_ = OlderTextLineError(file_, line_, record_ + ", " + std::string(field) + ": \"" + *text +
                                                    "\" is neither YES nor NO");
    return upper == "YES";
  }
  std::string Text() {
    const std::string* text = Next();
    return text ? *text : std::string();
  }
  void Refuse(const std::string& why) {
    // A later complaint is often only a consequence of the first one, so it does not replace it.
    if (!Failed()) error_ = OlderTextLineError(file_, line_, why);
  }

 private:
  const std::string* Next() {
    if (Failed()) return nullptr;
    // Incrementing before the access skips the record word at item 0: the first call gives item 1.
    return &words_.Items[++at_];
  }

  // The file name, record word and word list are held by reference, so they must outlive this
  // object; in ReadRecord they do.
  const std::string& file_;
  int line_;
  const std::string& record_;
  const TOlderTextWords& words_;
  std::size_t at_ = 0;
  std::string error_;
};

// Trims outer blanks and doubles each inner quote so that the name stays one word: A'1 becomes
// 'A''1'. An empty name becomes '' and still holds its place in the field count.
std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (const char c : TrimBlankView(text)) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

std::string YesNoText(bool value) { return value ? "YES" : "NO"; }

// One line read into a record; false with the reason.
bool ReadRecord(const std::string& fileName, int lineNumber, const std::string& line, TPowerSystem& ps,
                std::vector<TRecord>& records, std::string& errorText) {
  const TOlderTextWords words = SplitOlderTextWords(line);
  if (!words.Valid) {
    errorText = OlderTextLineError(fileName, lineNumber, "a quoted name is not closed");
    return false;
  }
  // The record word is matched in upper case, so "gen" works too. The line must hold at least one
  // word for front() to be valid.
  const std::string record = AsciiUpperText(words.Items.front());
  TLineFields f(fileName, lineNumber, record, words);
  // Does no lookup once a field has failed, because the number is then only the 0 that stands for
  // a failed read. A null result therefore always comes with an error set.
  const auto busOf = [&](int number) {
    TBus* bus = f.Failed() ? nullptr : ps.GetBusByNumber(number);
    if (!f.Failed() && !bus) f.Refuse("the case has no bus " + std::to_string(number));
    return bus;
  };
  const auto branchOf = [&](int from, int to, const std::string& circuit) {
    TTRLine* branch = f.Failed() ? nullptr : ps.FindBranch(from, to, circuit);
    if (!f.Failed() && !branch)
      f.Refuse("the case has no branch " + std::to_string(from) + " - " + std::to_string(to) + " circuit '" + circuit +
               "'");
    return branch;
  };
  if (record == "GEN") {
    if (f.HasFields(11)) {
      TBus* bus = busOf(f.Whole("bus"));
      const std::string id = f.Text();
      TGenRecord r;
      // The fields come in pairs, R+ X+ R- X- R0 X0, and index k puts them in positive, negative,
      // zero order. R must be read before X, since each read moves on by one field.
      for (int k = 0; k < 3; ++k) {
        r.Data.SeqR[static_cast<std::size_t>(k)] = f.Real(k == 0 ? "R+" : k == 1 ? "R-" : "R0");
        r.Data.SeqX[static_cast<std::size_t>(k)] = f.Real(k == 0 ? "X+" : k == 1 ? "X-" : "X0");
      }
      r.Data.NeutralR = f.Real("Rn");
      r.Data.NeutralX = f.Real("Xn");
      r.Data.NeutralGrounded = f.YesNo("grounded");
      // The generator is looked up only after all fields were read, so a bad number is reported
      // ahead of a missing generator. If a field failed, the lookup is skipped and the Refuse
      // below changes nothing.
      r.Gen = bus && !f.Failed() ? bus->FindGen(id) : nullptr;
      if (bus && !r.Gen) f.Refuse("bus " + std::to_string(bus->GetBusNum()) + " has no generator '" + id + "'");
      if (!f.Failed()) records.emplace_back(std::move(r));
    }
  } else if (record == "LOAD") {
    if (f.HasFields(5)) {
      TLoadRecord r;
      r.Bus = busOf(f.Whole("bus"));
      r.G2 = f.Single("G-");
      r.B2 = f.Single("B-");
      r.G0 = f.Single("G0");
      r.B0 = f.Single("B0");
      if (!f.Failed()) records.emplace_back(r);
    }
  } else if (record == "BRANCH") {
    if (f.HasFields(16)) {
      const int from = f.Whole("from bus");
      const int to = f.Whole("to bus");
      const std::string circuit = f.Text();
      TBranchRecord r;
      TTRLineSequenceData& d = r.Data;
      d.R0 = f.Real("R0");
      d.X0 = f.Real("X0");
      d.B0 = f.Real("B0");
      d.GFrom = f.Real("Gfrom");
      d.BFrom = f.Real("Bfrom");
      d.GTo = f.Real("Gto");
      d.BTo = f.Real("Bto");
      d.Configuration = f.Whole("configuration");
      d.GroundRFrom = f.Real("Rgfrom");
      d.GroundXFrom = f.Real("Xgfrom");
      d.GroundRTo = f.Real("Rgto");
      d.GroundXTo = f.Real("Xgto");
      d.OpenInZeroSequence = f.YesNo("open0");
      // Looked up last, so that errors in the fields take precedence over a missing branch.
      r.Branch = branchOf(from, to, circuit);
      if (!f.Failed()) records.emplace_back(r);
    }
  } else if (record == "SSHUNT") {
    // This record has a variable length: bus, G0 and the block count, then one B0 per block.
    // "SSHUNT 5 0.1 2 0.3 0.4" has five fields, which is 3 + 2.
    const std::size_t fields = words.Items.size() - 1;
    if (fields < 3) {
      // Called only for its error message, as the count is already known to be too small.
      f.HasFields(3);
    } else {
      TShuntRecord r;
      r.Bus = busOf(f.Whole("bus"));
      r.Data.G0 = f.Single("G0");
      const int blocks = f.Whole("blocks");
      if (!f.Failed() && (blocks < 0 || static_cast<std::size_t>(blocks) > kMostBlocks))
        f.Refuse("SSHUNT, blocks: " + std::to_string(blocks) + " is not 0 to " + std::to_string(kMostBlocks));
      // The total can be checked only now that the block count is known, and it must be checked
      // before the loop, which would otherwise read past the last item.
      if (!f.Failed() && fields != 3 + static_cast<std::size_t>(blocks)) f.HasFields(3 + static_cast<std::size_t>(blocks));
      for (int k = 0; k < blocks && !f.Failed(); ++k)
        r.Data.BlockB0[static_cast<std::size_t>(k)] = f.Single("B0(" + std::to_string(k + 1) + ")");
      // A negative count has been refused by now, but this line still runs, and max keeps the cast
      // from wrapping it to a large number.
      r.Data.BlockCount = static_cast<std::uint8_t>(std::max(blocks, 0));
      if (r.Bus && !f.Failed() && !r.Bus->HasSwitchedShunts())
        f.Refuse("bus " + std::to_string(r.Bus->GetBusNum()) + " has no switched shunt");
      if (!f.Failed()) records.emplace_back(r);
    }
  } else if (record == "MUTIMP") {
    if (f.HasFields(12)) {
      const int from1 = f.Whole("from bus 1");
      const int to1 = f.Whole("to bus 1");
      const std::string circuit1 = f.Text();
      const int from2 = f.Whole("from bus 2");
      const int to2 = f.Whole("to bus 2");
      const std::string circuit2 = f.Text();
      const float r = f.Single("R");
      const float x = f.Single("X");
      const float s1 = f.Single("start 1");
      const float e1 = f.Single("end 1");
      const float s2 = f.Single("start 2");
      const float e2 = f.Single("end 2");
      // Only the check matters here and the pointers are dropped, because a coupling names its
      // lines by bus numbers and circuit.
      branchOf(from1, to1, circuit1);
      branchOf(from2, to2, circuit2);
      if (!f.Failed())
        records.emplace_back(std::make_unique<TMutualImpSC>(from1, to1, circuit1, from2, to2, circuit2, r, x, s1, e1, s2, e2));
    }
  } else {
    // An unknown record word is an error rather than a line to skip, so it rejects the whole file.
    f.Refuse("\"" + words.Items.front() + "\" is no sequence data record (GEN, LOAD, BRANCH, SSHUNT or MUTIMP)");
  }
  if (!f.Failed()) return true;
  errorText = f.Error();
  return false;
}

// Runs in file order and has no failure path; everything that can be refused was refused in
// ReadRecord.
void Apply(TPowerSystem& ps, std::vector<TRecord>& records) {
  for (TRecord& record : records) {
    if (auto* g = std::get_if<TGenRecord>(&record)) {
      g->Gen->SetFaultRecord(g->Data);
    } else if (auto* l = std::get_if<TLoadRecord>(&record)) {
      l->Bus->SetFaultLoadData(l->G2, l->B2, l->G0, l->B0);
    } else if (auto* b = std::get_if<TBranchRecord>(&record)) {
      b->Branch->SetSequenceData(b->Data);
    } else if (auto* s = std::get_if<TShuntRecord>(&record)) {
      s->Bus->SetFaultShuntData(&s->Data);
    } else if (auto* m = std::get_if<std::unique_ptr<TMutualImpSC>>(&record)) {
      // A coupling of the same two lines takes the values read (a file appended to holds
      // it twice).
      TMutualImpSC& read = **m;
      TSCMutualImpList& list = ps.MutualImpedances();
      if (TMutualImpSC* same = list.Find(read.Line1From, read.Line1To, read.Line1Circuit, read.Line2From,
                                         read.Line2To, read.Line2Circuit)) {
        same->R = read.R;
        same->X = read.X;
        same->Range1Start = read.Range1Start;
        same->Range1End = read.Range1End;
        same->Range2Start = read.Range2Start;
        same->Range2End = read.Range2End;
      } else {
        // Ownership passes to the list and leaves a null pointer in the record, so records must
        // not be applied a second time.
        list.Add(std::move(*m), true);
      }
    }
  }
}

}  // namespace

// Returns the number of records read, or -1 with the reason in errorText. A failure at any line
// leaves the case unchanged, and 0 is a valid result for a file without records.
int ReadOlderSequenceData(const std::string& fileName, TPowerSystem& ps, std::string& errorText) {
  std::vector<std::pair<int, std::string>> lines;
  std::string header;
  if (!ReadOlderTextDataLines(fileName, lines, header, errorText)) return -1;
  // A file without a header is accepted; only a header naming another kind of data is refused.
  if (!header.empty() && header != kHeaderName) {
    errorText = fileName + " holds " + header + ", not sequence data";
    return -1;
  }
  std::vector<TRecord> records;
  for (const auto& [number, line] : lines)
    if (!ReadRecord(fileName, number, line, ps, records, errorText)) return -1;
  Apply(ps, records);
  // Counts lines, not stored items: a coupling given twice counts as 2 but ends up as one entry in
  // the list.
  return static_cast<int>(records.size());
}

// Only elements with sequence data of their own are written, so defaults never reach the file.
// With plain set, the header and the data tags are left out and just the records remain. Returns
// the number of records written.
int WriteOlderSequenceData(const TPowerSystem& ps, std::ostream& out, bool plain) {
  if (!plain) out << "<HEADER>\n" << kHeaderName << "\n</HEADER>\n<DATA>\n";
  int count = 0;
  // Doubles and singles have separate formatters so that each is written with the digits its own
  // type needs to read back unchanged.
  const auto real = [](double v) { return " " + FormatRealRoundTrip(v); };
  const auto single = [](float v) { return " " + FormatSingleRoundTrip(v); };
  for (const TBus* bus : ps.Buses())
    for (const TGen* gen : bus->Generators())
      if (const TGenSC* d = gen->GetFaultRecord()) {
        out << "GEN " << bus->GetBusNum() << " " << Quoted(gen->GetID());
        for (std::size_t k = 0; k < 3; ++k) out << real(d->SeqR[k]) << real(d->SeqX[k]);
        out << real(d->NeutralR) << real(d->NeutralX) << " " << YesNoText(d->NeutralGrounded) << "\n";
        ++count;
      }
  // The two middle values change places between storage and file. Stored values 1, 2, 3, 4 are
  // written as 1 3 2 4, which the reader takes as G-, B-, G0, B0.
  for (const TBus* bus : ps.Buses())
    if (const auto& d = bus->GetFaultLoadData()) {
      // Kept as G-, G0, B-, B0.
      out << "LOAD " << bus->GetBusNum() << single((*d)[0]) << single((*d)[2]) << single((*d)[1]) << single((*d)[3])
          << "\n";
      ++count;
    }
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (const TTRLineSequenceData* d = b->GetSequenceData()) {
      out << "BRANCH " << b->GetFromBus()->GetBusNum() << " " << b->GetToBus()->GetBusNum() << " "
          << Quoted(b->GetCircuit()) << real(d->R0) << real(d->X0) << real(d->B0) << real(d->GFrom) << real(d->BFrom)
          << real(d->GTo) << real(d->BTo) << " " << d->Configuration << real(d->GroundRFrom) << real(d->GroundXFrom)
          << real(d->GroundRTo) << real(d->GroundXTo) << " " << YesNoText(d->OpenInZeroSequence) << "\n";
      ++count;
    }
  for (const TBus* bus : ps.Buses())
    if (const TSShuntSeqData* d = bus->GetFaultShuntData()) {
      // The count written must equal the number of values after it, so the limited count serves
      // both the field and the loop.
      const std::size_t blocks = std::min<std::size_t>(d->BlockCount, kMostBlocks);
      out << "SSHUNT " << bus->GetBusNum() << single(d->G0) << " " << blocks;
      for (std::size_t k = 0; k < blocks; ++k) out << single(d->BlockB0[k]);
      out << "\n";
      ++count;
    }
  if (const TSCMutualImpList* list = ps.MutualImpedanceList())
    for (int k = 0; k < list->Count(); ++k) {
      const TMutualImpSC& m = *list->GetItem(k);
      out << "MUTIMP " << m.Line1From << " " << m.Line1To << " " << Quoted(m.Line1Circuit) << " " << m.Line2From << " "
          << m.Line2To << " " << Quoted(m.Line2Circuit) << single(m.R) << single(m.X) << single(m.Range1Start)
          << single(m.Range1End) << single(m.Range2Start) << single(m.Range2End) << "\n";
      ++count;
    }
  if (!plain) out << "</DATA>\n";
  return count;
}

bool LoadOlderSequenceDataFile(TPowerSystem& ps, const std::string& fileName, std::string& errorText,
                               IKyLogSink* log) {
  // The copy must be taken before the clearing below, which removes the elements' sequence data
  // and the couplings as well as the working records.
  const TFaultSequenceDataCopy kept(ps);
  // Clearing first makes the load a replacement: elements that the file does not name end up
  // without data of their own. The solver is created if the case has none, since the clearing is
  // its method.
  GetOrCreateFaultSolver(ps).ClearAllRecords();
  TKyGenericDataModel* model = &ps;
  if (LoadAuxFile(fileName, model, static_cast<std::uint8_t>(KyOlderTextSequenceData), log, errorText)) return true;
  // A failed load may come after the clearing has already emptied the case, so the former data are
  // put back.
  kept.Restore(ps);
  return false;
}

TOlderSequenceSave SaveOlderSequenceDataFile(const TPowerSystem& ps, const std::string& fileName,
                                             std::string& errorText) {
  bool append = false;
  std::error_code ec;
  // With an error code passed, exists does not throw. If the check itself fails it gives false,
  // and the save goes on without asking.
  if (std::filesystem::exists(fileName, ec)) {
    // Yes overwrites, No appends.
    const int answer =
        KyMessageDlg(UTF8ToWide("The file " + fileName + " exists. Overwrite it (Yes) or append to it (No)?"),
                     KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultYes, false);
    if (answer == KyResultCancel) return TOlderSequenceSave::Cancelled;
    // Appending adds a complete block with its own header and data tags after what the file
    // already holds.
    append = answer == KyResultNo;
  }
  // The text is completed in memory before the file is opened for writing.
  std::ostringstream out;
  WriteOlderSequenceData(ps, out, false);
  return WriteTextFileSafely(fileName, out.str(), append, errorText) ? TOlderSequenceSave::Written
                                                                      : TOlderSequenceSave::Failed;
}

// Ties the reader to the same kind constant that LoadOlderSequenceDataFile passes to LoadAuxFile,
// so this has to run before such a load. The reader ignores the integer argument of the hook.
void InstallOlderSequenceDataReader() {
  SetOlderTextKindReader(KyOlderTextSequenceData,
                         [](const std::string& fileName, TPowerSystem& ps, int, std::string& errorText) {
                           return ReadOlderSequenceData(fileName, ps, errorText);
                         });
}

}  // namespace ky
