/*
 * Turns objects into the quoted or plain tokens of interface element texts and splits an
 * identifier text back into tokens. The token writers take a key style and fall back to a number
 * when the style has no text to offer; a missing bus or group becomes 0. SplitIdentifier keeps the
 * order of the tokens, so a reader can go by position. The functions share no state.
 */
#include "network/interfaces/InterfaceElementText.h"

#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroup.h"
#include "objects/KyDataObject.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"

namespace ky::interfacetext {

std::string ObjectText(const TKyObject* object, int style) {
  std::string text(1, '\'');
  if (object) text += TrimCopy(object->whoAmI(style, 0));
  text += '\'';
  return text;
}

std::string QuoteToken(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    out += c;
    // A quote in the text is written twice so that it does not end the token: A'1 becomes 'A''1'.
    if (c == '\'' || c == '"') out += c;
  }
  out += '\'';
  return out;
}

std::string BusToken(const TBus* bus, int keyStyle) {
  if (!bus) return "0";
  if (keyStyle == KyKeyStyleSecondary) return QuoteToken(bus->GetNameNomVoltText());
  if (keyStyle == KyKeyStyleLabel) {
    const std::string label = PrimaryLabelOf(bus);
    if (!label.empty()) return QuoteToken(label);
  }
  return std::to_string(bus->GetBusNum());
}

std::string IDToken(std::string_view id) {
  const std::string t = TrimCopy(id);
  // An empty ID is written as '' and not left out. SplitIdentifier then returns an empty token in
  // that place, and the tokens after it keep their positions.
  if (t.empty() || t.find_first_of(" '\"") != std::string::npos) return QuoteToken(t);
  return t;
}

std::string GroupToken(const TBusGroup* group, int keyStyle) {
  if (!group) return "0";
  if (keyStyle == KyKeyStyleSecondary) return QuoteToken(TrimCopy(group->GetName()));
  return std::to_string(group->GetNumber());
}

std::string PrimaryLabelOf(const TKyObject* object) {
  // The cast gives null for a null object as well as for one that carries no labels, so both end
  // in an empty text.
  const auto* data = dynamic_cast<const TKyDataObject*>(object);
  if (!data) return {};
  TKyLabelObjectManager* labels = data->GetLabelManager();
  if (!labels) return {};
  return labels->GetLabelText(object, std::nullopt, false);
}

std::vector<std::string> SplitIdentifier(std::string_view text) {
  std::vector<std::string> items = StringClass::SplitQuotedStopAt(text, " ", "//", '\'');
  std::vector<std::string> tokens;
  for (std::string& raw : items) {
    std::string item = TrimCopy(raw);
    if (item.empty()) continue;
    // The length test keeps a lone quote from being taken as opening and closing quote at once.
    if (item.size() > 1 && item.front() == '\'' && item.back() == '\'') {
      const std::string inner = item.substr(1, item.size() - 2);
      item.clear();
      for (std::size_t k = 0; k < inner.size(); ++k) {
        item += inner[k];
        // Skips the second quote of a pair, so A''1 inside the quotes is read as A'1.
        if (inner[k] == '\'' && k + 1 < inner.size() && inner[k + 1] == '\'') ++k;
      }
    }
    tokens.push_back(std::move(item));
  }
  return tokens;
}

}  // namespace ky::interfacetext
