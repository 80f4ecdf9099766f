// THTMLLinkObject: a caption that opens a document when it is clicked in Run mode: a web
// address, a file the desktop can open, or a program started with parameters. In Edit mode
// it is a text object (a click selects it).
//
// Opening is guarded: web addresses and documents go to the desktop's opener; a program is
// started only after the user agreed to a question naming it, without a shell (the
// parameters are split into arguments, never interpreted); without a user (automation
// runs, no front end) nothing is opened.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "oneline/TextObject.h"

namespace ky {

// How links reach the desktop. The front end installs one; the core's default opens
// through the desktop's opener program and starts programs directly (no shell).
class IKyDocumentOpener {
 public:
  virtual ~IKyDocumentOpener() = default;
  // A web address or a document; false when it could not be handed over.
  virtual bool OpenDocument(const std::string& target) = 0;
  virtual bool StartProgram(const std::string& path, const std::vector<std::string>& arguments) = 0;
};
IKyDocumentOpener* SetKyDocumentOpener(IKyDocumentOpener* opener);
// Parameters split into arguments at blanks outside double quotes (the quotes go).
std::vector<std::string> SplitDocumentArguments(const std::string& text);
IKyDocumentOpener& GetKyDocumentOpener();

class THTMLLinkObject : public TTextObject {
 public:
  THTMLLinkObject(TNWin* window, int mode, double x, double y);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool ClickableInRunMode() const override { return true; }
  TOnelineCursor GetRunModeCursor() const override { return TOnelineCursor::HandPoint; }

  bool ReadRecord(TOnelineReader& reader) override;
  // Before format index 85 the target is a 256-byte short string (255 characters at
  // most) and the parameters are not stored.
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  void WriteText(std::vector<std::string>& lines) const override;
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Opens the target as the Run-mode click does; false when nothing was opened.
  bool OpenTarget();

  std::string Target;
  std::string Parameters;

 protected:
  THTMLLinkObject(const THTMLLinkObject&) = default;
};

}  // namespace ky
