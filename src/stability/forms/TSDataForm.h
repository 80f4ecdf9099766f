// "Transient Stability Data - <kind>": the window in which a user browses and edits the
// dynamic model records of one family (machine models to load relays). At the left the tree
// of the family's model types under the support filter, each with the number of records the
// case holds (the load families also by owner group); at the right the model grid of the
// chosen node. Its buttons read and write the family's data files and show the chosen type's
// block diagram. The model explorer opens it for its family entries.
#pragma once

#include <functional>
#include <memory>
#include <QPointer>
#include <string>

#include "grids/stringgrid/GridContainers.h"
#include "stability/forms/TSBlockDiagram.h"
#include "stability/run/TSDataTree.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace ky {

class TKyStringGridView;
class TPowerSystem;
class TTSModelClass;
class TTransientStabilityStringGrid;

class TfrmTransientStabilityData : public TRootDialogNonKyForm, public IKyGridContainer {
  Q_OBJECT

 public:
  TfrmTransientStabilityData(QWidget* owner, const TTSModelClass& family, TPowerSystem& ps);
  ~TfrmTransientStabilityData() override;
  std::vector<TKyStringGrid*> ContainedGrids() const override;

  // The support filter's boxes (into ModelTypeSupportFilter) and the tree again; the grid
  // keeps its records until the next node is chosen.
  void ApplySupportFilter();
  // A leaf node shows its records in a new grid; group nodes do nothing.
  void TreeChange();
  void InsertModelClick();
  void BlockDiagramClick();
  // Load (or Save) menu entry of a data file kind (0 auxiliary, 1 PTI, 2 GE, 3 BPA).
  void LoadClick(int kind);
  void SaveClick(int kind);

  // What the tree shows of a node: the type with its count, or the bare text in grey when
  // the case holds none of it; the image of Images in TSDataTree.h.
  struct TNodeLook {
    std::string Text;
    bool Grey = false;
    int Image = KyTSNodeImagePlain;
  };
  TNodeLook NodeLook(const std::string& rootText, const std::string& nodeText, int image) const;
  TNodeLook NodeLook(const QTreeWidgetItem& item) const;
  TTSDataNodeTarget ResolveNode(const QTreeWidgetItem& item) const;

  const TTSModelClass& Family() const { return family_; }
  QTreeWidget* Tree() const { return tree_; }
  TTransientStabilityStringGrid* Grid() const { return grid_.get(); }
  QTabWidget* DataPages() const { return pages_; }
  QGroupBox* ListBox() const { return listBox_; }
  // 0 "Ky Only", 1 "BPA", 2 "PTI", 3 "GE".
  QCheckBox* FilterBox(int index) const { return filters_[index]; }
  QPushButton* BlockDiagramButton() const { return blockButton_; }
  QMenu* LocalMenu() const { return localMenu_; }
  TfrmTSBlockDiagram* BlockDiagramWindow() const { return blockDiagram_; }
  // Inspection, for tests and diagnostics: the first tree node whose bare text is the text
  // (under the root of that text when given).
  QTreeWidgetItem* FindNode(const std::string& text, const std::string& rootText = {}) const;

  // The data file commands of the main window (kind, save); a test installs its own.
  static std::function<void(QWidget* parent, TPowerSystem& ps, int kind, bool save)>& DataFileCommand();

 protected:
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ShowNode(const QTreeWidgetItem& node);
  void ReplaceGrid(std::unique_ptr<TTransientStabilityStringGrid> grid, const QString& caption);
  bool UpdateBlockDiagram();
  void RepaintTree();

  TPowerSystem& ps_;
  const TTSModelClass& family_;
  bool treeLock_ = true;
  bool filterLock_ = true;
  std::unique_ptr<TTransientStabilityStringGrid> grid_;
  TKyStringGridView* view_ = nullptr;
  QPointer<TfrmTSBlockDiagram> blockDiagram_;

  QGroupBox* listBox_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QCheckBox* filters_[4] = {};
  QTabWidget* pages_ = nullptr;
  QWidget* dataTab_ = nullptr;
  QPushButton* blockButton_ = nullptr;
  QMenu* localMenu_ = nullptr;
  QMenu* loadMenu_ = nullptr;
  QMenu* saveMenu_ = nullptr;
};

}  // namespace ky
