/*
 * Feeds a text box from one of seven session texts and, for the case description, stores the
 * edited lines back in the case. The box keeps a field id and a header flag: Draw asks
 * CaseSessionTexts() for the text and splits it into lines, and FinishTextEdit joins the lines and
 * hands them to PutText. One table ties the ids to variable names and captions. The provider of
 * the texts is process-wide: an installed one wins over the default, which reads the window's case
 * and the clock. Undo recording goes off when an edit starts, and the finish or the destructor
 * switches it on again.
 */
#include "oneline/casesymbols/CaseInformationBox.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "foundation/SystemHelpers.h"
#include "foundation/TextToNumber.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/caseview/KyForm.h"

namespace ky {

namespace {

struct TSessionField {
  std::uint16_t Id;
  const char* Variable;
  const char* Caption;
};

// Searched from the top by id and by variable name, so both must stay unique: a later row with the
// same key would never be found.
constexpr TSessionField kSessionFields[] = {
    {KySessionLocalPath, "kyDocLocalPath", "Local Path"},
    {KySessionSimulationTime, "VozTime", "Simulation Time"},
    {KySessionCaseDescription, "CaseDescription", "Case Description"},
    {KySessionSystemTime, "SystemTime", "System Time"},
    {KySessionSystemDate, "SystemDate", "System Date"},
    {KySessionSystemDateTime, "SystemDateTime", "System Date & Time"},
    {KySessionBuildDate, "EXEBuildDate", "Exe Build Date"},
};

const TSessionField* SessionFieldOf(std::uint16_t id) {
  for (const TSessionField& f : kSessionFields)
    if (f.Id == id) return &f;
  return nullptr;
}

std::string ClockText(long double seconds) {
  const long long total = std::llround(static_cast<double>(seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
  return text;
}

std::string NowText(const char* format) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  // strftime answers 0 when the result does not fit, and the buffer's content is then unspecified,
  // so the text is empty in that case.
  return std::strftime(text, sizeof text, format, &local) ? std::string(text) : std::string();
}

// Drops one carriage return at the end of each line, so both line ending styles give the same
// lines. An empty text gives no lines, while a final line feed gives a last empty one: a, line
// feed, b, line feed yields three lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  // After a final line feed, from equals the size; the test must let that through, as substr at
  // the size is allowed and gives the empty last line.
  while (from <= text.size() && !text.empty()) {
    const std::size_t at = text.find('\n', from);
    std::string line = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return lines;
}

// The window's case and the clock.
class TDefaultSessionTexts : public IKyCaseSessionTexts {
 public:
  // Without a case the path and the description are empty, while the clock and build date need
  // none. The simulation time comes from FieldCaseEvents(), not from the window's case.
  std::string Text(const TNWin& window, std::uint16_t field) const override {
    const TPowerSystem* ps = CaseOfWindow(window);
    switch (field) {
      case KySessionLocalPath:
        return ps ? std::filesystem::path(ps->GetCaseFileName()).parent_path().string() : std::string();
      case KySessionSimulationTime: return ClockText(FieldCaseEvents().PresentTime());
      case KySessionCaseDescription: return ps ? JoinBoxLines(ps->Description()) : std::string();
      // These formats follow the C locale in force, so the layout of the time and date varies with
      // it.
      case KySessionSystemTime: return NowText("%X");
      case KySessionSystemDate: return NowText("%x");
      case KySessionSystemDateTime: return NowText("%x %X");
      case KySessionBuildDate: return GetBuildDateText();
      default: return {};
    }
  }
  // Replaces the description lines as a whole. A window without a case also gives false, with
  // nothing changed.
  bool PutText(TNWin& window, std::uint16_t field, const std::string& text) override {
    TPowerSystem* ps = CaseOfWindow(window);
    if (field != KySessionCaseDescription || !ps) return false;
    ps->Description() = SplitLines(text);
    return true;
  }

 private:
  // Null both for a window without a model and for a model that is no power system, so the callers
  // test the result.
  static TPowerSystem* CaseOfWindow(const TNWin& window) {
    return dynamic_cast<TPowerSystem*>(window.CaseModelReference());
  }
};

// A static inside a function exists by its first use, whatever the order of static initialisation;
// the reference lets SetCaseSessionTexts write to it.
IKyCaseSessionTexts*& InstalledTexts() {
  static IKyCaseSessionTexts* texts = nullptr;
  return texts;
}

}  // namespace

// The former pointer lets a caller put it back later. An installed object must live until it is
// replaced, because later draws and edits call it.
IKyCaseSessionTexts* SetCaseSessionTexts(IKyCaseSessionTexts* texts) {
  IKyCaseSessionTexts* before = InstalledTexts();
  InstalledTexts() = texts;
  return before;
}

IKyCaseSessionTexts& CaseSessionTexts() {
  static TDefaultSessionTexts defaults;
  return InstalledTexts() ? *InstalledTexts() : defaults;
}

std::string CaseSessionFieldCaption(std::uint16_t field) {
  const TSessionField* f = SessionFieldOf(field);
  return f ? f->Caption : "";
}

std::string CaseSessionFieldVariable(std::uint16_t field) {
  const TSessionField* f = SessionFieldOf(field);
  return f ? f->Variable : "";
}

// The inverse of CaseSessionFieldVariable; PutDataText keeps its present field when no row
// matches.
std::optional<std::uint16_t> CaseSessionFieldOfVariable(const std::string& variable) {
  for (const TSessionField& f : kSessionFields)
    if (AsciiSameText(variable, f.Variable)) return f.Id;
  return std::nullopt;
}

// ---- The box ----

const TKyObjectClass& TKyCaseInformationTextBoxObject::StaticClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TKyCaseInformationTextBoxObject";
        spec.Parent = &TTextBoxObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{static_cast<const TScreenObjectClass&>(TTextBoxObject::StaticClass()).FormatKinds(),
                             nullptr, "CaseInformationMemo", false, {KyFieldTypeTextObjectFullText}});
  return cls;
}

TKyCaseInformationTextBoxObject::TKyCaseInformationTextBoxObject(TNWin* window, int mode, double x, double y,
                                                                 std::uint16_t sessionField, bool showHeader)
    : TTextBoxObject(window, mode, x, y), SessionField(sessionField), ShowHeader(showHeader) {}

// Fetching at each draw keeps clock and case texts current, and anything else put in Lines lasts
// only until the next draw. Without a window the lines are drawn as they stand.
void TKyCaseInformationTextBoxObject::Draw(TKyCanvas& canvas, bool erase) {
  if (Window) Lines = SplitLines(CaseSessionTexts().Text(*Window, SessionField));
  TTextBoxObject::Draw(canvas, erase);
}

std::string TKyCaseInformationTextBoxObject::GetHeaderText() const {
  return ShowHeader ? CaseSessionFieldCaption(SessionField) : std::string();
}

// The order must match ReadBoxContent. The lines need no storing, since Draw fetches them again.
void TKyCaseInformationTextBoxObject::WriteBoxContent(TOnelineWriter& writer) const {
  writer.Int32(SessionField);
  writer.Byte(ShowHeader ? 1 : 0);
}

bool TKyCaseInformationTextBoxObject::ReadBoxContent(TOnelineReader& reader) {
  // The flag is cleared as it is tested, so it holds for one record; a later read of the same box
  // takes the newer layout. The base read still runs, because the old content has to be read from
  // the stream.
  if (std::exchange(ReadsPlainRecord, false)) {
    // An old plain text box: its lines go, the box shows the case description.
    const bool read = TTextBoxObject::ReadBoxContent(reader);
    Lines.clear();
    SessionField = KySessionCaseDescription;
    ShowHeader = true;
    return read;
  }
  // The mask keeps the id in range: a stored 66541 (65536 + 1005) is read as 1005, the case
  // description.
  SessionField = static_cast<std::uint16_t>(reader.Int32() & 0xFFFF);
  ShowHeader = reader.Byte() != 0;
  return !reader.Failed();
}

TKyCaseInformationTextBoxObject::~TKyCaseInformationTextBoxObject() {
  // Tests for its own edit, because another box freed meanwhile must leave recording off for the
  // one still being edited.
  if (Window && Window->InPlaceEditor() == this) Window->UndoRecording = true;
}

void TKyCaseInformationTextBoxObject::StartTextEdit() {
  if (!Editable) return;
  // Another box's edit ends first (it switches undo recording back on).
  if (Window && Window->InPlaceEditor() != this) Window->FinishInPlaceEdit();
  // Recording goes off only after the other edit has finished; in the other order that finish
  // would switch it on again during this edit.
  if (Window) Window->UndoRecording = false;
  TTextBoxObject::StartTextEdit();
}

void TKyCaseInformationTextBoxObject::FinishTextEdit(const std::vector<std::string>& lines) {
  // The answer is not used: when the session does not take the text, the edit is simply lost and
  // the next Draw shows the session's text again.
  if (Window) CaseSessionTexts().PutText(*Window, SessionField, JoinBoxLines(lines));
  // The text box's own finish closes the editor.
  TTextBoxObject::FinishTextEdit(lines);
  if (Window) Window->UndoRecording = true;
}

bool TKyCaseInformationTextBoxObject::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                                             bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                                             const std::string& text) {
  if (fieldType != KyFieldTypeSOSShowHeader)
    return TTextBoxObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  ask = false;
  // forceOn wins over forceOff; with neither, the flag flips.
  ShowHeader = forceOn ? true : forceOff ? false : !ShowHeader;
  return true;
}

std::string TKyCaseInformationTextBoxObject::SGGetFieldText(std::uint16_t fieldType, int location,
                                                            std::uint8_t width, std::uint8_t decimals,
                                                            int reserved) const {
  if (fieldType == KyFieldTypeVariableName) return CaseSessionFieldVariable(SessionField);
  // The blank after NO makes both texts three characters long. PutDataText can read either back,
  // as the first character decides.
  if (fieldType == KyFieldTypeSOSShowHeader) return ShowHeader ? "YES" : "NO ";
  return TTextBoxObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TKyCaseInformationTextBoxObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                                  const std::string& extraText, int location) {
  if (fieldType == KyFieldTypeVariableName) {
    // An unknown name keeps the field but still counts as handled, so the base does not see the
    // value.
    if (const auto field = CaseSessionFieldOfVariable(TrimBlank(value))) SessionField = *field;
    return true;
  }
  if (fieldType == KyFieldTypeSOSShowHeader) {
    ShowHeader = TextToBoolean(value);
    return true;
  }
  return TTextBoxObject::PutDataText(fieldType, value, extraText, location);
}

void RegisterCaseInformationBoxClass() {
  RegisterCaseDisplayClass(TKyCaseInformationTextBoxObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TKyCaseInformationTextBoxObject>(&window, KyObjectModeIdle, 0, 0);
  });
  KyFormFileCodes().Register({KyCodeOldCaseDescriptionBox, nullptr, 0, [](TOnelineReader& reader, TNWin& window) {
                                auto box = std::make_unique<TKyCaseInformationTextBoxObject>(&window, KyObjectModeIdle,
                                                                                             0, 0);
                                // Has to be set before the record is read, since ReadBoxContent
                                // chooses its layout by it.
                                box->ReadsPlainRecord = true;
                                return ReadRecordInto(std::move(box), reader);
                              }});
}

}  // namespace ky
