// The EPC writer frame: bus names fitted to the version's width (for the call only), the
// header sections, the data sections in their fixed order and the closing "end".
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>
#include <ostream>

#include "case/PowerSystem.h"
#include "case/RegulatedBusSides.h"
#include "formats/epc/EPCContext.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// The section under which GetLogText finds the captions looked up by this writer.
constexpr std::string_view kEPCWriterUnit = "FileIOGE";

}  // namespace

// ---- Texts ----

std::string EPCI(std::int64_t value, int width) {
  // A number wider than its columns is kept whole, so EPCI(12345, 3) gives all five digits: the
  // field grows and no digit is lost.
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

// A real in its columns when those decimals read back to the value held, else the shortest
// text that does (a blank before it when it fills its columns: fields are read by blanks).
// EPCS is the form of a per-unit single written times the MVA base.
namespace {
// Scale is the factor already applied to the value shown: 1 for plain numbers, the MVA base for
// EPCS. The read-back check and the shortest text must be given the same one.
std::string EPCExact(double value, int width, int decimals, double scale) {
  std::string fixed = FormatRealStr(width, decimals, value);
  if (FixedTextReadsBack(fixed, value, scale)) return fixed;
  std::string exact = ExactRealText(value, scale);
  if (static_cast<int>(exact.size()) >= width) return " " + exact;
  return BlankPadLeft(std::move(exact), width);
}
}  // namespace
std::string EPCF(double value, int width, int decimals) { return EPCExact(value, width, decimals, 1); }
namespace {
// Takes the number at the start of the text and ignores what follows it, so "138 kV" gives 138.
// Blank, non-numeric and out-of-range texts give the fallback.
double ParsedOr(std::string_view text, double otherwise) {
  text = TrimBlankView(text);
  double read = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), read);
  return parsed.ec == std::errc() ? read : otherwise;
}

// Shown in its columns when a reader's conversion of those decimals is accepted, else the
// shortest text near Shown that is.
std::string EPCAccepted(double shown, int width, int decimals, const std::function<bool(double)>& accepts) {
  std::string fixed = FormatRealStr(width, decimals, shown);
  // NaN marks a text that did not parse; the isfinite test on the next line then keeps accepts
  // from being called with it.
  const double read = ParsedOr(fixed, std::numeric_limits<double>::quiet_NaN());
  // An infinite or NaN value has no decimal text to search for, so it leaves in the fixed form
  // before ShortestTextAccepted is reached.
  if (!std::isfinite(shown) || (std::isfinite(read) && accepts(read))) return fixed;
  std::string exact = ShortestTextAccepted(shown, accepts);
  if (static_cast<int>(exact.size()) >= width) return " " + exact;
  return BlankPadLeft(std::move(exact), width);
}
}  // namespace

// Going to degrees and back rounds more than once, so the degrees shown may not give the same
// radians. Candidate texts are therefore tested with the reader's arithmetic, in the same order of
// operations, and compared by == with the radians held.
std::string EPCDegrees(double radians, int width, int decimals) {
  // A bus read into a new case takes its angle as degrees * pi / 180.
  return EPCAccepted(radians * 180.0 / std::numbers::pi, width, decimals,
                     [radians](double degrees) { return degrees * std::numbers::pi / 180.0 == radians; });
}

// Finds a kV text whose quotient by the base is the ratio, or the nearest to it among the kV
// values tried. It guesses base * ratio, searches the singles around that, then picks a text that
// reads to the same quotient. Through exact the caller learns whether that quotient equals the
// ratio.
std::string EPCKVOfRatio(double ratio, std::string_view baseText, int width, int decimals, bool& exact) {
  exact = true;
  const double base = ParsedOr(baseText, 0);
  // A blank or unreadable base parses as 0. Without a base to divide by, or with a product that is
  // not finite, the search is skipped, the product goes out as a plain real and exact stays true.
  if (base == 0 || !std::isfinite(ratio) || !std::isfinite(base * ratio)) return EPCF(base * ratio, width, decimals);
  // The reader holds both kV as singles and divides them so; not every single ratio is such a
  // quotient, and then the nearest one is written.
  const auto single = static_cast<float>(base);
  // The ratio is compared as a single too, so digits that a single cannot hold do not count
  // against exact.
  const auto held = static_cast<float>(ratio);
  float best = static_cast<float>(base * ratio);
  float kv = best;
  // Steps 64 singles down, so that the 129 candidates of the next loop are the 64 below the guess,
  // the guess itself and the 64 above. A candidate must be strictly nearer to replace best, so the
  // guess wins a tie.
  for (int k = 0; k < 64; ++k) kv = std::nextafter(kv, -std::numeric_limits<float>::infinity());
  for (int k = 0; k < 129; ++k, kv = std::nextafter(kv, std::numeric_limits<float>::infinity()))
    if (std::fabs(static_cast<double>(kv / single) - held) < std::fabs(static_cast<double>(best / single) - held))
      best = kv;
  // From here the aim is the quotient reached, not the ratio asked for. A text that gives target
  // will do even if it is not the kV in best, which may allow a shorter one.
  const float target = best / single;
  exact = target == held;
  return EPCAccepted(base * ratio, width, decimals,
                     [single, target](double text) { return static_cast<float>(text) / single == target; });
}

// Stands apart from EPCF in that the fixed text must parse to exactly this double. With one
// decimal, 1.25 cannot read back, so the round-trip text is padded to the width and written
// instead.
std::string EPCD(double value, int width, int decimals) {
  std::string fixed = FormatRealStr(width, decimals, value);
  double back = 0;
  const std::string_view digits = TrimBlankView(fixed);
  const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), back);
  // NaN is unequal even to itself and would fail the comparison, so values that are not finite are
  // let through as the fixed text first.
  if (!std::isfinite(value) || (parsed.ec == std::errc() && back == value)) return fixed;
  std::string exact = FormatRealRoundTrip(value);
  if (static_cast<int>(exact.size()) >= width) return " " + exact;
  return BlankPadLeft(std::move(exact), width);
}
// The base that multiplies the value is also passed as the scale; with two different bases the
// text would be judged against the wrong per-unit value.
std::string EPCS(double perUnit, int width, int decimals) {
  return EPCExact(perUnit * GetSBase(), width, decimals, GetSBase());
}

// Drops leading blanks, then cuts or pads to exactly n bytes: with n = 8, "  NORTH" becomes
// "NORTH" and three blanks, and "SOUTHFIELD" becomes "SOUTHFIE".
std::string EPCFit(std::string_view text, std::size_t n) {
  std::size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  std::string s(text.substr(b));
  s.resize(n, ' ');
  return s;
}

// A quote inside a name would end the field that QuotedName builds too early, so quotes are
// removed, not escaped.
std::string EPCStripQuotes(std::string_view text) {
  std::string s;
  for (char ch : text)
    if (ch != '"') s += ch;
  return s;
}

TEPCWriteContext::TEPCWriteContext(std::ostream& out, TPowerSystem& ownerCase, const TEPCWriteOptions& options)
    : Out(out), Case(ownerCase), Options(options) {}

// Quotes are taken out before the fit, so they use up none of the width, and the field is
// NameWidth() + 2 characters long whatever the name holds.
std::string TEPCWriteContext::QuotedName(std::string_view name) const {
  return "\"" + EPCFit(EPCStripQuotes(name), static_cast<std::size_t>(NameWidth())) + "\"";
}

void TEPCWriteContext::LogRed(const std::u16string& text) const {
  constexpr std::int32_t kRed = 0x0000FF;
  EPCLogLine(Options.Log, text, kRed);
}

// ---- What the format cannot carry ----

bool EPCMSLineIsPlain(const TMSLine& line) {
  // Dummy buses are numbered from 1, hence the <=. A single generator, load, switched shunt or
  // fixed shunt at one of them makes the whole line not plain; a missing bus counts as empty.
  for (int i = 1; i <= line.GetDummyBusCount(); ++i) {
    const TBus* bus = line.GetBus(i);
    if (bus && (bus->HasGens() || !bus->Loads().empty() || bus->HasSwitchedShunts() || bus->GetShuntG() != 0 ||
                bus->GetShuntB() != 0))
      return false;
  }
  return true;
}

// False for a bus inside no multi-section line, and also for an internal bus whose line is not
// plain: one loaded dummy bus changes the answer for the others of its line.
bool EPCIsPlainMSLineBus(const TBus& bus) {
  const TMSLine* line = bus.GetMSLineOfInternalBus();
  return line && EPCMSLineIsPlain(*line);
}

bool EPC3WXFStatusesAgree(const T3WXFormer& transformer) {
  // Without a primary there is nothing to compare with, so the statuses count as agreeing. A
  // missing secondary or tertiary is passed over below.
  if (!transformer.GetPrimary()) return true;
  const bool closed = transformer.GetPrimary()->IsClosed();
  for (const TTRLine* winding : {transformer.GetSecondary(), transformer.GetTertiary()})
    if (winding && winding->IsClosed() != closed) return false;
  return true;
}

// ---- What the writers change for their call ----

TEPCShortenedNames::TEPCShortenedNames(TPowerSystem& ps, int width) : case_(ps) {
  // When all names fit, saved_ stays empty, and the destructor takes that to mean there is nothing
  // to restore.
  if (!ps.HasBusNameLongerThan(width)) return;
  saved_.emplace();
  ps.ShortenBusNames(width, &*saved_);
  // saved_ pairs an earlier name with its bus. The comparison leaves out the outer blanks, so a
  // name that lost nothing but blanks is not counted as shortened.
  for (const auto& [name, bus] : *saved_)
    if (bus && TrimBlankView(bus->GetName()) != TrimBlankView(name)) ++shortened_;
}

// This runs when a section writer throws as well, so a failed write does not leave the short names
// in the case.
TEPCShortenedNames::~TEPCShortenedNames() {
  if (saved_) case_.RestoreBusNames(&*saved_);
}

// Takes the lines and transformers apart as soon as it is made, and the destructor joins them
// again, so the object must live for as long as sections are being written. Each item is logged by
// its description before it is taken apart.
TEPCUnwritableLines::TEPCUnwritableLines(const TEPCWriteContext& c, std::vector<TMSLine*> lines,
                                         std::vector<T3WXFormer*> transformers)
    : lines_(std::move(lines)), transformers_(std::move(transformers)) {
  auto text = [](std::string_view key) { return GetLogText(kEPCWriterUnit, key); };
  // The caption is kept in two pieces, ":1" and ":2", and the count goes between them.
  auto counted = [&](std::string_view key, std::size_t count) {
    return text(std::string(key) + ":1") + UTF8ToWide(std::to_string(count)) + text(std::string(key) + ":2");
  };
  if (!lines_.empty()) {
    c.LogRed(counted("KYS_Log_WarningTherearemultisectionlinesinthiscasewhichhav", lines_.size()));
    c.LogRed(text("KYS_Log_connectedtooneoftheintermediateterminalsofthemulti"));
    c.LogRed(text("KYS_Log_ThisispermittedinsomefilesformatsbutnotintheEPCfil"));
    c.LogRed(text("KYS_Log_Thefollowmultisectionlineswillbewrittenoutasindivi"));
    for (TMSLine* line : lines_) {
      c.LogRed(u" " + UTF8ToWide(line->GetDescription(2, false)));
      line->UnlinkSections();
    }
  }
  if (!transformers_.empty()) {
    c.LogRed(counted("KYS_Log_WarningTherearethreewindingtransformersinthiscasew", transformers_.size()));
    c.LogRed(text("KYS_Log_ThisispermittedinsomefilesformatsbutnotintheEPCfil"));
    c.LogRed(text("KYS_Log_Thefollowthreewindingtransformerswillbewrittenouta"));
    for (T3WXFormer* xf : transformers_) {
      c.LogRed(u" " + UTF8ToWide(xf->GetDescription(2, false)));
      // What is cleared is the link from winding to transformer. The transformer keeps its
      // windings, which is how the destructor finds them again.
      for (TTRLine* winding : {xf->GetPrimary(), xf->GetSecondary(), xf->GetTertiary()})
        if (winding) winding->SetThreeWindingXF(nullptr);
    }
  }
}

// The lists hold bare pointers, so no listed line or transformer may be deleted while this object
// lives.
TEPCUnwritableLines::~TEPCUnwritableLines() {
  for (TMSLine* line : lines_) line->RelinkSections();
  for (T3WXFormer* xf : transformers_)
    for (TTRLine* winding : {xf->GetPrimary(), xf->GetSecondary(), xf->GetTertiary()})
      if (winding) winding->SetThreeWindingXF(xf);
}

TEPCUnwritableLines TEPCUnwritableLines::OfCase(const TEPCWriteContext& c) {
  // Both lists are filled before anything is changed, so the walk along NextMSLine does not pass
  // over lines that are being unlinked.
  std::vector<TMSLine*> lines;
  std::vector<T3WXFormer*> transformers;
  for (TMSLine* line = c.Case.FirstMSLine(); line; line = line->NextMSLine())
    if (!EPCMSLineIsPlain(*line)) lines.push_back(line);
  for (const auto& xf : c.Case.ThreeWindingXFs())
    if (xf && !EPC3WXFStatusesAgree(*xf)) transformers.push_back(xf.get());
  // Built in the return statement, so the caller's variable is this very object. A temporary
  // destroyed here would join everything again before the first section is written.
  return TEPCUnwritableLines(c, std::move(lines), std::move(transformers));
}

// ---- Registration of other sections ----

namespace {

struct TWriterRegistry {
  std::mutex Lock;
  std::map<int, TEPCSectionWriter> Writers;
  std::map<std::string, TEPCRecordWriter> RecordWriters;
};

// A static local is built on the first call, so writers can register from static initialisers in
// other units, whichever of them runs first.
TWriterRegistry& WriterRegistry() {
  static TWriterRegistry registry;
  return registry;
}

}  // namespace

// A later registration for the same order replaces the earlier one, and it is used instead of the
// built-in writer of that order.
void RegisterEPCSectionWriter(int order, TEPCSectionWriter writer) {
  TWriterRegistry& r = WriterRegistry();
  std::lock_guard lock(r.Lock);
  r.Writers[order] = std::move(writer);
}

void RegisterEPCRecordWriter(std::string_view section, TEPCRecordWriter writer) {
  TWriterRegistry& r = WriterRegistry();
  std::lock_guard lock(r.Lock);
  // An empty writer withdraws the section's entry, after which FindEPCRecordWriter returns an
  // empty function.
  if (writer)
    r.RecordWriters[std::string(section)] = std::move(writer);
  else
    r.RecordWriters.erase(std::string(section));
}

// Hands out a copy, so the lock is released before the caller runs the writer, and a replacement
// made meanwhile does not touch the copy in hand. An empty function means that none is registered.
TEPCRecordWriter FindEPCRecordWriter(std::string_view section) {
  TWriterRegistry& r = WriterRegistry();
  std::lock_guard lock(r.Lock);
  const auto it = r.RecordWriters.find(std::string(section));
  return it == r.RecordWriters.end() ? TEPCRecordWriter() : it->second;
}

TEPCSectionWriter FindEPCSectionWriter(int order) {
  TWriterRegistry& r = WriterRegistry();
  std::lock_guard lock(r.Lock);
  const auto it = r.Writers.find(order);
  return it == r.Writers.end() ? TEPCSectionWriter() : it->second;
}

// ---- Header sections ----

namespace {

// The case description is one list of lines that these markers split, in either order. From "Case
// A", "[pre-title comments]", "x", "[comments]", "y" come "# x" ahead of the title, "Case A" as
// the title and "y" in the comments section. A marker must be a whole line of its own.
constexpr std::string_view kPreTitleMarker = "[pre-title comments]";
constexpr std::string_view kCommentsMarker = "[comments]";

void WritePreTitleComments(TEPCWriteContext& c) {
  const std::vector<std::string>& d = c.Case.Description();
  auto it = std::find(d.begin(), d.end(), kPreTitleMarker);
  if (it == d.end()) return;
  for (++it; it != d.end() && *it != kCommentsMarker; ++it) c.Line(!it->empty() && (*it)[0] == '#' ? *it : "# " + *it);
}

void WriteTitle(TEPCWriteContext& c) {
  c.Line("title");
  for (const std::string& line : c.Case.Description()) {
    if (line == kPreTitleMarker || line == kCommentsMarker) break;
    // A title line that would end the title or read as a comment is kept with a blank.
    c.Line(!line.empty() && (line[0] == '!' || line[0] == '#') ? " " + line : line);
  }
  c.Line("!");
}

void WriteComments(TEPCWriteContext& c) {
  // Unlike the pre-title comments, this section is written even when its marker is absent:
  // "comments" is then followed at once by "!".
  c.Line("comments");
  const std::vector<std::string>& d = c.Case.Description();
  auto it = std::find(d.begin(), d.end(), kCommentsMarker);
  if (it != d.end())
    for (++it; it != d.end() && *it != kPreTitleMarker; ++it)
      c.Line(!it->empty() && (it->at(0) == '!' || it->at(0) == '#') ? " " + *it : *it);
  c.Line("!");
}

void WriteSolutionParameters(TEPCWriteContext& c) {
  using O = TTesSolutionOptions;
  auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
  c.Line("solution parameters");
  c.Line("tap    " + flag(O::getChkTaps()) + "    tcul  enabled/disabled");
  c.Line("phas   " + flag(O::getChkPhaseShifters()) + "    ps    enabled/disabled");
  c.Line("area   " + flag(O::getChkAreaInt()) + "    area  enabled/disabled");
  c.Line("svd    " + flag(O::getChkShunts()) + "    svd   enabled/disabled");
  c.Line("dctap  " + flag(O::getEPCDCTapEnabled()) + "    dc    enabled/disabled");
  c.Line("gcd    " + flag(O::getEPCGcdEnabled()) + "    gcd   enabled/disabled");
  c.Line("jump   " + EPCF(static_cast<double>(O::getEPCJumperThreshold()), 8, 6) + "    jumper threshold");
  // The tolerance is held per unit and shown in MVA: 0.001 on a base of 100 is written as 0.1000.
  c.Line("toler " + EPCS(static_cast<double>(O::getConvergenceTol(0)), 8, 4) + "    newton tolerance");
  c.Line("sbase " + EPCF(c.SBase, 8, 1) + "    system mva base");
  c.Line("!");
}

struct TBuiltInWriter {
  int Order;
  std::string_view LogKey;
  void (*Writer)(TEPCWriteContext&);
};

// The order of the rows is the order of the sections in the file. A row with nullptr writes
// something only when a writer is registered under its number, and a writer registered under a
// number without a row is never run. Numbers must stay unique, as WriteEPCSection stops at the
// first match.
constexpr TBuiltInWriter kWriters[] = {
    {1, "KYS_Log_writingbusdata", WriteEPCBusData},
    {2, "KYS_Log_writingbranchdata", WriteEPCBranchData},
    {3, "KYS_Log_writingtransformerdata", nullptr},
    {4, "KYS_Log_writinggeneratordata", nullptr},
    {5, "KYS_Log_writingloaddata", nullptr},
    {6, "KYS_Log_writingshuntdata", nullptr},
    {7, "KYS_Log_writingswitchedshuntdata", nullptr},
    {8, "KYS_Log_writingareadata", WriteEPCAreaData},
    {9, "KYS_Log_writingzonedata", WriteEPCZoneData},
    {10, "KYS_Log_writinginterfacedata", WriteEPCInterfaceData},
    {11, "KYS_Log_writinginterfacebranchdata", WriteEPCInterfaceBranchData},
    {12, "KYS_Log_writingdcbusdata", WriteEPCDCBusData},
    {13, "KYS_Log_writingdclinedata", WriteEPCDCLineData},
    {14, "KYS_Log_writingdcconverterdata", WriteEPCDCConverterData},
    {15, "KYS_Log_writingxfcorrectiondata", WriteEPCZTableData},
    {16, "KYS_Log_writingpeddata", WriteEPCGcdData},
    {17, "KYS_Log_writingtransactiondata", WriteEPCTransactionData},
    {18, "KYS_Log_writingownerdata", WriteEPCOwnerData},
    {19, "KYS_Log_writingmotordata", nullptr},
    {20, "KYS_Log_writinglinedata", nullptr},
    {21, "KYS_Log_writingQTableData", WriteEPCQTableData},
};

void LogProgress(const TEPCWriteContext& c, std::string_view key) {
  if (c.Options.LogProgress) EPCLogLine(c.Options.Log, GetLogText(kEPCWriterUnit, key));
}

// A data section: its log line, then the registered writer (Hook), else the built-in one;
// nothing when neither is.
void RunSectionWriter(TEPCWriteContext& c, const TBuiltInWriter& w, const TEPCSectionWriter* hook) {
  // Tested before the log line, so that a section nobody writes is not announced.
  if (!hook && !w.Writer) return;
  LogProgress(c, w.LogKey);
  if (hook)
    (*hook)(c);
  else
    w.Writer(c);
}

}  // namespace

void WriteEPCSection(TEPCWriteContext& c, int order) {
  for (const TBuiltInWriter& w : kWriters)
    if (w.Order == order) {
      // The local copy keeps the writer alive for the whole call. An empty one is passed on as
      // nullptr, so the built-in writer gets its turn.
      const TEPCSectionWriter hook = FindEPCSectionWriter(order);
      RunSectionWriter(c, w, hook ? &hook : nullptr);
      return;
    }
}

void EPCCountedLine(const TEPCWriteContext& c, std::size_t n, const std::string& before, const char* one,
                    const char* many, const char* rest) {
  // A count of zero logs nothing. For two FACTS devices the line reads "EPC: 2 FACTS devices were
  // not written (the format holds none)".
  if (n > 0)
    EPCLogLine(c.Options.Log, UTF8ToWide("EPC: " + before + std::to_string(n) + (n == 1 ? one : many) + rest),
               std::nullopt);
}

void WriteEPCFile(std::ostream& out, TPowerSystem& ownerCase, const TEPCWriteOptions& options) {
  TEPCWriteContext c(out, ownerCase, options);
  c.SBase = TTesSolutionOptions::getSBase();
  // Put as a negation so that a NaN base is caught along with zero and negative ones.
  if (!(c.SBase > 0)) c.SBase = 100;
  std::map<int, TEPCSectionWriter> registered;
  {
    // The writers are copied under the lock and run without it. The mutex is not recursive, so a
    // section writer calling one of the Find or Register functions would otherwise block on it.
    // The copy also fixes the set of writers for the whole file.
    TWriterRegistry& r = WriterRegistry();
    std::lock_guard lock(r.Lock);
    registered = r.Writers;
  }
  // Must be a named object made before the first section, as the short names have to last until
  // "end" is written. Locals are destroyed in reverse, so the lines are relinked first and the
  // names restored after them.
  const TEPCShortenedNames names(ownerCase, c.NameWidth());
  if (names.Shortened() > 0)
    EPCLogLine(c.Options.Log,
               UTF8ToWide("EPC: " + std::to_string(names.Shortened()) +
                          (names.Shortened() == 1 ? " bus name was" : " bus names were") + " shortened to " +
                          std::to_string(c.NameWidth()) + " characters (the version's width)"),
               std::nullopt);
  // The format has no record of a FACTS device: the file reads back without them.
  EPCCountedLine(c, ownerCase.FactsDevices().size(), "", " FACTS device was", " FACTS devices were",
                 " not written (the format holds none)");
  DetermineXFRegulatedBusSidesKeepingGroups(ownerCase, true, 2);
  const TEPCUnwritableLines unwritable = TEPCUnwritableLines::OfCase(c);
  LogProgress(c, "KYS_Log_writingtitle");
  WritePreTitleComments(c);
  WriteTitle(c);
  WriteComments(c);
  LogProgress(c, "KYS_Log_writingsolutionparameters");
  WriteSolutionParameters(c);
  for (const TBuiltInWriter& w : kWriters) {
    const auto hook = registered.find(w.Order);
    RunSectionWriter(c, w, hook == registered.end() ? nullptr : &hook->second);
  }
  c.Line("end");
  // The flush brings errors of buffered output into the stream's state before it is tested. The
  // throw still runs the destructors of the objects above, so the case is restored, but text that
  // already reached the stream stays there.
  out.flush();
  if (!out) throw std::ios_base::failure("the EPC file could not be written");
}

}  // namespace ky
