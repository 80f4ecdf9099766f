// A dBase III attribute table (.dbf) held in memory, every value as text, column by column:
// the table that goes with a shapefile. The reader checks every count against the bytes it
// was given and refuses, naming the file and the field, what does not fit; values keep
// their blanks (a value is the field's bytes without its zero bytes).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

struct TdBaseFieldDescriptor {
  std::string Name;
  char FieldType = 'C';
  std::int32_t DataAddress = 0;
  std::uint8_t FieldLength = 0;
  std::uint8_t DecimalCount = 0;
  std::array<std::uint8_t, 12> Reserved{};  // the descriptor's bytes 18-19, 21-22 and 24-31
  std::uint8_t WorkAreaID = 0;
  std::uint8_t SetFieldsFlag = 0;
  std::vector<std::string> Values;  // entry k holds record k + 1

  // The 32 bytes of the descriptor (an empty name is written as one blank).
  void WriteTo(std::string& out) const;
};

class TdBaseTableObject {
 public:
  explicit TdBaseTableObject(std::string fileName = {}) : FileName(std::move(fileName)) {}

  std::uint8_t Version = 3;
  std::uint8_t UpdateYear = 0;
  std::uint8_t UpdateMonth = 0;
  std::uint8_t UpdateDay = 0;
  std::int32_t RecordCount = 0;
  std::int32_t FieldCount = 0;
  std::int16_t HeaderLength = 0;
  std::int16_t RecordLength = 0;
  std::array<std::uint8_t, 20> Reserved{};
  std::vector<TdBaseFieldDescriptor> Fields;
  std::uint8_t Terminator = 0x0D;
  std::string FileName;

  // Frees the fields with their values; the header values stay.
  void Clear() { Fields.clear(); }
  int DescriptorCount() const { return static_cast<int>(Fields.size()); }
  // 1-based; null outside 1..count.
  TdBaseFieldDescriptor* GetField(int index);
  const TdBaseFieldDescriptor* GetField(int index) const;
  std::int32_t GetRecordCount() const { return RecordCount; }
  std::string FieldName(int index) const;
  // The first field whose trimmed, upper-cased name equals the trimmed, upper-cased name.
  TdBaseFieldDescriptor* FindField(std::string_view name);
  int IndexOfField(std::string_view name) const;  // 1-based, -1 when absent
  // Empty outside 1..descriptors or 1..RecordCount.
  std::string GetValue(int fieldIndex, std::int32_t recordNumber) const;
  void DeleteRecord(std::int32_t recordNumber);
  // One line per field: "name: value" (or the record's "not valid" text).
  void AddRecordLines(std::vector<std::string>& lines, std::int32_t recordNumber) const;
  // Minimum, maximum and average of a numeric ('N') field; false for any other field.
  bool GetNumericStatistics(int fieldIndex, double& minimum, double& maximum, double& average) const;

  // The bytes of the table file.
  std::string Serialize() const;
  bool SaveToFile(const std::string& fileName, std::string& errorText) const;
};

// Reads the table from bytes (the file name only names the source in errors). A record
// number <= 0 reads every record; a positive one reads only that record (false when it
// lies past RecordCount, the header and descriptors kept). False with the reason when the
// bytes do not hold what the header promises.
bool ParseDBaseTable(std::string_view data, const std::string& fileName, TdBaseTableObject& table,
                     std::int32_t recordNumber, std::string& errorText);
bool ReadDBaseFile(const std::string& fileName, TdBaseTableObject* table, std::int32_t recordNumber,
                   std::string& errorText);

// The companion of a file with another extension ("dbf", "shx"), found whatever the case of
// its name; the name with the lower-case extension when none exists; empty when the name
// has no extension.
std::string ShapeCompanionFileName(const std::string& fileName, std::string_view extension);

// The whole file in memory; false with the reason when it cannot be read.
bool ReadGeographyFileBytes(const std::string& fileName, std::string& data, std::string& errorText);

// Reads one record of a shape's table for a diagram's record window (the diagrams' table
// reader).
bool ReadDBaseRecordLines(const std::string& fileName, std::int32_t record, std::vector<std::string>& lines);
// Installs it as the diagrams' table reader, and the KML export's display object types as
// those its descriptions' blocks may name (start-up).
void RegisterShapeFileServices();

}  // namespace ky
