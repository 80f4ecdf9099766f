// The make-up power source rules (see CTGMakeUpSource.h).
#include "analysis/contingency/CTGMakeUpSource.h"

#include <cmath>

#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// Turns a make-up source into the texts of its dialog and the texts back into a source.
// MakeUpSourceTexts fills the fields, DescribeMakeUpBus explains the bus number entered, and
// WriteMakeUpSource checks both fields before it writes. Entered texts are trimmed before they are
// parsed, refusals take their wording from one caption section, and nothing is remembered between
// calls.
constexpr std::string_view kCTGMakeUpSourceSection = "CTGMakeUpDlg";

std::u16string CTGMakeUpSourceMsg(std::string_view key) { return GetMsgText(kCTGMakeUpSourceSection, key); }

std::u16string Trimmed(const std::string& text) { return UTF8ToWide(TrimCopy(text)); }

}  // namespace

TCtgMakeUpSourceTexts MakeUpSourceTexts(const TCtgDispatchRecord* source) {
  if (!source) return {};
  // The number is formatted to a fixed width and then trimmed, so a contribution of 12.5 shows as
  // "12.500" without leading blanks.
  return {std::to_string(source->BusNumber), TrimCopy(FormatRealWithDecimals(7, 3, source->Contribution))};
}

bool DescribeMakeUpBus(const TPowerSystem& ps, std::string_view busText, std::u16string& description,
                       std::u16string& message) {
  // Cleared before any check, so a refused text does not leave the description of an earlier bus
  // standing.
  description.clear();
  const std::string text = TrimCopy(busText);
  // An empty field counts as accepted; the message is left as the caller passed it.
  if (text.empty()) return true;
  const std::optional<std::int32_t> number = WholeTextToInt(text);
  if (!number) {
    message = CTGMakeUpSourceMsg("KYS_Msg_ThebusnumbermustbeanumberTryagain");
    return false;
  }
  const TBus* bus = ps.GetBusByNumber(*number);
  if (!bus) {
    message = CTGMakeUpSourceMsg("KYS_Msg_ThereisnobuswiththatbusnumberTryagain");
    return false;
  }
  // A bus without an area is described with an empty area name instead of being refused.
  const std::string area = bus->GetArea() ? bus->GetArea()->GetName() : std::string();
  description = u"This is bus " + Trimmed(bus->GetName()) + u" " +
                Trimmed(FormatRealWithDecimals(5, 1, bus->GetNomVolt())) + u" in area " + Trimmed(area) + u"." +
                u" It has " + Trimmed(IntToStrWidth(bus->CountOnlineGens(false), 3)) + u" on-line generators.";
  return true;
}

// Both texts are parsed before anything is written, so a refusal leaves source and made as they
// were. The contribution is checked first: when both fields are wrong, its message and its focus
// are the ones answered.
bool WriteMakeUpSource(std::string_view busText, std::string_view contributionText, TCtgDispatchRecord* source,
                       std::unique_ptr<TCtgDispatchRecord>& made, std::u16string& message,
                       TCtgMakeUpField& focus) {
  focus = TCtgMakeUpField::None;
  const std::optional<double> contribution = WholeTextToReal(TrimCopy(contributionText));
  // A text may parse and still be infinite or not a number; such a value is refused like a text
  // that is no number.
  if (!contribution || !std::isfinite(*contribution)) {
    message = CTGMakeUpSourceMsg("KYS_Msg_ThecontributionmustbeanumberTryagain");
    focus = TCtgMakeUpField::Contribution;
    return false;
  }
  const std::optional<std::int32_t> bus = WholeTextToInt(TrimCopy(busText));
  if (!bus) {
    message = CTGMakeUpSourceMsg("KYS_Msg_ThebusmustbeidentifiedbyanumberTryagain");
    focus = TCtgMakeUpField::BusNumber;
    return false;
  }
  // With a source given, made is not touched, so a caller can tell an edit from a new record by
  // it.
  if (source) {
    source->BusNumber = *bus;
    source->Contribution = static_cast<float>(*contribution);
  } else {
    made = std::make_unique<TCtgDispatchRecord>(*bus, static_cast<float>(*contribution));
  }
  return true;
}

}  // namespace ky
