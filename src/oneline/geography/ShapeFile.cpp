/*
 * Turns the bytes of a shapefile into shape objects and back, and shifts, scales, projects and
 * prunes the shapes in between. ReadShapeFile loads the bytes, ParseShapeFile walks the records
 * with a bounds-checked cursor, and AddShape gives each shape its owner and its row number in the
 * attribute table. Shape k and table row k belong together, so a deletion addresses both and then
 * renumbers. Saving computes record lengths afresh from the point arrays and writes the main file,
 * then the table, then the index. Lengths and offsets count 16-bit words, not bytes.
 */
#include "oneline/geography/ShapeFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>

#include "foundation/Geometry.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/CaptionLookup.h"
#include "oneline/OnelineWindow.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Groups the type codes by record layout: polygons share PolyLine because both hold a box, parts
// and points. Null also stands for every code without a layout here, so IsReadableShapeType has to
// test kShapeNull separately.
enum class TShapeFileKind { Null, Point, MultiPoint, PolyLine };

TShapeFileKind ShapeFileKindOf(std::int32_t code) {
  switch (code) {
    case kShapePoint: case kShapePointZ: case kShapePointM: return TShapeFileKind::Point;
    case kShapeMultiPoint: case kShapeMultiPointZ: case kShapeMultiPointM: return TShapeFileKind::MultiPoint;
    case kShapePolyLine: case kShapePolygon: case kShapePolyLineZ: case kShapePolyLineM: case kShapePolygonM:
      return TShapeFileKind::PolyLine;
    default: return TShapeFileKind::Null;
  }
}

bool ShapeFileHasZ(std::int32_t code) {
  return code == kShapePointZ || code == kShapePolyLineZ || code == kShapeMultiPointZ;
}

// Z types count as M types because their records may carry measures after the Z values. Whether a
// particular shape has them is told by its HasMeasures.
bool ShapeFileHasM(std::int32_t code) {
  return ShapeFileHasZ(code) || code == kShapePointM || code == kShapePolyLineM || code == kShapePolygonM ||
         code == kShapeMultiPointM;
}

// Bounds-checked reading of one span of bytes; every read past its end fails.
class TShapeFileCursor {
 public:
  TShapeFileCursor(std::string_view data, std::size_t at) : data_(data), at_(at) {}
  // A position past the end counts as nothing left; a plain subtraction would wrap to a huge
  // unsigned number and let reads through.
  std::size_t Left() const { return at_ <= data_.size() ? data_.size() - at_ : 0; }
  std::size_t At() const { return at_; }
  // The value is built byte by byte, so the byte order of the machine does not matter: 00 00 27 0A
  // gives 9994. A failed read changes neither v nor the position, which lets a caller skip some
  // checks when a later, larger read is checked.
  bool Big32(std::int32_t& v) {
    if (Left() < 4) return false;
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u = (u << 8) | static_cast<std::uint8_t>(data_[at_ + static_cast<std::size_t>(i)]);
    v = static_cast<std::int32_t>(u);
    at_ += 4;
    return true;
  }
  bool Little32(std::int32_t& v) {
    if (Left() < 4) return false;
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<std::uint8_t>(data_[at_ + static_cast<std::size_t>(i)]);
    v = static_cast<std::int32_t>(u);
    at_ += 4;
    return true;
  }
  // The bits are assembled as an integer first and then copied with memcpy, which reinterprets
  // them without breaking aliasing rules.
  bool Double(double& v) {
    if (Left() < 8) return false;
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | static_cast<std::uint8_t>(data_[at_ + static_cast<std::size_t>(i)]);
    std::memcpy(&v, &u, sizeof v);
    at_ += 8;
    return true;
  }
  bool Doubles(std::vector<double>& out, std::size_t n) {
    // Dividing the bytes left, rather than multiplying n by 8, cannot overflow, and the vector
    // grows only after the data is known to be there.
    if (Left() / 8 < n) return false;
    out.resize(n);
    for (double& v : out) Double(v);
    return true;
  }

 private:
  std::string_view data_;
  std::size_t at_;
};

// Big-endian output serves the file code, file length and record headers; everything from the
// version and shape type onward in the header, and all record contents, is little-endian.
void ShapeFilePutBig(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void ShapeFilePutLittle(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void ShapeFilePutDouble(std::string& out, double v) {
  std::uint64_t u = 0;
  std::memcpy(&u, &v, sizeof v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Reads the contents after the shape type of one record (bounded by its content length).
bool ShapeFileReadContents(TShapeFileCursor& in, TShapeFileShape& shape, std::string& why) {
  // The caller must have read the type code into the shape already, since it decides the layout
  // followed here.
  const std::int32_t code = shape.ShapeType;
  const TShapeFileKind kind = ShapeFileKindOf(code);
  const bool hasZ = ShapeFileHasZ(code);
  const bool hasM = ShapeFileHasM(code);
  const auto cut = [&why](const char* what) {
    why = std::string("the record ends inside its ") + what;
    return false;
  };
  if (kind == TShapeFileKind::Null) return true;
  // A point record has no box and no counts, just the coordinates followed by the optional values.
  if (kind == TShapeFileKind::Point) {
    shape.X.resize(1);
    shape.Y.resize(1);
    if (!in.Double(shape.X[0]) || !in.Double(shape.Y[0])) return cut("coordinates");
    if (hasZ) {
      shape.Z.resize(1);
      if (!in.Double(shape.Z[0])) return cut("Z value");
    }
    if (hasM) {
      // A Z point may end after its Z value, which means no measure. For an M point the measure is
      // mandatory, so HasMeasures is set and a short record fails.
      shape.HasMeasures = !hasZ || in.Left() >= 8;
      if (shape.HasMeasures) {
        shape.M.resize(1);
        if (!in.Double(shape.M[0])) return cut("M value");
      }
    }
    return true;
  }
  if (!in.Double(shape.Xmin) || !in.Double(shape.Ymin) || !in.Double(shape.Xmax) || !in.Double(shape.Ymax))
    return cut("box");
  std::int32_t numParts = 0;
  std::int32_t numPoints = 0;
  if (kind == TShapeFileKind::PolyLine && !in.Little32(numParts)) return cut("part count");
  if (!in.Little32(numPoints)) return cut("point count");
  // Counts are checked against the bytes left before any array is resized, so a damaged count
  // cannot cause a huge allocation. For an 80-byte polyline with one part and two points, 36 bytes
  // are left here: 1 is within 36 / 4 = 9, and 2 is within (36 - 4) / 16 = 2.
  if (numParts < 0 || static_cast<std::size_t>(numParts) > in.Left() / 4) {
    why = "NumParts " + std::to_string(numParts) + " does not fit the record";
    return false;
  }
  if (numPoints < 0 || static_cast<std::size_t>(numPoints) > (in.Left() - 4 * static_cast<std::size_t>(numParts)) / 16) {
    why = "NumPoints " + std::to_string(numPoints) + " does not fit the record";
    return false;
  }
  shape.Parts.resize(static_cast<std::size_t>(numParts));
  for (std::int32_t& part : shape.Parts) {
    // The result needs no test because the count check above has already proved that all part
    // indexes and points fit. A record with parts but zero points is refused, as no index can then
    // be below NumPoints.
    in.Little32(part);
    if (part < 0 || part >= numPoints) {
      why = "part index " + std::to_string(part) + " lies past NumPoints " + std::to_string(numPoints);
      return false;
    }
  }
  const auto n = static_cast<std::size_t>(numPoints);
  shape.X.resize(n);
  shape.Y.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    in.Double(shape.X[i]);
    in.Double(shape.Y[i]);
  }
  if (hasZ && (!in.Double(shape.Zmin) || !in.Double(shape.Zmax) || !in.Doubles(shape.Z, n))) return cut("Z values");
  if (hasM) {
    // The measures of a Z record are optional: the content length says whether they are there.
    shape.HasMeasures = !hasZ || in.Left() > 0;
    // Once any bytes remain in a Z record they must hold the full measure block; a partial block
    // is an error rather than a shape without measures.
    if (shape.HasMeasures && (!in.Double(shape.Mmin) || !in.Double(shape.Mmax) || !in.Doubles(shape.M, n)))
      return cut("M values");
  }
  return true;
}

// Writes exactly 100 bytes, the 50 words that every length and offset calculation starts from. The
// bounds are taken from the object as they stand, so they must be current before saving.
void ShapeFileWriteHeader(std::string& out, const TShapeFileObject& f, std::int32_t fileLength) {
  ShapeFilePutBig(out, 9994);
  for (int i = 0; i < 5; ++i) ShapeFilePutBig(out, 0);
  ShapeFilePutBig(out, fileLength);
  ShapeFilePutLittle(out, 1000);
  ShapeFilePutLittle(out, f.ShapeType);
  for (double v : {f.Xmin, f.Ymin, f.Xmax, f.Ymax, f.Zmin, f.Zmax, f.Mmin, f.Mmax}) ShapeFilePutDouble(out, v);
}

void ShapeFileShowNoExtension() {
  KyShowMessage(GetMsgText("GISDataDlg", "KYS_Msg_extensionnotfoundinfilenamepleaseincludeshp"), false);
}

}  // namespace

// An unknown code gives an empty name, which ParseShapeFile uses to leave out the parentheses in
// its log message. A type can have a name here and still not be readable: kShapePolygonZ is named
// but has no record layout above.
std::string ShapeTypeName(std::int32_t code) {
  switch (code) {
    case kShapeNull: return "Null Shape";
    case kShapePoint: return "Point";
    case kShapePolyLine: return "Polyline";
    case kShapePolygon: return "Polygon";
    case kShapeMultiPoint: return "MultiPoint";
    case kShapePointZ: return "3D Point";
    case kShapePolyLineZ: return "3D Polyline";
    case kShapePolygonZ: return "3D Polygon";
    case kShapeMultiPointZ: return "3D MultiPoint";
    case kShapePointM: return "Point with Measure";
    case kShapePolyLineM: return "Polyline with Measure";
    case kShapePolygonM: return "Polygon with Measure";
    case kShapeMultiPointM: return "MultiPoint with Measure";
    default: return {};
  }
}

bool IsReadableShapeType(std::int32_t code) {
  return code == kShapeNull || ShapeFileKindOf(code) != TShapeFileKind::Null;
}

// Must count exactly what WriteTo emits, since record headers and index offsets rely on it. A
// polyline with one part and two points takes 4 + 32 + 4 + 32 + 4 + 4 = 80 bytes, so 40 words. The
// eight-byte record header is not included.
std::int32_t TShapeFileShape::ComputedContentLength() const {
  const TShapeFileKind kind = ShapeFileKindOf(ShapeType);
  const bool hasZ = ShapeFileHasZ(ShapeType);
  const bool hasM = ShapeFileHasM(ShapeType) && HasMeasures;
  std::size_t bytes = 4;
  const std::size_t n = X.size();
  if (kind == TShapeFileKind::Point) {
    bytes += 16 + (hasZ ? 8 : 0) + (hasM ? 8 : 0);
  } else if (kind != TShapeFileKind::Null) {
    bytes += 32 + 4 + 16 * n;
    if (kind == TShapeFileKind::PolyLine) bytes += 4 + 4 * Parts.size();
    if (hasZ) bytes += 16 + 8 * n;
    if (hasM) bytes += 16 + 8 * n;
  }
  return static_cast<std::int32_t>(bytes / 2);
}

void TShapeFileShape::WriteTo(std::string& out) const {
  ShapeFilePutLittle(out, ShapeType);
  const TShapeFileKind kind = ShapeFileKindOf(ShapeType);
  if (kind == TShapeFileKind::Null) return;
  const bool hasZ = ShapeFileHasZ(ShapeType);
  const bool hasM = ShapeFileHasM(ShapeType) && HasMeasures;
  // Fills missing values with 0, so the record keeps the length computed from the number of X
  // values even when Y, Z or M is shorter.
  const auto at = [](const std::vector<double>& v, std::size_t i) { return i < v.size() ? v[i] : 0.0; };
  if (kind == TShapeFileKind::Point) {
    ShapeFilePutDouble(out, at(X, 0));
    ShapeFilePutDouble(out, at(Y, 0));
    if (hasZ) ShapeFilePutDouble(out, at(Z, 0));
    if (hasM) ShapeFilePutDouble(out, at(M, 0));
    return;
  }
  for (double v : {Xmin, Ymin, Xmax, Ymax}) ShapeFilePutDouble(out, v);
  if (kind == TShapeFileKind::PolyLine) ShapeFilePutLittle(out, NumParts());
  ShapeFilePutLittle(out, NumPoints());
  for (std::int32_t part : Parts) ShapeFilePutLittle(out, part);
  for (std::size_t i = 0; i < X.size(); ++i) {
    ShapeFilePutDouble(out, X[i]);
    ShapeFilePutDouble(out, at(Y, i));
  }
  if (hasZ) {
    ShapeFilePutDouble(out, Zmin);
    ShapeFilePutDouble(out, Zmax);
    for (std::size_t i = 0; i < X.size(); ++i) ShapeFilePutDouble(out, at(Z, i));
  }
  if (hasM) {
    ShapeFilePutDouble(out, Mmin);
    ShapeFilePutDouble(out, Mmax);
    for (std::size_t i = 0; i < X.size(); ++i) ShapeFilePutDouble(out, at(M, i));
  }
}

// The box moves by the same amounts as the points, so it stays right without being recomputed.
// Part indexes refer to positions in the arrays and are not affected.
void TShapeFileShape::Shift(double dX, double dY, double dZ, double dM) {
  Xmin += dX, Xmax += dX, Ymin += dY, Ymax += dY, Zmin += dZ, Zmax += dZ, Mmin += dM, Mmax += dM;
  for (double& v : X) v += dX;
  for (double& v : Y) v += dY;
  for (double& v : Z) v += dZ;
  for (double& v : M) v += dM;
}

// Minimum and maximum keep their order only with factors that are not negative, as the box is
// multiplied and not recomputed.
void TShapeFileShape::Scale(double fX, double fY, double fZ, double fM) {
  Xmin *= fX, Xmax *= fX, Ymin *= fY, Ymax *= fY, Zmin *= fZ, Zmax *= fZ, Mmin *= fM, Mmax *= fM;
  for (double& v : X) v *= fX;
  for (double& v : Y) v *= fY;
  for (double& v : Z) v *= fZ;
  for (double& v : M) v *= fM;
}

namespace {

void ShapeFileProjectPoint(const TGeoConverter& converter, double& x, double& y) {
  constexpr double toRad = std::numbers::pi / 180.0;
  double px = 0;
  double py = 0;
  // x is taken as longitude and y as latitude, both in degrees, while the converter is given
  // latitude first and in radians. Projecting the same coordinates twice would treat projected
  // values as degrees.
  converter.LatLonToXY(px, py, y * toRad, x * toRad);
  x = px;
  y = py;
}

}  // namespace

void TShapeFileShape::Project(const TGeoConverter& converter) {
  if (ShapeFileKindOf(ShapeType) == TShapeFileKind::Null) return;
  ShapeFileProjectPoint(converter, Xmin, Ymin);
  ShapeFileProjectPoint(converter, Xmax, Ymax);
  // The second test stops at the shorter array, so a point lacking its Y value is left alone. Z
  // and M values are not projected.
  for (std::size_t i = 0; i < X.size() && i < Y.size(); ++i) ShapeFileProjectPoint(converter, X[i], Y[i]);
}

// table_ is the pointer that the other methods use, and ownTable_ only keeps an owned table alive.
// Methods test table_ for null because an object may have no table.
TShapeFileObject::TShapeFileObject(bool ownsTable) : OwnsTable(ownsTable) {
  if (ownsTable) {
    ownTable_ = std::make_unique<TdBaseTableObject>();
    table_ = ownTable_.get();
  }
}

void TShapeFileObject::Clear() {
  Shapes.clear();
  // The table is emptied whenever one is attached, whether or not this object owns it.
  if (table_) table_->Clear();
}

TShapeFileShape* TShapeFileObject::GetShape(int index) const {
  // Indexes start at 1, as table rows do; 0, negative and too large indexes give null.
  return index >= 1 && index <= ShapeCount() ? Shapes[static_cast<std::size_t>(index - 1)].get() : nullptr;
}

TShapeFileShape& TShapeFileObject::AddShape(std::unique_ptr<TShapeFileShape> shape) {
  // The object takes ownership and the shape gets a plain pointer back to it. Counting after the
  // push makes the first shape row 1. The returned reference survives later additions, because the
  // vector moves the pointers and not the shapes, but ends when the shape is removed.
  shape->Owner = this;
  Shapes.push_back(std::move(shape));
  Shapes.back()->DBaseRecordIndex = ShapeCount();
  return *Shapes.back();
}

TShapeFileShape* TShapeFileObject::FindShapeByRecordNumber(std::int32_t recordNumber) const {
  // Binary search over 1-based positions, so the shapes must be in ascending order of record
  // number; otherwise a present shape may be missed. With four shapes the first probe is 1 + 4 / 2
  // = 3.
  int lo = 1;
  int hi = ShapeCount();
  while (lo <= hi) {
    const int mid = lo + (hi - lo + 1) / 2;
    TShapeFileShape* shape = GetShape(mid);
    if (shape->RecordNumber == recordNumber) return shape;
    if (shape->RecordNumber < recordNumber) lo = mid + 1;
    else hi = mid - 1;
  }
  return nullptr;
}

void TShapeFileObject::Shift(double dX, double dY, double dZ, double dM) {
  Xmin += dX, Xmax += dX, Ymin += dY, Ymax += dY, Zmin += dZ, Zmax += dZ, Mmin += dM, Mmax += dM;
  for (auto& shape : Shapes) shape->Shift(dX, dY, dZ, dM);
}

void TShapeFileObject::Scale(double fX, double fY, double fZ, double fM) {
  Xmin *= fX, Xmax *= fX, Ymin *= fY, Ymax *= fY, Zmin *= fZ, Zmax *= fZ, Mmin *= fM, Mmax *= fM;
  for (auto& shape : Shapes) shape->Scale(fX, fY, fZ, fM);
}

void TShapeFileObject::Project(const TGeoConverter& converter) {
  ShapeFileProjectPoint(converter, Xmin, Ymin);
  ShapeFileProjectPoint(converter, Xmax, Ymax);
  for (auto& shape : Shapes) shape->Project(converter);
}

void TShapeFileObject::MarkTransferredShapes() {
  // Assigns the mark for every shape, so marks set earlier are replaced. DeleteMarkedShapes does
  // the actual removal and has to be called afterwards.
  for (auto& shape : Shapes) shape->DeleteMark = shape->Include;
}

void TShapeFileObject::DeleteMarkedShapes() {
  std::int32_t removed = 0;
  // Runs from the last shape to the first, so an erase does not move the shapes still to be
  // visited and i remains their table row.
  for (int i = ShapeCount(); i >= 1; --i) {
    TShapeFileShape& shape = *Shapes[static_cast<std::size_t>(i - 1)];
    if (!shape.DeleteMark) continue;
    // Counted in words: the stored content length plus four for the record header, so a point of
    // 10 words takes 14 off FileLength.
    removed += shape.ContentLength + 4;
    if (table_) table_->DeleteRecord(i);
    Shapes.erase(Shapes.begin() + (i - 1));
  }
  RenumberShapes(Shapes);
  FileLength -= removed;
}

void RenumberShapes(std::vector<std::unique_ptr<TShapeFileShape>>& shapes) {
  // Changes table rows only. RecordNumber keeps the value read from the file, so lookups by record
  // number still find the remaining shapes after a deletion.
  for (std::size_t i = 0; i < shapes.size(); ++i) shapes[i]->DBaseRecordIndex = static_cast<std::int32_t>(i) + 1;
}

std::string TShapeFileObject::SerializeMain() const {
  std::string out;
  // The total goes into the header, so all records are measured before anything is written. Two
  // plain points of 10 words each give 50 + 2 * (10 + 4) = 78.
  std::int32_t length = 50;
  for (const auto& shape : Shapes) length += shape->ComputedContentLength() + 4;
  ShapeFileWriteHeader(out, *this, length);
  std::int32_t record = 0;
  for (const auto& shape : Shapes) {
    // Records are numbered afresh from 1 in list order; the RecordNumber of the shape is not
    // written.
    ShapeFilePutBig(out, ++record);
    ShapeFilePutBig(out, shape->ComputedContentLength());
    shape->WriteTo(out);
  }
  return out;
}

std::string TShapeFileObject::SerializeIndex() const {
  std::string out;
  ShapeFileWriteHeader(out, *this, 50 + 4 * ShapeCount());
  // Offsets point to record headers in the main file and must follow the order and lengths of
  // SerializeMain. After the 50 header words, a 10-word point puts the next record at 50 + 10 + 4
  // = 64.
  std::int32_t offset = 50;
  for (const auto& shape : Shapes) {
    const std::int32_t content = shape->ComputedContentLength();
    ShapeFilePutBig(out, offset);
    ShapeFilePutBig(out, content);
    offset += content + 4;
  }
  return out;
}

bool TShapeFileObject::SaveToFile(const std::string& fileName, std::string& errorText) const {
  // An empty name means there is nothing to save and counts as success.
  if (fileName.empty()) return true;
  if (!WriteFileSafely(fileName, SerializeMain(), errorText)) return false;
  // The table and index names come from replacing the extension, so a name without one gets only
  // its main file and a message, yet the result is still true.
  const bool hasExtension = std::filesystem::path(fileName).has_extension();
  if (table_) {
    if (!hasExtension) ShapeFileShowNoExtension();
    else if (!table_->SaveToFile(ShapeCompanionFileName(fileName, "dbf"), errorText)) return false;
  }
  if (!hasExtension) {
    ShapeFileShowNoExtension();
    return true;
  }
  return WriteFileSafely(ShapeCompanionFileName(fileName, "shx"), SerializeIndex(), errorText);
}

bool ParseShapeFile(std::string_view data, const std::string& fileName, TShapeFileObject& shapeFile,
                    std::string& errorText) {
  // Earlier shapes and table contents are dropped before the first check, so they are gone even
  // when parsing fails. A failure at a later record leaves the shapes read before it in the
  // object.
  shapeFile.Clear();
  TShapeFileCursor in(data, 0);
  const auto fail = [&](const std::string& what) {
    errorText = fileName + ": " + what;
    return false;
  };
  if (!in.Big32(shapeFile.FileCode)) return fail("the file ends inside its header");
  if (shapeFile.FileCode != 9994) return fail("file code " + std::to_string(shapeFile.FileCode) + " is not 9994");
  // These results may go unchecked: a read that fails does not move the cursor, so too little data
  // is left for the eight doubles below, and that check reports the short header.
  for (std::int32_t& v : shapeFile.Unused) in.Big32(v);
  in.Big32(shapeFile.FileLength);
  in.Little32(shapeFile.Version);
  in.Little32(shapeFile.ShapeType);
  for (double* v : {&shapeFile.Xmin, &shapeFile.Ymin, &shapeFile.Xmax, &shapeFile.Ymax, &shapeFile.Zmin,
                    &shapeFile.Zmax, &shapeFile.Mmin, &shapeFile.Mmax})
    if (!in.Double(*v)) return fail("the file ends inside its header");
  // The length in the header, less its own 50 words, decides how many records are read; bytes
  // beyond it are ignored. The 64-bit type keeps the subtraction from overflowing on a damaged
  // length.
  std::int64_t remaining = static_cast<std::int64_t>(shapeFile.FileLength) - 50;
  bool otherKinds = false;
  while (remaining > 0) {
    const int index = shapeFile.ShapeCount() + 1;
    const std::string where = "record " + std::to_string(index);
    if (in.Left() == 0)
      return fail("the file ends after " + std::to_string(index - 1) + " records, before the length its header gives");
    auto shape = std::make_unique<TShapeFileShape>();
    if (!in.Big32(shape->RecordNumber) || !in.Big32(shape->ContentLength))
      return fail("the file ends inside the header of " + where);
    // At least two words are needed for the shape type itself. Halving the bytes left avoids
    // doubling a length that has not been checked yet.
    if (shape->ContentLength < 2 || static_cast<std::size_t>(shape->ContentLength) > in.Left() / 2)
      return fail(where + ": content length " + std::to_string(shape->ContentLength) + " words runs past the end of the file");
    // The span is cut at the end of this record but still starts at the beginning of the file, so
    // positions stay file positions while no read can run into the next record.
    TShapeFileCursor content(data.substr(0, in.At() + 2 * static_cast<std::size_t>(shape->ContentLength)), in.At());
    content.Little32(shape->ShapeType);
    // An unreadable type ends the reading but is not an error: the shapes so far are kept, the log
    // says why, and the result is true.
    if (!IsReadableShapeType(shape->ShapeType)) {
      AddMessageToLog(UTF8ToWide(fileName + ": reading stopped at " + where + ", shape type " +
                                 std::to_string(shape->ShapeType) +
                                 (ShapeTypeName(shape->ShapeType).empty() ? "" : " (" + ShapeTypeName(shape->ShapeType) + ")") +
                                 " is not read; " + std::to_string(index - 1) + " shapes kept"),
                      false);
      return true;
    }
    std::string why;
    if (!ShapeFileReadContents(content, *shape, why)) return fail(where + ": " + why);
    // Null shapes may appear under any header type and are not reported. The flag limits the
    // message to the first differing shape of the file.
    if (shape->ShapeType != kShapeNull && shape->ShapeType != shapeFile.ShapeType && !otherKinds) {
      otherKinds = true;
      AddMessageToLog(UTF8ToWide(fileName + ": holds shapes of type " + std::to_string(shape->ShapeType) +
                                 " under the header's type " + std::to_string(shapeFile.ShapeType) + "; they are kept"),
                      false);
    }
    // The next record is found from the declared content length and not from what was consumed, so
    // extra bytes in a record are skipped. Both uses of the length must come before the shape is
    // moved into the list.
    remaining -= static_cast<std::int64_t>(shape->ContentLength) + 4;
    in = TShapeFileCursor(data, in.At() + 2 * static_cast<std::size_t>(shape->ContentLength));
    shapeFile.AddShape(std::move(shape));
  }
  RenumberShapes(shapeFile.Shapes);
  return true;
}

bool ReadShapeFile(const std::string& fileName, TShapeFileObject* shapeFile, std::string& errorText) {
  std::string data;
  if (!shapeFile || !ReadGeographyFileBytes(fileName, data, errorText)) return false;
  if (!ParseShapeFile(data, fileName, *shapeFile, errorText)) return false;
  TdBaseTableObject* table = shapeFile->Table();
  if (!table) return true;
  const std::string tableName = ShapeCompanionFileName(fileName, "dbf");
  std::error_code ec;
  // A missing table file is not an error: the shapes load without attributes. Passing the error
  // code makes the existence test report problems without throwing.
  if (tableName.empty() || !std::filesystem::exists(tableName, ec)) return true;
  table->FileName = tableName;
  // The shapes are already in place here, so a table that cannot be read gives false while the
  // shapes remain loaded.
  return ReadDBaseFile(tableName, table, 0, errorText);
}

void ConvertShapesToProjection(int kind, TNWin& window, TShapeFileObject& shapeFile) {
  // Other kinds leave both the window and the shapes untouched. For 0 and 2 the window takes the
  // projection even if no converter is returned, in which case the coordinates stay as they are.
  if (kind != 0 && kind != 2) return;
  const std::unique_ptr<TGeoConverter> converter = CreateGeoConverter(kind);
  window.MapProjection = static_cast<std::uint8_t>(kind);
  if (converter) shapeFile.Project(*converter);
}

}  // namespace ky
