// TXFCorrection, a transformer impedance correction table of the case: a numbered, named
// piecewise-linear curve of a factor over tap ratio or phase angle. A transformer that
// names a table multiplies its R and X by the table's factor at its present tap and angle.
//
// A table whose first position is at least 0.49 and whose last is at most 1.51 is a tap
// table; any other is a phase table, looked up by the phase angle in degrees. Beyond
// either end the curve is flat at the end point's factor.
//
// Points are held in two 1-based single vectors of equal length, positions ascending.
// A point whose factor has not been given yet (a position written on its own through the
// field protocol) has no factor: it is left out of look-ups until its factor comes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TKyStream;
class TPowerSystem;

// The version from which the record carries a 32-bit number and the name.
inline constexpr int KyXFCorrectionVersionNumberAndName = 146;
// Most points of a record up to version 145.
inline constexpr int KyXFCorrectionOldMaxPoints = 11;
// Highest point location of the field protocol.
inline constexpr int KyXFCorrectionMaxLocation = 49;
// Name of the tables read from records before version 146.
inline constexpr const char* KyXFCorrectionOldName = "New Table";

// Field ids.
inline constexpr std::uint16_t KyFieldXFCorTableNum = 180;
inline constexpr std::uint16_t KyFieldXFCorTap = 181;
inline constexpr std::uint16_t KyFieldXFCorFactor = 182;
inline constexpr std::uint16_t KyFieldXFCorTableName = 1714;

// The segment a look-up falls in (1-based point indexes).
struct TXFCorrectionSegment {
  double X = 0;
  int Lower = 0;
  int Upper = 0;
  bool Clamped = false;
};

// The fields of one table as read from a record, before the case makes the table.
struct TXFCorrectionRecord {
  std::int32_t Number = 0;
  std::vector<float> Positions;
  std::vector<float> Factors;
  std::string Name;
};

class TXFCorrectionClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  std::u16string objectPathPretty() const override;
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
  // XFCorTableNum and XFCorTableName at location 0, XFCorTap and XFCorFactor at 0..49
  // (the location ends their caption and header; XFCorrectionFields.cpp).
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
};

class TXFCorrection : public TKyObject {
 public:
  TXFCorrection(TPowerSystem* ownerCase, std::string_view name, std::int32_t number);
  ~TXFCorrection() override;

  static const TXFCorrectionClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TPowerSystem* GetCase() const { return case_; }
  std::int32_t GetNumber() const { return number_; }
  void SetNumber(std::int32_t number) { number_ = number; }
  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }

  // ---- Points ----

  // Positions and factors as stored (a factor not yet given reads as no value).
  int PositionCount() const { return static_cast<int>(positions_.size()); }
  int FactorCount() const { return static_cast<int>(factors_.size()); }
  // The points that have both a position and a factor.
  int PointCount() const;
  // 1-based; no value outside the vector.
  std::optional<float> GetPointPosition(int index) const;
  std::optional<float> GetPointFactor(int index) const;
  // Replaces the points: every position with the factor of the same index (positions
  // without a factor are dropped); either may be null, which leaves the table empty.
  // Points whose factor is 0 are removed.
  void SetPoints(const std::vector<float>* positions, const std::vector<float>* factors);
  void RemoveZeroFactorPoints();
  // Writes one position or factor at a 0-based location: within the vector it replaces,
  // any other location up to 49 appends. False beyond 49.
  bool SetPositionAt(int location, float value);
  bool SetFactorAt(int location, float value);

  // ---- Look-up ----

  bool IsTapTable() const;
  TXFCorrectionSegment FindSegment(float phase, float tap) const;
  // The factor at the angle and tap; 1 for an empty table.
  float GetFactor(float phase, float tap) const;
  // Replaces the points by 11 evenly spaced ones that follow the present curve.
  void ResampleTo11Points();

  // ---- Case file ----

  // Writes the record for the version; before 146 a table of more than 11 points is written
  // resampled to 11 (the table itself keeps its points) and the number as one byte (a
  // number that does not fit is refused: the case renumbers such tables first).
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const;
  // Reads one record; counts and lengths are checked against what the stream holds. False
  // with the reason (nothing is made) for a short or malformed record.
  static bool ReadRecord(TKyStream& stream, int version, TXFCorrectionRecord& record,
                         std::string* errorText);

  // ---- Fields ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  IKyObjectDataModel* GetDataModel() const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  // Point fields: empty or not a number changes nothing but still answers true.
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  TPowerSystem* case_ = nullptr;
  std::int32_t number_ = 0;
  // 0-based storage of the 1-based vectors.
  std::vector<float> positions_;
  std::vector<float> factors_;
  std::string name_;
  bool inUse_ = false;

 public:
  // The mark writers use (MarkInUse of the case's list).
  bool GetInUse() const { return inUse_; }
  void SetInUse(bool value) { inUse_ = value; }
};

// The impedance correction tables of a case: at most KyMaxXFCorrections (1000), kept in
// ascending number, numbers unique (but while a case file is written, SaveAndRenumber to
// RestoreNumbers). The list owns its tables.
class TXFCorrectionList {
 public:
  explicit TXFCorrectionList(TPowerSystem* ownerCase) : case_(ownerCase) {}
  ~TXFCorrectionList();
  TXFCorrectionList(const TXFCorrectionList&) = delete;
  TXFCorrectionList& operator=(const TXFCorrectionList&) = delete;

  int Count() const { return static_cast<int>(tables_.size()); }
  // 0-based; null outside the list.
  TXFCorrection* Get(int index) const;
  // The table of the number (its index in Index when given; -1 when absent).
  TXFCorrection* FindByNumber(std::int32_t number, int* index = nullptr) const;
  // Trimmed, any case; null when absent.
  TXFCorrection* FindByName(std::string_view name) const;
  // Takes the table and puts it in number order. Refuses (the table is freed, null is
  // answered, ErrorText says why) a duplicate number and a table beyond the capacity; the
  // latter is also shown to the user with a beep.
  TXFCorrection* Add(std::unique_ptr<TXFCorrection> table, std::string* errorText = nullptr);
  // Frees the table at Index. Transformers that link to it lose the link; with
  // ClearReferences they also forget its number. False outside the list.
  bool Delete(int index, bool clearReferences);
  void Clear();
  // The 0-based index of the table (its last index when listed twice); -1 when absent.
  int IndexOf(const TXFCorrection* table) const;

  // ---- Transformers ----

  // How many transformers of the case's AC branches refer to the table.
  int CountUsers(const TXFCorrection* table) const;
  // Every transformer resolves its table number again (null below 1 or when absent).
  void Relink() const;
  // Clears every table's in-use mark; for Mode above 0 marks the tables of the
  // transformers whose branch lies in the external system by that mode (1 both terminals
  // external, 2 at least one).
  void MarkInUse(int mode) const;

  // ---- Numbers a case file can hold ----

  // The lowest number from 1 up that no table carries (scanning forward from the table
  // last found, as the list is ordered).
  std::int32_t LowestFreeNumber() const;
  // Appends every table and its number to the vectors (list order), then, from the last
  // table to the first, gives every table numbered 128 or above the lowest free number, so
  // that a written case holds only numbers below 128. RestoreNumbers gives them back.
  void SaveAndRenumber(std::vector<TXFCorrection*>& tables,
                       std::vector<std::int32_t>& numbers);
  static void RestoreNumbers(const std::vector<TXFCorrection*>& tables,
                             const std::vector<std::int32_t>& numbers);

 private:
  TPowerSystem* case_;
  std::vector<std::unique_ptr<TXFCorrection>> tables_;
};

}  // namespace ky
