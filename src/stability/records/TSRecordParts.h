// Pieces that the record families share: the descriptor of a model kept in the parameter
// vectors, the frame of a record read apart from its body, the owner part of a load-model
// body, and the token helpers of text records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stability/records/TSGenericObject.h"

namespace ky {

class TGen;
class TKyObject;
class TKyStream;
class TPowerSystem;

// The descriptor of a model whose parameters are kept in the vectors, with its records made
// as T.
template <class T>
TTSModelInfo VectorModelInfo(const char* type, const char* kind, int id, unsigned support, bool fully,
                             const char* engine, TTSAttachment attachment, int integers, int singles) {
  TTSModelInfo info;
  info.ModelType = type;
  info.KindName = kind;
  info.ModelId = id;
  info.Support = support;
  info.FullySupported = fully;
  info.EngineClass = engine;
  info.Attachment = attachment;
  info.IntegerParameters = integers;
  info.SingleParameters = singles;
  info.Make = [](TPowerSystem* s, TKyObject* o) {
    return std::unique_ptr<TTSGenericObject>(std::make_unique<T>(s, o));
  };
  return info;
}

// The frame alone: the model id and the body (its size checked against the bytes left).
bool ReadModelRecordFrame(TKyStream& stream, int version, std::uint16_t& id, std::vector<std::uint8_t>& body,
                          std::string& errorText);
// Reads the rest of a body into the record; a body that reads other than its size is an
// error. False with the reason.
bool ReadModelRecordBody(TTSGenericObject& record, TKyStream& body, int version, std::string& errorText);

// The owner part of a load-model body (see TTSLoadModelObject::ReadOwnerPart); OwnerText
// names the owner the part holds ("bus 5", "load '1' at bus 5").
bool ReadLoadModelOwnerPart(TKyStream& stream, int version, TPowerSystem& ps, TKyObject*& owner, bool& found,
                            std::string& errorText, std::string& ownerText);

// The entry of a token that is no number in the collected text of a record's warning:
// "[Entry#" + index + "=" + token + "] " (the token "blank" when missing; " (invalid DASH)"
// inside the bracket for a token that starts with an en dash).
std::string TSTextTokenError(const std::vector<std::string>& tokens, std::size_t index);
// A real token within the range of a single ('.' the only decimal separator); false
// otherwise.
bool TSTextTokenReal(const std::vector<std::string>& tokens, std::size_t index, double& value);
// A single-precision value of a text record: fixed notation with 6 decimals, at least 8
// wide, when that reads back to the same single; otherwise the shortest text that does
// ('.' the decimal separator, an exponent when it is shorter), so a written file reads back
// exactly.
std::string TSTextValueText(double value);
// "Incorrect numeric values for the following elements: " + the trimmed collected text +
// ". Zero was assumed for such values."; empty for no errors.
std::string TSTextValuesMessage(const std::string& errors);
// Whether a text record's message names values that did not read (TSTextValuesMessage).
bool TSTextValuesMessageNamesBadValues(const std::string& message);

// Columns Start .. Start + Width - 1 (1-based) of a BPA card; shorter at the card's end.
std::string TSCardColumns(const std::string& card, int start, int width);
// Empty when those columns hold a number or blanks; otherwise the reason, naming the card
// and its columns and quoting the text, which is no number.
std::string TSCardNumberError(const std::string& card, const std::string& cardName, int start, int width);
// The number of those columns with Decimals implied decimals: a field without a decimal
// separator holds its number in units of 10^-Decimals ("1234" with 3 is 1.234); one with a
// separator is read as written; blanks (and a text that is no number) give 0. The separator
// is '.' whatever the locale, as in every deck.
double TSCardNumber(const std::string& card, int start, int width, int decimals);
// Those columns read as written ('.' the separator); Default when blank or no number.
double TSCardNumberDef(const std::string& card, int start, int width, double def);
// A card field of exactly Width columns: as many decimals as fit, no leading zero before the
// separator ('.' whatever the locale), trailing zeros of the fraction blanked, blanks for a
// value too small to show.
std::string TSCardNumberText(int width, double value);
// Columns 4-15 of a generator's card: its bus's name (8 columns, left-justified) and the bus's
// nominal kV (4 columns).
std::string TSCardBusColumns(const TGen* gen);

}  // namespace ky
