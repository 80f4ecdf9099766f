// The extra EPC data file: blocks of GE records ("Bus", "Branch", "DCBus" ...) for the
// elements of the open case, each opened by a keyword line with a record count and closed
// by "End". The whole file is read first; only then are the case's GE records replaced by
// those of the file that found their elements, so that a file that fails to read leaves the
// case's GE data as it was.
#include <cctype>
#include <map>
#include <mutex>
#include <functional>
#include <memory>

#include "case/PowerSystem.h"
#include "formats/epc/EPCContext.h"
#include "formats/epc/EPCFormat.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/ge/GEDCRecords.h"
#include "network/ge/GERecords.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/interfaces/Interface.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

// ---- The fields of a record line ----

TEPCExtraFields::TEPCExtraFields(std::string_view line) : line_(line) {}

// Takes the next field in upper case, so keywords compare without regard to case. A quoted field
// runs to the matching quote, or to the end of the line when there is none. An unquoted one stops
// at a blank, tab, comma or slash, and that one separator is consumed, so 1,,2 yields "1", an
// empty word and "2". At the end of the line the result is empty, but the field count still grows.
std::string TEPCExtraFields::Word() {
  std::string word;
  ++words_;
  if (AtEnd()) return word;
  const char first = line_[at_];
  if (first == '"' || first == '\'') {
    const std::size_t end = line_.find(first, at_ + 1);
    word = std::string(line_.substr(at_ + 1, (end == std::string_view::npos ? line_.size() : end) - at_ - 1));
    // Steps over the closing quote and the separator after it: in "Bus 1" 5 the quotes stand at 0
    // and 6, so reading goes on at 8, the digit 5. When the quote ends the line, the position
    // lands one past the size, which AtEnd and Quoted both accept.
    at_ = end == std::string_view::npos ? line_.size() : end + 2;
  } else {
    while (at_ < line_.size() && line_[at_] != ' ' && line_[at_] != '\t' && line_[at_] != ',' && line_[at_] != '/')
      word += line_[at_++];
    if (at_ < line_.size()) ++at_;
  }
  for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return word;
}

// A blank field gives the default. A refused one is noted and gives the default too, so the
// record's reader runs on to its last field and Read rejects the file afterwards. Real follows the
// same rule.
std::int32_t TEPCExtraFields::Int(std::int32_t def) {
  const std::string word = Word();
  if (IsBlankFieldText(word)) return def;
  if (const std::optional<std::int32_t> value = GatedIntText(word)) return *value;
  NoteGarbled(word);
  return def;
}

double TEPCExtraFields::Real(double def) {
  const std::string word = Word();
  if (IsBlankFieldText(word)) return def;
  if (const std::optional<double> value = GatedRealText(word)) return *value;
  NoteGarbled(word);
  return def;
}

void TEPCExtraFields::NoteGarbled(const std::string& word) {
  // The first refused field is the one reported; later ones leave it in place. Word has already
  // counted the field, so one is taken off: the third word read gets index 2.
  if (garbledField_ >= 0) return;
  garbledField_ = words_ - 1;
  garbledWord_ = word;
}

std::string TEPCExtraFields::GarbledText(std::string_view recordKind) const {
  return RefusedNumberText({"", 0, std::string(recordKind), FieldPositionName(garbledField_)}, garbledWord_);
}

// Unlike Word, keeps the letter case and passes over whatever stands before the opening quote.
// With no quote left, the rest of the line is used up, so the fields after it come out as their
// defaults.
std::string TEPCExtraFields::Quoted() {
  const std::size_t open = line_.find_first_of("\"'", at_);
  if (open == std::string_view::npos) {
    at_ = line_.size();
    return {};
  }
  const std::size_t close = line_.find(line_[open], open + 1);
  const std::string text(line_.substr(open + 1, (close == std::string_view::npos ? line_.size() : close) - open - 1));
  at_ = close == std::string_view::npos ? line_.size() : close + 2;
  return text;
}

// Brings the identifier to exactly two characters, left-aligned: " 1" becomes "1 ", "123" becomes
// "12" and an empty text becomes two blanks.
std::string TEPCExtraFields::Circuit() {
  std::string text = Quoted();
  const std::size_t first = text.find_first_not_of(' ');
  text.erase(0, first == std::string::npos ? text.size() : first);
  text.resize(2, ' ');
  return text;
}

void TEPCExtraFields::Dates(TGEBasic& ge) {
  ge.SetDateIn(Word().substr(0, 8));
  ge.SetDateOut(Word().substr(0, 8));
}

void TEPCExtraFields::Owners(TGEBasic& ge, int pairs) {
  for (int k = 0; k < pairs; ++k) {
    // Both values of a pair are read even when the owner number is 0 and the pair is dropped;
    // otherwise the pairs and fields behind it would shift by one column.
    const std::int32_t number = Int(0);
    const auto fraction = static_cast<float>(Real(0));
    if (number != 0) ge.AddExtraOwner(number, fraction);
  }
}

void TEPCExtraFields::Skip(int count) {
  for (int k = 0; k < count; ++k) Word();
}

TTRLine* FindEPCExtraBranch(TPowerSystem& ps, std::int32_t from, std::int32_t to, const std::string& circuit,
                            std::int32_t section) {
  if (TTRLine* branch = ps.FindBranch(from, to, circuit)) return branch;
  const std::string key(TrimBlankView(circuit));
  for (TMSLine* line = ps.FirstMSLine(); line; line = line->NextMSLine()) {
    if (!line->GetFromBus() || !line->GetToBus()) continue;
    const int a = line->GetFromBus()->GetBusNum();
    const int b = line->GetToBus()->GetBusNum();
    if (!((a == from && b == to) || (a == to && b == from)) || TrimBlankView(line->GetCircuit()) != key) continue;
    for (int i = 1; i <= std::min(line->GetSectionCount(), 10); ++i)
      if (TTRLine* s = line->GetSection(i); s && s->GetSectionNumber() == section) return s;
    // The first line with these buses and this circuit settles the search: if it lacks the
    // section, no further line is tried.
    return nullptr;
  }
  return nullptr;
}

// Fills in ratings that are still zero and leaves the others as they are. The given values are
// divided by the system base first: 250 on a base of 100 is passed on as 2.5. Ratings are numbered
// from 1, the arrays from 0.
void SetMissingEPCRatings(TTRLine& branch, const std::array<double, 5>& ratingsMVA) {
  double base = TTesSolutionOptions::getSBase();
  // Written as a negation so that a NaN base falls back to 100 as well as zero or a negative one;
  // the division below relies on it.
  if (!(base > 0)) base = 100;
  for (int k = 1; k <= 5; ++k)
    if (branch.GetRatings()[static_cast<std::size_t>(k - 1)] == 0)
      branch.SetRatingMVA(k, ratingsMVA[static_cast<std::size_t>(k - 1)] / base);
}

// Also moves the position past blanks and control characters, which Word relies on to find the
// start of its field. Commas are not passed over, since they mark empty fields. The cast to
// unsigned keeps bytes above 127 from counting as control characters where char is signed.
bool TEPCExtraFields::AtEnd() {
  while (at_ < line_.size() && (line_[at_] == ' ' || static_cast<unsigned char>(line_[at_]) < 32)) ++at_;
  return at_ >= line_.size();
}

namespace {

// The keys of Readers are upper-case keywords, the form Word returns. Lock must be held for any
// access to the map.
struct TExtraRegistry {
  std::mutex Lock;
  std::map<std::string, TExtraEPCDataReader> Readers;
};

// A static inside the function is built on first use, so readers can be registered from other
// static initialisers, whatever their order.
TExtraRegistry& ExtraRegistry() {
  static TExtraRegistry registry;
  return registry;
}

}  // namespace

// A second registration for a keyword replaces the first, and an empty reader removes it.
// RecordReader tests its built-in keywords before this table, so registering "BUS", for example,
// has no effect.
void RegisterExtraEPCDataReader(std::string_view keyword, TExtraEPCDataReader reader) {
  std::string key(keyword);
  for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  TExtraRegistry& r = ExtraRegistry();
  std::lock_guard lock(r.Lock);
  if (reader)
    r.Readers[key] = std::move(reader);
  else
    r.Readers.erase(key);
}

namespace {

// Keeps the low eight bits, so out-of-range values wrap: 257 becomes 1 and -1 becomes 255.
std::uint8_t EPCExtraDataByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// What one read found: the changes made to the case once the whole file has read.
using TApplyList = std::vector<std::function<void()>>;

template <class TRecord>
std::shared_ptr<TRecord> Shared() {
  return std::make_shared<TRecord>();
}

// Parses the file while leaving the case's data alone: the built-in record readers look up their
// element and queue a change that holds a plain pointer to it. The elements must therefore stay
// alive until the queued changes have run.
class TExtraDataReader {
 public:
  TExtraDataReader(TFileStringList& lines, TPowerSystem& ps) : lines_(lines), case_(ps) {
    base_ = TTesSolutionOptions::getSBase();
    if (!(base_ > 0)) base_ = 100;
  }

  // False with the reason (the file and the line) for a file that cannot be read.
  bool Read(std::string& errorText) {
    while (!lines_.Eof()) {
      const std::string line(lines_.ReadRestOfLine());
      TEPCExtraFields fields(line);
      const std::string keyword = fields.Word();
      if (keyword == "END") break;
      if (keyword.empty()) continue;
      if (keyword == "REVISION") {
        // Takes effect for the records read after this line: the converter records choose their
        // columns by it, and registered readers receive it.
        revision_ = fields.Int(0);
        continue;
      }
      std::function<void(TEPCExtraFields&)> reader = RecordReader(keyword);
      if (!reader) continue;
      // The count: the next word (also on a following line).
      std::string count = fields.Word();
      while (count.empty() && !lines_.Eof()) count = TEPCExtraFields(lines_.ReadRestOfLine()).Word();
      // Stays 0 when the file ends before a count is found, so no record is read; a negative count
      // has the same result.
      std::int32_t n = 0;
      if (!count.empty() && !StringClass::TryValToInt(count, n)) {
        errorText = lines_.FileName() + ", line " + std::to_string(lines_.Line()) + ": the record count is not a number";
        return false;
      }
      // The count is not trusted: the records end with the file.
      for (std::int32_t k = 0; k < n && !lines_.Eof(); ++k) {
        const std::string record(lines_.ReadRestOfLine());
        TEPCExtraFields values(record);
        reader(values);
        // Tested after the record's reader has run, when a change for the bad record may already
        // be queued. That does no harm, because on false the caller drops the whole list without
        // running it.
        if (values.Garbled()) {
          errorText = lines_.FileName() + ", line " + std::to_string(lines_.Line()) + ": " + values.GarbledText(keyword);
          return false;
        }
      }
    }
    return true;
  }

  // To be run after Read has returned true, in list order, which is file order.
  TApplyList& Changes() { return apply_; }

 private:
  // The function returned for a built-in or registered kind points back to this object and must
  // not outlive it. An empty function means the keyword is unknown.
  std::function<void(TEPCExtraFields&)> RecordReader(const std::string& keyword) {
    if (keyword == "BUS") return [this](TEPCExtraFields& f) { BusRecord(f); };
    if (keyword == "BRANCH") return [this](TEPCExtraFields& f) { BranchRecord(f); };
    if (keyword == "INTERFACE") return [this](TEPCExtraFields& f) { InterfaceRecord(f); };
    if (keyword == "DCBUS") return [this](TEPCExtraFields& f) { DCBusRecord(f); };
    if (keyword == "DCLINE") return [this](TEPCExtraFields& f) { DCLineRecord(f); };
    if (keyword == "DCCONV") return [this](TEPCExtraFields& f) { DCConverterRecord(f); };
    if (keyword == "TRANSACTION") return [this](TEPCExtraFields& f) { TransactionRecord(f); };
    if (keyword == "OWNER") return [this](TEPCExtraFields& f) { OwnerRecord(f); };
    {
      TExtraRegistry& r = ExtraRegistry();
      std::lock_guard lock(r.Lock);
      if (const auto it = r.Readers.find(keyword); it != r.Readers.end()) {
        // Copied so that the lock is released before the reader runs. A registered reader may then
        // use the registry itself without blocking on a mutex its own thread holds.
        TExtraEPCDataReader registered = it->second;
        return [this, registered](TEPCExtraFields& f) {
          if (std::function<void()> change = registered(f, case_, revision_)) apply_.push_back(std::move(change));
        };
      }
    }
    // Kinds whose readers are not registered, and kinds the file carries
    // without a record: their lines are read and nothing is kept.
    for (const char* passed : {"XF", "GEN", "LOAD", "SHUNT", "SS", "MOTOR", "INTBRANCH", "PED"})
      if (keyword == passed) return [](TEPCExtraFields&) {};
    // Makes Read ignore the line and take the next one as a possible keyword line. The kinds
    // listed above get a function that does nothing instead, so that their counted records are
    // consumed and not mistaken for keywords.
    return {};
  }

  // The pattern of the record readers: the calls follow the column order, and the fields are read
  // even if the element is not found, so that a garbled number still fails the file. The record
  // sits in a shared pointer because std::function needs a copyable target; a copy with a single
  // owner is made when the change runs.
  void BusRecord(TEPCExtraFields& f) {
    TBus* bus = case_.GetBusByNumber(f.Int(0));
    auto ge = std::make_shared<TGEBus>();
    f.Dates(*ge);
    ge->ProjectID = f.Int(0);
    ge->VSched = static_cast<float>(f.Real(1));
    ge->Level = f.Int(0);
    if (bus) apply_.push_back([bus, ge] { bus->SetGEBus(std::make_unique<TGEBus>(*ge)); });
  }

  void BranchRecord(TEPCExtraFields& f) {
    const std::int32_t from = f.Int(0);
    const std::int32_t to = f.Int(0);
    const std::string circuit = f.Circuit();
    auto ge = std::make_shared<TGEBranch>();
    ge->Section = f.Int(1);
    f.Dates(*ge);
    ge->ProjectID = f.Int(0);
    ge->LongID.Set(f.Quoted().substr(0, 8));
    ge->OhmicDataFlag = EPCExtraDataByte(f.Int(0));
    ge->LossFactor = static_cast<float>(f.Real(1));
    ge->NormalStatus = EPCExtraDataByte(f.Int(1));
    ge->Magnetizing = static_cast<float>(f.Real(0));
    ge->TapFrom = static_cast<float>(f.Real(0));
    ge->TapTo = static_cast<float>(f.Real(0));
    ge->EPCType = EPCExtraDataByte(f.Int(0));
    ge->HasLineData = f.Int(0) != 0;
    ge->PoleType.Set(f.Quoted().substr(0, 8));
    for (std::int32_t& station : ge->WireStation) station = f.Int(0);
    for (std::string& conductor : ge->Conductor) conductor = f.Word();
    ge->ConductorsPerBundle = f.Int(0);
    ge->LineRating = static_cast<float>(f.Real(0));
    for (float& value : ge->LineSection) value = static_cast<float>(f.Real(0));
    for (float& value : ge->Ampacity) value = static_cast<float>(f.Real(0));
    std::array<double, 5> ratings{};
    for (double& rating : ratings) rating = f.Real(0);
    f.Owners(*ge, 4);
    // Looked up after the last field, so that a record for an unknown branch is still checked to
    // its end.
    TTRLine* branch = FindEPCExtraBranch(case_, from, to, circuit, ge->Section);
    if (!branch) return;
    apply_.push_back([branch, ge, ratings] {
      branch->SetGEBranch(std::make_unique<TGEBranch>(*ge));
      // Zero ratings are tested when the change runs, not while reading, so values set by an
      // earlier record of the same file count as present.
      SetMissingEPCRatings(*branch, ratings);
    });
  }

  void InterfaceRecord(TEPCExtraFields& f) {
    TInterface* interface = case_.FindInterfaceByNumber(f.Int(0));
    std::array<double, 5> limits{};
    for (double& limit : limits) limit = f.Real(0);
    if (!interface) return;
    // A local copy, so that the queued change does not depend on this reader object.
    const double base = base_;
    apply_.push_back([interface, limits, base] {
      // The five values go to limits 4 to 8, and a limit that is already non-zero stays. With a
      // base of 100, a first value of 450 sets limit 4 to 4.5.
      for (int k = 1; k <= 5; ++k)
        if (interface->GetLimit(k + 3) == 0) interface->SetLimit(k + 3, limits[static_cast<std::size_t>(k - 1)] / base);
    });
  }

  template <class TPart, class TMatch>
  TPart* FindPart(TMatch match) {
    // Searches the multi-terminal records in order and returns the first part that matches, or
    // null. The part type selects the list at compile time; a type other than bus or line searches
    // the converters.
    for (int k = 0; k < case_.MTDCCount(); ++k) {
      TMultiTerminalDC* record = case_.MTDCRecords().GetItem(k);
      if (!record) continue;
      if constexpr (std::is_same_v<TPart, TMTDCBus>) {
        for (int i = 0; i < record->Buses().Count(); ++i)
          if (match(*record->Buses().GetItem(i))) return record->Buses().GetItem(i);
      } else if constexpr (std::is_same_v<TPart, TMTDCLine>) {
        for (int i = 0; i < record->Lines().Count(); ++i)
          if (match(*record->Lines().GetItem(i))) return record->Lines().GetItem(i);
      } else {
        for (int i = 0; i < record->Converters().Count(); ++i)
          if (match(*record->Converters().GetItem(i))) return record->Converters().GetItem(i);
      }
    }
    return nullptr;
  }

  void DCBusRecord(TEPCExtraFields& f) {
    auto ge = std::make_shared<TGEDCBus>();
    ge->Number = f.Int(0);
    ge->Name.Set(f.Quoted().substr(0, 8));
    ge->NomKV = static_cast<float>(f.Real(1));
    ge->DCBusType = EPCExtraDataByte(f.Int(1));
    ge->Area = f.Int(0);
    ge->Zone = f.Int(0);
    ge->VSched = static_cast<float>(f.Real(1));
    ge->VActual = static_cast<float>(f.Real(1));
    f.Dates(*ge);
    TMTDCBus* bus = FindPart<TMTDCBus>([&](const TMTDCBus& b) { return b.GetNumber() == ge->Number; });
    if (bus) apply_.push_back([bus, ge] { bus->SetGERecord(std::make_unique<TGEDCBus>(*ge)); });
  }

  void DCLineRecord(TEPCExtraFields& f) {
    auto ge = std::make_shared<TGEDCLine>();
    ge->FromBus = f.Int(0);
    ge->ToBus = f.Int(0);
    f.Dates(*ge);
    ge->ProjectID = f.Int(0);
    ge->LongID.Set(f.Quoted().substr(0, 8));
    ge->LossFactor = static_cast<float>(f.Real(1));
    ge->NormalStatus = EPCExtraDataByte(f.Int(1));
    ge->Length = static_cast<float>(f.Real(0));
    // Ten columns that are not kept. The number must be exact, because the owner pairs are read
    // from the position it leaves.
    f.Skip(10);
    f.Owners(*ge, 8);
    // The direction counts here, unlike for AC branches: a record from 1 to 2 does not find a line
    // from 2 to 1.
    TMTDCLine* line = FindPart<TMTDCLine>([&](const TMTDCLine& l) {
      return l.GetFromBusNumber() == ge->FromBus && l.GetToBusNumber() == ge->ToBus;
    });
    if (line) apply_.push_back([line, ge] { line->SetGERecord(std::make_unique<TGEDCLine>(*ge)); });
  }

  void DCConverterRecord(TEPCExtraFields& f) {
    const std::int32_t acBus = f.Int(0);
    auto ge = std::make_shared<TGEDCConverter>();
    ge->DCBus = f.Int(0);
    ge->DCBusName.Set(f.Quoted().substr(0, 8));
    ge->DCBusKV = static_cast<float>(f.Real(1));
    ge->CircuitID.Set(f.Circuit());
    f.Dates(*ge);
    ge->ProjectID = f.Int(0);
    ge->LongID.Set(f.Quoted().substr(0, 8));
    f.Skip(10);
    ge->XFMVA = static_cast<float>(f.Real(1));
    ge->FixedACTap = static_cast<float>(f.Real(1));
    ge->FixedDCTap = static_cast<float>(f.Real(1));
    ge->DCTap = static_cast<float>(f.Real(1));
    // The four values a "Revision" line adds.
    if (revision_ > 0) {
      ge->TapMax = static_cast<float>(f.Real(1.5));
      ge->TapMin = static_cast<float>(f.Real(0.51));
      ge->ACBaseKV = static_cast<float>(f.Real(500));
      ge->DCBaseKV = static_cast<float>(f.Real(500));
    }
    ge->VoltMax = static_cast<float>(f.Real(1));
    ge->VoltMin = static_cast<float>(f.Real(1));
    ge->IRate = static_cast<float>(f.Real(1));
    ge->XSmooth = static_cast<float>(f.Real(0));
    f.Owners(*ge, 8);
    TMTDCConverter* converter = FindPart<TMTDCConverter>(
        [&](const TMTDCConverter& v) { return v.GetACBus() && v.GetACBus()->GetBusNum() == acBus; });
    if (converter) apply_.push_back([converter, ge] { converter->SetGERecord(std::make_unique<TGEDCConverter>(*ge)); });
  }

  void TransactionRecord(TEPCExtraFields& f) {
    const std::int32_t from = f.Int(0);
    auto ge = std::make_shared<TGETransaction>();
    ge->TypeFrom.Set(f.Word().substr(0, 2));
    ge->IDFrom.Set(f.Word().substr(0, 2));
    const std::int32_t to = f.Int(0);
    ge->TypeTo.Set(f.Word().substr(0, 2));
    ge->IDTo.Set(f.Word().substr(0, 2));
    ge->Flag.Set(f.Quoted().substr(0, 4));
    ge->NormalStatus = EPCExtraDataByte(f.Int(1));
    ge->ProjectID = f.Int(0);
    for (TArea* area : case_.Areas()) {
      if (area->GetNumber() != from && area->GetNumber() != to) continue;
      const std::vector<TStudyTrans*> transactions = area->StudyTransactions();
      if (transactions.empty()) return;
      for (TStudyTrans* t : transactions) {
        // A transaction that lacks an area on one side is compared with number 0 for it.
        const int a = t->GetExportingArea() ? t->GetExportingArea()->GetNumber() : 0;
        const int b = t->GetImportingArea() ? t->GetImportingArea()->GetNumber() : 0;
        // Either direction matches: a record from area 3 to area 7 also finds a transaction
        // exporting from 7 to 3. The first match takes the record and ends the search.
        if ((a == from && b == to) || (a == to && b == from)) {
          apply_.push_back([t, ge] { t->SetGERecord(std::make_unique<TGETransaction>(*ge)); });
          return;
        }
      }
    }
  }

  void OwnerRecord(TEPCExtraFields& f) {
    TOwnerObject* owner = case_.GetOwnerByNumber(f.Int(0));
    auto ge = std::make_shared<TGEOwner>();
    ge->ShortName.Set(f.Quoted().substr(0, 4));
    ge->NetMWActual = static_cast<float>(f.Real(0));
    ge->NetMvarActual = static_cast<float>(f.Real(0));
    ge->NetMWScheduled = static_cast<float>(f.Real(0));
    ge->NetMvarScheduled = static_cast<float>(f.Real(0));
    ge->Area = f.Int(0);
    if (owner) apply_.push_back([owner, ge] { owner->SetGERecord(std::make_unique<TGEOwner>(*ge)); });
  }

  TFileStringList& lines_;
  TPowerSystem& case_;
  double base_ = 100;
  std::int32_t revision_ = 0;
  TApplyList apply_;
};

}  // namespace

bool ReadExtraEPCDataFile(const std::string& fileName, const std::string* text, TPowerSystem& ownerCase,
                          std::string& errorText) {
  errorText.clear();
  TFileStringList lines;
  if (!lines.LoadFileOrText(fileName, text, errorText)) return false;
  AddMessageToLog(GetLogText("FileIOGE", "KYS_Log_ReadingextraEPCdatafilepleasewait"), true);
  lines.Rewind();
  TExtraDataReader reader(lines, ownerCase);
  if (!reader.Read(errorText)) return false;
  // The file has read: the case's GE data is replaced by the file's.
  DiscardExtraEPCData(ownerCase);
  // Must come after the discard, which would otherwise remove the records just set.
  for (const auto& change : reader.Changes()) change();
  // Reached even when no record found its element, since the discard alone may have changed the
  // case.
  ownerCase.SetModified(true);
  return true;
}

}  // namespace ky
