// What every object dialog shares, without Qt.
//
// An object dialog shows one element of a case and writes the user's entries back. The
// rules it keeps:
// - It keeps the element's key (buses and circuit or ID), never the object, and finds the
//   element again whenever it needs it, so a dialog never holds a freed element.
// - The view rule: only the present case is written; in the stored base case and the
//   difference views the entries are read-only, Save is hidden and OK writes nothing.
// - Only the texts the user changed are written back: a shown value that was merely
//   rounded for display never overwrites the stored one.
// - A save is an editor function that reads every entry first and writes afterwards, so
//   that an entry it refuses leaves the case as it was. Questions and messages go through
//   an IObjectDialogPort, which the widgets implement over the message sink and tests
//   script.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"

namespace ky {

class TEvent;
class TKyObject;
class TPowerSystem;

// Hands one run-mode change to the main window's event handler, which applies it to the case
// at once (no display refresh, not put into the case's event chain); false when it failed.
// Tests record the events instead.
using TCaseEventSender = std::function<bool(TPowerSystem&, TEvent&)>;

// True when a dialog may write into the case: the case shows its present values.
bool DialogWritesCase(const TPowerSystem& ps);

// The answer when an entered key names no element while the dialog shows one: add a new
// element, move the shown one to the new key, or give up.
enum class TKeyChoice { Add, Move, Cancel };

// The answer of a Yes / No / Yes to All (/ No to All) question.
enum class TYesNoAll { Yes, No, YesToAll, NoToAll };

// Everything an editor asks or tells the user.
class IObjectDialogPort {
 public:
  virtual ~IObjectDialogPort() = default;
  // An error or a notice with an OK button.
  virtual void ShowMessage(const std::u16string& text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool Confirm(const std::u16string& text) = 0;
  // A Yes/No question whose answer without a user is No (a step that destroys or re-keys
  // records); a port that always has someone to answer asks Confirm.
  virtual bool ConfirmDefaultNo(const std::u16string& text) { return Confirm(text); }
  // The add/move/cancel question.
  virtual TKeyChoice ChooseAddOrMove(const std::u16string& text, const std::u16string& addCaption,
                                     const std::u16string& moveCaption) = 0;
  // A Yes / No / Yes to All question; a port that offers no third button asks Yes/No.
  virtual TYesNoAll ConfirmYesNoAll(const std::u16string& text) {
    return Confirm(text) ? TYesNoAll::Yes : TYesNoAll::No;
  }
  // The same with No to All as a fourth button (default Yes to All); a port that offers no
  // fourth button asks the three.
  virtual TYesNoAll ConfirmYesNoToAll(const std::u16string& text) { return ConfirmYesNoAll(text); }
};

// The port over the program's message sink: without a user every question takes its
// default (Yes; No for ConfirmDefaultNo; Cancel for the add/move question).
class TMessageSinkDialogPort : public IObjectDialogPort {
 public:
  void ShowMessage(const std::u16string& text) override;
  bool Confirm(const std::u16string& text) override;
  bool ConfirmDefaultNo(const std::u16string& text) override;
  TKeyChoice ChooseAddOrMove(const std::u16string& text, const std::u16string& addCaption,
                             const std::u16string& moveCaption) override;
  // Stays on top; Yes without a user.
  TYesNoAll ConfirmYesNoAll(const std::u16string& text) override;
  // Yes to All without a user.
  TYesNoAll ConfirmYesNoToAll(const std::u16string& text) override;
};

// The kit's questions of a dialog family's port, answered by the message sink port; the
// family adds its own questions.
template <class TPort>
class TMessageSinkPortOf : public TPort {
 public:
  void ShowMessage(const std::u16string& text) override { sink_.ShowMessage(text); }
  bool Confirm(const std::u16string& text) override { return sink_.Confirm(text); }
  bool ConfirmDefaultNo(const std::u16string& text) override { return sink_.ConfirmDefaultNo(text); }
  TKeyChoice ChooseAddOrMove(const std::u16string& text, const std::u16string& addCaption,
                             const std::u16string& moveCaption) override {
    return sink_.ChooseAddOrMove(text, addCaption, moveCaption);
  }
  TYesNoAll ConfirmYesNoAll(const std::u16string& text) override { return sink_.ConfirmYesNoAll(text); }
  TYesNoAll ConfirmYesNoToAll(const std::u16string& text) override { return sink_.ConfirmYesNoToAll(text); }

 private:
  TMessageSinkDialogPort sink_;
};

// The texts a dialog showed when it loaded, by control name; an entry counts as edited when
// its text differs from the one shown (or none was shown).
class TLoadedTexts {
 public:
  void Clear() { texts_.clear(); }
  void Remember(std::string_view control, std::string_view text);
  bool Edited(std::string_view control, std::string_view text) const;

 private:
  std::map<std::string, std::string, std::less<>> texts_;
};

// The texts a dialog shows, by the control that shows them, and the text of one control
// (empty when the list has none for it).
using TControlTexts = std::vector<std::pair<std::string, std::string>>;
const std::string& ControlText(const TControlTexts& texts, std::string_view control);

// A number typed by the user, read by the standard conversion (blanks and thousand
// separators ignored, the locale's decimal separator, '.' too); none when it is no number.
std::optional<double> ReadEntryNumber(std::string_view text);
double ReadEntryNumberDef(std::string_view text, double def);
// The same for whole numbers.
std::optional<int> ReadEntryInteger(std::string_view text);

// A fixed-point text of (width, decimals) as the dialogs show numbers.
std::string EntryText(int width, int decimals, double value);

// A group's number (6 wide) and name as the place fields show them; blank without a group.
template <class TGroup>
void ShowGroupEntry(const TGroup* group, std::string& number, std::string& name) {
  number = group ? IntToStrWidth(group->GetNumber(), 6) : std::string();
  name = group ? group->GetName() : std::string();
}

// A field's text by its variable name at a location, trimmed; empty for a field the object does
// not have or holds no value of.
std::string ObjectFieldText(const TKyObject& object, std::string_view variable, int location, int width,
                            int decimals);

// The message "Invalid <caption> specified" of a field, from the unit's pieces.
std::u16string InvalidFieldText(std::string_view section, std::u16string_view caption);

// A unit's message in two pieces around a value: the texts of "<Key>:1", Value (UTF-8) and "<Key>:2".
std::u16string PiecedMsgText(std::string_view section, std::string_view key, std::string_view value);

}  // namespace ky
