// TPSElement, the common base of every power-system element of the case (buses, bus
// devices, branches, DC lines, groups, interfaces ...).
//
// On top of the data object it holds what all elements share:
//   - the base part of the element's record in the native case file (the user-data part,
//     then the names of the conditional dynamic formattings attached to it);
//   - the participation points of injection groups that name the element (freed through
//     their groups when the element goes);
//   - two copy links (the element this one was copied from, the copy made from it), used
//     to hand field changes on to the linked element;
//   - the transient-stability result-saving flags (TSSave... fields), kept in a result
//     input object made on first need;
//   - the virtual questions that the power flow, the OPF and the grids ask of any element.
//
// Elements are made only through derived classes. A derived stream constructor calls
// ReadBaseRecord before reading its own fields; SaveToStream writes the base part and the
// derived class's override writes its own fields after it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyDataObject.h"

namespace ky {

class TKyStream;
class TPowerSystem;
class TPartPoint;
class TInterface;
class TInjectionGroup;
class TTSResultInputClass;
class TTSResultInputObject;

// Case-file versions at which the element base record changed.
inline constexpr int KyVersionElementOldUserData = 15;         // 15-168: the older user data
inline constexpr int KyVersionElementFormattingNames = 127;    // 127 on: formatting names
// The version of the native case file this program writes.
inline constexpr int KyCaseFileVersion = 233;

// The most conditional-formatting names one element record may hold (a sanity bound of
// the reader; an element has a handful at most).
inline constexpr std::uint32_t KyMaxElementFormattingNames = 100000;

// The descriptor of an element type. It answers the result-saving fields of the type's
// result input class (none here) and the pretty path "Network" when the caption store has
// none.
class TPSElementClass : public TKyDataObjectClass {
 public:
  using TKyDataObjectClass::TKyDataObjectClass;

  // The class of the result input object of the type's elements; none here.
  virtual const TTSResultInputClass* TSResultInputClass() const;

  std::u16string objectPathPretty() const override;
  bool IsNetworkElement() const override;
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
};

class TPSElement : public TKyDataObject {
 public:
  ~TPSElement() override;

  // A number that tells live elements apart: unique in the process and never reused (a
  // copied element gets a new one). The case's structure signatures sum it.
  std::uint64_t GetSerialId() const { return serialId_.Value; }

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // ---- Case stream ----

  // Writes the base record for the version: the user data (169 on), the older user data
  // (15 to 168), the formatting names (127 on). False with the reason when the user data
  // cannot be written (nothing of the base record is then written).
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;

  // ---- Participation points ----

  // The points of injection groups that name this element; the groups add and remove
  // them. The element does not own the groups; when it goes it asks each point's group to
  // remove the point.
  const std::vector<TPartPoint*>& PartPointReferences() const { return partPoints_; }
  void AddPartPointReference(TPartPoint* point);
  // Forgets the point (without freeing it); false when it is not in the list.
  bool RemovePartPointReference(TPartPoint* point);

  // ---- Copy links ----

  // The element this one was copied from, and the copy made from this one (plain
  // references; set by owners that copy elements).
  TKyObject* FirstCopyLink() const { return firstCopyLink_; }
  TKyObject* SecondCopyLink() const { return secondCopyLink_; }
  void SetFirstCopyLink(TKyObject* link) { firstCopyLink_ = link; }
  void SetSecondCopyLink(TKyObject* link) { secondCopyLink_ = link; }
  // Hands the field to the first link's PutData (Which true) or the second's; 0 when that
  // link is absent, else 1 when the link handled the field and 0 when it did not.
  virtual int PutDataLinked(bool which, std::uint16_t fieldType, int location,
                            const std::string& text, const std::string& extraText);

  // ---- Transient-stability result saving ----

  // The class of the element's result input object: the descriptor's (none for a type
  // without result-saving fields).
  virtual const TTSResultInputClass* GetTSResultInputClass() const;
  // The element's result input object; null until a flag is first set true.
  const TTSResultInputObject* TSResultInput() const { return tsResultInput_.get(); }
  // True when the field type is one of the element's result-saving fields.
  bool IsResultSavingField(std::uint16_t fieldType) const;
  // The flag of a result-saving field (false without a result input object).
  bool GetResultSavingFlag(std::uint16_t fieldType) const;
  // A result input object with at least one flag set.
  bool HasTSResultSelection() const;
  // The result field a transient-stability plot of the element shows first: buses
  // Frequency, generators TSGenDelta, loads TSLoadVPU, branches TSACLineFromP; 0 otherwise.
  virtual std::uint16_t GetDefaultTSResultField() const { return 0; }
  // Sets the flag: true creates the result input object when missing; false on a missing
  // object changes nothing.
  void SetResultSavingFlag(std::uint16_t fieldType, bool value);
  // Attaches a selection object (its class the element's); the previous one is freed.
  void SetTSResultInput(std::unique_ptr<TTSResultInputObject> selection);

  // ---- Element questions ----

  virtual double GetExtraOMCost() const;
  virtual double GetCostMultiplier() const;
  // Which device class a sum field adds up; 0 here.
  virtual int GetFieldTypeKind(std::uint16_t fieldType) const;
  virtual bool IsSwitchableDevice() const;
  virtual bool IsInService() const;
  virtual bool GetStatus() const;
  // Creates the extra data of a derived class; empty here. A derived class calls its own
  // from its constructors (a base constructor cannot reach the derived override).
  virtual void InitExtraData();

  // ---- Field protocol ----

  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  // The interface names the element (or is it); the injection group holds a point of it.
  bool NamedBy(const TInterface& interface) const;
  bool InGroup(const TInjectionGroup& group) const;

 protected:
  TPSElement();

  // The reading half of the stream constructor: the base record of the version. The
  // formatting names are read and dropped (the formatting sets attach themselves when they
  // are read). False with the reason when the record is damaged or ends early.
  bool ReadBaseRecord(TKyStream& stream, int version, std::string* errorText);

  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  std::vector<TPartPoint*> partPoints_;
  TKyObject* firstCopyLink_ = nullptr;
  TKyObject* secondCopyLink_ = nullptr;
  std::unique_ptr<TTSResultInputObject> tsResultInput_;
  struct TSerialId {
    TSerialId() : Value(Next()) {}
    TSerialId(const TSerialId&) : Value(Next()) {}
    TSerialId& operator=(const TSerialId&) { return *this; }
    static std::uint64_t Next();
    std::uint64_t Value;
  };
  TSerialId serialId_;
};

}  // namespace ky
