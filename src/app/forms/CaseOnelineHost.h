// The case onelines of the main window: each case oneline file opens as a diagram window of
// the case in the main window's area (a window of that file already open comes to the front
// instead), new onelines open empty under the names the session gives them, and the open
// ones are listed, saved and recorded as the arrangement the case file keeps. Installed as
// the program's oneline host when the main window is made, removed when it goes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/CaseOnelines.h"
#include "oneline/OnelineLink.h"

class QFileDialog;
class QMdiArea;
class QWidget;
class QMdiSubWindow;

namespace ky {

class TKyForm;
class TKyMainWindow;
class TKyProgram;
class TOnelineWidget;

class TKyCaseOnelineHost : public QObject, public IKyOnelineHost, public IKyOnelineLinkHost {
 public:
  // `caseFolder`: the folder of the open case (new onelines are saved there); `busesDisplay`
  // opens the bus records display.
  TKyCaseOnelineHost(QMdiArea& area, std::function<std::string()> caseFolder, std::function<void()> busesDisplay,
                     QObject* parent);
  ~TKyCaseOnelineHost() override;

  // ---- IKyOnelineHost ----
  // Only ".kyd" files are recognised; a file that does not read opens no window (the reason
  // goes to the log and to the user).
  TOpenResult OpenOneline(const std::string& fileName) override;
  void OpenBusesDisplay() override;
  bool HasPendingArrangement() const override;
  // Every window of the arrangement whose file is in the folder, with its zoom, place and
  // maximised state.
  void ReopenArrangement(const std::string& folder) override;
  void FreeArrangement() override;
  // The windows that have a file (a new one has none until it is saved).
  void RecordArrangement() override;
  std::vector<std::string> CaseOnelineFiles() const override;
  bool SaveOneline(std::size_t index, const std::string& folder, int formatIndex, int versionCode,
                   bool autoSaving) override;
  bool NewOneline(const std::string& fileName) override;
  std::vector<TKyForm*> Forms() const override;
  bool CloseOneline(std::size_t index) override;
  void OnelineChanged(std::size_t index) override;
  // As Save Oneline: with the consolidated case shown its copy is written.
  bool SaveOnelineBeforeRelease(TKyForm& form) override { return SaveOnelineNow(form, false); }

  // ---- IKyOnelineLinkHost ----
  std::string CaseFolder(const TNWin& window) const override;
  // Loads the file into the case (a failure is shown) and refreshes every display.
  bool LoadAuxFile(TNWin& window, const std::string& path) override;
  // A new oneline of the case built from the display file.
  bool OpenDisplayAuxFile(TNWin& window, const std::string& path) override;
  // Opens the file as Open Oneline does, then shows the saved view of the name in its window
  // (when the window has such a view).
  bool OpenOneline(TNWin& window, const std::string& path, const std::string& viewName) override;
  using IKyOnelineHost::OpenOneline;

  // ---- The front end's own ----
  // The case onelines in the order they were opened.
  std::vector<TKyForm*> Onelines() const;
  QMdiSubWindow* FrameOf(const TKyForm& form) const;
  // The case oneline of a view, or null when the view shows another diagram.
  TKyForm* OnelineOf(const TOnelineWidget* view) const;
  // Saves the oneline in the program's present format into its own folder; a new one (or
  // `asNewName`) asks for a file first. False when nothing was written.
  bool SaveOnelineNow(TKyForm& form, bool asNewName);
  // Where Save As asks for a file (answers the chosen path, empty when cancelled; a path
  // ending in ".axd" is the display auxiliary entry); none: the "Save Display As" dialog.
  void SetSaveAsChooser(std::function<std::string(const TKyForm&)> chooser) { saveAs_ = std::move(chooser); }
  // The chosen path and the dialog's entry (1 to 12); an empty path when cancelled.
  std::pair<std::string, int> ChooseSaveAsTarget(const TKyForm& form) const;
  // A window whose core goes is no longer listed.
  void Forget(const TKyForm& form);
  // While set, onelines opened link their objects to buses by name and nominal kV.
  void SetLinkByNameAndKV(bool link) { linkByNameAndKV_ = link; }
  // The place (percent of the window area) of the next oneline window opened; a width or
  // height of 0 leaves the window's own size.
  void SetNextPlacement(float leftPercent, float topPercent, float widthPercent, float heightPercent) {
    nextPlacement_ = {leftPercent, topPercent, widthPercent, heightPercent};
  }
  // While set, opening a file that is open already asks whether to open a copy of it (Open
  // Oneline sets it); the copy is placed by the program's copy choices, inside the existing
  // oneline or in the area.
  void SetAskForCopy(bool ask) { askForCopy_ = ask; }
  // Floating windows: every case oneline's frame is a window of its own on the desktop, where
  // it was on the screen; back in the work area when they stop floating, inside the area.
  void SetFloating(bool floating);
  // The frames of the case onelines, in the work area or floating: they go with the case.
  std::vector<QPointer<QWidget>> Frames() const;
  // The diagram mode (KyDiagramModeEdit or KyDiagramModeRun) of every case oneline, those
  // open now and those opened later; each is repainted in it.
  void SetDiagramMode(int code);
  // Opens the file as a view inside the diagram (without a border when asked), made the
  // active oneline; null when the file does not read (the reason was shown).
  TOnelineWidget* OpenInside(const std::string& fileName, TOnelineWidget& host, bool borderless);
  // How that is asked (true: open a copy); none: the "Open a copy?" dialog.
  void SetCopyQuestion(std::function<bool(const TKyForm& existing, bool minimised)> question) {
    copyQuestion_ = std::move(question);
  }

 protected:
  // A frame the user closes asks first about a changed oneline (OnelineMayClose): a Yes
  // saves it, and the frame stays when nothing was written or the user cancelled.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TEntry {
    QPointer<TOnelineWidget> View;
    QPointer<QMdiSubWindow> Frame;
    TKyForm* Form = nullptr;
    // Where the window was put (percent of the area) and the box that gave: a window not
    // moved since follows the area when it changes size (the area of a window not yet laid
    // out is small).
    std::array<float, 4> Placement{};
    QRect Placed;
  };
  // The frame at its placement in an area of that size, inside the area.
  static QRect PlacedBox(QSize area, const std::array<float, 4>& placement);
  // The area changed size: every window stays inside it, and one not moved since it was
  // placed is placed again.
  void AreaResized();
  void Float(QMdiSubWindow& frame, bool floating);
  // A window of its own in the area, at the placement (percent of the area, as
  // SetNextPlacement takes it).
  QMdiSubWindow* Show(std::unique_ptr<TKyForm> form, const std::array<float, 4>& placement);
  // The file read into a new case oneline (null after the reason was shown).
  std::unique_ptr<TKyForm> ReadOneline(const std::string& fileName);
  bool OpenCopy(const std::string& fileName, const TEntry& existing);
  TOnelineWidget* Embed(std::unique_ptr<TKyForm> form, TOnelineWidget& host, bool borderless);
  std::vector<TEntry> Live() const;

  QMdiArea& area_;
  int diagramMode_ = 0;  // none asked yet: a new oneline keeps its own
  std::function<std::string()> caseFolder_;
  std::function<void()> busesDisplay_;
  std::function<std::string(const TKyForm&)> saveAs_;
  bool linkByNameAndKV_ = false;
  bool askForCopy_ = false;
  std::array<float, 4> nextPlacement_{};
  std::function<bool(const TKyForm&, bool)> copyQuestion_;
  IKyOnelineHost* previous_ = nullptr;
  IKyOnelineLinkHost* previousLinkHost_ = nullptr;
  std::vector<TEntry> entries_;
};

// The box of the percentages (of the width for left and width, of the height for top and
// height) of an area of that size.
QRect PercentRect(QSize area, double left, double top, double width, double height);

// The "Save Display As" dialog: the twelve entries, ".kyd" added to a bare name, ".axd" while
// the display auxiliary entry is chosen.
std::unique_ptr<QFileDialog> MakeSaveDisplayDialog(QWidget* parent, const QString& proposed);

// Makes the main window's host and installs it as the program's (once per window).
TKyCaseOnelineHost& InstallCaseOnelineHost(TKyMainWindow& window, TKyProgram& program);
TKyCaseOnelineHost* CaseOnelineHostOf(const TKyMainWindow& window);

}  // namespace ky
