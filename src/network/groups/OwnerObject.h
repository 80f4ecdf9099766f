// TOwnerObject, a company that owns network equipment, and TOwnersList, the case's owners
// in number order.
//
// Every bus has one owner (its owner number); a load belongs to its bus's owner unless it
// names another; a generator or a branch may be shared by several owners with percentages
// (its TDeviceOwnerList). An owner's four element lists (buses, loads with an owner of their
// own, generators, branches) are derived: TOwnersList::LinkOwnedElements rebuilds them from
// the elements' own data after a case is read, after owner SUBDATA is read and whenever
// ownership changed. Owner numbers run from 1 to 65535; 0 means no owner: a bus or load of
// owner 0 is listed by no owner, and no owner 0 is ever made.
//
// The native record is in OwnerRecord.cpp, the SUBDATA blocks of auxiliary files in
// OwnerSubData.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "network/ge/GERecords.h"
#include "network/groups/PSSubsystem.h"
#include "network/TSLoadModelHolder.h"

namespace ky {

class IKyLogSink;
class TBus;
class TKyStream;
class TOwnersList;
class TPowerSystem;
class TSubDataLineSource;
class TTSModelClass;

// Owner native-record versions.
inline constexpr int KyOwnerVersionTextName = 58;     // 58 on: the name as a 16-bit text
inline constexpr int KyOwnerVersionElement = 92;      // 92 on: the element part first
inline constexpr int KyOwnerVersionFlags = 98;        // 98 on: the flags byte
inline constexpr int KyOwnerVersionGERecord = 123;    // 123 on: flag 2 announces EPC data

// The descriptor of owners: key, required and file-format fields, SUBDATA classes (Bus,
// Load, Gen, Branch) and related types.
class TOwnerObjectClass : public TPSSubsystemClass {
 public:
  using TPSSubsystemClass::TPSSubsystemClass;
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  TSGFieldList NewRequiredFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;
  void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const override;
  bool HasRelatedClasses() const override;
  // The GE owner fields under "EPC File\" (with "Show GE Data In Grids" on).
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
};

class TOwnerObject : public TPSSubsystem {
 public:
  // The number is taken as 16-bit unsigned; a name blank after trimming becomes the number
  // in decimal. Shown.
  TOwnerObject(TPowerSystem* ownerCase, std::string_view name, std::int32_t number);
  ~TOwnerObject() override;

  static const TOwnerObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // ---- Native record (OwnerRecord.cpp) ----

  // Reads one record of the version, without its label trailer. Null with the reason when
  // the record is damaged, ends early or carries EPC owner data (which cannot be read yet).
  static std::unique_ptr<TOwnerObject> CreateFromStream(TKyStream& stream, int version,
                                                        TPowerSystem* ownerCase,
                                                        std::string* errorText);
  // Writes the record for the version, with the label trailer.
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;

  // ---- Shown flag and work list ----

  // ---- GE EPC data (network/ge/GERecords.h) ----
  // The owner's GE record; null while it has none (PutData makes none).
  TGEOwner* GetGERecord() const { return geRecord_.get(); }
  TGEOwner& EnsureGERecord();
  void SetGERecord(std::unique_ptr<TGEOwner> record) { geRecord_ = std::move(record); }
  std::unique_ptr<TGEOwner> TakeGERecord() { return std::move(geRecord_); }
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

  bool GetShown() const override { return shown_; }
  void SetShown(bool value) override { shown_ = value; }
  // A plain list a caller makes, reads and frees through the owner.
  std::vector<TKyObject*>& NewWorkList();
  void FreeWorkList() { workList_.reset(); }
  std::vector<TKyObject*>* GetWorkList() const { return workList_.get(); }

  // ---- Shares ----

  // The fraction of the i-th (1-based) generator (branch) of the owner's list that the
  // owner holds: a default-owned device gives 1 when the owner owns its bus (from bus), else
  // 0; otherwise this owner's percentage / 100 (0 without a share).
  double GetGenOwnedFraction(int i) const;
  double GetBranchOwnedFraction(int i) const;
  double GetGenWeight(int i) const override { return GetGenOwnedFraction(i); }
  double GetBranchWeight(int i) const override { return GetBranchOwnedFraction(i); }

  // ---- Element lists kept between linkings ----

  // The owner takes the bus (as foreign case readers assign owners): the bus and its loads
  // that follow the bus's present owner leave that owner for this one.
  void TakeBus(TBus* bus);
  // Adds a bus, load, generator or branch to its list unless it is listed there already
  // (false then, and for other elements); Remove takes it out (false when not listed).
  bool AddDevice(TPSElement* element);
  bool RemoveDevice(const TPSElement* element);
  bool HasDevice(const TPSElement* element) const;

  // ---- Filters and linked objects ----

  // A bus, generator, load or branch (or such a filter object) is met when one of the
  // owner's elements of that kind meets it; anything else goes to the element base.
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  // The owner's elements of the class (buses, generators, loads, branches) that meet the
  // filter (all without one), appended to Objects from Count on; Count is set from 0.
  void GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter, int& count,
                               std::vector<TKyObject*>& objects) const;

  // ---- SUBDATA blocks (OwnerSubData.cpp) ----

  // 0 (write) for Bus, Load, Gen and Branch; 1 (leave out) for any other class.
  static int GetSubDataWriteMode(const TKyObjectClass& cls);
  int SubDataWriteMode(const TKyObjectClass& cls) const { return GetSubDataWriteMode(cls); }
  bool AcceptsSubData(const TKyObjectClass& cls) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 public:
  // Reads a block from the file being read (after its opening line) up to its closing
  // line; false for another class or when the input ends first. The owners are linked
  // afterwards whatever the result; while the case loads a section of owners, once at its
  // end (a device shared by several owners gets its shares from all their blocks first).
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log);
  // The same from lines held in memory, where a Bus line's label wins over a bus found by
  // number or name and the key forms of the other blocks never look at labels.
  bool ReadSubDataFromList(const TKyObjectClass& cls, const std::vector<std::string>& lines,
                           char delimiter, IKyLogSink* log);
  // The block's lines, "<SUBDATA ...>" and "</SUBDATA>" included; none for an empty block.
  // Elements are named in the key style the auxiliary-file writer chose.
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const;

  // ---- Transient-stability load models ----
  // The element's load characteristic and load relay lists (made on first use).
  TTSLoadModelLists& TSLoadModels() { return TSLoadModelListsOf(tsLoadModels_); }
  const TTSLoadModelLists* GetTSLoadModels() const { return tsLoadModels_.get(); }
  // Counts the records of both lists by model id: the entry of id N (1-based, ids outside
  // 1 .. the vectors' length are skipped) takes the record's class and one more active or
  // not-active record. The vectors keep their length and earlier counts.
  void CountLoadModelsByType(std::vector<const TTSModelClass*>& classes, std::vector<int>& active,
                             std::vector<int>& inactive) const;

 private:
  TTSLoadModelListsHolder tsLoadModels_;
  bool ReadRecord(TKyStream& stream, int version, std::string* errorText);
  bool WriteRecord(TKyStream& stream, int version, std::string* errorText) const;
  bool ReadBlock(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                 IKyLogSink* log, bool fromList);

  bool shown_ = true;
  std::unique_ptr<TGEOwner> geRecord_;
  std::unique_ptr<std::vector<TKyObject*>> workList_;
};

// Told after the owners' element lists were rebuilt (the front end refreshes what shows
// owners); none by default.
using TKyOwnerLinksHook = std::function<void(TPowerSystem&)>;
// Installs the hook and answers the former one.
TKyOwnerLinksHook SetOwnerLinksChangedHook(TKyOwnerLinksHook hook);

// The case's owners in ascending number order, no two of one number. The list owns them
// and frees them from the last to the first.
class TOwnersList {
 public:
  explicit TOwnersList(TPowerSystem* ownerCase) : case_(ownerCase) {}
  ~TOwnersList();
  TOwnersList(const TOwnersList&) = delete;
  TOwnersList& operator=(const TOwnersList&) = delete;

  int Count() const { return static_cast<int>(owners_.size()); }
  // The owner at a 0-based index; null outside the list.
  TOwnerObject* GetOwner(int index) const;

  // Empties the four element lists of every owner.
  void ClearAllLinks();
  // Rebuilds every owner's element lists from the elements (making the owners the
  // elements name), merges and normalises the shares of generators and branches, and with
  // DeleteEmpty frees the owners left without elements; then tells the hook.
  void LinkOwnedElements(bool deleteEmpty);
  // Frees every owner whose four lists are empty (only Owner, when given); true when any
  // went.
  bool DeleteEmptyOwners(const TOwnerObject* owner);
  bool DeleteOwnerIfEmpty(const TOwnerObject* owner) { return DeleteEmptyOwners(owner); }
  // Takes ownership and inserts before the first owner whose number is not smaller.
  TOwnerObject* InsertOwner(std::unique_ptr<TOwnerObject> owner);
  // The owner of the number; a missing one is made (named Name, else the number) and
  // inserted; a present one takes Name when ReplaceName or when its own name is blank.
  // Null for number 0 and numbers beyond 16 bits.
  TOwnerObject* FindOrAddOwner(std::int32_t number, std::string_view name, bool replaceName);
  // Number 0 is always absent.
  TOwnerObject* FindOwner(std::int32_t number) const;
  int IndexOfOwner(std::int32_t number) const;
  // The first owner whose name, with leading blanks removed and padded with blanks to at
  // least 8 characters, equals the given one treated so, without regard to case.
  TOwnerObject* FindOwnerByName(std::string_view name) const;
  int IndexOfOwnerName(std::string_view name) const;
  std::string GetOwnerName(std::int32_t number) const;
  // 1 for an empty list, else the largest number plus 1.
  std::int32_t NextFreeOwnerNumber() const;
  // Frees every owner.
  void Clear();
  // Reads an owner's record and label trailer (OwnerRecord.cpp) into the list: a record of
  // a number the list holds leaves that owner as it is (it takes the labels), a record of
  // owner 0 is passed over (Kept null). False with the reason when the record is damaged;
  // the list is then unchanged.
  bool ReadOwner(TKyStream& stream, int version, TOwnerObject** kept, std::string* errorText);

 private:
  TPowerSystem* case_;
  std::vector<std::unique_ptr<TOwnerObject>> owners_;
};

}  // namespace ky
