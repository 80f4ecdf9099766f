// Oneline links: a text that, clicked in Run mode, opens another diagram file (optionally at
// one of its saved views), loads an auxiliary file into the case or builds a new diagram
// from a display auxiliary file. TOnelinePokeObject is the case diagrams' link;
// TOnelinePokeGenericObject the older form without a view name that other diagram windows
// keep and that does nothing on a click.
//
// An auxiliary file may hold script sections, which run as it loads: a link loads one only
// after the user agreed to a question naming the file's resolved path, and never without a
// user (automation runs, no front end).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oneline/TextObject.h"

namespace ky {

inline constexpr std::int16_t KyCodeOnelineLink = 10107;
inline constexpr std::uint16_t KyFieldTypeLinkFileName = 1697;
inline constexpr std::uint16_t KyFieldTypeLinkViewName = 1746;

// What a link asks of the program around it; the front end installs one (without it a click
// does nothing).
class IKyOnelineLinkHost {
 public:
  virtual ~IKyOnelineLinkHost() = default;
  // The folder the window's case was opened from; empty when none.
  virtual std::string CaseFolder(const TNWin& window) const = 0;
  // Loads the auxiliary file into the window's case and refreshes every display.
  virtual bool LoadAuxFile(TNWin& window, const std::string& path) = 0;
  // Opens a new diagram built from the display auxiliary file and refreshes every display.
  virtual bool OpenDisplayAuxFile(TNWin& window, const std::string& path) = 0;
  // Opens the diagram file; then, when the view name is not empty, the window that shows
  // exactly that file applies its saved view of that name (when both exist).
  virtual bool OpenOneline(TNWin& window, const std::string& path, const std::string& viewName) = 0;
};
IKyOnelineLinkHost* SetOnelineLinkHost(IKyOnelineLinkHost* host);
IKyOnelineLinkHost* GetOnelineLinkHost();

class TOnelinePokeGenericObject : public TTextObject {
 public:
  TOnelinePokeGenericObject(TNWin* window, int mode, double x, double y);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool ClickableInRunMode() const override { return true; }

  // The text object's record, the file name (a 256-byte short string), the border flag of
  // records before 1996 (read only).
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  void WriteText(std::vector<std::string>& lines) const override;

  std::string FileName;

 protected:
  TOnelinePokeGenericObject(const TOnelinePokeGenericObject&) = default;
};

// What a click on a link does with its file.
enum class TOnelineLinkAction { None, LoadAux, OpenDisplayAux, OpenOneline };

class TOnelinePokeObject : public TOnelinePokeGenericObject {
 public:
  TOnelinePokeObject(TNWin* window, int mode, double x, double y);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  TOnelineCursor GetRunModeCursor() const override { return TOnelineCursor::HandPoint; }
  int GetHelpContext() const override { return 149; }

  // The generic record, then the view name from format index 33 on.
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;

  // The file a click opens: the file name when such a file exists, else the name without its
  // folder in the case folder; a diagram file is then searched along the browsing path
  // (".kyd" when it has no extension). Empty when none.
  std::string ResolvePath(TOnelineLinkAction& action) const;
  // The click: resolves the file and hands it to the host; false when nothing was done.
  bool FollowLink();
  // The options dialog's answer: text, file and view name (each cut to 255 characters); a
  // file name without extension gets ".kyd". False (nothing taken) for an empty file name.
  bool TakeDialogValues(const std::string& text, const std::string& fileName, const std::string& viewName);
  // The same after OK of the options dialog, in one undo group of the window (undo records
  // for the text and both names, and the rotation); nothing is taken or recorded for an
  // empty file name.
  bool ApplyDialogValues(const std::string& text, const std::string& fileName, const std::string& viewName,
                         std::int16_t rotation);
  // The options dialog (through the installed opener; false without one or on Cancel).
  bool SetDisplayOptions(std::uint32_t shift) override;

  std::string ViewName;

 protected:
  TOnelinePokeObject(const TOnelinePokeObject&) = default;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  // FileName: trimmed, an empty text ignored; ViewName: trimmed, empty allowed.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

// The action of a file name by its extension, in any case: ".aux", ".axd", else a diagram.
TOnelineLinkAction OnelineLinkActionOf(const std::string& fileName);
// Only a diagram file named with ".kyd" (any case) can be shown at a saved view.
bool OnelineLinkOffersSavedView(const std::string& fileName);
// The file dialog's filter row for the name: 2 auxiliary files (".aux"), 3 display auxiliary
// files (".axd"), else 1 diagrams.
int OnelineLinkFilterIndex(const std::string& fileName);

// The front end's options dialog of a link (installed at start-up).
using TKyOnelineLinkOptionsOpener = std::function<bool(TOnelinePokeObject& link)>;
void SetKyOnelineLinkOptionsOpener(TKyOnelineLinkOptionsOpener opener);

}  // namespace ky
