// Supplemental data: free-standing records that a user attaches to a case. Each record has
// a classification (a user-defined category such as plant or site), a name unique within
// its classification, an optional geographic position with its datum, and everything a data
// object carries (custom values, memo, labels). Classifications are objects themselves;
// their custom-field descriptions describe the custom values of their records. Both are
// object types of grids and auxiliary files ("SupplementalData",
// "SupplementalClassification") and are stored in the native case file. The case holds the
// records; the classifications belong to the program.
//
// Both lists are kept sorted by their keys (the classification's name; the classification's
// name, a blank and the record's name), trimmed and upper-cased, and are searched with the
// same comparison, so a record is always found where the sort put it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/CustomFieldDescriptions.h"
#include "objects/KyDataObject.h"

namespace ky {

class TKyStream;
class TKyDataModel;

inline constexpr std::uint16_t KyFieldTypeSDClassification = 2255;
inline constexpr std::uint16_t KyFieldTypeSDName = 2256;
inline constexpr std::uint16_t KyFieldTypeLatitude = 1526;
inline constexpr std::uint16_t KyFieldTypeLongitude = 1527;
inline constexpr std::uint16_t KyFieldTypeLatitudeString = 1528;
inline constexpr std::uint16_t KyFieldTypeLongitudeString = 1529;
inline constexpr std::uint16_t KyFieldTypeDatum = 1532;

// Case versions from which a record carries its position.
inline constexpr int KyVersionSupplementalPosition = 171;
// Latitude and longitude of a record without a position.
inline constexpr double KyNoLatitude = 100;
inline constexpr double KyNoLongitude = 200;

// Grid numbers of the layouts of the two types.
inline constexpr int KyGridSupplementalData = 360;
inline constexpr int KyGridSupplementalClassification = 361;

class TKySupplementalClassification : public TCustomFieldDescription {
 public:
  // The name is stored trimmed.
  explicit TKySupplementalClassification(std::string_view name);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The custom-field description record, then the name (a 16-bit length and its bytes).
  // Null with the reason for a short or damaged record.
  static std::unique_ptr<TKySupplementalClassification> CreateFromStream(TKyStream& stream,
                                                                         int version,
                                                                         std::string* errorText);
  bool WriteToStream(TKyStream& stream) const override;

  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name);
  std::string whoAmI(int style, int width) const override;

 private:
  std::string name_;
};

class TKySupplementalData : public TKyDataObject {
 public:
  // Name stored trimmed; no position.
  TKySupplementalData(TKyDataModel* model, TKySupplementalClassification* classification,
                      std::string_view name);

  static const TKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The record of the version: the user data, the classification's name, the name, from
  // version 171 a flags byte (1 latitude, 2 longitude, 4 datum) with those values, then the
  // labels. The classification is looked up in the model by name (none when it does not
  // know it). Null with the reason for a short or damaged record.
  static std::unique_ptr<TKySupplementalData> CreateFromStream(TKyStream& stream,
                                                               TKyDataModel* model, int version,
                                                               std::string* errorText);
  bool WriteToStream(TKyStream& stream, int version, std::string* errorText) const;

  TKySupplementalClassification* GetClassification() const { return classification_; }
  // The classification's name; empty without one.
  std::string GetClassificationName() const;
  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name);
  double GetLatitude() const { return latitude_; }
  double GetLongitude() const { return longitude_; }
  void SetLatitude(double value) { latitude_ = value; }
  void SetLongitude(double value) { longitude_ = value; }
  const std::string& GetDatum() const { return datum_; }
  void SetDatum(std::string datum) { datum_ = std::move(datum); }
  bool IsLatitudeValid() const;
  bool IsLongitudeValid() const;

  // The record forgets its classification (the classification goes).
  void ClearClassification() { classification_ = nullptr; }
  // Another classification of the same name takes the record.
  void SetClassification(TKySupplementalClassification* classification) {
    classification_ = classification;
  }

  IKyObjectDataModel* GetDataModel() const override;
  std::string whoAmI(int style, int width) const override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  TKySupplementalClassification* classification_;
  std::string name_;
  TKyDataModel* model_;
  double latitude_ = KyNoLatitude;
  double longitude_ = KyNoLongitude;
  std::string datum_;
};

// ---- The sorted lists ----

// The program's classifications, sorted by name without regard to case.
class TKySupplementalClassificationList {
 public:
  TKySupplementalClassificationList() = default;
  ~TKySupplementalClassificationList();
  TKySupplementalClassificationList(const TKySupplementalClassificationList&) = delete;
  TKySupplementalClassificationList& operator=(const TKySupplementalClassificationList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 0..Count-1.
  TKySupplementalClassification* GetItem(int index) const;
  // The classification of that name, or null; Index where it is or would be inserted.
  TKySupplementalClassification* Find(std::string_view name, int& index) const;
  // The classification of that name, made at its place when there is none (null for a
  // blank name).
  TKySupplementalClassification* FindOrAdd(std::string_view name);
  TKySupplementalClassification* AddAt(std::string_view name, int index);
  // Takes a classification read elsewhere: at its place, or appended (Sort later).
  TKySupplementalClassification* Insert(std::unique_ptr<TKySupplementalClassification> item,
                                        bool inOrder);
  // The open data models forget the classification, which is then freed. False when the
  // list does not hold it.
  bool Remove(const TKyObject* classification);
  // Hands the classification over without telling anyone; null when the list lacks it.
  std::unique_ptr<TKySupplementalClassification> Take(const TKyObject* classification);
  // Removes every classification as Remove does.
  void Clear();
  void Sort();
  // The names in list order.
  std::vector<std::string> Names() const;
  const std::vector<std::unique_ptr<TKySupplementalClassification>>& Items() const {
    return items_;
  }

 private:
  std::vector<std::unique_ptr<TKySupplementalClassification>> items_;
};

// The process's classifications (made on first use).
TKySupplementalClassificationList& KySupplementalClassifications();

// A case's records, sorted by classification name and name without regard to case.
class TKySupplementalDataList {
 public:
  explicit TKySupplementalDataList(TKyDataModel* model) : model_(model) {}
  ~TKySupplementalDataList();
  TKySupplementalDataList(const TKySupplementalDataList&) = delete;
  TKySupplementalDataList& operator=(const TKySupplementalDataList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  TKySupplementalData* GetItem(int index) const;
  TKySupplementalData* Find(std::string_view classification, std::string_view name,
                            int& index) const;
  // The record, made at its place when there is none and the case knows the classification;
  // null otherwise (nothing is added).
  TKySupplementalData* FindOrAdd(std::string_view classification, std::string_view name);
  TKySupplementalData* AddAt(std::string_view classification, std::string_view name, int index);
  TKySupplementalData* Insert(std::unique_ptr<TKySupplementalData> item, bool inOrder);
  // Frees the record; false when the list does not hold it.
  bool Remove(const TKyObject* record);
  // Frees every record of the classification.
  void RemoveClassification(const TKyObject* classification);
  void Clear();
  void Sort();
  const std::vector<std::unique_ptr<TKySupplementalData>>& Items() const { return items_; }

 private:
  std::vector<std::unique_ptr<TKySupplementalData>> items_;
  TKyDataModel* model_;
};

// The grid layouts of the two types in the program's layout container ("SupplementalData",
// grid 360; "SupplementalClassification", grid 361), made once the data grids can make
// layouts; a second call finds them there.
void RegisterSupplementalDataLayouts();

// The names of the records whose classification name equals the given one (trimmed,
// without regard to case), in list order.
std::vector<std::string> KyFillSupplementalNames(const TKySupplementalDataList& list,
                                                 std::string_view classification);

}  // namespace ky
