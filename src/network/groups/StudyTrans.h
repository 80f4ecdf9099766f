// TStudyTrans, a study MW transaction: a scheduled MW transfer from one area (exporting)
// to another (importing), named by an ID, with optional MW limits, transmission charges and
// a combined import/export bid curve, which the power flow adds to the two areas'
// interchange and the OPF may dispatch.
//
// Transactions exist in pairs: the transaction from A to B of S MW is mirrored by one from
// B to A with the same ID and -S MW; each links to the other and the setters keep the pair
// consistent (the mirror's limits are the negated, exchanged limits; the flags and the ID
// are shared; the import charge of one is the export charge of the other). The areas own
// their transactions (TArea::AddStudyTransaction makes both halves of a pair).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "network/ge/GERecords.h"
#include "network/NamedElementClass.h"

namespace ky {

class TArea;
class TGenBid;
class TKyStream;
class TPowerSystem;
class TSubDataLineSource;
class IKyLogSink;

// The descriptor of "StudyMWTransactions".
class TStudyTransClass : public TNamedElementClass {
 public:
  using TNamedElementClass::TNamedElementClass;
  // Transactions carry no labels.
  bool SupportsLabels(const TKyStream*, int) const override { return false; }
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  TSGFieldList NewRequiredFieldList() const override;
  std::optional<TSGFieldList> GetExtraKeyFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
  // TOldImportBid, TOldExportBid and TAllBid.
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;
};

class TBCKeptValues;

class TStudyTrans : public TPSElement {
 public:
  // Amount per unit of the system MVA base; enabled, the OPF determines the price. The
  // mirror link is set by the area.
  TStudyTrans(TArea* exporting, std::string_view id, double scheduledMW, TArea* importing);
  ~TStudyTrans() override;

  static const TStudyTransClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  TArea* GetExportingArea() const { return exporting_; }
  TArea* GetImportingArea() const { return importing_; }
  TStudyTrans* GetMirror() const { return mirror_; }
  void SetMirror(TStudyTrans* mirror) { mirror_ = mirror; }

  // ---- Values that the pair shares (each setter also changes the mirror) ----

  // The ID, trimmed.
  const std::string& GetID() const { return id_; }
  void SetID(std::string_view id);
  // The stored amount (not reduced for a disabled transaction), per unit.
  double GetStoredMW() const { return scheduledMW_; }
  // The amount the solution uses: the stored amount when enabled and in force, else 0.
  double GetScheduledMW() const;
  void SetScheduledMW(double value);
  double GetMinMW() const { return minMW_; }
  double GetMaxMW() const { return maxMW_; }
  // The mirror's maximum becomes minus the value (minimum for SetMaxMW).
  void SetMinMW(double value);
  void SetMaxMW(double value);
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool GetOPFDispatchable() const { return opfDispatchable_; }
  void SetOPFDispatchable(bool value);
  bool GetOPFAutoPrice() const { return opfAutoPrice_; }
  void SetOPFAutoPrice(bool value);
  bool GetIsOPFControl() const { return isOPFControl_; }
  void SetIsOPFControl(bool value) { isOPFControl_ = value; }
  // Currency per MWh. The export charge is this transaction's own; the import charge is the
  // mirror's export charge (the own export charge without a mirror; set: nothing then).
  double GetExportCharge() const { return exportCharge_; }
  void SetExportCharge(double value) { exportCharge_ = value; }
  double GetImportCharge() const;
  void SetImportCharge(double value);
  // Copies ID, amount, limits and flags to the mirror, and the GE record (when there is
  // one) with its two ends exchanged.
  void CopyToMirror();

  // ---- GE EPC data (network/ge/GERecords.h) ----
  TGETransaction* GetGERecord() const { return geRecord_.get(); }
  // Takes the record (null removes it); the mirror gets its copy with the ends exchanged.
  void SetGERecord(std::unique_ptr<TGETransaction> record);
  // Frees this side's record only.
  void DropGERecord() { geRecord_.reset(); }

  // ---- Areas ----

  // The area becomes the exporting (importing) area: the pair is relinked, the mirror
  // following and the transaction moving to its new exporting area's list. False (nothing
  // changed) for a missing area, the other side's own area or a pair that already exists.
  bool SetExportingArea(TArea* area);
  bool SetImportingArea(TArea* area);

  // ---- OPF ----

  bool BothAreasOnOPF() const;
  bool OneAreaOnOPF() const;
  bool IsImportIntoOPF() const;
  bool IsOPFDispatched() const;
  bool GetOPFControlFlag() const;
  // Low and high prices of the transaction (see StudyTrans.cpp).
  void GetPriceRange(double& low, double& high) const;

  // ---- Bid curve ----

  TGenBid* GetBidCurve() const { return bid_; }
  TGenBid*& BidCurve() { return bid_; }
  // Takes ownership of the chain (the old one is freed).
  void SetBidCurve(TGenBid* head);

  // False with Keep; otherwise an amount within 1e-8 of 0 is set to 0 and the answer is
  // true when amount, limits and export charge are 0 and there is no bid curve.
  bool IsEmpty(bool keep);
  void RescaleToBase(double newBase, double oldBase);

  // ---- Object questions ----

  std::string whoAmI(int style, int width) const override;
  int CompareTo(const TKyObject& other) const override;

  // ---- Case stream ----

  // Writes the element base record and the transaction's record for the version.
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  // Reads a record of the version and puts the pair into the case (an existing pair of the
  // same areas and ID is replaced). Null with the reason when the record is damaged or
  // names an area the case does not hold; the case is then unchanged.
  static TStudyTrans* CreateFromStream(TKyStream& stream, int version, TPowerSystem& ownerCase,
                                       std::string* errorText);

  // ---- SUBDATA blocks ----

  // False for the three bid curve classes (the writer then saves their blocks), true for
  // others.
  bool AcceptsSubData(const TKyObjectClass& cls) const override;
  // 0 (write) for the combined curve's block, 1 (leave out) for the old import and export
  // blocks, which are only read.
  int SubDataWriteMode(const TKyObjectClass& cls) const;
  // The "ImportExportBidCurve" block of a non-empty curve; nothing for other classes.
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const;
  // Reads a block of one of the bid classes: a combined or export block replaces the
  // curve, an import block is read and dropped. False for another class.
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log);

  // ---- Base case ----

  // The stored base case's record of the transaction (not owned); null while it has none.
  // The scheduled, maximum and minimum MW and the charges answer the display mode from it.
  const TBCKyDataObject* GetBaseCaseRecord() const override;
  void SetBaseCaseRecord(const TBCKeptValues* record) { baseCase_ = record; }

  // ---- Field protocol ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  void MarkModified() const;
  // The value of a kept field in the mode (the present value without a record).
  double OfMode(std::uint16_t fieldType, int mode, double present) const;
  const TBCKeptValues* baseCase_ = nullptr;

  TArea* exporting_ = nullptr;
  TArea* importing_ = nullptr;
  std::string id_;
  double scheduledMW_ = 0;
  double minMW_ = 0;
  double maxMW_ = 0;
  double exportCharge_ = 0;
  bool enabled_ = true;
  bool opfDispatchable_ = false;
  bool opfAutoPrice_ = true;
  bool isOPFControl_ = false;
  TStudyTrans* mirror_ = nullptr;
  TGenBid* bid_ = nullptr;
  std::unique_ptr<TGETransaction> geRecord_;
};

}  // namespace ky
