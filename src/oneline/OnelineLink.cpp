/*
 * Implements text objects that lead to another file: their records, their field values, their
 * editing with undo, and what happens on a click. A left click outside edit mode goes from
 * MouseDown to FollowLink, which lets ResolvePath turn the stored name into a path and an action
 * and then calls the installed host. The host and the options dialog's opener are process-wide and
 * must be set beforehand; without them following a link or opening its options just returns false.
 * The generic link holds the file name, and the case diagram link adds a saved view's name and all
 * the behaviour.
 */
#include "oneline/OnelineLink.h"

#include <filesystem>
#include <system_error>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/Windows1252Text.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineServices.h"
#include "oneline/OnelineWindow.h"
#include "oneline/UndoStack.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Reader and writer must use the same capacity for both names, since it belongs to the record's
// layout.
constexpr int kLinkNameCapacity = 255;
// Records older than this carry one more byte, for the border, after the file name.
constexpr std::int32_t kBorderFlagBefore = OnelineVersionFromDate(1996, 1, 1);
// Format index from which a record holds a view name behind the file name.
constexpr int kViewNameFromIndex = 33;
// Blue is the highest of the three bytes, as in Windows colour values, so this is not red.
constexpr std::int32_t kLinkBlue = 0xFF0000;

IKyOnelineLinkHost*& InstalledHost() {
  // The host is not owned: whoever installs it keeps it alive until another host or null replaces
  // it.
  static IKyOnelineLinkHost* host = nullptr;
  return host;
}

std::string ReadLinkName(TOnelineReader& reader) {
  return Windows1252ToUtf8(reader.FixedShortString(kLinkNameCapacity, "The file name of a oneline link record"));
}

void WriteLinkName(TOnelineWriter& writer, const std::string& text) {
  writer.FixedShortString(Utf8ToWindows1252(text), kLinkNameCapacity);
}

std::string CutName(const std::string& text) {
  return text.size() > static_cast<std::size_t>(kLinkNameCapacity) ? text.substr(0, kLinkNameCapacity) : text;
}

// The name after its last folder separator ('\\' or '/').
std::string WithoutFolder(const std::string& name) {
  // Both separators are searched because std::filesystem does not split at a backslash on every
  // platform. A name that ends in a separator gives an empty string.
  const auto at = name.find_last_of("\\/");
  return at == std::string::npos ? name : name.substr(at + 1);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // The error_code overload makes a path that cannot be queried count as missing instead of
  // throwing. A folder is not a file here.
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The path with every link, "." and ".." resolved (as far as it exists).
std::string Canonical(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
  // If resolving fails, the path goes on as it was given.
  return ec ? path : resolved.string();
}

}  // namespace

IKyOnelineLinkHost* SetOnelineLinkHost(IKyOnelineLinkHost* host) {
  // The former host is handed back so that a caller can restore it later.
  IKyOnelineLinkHost* before = InstalledHost();
  InstalledHost() = host;
  return before;
}

IKyOnelineLinkHost* GetOnelineLinkHost() { return InstalledHost(); }

namespace {

std::string LowerExtensionOf(const std::string& fileName) {
  // The folder goes first, so a dot in a folder name is not taken for the extension:
  // "C:\v1.2\case" gives an empty string, and "C:\v1.2\Case.AUX" gives ".aux".
  return AsciiLowerText(std::filesystem::path(WithoutFolder(fileName)).extension().string());
}

TKyOnelineLinkOptionsOpener& LinkOptionsOpener() {
  static TKyOnelineLinkOptionsOpener opener;
  return opener;
}

// The link's text and names as they were before the options dialog's OK.
class TUndoOnelineLinkTexts : public TUndoFormatGeneric {
 public:
  // The strings are copied on construction, so the record must be made before the link is changed.
  TUndoOnelineLinkTexts(TNWin* window, const TOnelinePokeObject& link)
      : TUndoFormatGeneric(window), text_(link.Text), fileName_(link.FileName), viewName_(link.ViewName) {}
  bool Undo(TScreenObject*& object, std::string& error) override {
    // The cast also gives null for a null object. Nothing has been assigned by then, so a failed
    // undo leaves the object alone.
    auto* link = dynamic_cast<TOnelinePokeObject*>(object);
    if (!link) {
      error = "The oneline link of an undo record is gone";
      return false;
    }
    link->Text = text_;
    link->FileName = fileName_;
    link->ViewName = viewName_;
    return true;
  }
  std::int64_t GetMemorySize() const override {
    return static_cast<std::int64_t>(sizeof(*this) + text_.size() + fileName_.size() + viewName_.size());
  }

 private:
  std::string text_, fileName_, viewName_;
};

}  // namespace

TOnelineLinkAction OnelineLinkActionOf(const std::string& fileName) {
  const std::string extension = LowerExtensionOf(fileName);
  if (extension == ".aux") return TOnelineLinkAction::LoadAux;
  if (extension == ".axd") return TOnelineLinkAction::OpenDisplayAux;
  // Every other name counts as a diagram, including one without an extension.
  return TOnelineLinkAction::OpenOneline;
}

bool OnelineLinkOffersSavedView(const std::string& fileName) { return LowerExtensionOf(fileName) == ".kyd"; }

int OnelineLinkFilterIndex(const std::string& fileName) {
  const std::string extension = LowerExtensionOf(fileName);
  // These numbers have to follow the order of the filters in the file dialog: diagrams 1, ".aux"
  // 2, ".axd" 3.
  return extension == ".aux" ? 2 : (extension == ".axd" ? 3 : 1);
}

void SetKyOnelineLinkOptionsOpener(TKyOnelineLinkOptionsOpener opener) { LinkOptionsOpener() = std::move(opener); }

// ---- Generic link ----

const TKyObjectClass& TOnelinePokeGenericObject::StaticClass() {
  // One static instance gives the class a lasting address, which the file code table compares to
  // recognise it. The format kinds are taken over from the text class.
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TOnelinePokeGenericObject";
        spec.Parent = &TTextObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{static_cast<const TScreenObjectClass&>(TTextObject::StaticClass()).FormatKinds(), nullptr,
                             "OnelinePokeGenericObject"});
  return cls;
}
const TKyObjectClass& TOnelinePokeGenericObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TOnelinePokeGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TOnelinePokeGenericObject(*this));
}

TOnelinePokeGenericObject::TOnelinePokeGenericObject(TNWin* window, int mode, double x, double y)
    : TTextObject(window, mode, x, y, "") {
  // Set after the text object's constructor has run, so these values replace its own.
  FontColor = kLinkBlue;
  Color = kLinkBlue;
  Thickness = 2;
  CapturesMouse = true;
}

bool TOnelinePokeGenericObject::ReadRecord(TOnelineReader& reader) {
  if (!TTextObject::ReadRecord(reader)) return false;
  FileName = ReadLinkName(reader);
  // The extra byte is read only for old records; taking it from a newer one would shift everything
  // after it. Any nonzero value becomes thickness 2, zero becomes no border.
  if (VersionCode < kBorderFlagBefore) Thickness = reader.Byte() != 0 ? 2 : 0;
  // Set again so that the link takes the mouse whatever the text part of the record left here.
  CapturesMouse = true;
  // The single test at the end covers all reads since the text part.
  return !reader.Failed();
}

void TOnelinePokeGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TTextObject::WriteToStream(writer, formatIndex);
  WriteLinkName(writer, FileName);
}

void TOnelinePokeGenericObject::WriteText(std::vector<std::string>& lines) const {
  TTextObject::WriteText(lines);
  std::string name = FileName;
  // Shorter names are padded on the left to eight characters: "a.kyd" gets three spaces in front.
  // Longer names stay whole.
  if (name.size() < 8) name.insert(0, 8 - name.size(), ' ');
  lines.push_back("ONELINEFILE: " + name);
}

// ---- Case diagram link ----

const TKyObjectClass& TOnelinePokeObject::StaticClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TOnelinePokeObject";
        spec.Parent = &TOnelinePokeGenericObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{static_cast<const TScreenObjectClass&>(TTextObject::StaticClass()).FormatKinds(), nullptr,
                             "OnelineLink"});
  return cls;
}
const TKyObjectClass& TOnelinePokeObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TOnelinePokeObject::CreateCopy() const {
  // Without this override a copy would be a plain generic link and lose its ViewName.
  return std::unique_ptr<TScreenObject>(new TOnelinePokeObject(*this));
}

TOnelinePokeObject::TOnelinePokeObject(TNWin* window, int mode, double x, double y)
    : TOnelinePokeGenericObject(window, mode, x, y) {}

bool TOnelinePokeObject::ReadRecord(TOnelineReader& reader) {
  if (!TOnelinePokeGenericObject::ReadRecord(reader)) return false;
  // Older records have no such field, so the name is cleared and nothing is read.
  ViewName = VersionCode >= OnelineVersionByIndex(kViewNameFromIndex) ? ReadLinkName(reader) : std::string();
  return !reader.Failed();
}

void TOnelinePokeObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TOnelinePokeGenericObject::WriteToStream(writer, formatIndex);
  // The same test as in ReadRecord, so both sides agree on whether a second name follows.
  if (VersionCode >= OnelineVersionByIndex(kViewNameFromIndex)) WriteLinkName(writer, ViewName);
}

std::string TOnelinePokeObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                               std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldTypeLinkFileName) return FileName;
  if (fieldType == KyFieldTypeLinkViewName) return ViewName;
  return TOnelinePokeGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TOnelinePokeObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                     int location) {
  if (fieldType == KyFieldTypeLinkFileName) {
    const std::string name = TrimBlank(value);
    // A blank file name is ignored, yet the field counts as handled. A blank view name, below,
    // does clear the old one.
    if (!name.empty()) FileName = CutName(name);
    return true;
  }
  if (fieldType == KyFieldTypeLinkViewName) {
    ViewName = CutName(TrimBlank(value));
    return true;
  }
  return TOnelinePokeGenericObject::PutDataText(fieldType, value, extraText, location);
}

bool TOnelinePokeObject::TakeDialogValues(const std::string& text, const std::string& fileName,
                                          const std::string& viewName) {
  // Tested before any assignment, so a refused call changes nothing.
  if (fileName.empty()) return false;
  Text = CutName(text);
  FileName = CutName(fileName);
  ViewName = CutName(viewName);
  // A name without an extension is taken as a diagram: "case1" becomes "case1.kyd", while
  // "case1.aux" stays.
  if (std::filesystem::path(WithoutFolder(FileName)).extension().empty()) FileName += ".kyd";
  return true;
}

bool TOnelinePokeObject::ApplyDialogValues(const std::string& text, const std::string& fileName,
                                           const std::string& viewName, std::int16_t rotation) {
  // TakeDialogValues makes the same test, but it has to come before the undo group is opened, so
  // that a refusal leaves no empty group behind.
  if (fileName.empty()) return false;
  if (Window) Window->BeginUndoGroup();
  // Must come before TakeDialogValues, because the undo record copies the present strings.
  RecordFormatUndo(std::make_unique<TUndoOnelineLinkTexts>(Window, *this));
  TakeDialogValues(text, fileName, viewName);
  // The undo record above holds only the three strings, so the rotation is set separately, within
  // the same group.
  SetFormatInteger(rotation, KyFormatTextRotation);
  if (Window) Window->EndUndoGroup();
  return true;
}

bool TOnelinePokeObject::SetDisplayOptions(std::uint32_t /*shift*/) {
  const TKyOnelineLinkOptionsOpener& opener = LinkOptionsOpener();
  return opener && opener(*this);
}

std::string TOnelinePokeObject::ResolvePath(TOnelineLinkAction& action) const {
  // The action is set on every path out, and None always comes with an empty path.
  action = FileName.empty() ? TOnelineLinkAction::None : OnelineLinkActionOf(FileName);
  if (action == TOnelineLinkAction::None) return {};
  std::string path = FileName;
  // The stored path is tried first, then the same file name in the case's folder: a missing
  // "C:\old\b.kyd" with the case in "D:\work" becomes "D:\work\b.kyd". Without a host, window or
  // folder the stored name is kept.
  if (!FileExists(path)) {
    const IKyOnelineLinkHost* host = GetOnelineLinkHost();
    const std::string folder = host && Window ? host->CaseFolder(*Window) : std::string();
    if (!folder.empty()) path = (std::filesystem::path(folder) / WithoutFolder(FileName)).string();
  }
  if (action == TOnelineLinkAction::OpenOneline) {
    // Only diagrams are searched for on the browsing path. A diagram not found there turns the
    // action into None, so FollowLink stops without calling the host.
    path = FindOnOnelineBrowsingPath(path, ".kyd");
    if (path.empty()) {
      action = TOnelineLinkAction::None;
      return {};
    }
  }
  return Canonical(path);
}

bool TOnelinePokeObject::FollowLink() {
  IKyOnelineLinkHost* host = GetOnelineLinkHost();
  if (!host || !Window) return false;
  TOnelineLinkAction action = TOnelineLinkAction::None;
  const std::string path = ResolvePath(action);
  switch (action) {
    case TOnelineLinkAction::None: return false;
    case TOnelineLinkAction::LoadAux: {
      // The file's script sections run as it loads: only a user who was asked may agree.
      if (GetKyMessageSink() == nullptr) return false;
      WideString question = GetMsgText("TextObj", "KYS_Msg_LoadAuxOfLink:1");
      // The question shows the resolved path, the same one that is then loaded, not the name
      // stored in the link.
      question += UTF8ToWide(path);
      question += GetMsgText("TextObj", "KYS_Msg_LoadAuxOfLink:2");
      // Only a Yes goes on to the load; any other answer ends here.
      if (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes)
        return false;
      return host->LoadAuxFile(*Window, path);
    }
    case TOnelineLinkAction::OpenDisplayAux: return host->OpenDisplayAuxFile(*Window, path);
    // An empty ViewName is passed on as it is and means that the link names no saved view.
    case TOnelineLinkAction::OpenOneline: return host->OpenOneline(*Window, path, ViewName);
  }
  return false;
}

void TOnelinePokeObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  // In edit mode, and for the other buttons, the click belongs to the inherited handling.
  if (IsEditMode() || button != TKyMouseButton::Left) {
    TOnelinePokeGenericObject::MouseDown(button, shift, px, py);
    return;
  }
  // The result is dropped, so a click on a link that cannot be followed has no effect here.
  FollowLink();
}

}  // namespace ky
