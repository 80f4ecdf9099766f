// The recent history of the model explorers: one history per explorer kind (case and
// display), the most recent node first, kept to the process-wide recent number, with the
// open explorers of the kind registered so that a change of the history rebuilds the
// "Recent" branch and tabs of every one of them. Histories are not saved; the nodes belong
// to the node registries.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace ky {

class TGUINodeObject;
class TKyGenericDataModel;

// What the history asks of an open explorer (the front end's explorer windows).
class IKyExplorer {
 public:
  virtual ~IKyExplorer() = default;
  virtual void RebuildRecent() = 0;
  virtual void RebuildUserDefined() = 0;
  virtual const TGUINodeObject* CurrentNode() const = 0;
  // The node is no longer current (the display stays).
  virtual void ForgetCurrentNode() = 0;
  // The node is about to be freed: a display made from it goes with it.
  virtual void NodeGoing(const TGUINodeObject* /*node*/) {}
  virtual void SelectDataNode(TGUINodeObject* node, bool fromRecent) = 0;
  // Whether the explorer shows the model.
  virtual bool RefersToModel(const TKyGenericDataModel* model) const = 0;
};

// The explorer settings of the process (the main window reads and writes the stored ones).
struct TKyExplorerSettings {
  int RecentNumber = 10;
  int WidthExplorePane = 180;
  int WidthFieldsPane = 180;
  // A pane the user hid; it comes back from the button left at the window's edge.
  bool HideExplorePane = false;
  bool HideFieldsPane = false;
  // The look of the explorers' bars and panes (0 standard, 1 enhanced, 2 flat, 3 XP-like,
  // 4 office-like); every colour scheme chosen sets it back to 4.
  int ExplorerStyle = 4;
  // Asking for a display that an open explorer already shows: 0 always opens another
  // explorer, 1 never does (the open one comes to the front), 2 asks.
  int OpenSecondExplorer = 1;
  // The trees show each display's count of objects after its name.
  bool ShowNumberOfObjects = false;
  // Where the Fields pane stands: 0 a tab beside Explore, 1 the right side, 2 the left side.
  int FieldsPaneLocation = 0;
  // The size the next explorer opens at: the last closed one's; 0 until one has been closed.
  int Width = 0;
  int Height = 0;
};
TKyExplorerSettings& KyExplorerSettings();
// The panes' look that goes with a bar style: 0 standard below 3, 3 at 3, 2 above.
int ExplorerPaneViewStyle(int explorerStyle);
// The size the session's explorers start at: 80 % of the desktop's width and 70 % of its
// height, each rounded to the nearest whole number, at most 1000 by 700.
std::pair<int, int> ExplorerStartSize(int desktopWidth, int desktopHeight);
// The size an explorer opens at: the last closed explorer's, else the start size.
std::pair<int, int> ExplorerOpenSize(int desktopWidth, int desktopHeight);

class TGUINodeObjectHistory {
 public:
  const std::vector<TGUINodeObject*>& Entries() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  TGUINodeObject* Entry(int index) const;
  int IndexOfNode(const TGUINodeObject* node) const;
  // With a recent number above 0: the node goes to the front (a node already first changes
  // nothing), then TrimHistory.
  void AddToHistory(TGUINodeObject* node);
  // Keeps the recent number of entries (none for 0 or less), then RebuildRecentAll.
  void TrimHistory();
  // Takes the node, which is about to be freed, out (when there), tells every explorer and
  // makes it no explorer's current node; answers the first remaining entry.
  TGUINodeObject* RemoveFromHistory(const TGUINodeObject* node);
  // Takes the entry out (the node stays; the explorers are not told).
  void DeleteEntry(const TGUINodeObject* node);
  void Clear() { entries_.clear(); }

  void AddExplorer(IKyExplorer* explorer);
  void RemoveExplorer(IKyExplorer* explorer);
  const std::vector<IKyExplorer*>& Explorers() const { return explorers_; }
  IKyExplorer* FirstExplorer() const { return explorers_.empty() ? nullptr : explorers_.front(); }
  void RebuildRecentAll();
  void RebuildUserDefinedAll();
  void SelectInAll(TGUINodeObject* node);
  void ForgetCurrentNode(const TGUINodeObject* node);
  TGUINodeObject* FirstOfNodeID(int nodeID) const;
  // The first explorer that shows the model and, for an ID other than 0, whose current node
  // is the history's first entry of that ID.
  IKyExplorer* FindExplorer(int nodeID, const TKyGenericDataModel* model) const;
  // Where a new explorer opens: the ID asked, or for ID 0 "Bus" (2) unless the history has
  // two entries or more, when it is the most recent entry.
  int StartNodeID(int nodeID, TGUINodeObject** node) const;

 private:
  std::vector<TGUINodeObject*> entries_;
  std::vector<IKyExplorer*> explorers_;
};

TGUINodeObjectHistory& CaseExplorerHistory();
TGUINodeObjectHistory& DisplayExplorerHistory();

}  // namespace ky
