// Generator participation factors: set by a rule over a selection of generators, or read from
// a participation factor file.
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kPowerSystemParticipationCaptionSection = "PwrSys";

WideString PowerSystemParticipationMsg(std::string_view key) { return GetMsgText(kPowerSystemParticipationCaptionSection, key); }

// Piece 1, a line break, two blanks, the line in double quotes, a blank, piece 2.
std::string LineRefusal(std::string_view key, const std::string& line) {
  const std::string k(key);
  return WideToUTF8(PowerSystemParticipationMsg(k + ":1")) + "\n  \"" + line + "\" " + WideToUTF8(PowerSystemParticipationMsg(k + ":2"));
}

// Brings names and IDs from the file to one form, so blanks around them and letter case do not
// matter in the search.
std::string PowerSystemParticipationUpper(std::string_view text) { return AsciiUpperText(TrimBlankView(text)); }

}  // namespace

// A position of 1 or more selects by area (kind 1) or zone (kind 2) and ignores the filter; below
// 1 the filter decides.
void TPowerSystem::SetParticipationFactors(bool useFilter, const TKyObject* filter, int groupKind,
                                           int groupPosition, float constant, int rule) {
  // With another group kind, or a position that has no group, both pointers are null and no
  // generator is selected.
  const TArea* area = groupPosition >= 1 && groupKind == 1 ? GetArea(groupPosition) : nullptr;
  const TZone* zone = groupPosition >= 1 && groupKind == 2 ? GetZone(groupPosition) : nullptr;
  const double base = GetSBase();
  for (int i = 1; i <= GenCount(); ++i) {
    TGen* gen = GetGen(i);
    if (!gen) continue;
    const TBus* bus = gen->GetBus();
    bool selected = false;
    // Without useFilter every generator is selected, and the filter is not looked at.
    if (groupPosition < 1)
      selected = !useFilter || gen->MeetsFilter(filter, false);
    else
      selected = bus && ((area && bus->GetArea() == area) || (zone && bus->GetZone() == zone));
    if (!selected) continue;
    // The generator keeps its MW values in per unit; factors are in MW.
    switch (rule) {
      case KyParFacMaxMW:
        // A maximum of 1.5 per unit on a 100 MVA base gives a factor of 150.
        gen->SetParFac(0, static_cast<float>(std::abs(gen->GetMWMax()) * base));
        break;
      case KyParFacReserve:
        // The room left up to the maximum. It is not cut at zero, so output above the maximum
        // gives a negative factor.
        gen->SetParFac(0, static_cast<float>((gen->GetMWMax() - gen->GetMW(true)) * base));
        break;
      // The constant is taken as given, without the base.
      case KyParFacConstant: gen->SetParFac(0, constant); break;
      case KyParFacFromFile: KyShowMessage(PowerSystemParticipationMsg("KYS_Msg_Notyetimplemented"), true); break;
      default: break;
    }
  }
}

// Factors are set as the lines are read. A refused line ends the reading with false, and the
// factors from the lines before it stay in place.
bool TPowerSystem::ReadParticipationFactorFile(const std::string& fileName, bool setAreaControl,
                                               std::string& errorText) {
  errorText.clear();
  TFileStringList file;
  if (!file.LoadFromFile(fileName)) {
    errorText = "The participation factor file \"" + fileName + "\" cannot be opened.";
    KyShowMessage(UTF8ToWide(errorText), true);
    return false;
  }
  // Keeps the text for the caller, shows it, and returns false so that an error can be reported
  // and left in one statement.
  auto fail = [&](std::string text) {
    errorText = std::move(text);
    KyShowMessage(UTF8ToWide(errorText), true);
    return false;
  };
  // The header: the first line naming NAMES or NUMBERS.
  std::int32_t next = 0;
  bool names = false;
  bool header = false;
  while (next < file.Count()) {
    const std::string_view line = file.Strings(next++);
    // The word may stand anywhere in the line and in any case, and lines before the header are
    // skipped. NAMES is tested first, so a header with both words is read as names.
    const std::string upper = AsciiUpperText(line);
    if (upper.find("NAMES") != std::string::npos) {
      names = true;
      header = true;
      break;
    }
    if (upper.find("NUMBERS") != std::string::npos) {
      header = true;
      break;
    }
  }
  if (!header) {
    const std::string key = "KYS_Msg_Theparticipationfactorfilemuststartwithalinecontai";
    return fail(WideToUTF8(PowerSystemParticipationMsg(key + ":1")) + "\n" + WideToUTF8(PowerSystemParticipationMsg(key + ":2")) + "\n" +
                WideToUTF8(PowerSystemParticipationMsg(key + ":3")));
  }
  while (next < file.Count()) {
    const std::string line(file.Strings(next++));
    if (TrimBlankView(line).empty()) continue;
    // A data line holds a bus, a generator ID and a factor, as in 101,1,25.5. The first comma ends
    // the bus name or number and the second ends the ID.
    const std::size_t first = line.find(',');
    if (first == std::string::npos)
      return fail(LineRefusal("KYS_Msg_ThelineisnotcommadelimitedTaskaborted", line));
    const std::size_t second = line.find(',', first + 1);
    const std::string factorText = second == std::string::npos
                                       ? std::string()
                                       : std::string(TrimBlankView(line.substr(second + 1)));
    // The number is converted before the checks, which then refuse a missing second comma, an
    // empty factor and text that is not a number with the same message.
    const std::optional<double> factor = WholeTextToReal(factorText);
    if (second == std::string::npos || factorText.empty() || !factor)
      return fail(LineRefusal("KYS_Msg_ThelineisnotproperlyformattedTaskaborted", line));
    const std::string key = PowerSystemParticipationUpper(line.substr(0, first));
    // The length leaves out both commas: in "101, a ,25.5" they are at 3 and 7, so three
    // characters are taken and trimmed to A.
    const std::string id = PowerSystemParticipationUpper(line.substr(first + 1, second - first - 1));
    TGen* gen = nullptr;
    if (names) {
      gen = GetGen(FindGenIndexByBusNameAndID(key, id));
    } else {
      // Bus numbers must be integers. A bad one stops the reading, unlike a generator that is not
      // found.
      const std::optional<std::int32_t> number = WholeTextToInt(key);
      if (!number) return fail("\"" + key + "\" is not a valid integer value.");
      gen = GetGenByBusAndID(*number, id);
    }
    // A line for a generator not in the case is skipped without a message, so one file can serve
    // cases that hold only some of its units.
    if (!gen) continue;
    gen->SetParFac(0, static_cast<float>(*factor));
    // For the factors to be used, the generator's area is put on participation factor control and
    // the generator itself on AGC. Areas without a matching line keep their status.
    if (setAreaControl) {
      if (TBus* bus = gen->GetBus())
        if (TArea* area = bus->GetArea()) area->SetAGCStatus(KyAGCPart);
      gen->SetAGC(true);
    }
  }
  return true;
}

}  // namespace ky
