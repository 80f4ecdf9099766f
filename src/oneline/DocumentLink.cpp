/*
 * Implements the clickable link object: its class data, its stream and text records, and what a
 * click does. In Run mode a left press goes from MouseDown to OpenTarget, which sorts the trimmed
 * target into web address, missing path, executable file or other document, and hands it to the
 * current opener. That opener is the installed one or, when none is set, a desktop opener built on
 * Spawn. Reading and writing share one version test, so both must change together.
 */
#include "oneline/DocumentLink.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/Windows1252Text.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "ui/MessageSink.h"

extern char** environ;

namespace ky {

namespace {

constexpr std::int32_t kUtf8From = OnelineVersionFromDate(2007, 1, 10);  // 39845

bool Spawn(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  // The pointers in argv point into the strings of all, so all must be complete before this loop
  // and outlive the spawn call. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  // The started program runs on its own; its exit is collected so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

class TDesktopOpener : public IKyDocumentOpener {
 public:
  bool OpenDocument(const std::string& target) override { return Spawn("xdg-open", {target}); }
  bool StartProgram(const std::string& path, const std::vector<std::string>& arguments) override {
    return Spawn(path, arguments);
  }
};

// Answers a reference to the pointer so that SetKyDocumentOpener can assign through it. The opener
// is not owned, so whoever installs one must keep it alive until it is replaced.
IKyDocumentOpener*& InstalledOpener() {
  static IKyDocumentOpener* opener = nullptr;
  return opener;
}

// The reason is the text of a document-opening failure code (2 file, 3 path, 11 program,
// 31 no application, other codes unknown).
void ShowOpenError(int code) {
  WideString text = GetMsgText("TextObj", "KYS_Msg_Error");
  text += UTF8ToWide(StringClass::ShellExecuteErrorText(code));
  KyMessageDlg(text, KyDlgError, KyBtnOK, 0, KyResultOK, false);
}

// A web address: a scheme of letters, digits, '+', '-' and '.' before "://".
bool IsWebAddress(const std::string& target) {
  const auto colon = target.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  return std::all_of(target.begin(), target.begin() + static_cast<long>(colon),
                     [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

}  // namespace

// The flag any records that an argument has begun, even an empty one. So -f "my file" "" gives
// three arguments: -f, my file and an empty one, while repeated blanks add none. A quote inside a
// word only switches quoting (a"b c"d gives ab cd), and an unclosed quote runs to the end of the
// text.
std::vector<std::string> SplitDocumentArguments(const std::string& text) {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) args.push_back(current);
  return args;
}

// Answers the opener installed before, so a caller can put it back; null returns to the desktop
// opener.
IKyDocumentOpener* SetKyDocumentOpener(IKyDocumentOpener* opener) {
  IKyDocumentOpener* before = InstalledOpener();
  InstalledOpener() = opener;
  return before;
}

IKyDocumentOpener& GetKyDocumentOpener() {
  static TDesktopOpener desktop;
  return InstalledOpener() != nullptr ? *InstalledOpener() : desktop;
}

const TKyObjectClass& THTMLLinkObject::StaticClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "THTMLLinkObject";
        spec.Parent = &TTextObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{static_cast<const TScreenObjectClass&>(TTextObject::StaticClass()).FormatKinds(), nullptr,
                             "DocumentLink"});
  return cls;
}
const TKyObjectClass& THTMLLinkObject::Class() const { return StaticClass(); }

THTMLLinkObject::THTMLLinkObject(TNWin* window, int mode, double x, double y)
    : TTextObject(window, mode, x, y, "") {
  FontColor = 0xFF0000;
  Thickness = 0;
  CapturesMouse = true;
}

std::unique_ptr<TScreenObject> THTMLLinkObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new THTMLLinkObject(*this));
}

void THTMLLinkObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TTextObject::WriteToStream(writer, formatIndex);
  if (VersionCode < kUtf8From) {
    std::string bytes = Utf8ToWindows1252(Target);
    // Windows-1252 has one byte per character, so the cut cannot split one. The block has a fixed
    // size: a 5-byte target is written as the length 5, its 5 bytes and 250 zeros.
    if (bytes.size() > 255) bytes.resize(255);
    writer.Byte(static_cast<std::uint8_t>(bytes.size()));
    for (std::size_t i = 0; i < 255; ++i) writer.Byte(i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0);
  } else {
    writer.Utf8String(Target);
    writer.Utf8String(Parameters);
  }
}

bool THTMLLinkObject::ReadRecord(TOnelineReader& reader) {
  if (!TTextObject::ReadRecord(reader)) return false;
  Parameters.clear();
  if (VersionCode < kUtf8From) {
    const std::uint8_t n = reader.Byte();
    std::string bytes;
    // All 255 bytes are read whatever the length says, so that the reader stands at the end of the
    // block; only then is the padding cut off.
    for (int i = 0; i < 255; ++i) bytes.push_back(static_cast<char>(reader.Byte()));
    bytes.resize(n);
    Target = Windows1252ToUtf8(bytes);
  } else {
    Target = reader.Utf8String();
    Parameters = reader.Utf8String();
  }
  CapturesMouse = true;
  return !reader.Failed();
}

void THTMLLinkObject::WriteText(std::vector<std::string>& lines) const {
  TTextObject::WriteText(lines);
  std::string target = Target;
  // Right-aligns short targets in 50 columns: 20 bytes get 30 blanks in front. Longer targets are
  // written whole.
  if (target.size() < 50) target.insert(0, 50 - target.size(), ' ');
  lines.push_back("URL: " + target);
}

bool THTMLLinkObject::OpenTarget() {
  // Nothing opens without a user to see it (automation runs, no front end).
  if (GetKyMessageSink() == nullptr) return false;
  const std::string target(TrimBlankView(Target));
  if (target.empty()) return false;
  IKyDocumentOpener& opener = GetKyDocumentOpener();
  if (IsWebAddress(target)) {
    if (!opener.OpenDocument(target)) ShowOpenError(-1);
    return true;
  }
  std::error_code ec;
  const std::filesystem::path path(target);
  if (!std::filesystem::exists(path, ec)) {
    // Tells a missing folder (3) from a missing file (2). A bare file name has no parent path and
    // so gives 2.
    ShowOpenError(path.has_parent_path() && !std::filesystem::exists(path.parent_path(), ec)
                      ? 3
                      : 2);
    return false;
  }
  // Folders usually carry the execute permission too, so the regular-file test keeps them on the
  // document path below.
  const bool program = std::filesystem::is_regular_file(path, ec) && ::access(target.c_str(), X_OK) == 0;
  if (program) {
    WideString question = GetMsgText("TextObj", "KYS_Msg_StartProgramOfLink:1");
    question += UTF8ToWide(target);
    question += GetMsgText("TextObj", "KYS_Msg_StartProgramOfLink:2");
    if (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes)
      return false;
    if (!opener.StartProgram(target, SplitDocumentArguments(Parameters))) {
      ShowOpenError(11);
      return false;
    }
    return true;
  }
  if (!opener.OpenDocument(target)) {
    ShowOpenError(31);
    return false;
  }
  return true;
}

void THTMLLinkObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if (IsEditMode() || button != TKyMouseButton::Left) {
    TTextObject::MouseDown(button, shift, px, py);
    return;
  }
  // The result can be dropped here, as OpenTarget shows its own error messages.
  OpenTarget();
}

}  // namespace ky
