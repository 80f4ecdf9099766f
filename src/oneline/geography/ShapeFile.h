// A shapefile held in memory: the main file (.shp), the index written beside it (.shx) and
// its attribute table (.dbf). One record type serves every shape kind; its type code says
// which of its values the file holds. The reader is bounded by the bytes it was given:
// counts and part indices that do not fit the record are refused, naming file and record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"
#include "oneline/geography/DBaseTable.h"

namespace ky {

class TColorMap;
class TGeoConverter;
class TNWin;

enum TShapeTypeCode : std::int32_t {
  kShapeNull = 0,
  kShapePoint = 1,
  kShapePolyLine = 3,
  kShapePolygon = 5,
  kShapeMultiPoint = 8,
  kShapePointZ = 11,
  kShapePolyLineZ = 13,
  kShapePolygonZ = 15,  // not read: the reading stops at it
  kShapeMultiPointZ = 18,
  kShapePointM = 21,
  kShapePolyLineM = 23,
  kShapePolygonM = 25,
  kShapeMultiPointM = 28,
};

// The type name of a code ("Polyline", "3D Point", ...); empty for codes not read.
std::string ShapeTypeName(std::int32_t code);
// Whether the reader knows the code's shape kind.
bool IsReadableShapeType(std::int32_t code);

class TShapeFileObject;

// Field types of a shape (the shape list's columns).
inline constexpr std::uint16_t KyFieldTypeShapeRecordNumber = 1442;
inline constexpr std::uint16_t KyFieldTypeShapeInclude = 1443;
inline constexpr std::uint16_t KyFieldTypeShapeObjectType = 1444;
// The attribute value of the shape's record; the location is the attribute field's number.
inline constexpr std::uint16_t KyFieldTypeShapeFileField = 1445;

// A shape of a shapefile with its display settings. Grids see and edit it through the field
// protocol: Record Number, Object Type and the attribute values (read only), Include,
// Immobile, Thickness, Size, Color, Fill Used, Fill Color and Stack Level ("Top", "Middle",
// "Background", "Base").
struct TShapeFileShape : public TKyObject {
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;

  std::int32_t DBaseRecordIndex = 0;  // 1-based row of its attributes
  TShapeFileObject* Owner = nullptr;
  std::int32_t RecordNumber = 0;       // as read; not renumbered
  std::int32_t ContentLength = 0;      // in 16-bit words
  std::int32_t ShapeType = kShapeNull;
  // Display settings of a transfer to a oneline.
  bool Include = true;
  bool Immobile = true;
  std::int32_t Thickness = 1;
  std::uint32_t Color = 0;
  double Size = 0;
  std::uint32_t FillColor = 0;
  bool UseFillColor = false;
  std::int16_t StackLevel = -1;
  bool DeleteMark = false;

  // Box of multi-point shapes; Z and M ranges of their Z and M kinds.
  double Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0, Zmin = 0, Zmax = 0, Mmin = 0, Mmax = 0;
  std::vector<std::int32_t> Parts;  // 0-based first point of each part (polylines, polygons)
  std::vector<double> X, Y, Z, M;   // one entry for a point shape
  bool HasMeasures = true;          // Z kinds: whether the record holds its optional M values

  std::string GetShapeTypeName() const { return ShapeTypeName(ShapeType); }
  std::int32_t NumPoints() const { return static_cast<std::int32_t>(X.size()); }
  std::int32_t NumParts() const { return static_cast<std::int32_t>(Parts.size()); }
  // The content length its values need, in 16-bit words.
  std::int32_t ComputedContentLength() const;
  // The record contents, shape type first.
  void WriteTo(std::string& out) const;
  void Shift(double dX, double dY, double dZ, double dM);
  void Scale(double fX, double fY, double fZ, double fM);
  // X as longitude and Y as latitude in degrees, turned into map x, y.
  void Project(const TGeoConverter& converter);
};

class TShapeFileObject {
 public:
  explicit TShapeFileObject(bool ownsTable = true);

  std::int32_t FileCode = 0;
  std::int32_t Unused[5] = {0, 0, 0, 0, 0};
  std::int32_t FileLength = 0;  // in 16-bit words
  std::int32_t Version = 0;
  std::int32_t ShapeType = 0;
  double Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0, Zmin = 0, Zmax = 0, Mmin = 0, Mmax = 0;
  std::vector<std::unique_ptr<TShapeFileShape>> Shapes;
  bool OwnsTable;
  std::string Prefix, Suffix, IDAttribute;
  bool LinkToSupplementalData = false;
  std::string SupplementalClassification, SupplementalAttribute;

  // The attribute table: the own one, or none for an object made without one.
  TdBaseTableObject* Table() const { return table_; }

  void Clear();
  int ShapeCount() const { return static_cast<int>(Shapes.size()); }
  TShapeFileShape* GetShape(int index) const;  // 1-based
  TShapeFileShape& AddShape(std::unique_ptr<TShapeFileShape> shape);
  TShapeFileShape* FindShapeByRecordNumber(std::int32_t recordNumber) const;
  void Shift(double dX, double dY, double dZ, double dM);
  void Scale(double fX, double fY, double fZ, double fM);
  void Project(const TGeoConverter& converter);
  void MarkTransferredShapes();
  void DeleteMarkedShapes();
  // Colours the shapes from the attribute's values through the colour map (value k colours
  // shape k; a value is read up to its first blank and one that is no number leaves its
  // shape as it is): the border colour, and the fill colour with its use switched on, as
  // asked. Nothing without a table field of that name or without a map.
  void ColorByAttribute(std::string_view fieldName, const TColorMap* map, bool changeFill, bool changeBorder);

  // The bytes of the main file and of its index.
  std::string SerializeMain() const;
  std::string SerializeIndex() const;
  // Writes the .shp, then the .dbf (when there is a table) and the .shx beside it. A name
  // without an extension writes only the .shp and shows the message for each companion.
  bool SaveToFile(const std::string& fileName, std::string& errorText) const;

 private:
  std::unique_ptr<TdBaseTableObject> ownTable_;
  TdBaseTableObject* table_ = nullptr;
};

void RenumberShapes(std::vector<std::unique_ptr<TShapeFileShape>>& shapes);

// Reads a main file from bytes. False with the reason for a file code other than 9994 or
// bytes that end or disagree with the counts (the shapes read before stay). A shape type
// that is not read ends the reading with true; the stop is logged with what was kept.
// Shapes of other kinds than the header's are kept and logged once.
bool ParseShapeFile(std::string_view data, const std::string& fileName, TShapeFileObject& shapeFile,
                    std::string& errorText);
// Reads the .shp file and, when one is found beside it (whatever the case of its name), its
// attribute table into the object's table.
bool ReadShapeFile(const std::string& fileName, TShapeFileObject* shapeFile, std::string& errorText);

// Projects the whole file for the shapefile dialog: kind 2 Mercator, kind 0 the US
// standard conic; sets the window's projection. Other kinds do nothing.
void ConvertShapesToProjection(int kind, TNWin& window, TShapeFileObject& shapeFile);

}  // namespace ky
