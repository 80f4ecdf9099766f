// Reading the OPF customisation file.

#include "analysis/opf/OPFCustomFile.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "network/interfaces/Interface.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Reads OPF settings from text line by line and applies them at once to the global OPF options,
// the case settings and single elements of the power system. TReader::Run turns each line into a
// keyword and offers it to ValueKeyword, for "name = value" lines, and then to Section, which
// consumes the records below a section heading through Records. The format version read on the way
// decides how later area records are laid out, so it has to come before them. The first malformed
// value stops the reading, and what was applied up to then stays applied.
// SetOPFCustomizationFileName must be called before ReadOPFCustomizationFile, which opens the
// stored name.
constexpr const char* kLogSection = "LPPrimal";

// The one stored file name, shared by the getter and setter below. As a function static it is
// built on first use, so it can be reached during the start-up of other units.
std::string& FileName() {
  static std::string name;
  return name;
}

// One token of a record: a quoted name, a lone comma (the default) or a word.
struct TToken {
  std::string Text;
  bool Quoted = false;
  bool Default = false;
};

// Splits a line into tokens. "5, 6,,7" gives 5, 6, a default and 7: the comma behind 5 and the
// first one behind 6 are absorbed by their words, and the second comma behind 6 stands for an
// omitted value.
std::vector<TToken> Tokens(const std::string& line) {
  std::vector<TToken> out;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // The cast matters: isspace is undefined for a negative char, which a byte above 127 can be.
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '\'' || c == '"') {
      const std::size_t end = line.find(c, i + 1);
      // A quote that is never closed runs to the end of the line. The index then moves past the
      // size, which ends the loop.
      const std::size_t stop = end == std::string::npos ? line.size() : end;
      out.push_back({line.substr(i + 1, stop - i - 1), true, false});
      i = stop + 1;
    } else if (c == ',') {
      out.push_back({"", false, true});
      ++i;
    } else {
      std::size_t j = i;
      while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])) && line[j] != ',') ++j;
      out.push_back({line.substr(i, j - i), false, false});
      i = j;
      // A comma right behind a word only separates it.
      if (i < line.size() && line[i] == ',') ++i;
    }
  }
  return out;
}

// Accepts the text only if all of it is a number, so "12a" and an empty text give nothing.
// from_chars does not depend on the locale and rejects a leading plus, hence the step over it.
std::optional<double> Real(const std::string& text) {
  double value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

// Goes through Real, so "3.0" and "1e2" are whole numbers (3 and 100) while "2.5" is refused.
std::optional<int> Integer(const std::string& text) {
  const std::optional<double> value = Real(text);
  if (!value || *value != static_cast<double>(static_cast<long long>(*value))) return std::nullopt;
  return static_cast<int>(*value);
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) { return std::string(TrimBlankView(text)); }

// Holds the state of one reading: the stream position, the line count, the format version and the
// error text. It refers to the stream and the system without owning them, so both must outlive it.
class TReader {
 public:
  TReader(std::istream& in, TPowerSystem& ps) : in_(in), ps_(ps) {}

  // False at a read error (ErrorText says what).
  bool Run();
  // The number of the last line read, counted from 1; 0 before the first. After a failed Run it is
  // the line at fault.
  int Line() const { return line_; }
  const std::string& ErrorText() const { return error_; }

 private:
  bool NextLine(std::string& text) {
    if (!std::getline(in_, text)) return false;
    ++line_;
    // Lines ending in CR LF may keep the CR after getline. Left in, it would become part of a
    // quoted name that is not closed.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return true;
  }
  // Always answers false, so a caller can record the error and return in one statement.
  bool Fail(const std::string& what) {
    error_ = what;
    return false;
  }
  bool ValueKeyword(const std::string& keyword, const std::string& value, bool& known);
  bool Section(const std::string& keyword, bool& known);
  // Reads records until the section's end; Record answers false at a read error.
  bool Records(bool named, const std::function<bool(const std::vector<TToken>&)>& record);

  std::istream& in_;
  TPowerSystem& ps_;
  int line_ = 0;
  // Stays 0 until a version line is read. Only the area records depend on it.
  int version_ = 0;
  std::string error_;
};

bool TReader::Run() {
  std::string text;
  while (NextLine(text)) {
    const std::size_t eq = text.find('=');
    std::string keyword;
    // All blanks are dropped, not just the outer ones, so "Max Itr = 50" is read as MAXITR.
    // Without an equals sign substr takes the whole line.
    for (char c : text.substr(0, eq)) if (!std::isspace(static_cast<unsigned char>(c))) keyword.push_back(c);
    keyword = Upper(keyword);
    if (keyword.empty()) continue;
    bool known = false;
    if (eq != std::string::npos) {
      const std::vector<TToken> tokens = Tokens(text.substr(eq + 1));
      // Only the first token behind the equals sign counts; further text on the line is ignored. A
      // missing value becomes an empty text, which the number readers refuse.
      const std::string value = tokens.empty() ? std::string() : tokens.front().Text;
      if (!ValueKeyword(keyword, value, known)) return false;
      if (known) continue;
    }
    // The version can also be given by this bare keyword, without a value.
    if (keyword == "LPOPFOPTIONS1") {
      version_ = 1;
      continue;
    }
    // The whole line is tried before its first word, since a heading written with blanks inside is
    // recognised only once they are removed. Section has consumed the records when it sets known.
    if (!Section(keyword, known)) return false;
    if (known) continue;
    // A section keyword may carry more text on its line (skipped).
    const std::vector<TToken> words = Tokens(text);
    // A line that is still unknown here is skipped without an error.
    if (!words.empty() && !Section(Upper(words.front().Text), known)) return false;
  }
  return true;
}

// Applies one "name = value" setting. Known is set up front and cleared only at the end, when no
// keyword matched, so each branch just returns whether its value could be read. False means a
// malformed value and ends the reading.
bool TReader::ValueKeyword(const std::string& keyword, const std::string& value, bool& known) {
  known = true;
  std::string message;
  auto integer = [&](int& out) {
    const std::optional<int> v = Integer(value);
    if (!v) return Fail("the value of " + keyword + " is not a whole number");
    out = *v;
    return true;
  };
  auto real = [&](double& out) {
    const std::optional<double> v = Real(value);
    if (!v) return Fail("the value of " + keyword + " is not a number");
    out = *v;
    return true;
  };
  // A value that is a number but is refused by the setter is not an error: the fallback is set in
  // its place, and the setter's message goes unused.
  auto setInt = [&](bool (*setter)(int, std::string&), int fallback) {
    int v = 0;
    if (!integer(v)) return false;
    if (!setter(v, message)) setter(fallback, message);
    return true;
  };
  // The divisor applies to the value from the file, not to the fallback, which is already in the
  // option's own unit. With a divisor of 100, a value of 5 is set as 0.05.
  auto setReal = [&](bool (*setter)(double, std::string&), double fallback, double divisor = 1.0) {
    double v = 0;
    if (!real(v)) return false;
    if (!setter(v / divisor, message)) setter(fallback, message);
    return true;
  };
  auto setBool = [&](const std::function<void(bool)>& setter) {
    int v = 0;
    if (!integer(v)) return false;
    // Only the low byte decides: 1 and 257 are true, 0 and 256 are false.
    setter((v & 0xFF) != 0);
    return true;
  };
  auto* opf = dynamic_cast<TOPFSystem*>(&ps_);
  TOPFCaseSettings ignored;
  // For a system that is not a TOPFSystem the case settings go into a local that is dropped on
  // return. The values are still checked, so a malformed one fails there too.
  TOPFCaseSettings& caseSettings = opf ? opf->OPFSettings() : ignored;

  if (keyword == "LPOPFOPTIONS") return integer(version_);
  if (keyword == "MAXITR") return setInt(&TOPFOptions::setOPF_MaxLPIterations, 9999);
  if (keyword == "MINMWCCSENS") return setReal(&TOPFOptions::setOPF_MinControlSense, 0.01);
  if (keyword == "MINMWPHASESENS")
    return setReal(&TOPFOptions::setOPF_MinPhaseShiftSense, 0.01, GetSBase());
  if (keyword == "OBJFUNC") return setInt(&TOPFOptions::setOPF_ObjFunc, 0);
  if (keyword == "SOLTYPE") return setInt(&TOPFOptions::setOPF_SolutionType, 1);
  if (keyword == "DISABLEGENMW") return setBool([](bool v) { TOPFOptions::setOPF_DisGenMW(0, v); });
  if (keyword == "DISABLEXFPHASE") return setBool([](bool v) { TOPFOptions::setOPF_DisPhaseShift(v); });
  if (keyword == "DISABLEACE") return setBool([](bool v) { TOPFOptions::setOPF_DisableACE(v); });
  if (keyword == "DISABLEBRANCHMVA") return setBool([](bool v) { TOPFOptions::setOPF_DisLineEnforce(v); });
  if (keyword == "DISABLEDINTERFACEMW") return setBool([](bool v) { TOPFOptions::setOPF_DisIntEnforce(v); });
  if (keyword == "DISABLEBUSVOLT") return setBool([&](bool v) { caseSettings.DisableBusVoltage = v; });
  if (keyword == "GENCOSTCONVERSION") {
    int v = 0;
    if (!integer(v)) return false;
    if (!TOPFOptions::setOPF_GenCostModel((v & 0xFF) != 0 ? 1 : 0, message))
      TOPFOptions::setOPF_GenCostModel(1, message);
    return true;
  }
  if (keyword == "GENCOSTPOINTSPERCURVE") return setInt(&TOPFOptions::setOPF_PtsPerCurve, 5);
  if (keyword == "GENCOSTMWPERSEGMENT") return setReal(&TOPFOptions::setOPF_MWPerSegment, 10);
  // The number is checked and then dropped; these keywords change no setting.
  if (keyword == "BRANCHMVAENFORCE" || keyword == "INTERFACEMWENFORCE") {
    double v = 0;
    return real(v);
  }
  if (keyword == "BRANCHMVATOL") return setReal(&TOPFOptions::setOPF_LineCorrectTol, 2.0);
  if (keyword == "BRANCHVIOLONLY") return setBool([&](bool v) { caseSettings.BranchViolationsOnly = v; });
  if (keyword == "BRANCHVIOLAUTORELEASE") return setReal(&TOPFOptions::setOPF_LineMVARelease, 75.0);
  if (keyword == "BRANCHVIOLSLACKCOST") return setReal(&TOPFOptions::setOPF_LineMaxViolCost, 1000.0);
  if (keyword == "BRANCHVIOLONLYAREAS")
    return setBool([&](bool v) { caseSettings.BranchViolationsOnlyInOPFAreas = v; });
  if (keyword == "INTERFACEMWTOL") return setReal(&TOPFOptions::setOPF_IntCorrectTol, 2.0);
  if (keyword == "INTERFACEVIOLONLY") return setBool([&](bool v) { caseSettings.InterfaceViolationsOnly = v; });
  if (keyword == "INTERFACEAUTORELEASE") return setReal(&TOPFOptions::setOPF_IntMWRelease, 75.0);
  if (keyword == "INTERFACEVIOLSLACKCOST") return setReal(&TOPFOptions::setOPF_IntMaxViolCost, 1000.0);
  if (keyword == "INTERFACEVIOLONLYAREAS")
    return setBool([&](bool v) { caseSettings.InterfaceViolationsOnlyInOPFAreas = v; });
  // Written straight into the case settings, with no range check or fallback. The old value is
  // replaced only if the text is a number.
  if (keyword == "BUSVOLTSLACKCOST") return real(caseSettings.BusVoltageSlackCost);
  if (keyword == "BUSVOLTVIOLONLY") return setBool([&](bool v) { caseSettings.BusVoltageViolationsOnly = v; });
  if (keyword == "BUSVOLTONLYAREAS")
    return setBool([&](bool v) { caseSettings.BusVoltageViolationsOnlyInOPFAreas = v; });
  known = false;
  return true;
}

// Feeds the lines of a section to the record function until its end, which the two kinds mark
// differently. The closing line is consumed, so Run goes on with the line after it. The end of the
// stream also closes a section, without an error.
bool TReader::Records(bool named, const std::function<bool(const std::vector<TToken>&)>& record) {
  std::string text;
  while (NextLine(text)) {
    const std::vector<TToken> tokens = Tokens(text);
    if (named) {
      // A named section ends at the first line that does not open with a quoted name, and an empty
      // line is such a line.
      if (tokens.empty() || !tokens.front().Quoted) return true;
    } else {
      // In a numbered section blank lines are skipped and a record starting with 0 ends it. Any
      // other line must start with a whole number, so a heading that comes before the closing 0 is
      // an error.
      if (tokens.empty()) continue;
      const std::optional<int> first = Integer(tokens.front().Text);
      if (!first) return Fail("a record does not start with a number");
      if (*first == 0) return true;
    }
    if (!record(tokens)) return false;
  }
  return true;
}

// Reads the section that the keyword opens and applies its records. Records for elements the case
// does not hold are passed over; only a field that should be a number and is not makes it fail.
bool TReader::Section(const std::string& keyword, bool& known) {
  known = true;
  // The I-th token as a whole number (Fallback when missing or a lone comma).
  auto number = [&](const std::vector<TToken>& t, std::size_t i, int fallback, int& out) {
    if (i >= t.size() || t[i].Default) {
      out = fallback;
      return true;
    }
    const std::optional<int> v = Integer(t[i].Text);
    if (!v) return Fail("a record holds \"" + t[i].Text + "\" where a number belongs");
    out = *v;
    return true;
  };
  auto token = [](const std::vector<TToken>& t, std::size_t i, const char* fallback) {
    // Identifiers are cut to two characters. The callers trim the result, so the fallbacks " 1"
    // and "1 " both end up as "1".
    return i >= t.size() || t[i].Default ? std::string(fallback) : t[i].Text.substr(0, 2);
  };
  // Keeps the low byte: 256 becomes 0 and -1 becomes 255.
  auto byte = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
  // False means a malformed bus number. A bus or branch that is not in the case gives true with a
  // null branch, which callers must test before use.
  auto branchOf = [&](const std::vector<TToken>& t, TTRLine*& branch) {
    int from = 0;
    int to = 0;
    if (!number(t, 0, 0, from) || !number(t, 1, 0, to)) return false;
    const TBus* a = ps_.GetBusByNumber(from);
    const TBus* b = ps_.GetBusByNumber(to);
    branch = a && b ? a->FindBranch(b, Trim(token(t, 2, " 1"))) : nullptr;
    return true;
  };

  if (keyword == "OPFAREARECORDS") {
    return Records(false, [&](const std::vector<TToken>& t) {
      // The version sets the number of columns, and the same column can mean different things: the
      // third is the phase shifter option in version 0 but the branch MVA option from version 1
      // on, where the phase shifter option is the sixth.
      const int count = version_ == 0 ? 3 : (version_ == 1 ? 6 : 7);
      int v[7] = {0, 0, 0, 0, 0, 0, 0};
      for (int k = 0; k < count; ++k)
        if (!number(t, static_cast<std::size_t>(k), 0, v[k])) return false;
      TArea* area = ps_.GetAreaByNumber(v[0]);
      if (!area) return true;
      if (version_ == 0) {
        area->SetOPFOption(TArea::OPFBranchMVA, byte(v[1]));
        area->SetOPFOption(TArea::OPFXFPhase, byte(v[2]));
        return true;
      }
      area->SetAGCStatus(byte(v[1]));
      area->SetOPFOption(TArea::OPFBranchMVA, byte(v[2]));
      area->SetOPFOption(TArea::OPFInterfaceMW, byte(v[3]));
      area->SetOPFOption(TArea::OPFBusVoltage, byte(v[4]));
      area->SetOPFOption(TArea::OPFXFPhase, byte(v[5]));
      if (version_ >= 2) area->SetIncludeMarginalLosses(byte(v[6]));
      return true;
    });
  }
  if (keyword == "OPFSUPERAREARECORDS") {
    return Records(true, [&](const std::vector<TToken>& t) {
      int agc = 0;
      if (!number(t, 1, 0, agc)) return false;
      int index = 0;
      if (TSuperArea* s = ps_.FindSuperAreaByName(t[0].Text, index)) s->SetAGCStatus(byte(agc));
      return true;
    });
  }
  // The records are read up to the closing 0 and dropped, though each must still start with a
  // number.
  if (keyword == "OPFBUSRECORDS") return Records(false, [](const std::vector<TToken>&) { return true; });
  if (keyword == "OPFGENRECORDS") {
    return Records(false, [&](const std::vector<TToken>& t) {
      int bus = 0;
      int control = 0;
      if (!number(t, 0, 0, bus) || !number(t, 2, 0, control)) return false;
      const int slot = ps_.FindGenIndex(bus, Trim(token(t, 1, "1 ")), false);
      // A negative slot means no such generator, and the record is then skipped.
      if (TGen* gen = slot >= 0 ? ps_.GetGen(slot) : nullptr) gen->SetLPMW(byte(control));
      return true;
    });
  }
  if (keyword == "OPFLINERECORDS") {
    return Records(false, [&](const std::vector<TToken>& t) {
      TTRLine* branch = nullptr;
      int enforce = 1;
      if (!branchOf(t, branch) || !number(t, 3, 1, enforce)) return false;
      if (!branch) return true;
      // The sign of the limit group says whether the limit is enforced and its size says which
      // group applies. Taking the size first makes repeated records harmless: group 3 with enforce
      // 0 becomes -3, and a later 1 gives 3 again. An omitted field counts as 1.
      const int group = std::abs(static_cast<int>(branch->GetLimitGroup()));
      branch->SetLimitGroup(static_cast<std::int16_t>(enforce >= 1 ? group : -group));
      return true;
    });
  }
  if (keyword == "OPFINTERFACERECORDS") {
    return Records(true, [&](const std::vector<TToken>& t) {
      int enforce = 1;
      if (!number(t, 1, 1, enforce)) return false;
      // The same sign rule as for the branches, with the interface found by its quoted name.
      if (TInterface* face = ps_.FindInterfaceByName(t[0].Text)) {
        const int group = std::abs(static_cast<int>(face->GetLimitGroup()));
        face->SetLimitGroup(static_cast<std::int16_t>(enforce >= 1 ? group : -group));
      }
      return true;
    });
  }
  if (keyword == "OPFPHASESHIFTERRECORDS") {
    return Records(false, [&](const std::vector<TToken>& t) {
      TTRLine* branch = nullptr;
      int control = 1;
      if (!branchOf(t, branch) || !number(t, 3, 1, control)) return false;
      // A branch without transformer data is left alone. Any value other than 0 hands the phase
      // shifter to the OPF, and so does an omitted one.
      if (branch && branch->XFData()) branch->XFData()->SetXFAuto(control != 0 ? KyXFAutoOPF : KyXFAutoNo);
      return true;
    });
  }
  known = false;
  return true;
}

}  // namespace

const std::string& GetOPFCustomizationFileName() { return FileName(); }

void SetOPFCustomizationFileName(const std::string& name) { FileName() = name; }

// Reads from any stream; the file name is used only in the log messages. One message is logged
// either way, for the error or for the success.
TKyOPFFileResult ReadOPFCustomization(std::istream& in, const std::string& fileName,
                                      TPowerSystem& ps) {
  TKyOPFFileResult result;
  TReader reader(in, ps);
  if (!reader.Run()) {
    result.ErrorLine = std::max(reader.Line(), 1);
    result.ErrorText = reader.ErrorText();
    AddMessageToLog(GetLogText(kLogSection, "KYS_Log_ErrorinOPFfileonline:1") + UTF8ToWide(fileName) +
                        GetLogText(kLogSection, "KYS_Log_ErrorinOPFfileonline:2") +
                        UTF8ToWide(std::to_string(result.ErrorLine) + ": " + result.ErrorText),
                    false);
    return result;
  }
  AddMessageToLog(GetLogText(kLogSection, "KYS_Log_CaseOPFcustomizationsloadedfromfile") + UTF8ToWide(fileName),
                  false);
  return result;
}

TKyOPFFileResult ReadOPFCustomizationFile(TPowerSystem& ps) {
  std::ifstream in(GetOPFCustomizationFileName());
  SkipByteOrderMark(in);
  if (!in) {
    TKyOPFFileResult result;
    result.ErrorText = "the file cannot be opened";
    AddMessageToLog(GetLogText(kLogSection, "KYS_Log_ErrorinOPFfileonline:1") +
                        UTF8ToWide(GetOPFCustomizationFileName()) +
                        GetLogText(kLogSection, "KYS_Log_ErrorinOPFfileonline:2") + u"0: " +
                        UTF8ToWide(result.ErrorText),
                    false);
    return result;
  }
  return ReadOPFCustomization(in, GetOPFCustomizationFileName(), ps);
}

}  // namespace ky
