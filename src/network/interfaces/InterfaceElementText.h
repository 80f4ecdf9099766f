// The pieces of interface element texts: object texts of descriptions and the tokens of
// identifier texts (bus numbers, name_kV texts and labels, IDs, group identifiers), and the
// splitting of an identifier text into its tokens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "objects/BasicObj.h"

namespace ky {

class TBus;
class TBusGroup;
class TKyObject;

namespace interfacetext {

inline constexpr int KyKeyStylePrimary = KyKeyIdentifierPrimary;
inline constexpr int KyKeyStyleSecondary = KyKeyIdentifierSecondary;
inline constexpr int KyKeyStyleLabel = KyKeyIdentifierLabel;

// The object's identifier in the style, trimmed, in single quotes ('' for none).
std::string ObjectText(const TKyObject* object, int style);
// The text in single quotes, single and double quotes inside doubled.
std::string QuoteToken(std::string_view text);
// A bus: its number (primary), its name_kV text quoted (secondary), its label quoted (label
// style; the number without a label).
std::string BusToken(const TBus* bus, int keyStyle);
// A device ID or circuit, trimmed; quoted only when it holds a blank or a quote (the reader
// takes both forms).
std::string IDToken(std::string_view id);
// An area or zone: its name quoted (secondary), else its number.
std::string GroupToken(const TBusGroup* group, int keyStyle);
// The object's primary label; empty without one.
std::string PrimaryLabelOf(const TKyObject* object);
// The tokens of an identifier text: split at blanks with the single quote as quote
// character, "//" starting a comment, each trimmed, enclosing single quotes removed and
// doubled ones undoubled.
std::vector<std::string> SplitIdentifier(std::string_view text);

}  // namespace interfacetext
}  // namespace ky
