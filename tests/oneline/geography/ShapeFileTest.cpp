// The shapefile and dBase codec: every shape kind written and read back byte for byte,
// the reader's stop at kinds it does not read, refusals of bytes that disagree with their
// counts, the table's text rules, deletion and companion files, and files exchanged with
// an independent shapefile library.
#include <gtest/gtest.h>

#include <shapefil.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "oneline/geography/DBaseTable.h"
#include "oneline/geography/ShapeFile.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

namespace fs = std::filesystem;

// Checks the shapefile and dBase codec by building shapes and tables in memory, turning them into
// bytes, and parsing those bytes or damaged copies of them. MakeShape and EveryKind supply shapes
// whose coordinates follow simple formulas, and SmallTable supplies a table whose values name
// their field and record. ParseError and PutLittle serve the refusal cases, where one field of a
// valid file is changed at a known offset. Tests that need real files work in a folder that is
// emptied first, so nothing from an earlier run can satisfy a check. Shapes, fields and records
// are counted from 1 in this codec's accessors.
fs::path ShapeTestDir(const std::string& name) {
  const fs::path dir = ky::test::TestFolder() / "shapefile" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Point i lies at (base + 1.25 i, -base - 0.5 i), so a caller can work out each expected value. A
// null shape returns early with no coordinates at all. The content length is computed last, once
// the coordinate and part lists are filled.
std::unique_ptr<TShapeFileShape> MakeShape(std::int32_t type, int points, int parts, double base) {
  auto shape = std::make_unique<TShapeFileShape>();
  shape->ShapeType = type;
  if (type == kShapeNull) {
    shape->ContentLength = shape->ComputedContentLength();
    return shape;
  }
  for (int i = 0; i < points; ++i) {
    shape->X.push_back(base + i * 1.25);
    shape->Y.push_back(-base - i * 0.5);
  }
  // The Z kinds carry measures as well, so z implies m. kShapePolygonZ is not in either list, so
  // asking for it would give a shape without Z or M values.
  const bool z = type == kShapePointZ || type == kShapePolyLineZ || type == kShapeMultiPointZ;
  const bool m = z || type == kShapePointM || type == kShapePolyLineM || type == kShapePolygonM || type == kShapeMultiPointM;
  if (z) for (int i = 0; i < points; ++i) shape->Z.push_back(5 + i);
  if (m) for (int i = 0; i < points; ++i) shape->M.push_back(7 + i);
  // The integer division spreads the part starts evenly: 4 points in 2 parts start at 0 and 2, and
  // 5 points in 1 part start at 0.
  for (int p = 0; p < parts; ++p) shape->Parts.push_back(p * points / parts);
  const bool point = type == kShapePoint || type == kShapePointZ || type == kShapePointM;
  if (!point) {
    // Y falls as i grows, so Ymin comes from the last point and Ymax from the first. With base 3
    // and 4 points the box is X 3 to 6.75 and Y -4.5 to -3.
    shape->Xmin = base, shape->Xmax = base + (points - 1) * 1.25;
    shape->Ymin = -base - (points - 1) * 0.5, shape->Ymax = -base;
    // The comma joins both assignments into the single statement the if governs; a semicolon there
    // would set Zmax for every kind. Z runs from 5 to 5 + points - 1, hence 4 + points.
    if (z) shape->Zmin = 5, shape->Zmax = 4 + points;
    if (m) shape->Mmin = 7, shape->Mmax = 6 + points;
  }
  shape->ContentLength = shape->ComputedContentLength();
  return shape;
}

// One shape of every kind the reader knows, under a polyline header.
TShapeFileObject EveryKind() {
  TShapeFileObject file;
  file.FileCode = 9994;
  file.ShapeType = kShapePolyLine;
  file.Xmin = -1, file.Xmax = 20, file.Ymin = -30, file.Ymax = 1;
  const std::vector<std::pair<std::int32_t, std::pair<int, int>>> kinds = {
      {kShapeNull, {0, 0}},          {kShapePoint, {1, 0}},      {kShapePolyLine, {4, 2}},
      {kShapePolygon, {5, 1}},       {kShapeMultiPoint, {3, 0}}, {kShapePointZ, {1, 0}},
      {kShapePolyLineZ, {3, 1}},     {kShapeMultiPointZ, {2, 0}}, {kShapePointM, {1, 0}},
      {kShapePolyLineM, {4, 2}},     {kShapePolygonM, {4, 1}},   {kShapeMultiPointM, {2, 0}}};
  double base = 1;
  // Raising the base for each shape gives the kinds different coordinates, so a record read into
  // the wrong place shows up as a mismatch.
  for (const auto& [type, counts] : kinds) file.AddShape(MakeShape(type, counts.first, counts.second, base++));
  for (auto& shape : file.Shapes) shape->RecordNumber = shape->DBaseRecordIndex;
  return file;
}

// An empty result means the bytes were accepted. A refusal must therefore come with a message,
// because one without text would look like success here.
std::string ParseError(std::string_view bytes) {
  TShapeFileObject file;
  std::string error;
  return ParseShapeFile(bytes, "t.shp", file, error) ? std::string() : error;
}

// Overwrites four bytes in little-endian order. The value goes through an unsigned type so that
// shifting a negative number is well defined: -1 becomes four FF bytes. The caller must keep at +
// 4 within the string, since operator[] does not check it.
void PutLittle(std::string& bytes, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

TEST(ShapeFileTest, EveryKindIsWrittenAndReadBackUnchanged) {
  const TShapeFileObject original = EveryKind();
  const std::string bytes = original.SerializeMain();
  TShapeFileObject read;
  std::string error;
  ASSERT_TRUE(ParseShapeFile(bytes, "every.shp", read, error)) << error;
  ASSERT_EQ(read.ShapeCount(), 12);
  EXPECT_EQ(read.ShapeType, kShapePolyLine);
  // The header counts the file length in 16-bit words, so it is doubled to compare with bytes.
  EXPECT_EQ(read.FileLength * 2, static_cast<std::int32_t>(bytes.size()));
  for (int i = 1; i <= 12; ++i) {
    const TShapeFileShape& a = *original.GetShape(i);
    const TShapeFileShape& b = *read.GetShape(i);
    SCOPED_TRACE(a.GetShapeTypeName());
    EXPECT_EQ(b.ShapeType, a.ShapeType);
    EXPECT_EQ(b.ContentLength, a.ContentLength);
    EXPECT_EQ(b.X, a.X);
    EXPECT_EQ(b.Y, a.Y);
    EXPECT_EQ(b.Z, a.Z);
    EXPECT_EQ(b.M, a.M);
    EXPECT_EQ(b.Parts, a.Parts);
    EXPECT_EQ(b.Xmax, a.Xmax);
    EXPECT_EQ(b.DBaseRecordIndex, i);
  }
  // Writing the parsed file again also covers what the loop does not compare, such as the other
  // box limits.
  EXPECT_EQ(read.SerializeMain(), bytes);
  // A null shape is the 4-byte type alone; a 3D point is written X, Y, Z, M.
  EXPECT_EQ(read.GetShape(1)->ContentLength, 2);
  std::size_t at = 100;
  // Steps over the first five records to reach the sixth, the PointZ. Each takes an 8-byte header
  // plus its content, counted in 16-bit words. The null record is 8 + 2 * 2 = 12 bytes, so the
  // second one starts at 112.
  for (int i = 1; i < 6; ++i) at += 8 + 2 * static_cast<std::size_t>(read.GetShape(i)->ContentLength);
  double values[4];
  // Skips the record header and the 4-byte type. Copying avoids reading doubles from an unaligned
  // address. MakeShape starts Z at 5 and M at 7, so values 2 and 3 show which of them comes first.
  std::memcpy(values, bytes.data() + at + 8 + 4, sizeof values);
  EXPECT_EQ(values[2], 5.0);
  EXPECT_EQ(values[3], 7.0);
  EXPECT_EQ(read.GetShape(3)->GetShapeTypeName(), "Polyline");
  EXPECT_EQ(ShapeTypeName(31), "");
}

TEST(ShapeFileTest, UnreadKindStopsTheReadKeepingEarlierShapes) {
  TShapeFileObject file = EveryKind();
  // MakeShape fills no Z or M for a PolygonZ, so the shape is built as a PolyLineZ and relabelled
  // afterwards.
  auto polygonZ = MakeShape(kShapePolyLineZ, 3, 1, 9);
  polygonZ->ShapeType = kShapePolygonZ;
  // Placed after the null, point, polyline and polygon shapes, so four are kept. The multipoint
  // and the others behind it are kinds the reader knows, yet they are not reached. The parse still
  // reports success.
  file.Shapes.insert(file.Shapes.begin() + 4, std::move(polygonZ));
  TShapeFileObject read;
  std::string error;
  ASSERT_TRUE(ParseShapeFile(file.SerializeMain(), "stop.shp", read, error)) << error;
  EXPECT_EQ(read.ShapeCount(), 4);
  // A header length of 50 words holds no records.
  std::string empty = TShapeFileObject().SerializeMain();
  // The same object held four shapes a moment ago, so a count of 0 also shows that a parse drops
  // what was there before.
  ASSERT_TRUE(ParseShapeFile(empty, "empty.shp", read, error)) << error;
  EXPECT_EQ(read.ShapeCount(), 0);
}

TEST(ShapeFileTest, BytesThatDisagreeWithTheirCountsAreRefused) {
  TShapeFileObject file;
  file.FileCode = 9994;
  file.ShapeType = kShapePolyLine;
  file.AddShape(MakeShape(kShapePolyLine, 4, 2, 1));
  const std::string good = file.SerializeMain();
  // The undamaged file has to pass first, otherwise the refusals below would prove nothing about
  // the changed bytes.
  ASSERT_EQ(ParseError(good), "");
  // The polyline's counts: type at 108, box to 144, NumParts at 144, NumPoints at 148, parts at 152.
  struct Case {
    const char* name;
    std::size_t at;
    std::int32_t value;
    const char* expected;
  };
  // The large counts would wrap in 32-bit size arithmetic: 0x40000000 parts of 4 bytes make 2^32,
  // which becomes 0 and would seem to fit. With 4 points the valid part starts are 0 to 3, so 4 is
  // the smallest index past the end.
  const Case cases[] = {
      {"NumPoints 2^31", 148, static_cast<std::int32_t>(0x80000000u), "NumPoints -2147483648"},
      {"NumPoints 2^31-1", 148, 0x7FFFFFFF, "NumPoints 2147483647"},
      {"NumParts huge", 144, 0x40000000, "NumParts 1073741824"},
      {"part index past NumPoints", 156, 4, "part index 4 lies past NumPoints 4"},
      {"negative part index", 152, -1, "part index -1"},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    PutLittle(bad, c.at, c.value);
    EXPECT_NE(ParseError(bad).find(c.expected), std::string::npos) << c.name << ": " << ParseError(bad);
  }
  std::string code = good;
  // The file code is stored big-endian, so byte 3 is its lowest: 9994 is 0x270A and becomes
  // 0x2701, or 9985.
  code[3] = 1;
  EXPECT_NE(ParseError(code).find("file code"), std::string::npos);
  // A content length past the end.
  std::string length = good;
  // The first record's content length occupies bytes 104 to 107 in big-endian order. Changing its
  // highest byte turns a small length into one of about two thousand million words.
  length[104] = 0x7F;
  EXPECT_NE(ParseError(length).find("content length"), std::string::npos);
  // Cut anywhere: every shorter file is refused.
  const std::string every = EveryKind().SerializeMain();
  // Includes the empty file and cuts that fall exactly between two records. In those the remaining
  // records are whole, and only the length stated in the header shows that something is gone.
  for (std::size_t n = 0; n < every.size(); ++n)
    ASSERT_NE(ParseError(std::string_view(every).substr(0, n)), "") << "cut at " << n;
}

// Deletes the same two shapes from two objects. The parsed one carries a real file length to
// check, and the one built here carries a filled table.
TEST(ShapeFileTest, DeletingMarkedShapesKeepsTableAndLengthsConsistent) {
  TShapeFileObject file;
  file.FileCode = 9994;
  file.ShapeType = kShapePoint;
  TdBaseTableObject& table = *file.Table();
  table.Fields.push_back({});
  table.Fields[0].Name = "NAME";
  table.Fields[0].FieldLength = 4;
  for (int i = 1; i <= 5; ++i) {
    // These numbers do not survive the round trip: the parsed shapes are numbered by position,
    // which is why 1, 3 and 5 are expected below and not 10, 30 and 50.
    file.AddShape(MakeShape(kShapePoint, 1, 0, i)).RecordNumber = 10 * i;
    table.Fields[0].Values.push_back("r" + std::to_string(i));
  }
  table.RecordCount = 5;
  TShapeFileObject read;
  std::string error;
  ASSERT_TRUE(ParseShapeFile(file.SerializeMain(), "five.shp", read, error));
  const std::int32_t before = read.FileLength;
  read.GetShape(2)->DeleteMark = true;
  read.GetShape(4)->DeleteMark = true;
  file.GetShape(2)->DeleteMark = file.GetShape(4)->DeleteMark = true;
  read.DeleteMarkedShapes();
  file.DeleteMarkedShapes();
  ASSERT_EQ(read.ShapeCount(), 3);
  // A point record is a 4-word header plus 10 words of content (4 + 8 + 8 bytes), so two deleted
  // records shorten the file by 28 words.
  EXPECT_EQ(read.FileLength, before - 2 * (10 + 4));
  const std::int32_t numbers[] = {1, 3, 5};
  for (int i = 1; i <= 3; ++i) {
    // Deletion renumbers the table index without gaps, so it keeps matching the shortened table,
    // while the record number stays as it was read.
    EXPECT_EQ(read.GetShape(i)->DBaseRecordIndex, i);
    EXPECT_EQ(read.GetShape(i)->RecordNumber, numbers[i - 1]);
  }
  EXPECT_EQ(table.RecordCount, 3);
  // The arguments are field, then record. Row 2 went with its shape, so the old third row is now
  // the second.
  EXPECT_EQ(table.GetValue(1, 2), "r3");
  EXPECT_EQ(read.FindShapeByRecordNumber(5), read.GetShape(3));
  EXPECT_EQ(read.FindShapeByRecordNumber(2), nullptr);
}

// Each value is the first two letters of the field name and the record number, such as "CO3", and
// is shorter than its field so that padding shows. The lengths are set by hand and must follow the
// fields: 32 + 4 * 32 + 1 = 161 header bytes, and 1 flag byte + 23 = 24 per record.
TdBaseTableObject SmallTable() {
  TdBaseTableObject table;
  table.RecordCount = 5;
  const struct {
    const char* name;
    char type;
    std::uint8_t length;
  } fields[] = {{"NAME", 'C', 5}, {"WHEN", 'D', 8}, {"RATIO", 'F', 6}, {"COUNT", 'N', 4}};
  for (const auto& f : fields) {
    TdBaseFieldDescriptor field;
    field.Name = f.name;
    field.FieldType = f.type;
    field.FieldLength = f.length;
    for (int r = 1; r <= 5; ++r) field.Values.push_back(std::string(f.name).substr(0, 2) + std::to_string(r));
    table.Fields.push_back(field);
  }
  table.FieldCount = 4;
  table.HeaderLength = 32 * 4 + 33;
  table.RecordLength = 1 + 5 + 8 + 6 + 4;
  return table;
}

TEST(DBaseTableTest, TextRulesAndRecordAccess) {
  TdBaseTableObject table = SmallTable();
  // With a width of 5, "ab" must be padded with blanks and "abcdefgh" cut to "abcde". The
  // 12-letter field name below must lose its last letter, as a name has 11 bytes.
  table.Fields[0].Values[0] = "ab";
  table.Fields[0].Values[1] = "abcdefgh";
  table.Fields[1].Name = "ABCDEFGHIJKL";
  const std::string bytes = table.Serialize();
  EXPECT_EQ(bytes.back(), '\x1A');
  EXPECT_EQ(std::string(bytes.data() + 64, 11), std::string("ABCDEFGHIJK"));
  // The explicit length is needed because a string built from the literal alone would end at its
  // first zero byte.
  EXPECT_EQ(std::string(bytes.data() + 32, 11), std::string("NAME\0\0\0\0\0\0\0", 11));
  TdBaseTableObject read;
  std::string error;
  // A record argument of 0 reads the whole table; a positive one, as further down, loads just that
  // record.
  ASSERT_TRUE(ParseDBaseTable(bytes, "t.dbf", read, 0, error)) << error;
  ASSERT_EQ(read.FieldCount, 4);
  EXPECT_EQ(read.GetValue(1, 1), "ab   ");
  EXPECT_EQ(read.GetValue(1, 2), "abcde");
  EXPECT_EQ(read.FieldName(2), "ABCDEFGHIJK");
  EXPECT_EQ(read.IndexOfField("  name "), 1);
  EXPECT_EQ(read.Serialize(), TdBaseTableObject(read).Serialize());
  // One record alone.
  ASSERT_TRUE(ParseDBaseTable(bytes, "t.dbf", read, 3, error)) << error;
  for (const TdBaseFieldDescriptor& field : read.Fields) EXPECT_EQ(field.Values.size(), 1u);
  EXPECT_EQ(read.Fields[3].Values[0], "CO3 ");
  EXPECT_FALSE(ParseDBaseTable(bytes, "t.dbf", read, 6, error));
  std::vector<std::string> lines;
  // The refused parse just before still leaves the first field's name available, and an invalid
  // record number is reported in the line's text.
  read.AddRecordLines(lines, 9);
  EXPECT_EQ(lines[0], "NAME: Record number: 9 not valid");
  // Statistics of an 'N' field; deleting outside the records changes nothing.
  TdBaseTableObject stats = SmallTable();
  // Text that is no number counts as 0, so the values are 1, 3 and 0: the lowest is 0 and the
  // average 4/3. The divisor is the three values present, not the record count of 5.
  stats.Fields[3].Values = {"1", " 3", "x"};
  double lo = 0, hi = 0, avg = 0;
  ASSERT_TRUE(stats.GetNumericStatistics(4, lo, hi, avg));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 3);
  EXPECT_DOUBLE_EQ(avg, 4.0 / 3);
  EXPECT_FALSE(stats.GetNumericStatistics(1, lo, hi, avg));
  stats.DeleteRecord(0);
  stats.DeleteRecord(6);
  EXPECT_EQ(stats.RecordCount, 5);
}

TEST(DBaseTableTest, HeaderAndCountsThatDoNotFitAreRefused) {
  const std::string good = SmallTable().Serialize();
  TdBaseTableObject read;
  std::string error;
  ASSERT_TRUE(ParseDBaseTable(good, "t.dbf", read, 0, error));
  const auto refuse = [&](std::string bytes, const char* expected) {
    const bool ok = ParseDBaseTable(bytes, "t.dbf", read, 0, error);
    EXPECT_FALSE(ok) << expected;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  };
  std::string header = good;
  // The smallest possible header is 32 bytes plus one terminator byte, so 32 is the first length
  // too short.
  header[8] = 32, header[9] = 0;
  refuse(header, "header length 32 is below 33");
  std::string count = good;
  // The table is 161 + 5 * 24 + 1 = 282 bytes long, while six records would need 161 + 6 * 24 =
  // 305.
  count[4] = 6;
  refuse(count, "record count 6 runs past the end");
  std::string huge = good;
  // Byte 7 is the highest of the count, giving 2130706437 records. Multiplied by 24 this exceeds
  // 32 bits, so the check must not wrap.
  huge[7] = 0x7F;
  refuse(huge, "runs past the end");
  std::string record = good;
  record[10] = 3, record[11] = 0;
  refuse(record, "record length 3 is below");
  // The loop stops short of the cut that removes just the final 0x1A byte, so a table lacking that
  // marker is not required to be refused.
  for (std::size_t n = 0; n + 1 < good.size(); ++n)
    ASSERT_FALSE(ParseDBaseTable(std::string_view(good).substr(0, n), "t.dbf", read, 0, error)) << "cut at " << n;
  // Header lengths round to the nearest field count: 97 holds 2 fields, 33 none.
  TdBaseTableObject none;
  none.HeaderLength = 33;
  none.RecordLength = 1;
  ASSERT_TRUE(ParseDBaseTable(none.Serialize(), "t.dbf", read, 0, error)) << error;
  EXPECT_EQ(read.FieldCount, 0);
}

TEST(ShapeFileTest, SavingWritesTheCompanionsFoundWhateverTheirCase) {
  const fs::path dir = ShapeTestDir("save");
  TShapeFileObject file;
  file.FileCode = 9994;
  file.ShapeType = kShapePoint;
  file.AddShape(MakeShape(kShapePoint, 1, 0, 2));
  *file.Table() = SmallTable();
  // The table still holds five values per field, but one record is declared, to match the single
  // shape.
  file.Table()->RecordCount = 1;
  std::string error;
  ASSERT_TRUE(file.SaveToFile((dir / "map.shp").string(), error)) << error;
  for (const char* name : {"map.shp", "map.dbf", "map.shx"}) EXPECT_TRUE(fs::exists(dir / name)) << name;
  // Where file names are case-sensitive, opening "map.dbf" directly would now fail, so the reader
  // has to find the companion by comparing names without case.
  fs::rename(dir / "map.dbf", dir / "MAP.DBF");
  TShapeFileObject read;
  ASSERT_TRUE(ReadShapeFile((dir / "map.shp").string(), &read, error)) << error;
  EXPECT_EQ(read.Table()->GetValue(1, 1), "NA1  ");
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadDBaseRecordLines((dir / "MAP.DBF").string(), 1, lines));
  EXPECT_EQ(lines[0], "NAME: NA1  ");
  EXPECT_FALSE(ReadShapeFile((dir / "none.shp").string(), &read, error));
}

// The sample set under tests/data/geography is what the writer writes (KY_WRITE_SAMPLES=1
// writes it again): three capitals as points with their names.
TEST(ShapeFileTest, TheSampleSetIsWhatTheWriterWrites) {
  TShapeFileObject file;
  file.FileCode = 9994;
  file.ShapeType = kShapePoint;
  const struct {
    const char* name;
    double lon, lat;
  } capitals[] = {{"Montgomery", -86.3006, 32.3668}, {"Atlanta", -84.3880, 33.7490}, {"Nashville", -86.7816, 36.1627}};
  TdBaseTableObject& table = *file.Table();
  // The date is part of the table compared byte for byte below, so it is a constant and must agree
  // with the stored sample.
  table.UpdateYear = 127, table.UpdateMonth = 1, table.UpdateDay = 1;
  table.Fields.resize(1);
  table.Fields[0].Name = "NAME";
  table.Fields[0].FieldLength = 20;
  for (const auto& c : capitals) {
    auto shape = MakeShape(kShapePoint, 1, 0, 0);
    // Replacing the coordinates leaves the content length valid, since the shape is still a single
    // point.
    shape->X = {c.lon};
    shape->Y = {c.lat};
    file.AddShape(std::move(shape)).RecordNumber = file.ShapeCount();
    table.Fields[0].Values.push_back(c.name);
  }
  table.RecordCount = 3, table.FieldCount = 1, table.HeaderLength = 65, table.RecordLength = 21;
  file.Xmin = -86.7816, file.Xmax = -84.3880, file.Ymin = 32.3668, file.Ymax = 36.1627;
  const fs::path sample = fs::path(KY_TEST_DATA_DIR) / "geography" / "capitals.shp";
  std::string error;
  // After a rewrite the comparisons below read the files just written. Any change to the names,
  // coordinates or date above needs such a run, or the stored sample no longer matches.
  if (const char* write = std::getenv("KY_WRITE_SAMPLES"); write && *write == '1') {
    ASSERT_TRUE(file.SaveToFile(sample.string(), error)) << error;
  }
  TShapeFileObject read;
  ASSERT_TRUE(ReadShapeFile(sample.string(), &read, error)) << error;
  EXPECT_EQ(read.SerializeMain(), file.SerializeMain());
  EXPECT_EQ(read.SerializeIndex(), file.SerializeIndex());
  EXPECT_EQ(read.Table()->Serialize(), table.Serialize());
  EXPECT_EQ(read.Table()->GetValue(1, 3), "Nashville           ");
}

// Files exchanged with an independent implementation of the format.
TEST(ShapeFileTest, FilesExchangeWithAnIndependentLibrary) {
  const fs::path dir = ShapeTestDir("exchange");
  TShapeFileObject file;
  file.FileCode = 9994;
  file.ShapeType = kShapePolyLine;
  file.AddShape(MakeShape(kShapePolyLine, 4, 2, 3));
  file.AddShape(MakeShape(kShapePolyLine, 2, 1, 8));
  file.Xmin = 3, file.Xmax = 9.25, file.Ymin = -9.5, file.Ymax = -3;
  TdBaseTableObject& table = *file.Table();
  table.RecordCount = 2;
  table.FieldCount = 2;
  table.HeaderLength = 32 * 2 + 33;
  table.RecordLength = 1 + 10 + 24;
  table.Fields.resize(2);
  table.Fields[0].Name = "NAME";
  table.Fields[0].FieldLength = 10;
  table.Fields[0].Values = {"Alpha", "Beta"};
  table.Fields[1].Name = "VALUE";
  table.Fields[1].FieldType = 'N';
  table.Fields[1].FieldLength = 24;
  table.Fields[1].DecimalCount = 8;
  table.Fields[1].Values = {"12345.6789", "-0.5"};
  std::string error;
  const std::string ours = (dir / "ours.shp").string();
  ASSERT_TRUE(file.SaveToFile(ours, error)) << error;

  SHPHandle shp = SHPOpen(ours.c_str(), "rb");
  ASSERT_NE(shp, nullptr);
  int count = 0, type = 0;
  double lo[4], hi[4];
  SHPGetInfo(shp, &count, &type, lo, hi);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(type, SHPT_ARC);
  for (int i = 0; i < count; ++i) {
    SHPObject* o = SHPReadObject(shp, i);
    ASSERT_NE(o, nullptr);
    // The library counts shapes from 0 and GetShape from 1, hence i + 1. Coordinates are compared
    // exactly because they are stored as binary doubles and never pass through text.
    const TShapeFileShape& s = *file.GetShape(i + 1);
    EXPECT_EQ(o->nVertices, s.NumPoints());
    EXPECT_EQ(o->nParts, s.NumParts());
    for (int v = 0; v < o->nVertices; ++v) {
      EXPECT_EQ(o->padfX[v], s.X[static_cast<std::size_t>(v)]);
      EXPECT_EQ(o->padfY[v], s.Y[static_cast<std::size_t>(v)]);
    }
    for (int p = 0; p < o->nParts; ++p) EXPECT_EQ(o->panPartStart[p], s.Parts[static_cast<std::size_t>(p)]);
    SHPDestroyObject(o);
  }
  SHPClose(shp);
  DBFHandle dbf = DBFOpen((dir / "ours.dbf").string().c_str(), "rb");
  ASSERT_NE(dbf, nullptr);
  EXPECT_EQ(DBFGetRecordCount(dbf), 2);
  EXPECT_EQ(DBFGetFieldCount(dbf), 2);
  // The library takes record, then field, both from 0, so this is the second record's name. It
  // also strips the padding that GetValue keeps.
  EXPECT_STREQ(DBFReadStringAttribute(dbf, 1, 0), "Beta");
  EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(dbf, 0, 1), 12345.6789);
  DBFClose(dbf);

  // Its files in ours: points with a table.
  const std::string theirs = (dir / "theirs.shp").string();
  SHPHandle out = SHPCreate(theirs.c_str(), SHPT_POINTZ);
  const double xs[] = {1.5, -2.25}, ys[] = {3.0, 4.5}, zs[] = {5, 6};
  for (int i = 0; i < 2; ++i) {
    SHPObject* o = SHPCreateSimpleObject(SHPT_POINTZ, 1, &xs[i], &ys[i], &zs[i]);
    // A shape number of -1 appends the shape as a new record.
    SHPWriteObject(out, -1, o);
    SHPDestroyObject(o);
  }
  // The library brings the header up to date on closing, so both this file and the table must be
  // closed before ReadShapeFile opens them.
  SHPClose(out);
  DBFHandle table2 = DBFCreate((dir / "theirs.dbf").string().c_str());
  DBFAddField(table2, "LABEL", FTString, 8, 0);
  DBFAddField(table2, "KV", FTDouble, 12, 3);
  DBFWriteStringAttribute(table2, 0, 0, "one");
  DBFWriteDoubleAttribute(table2, 0, 1, 138.0);
  DBFWriteStringAttribute(table2, 1, 0, "two");
  DBFWriteDoubleAttribute(table2, 1, 1, 69.5);
  DBFClose(table2);
  TShapeFileObject read;
  ASSERT_TRUE(ReadShapeFile(theirs, &read, error)) << error;
  ASSERT_EQ(read.ShapeCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const TShapeFileShape& s = *read.GetShape(i + 1);
    EXPECT_EQ(s.ShapeType, kShapePointZ);
    EXPECT_EQ(s.X[0], xs[i]);
    EXPECT_EQ(s.Y[0], ys[i]);
    EXPECT_EQ(s.Z[0], zs[i]);
  }
  EXPECT_EQ(read.Table()->GetValue(1, 2), "two     ");
  // The number is stored as text in a field 12 wide; stod skips any leading blanks.
  EXPECT_DOUBLE_EQ(std::stod(read.Table()->GetValue(2, 1)), 138.0);
}

}  // namespace
}  // namespace ky
