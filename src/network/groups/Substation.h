// TSubstation, a substation of the case: a bus group with a number (SubNum), a name
// (SubName) and an ID text (SubID); and TSubstationList, the case's list of substations,
// kept in number order.
//
// The fields, file record and diagrams of substations come with the rest of the bus
// groups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "network/groups/BusGroup.h"

namespace ky {

class TPowerSystem;

class TSubstation : public TBusGroup {
 public:
  // A blank name becomes "Sub" followed by the number.
  TSubstation(std::int32_t number, TPowerSystem* ownerCase, std::string_view id,
              std::string_view name);
  ~TSubstation() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;

  const std::string& GetSubID() const { return subID_; }
  void SetSubID(std::string_view id) { subID_ = std::string(id.substr(0, 255)); }

 private:
  std::string subID_;
};

// The substations of a case in ascending number order. The list owns them. Every insert
// and every removal raises the modification counter.
class TSubstationList {
 public:
  TSubstationList() = default;
  ~TSubstationList();
  TSubstationList(const TSubstationList&) = delete;
  TSubstationList& operator=(const TSubstationList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // The substation at a 0-based index; null outside the list.
  TSubstation* Items(int index) const;
  int ModificationCount() const { return modifications_; }

  // Binary search by number: the substation and its index, or null and the index at which
  // the number belongs.
  TSubstation* FindByNumber(std::int32_t number, int& index) const;
  // The first substation whose upper-cased trimmed name equals the upper-cased trimmed
  // text; null when none or the text is blank.
  TSubstation* FindByName(std::string_view name) const;
  // The same by SubID (a blank text finds a substation with a blank ID).
  TSubstation* FindByID(std::string_view id) const;
  // The highest number in the list; 0 when it is empty.
  std::int32_t HighestNumber() const;

  // Takes ownership and inserts in number order (behind substations of the same number).
  // Answers the index.
  int Insert(TSubstation* substation);
  // Takes the substation out without freeing it (the caller owns it then); false when it
  // is not in the list.
  bool Extract(TSubstation* substation);
  // Frees every substation.
  void Clear();

 private:
  std::vector<TSubstation*> items_;
  int modifications_ = 0;
};

}  // namespace ky
