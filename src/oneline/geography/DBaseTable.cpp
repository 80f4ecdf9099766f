/*
 * Converts a dBase table between its file bytes and columns of text. ReadDBaseFile loads the bytes
 * and ParseDBaseTable checks and splits them into the header values, the field descriptors and one
 * value per record in each field; Serialize writes the same layout back. Fields and records are
 * numbered from 1, while the vectors behind them start at 0. After a single-record read each
 * column holds just that record, as entry 1, although RecordCount keeps the file's total.
 * ReadDBaseRecordLines relies on this to give a diagram the text of one record.
 */
#include "oneline/geography/DBaseTable.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/SafeFileWrite.h"
#include "foundation/TextToNumber.h"
#include "objects/ExportFormats.h"
#include "objects/KyObjectText.h"
#include "oneline/OnelineServices.h"
#include "oneline/geography/KmlExport.h"

namespace ky {

namespace {

// Low byte first. The casts to unsigned keep a byte of 0x80 or more from being sign-extended: C1
// 00 gives 193. There is no range check, so the caller must have made sure that at + 1 lies in the
// data.
std::uint16_t DBaseTableGet16(std::string_view d, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(d[at]) | (static_cast<std::uint8_t>(d[at + 1]) << 8));
}

// Starts at the highest byte, at + 3, and shifts down to the lowest, so the result does not depend
// on the machine's byte order.
std::uint32_t DBaseTableGet32(std::string_view d, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(d[at + static_cast<std::size_t>(i)]);
  return v;
}

void DBaseTablePut16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void DBaseTablePut32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The bytes as text without their zero bytes; blanks are kept.
std::string DBaseTableText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes)
    if (c != '\0') text.push_back(c);
  return text;
}

}  // namespace

void TdBaseFieldDescriptor::WriteTo(std::string& out) const {
  const std::string name = Name.empty() ? std::string(" ") : Name;
  // The name takes exactly 11 bytes: a shorter one is filled up with zero bytes, a longer one is
  // cut.
  for (std::size_t i = 0; i < 11; ++i) out.push_back(i < name.size() ? name[i] : '\0');
  out.push_back(FieldType);
  DBaseTablePut32(out, static_cast<std::uint32_t>(DataAddress));
  out.push_back(static_cast<char>(FieldLength));
  out.push_back(static_cast<char>(DecimalCount));
  // The reserved bytes are interleaved with WorkAreaID and SetFieldsFlag; this order must match
  // the offsets ParseDBaseTable reads, or a table would change when loaded and saved.
  out.push_back(static_cast<char>(Reserved[0]));
  out.push_back(static_cast<char>(Reserved[1]));
  out.push_back(static_cast<char>(WorkAreaID));
  out.push_back(static_cast<char>(Reserved[2]));
  out.push_back(static_cast<char>(Reserved[3]));
  out.push_back(static_cast<char>(SetFieldsFlag));
  for (std::size_t i = 4; i < 12; ++i) out.push_back(static_cast<char>(Reserved[i]));
}

// The pointer leads into Fields and is invalid once that vector is cleared or grows.
TdBaseFieldDescriptor* TdBaseTableObject::GetField(int index) {
  return index >= 1 && index <= DescriptorCount() ? &Fields[static_cast<std::size_t>(index - 1)] : nullptr;
}

const TdBaseFieldDescriptor* TdBaseTableObject::GetField(int index) const {
  return index >= 1 && index <= DescriptorCount() ? &Fields[static_cast<std::size_t>(index - 1)] : nullptr;
}

std::string TdBaseTableObject::FieldName(int index) const {
  const TdBaseFieldDescriptor* field = GetField(index);
  return field ? field->Name : std::string();
}

int TdBaseTableObject::IndexOfField(std::string_view name) const {
  const std::string wanted = UpperTrim(name);
  for (std::size_t i = 0; i < Fields.size(); ++i)
    if (UpperTrim(Fields[i].Name) == wanted) return static_cast<int>(i) + 1;
  return -1;
}

// A missing name gives index -1, which GetField turns into null.
TdBaseFieldDescriptor* TdBaseTableObject::FindField(std::string_view name) { return GetField(IndexOfField(name)); }

// The second check matters after a single-record read: RecordCount may be 500 while the column
// holds one value, and record 7 then answers empty.
std::string TdBaseTableObject::GetValue(int fieldIndex, std::int32_t recordNumber) const {
  const TdBaseFieldDescriptor* field = GetField(fieldIndex);
  if (!field || recordNumber < 1 || recordNumber > RecordCount) return {};
  const auto k = static_cast<std::size_t>(recordNumber - 1);
  return k < field->Values.size() ? field->Values[k] : std::string();
}

// Removes the entry from each column so the columns stay in step. Later records move down by one:
// after record 2 of 3 is deleted, the old record 3 is record 2. Code that deletes in a loop should
// therefore run from the highest number down.
void TdBaseTableObject::DeleteRecord(std::int32_t recordNumber) {
  if (recordNumber < 1 || recordNumber > RecordCount) return;
  const auto k = static_cast<std::size_t>(recordNumber - 1);
  for (TdBaseFieldDescriptor& field : Fields)
    if (k < field.Values.size()) field.Values.erase(field.Values.begin() + static_cast<std::ptrdiff_t>(k));
  --RecordCount;
}

void TdBaseTableObject::AddRecordLines(std::vector<std::string>& lines, std::int32_t recordNumber) const {
  const bool valid = recordNumber >= 1 && recordNumber <= RecordCount;
  for (int i = 1; i <= DescriptorCount(); ++i)
    lines.push_back(FieldName(i) + ": " +
                    (valid ? GetValue(i, recordNumber)
                           : "Record number: " + std::to_string(recordNumber) + " not valid"));
}

// The results are zeroed before the type check, so they are defined even when the answer is false.
// A numeric field without values answers true with all three at 0.
bool TdBaseTableObject::GetNumericStatistics(int fieldIndex, double& minimum, double& maximum,
                                             double& average) const {
  minimum = maximum = average = 0;
  const TdBaseFieldDescriptor* field = GetField(fieldIndex);
  if (!field || field->FieldType != 'N') return false;
  double sum = 0;
  for (std::size_t i = 0; i < field->Values.size(); ++i) {
    // Text that does not convert counts as 0 and takes part in the minimum, the maximum and the
    // average.
    const double v = ShortStrToRealDef(field->Values[i], 0);
    // Seeds both limits from the first value; otherwise the initial 0 would be the minimum of 5
    // and 7.
    if (i == 0) minimum = maximum = v;
    minimum = std::min(minimum, v);
    maximum = std::max(maximum, v);
    sum += v;
  }
  if (!field->Values.empty()) average = sum / static_cast<double>(field->Values.size());
  return true;
}

// The counts and lengths are written as stored, not worked out from Fields, so code that adds or
// removes fields must update them first. Two fields of 10 and 5 bytes need FieldCount 2,
// HeaderLength 32 + 2 * 32 + 1 = 97 and RecordLength 1 + 10 + 5 = 16.
std::string TdBaseTableObject::Serialize() const {
  std::string out;
  out.push_back(static_cast<char>(Version));
  out.push_back(static_cast<char>(UpdateYear));
  out.push_back(static_cast<char>(UpdateMonth));
  out.push_back(static_cast<char>(UpdateDay));
  DBaseTablePut32(out, static_cast<std::uint32_t>(RecordCount));
  DBaseTablePut16(out, static_cast<std::uint16_t>(HeaderLength));
  DBaseTablePut16(out, static_cast<std::uint16_t>(RecordLength));
  for (std::uint8_t b : Reserved) out.push_back(static_cast<char>(b));
  for (const TdBaseFieldDescriptor& field : Fields) field.WriteTo(out);
  out.push_back('\x0D');
  // Bounded both ways, so a negative or too large FieldCount cannot index outside Fields.
  const std::size_t written = std::min<std::size_t>(static_cast<std::size_t>(std::max(FieldCount, 0)), Fields.size());
  for (std::int32_t r = 0; r < RecordCount; ++r) {
    // The deletion flag; a blank marks the record as not deleted.
    out.push_back(' ');
    for (std::size_t f = 0; f < written; ++f) {
      const TdBaseFieldDescriptor& field = Fields[f];
      const std::string empty;
      const std::string& value = static_cast<std::size_t>(r) < field.Values.size() ? field.Values[static_cast<std::size_t>(r)] : empty;
      // Each value fills exactly FieldLength bytes, since records have no separators: in a field
      // of 4, "12" becomes "12" and two blanks, and "12345" becomes "1234". A missing value is
      // written as blanks.
      for (std::size_t i = 0; i < field.FieldLength; ++i) out.push_back(i < value.size() ? value[i] : ' ');
    }
  }
  out.push_back('\x1A');
  return out;
}

bool TdBaseTableObject::SaveToFile(const std::string& fileName, std::string& errorText) const {
  return WriteFileSafely(fileName, Serialize(), errorText);
}

// The checks run in the order of the layout, each one before the reads that depend on it. A
// failure leaves in the table whatever was read up to then, so the caller must look at the answer
// before using it.
bool ParseDBaseTable(std::string_view data, const std::string& fileName, TdBaseTableObject& table,
                     std::int32_t recordNumber, std::string& errorText) {
  table.Clear();
  const auto fail = [&](const std::string& what) {
    errorText = fileName + ": " + what;
    return false;
  };
  if (data.size() < 32) return fail("the header ends after " + std::to_string(data.size()) + " of 32 bytes");
  table.Version = static_cast<std::uint8_t>(data[0]);
  table.UpdateYear = static_cast<std::uint8_t>(data[1]);
  table.UpdateMonth = static_cast<std::uint8_t>(data[2]);
  table.UpdateDay = static_cast<std::uint8_t>(data[3]);
  table.RecordCount = static_cast<std::int32_t>(DBaseTableGet32(data, 4));
  table.HeaderLength = static_cast<std::int16_t>(DBaseTableGet16(data, 8));
  table.RecordLength = static_cast<std::int16_t>(DBaseTableGet16(data, 10));
  for (std::size_t i = 0; i < 20; ++i) table.Reserved[i] = static_cast<std::uint8_t>(data[12 + i]);
  // 33 is the 32-byte header plus the terminator, the length of a table without fields. The value
  // is signed, so a stored length above 32767 reads as negative and is refused here too.
  if (table.HeaderLength < 33)
    return fail("header length " + std::to_string(table.HeaderLength) + " is below 33 bytes");
  if (table.RecordCount < 0) return fail("record count " + std::to_string(table.RecordCount) + " is negative");
  // The count follows from the header length, rounded to the nearest (ties to even).
  table.FieldCount = static_cast<std::int32_t>(std::nearbyint((table.HeaderLength - 33) / 32.0));
  // With HeaderLength 97 there are (97 - 33) / 32 = 2 fields; their descriptors end at byte 96,
  // where the terminator stands, and the first record starts at byte 97.
  const std::size_t fieldsEnd = 32 + 32 * static_cast<std::size_t>(table.FieldCount);
  if (fieldsEnd + 1 > data.size())
    return fail("the file ends inside the " + std::to_string(table.FieldCount) + " field descriptors");
  // Starts at 1 for the deletion flag in front of each record.
  std::size_t recordBytes = 1;
  for (std::int32_t f = 0; f < table.FieldCount; ++f) {
    const std::string_view d = data.substr(32 + 32 * static_cast<std::size_t>(f), 32);
    TdBaseFieldDescriptor field;
    field.Name = DBaseTableText(d.substr(0, 11));
    field.FieldType = d[11];
    field.DataAddress = static_cast<std::int32_t>(DBaseTableGet32(d, 12));
    field.FieldLength = static_cast<std::uint8_t>(d[16]);
    field.DecimalCount = static_cast<std::uint8_t>(d[17]);
    field.Reserved[0] = static_cast<std::uint8_t>(d[18]);
    field.Reserved[1] = static_cast<std::uint8_t>(d[19]);
    field.WorkAreaID = static_cast<std::uint8_t>(d[20]);
    field.Reserved[2] = static_cast<std::uint8_t>(d[21]);
    field.Reserved[3] = static_cast<std::uint8_t>(d[22]);
    field.SetFieldsFlag = static_cast<std::uint8_t>(d[23]);
    for (std::size_t i = 4; i < 12; ++i) field.Reserved[i] = static_cast<std::uint8_t>(d[20 + i]);
    recordBytes += field.FieldLength;
    table.Fields.push_back(std::move(field));
  }
  table.Terminator = static_cast<std::uint8_t>(data[fieldsEnd]);
  const std::size_t recordsStart = fieldsEnd + 1;
  // Goes back through the unsigned type: a stored length of 40000 is held as -25536 in the signed
  // member and becomes 40000 again here.
  const auto recordLength = static_cast<std::size_t>(static_cast<std::uint16_t>(table.RecordLength));
  // Together with the size checks below, this keeps readRecord inside the data. A record longer
  // than its fields is accepted and the surplus bytes are skipped.
  if (recordLength < recordBytes)
    return fail("record length " + std::to_string(recordLength) + " is below the " + std::to_string(recordBytes) +
                " bytes of its fields");
  // Appends one value to each field, so the columns stay equally long; the order of the calls
  // decides the record numbers.
  const auto readRecord = [&](std::size_t at) {
    std::size_t pos = at + 1;  // the deletion flag is read and passed over
    for (TdBaseFieldDescriptor& field : table.Fields) {
      field.Values.push_back(DBaseTableText(data.substr(pos, field.FieldLength)));
      pos += field.FieldLength;
    }
  };
  const std::size_t available = data.size() - recordsStart;
  if (recordNumber <= 0) {
    // Tested by division before memory is reserved, so a false count cannot cause a huge
    // allocation. With 50 bytes left and records of 16, three fit and a count of 4 is refused.
    // Bytes after the last record, such as the end mark, are ignored.
    if (static_cast<std::size_t>(table.RecordCount) > available / std::max<std::size_t>(recordLength, 1))
      return fail("record count " + std::to_string(table.RecordCount) + " runs past the end of the file (" +
                  std::to_string(available / std::max<std::size_t>(recordLength, 1)) + " records present)");
    for (TdBaseFieldDescriptor& field : table.Fields) field.Values.reserve(static_cast<std::size_t>(table.RecordCount));
    for (std::int32_t r = 0; r < table.RecordCount; ++r) readRecord(recordsStart + static_cast<std::size_t>(r) * recordLength);
    return true;
  }
  if (recordNumber > table.RecordCount) return fail("record " + std::to_string(recordNumber) + " is not in the table");
  const std::size_t at = recordsStart + static_cast<std::size_t>(recordNumber - 1) * recordLength;
  // Only the wanted record has to be present; a file cut off after it can still deliver it.
  if (at + recordLength > data.size()) return fail("the file ends inside record " + std::to_string(recordNumber));
  readRecord(at);
  return true;
}

// A folder is refused along with a missing file, because only a regular file passes the first
// check.
bool ReadGeographyFileBytes(const std::string& fileName, std::string& data, std::string& errorText) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) {
    errorText = "Cannot find file " + fileName;
    return false;
  }
  std::ifstream in(fileName, std::ios::binary);
  const auto size = std::filesystem::file_size(fileName, ec);
  if (!in || ec) {
    errorText = "Cannot read file " + fileName;
    return false;
  }
  data.resize(static_cast<std::size_t>(size));
  in.read(data.data(), static_cast<std::streamsize>(size));
  // Fewer bytes than the size announced, as when the file shrinks during the read, count as a
  // failure, so callers do not get a partly filled buffer as success.
  if (static_cast<std::uintmax_t>(in.gcount()) != size) {
    errorText = "Cannot read file " + fileName;
    return false;
  }
  return true;
}

// A null table answers false without touching the error text.
bool ReadDBaseFile(const std::string& fileName, TdBaseTableObject* table, std::int32_t recordNumber,
                   std::string& errorText) {
  std::string data;
  if (!table || !ReadGeographyFileBytes(fileName, data, errorText)) return false;
  return ParseDBaseTable(data, fileName, *table, recordNumber, errorText);
}

// An exact match with the given extension wins; only then is the folder searched without regard to
// case, so "roads.shp" can find "ROADS.DBF". If several names differ only in case, the first one
// the folder listing yields is taken.
std::string ShapeCompanionFileName(const std::string& fileName, std::string_view extension) {
  const std::filesystem::path path(fileName);
  if (!path.has_extension()) return {};
  std::filesystem::path wanted = path;
  wanted.replace_extension(std::string(extension));
  std::error_code ec;
  if (std::filesystem::exists(wanted, ec)) return wanted.string();
  const std::string stem = UpperTrim(wanted.filename().string());
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  // A folder that cannot be opened or read on ends the loop through ec instead of throwing, and
  // the name with the given extension is returned.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (UpperTrim(it->path().filename().string()) == stem) {
      // Answers in the form the caller used: a bare file name stays bare, without the "." folder
      // used for the search.
      return path.has_parent_path() ? it->path().string() : it->path().filename().string();
    }
  return wanted.string();
}

// The name may be the table itself or a file beside it, such as the .shp. The reason for a failure
// is dropped; the caller learns only that there are no lines.
bool ReadDBaseRecordLines(const std::string& fileName, std::int32_t record, std::vector<std::string>& lines) {
  const bool isTable = UpperTrim(std::filesystem::path(fileName).extension().string()) == ".DBF";
  const std::string table = isTable ? fileName : ShapeCompanionFileName(fileName, "dbf");
  TdBaseTableObject object(table);
  std::string error;
  if (table.empty() || !ReadDBaseFile(table, &object, record, error)) return false;
  // Asks for record 1 whatever the record read, because that is where a single-record read puts
  // it. A record of 0 or less loads the whole table and so shows its first record.
  object.AddRecordLines(lines, 1);
  return true;
}

void RegisterShapeFileServices() {
  // The function is handed over as it is, so its signature must stay the one SetOnelineDBaseReader
  // takes.
  SetOnelineDBaseReader(ReadDBaseRecordLines);
  SetKMLExportBlockClasses(KyKMLObjectClasses());
}

}  // namespace ky
