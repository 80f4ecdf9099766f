// The case information text box: a text box whose lines show, and let the user edit, one
// text of the session: by default the case description (the only text the session takes
// back), else the local path, the simulation time, the system time or date or the build
// date. Its optional header is that text's caption.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oneline/TextBox.h"

namespace ky {

inline constexpr std::int16_t KyCodeCaseInformationBox = 10225;
// The plain text box code of older case diagrams, read as a case description box.
inline constexpr std::int16_t KyCodeOldCaseDescriptionBox = 10223;
inline constexpr std::uint16_t KyFieldTypeSOSShowHeader = 1662;

inline constexpr std::uint16_t KySessionLocalPath = 996;
inline constexpr std::uint16_t KySessionSimulationTime = 1004;
inline constexpr std::uint16_t KySessionCaseDescription = 1005;
inline constexpr std::uint16_t KySessionSystemTime = 1082;
inline constexpr std::uint16_t KySessionSystemDate = 1083;
inline constexpr std::uint16_t KySessionSystemDateTime = 1084;
inline constexpr std::uint16_t KySessionBuildDate = 1085;

// The session's texts as the box shows them, for the box's window.
class IKyCaseSessionTexts {
 public:
  virtual ~IKyCaseSessionTexts() = default;
  // The text of the session field (empty for a field the session lacks).
  virtual std::string Text(const TNWin& window, std::uint16_t field) const = 0;
  // Takes the edited text; false for every field but the case description.
  virtual bool PutText(TNWin& window, std::uint16_t field, const std::string& text) = 0;
};
// Installs the texts (not owned; null restores the default: the window's case and the clock)
// and answers the ones before.
IKyCaseSessionTexts* SetCaseSessionTexts(IKyCaseSessionTexts* texts);
IKyCaseSessionTexts& CaseSessionTexts();

// The caption and variable name of a session field; empty for other ids.
std::string CaseSessionFieldCaption(std::uint16_t field);
std::string CaseSessionFieldVariable(std::uint16_t field);
std::optional<std::uint16_t> CaseSessionFieldOfVariable(const std::string& variable);

class TKyCaseInformationTextBoxObject : public TTextBoxObject {
 public:
  TKyCaseInformationTextBoxObject(TNWin* window, int mode, double x, double y,
                                  std::uint16_t sessionField = KySessionCaseDescription, bool showHeader = true);
  // A box freed while it is edited switches undo recording back on.
  ~TKyCaseInformationTextBoxObject() override;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  std::int64_t GetInstanceSize() const override { return sizeof(TKyCaseInformationTextBoxObject); }
  std::unique_ptr<TScreenObject> CreateCopy() const override {
    std::unique_ptr<TKyCaseInformationTextBoxObject> copy(new TKyCaseInformationTextBoxObject(*this));
    copy->Editing = false;  // the window's editor stays with this box
    return copy;
  }

  // The lines become the session's text of the field, then the text box draws.
  void Draw(TKyCanvas& canvas, bool erase) override;
  std::string GetHeaderText() const override;
  // Session field (int32; the low 16 bits kept when read) and show-header byte in place of
  // the lines.
  void WriteBoxContent(TOnelineWriter& writer) const override;
  bool ReadBoxContent(TOnelineReader& reader) override;
  // Undo recording is off while the box is edited; the finish stores the lines in the
  // session field and closes the editor.
  void StartTextEdit() override;
  void FinishTextEdit(const std::vector<std::string>& lines) override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;

  std::uint16_t SessionField = KySessionCaseDescription;
  bool ShowHeader = true;
  // The next record read is a plain text box's (read as a case description box).
  bool ReadsPlainRecord = false;

 protected:
  TKyCaseInformationTextBoxObject(const TKyCaseInformationTextBoxObject&) = default;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  // VariableName: a session variable takes its field (others keep it); SOSShowHeader: the
  // first character 1, C, T or Y (any case) sets it.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

void RegisterCaseInformationBoxClass();

}  // namespace ky
