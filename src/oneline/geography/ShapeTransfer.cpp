/*
 * Turns the included shapes of a shapefile into ellipses, lines and groups of a oneline window,
 * and colours shapes from an attribute before such a transfer. TransferShapesToOneline makes one
 * TShapeTransfer for the whole run; it first collects the names already on the diagram, then draws
 * shape by shape. Every drawn piece passes through Place, which names it, applies the shape's
 * settings, links it and hands it to its group or to the window. The two name sets grow as objects
 * are made, so names stay distinct within a run too.
 */
#include "oneline/geography/ShapeTransfer.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string_view>

#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/ColorMap.h"
#include "objects/KyDataModel.h"
#include "objects/KyObjectText.h"
#include "objects/SupplementalData.h"
#include "oneline/GraphicObject.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PokeObject.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenLayer.h"
#include "oneline/Shapes.h"
#include "oneline/geography/ShapeFile.h"

namespace ky {

namespace {

bool ShapeTransferIsPoint(std::int32_t code) { return code == kShapePoint || code == kShapePointZ || code == kShapePointM; }

bool ShapeTransferIsMultiPoint(std::int32_t code) {
  return code == kShapeMultiPoint || code == kShapeMultiPointZ || code == kShapeMultiPointM;
}

// The name and "_n" with the first n not in the list (upper-cased); the name joins the list.
std::string ShapeTransferUnique(const std::string& name, std::set<std::string>& taken) {
  // The insertion is both test and reservation: it fails for a name already in the set. With
  // LAKE_1 taken, "Lake" gives "Lake_2", as the comparison ignores case while the returned name
  // keeps it.
  for (int n = 1;; ++n) {
    const std::string candidate = name + "_" + std::to_string(n);
    if (taken.insert(UpperTrim(candidate)).second) return candidate;
  }
}

// State of one transfer. It holds references to the file and the window and a snapshot of the
// names in use, so it should not outlive the call or be kept while others add objects.
class TShapeTransfer {
 public:
  TShapeTransfer(TShapeFileObject& file, TNWin& window, TScreenLayer* layer)
      : file_(file), window_(window), layer_(layer ? layer : window.DefaultLayer()) {
    // All objects of the run share this one window table, looked up by file name. It stays null
    // when the file has no table or the table has no file name.
    if (file.Table() && !file.Table()->FileName.empty()) table_ = window.FindOrAddDBaseTable(file.Table()->FileName);
    window.Objects().ForEach([this](TScreenObject* o) { Collect(*o); });
  }

  int Transfer(const TShapeFileShape& shape) {
    const std::string name = ShapeDisplayName(file_, shape);
    const bool points = ShapeTransferIsMultiPoint(shape.ShapeType);
    // Lines are found by elimination: whatever is neither null, point nor multipoint is drawn part
    // by part, polygons included.
    const bool lines = !points && !ShapeTransferIsPoint(shape.ShapeType) && shape.ShapeType != kShapeNull;
    if (ShapeTransferIsPoint(shape.ShapeType)) {
      Place(Ellipse(shape, 0, 6), nullptr, shape, name);
      return 1;
    }
    if (!points && !lines) return 0;
    const int pieces = points ? shape.NumPoints() : shape.NumParts();
    TMultiplePokeObject* group = nullptr;
    // A single piece is placed directly in the window. From two pieces on, the group is added to
    // the window first, and the pointer is then used to add the members.
    if (pieces > 1) {
      group = window_.AddObject(std::make_unique<TMultiplePokeObject>(&window_, KyObjectModeIdle, shape.Xmin, shape.Ymin));
      group->AuxiliaryID = ShapeTransferUnique(name, groupNames_);
      Settings(*group, shape);
    }
    // The group counts as one object beside its pieces: a polyline of three parts answers 4, one
    // of a single part answers 1.
    int made = group ? 1 : 0;
    for (int k = 0; k < pieces; ++k) {
      if (points) {
        Place(Ellipse(shape, static_cast<std::size_t>(k), 1), group, shape, name);
      } else {
        auto line = std::make_unique<TLine>(&window_, KyObjectModeIdle, 0, static_cast<std::int16_t>(shape.Thickness),
                                            static_cast<std::int32_t>(shape.Color));
        // A part runs up to the first point of the next one, the last part up to the end of the
        // points. With Parts {0, 5} and 8 points, the first line gets points 0 to 4 and the second
        // 5 to 7.
        const auto first = static_cast<std::size_t>(shape.Parts[static_cast<std::size_t>(k)]);
        const std::size_t end = k + 1 < pieces ? static_cast<std::size_t>(shape.Parts[static_cast<std::size_t>(k + 1)])
                                               : shape.X.size();
        for (std::size_t i = first; i < end && i < shape.X.size(); ++i) line->Vertices.push_back({shape.X[i], shape.Y[i]});
        Place(std::move(line), group, shape, name);
      }
      ++made;
    }
    if (group) group->SetPokeRegion();
    return made;
  }

 private:
  void Collect(const TScreenObject& o) {
    // Group names are kept apart from item names, so a group and a member may both be called
    // "Lake_1". The recursion reaches members of nested groups.
    if (const auto* group = dynamic_cast<const TMultiplePokeObject*>(&o)) {
      groupNames_.insert(UpperTrim(o.AuxiliaryID));
      for (const TScreenObject* member : group->Members()) Collect(*member);
      return;
    }
    // Only names of the object kind that the file's header type leads to are collected: ellipses
    // for point files, otherwise lines. A line's name therefore doesn't push up the numbers of a
    // point file.
    if (ShapeTransferIsPoint(file_.ShapeType) || ShapeTransferIsMultiPoint(file_.ShapeType)) {
      if (dynamic_cast<const TEllipseObject*>(&o)) itemNames_.insert(UpperTrim(o.AuxiliaryID));
    } else if (dynamic_cast<const TLine*>(&o)) {
      itemNames_.insert(UpperTrim(o.AuxiliaryID));
    }
  }

  std::unique_ptr<TScreenObject> Ellipse(const TShapeFileShape& shape, std::size_t i, std::int16_t orientation) {
    // A shape's Size starts at 0, so without a size of its own the ellipse gets 1 by 1.
    const double size = shape.Size > 0 ? shape.Size : 1.0;
    return std::make_unique<TEllipseObject>(&window_, KyObjectModeIdle, shape.X[i], shape.Y[i], size, size,
                                            static_cast<std::int16_t>(shape.Thickness), orientation);
  }

  void Settings(TScreenObject& object, const TShapeFileShape& shape) {
    object.PutData(KyFieldTypeSOImmobile, shape.Immobile ? "YES" : "NO");
    object.StackLevel = shape.StackLevel;
    object.ShapeFileRecordNumber = shape.RecordNumber;
    object.ShapeFileTable = table_;
    if (layer_) object.SetLayer(0, layer_);
  }

  void Place(std::unique_ptr<TScreenObject> object, TMultiplePokeObject* group, const TShapeFileShape& shape,
             const std::string& name) {
    TScreenObject* raw = object.get();
    raw->AuxiliaryID = ShapeTransferUnique(name, itemNames_);
    Settings(*raw, shape);
    if (shape.UseFillColor) raw->PutData(KyFieldTypeSOFillColor, std::to_string(shape.FillColor));
    LinkToSupplemental(*raw, shape);
    if (auto* poke = dynamic_cast<TPokeObject*>(raw)) poke->SetPokeRegion();
    // The unique_ptr lets go only when the group accepts the member; a refused object is destroyed
    // on return. Naming, settings and linking come before this, while the object is surely alive.
    if (group) {
      if (group->AddMember(raw, true)) object.release();
      return;
    }
    window_.AddObject(std::move(object));
  }

  // With linking asked, a graphic object is linked to the supplemental record (made when
  // missing) of the file's classification named by the shape's value of the link attribute.
  void LinkToSupplemental(TScreenObject& object, const TShapeFileShape& shape) {
    auto* graphic = dynamic_cast<TGraphicObject*>(&object);
    const TdBaseTableObject* table = file_.Table();
    TKyDataModel* model = window_.GetCaseModel();
    if (!graphic || !table || !file_.LinkToSupplementalData || !model) return;
    const int field = table->IndexOfField(file_.SupplementalAttribute);
    // A missing attribute gives an empty link name. Then no supplemental record is made, though
    // LinkObject still runs with that empty name.
    graphic->LinkName = field > 0 ? table->GetValue(field, shape.DBaseRecordIndex) : std::string();
    graphic->LinkClassification = file_.SupplementalClassification;
    const std::string_view classification = TrimBlankView(graphic->LinkClassification);
    const std::string_view name = TrimBlankView(graphic->LinkName);
    // The record must exist before LinkObject is called below, which is why it is found or added
    // first.
    if (!classification.empty() && !name.empty()) model->SupplementalData().FindOrAdd(classification, name);
    graphic->LinkObject();
  }

  TShapeFileObject& file_;
  TNWin& window_;
  TScreenLayer* layer_;
  TOnelineDBaseTable* table_ = nullptr;
  std::set<std::string> itemNames_;
  std::set<std::string> groupNames_;
};

}  // namespace

// The value is looked up by the shape's 1-based attribute row, not its record number. Prefix "Zone
// ", value "7" and suffix " A" give "Zone 7 A". Trimming comes last, so blanks at the outer ends
// of prefix and suffix are lost too.
std::string ShapeDisplayName(const TShapeFileObject& file, const TShapeFileShape& shape) {
  std::string value = std::to_string(shape.DBaseRecordIndex);
  if (const TdBaseTableObject* table = file.Table()) {
    const int field = table->IndexOfField(file.IDAttribute);
    if (field > 0) value = table->GetValue(field, shape.DBaseRecordIndex);
  }
  return TrimCopy(file.Prefix + value + file.Suffix);
}

int TransferShapesToOneline(TShapeFileObject& file, TNWin& window, TScreenLayer* layer) {
  TShapeTransfer transfer(file, window, layer);
  int made = 0;
  for (const auto& shape : file.Shapes)
    if (shape->Include) made += transfer.Transfer(*shape);
  // Set even when no shape was included and the answer is 0.
  window.Modified = true;
  return made;
}

// Rows and shapes are paired by position, not by DBaseRecordIndex, so the two lists must still be
// in the same order when this is called.
void TShapeFileObject::ColorByAttribute(std::string_view fieldName, const TColorMap* map, bool changeFill,
                                        bool changeBorder) {
  const TdBaseTableObject* table = Table();
  const int field = table ? table->IndexOfField(fieldName) : -1;
  // Field numbers start at 1, so 0 and below mean that there is no such field; the -1 above covers
  // a missing table.
  if (field <= 0 || !map) return;
  const std::vector<std::string>& values = table->GetField(field)->Values;
  const TKyColorLevels levels{0, 0, 0, 0, 0};
  // (Values past the last shape have no shape to colour.)
  const std::size_t count = std::min(values.size(), Shapes.size());
  for (std::size_t k = 0; k < count; ++k) {
    std::string_view text = TrimBlankView(values[k]);
    // "12.5 MW" is read as 12.5. Without a blank, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find(' '));
    bool ok = false;
    const double value = DotOrLocaleStrToRealCheck(text, ok, 0);
    if (!ok || text.empty()) continue;
    const auto colour = static_cast<std::uint32_t>(map->GetColor(value, levels));
    TShapeFileShape& shape = *Shapes[k];
    if (changeBorder) shape.Color = colour;
    if (changeFill) {
      shape.UseFillColor = true;
      shape.FillColor = colour;
    }
  }
}

}  // namespace ky
