// TapTransmissionLine(branch, position, new bus number, shunt model, treat as multi-section
// line, new bus name): Edit mode. The branch is [BRANCH from to circuit]; the position is in
// percent along the line from the bus named first, and the new bus takes that bus's area and
// zone. The shunt model is "LINESHUNTS" (the line's charging as line shunts at its
// terminals) or "CAPACITANCE" (divided over the sections; the default). The new bus number
// must not be in use; the name is the number when left out.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "case/tools/TapLine.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

// A whole number, blanks around it allowed; ok false for anything else.
int ParseWholeNumber(std::string_view text, bool& ok) {
  // std::from_chars skips no leading blanks, so they are trimmed first. It also takes no leading
  // plus sign, so "+5" is refused.
  const std::string_view t = TrimBlankView(text);
  int value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // Comparing the end pointer refuses trailing text: "12x" stops at the x and fails. A number too
  // large for int sets ec and leaves value at 0.
  ok = !t.empty() && ec == std::errc() && end == t.data() + t.size();
  return value;
}

// Gives empty text for an argument left out, so the parser can ask for all six positions when only
// three were written.
std::string Argument(const std::vector<std::string>& arguments, std::size_t index) {
  return index < arguments.size() ? arguments[index] : std::string();
}

// The initial values double as the defaults for what the statement leaves out, such as circuit "1"
// for [BRANCH 3 7].
struct TTapArguments {
  int From = 0, To = 0;
  std::string Circuit = "1";
  double Position = 0;
  int Number = 0;
  int ShuntModel = KyTapShuntsInPiModel;
  bool MakeMSLine = false;
  std::string Name;
};

// Reads the arguments in order and stops at the first bad one, with its reason in errorText.
// CheckArguments and Run both go through it, so the two accept the same statements.
std::optional<TTapArguments> ParseTapArguments(const std::vector<std::string>& arguments, std::string& errorText) {
  TTapArguments a;
  const std::vector<std::string> items = ParseScriptList(Argument(arguments, 0));
  const std::string kind = items.empty() ? std::string() : AsciiUpperText(items[0]);
  // Both flags start false, so a wrong keyword or item count ends in the same error as an
  // unreadable bus number.
  bool okFrom = false, okTo = false;
  if ((kind == "BRANCH" || kind == "LINE") && (items.size() == 3 || items.size() == 4)) {
    a.From = ParseWholeNumber(items[1], okFrom);
    a.To = ParseWholeNumber(items[2], okTo);
    if (items.size() == 4) a.Circuit = items[3];
  }
  if (!okFrom || !okTo) {
    errorText = "needs a branch ([BRANCH from to circuit]) to tap, not " + Argument(arguments, 0) + ".";
    return std::nullopt;
  }
  bool ok = false;
  a.Position = DotOrLocaleStrToRealCheck(TrimBlankView(Argument(arguments, 1)), ok, 0);
  // Both ends are excluded, since a tap at 0 or 100 percent would leave a section without length.
  // The finite test is needed as well: NaN compares false with both limits and would pass them.
  if (!ok || !std::isfinite(a.Position) || a.Position <= 0 || a.Position >= 100) {
    errorText = "needs a position along the line above 0 and below 100 percent, not " + Argument(arguments, 1) + ".";
    return std::nullopt;
  }
  // Only the form of the number is checked here; a number already in use is refused later, by
  // TapTransmissionLine.
  a.Number = ParseWholeNumber(TrimBlankView(Argument(arguments, 2)), ok);
  if (!ok || a.Number <= 0) {
    errorText = "needs a positive new bus number, not " + Argument(arguments, 2) + ".";
    return std::nullopt;
  }
  // Empty text and CAPACITANCE both keep the default set in TTapArguments.
  const std::string model = AsciiUpperText(TrimBlankView(Argument(arguments, 3)));
  if (model == "LINESHUNTS") {
    a.ShuntModel = KyTapShuntsAsLineShunts;
  } else if (!model.empty() && model != "CAPACITANCE") {
    errorText = "needs the shunt model LINESHUNTS or CAPACITANCE, not " + Argument(arguments, 3) + ".";
    return std::nullopt;
  }
  // The check comes before the read below, so that text other than yes or no is reported instead
  // of being read as a flag.
  if (!CheckScriptYesNoArgument(arguments, 4, errorText)) return std::nullopt;
  a.MakeMSLine = ScriptYesNoArgument(arguments, 4, false);
  a.Name = std::string(TrimBlankView(Argument(arguments, 5)));
  return a;
}

class TTapTransmissionLine final : public TScriptCommandClass {
 public:
  TTapTransmissionLine() : TScriptCommandClass("TapTransmissionLine", TScriptModeRule::Edit, 3, 6) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return ParseTapArguments(arguments, errorText).has_value();
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    std::string why;
    // CheckArguments keeps nothing of what it parsed, so the text is parsed again here.
    const std::optional<TTapArguments> a = ParseTapArguments(arguments, why);
    if (!a) {
      errorText = ScriptActionPrefix(objectName()) + why;
      return false;
    }
    TTRLine* line = ps->FindBranch(a->From, a->To, a->Circuit);
    // The branch may be stored in the other direction. Only the lookup is reversed: a->From stays
    // the near bus, so [BRANCH 7 3 1] at 30 percent is measured from bus 7 even if the line runs
    // from 3 to 7.
    if (!line) line = ps->FindBranch(a->To, a->From, a->Circuit);
    // These fields are set first because the near-bus step below takes this request as its
    // starting point and returns the completed one.
    TTapRequest request;
    request.Number = a->Number;
    request.Name = a->Name;
    request.ShuntModel = a->ShuntModel;
    request.MakeMSLine = a->MakeMSLine;
    if (line)
      request = TapRequestFromNearBus(*line, ps->GetBusByNumber(a->From), a->Position, TTapGroupChoice::SameAsNear, 0,
                                      TTapGroupChoice::SameAsNear, 0, request);
    // A line that was not found is passed on as null, so that this case too comes back as a
    // refusal and is worded in the switch.
    const TTapResult result = TapTransmissionLine(*ps, line, request);
    // None returns at once; the other listed refusals set the reason and leave the switch for the
    // shared error exit.
    switch (result.Refusal) {
      case TTapRefusal::None:
        SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
        return true;
      case TTapRefusal::NumberInUse: why = "bus " + std::to_string(a->Number) + " already exists."; break;
      case TTapRefusal::NoLine: why = "names a branch that the case does not hold: " + Arg(arguments, 0); break;
      case TTapRefusal::TooManyBuses: why = "the case holds the most buses it may."; break;
      case TTapRefusal::NotALine: why = "cannot tap a transformer: " + Arg(arguments, 0); break;
      case TTapRefusal::PositionOutside: why = "the position lies outside the line."; break;
      case TTapRefusal::MSLineFull: why = "the branch's multi-section line has the most sections it may."; break;
    }
    errorText = ScriptActionPrefix(objectName()) + why;
    return false;
  }
};

}  // namespace

// The list owns the added command object through its unique_ptr.
void RegisterTapLineScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TTapTransmissionLine>());
}

}  // namespace ky
