// The state of one EPC read or write, shared by the frame and the section readers and
// writers (internal to the formats library and to the later section parts).
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/CaseFormats.h"
#include "formats/epc/EPCFormat.h"

namespace ky {

class T3WXFormer;
class TArea;
class TBus;
class TGen;
class TOwnerObject;
class TStudyTrans;
class TXFCorrection;
class TZone;
class TFileStringList;
class TInterface;
class TInterfaceElement;
class TMSLine;
class TTRLine;
class TPowerSystem;

// One record: the tokens of its line (and of its continuation lines).
struct TEPCRecord {
  std::vector<std::string> Tokens;
  // The 1-based line number of the record's first line.
  int Line = 0;
  // The line ended at a "/" (more may follow).
  bool Continued = false;

  int Count() const { return static_cast<int>(Tokens.size()); }
  bool Has(int i) const { return i >= 0 && i < Count(); }
  const std::string& operator[](int i) const { return Tokens[static_cast<std::size_t>(i)]; }
  bool IsComment() const { return !Tokens.empty() && !Tokens[0].empty() && Tokens[0][0] == '#'; }
};

// Splits a line: blanks and tabs separate; a double-quoted part is one token with its
// quotes; a "/" outside quotes ends the data. Found is set when it did.
std::vector<std::string> SplitEPCLine(std::string_view line, bool& stopFound);
// The keyword of a header: the tokens before the first one that begins with "[", each
// followed by a blank, trimmed.
std::string EPCKeywordFromTokens(const std::vector<std::string>& tokens);
// The token without one pair of enclosing double quotes.
std::string EPCUnquote(std::string_view token);
// A whole integer or real ('.' as separator); none when the token does not convert.
std::optional<std::int32_t> EPCInt(std::string_view token);
std::optional<double> EPCReal(std::string_view token);

// A field that must hold a number and does not: the read stops with the text (the record
// kind and the field; the frame adds the file and the line).
struct TEPCNumberFailure {
  int Line = 0;
  std::string Text;
};

// One record of "interface branch data": collected while reading, resolved after all
// sections (the branches it names may come later in the file).
struct TEPCInterfaceBranchRecord {
  std::int32_t FromBus = 0;
  std::int32_t ToBus = 0;
  std::string Circuit;
  std::int32_t InterfaceNumber = 0;
  double Factor = 0;
};

// The DC records of a read as the sections give them (EPCDCData.cpp).
struct TEPCDCLists;

// A line to the log (null: the installed one), in the colour when one is given.
void EPCLogLine(IKyLogSink* log, const std::u16string& text, std::optional<std::int32_t> color = std::nullopt);

class TEPCReadContext {
 public:
  TEPCReadContext(TFileStringList& lines, TPowerSystem& ownerCase, const TEPCReadOptions& options);

  TFileStringList& Lines;
  TPowerSystem& Case;
  const TEPCReadOptions& Options;
  // The system MVA base of the read.
  double SBase = 100;
  // Set by a reader when the user asked to stop.
  bool Abort = false;
  // Set by the bus reader when the bus table is full.
  bool BusTableFull = false;
  // The line of the record that stopped the read.
  int FailLine = 0;
  // The interface branch records, once an "interface branch data" section was read.
  std::optional<std::vector<TEPCInterfaceBranchRecord>> InterfaceBranches;
  // The DC records, once a DC section was read.
  std::shared_ptr<TEPCDCLists> DC;
  // Why a section stopped the read (with Abort); empty: the user aborted.
  std::string FailText;
  // The keyword of the section being read, as errors name the record kind.
  std::string Section;
  // The values the case holds otherwise than the file gives them, said when the read ends.
  TReadValueNotes Notes;

  // The next record (continuation lines joined when asked); empty tokens at the end.
  TEPCRecord Next(bool continuation);
  // The next data record of a section: at least MinTokens tokens and a number first (or,
  // with DeleteMark, the "!" that marks a record for deletion); comment records are passed
  // over. False at the end of the file, after an abort, or at the line that ends the section
  // (its keyword then in Keyword).
  bool NextDataRecord(bool continuation, int minTokens, TEPCRecord& r, std::string& keyword, bool deleteMark = false);
  // The next section's keyword (comment records passed over); empty at the end.
  std::string NextKeyword();

  // A record's numbers by position: the default when absent; a token that is no number
  // throws TEPCNumberFailure (the section loop stops the read with it).
  std::int32_t Int(const TEPCRecord& r, int i, std::int32_t def) const;
  // A number field that holds no negative number (an area, zone or owner number).
  std::int32_t NonNegativeInt(const TEPCRecord& r, int i, std::int32_t def) const;
  double Real(const TEPCRecord& r, int i, double def) const;
  TEPCNumberFailure NumberFailure(const TEPCRecord& r, int i) const;
  // Stops the read (Abort) with the failure; the first one is kept.
  void Stop(const TEPCNumberFailure& failure);
  void StopAtNumber(const TEPCRecord& r, int i);
  std::string Text(const TEPCRecord& r, int i, std::size_t maxLength) const;

  // The area/zone/owner filter: true when off, else when any given value is listed.
  bool MeetsFilter(std::int32_t area, std::int32_t zone, std::int32_t owner) const;
  bool MeetsListFilter(std::int32_t area, std::int32_t zone, const std::vector<std::int32_t>& owners) const;

  void Log(const std::u16string& text) const;
  void LogRed(const std::u16string& text) const;
  // The log text of a key of the EPC unit ("FileIOGE").
  static std::u16string Text(std::string_view key);
};

// The data records of a section (as NextDataRecord gives them), each handed to Read; a
// record whose handling throws is dropped. Keyword: as NextDataRecord leaves it.
template <class TRead>
void ReadEPCRecords(TEPCReadContext& c, std::string& keyword, bool continuation, int minTokens, bool deleteMark,
                    TRead read) {
  keyword.clear();
  TEPCRecord r;
  while (c.NextDataRecord(continuation, minTokens, r, keyword, deleteMark)) {
    try {
      read(r);
    } catch (const TEPCNumberFailure& failure) {
      c.Stop(failure);
      return;
    } catch (const std::exception&) {
      // A record that cannot be processed is dropped.
    }
  }
}

class TEPCWriteContext {
 public:
  TEPCWriteContext(std::ostream& out, TPowerSystem& ownerCase, const TEPCWriteOptions& options);

  std::ostream& Out;
  TPowerSystem& Case;
  const TEPCWriteOptions& Options;
  double SBase = 100;
  // 12 characters for version 17, 8 for the others.
  int NameWidth() const { return Options.Version >= KyEPCVersion17 ? 12 : 8; }

  void Line(const std::string& text) { Out << text << '\n'; }
  // A bus name between double quotes: its double quotes removed, leading blanks dropped,
  // padded or cut to the name width.
  std::string QuotedName(std::string_view name) const;
  // A warning in red, to the options' log or the installed one.
  void LogRed(const std::u16string& text) const;
  // The first unit of the case (in table order) whose regulated bus is Bus, whatever its
  // status and wherever it stands; null when none regulates it.
  const TGen* FirstUnitRegulating(const TBus& bus) const;

 private:
  mutable std::optional<std::unordered_map<const TBus*, const TGen*>> unitsRegulating_;
};

// One counted line of a save: "EPC: " and Before, the count and its noun (One or Many), then
// Rest; nothing when the count is 0.
void EPCCountedLine(const TEPCWriteContext& c, std::size_t n, const std::string& before, const char* one,
                    const char* many, const char* rest);

// What the format cannot carry: a multi-section line is plain when none of its intermediate
// buses has a generator, a load, a switched shunt or a fixed shunt; only a plain line's
// sections are written as sections of one line (its intermediate buses left out of the bus
// data). A three-winding transformer is written as such only when its windings agree on
// their status (or it has no first winding).
bool EPCMSLineIsPlain(const TMSLine& line);
bool EPCIsPlainMSLineBus(const TBus& bus);
bool EPC3WXFStatusesAgree(const T3WXFormer& transformer);

// Bus names longer than the width, shortened for a write and put back when it ends (also on
// a failure).
class TEPCShortenedNames {
 public:
  TEPCShortenedNames(TPowerSystem& ps, int width);
  ~TEPCShortenedNames();
  TEPCShortenedNames(const TEPCShortenedNames&) = delete;
  TEPCShortenedNames& operator=(const TEPCShortenedNames&) = delete;
  // The buses whose names were shortened.
  std::size_t Shortened() const { return shortened_; }

 private:
  TPowerSystem& case_;
  std::size_t shortened_ = 0;
  std::optional<std::vector<std::pair<std::string, TBus*>>> saved_;
};

// The lines and transformers a write cannot carry as such, reported in red and detached from
// their sections and windings for the write (which then writes these one by one); they own
// them again when the write ends (also on a failure).
class TEPCUnwritableLines {
 public:
  TEPCUnwritableLines(const TEPCWriteContext& c, std::vector<TMSLine*> lines, std::vector<T3WXFormer*> transformers);
  ~TEPCUnwritableLines();
  TEPCUnwritableLines(const TEPCUnwritableLines&) = delete;
  TEPCUnwritableLines& operator=(const TEPCUnwritableLines&) = delete;
  // The case's lines that are not plain and transformers whose windings disagree.
  static TEPCUnwritableLines OfCase(const TEPCWriteContext& c);

 private:
  std::vector<TMSLine*> lines_;
  std::vector<T3WXFormer*> transformers_;
};

// The record writer registered for a section ("transformer data", "generator data", "load
// data", "shunt data", "svd data", "motor data", "line data"); empty when none is.
TEPCRecordWriter FindEPCRecordWriter(std::string_view section);
// The section writer registered at an order; empty when none is.
TEPCSectionWriter FindEPCSectionWriter(int order);
// The data section of that order as a whole-case write writes it: its progress line, then
// the writer registered at the order, else the built-in one.
void WriteEPCSection(TEPCWriteContext& c, int order);

// Number texts of the writers: I(w) and F(w.d), always with '.'.
std::string EPCI(std::int64_t value, int width);
std::string EPCF(double value, int width, int decimals);
// A per-unit single written times the MVA base, as EPCF writes it.
std::string EPCS(double perUnit, int width, int decimals);
// A value the case holds as a double (a bus voltage, an angle), as EPCF writes it.
std::string EPCD(double value, int width, int decimals);
// An angle held in radians, written in degrees: the text a reader's conversion gives those
// radians back from.
std::string EPCDegrees(double radians, int width, int decimals);
// A converter's DC-side kV, from which a reader takes its transformer ratio over the AC base
// written as BaseText (both read as singles): the text near Base x Ratio whose quotient gives
// the single ratio held, else the nearest quotient (Exact false).
std::string EPCKVOfRatio(double ratio, std::string_view baseText, int width, int decimals, bool& exact);
// Leading blanks dropped, padded or cut to exactly N characters.
std::string EPCFit(std::string_view text, std::size_t n);
std::string EPCStripQuotes(std::string_view text);

// ---- The extra EPC data file ----

class TGEBasic;

// One record line of an extra EPC data file, read field by field.
class TEPCExtraFields {
 public:
  explicit TEPCExtraFields(std::string_view line);
  // A word, upper-cased: a quoted one runs to its closing quote, another up to a blank, a
  // tab, a comma or "/" (consumed); empty at the line's end.
  std::string Word();
  // A whole number or a real ('.'); the default when empty. A word that is no number also
  // gives the default and is noted: the first one is GarbledText's.
  std::int32_t Int(std::int32_t def);
  double Real(double def);
  bool Garbled() const { return garbledField_ >= 0; }
  // '<kind> record, field N: "<word>" is not a number.'
  std::string GarbledText(std::string_view recordKind) const;
  // The text between the next pair of equal quotes, case kept; empty without one.
  std::string Quoted();
  // A circuit or ID: quoted, leading blanks dropped, two characters.
  std::string Circuit();
  // The two dates; owner pairs (those of number 0 passed over); words passed over.
  void Dates(TGEBasic& ge);
  void Owners(TGEBasic& ge, int pairs);
  void Skip(int count);
  // True when only blanks are left of the line.
  bool AtEnd();

 private:
  // Keeps the word just read as the first that is no number (a later one is not kept).
  void NoteGarbled(const std::string& word);

  std::string_view line_;
  std::size_t at_ = 0;
  int words_ = 0;
  int garbledField_ = -1;
  std::string garbledWord_;
};

// The branch of an extra data record: by its buses and circuit, else the section of that
// number of the multi-section line between the two buses; null when there is none.
TTRLine* FindEPCExtraBranch(TPowerSystem& ps, std::int32_t from, std::int32_t to, const std::string& circuit,
                            std::int32_t section);
// The branch's ratings A to E that are 0 take those of the record (MVA in the file).
void SetMissingEPCRatings(TTRLine& branch, const std::array<double, 5>& ratingsMVA);

// The reader of a block of the extra EPC data file whose records another part keeps (XF,
// Gen, Load, Shunt, SS, Motor): it reads one record line and answers the change to make
// once the whole file has read (empty when the record's element is missing).
using TExtraEPCDataReader =
    std::function<std::function<void()>(TEPCExtraFields& fields, TPowerSystem& ps, std::int32_t revision)>;
void RegisterExtraEPCDataReader(std::string_view keyword, TExtraEPCDataReader reader);

// ---- Built-in sections ----
void ReadEPCBusData(TEPCReadContext& c, std::string& keyword);
void ReadEPCBranchData(TEPCReadContext& c, std::string& keyword);
void ReadEPCAreaData(TEPCReadContext& c, std::string& keyword);
void ReadEPCZoneData(TEPCReadContext& c, std::string& keyword);
void ReadEPCZTableData(TEPCReadContext& c, std::string& keyword);
void ReadEPCGcdData(TEPCReadContext& c, std::string& keyword);
void ReadEPCQTableData(TEPCReadContext& c, std::string& keyword);
void ReadEPCOwnerData(TEPCReadContext& c, std::string& keyword);
void ReadEPCTransactionData(TEPCReadContext& c, std::string& keyword);
// The duplicate-circuit step after the sections.
void FixEPCDuplicateCircuitIDs(TEPCReadContext& c);
void ReadEPCInterfaceData(TEPCReadContext& c, std::string& keyword);
void ReadEPCInterfaceBranchData(TEPCReadContext& c, std::string& keyword);
// The interface branch step after the sections: the records become interface elements.
void ResolveEPCInterfaceBranches(TEPCReadContext& c);
void ReadEPCDCBusData(TEPCReadContext& c, std::string& keyword);
void ReadEPCDCLineData(TEPCReadContext& c, std::string& keyword);
void ReadEPCDCConverterData(TEPCReadContext& c, std::string& keyword);
// The DC step after the sections: two-terminal lines and multi-terminal records from the
// DC records (when all three DC sections were read).
void BuildEPCDCSystems(TEPCReadContext& c);

void WriteEPCBusData(TEPCWriteContext& c);
// Types that replace the buses' own in the records (the writer's closed-network types).
using TEPCBusTypes = std::unordered_map<const TBus*, std::int16_t>;
void WriteEPCBusRecords(TEPCWriteContext& c, const std::vector<TBus*>& buses, const TEPCBusTypes* types = nullptr);
// The scheduled voltage a bus record writes (vsched), which the records of the devices that
// regulate the bus are read around (an svd's half band).
double EPCScheduledVoltage(const TEPCWriteContext& c, const TBus& bus);
void WriteEPCBranchData(TEPCWriteContext& c);
void WriteEPCBranchRecords(TEPCWriteContext& c, const std::vector<const TTRLine*>& branches);
// The DC sections; the bus writer first gives each two-terminal side its EPC DC bus number
// (and renumbers multi-terminal DC buses that share a number), the converter writer gives
// the multi-terminal DC buses their own numbers back.
void PrepareEPCDCBusNumbers(TPowerSystem& ps);
void RestoreEPCDCBusNumbers(TPowerSystem& ps);
void WriteEPCDCBusData(TEPCWriteContext& c);
void WriteEPCDCLineData(TEPCWriteContext& c);
void WriteEPCDCConverterData(TEPCWriteContext& c);
void WriteEPCInterfaceData(TEPCWriteContext& c);
void WriteEPCInterfaceRecords(TEPCWriteContext& c, const std::vector<const TInterface*>& interfaces);
void WriteEPCInterfaceBranchData(TEPCWriteContext& c);
// Interface elements as branch records, those in the writer's subset (0: all): a branch
// element its branch, an area or zone element the branches of the ties between its groups,
// a multi-section line element its first section. Parallel lists: the k-th branch stands
// for the k-th element of Expanded.
void ExpandEPCInterfaceElements(const std::vector<const TInterfaceElement*>& elements, int subset,
                                std::vector<const TTRLine*>& branches,
                                std::vector<const TInterfaceElement*>& expanded);
// Parallel lists: the k-th branch written for the k-th element.
void WriteEPCInterfaceBranchRecords(TEPCWriteContext& c, const std::vector<const TTRLine*>& branches,
                                    const std::vector<const TInterfaceElement*>& elements);
void WriteEPCAreaData(TEPCWriteContext& c);
void WriteEPCZoneData(TEPCWriteContext& c);
void WriteEPCZTableData(TEPCWriteContext& c);
void WriteEPCGcdData(TEPCWriteContext& c);
void WriteEPCQTableData(TEPCWriteContext& c);
void WriteEPCTransactionData(TEPCWriteContext& c);
void WriteEPCOwnerData(TEPCWriteContext& c);
// The record writers of these sections: the header with the list's count, one record each.
void WriteEPCAreaRecords(TEPCWriteContext& c, const std::vector<TArea*>& areas);
void WriteEPCZoneRecords(TEPCWriteContext& c, const std::vector<TZone*>& zones);
void WriteEPCZTableRecords(TEPCWriteContext& c, const std::vector<TXFCorrection*>& tables);
void WriteEPCQTableRecords(TEPCWriteContext& c, const std::vector<const TGen*>& gens);
void WriteEPCTransactionRecords(TEPCWriteContext& c, const std::vector<const TStudyTrans*>& transactions);
void WriteEPCOwnerRecords(TEPCWriteContext& c, const std::vector<const TOwnerObject*>& owners);

}  // namespace ky
