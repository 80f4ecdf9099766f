// The edit-mode dialog "Branch Options" of one AC branch (line, transformer or series
// capacitor), or of a new one: its key, status, impedances, length, eight limits,
// transformer data, zero-sequence data and owners, and, opened for a diagram symbol, the
// symbol's look and the vertices of its line. The dialog keeps the key of the branch it
// shows and finds it again; its save is SaveBranchEntries.
#pragma once

#include <QDialog>

#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/branches/BranchEditor.h"
#include "dialogs/branches/forms/BranchIdentifierPanel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace ky {

class TfrmKyDataObject;

class TACLineGenericObject;
class TBranchLimitArrayGrid;
class TKyLinePointsStringGrid;
class TKyStringGridView;
class TNWin;
class TPowerSystem;
class TKyObject;
class TTRLine;

// The diagram symbol the branch dialog edits with the branch, and its window. NewSymbol:
// the symbol was drawn just now and not yet saved. The dialog then keeps it across loads of
// other branches, gives it the drawing defaults of its kind for the lower terminal kV on each
// load, records none of its look for undo (the drawing's own entry stays the only one), and
// clears the flag once a save took the entries or the dialog closes.
struct TBranchSymbolLink {
  TACLineGenericObject* Symbol = nullptr;
  TNWin* Window = nullptr;
  bool NewSymbol = false;
};

class TLineDisplayOptions : public QDialog {
  Q_OBJECT

 public:
  explicit TLineDisplayOptions(QWidget* owner = nullptr);
  ~TLineDisplayOptions() override;

  // Shows the branch (null: a new branch between NewFromBusNumber and NewToBusNumber).
  // Symbol: the symbol the dialog was opened for (Delete is hidden then); without one the
  // first visible branch symbol of the window linked to the branch. The "Display" page
  // shows only with a symbol.
  void LoadFromBranch(TTRLine* branch, TPowerSystem& ps, const TBranchSymbolLink& symbol = {});
  // "Link to New Line" with the branch the object chooser gave: the symbol shows it after
  // the user's confirmation, its keys recorded for undo in one group.
  void LinkToBranch(TTRLine* branch);
  const TBranchSymbolLink& Symbol() const { return symbol_; }
  int NewFromBusNumber = 0;
  int NewToBusNumber = 0;
  bool Applied = false;
  // The symbol is only linked to the branch its key names, none of whose data is written:
  // set by loading a symbol that names no to bus yet, cleared by the next accepted save.
  bool LinkOnly = false;

  // The commands.
  bool ApplyChanges();  // Save; an accepted save asks every open grid window to refresh
  void OKClick();       // Save, then close unless refused
  // Closing (OK or Cancel) asks every open grid window to refresh.
  void done(int result) override;
  void SpinUp();        // the next branch of the case's list
  void SpinDown();      // the previous one
  void FindByNumberClick();
  void FindByNameClick();
  // "Find ...": the object chooser, each branch chosen shown.
  void FindClick();
  // Shows the object when it is a branch (the chooser's callback).
  void MoveToObject(TKyObject* object);
  void DeleteClick();
  void ConvertClick();
  void ControlOptionsClick();     // "Change Automatic Control Options..."
  void XFBasesClick();            // "Specify Transformer Bases and Impedances..."
  void FromPerDistanceClick();    // "From Per Distance Impedances"
  void FromConductorTypeClick();  // "From Conductor Type and Tower Configuration"
  void LineShuntsClick();
  void LabelsClick();             // "Labels ...": the label manager of the branch shown
  // "Shift All Values" and "Scale All Values" of the vertex grid, after their question;
  // true when done. The symbol's line changes only with the next accepted save.
  bool ShiftAllValues();
  bool ScaleAllValues();

  TBranchKey ShownKey() const { return shown_; }
  // The port the saves ask through (the message sink's by default).
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }

  QLineEdit* Edit(const char* name) const;
  QTabWidget* Pages() const { return pages_; }
  TfrmKyDataObject* CustomFrame() const { return custom_; }
  TBranchLimitArrayGrid* LimitGrid() const { return limits_; }
  // The grid of the symbol's line vertices (null without a symbol with a line).
  TKyLinePointsStringGrid* VertexGrid() const { return vertexGrid_.get(); }
  QComboBox* Status() const { return status_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Show(const TBranchEntries& e);
  TBranchEntries Read() const;
  void ApplyViewRule();
  TTRLine* ShownBranch() const;
  QWidget* BuildDisplayPage();
  void ShowSymbol();
  // The symbol stops being new (an accepted save, the dialog closing).
  void ForgetNewSymbol();
  void WriteSymbolLook();
  // The vertex grid on the symbol's line, or none; the shift and scale groups follow it.
  void EnableVertexTools();
  void FreeVertexGrid();
  void WriteVertices();
  // The X and Y of the shift or scale group once the user agreed; none without a grid, when
  // the group is disabled, when one is no number (after the message naming it) or on No.
  std::optional<std::pair<double, double>> VertexToolValues(bool scale);

  TPowerSystem* ps_ = nullptr;
  TBranchKey shown_;
  TBranchEntries entries_;
  TLoadedTexts loaded_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;

  QTabWidget* pages_ = nullptr;
  TBranchIdentifierPanel ids_;  // the key, names, kV, areas and metered end
  QLabel* units_ = nullptr;
  QComboBox* status_ = nullptr;
  QLineEdit *length_ = nullptr, *r_ = nullptr, *x_ = nullptr, *b_ = nullptr, *g_ = nullptr, *magG_ = nullptr,
            *magB_ = nullptr, *tap_ = nullptr, *phase_ = nullptr;
  QCheckBox* hasShunts_ = nullptr;
  QPushButton *controlOptions_ = nullptr, *xfBases_ = nullptr;
  QCheckBox *autoControl_ = nullptr, *seriesCap_ = nullptr, *openZero_ = nullptr;
  QComboBox *psAuto_ = nullptr, *bypass_ = nullptr, *config_ = nullptr;
  QLabel* controlText_ = nullptr;
  QPushButton *convert_ = nullptr, *save_ = nullptr, *ok_ = nullptr, *delete_ = nullptr;
  std::array<QLineEdit*, kFaultEdits> fault_{};
  std::array<QLineEdit*, 4> ownerNumber_{}, ownerPercent_{}, ownerName_{};
  std::array<QLabel*, 6> areaZoneSub_{};
  QWidget* customPage_ = nullptr;
  QLabel* primaryLabel_ = nullptr;
  TfrmKyDataObject* custom_ = nullptr;
  QCheckBox* defaultOwner_ = nullptr;
  TBranchLimitArrayGrid* limits_ = nullptr;
  QWidget* xfPage_ = nullptr;
  QWidget* seriesPage_ = nullptr;
  // The "Display" page.
  TBranchSymbolLink symbol_;
  TBranchSymbolLink newSymbol_;  // a symbol drawn just now, remembered across loads
  bool fromSymbol_ = false;
  QWidget* displayPage_ = nullptr;
  QSpinBox *pixelWidth_ = nullptr, *segment_ = nullptr, *percentLength_ = nullptr;
  int shownThickness_ = 0;
  QLineEdit* symbolSize_ = nullptr;
  QCheckBox* anchored_ = nullptr;
  QPushButton* linkToNew_ = nullptr;
  // The vertex tools: the grid lives in panLinePoints, shown while chkShowPointDetails is on.
  QCheckBox* showPoints_ = nullptr;
  QWidget* pointDetails_ = nullptr;
  QWidget* linePoints_ = nullptr;
  QWidget *shiftGroup_ = nullptr, *scaleGroup_ = nullptr;
  QLineEdit *xShift_ = nullptr, *yShift_ = nullptr, *xScale_ = nullptr, *yScale_ = nullptr;
  std::unique_ptr<TKyLinePointsStringGrid> vertexGrid_;
  TKyStringGridView* vertexView_ = nullptr;
};

}  // namespace ky
