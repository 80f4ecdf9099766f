// TSuperArea, a named set of areas that the area generation control may treat as one.
//
// This holds the name, the position in the case's super area list and the member areas.
// The control settings, dispatch, fields and file record of super areas come with the rest
// of the bus groups.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "network/PSElement.h"

namespace ky {

class TArea;
class TPowerSystem;

class TSuperArea : public TPSElement {
 public:
  TSuperArea(TPowerSystem* ownerCase, std::string_view name);
  // The member areas lose their link to the super area.
  ~TSuperArea() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;

  const std::string& GetName() const { return name_; }
  // Keeps at most 255 bytes.
  void SetName(std::string_view name);
  // The 0-based position in the case's super area list.
  int GetIndex() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  TPowerSystem* GetCase() const { return case_; }

  const std::vector<TArea*>& Areas() const { return areas_; }
  // Adds the area (leaving its former super area first); nothing when it is a member.
  void AddArea(TArea* area);
  // Removes the area and clears its link; false when it is no member.
  bool RemoveArea(TArea* area);

 private:
  std::string name_;
  int index_ = -1;
  TPowerSystem* case_ = nullptr;
  std::vector<TArea*> areas_;
};

}  // namespace ky
