// The base of every window and dialog of the program.
//
// A form derived from TRootDialogNonKyForm
// - remembers, for its whole class, where and how large it was last shown (in the settings
//   store, key "Form Settings", see ui/FormDefaultStyles.h) and comes back there, kept on the
//   screen;
// - takes its class's window mode (free-floating on top of its owner, free-floating, or a
//   child window in the main window's container area) and transparency (window opacity);
// - offers the window-mode and transparency commands in its context menu (right click on
//   the form outside of controls that have their own menu);
// - draws itself into an image (GetFormImage, SaveAsBitmap, SaveAsJpeg) and prints that
//   picture (PrintForm, PrintFormTo).
//
// Derived classes build their controls in their constructor as usual. The base finishes the
// creation (class style, and in TRootDialogForm the placeholders of captions and hints) when
// the form is first shown (show, exec), or earlier when the derived constructor calls
// CompleteCreation() itself.
#pragma once

#include <QDialog>
#include <QEvent>
#include <QImage>
#include <QPointer>

#include <QRect>

#include <cstdint>
#include <functional>
#include <string>

#include "ui/FormDefaultStyles.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;

namespace ky {

// ---- The main window, as the form bases see it ----

// The shell registers its main window and the area that holds child windows ("In Container
// Window" mode; none: that mode is not offered). Forms owned by the main window (or by no
// one) are not sub-dialogs.
void SetKyMainWindow(QWidget* mainWindow, QMdiArea* containerArea = nullptr);
QWidget* KyMainWindow();
QMdiArea* KyContainerArea();
// Where a form that is a window of its own is kept (KeepFormOnScreen): the area the shell
// names (the screen's work area below its ribbon), else the desktop. An empty function
// removes it.
void SetKyWindowWorkArea(std::function<QRect()> area);
// That area for a window of its own: the shell's, else the available part of the window's screen.
QRect KyWindowWorkArea(const QWidget& window);

// The standard font of forms: "Tahoma" 8 points where it is installed, else the platform's
// general font.
QFont StandardFont();
// Applies the standard font's family and either its point size (`bySize`) or pixel height.
void ApplyStandardFont(QWidget* widget, bool bySize);

// Where SaveFormImage writes: the file name with an extension added for filter 1 (".bmp"),
// 2 (".emf") or 3 (".jpg") when it has none, and the kind chosen by the extension (".bmp",
// ".emf"/".wmf", ".jpg", case-sensitive) or else by the filter: 1 bitmap, 2 metafile,
// 3 JPEG, 0 none.
struct TKyFormImageTarget {
  QString FileName;
  int Kind = 0;
};
TKyFormImageTarget FormImageTarget(const QString& fileName, int filterIndex);

// The notice a grid sends the form it sits in when it changed; it carries the grid's view.
// The form passes it on with RouteMessage.
class TKyGridChangedEvent : public QEvent {
 public:
  explicit TKyGridChangedEvent(QObject* grid) : QEvent(EventType()), Grid(grid) {}
  static QEvent::Type EventType();
  QObject* Grid;
};

class TRootDialogNonKyForm : public QDialog {
  Q_OBJECT

 public:
  // `owner` owns the form (and is the window it stays above in the free-floating on top mode).
  explicit TRootDialogNonKyForm(QWidget* owner = nullptr, Qt::WindowFlags flags = {});
  ~TRootDialogNonKyForm() override;

  // ---- Settings a derived form may change (in its constructor) ----
  bool KeepOnScreen = true;             // KeepFormOnScreen moves the form back into view
  bool DoNotSavePlacement = false;      // the placement is not remembered for the class
  bool KeepOwnFont = false;             // the standard font is not applied on showing
  bool TransparentOnlyWhenInactive = false;  // transparent only while not the active window
  bool CloseOnEscape = true;            // false: Escape does not close the form while it is modeless
  // Set when the creation completes.
  bool IsSubDialog = false;             // belongs to another form: no window modes
  bool TransparencyOn = false;          // the form is transparent
  std::uint8_t AlphaValue = 255;        // its opacity when transparent (0..255)
  std::int32_t SavedWidth = 0;
  std::int32_t SavedHeight = 0;
  // The rectangle that the form fills when maximised as a top-level window.
  std::int32_t MaximizedLeft = 0;
  std::int32_t MaximizedTop = 0;
  std::int32_t MaximizedWidth = 0;
  std::int32_t MaximizedHeight = 0;

  // Finishes the creation once: sub-dialog state, class window mode and transparency, and the
  // derived classes' AfterCreation. Runs by itself before the form is first shown.
  void CompleteCreation();
  void setVisible(bool visible) override;
  bool CreationCompleted() const { return creationCompleted_; }

  // The name under which the class's settings are kept: the class name without namespace.
  std::string FormClassName() const;

  // ---- Overridable behaviour ----
  // True: never a sub-dialog, whoever owns it.
  virtual bool IsIndependent() const { return false; }
  // The form's picture: the client area below a navy band with the caption.
  virtual QImage GetFormImage(double scale);
  virtual bool SaveAsBitmap(const QString& fileName);
  virtual bool SaveAsJpeg(const QString& fileName);
  // Only diagram windows write metafiles and SVG; the base writes nothing.
  virtual bool SaveAsMetafile(const QString& fileName);
  virtual bool SaveAsSvg(const QString& fileName);
  virtual std::string GetDescription() const { return {}; }
  virtual int GetTopEdge() const;
  virtual int GetRightEdge() const;
  virtual int GetLeftEdge() const;
  virtual int GetBottomEdge() const;
  virtual int GetFormWidth() const;
  virtual int GetFormHeight() const;
  virtual int GetLayoutWidth() const { return GetFormWidth(); }
  virtual int GetLayoutHeight() const { return GetFormHeight(); }
  virtual void LayoutHook() {}
  virtual void RestoreSavedSize();
  virtual void SaveSize();
  // True: the window gets a task-bar entry of its own (a plain window rather than a dialog).
  virtual bool ShowInTaskbar() const { return false; }
  // False: the form takes no part in window modes (the message log, diagram windows).
  virtual bool TakesPartInWindowModes() const { return true; }
  // True: forms this one owns are not sub-dialogs (diagram windows).
  virtual bool OwnedFormsIndependent() const { return false; }
  virtual void BeforeWindowModeChange() {}
  virtual void AfterWindowModeChange() {}
  // A message routed up to the outermost form (RouteMessage); `source` is the sender.
  virtual void HandleRoutedMessage(QObject* source);

  // ---- Operations ----
  // Passes a message to the outermost root form that holds this one (or handles it here).
  void RouteMessage(QObject* source);
  // The outermost form that holds this one: climbing the parents below the main window.
  QWidget* OutermostForm();
  QPoint ClientToScreenPoint(int x, int y) const { return mapToGlobal(QPoint(x, y)); }
  // Enables or disables a control and every control inside it.
  static void SetControlEnabled(QWidget* control, bool enabled);
  // Moves the form back into the desktop (or its parent's area).
  void KeepFormOnScreen();
  // The form goes back to the owner and window kind it had after creation.
  void RestoreParentAndStyle();
  void SetMaximizedBounds(int left, int top, int width, int height);
  // Asks whether to print the form and, on Yes, prints its picture on the printer chosen in
  // the print dialog. Without a user (automation mode) nothing is asked and nothing printed.
  // True when the form was printed.
  bool PrintForm();
  // Prints the form's picture on `printer` as it is set up (no dialog), fitted into the page.
  // True when the page was drawn.
  bool PrintFormTo(QPrinter& printer);
  // Asks for a file and saves the form's picture; answers the filter index chosen.
  int SaveFormImage(int filterIndex);

  // The widget whose geometry is the form's placement (the container's frame in mode 3).
  QWidget* PlacementWidget() const;
  // The frame kind: none (frameless), fixed size, or sizeable.
  TKyFormBorder Border() const;

  // ---- Window mode and transparency ----
  TKyFormModeState ModeState() const;
  bool UsesClassStyle() const;
  bool CanBeTransparent() const;
  // 1 free-floating on top, 2 free-floating, 3 in the container window.
  int WindowMode() const;
  bool IsInContainer() const;
  float TransparencyPercent() const;
  std::string TransparencyPercentText() const;
  void ToggleTransparency();
  void AskTransparencyValue();
  void RemoveAllTransparencyClick();
  // Runs a window-menu command (KySysCmd...).
  void ExecuteSystemCommand(int command);
  // Appends the window-mode and transparency commands that apply to the form now.
  void AddSystemMenuItems(QMenu* menu);
  // A popup with the form-control commands (see CreateFormControlMenu).
  QMenu* CreateFormControlPopup();

  // The opacity the window has now (transparency and activation considered).
  double EffectiveOpacity() const;

 protected:
  // Called once at the end of CompleteCreation, after the class style was applied.
  virtual void AfterCreation() {}

  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend void SetFormWindowMode(TRootDialogNonKyForm* form, int mode, bool update);
  friend void SetFormTransparency(TRootDialogNonKyForm* form, bool on, int alpha, bool update);

  QMdiSubWindow* ContainerFrame() const;
  void StorePlacement();
  void UpdateOpacity();
  void TakeOutOfContainer();

  bool creationCompleted_ = false;
  std::string className_;
  QPointer<QWidget> owner_;
  QPointer<QWidget> initialParent_;
  Qt::WindowFlags initialFlags_;
  bool noPopupParent_ = false;  // mode 2: not kept above the owner
};

// The class style of a form applied at creation (window mode and transparency).
void ApplyFormStyle(TRootDialogNonKyForm* form);
// The class's stored placement applied to the form, then kept on the screen. True when the
// class stores a placement.
bool ApplyFormPlacement(TRootDialogNonKyForm* form);
// Puts the form in a window mode (1 to 3); with `update` the mode is stored for its class.
void SetFormWindowMode(TRootDialogNonKyForm* form, int mode, bool update);
// Switches the form's transparency; with `update` it is stored for its class.
void SetFormTransparency(TRootDialogNonKyForm* form, bool on, int alpha, bool update);
// Every window opaque, every class's transparency forgotten.
void RemoveAllFormTransparency();

// The form-control menu that grids and diagram windows put into their popups: close, bring
// into view, shift up, maximise, minimise, window modes and transparency of the owner's
// outermost form. The items follow the form's state each time the menu opens.
QMenu* CreateFormControlMenu(QWidget* owner, QWidget* menuParent = nullptr);
// Appends those items to an existing menu.
void BuildFormControlMenu(QWidget* owner, QMenu* menu);

}  // namespace ky
