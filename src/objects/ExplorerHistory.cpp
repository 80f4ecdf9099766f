/*
 * Keeps lists of visited nodes, newest first, and passes changes on to the explorers registered
 * with each list. Adding a node ends in TrimHistory, which rebuilds the explorers' recent views,
 * while DeleteEntry alone stays silent. Nodes and explorers are held as plain pointers, so a node
 * must be removed before it is freed and an explorer before it is destroyed. The two histories are
 * separate but read the same settings, so a new recent number reaches each at its next trim.
 */
#include "objects/ExplorerHistory.h"

#include <algorithm>
#include <cmath>

#include "objects/ExplorerNodes.h"

namespace ky {

TKyExplorerSettings& KyExplorerSettings() {
  static TKyExplorerSettings settings;
  return settings;
}

std::pair<int, int> ExplorerStartSize(int desktopWidth, int desktopHeight) {
  // A 1024 by 768 desktop gives 819 by 538; 1920 by 1080 would give 1536 by 756 and is capped to
  // 1000 by 700.
  return {std::min(static_cast<int>(std::lround(0.8 * desktopWidth)), 1000),
          std::min(static_cast<int>(std::lround(0.7 * desktopHeight)), 700)};
}

int ExplorerPaneViewStyle(int explorerStyle) {
  if (explorerStyle < 3) return 0;
  return explorerStyle == 3 ? 3 : 2;
}

std::pair<int, int> ExplorerOpenSize(int desktopWidth, int desktopHeight) {
  const TKyExplorerSettings& settings = KyExplorerSettings();
  // Both sizes must be set: a width of 800 with a height of 0 still falls back to the start size.
  if (settings.Width > 0 && settings.Height > 0) return {settings.Width, settings.Height};
  return ExplorerStartSize(desktopWidth, desktopHeight);
}

TGUINodeObject* TGUINodeObjectHistory::Entry(int index) const {
  return index >= 0 && index < Count() ? entries_[static_cast<std::size_t>(index)] : nullptr;
}

int TGUINodeObjectHistory::IndexOfNode(const TGUINodeObject* node) const {
  const auto it = std::find(entries_.begin(), entries_.end(), node);
  return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
}

void TGUINodeObjectHistory::AddToHistory(TGUINodeObject* node) {
  if (!node || KyExplorerSettings().RecentNumber <= 0) return;
  const int index = IndexOfNode(node);
  if (index == 0) return;
  // Taking the old place out first keeps entries unique: adding C to A, B, C gives C, A, B.
  if (index > 0) entries_.erase(entries_.begin() + index);
  entries_.insert(entries_.begin(), node);
  TrimHistory();
}

void TGUINodeObjectHistory::TrimHistory() {
  // The clamp matters because a negative number would turn into a huge size in the cast below. The
  // rebuild runs even when nothing is cut, since AddToHistory relies on it.
  const int keep = std::max(0, KyExplorerSettings().RecentNumber);
  if (Count() > keep) entries_.resize(static_cast<std::size_t>(keep));
  RebuildRecentAll();
}

void TGUINodeObjectHistory::DeleteEntry(const TGUINodeObject* node) {
  if (const int index = IndexOfNode(node); index >= 0) entries_.erase(entries_.begin() + index);
}

TGUINodeObject* TGUINodeObjectHistory::RemoveFromHistory(const TGUINodeObject* node) {
  // The entry goes first, so the rebuild at the end no longer finds it. Explorers hear of the node
  // before it stops being their current one.
  DeleteEntry(node);
  for (IKyExplorer* explorer : explorers_) explorer->NodeGoing(node);
  ForgetCurrentNode(node);
  RebuildRecentAll();
  return entries_.empty() ? nullptr : entries_.front();
}

void TGUINodeObjectHistory::AddExplorer(IKyExplorer* explorer) {
  // A second registration is ignored; otherwise one explorer would be rebuilt twice for each
  // change.
  if (explorer && std::find(explorers_.begin(), explorers_.end(), explorer) == explorers_.end())
    explorers_.push_back(explorer);
}

void TGUINodeObjectHistory::RemoveExplorer(IKyExplorer* explorer) {
  explorers_.erase(std::remove(explorers_.begin(), explorers_.end(), explorer), explorers_.end());
}

// The walks take a copy: an explorer may close while it rebuilds.
void TGUINodeObjectHistory::RebuildRecentAll() {
  for (IKyExplorer* explorer : std::vector<IKyExplorer*>(explorers_)) explorer->RebuildRecent();
}

void TGUINodeObjectHistory::RebuildUserDefinedAll() {
  for (IKyExplorer* explorer : std::vector<IKyExplorer*>(explorers_)) explorer->RebuildUserDefined();
}

void TGUINodeObjectHistory::SelectInAll(TGUINodeObject* node) {
  for (IKyExplorer* explorer : std::vector<IKyExplorer*>(explorers_)) explorer->SelectDataNode(node, false);
}

void TGUINodeObjectHistory::ForgetCurrentNode(const TGUINodeObject* node) {
  for (IKyExplorer* explorer : explorers_)
    if (explorer->CurrentNode() == node) explorer->ForgetCurrentNode();
}

TGUINodeObject* TGUINodeObjectHistory::FirstOfNodeID(int nodeID) const {
  // Entries run newest first, so the match is the most recently used node with that ID.
  for (TGUINodeObject* entry : entries_)
    if (entry->NodeID == nodeID) return entry;
  return nullptr;
}

IKyExplorer* TGUINodeObjectHistory::FindExplorer(int nodeID, const TKyGenericDataModel* model) const {
  // A non-zero ID absent from the history leaves this null, and then no explorer matches.
  const TGUINodeObject* entry = FirstOfNodeID(nodeID);
  for (IKyExplorer* explorer : explorers_)
    if ((nodeID == 0 || (entry && explorer->CurrentNode() == entry)) && explorer->RefersToModel(model))
      return explorer;
  return nullptr;
}

int TGUINodeObjectHistory::StartNodeID(int nodeID, TGUINodeObject** node) const {
  if (node) *node = nullptr;
  if (nodeID != 0) return nodeID;
  // With a single entry, ID 0 answers 2 and the node stays null; with two, it answers the front
  // entry and its ID. Asking for 5 answers 5, also with a null node.
  if (Count() >= 2) {
    if (node) *node = entries_.front();
    return entries_.front()->NodeID;
  }
  return 2;
}

TGUINodeObjectHistory& CaseExplorerHistory() {
  static TGUINodeObjectHistory history;
  return history;
}

TGUINodeObjectHistory& DisplayExplorerHistory() {
  static TGUINodeObjectHistory history;
  return history;
}

}  // namespace ky
