// TLineShunts, a fixed shunt admittance at one end of an AC branch (a reactor or capacitor
// on the line side of the branch's terminal). Its branch owns it (the branch's line-shunt
// list) and adds the admittance of its closed line shunts at each end to its own terminal
// terms. It is also the object type "LineShunt" of grids, auxiliary files and scripts,
// keyed by its branch, its end and a two-character ID.
//
// G and B are per unit of the system MVA base.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "network/ge/GEDeviceRecords.h"
#include "objects/KyObject.h"

namespace ky {

class TKyStream;
class TTRLine;
class TBus;

// The version from which a line-shunt record ends with a flags byte.
inline constexpr int KyLineShuntVersionFlags = 138;

// Field ids of line shunts.
inline constexpr std::uint16_t KyFieldLineShuntMW = 479;
inline constexpr std::uint16_t KyFieldLineShuntMVR = 480;
inline constexpr std::uint16_t KyFieldLineShuntID = 1651;
inline constexpr std::uint16_t KyFieldLineShuntStatus = 1652;

class TLineShuntsClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  std::u16string objectPathPretty() const override;
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  std::optional<TSGFieldList> GetExtraKeyFieldList() const override;
  TSGFieldList NewRequiredFieldList() const override;
  // BusNum, BusName_NomVolt, LineShuntMW and LineShuntMVR up to location 2 (0 and 1 with
  // the branch's texts, 2 with the line shunt's own); LineShuntID and LineShuntStatus with
  // the line shunt's texts; every other field with the branch's.
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;

 private:
  std::u16string FieldText(int kind, std::uint16_t fieldType, int location, int& highestLocation,
                           const IKyObjectDataModel* model) const;
};

class TLineShunts : public TKyObject {
 public:
  // An empty ID with a branch becomes the branch's lowest free numeric ID at that end.
  TLineShunts(TTRLine* branch, float g, float b, bool atFromEnd, std::uint8_t status,
              std::string_view id);
  ~TLineShunts() override;
  TLineShunts(const TLineShunts&) = delete;
  TLineShunts& operator=(const TLineShunts&) = delete;

  static const TLineShuntsClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // How many line shunts the process holds, in every case: none means that no branch
  // anywhere has one, which answers a case-wide look for them without a walk.
  static std::size_t CountInProcess();

  // Reads one record of the branch's record. The end is taken from the stored end-bus
  // number: the to-bus number or -1 read as the to end, anything else as the from end.
  // Null with the reason for a short record.
  static std::unique_ptr<TLineShunts> CreateFromStream(TKyStream& stream, int version,
                                                       TTRLine* branch,
                                                       std::int32_t toBusNumber,
                                                       std::string* errorText);
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const;

  // Stores all five; of the ID at most its first two characters are kept.
  void SetData(std::string_view id, bool atFromEnd, float g, float b, std::uint8_t status);

  float GetG() const { return g_; }
  float GetB() const { return b_; }
  void SetG(float value) { g_ = value; }
  void SetB(float value) { b_ = value; }
  std::uint8_t GetStatus() const { return status_; }
  void SetStatus(std::uint8_t status) { status_ = status; }
  bool IsClosed() const { return status_ == 1; }
  const std::string& GetID() const { return id_; }
  void SetID(std::string_view id);
  bool IsAtFromEnd() const { return atFromEnd_; }
  void SetAtFromEnd(bool value) { atFromEnd_ = value; }
  TTRLine* GetBranch() const { return branch_; }
  void SetBranch(TTRLine* branch) { branch_ = branch; }
  // The branch's from bus at the from end, else its to bus; null without branch.
  TBus* GetEndBus() const;

  // G and B times old / new.
  void ChangeMVABase(double oldBase, double newBase);

  // ---- Fields ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  bool MeetsAreaZoneFilter() const override;
  IKyObjectDataModel* GetDataModel() const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 public:
  // ---- GE EPC data (network/ge/GEDeviceRecords.h); null while there is none ----
  TGEShunt* GetGEShunt() const { return geShunt_.get(); }
  TGEShunt& EnsureGEShunt() {
    if (!geShunt_) geShunt_ = std::make_unique<TGEShunt>();
    return *geShunt_;
  }
  void SetGEShunt(std::unique_ptr<TGEShunt> record) { geShunt_ = std::move(record); }

 private:
  std::unique_ptr<TGEShunt> geShunt_;
  float g_ = 0;
  float b_ = 0;
  std::uint8_t status_ = 1;
  std::string id_;
  bool atFromEnd_ = true;
  TTRLine* branch_ = nullptr;
};

}  // namespace ky
