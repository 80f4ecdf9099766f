/*
 * Carries the plain-text side of an object dialog: it puts questions to the message sink,
 * remembers which texts were shown, turns typed text into numbers and numbers back into text, and
 * builds messages. A dialog's load step hands its shown texts to Remember, and its save step asks
 * Edited which entries to read. Reading reports a bad entry as an empty optional, so the caller
 * chooses between a refusal and a default. Dialog answers are reduced to the kit's own enums here,
 * so editors never see the sink's result codes.
 */
#include "dialogs/ObjectDialogKit.h"

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"

namespace ky {

bool DialogWritesCase(const TPowerSystem& ps) { return ps.GetModelMode() == KyModelModePresent; }

void TMessageSinkDialogPort::ShowMessage(const std::u16string& text) { KyShowMessage(text, false); }

bool TMessageSinkDialogPort::Confirm(const std::u16string& text) {
  return KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes;
}

bool TMessageSinkDialogPort::ConfirmDefaultNo(const std::u16string& text) {
  // The result is compared with Yes rather than with No, so an answer other than Yes counts as a
  // refusal.
  return KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) == KyResultYes;
}

TYesNoAll TMessageSinkDialogPort::ConfirmYesNoAll(const std::u16string& text) {
  const int answer = KyMessageDlgOnTop(text, KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnYesToAll, 0, KyResultYes, false);
  if (answer == KyResultYesToAll) return TYesNoAll::YesToAll;
  // Any answer that is neither Yes nor Yes to All ends as No.
  return answer == KyResultYes ? TYesNoAll::Yes : TYesNoAll::No;
}

TYesNoAll TMessageSinkDialogPort::ConfirmYesNoToAll(const std::u16string& text) {
  const int answer = KyMessageDlg(text, KyDlgInformation, KyBtnYes | KyBtnNo | KyBtnYesToAll | KyBtnNoToAll, 0,
                                  KyResultYesToAll, false);
  switch (answer) {
    case KyResultYes: return TYesNoAll::Yes;
    case KyResultYesToAll: return TYesNoAll::YesToAll;
    case KyResultNoToAll: return TYesNoAll::NoToAll;
    default: return TYesNoAll::No;
  }
}

TKeyChoice TMessageSinkDialogPort::ChooseAddOrMove(const std::u16string& text, const std::u16string& addCaption,
                                                   const std::u16string& moveCaption) {
  TKyThreeOptionRequest request;
  request.Caption = u"Confirm";
  request.Message = text;
  request.ButtonCaptions[0] = addCaption;
  request.ButtonCaptions[1] = moveCaption;
  request.ButtonCaptions[2] = u"Cancel";
  request.ButtonKinds[2] = KyBtnKindCancel;
  // The answer is the index of the pressed button in ButtonCaptions: 0 adds, 1 moves. Index 2 and
  // an empty answer both give Cancel.
  const std::optional<int> answer = KyThreeOptionDlg(request);
  if (!answer) return TKeyChoice::Cancel;
  if (*answer == 0) return TKeyChoice::Add;
  if (*answer == 1) return TKeyChoice::Move;
  return TKeyChoice::Cancel;
}

void TLoadedTexts::Remember(std::string_view control, std::string_view text) {
  texts_[std::string(control)] = std::string(text);
}

// The comparison is by text, not by value: "0.10" typed over a shown "0.1" counts as edited.
bool TLoadedTexts::Edited(std::string_view control, std::string_view text) const {
  const auto it = texts_.find(control);
  return it == texts_.end() || it->second != text;
}

const std::string& ControlText(const TControlTexts& texts, std::string_view control) {
  // The function returns a reference, so the miss case needs a string that outlives the call. A
  // hit refers into the caller's list and is valid only while that list is unchanged. With
  // duplicate names the first one wins.
  static const std::string empty;
  for (const auto& [name, text] : texts)
    if (name == control) return text;
  return empty;
}

std::optional<double> ReadEntryNumber(std::string_view text) {
  bool ok = false;
  const double value = DotOrLocaleStrToRealCheck(text, ok, 0.0);
  // NaN is the one value that differs from itself, so this test also refuses a text that converts
  // to NaN.
  if (!ok || value != value) return std::nullopt;
  return value;
}

double ReadEntryNumberDef(std::string_view text, double def) { return ReadEntryNumber(text).value_or(def); }

std::optional<int> ReadEntryInteger(std::string_view text) {
  const std::string trimmed = TrimBlank(text);
  const std::optional<int32_t> value = WholeTextToInt(trimmed);
  if (!value) return std::nullopt;
  return *value;
}

std::string EntryText(int width, int decimals, double value) {
  return FormatRealWithDecimals(width, decimals, value);
}

std::string ObjectFieldText(const TKyObject& object, std::string_view variable, int location, int width,
                            int decimals) {
  // An unknown variable name gives an empty text, not an error.
  const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(variable);
  if (!field) return {};
  // Width and decimals are narrowed to eight bits, so they must lie between 0 and 255.
  return TrimCopy(object.SGGetField(*field, location, static_cast<std::uint8_t>(width),
                                    static_cast<std::uint8_t>(decimals)));
}

std::u16string InvalidFieldText(std::string_view section, std::u16string_view caption) {
  return GetMsgText(section, "KYS_Msg_InvalidSpecified:1") + std::u16string(caption) +
         GetMsgText(section, "KYS_Msg_InvalidSpecified:2");
}

std::u16string PiecedMsgText(std::string_view section, std::string_view key, std::string_view value) {
  const std::string k(key);
  return GetMsgText(section, k + ":1") + UTF8ToWide(value) + GetMsgText(section, k + ":2");
}

}  // namespace ky
