// "Block Diagram": the page of the block-diagram document ("Block Diagrams.pdf" in the
// program's folder, one page and one named destination per model type the engine runs, made
// at build time by tools/blockdiagrams) that belongs to one dynamic model type. The window
// shows the document in a PDF view at the page whose outline entry is the type's upper-cased
// object type name; a type without a page says so in the window. Each window loads a fresh
// copy of the document ("Block Diagrams_Copy.pdf" beside it, removed once loaded; the
// document itself where the copy cannot be made). Its toolbar pages and zooms, and hands the
// document at the model's destination to the desktop's document opener. It is a tool window
// of its owner, in front of the owner's windows, and opens whole on the owner's screen. Docked
// to the right of a host dialog it follows the host's moves and height; the data form's
// window opens at the form's point (500, 0).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

class QAction;
class QPdfBookmarkModel;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QScrollArea;
class QLabel;
class QUrl;

namespace ky {

class TTSGenericObject;

class TfrmTSBlockDiagram : public QWidget {
  Q_OBJECT

 public:
  // A window beside the owner (the host dialog), hidden until a model is shown.
  static TfrmTSBlockDiagram* CreateBesideOwner(QWidget* owner);
  // A window of the owner (the data window) at the owner's point (500, 0), hidden until a
  // model is shown; it does not follow the owner.
  static TfrmTSBlockDiagram* CreateAtOffset(QWidget* owner);
  ~TfrmTSBlockDiagram() override;

  // False when the document is missing; else the window shows the model type's page (the
  // named destination is the upper-cased name), or says that the document has none, and true.
  bool ShowModel(const std::string& modelTypeName);
  // The page shown (0-based); -1 when the type has none or no document is loaded.
  int ShownPage() const;
  // The page of a destination in the loaded document; -1 when it has none.
  int PageOf(const std::string& destination) const;
  // The window's line that says a type has no page (hidden when it has one).
  QLabel* NoPageLabel() const { return noPage_; }
  QPdfView* View() const { return view_; }
  // The owner's place as last seen; the window's top and height are the owner's, its left the
  // owner's right edge.
  void PlaceBesideOwner();
  // Keeps the window's offset from the owner's top-right corner and its height change.
  // Either keeps the window whole on the owner's screen below the ribbon: where the owner's
  // right leaves no room it stands to the owner's left, else over the owner clear of its
  // buttons.
  void FollowOwner();
  // The toolbar's command: the document at the destination, through the opener.
  bool OpenInViewer() const;

  // Told (with no sender) when the window closes by its close box and when it goes.
  std::function<void()> ClosedCallback;

  const std::string& Destination() const { return destination_; }
  static std::string DocumentPath();
  static std::string CopyPath();
  // The folder the document is looked for in (empty: the program's); answers the one it
  // replaces. Tests point it at a folder of their own.
  static std::string SetDocumentFolder(std::string folder);
  // What the desktop opener is asked to open (the document with "#nameddest=" + name).
  static QUrl DocumentUrl(const std::string& destination);
  // The opener (none: the desktop's); answers whether it opened. Journeys and tests install
  // one so that no other program starts.
  using TOpener = std::function<bool(const QUrl&)>;
  static TOpener SetOpener(TOpener opener);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  explicit TfrmTSBlockDiagram(QWidget* owner);
  // Moves and sizes the window, frame included, to the rectangle kept whole on the screen.
  void PlaceInView(const QRect& wanted);
  // Loads a copy of the document; a missing or unreadable one is told.
  void LoadDocument();
  void GoToPage(int page);

  QWidget* owner_ = nullptr;
  int ownerTop_ = 0, ownerLeft_ = 0, ownerHeight_ = 0, ownerWidth_ = 0;
  bool documentFound_ = false;
  std::string destination_;
  int shownPage_ = -1;
  QLabel* noPage_ = nullptr;
  QPdfDocument* pdf_ = nullptr;
  QPdfBookmarkModel* bookmarks_ = nullptr;
  QPdfView* view_ = nullptr;
  QAction* open_ = nullptr;
  QAction* previous_ = nullptr;
  QAction* next_ = nullptr;
};

// The model pages' "Show Block Diagram" button over their window: the first press opens
// the window beside the page's window with the model's diagram, a later one hides it or
// shows it again. Without a model the error "No model is inserted" shows and the window
// goes.
class TTSModelBlockDiagramButton {
 public:
  explicit TTSModelBlockDiagramButton(QPushButton*& button) : button_(button) {}
  void Toggle(QWidget* owner, const TTSGenericObject* model);
  void Show(const TTSGenericObject* model);
  void Free();
  bool IsShown() const { return window_ && window_->isVisible(); }
  TfrmTSBlockDiagram* Window() const { return window_; }

 private:
  QPushButton*& button_;
  QPointer<TfrmTSBlockDiagram> window_;
};

// The parameter fields of a model page flowed into the columns and rows the scroll box has
// room for; the panel is sized to what they take.
void LayoutModelParameterFields(const std::vector<QWidget*>& edits, const std::vector<QWidget*>& labels,
                                int labelWidth, int editWidth, int gap, QScrollArea& scroll, QWidget& panel);

}  // namespace ky
