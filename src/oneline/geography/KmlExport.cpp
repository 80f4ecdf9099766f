/*
 * Builds a KML document from a diagram window as a tree of nodes in memory, then serialises the
 * tree through libxml2 functions that are loaded on first use. BuildOnelineKML checks the window,
 * its projection and the library, and feeds the blocks to one TKmlWriter, which adds folders,
 * shared styles and placemarks below a single Document node. Bus and substation blocks go first,
 * because the writer remembers their symbols and later moves line ends onto them. Text() runs last
 * and turns the finished tree into a string, which ExportOnelineToKML passes on to the file
 * writer. The icon server address is process-wide state, read each time a style is created.
 */
#include "oneline/geography/KmlExport.h"

#include <libxml/xmlwriter.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "case/PowerSystem.h"
#include "foundation/Geometry.h"
#include "foundation/OnDemandLibrary.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenObject.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/casesymbols/CaseThreeWindingSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/symbols/LineSymbols.h"

namespace ky {

namespace {

// The XML library's text writer, loaded by the first export (a run that exports no KML keeps
// it and the libraries it brings out of memory).
#define KY_KML_XML_FUNCTIONS(X) \
  X(xmlBufferContent, nullptr)  \
  X(xmlBufferCreate, nullptr)   \
  X(xmlBufferFree, void())      \
  X(xmlBufferLength, 0)         \
  X(xmlFreeTextWriter, void())  \
  X(xmlNewTextWriterMemory, nullptr) \
  X(xmlTextWriterEndDocument, -1)    \
  X(xmlTextWriterEndElement, -1)     \
  X(xmlTextWriterSetIndent, -1)      \
  X(xmlTextWriterStartDocument, -1)  \
  X(xmlTextWriterStartElement, -1)   \
  X(xmlTextWriterWriteAttribute, -1) \
  X(xmlTextWriterWriteCDATA, -1)     \
  X(xmlTextWriterWriteString, -1)

// One pointer per name in the list above; the table is filled from the same list, so a new library
// function needs a row there and nowhere else.
struct TKmlXmlFunctions {
  KY_KML_XML_FUNCTIONS(KY_ON_DEMAND_POINTER)
};

const TOnDemandLibrary<TKmlXmlFunctions>& KmlXmlLibrary() {
  // The static is initialised on the first call only, so the outcome of that one load, success or
  // failure, holds for the rest of the run.
  static const TOnDemandLibrary<TKmlXmlFunctions> library =
      LoadOnDemandLibrary<TKmlXmlFunctions>(KY_LIBXML2_FILE, [](TKmlXmlFunctions& table, auto find) {
        KY_KML_XML_FUNCTIONS(KY_ON_DEMAND_FIND)
      });
  return library;
}

// Null when the load failed. BuildOnelineKML tests this before it creates a writer, so the calls
// below run with a filled table.
const TKmlXmlFunctions* KmlXmlFunctions() { return KmlXmlLibrary().Loaded ? &KmlXmlLibrary().Functions : nullptr; }

namespace kmlxml {
#define KY_KML_XML_CALL(name, failure) KY_ON_DEMAND_CALL(KmlXmlFunctions, name, failure)
// Expands to one wrapper per listed function, under the library's own name but inside this
// namespace; the second column of the list supplies the wrapper's failure value.
KY_KML_XML_FUNCTIONS(KY_KML_XML_CALL)
#undef KY_KML_XML_CALL
}  // namespace kmlxml

std::string& KmlExportIconServer() {
  // A function-local static exists from its first use, so the address can be read or set no matter
  // in which order other translation units initialise.
  static std::string address = KyKMLDefaultIconServer;
  return address;
}
}  // namespace

const std::string& KyKMLIconServer() { return KmlExportIconServer(); }

// Drops every trailing slash, not just one: "a/b//" becomes "a/b". An address with nothing left
// after that goes back to the default, so the stored value is never empty.
void SetKyKMLIconServer(std::string_view address) {
  std::string_view a = TrimBlankView(address);
  while (!a.empty() && a.back() == '/') a.remove_suffix(1);
  // The new string is built in full before the assignment, so a view into the currently stored
  // address may be passed in.
  KmlExportIconServer() = std::string(a.empty() ? std::string_view(KyKMLDefaultIconServer) : a);
}

namespace {

// A small element tree: the styles are added to the document as they are first used, in
// between folders that were opened earlier, so the document is built before it is written.
struct TKmlNode {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::string Text;
  // Chooses a CDATA section over escaped text. With the flag set, a section is written even when
  // Text is empty.
  bool CData = false;
  // Children are held by pointer so that a node keeps its address while its parent's vector grows.
  // The writer relies on this: it keeps references to the document and folder nodes across later
  // additions.
  std::vector<std::unique_ptr<TKmlNode>> Children;

  // Returns the new child, not this node, so a chained call goes one level deeper:
  // Add("Icon").Add("href", ...) puts href inside Icon.
  TKmlNode& Add(std::string name, std::string text = {}, bool cdata = false) {
    auto node = std::make_unique<TKmlNode>();
    node->Name = std::move(name);
    node->Text = std::move(text);
    node->CData = cdata;
    Children.push_back(std::move(node));
    return *Children.back();
  }
};

// Writes the node and, by recursion, everything below it. Attributes must follow directly after
// the start of the element, since the library accepts them only while the start tag is open; text
// comes next, then the children.
void KmlWriteNode(xmlTextWriterPtr writer, const TKmlNode& node) {
  const auto x = [](const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); };
  kmlxml::xmlTextWriterStartElement(writer, x(node.Name));
  for (const auto& [name, value] : node.Attributes) kmlxml::xmlTextWriterWriteAttribute(writer, x(name), x(value));
  if (node.CData) {
    // "]]>" cannot stand inside one section: it is split over two.
    std::string text = node.Text;
    std::size_t at = 0;
    while ((at = text.find("]]>", at)) != std::string::npos) {
      // The cut falls after the two brackets: "a]]>b" gives the sections "a]]" and ">b", which a
      // reader joins back to the same text. The rest starts with ">", so the search can restart at
      // 0 without finding the same place again.
      const std::string head = text.substr(0, at + 2);
      kmlxml::xmlTextWriterWriteCDATA(writer, x(head));
      text = text.substr(at + 2);
      at = 0;
    }
    kmlxml::xmlTextWriterWriteCDATA(writer, x(text));
  } else if (!node.Text.empty()) {
    // The library escapes markup characters here, so the "<br/>" in descriptions is stored as text
    // and does not become an element.
    kmlxml::xmlTextWriterWriteString(writer, x(node.Text));
  }
  for (const auto& child : node.Children) KmlWriteNode(writer, *child);
  kmlxml::xmlTextWriterEndElement(writer);
}

// How one kind of display object is exported. Tag does double duty: it prefixes the style ids and
// selects the branch in WriteObject, so changing one means changing both places.
struct TKmlKind {
  const char* ClassName;  // the display class (and its descendants)
  const char* Tag;
  const char* Folder;
  // Initial visibility of the folder. Placemarks get their own visibility value in WriteObject,
  // independent of this one.
  bool Visible;
  bool IsLine;
  const char* Icon;
  const char* Scale;
  const char* LabelScale;
  // Written to the file as it stands, so it needs all eight digits with the opacity first, unlike
  // the normal colour that KmlColor completes.
  const char* HighlightColor;
  const char* HighlightScale;
  const char* HighlightLabelScale;
};

// Interfaces before the other lines: they are drawn as lines too.
constexpr TKmlKind kKmlKinds[] = {
    {"TInterfaceGenericObject", "Interface", "Interfaces", false, true, "cross-hairs.png", "0.5", "0.5", "FFFFFFFF", "1.5", "2.0"},
    {"TMultiLineGenericObject", "Line", "Transmission Lines", true, true, "cross-hairs.png", "0.5", "0.5", "FFFFFFFF", "1.5", "2"},
    {"TBusObject", "Bus", "Buses", false, false, "shaded_dot.png", "0.7", "0.5", "FFFFAAFF", "2.0", "2.0"},
    {"TSubstationObject", "Sub", "Substations", false, false, "open-diamond.png", "0.8", "0.5", "FFFAAFFA", "2.0", "2.0"},
    {"TGenObject", "Gen", "Generators", true, false, "star.png", "0.8", "0.88", "FFCCBBFF", "2.0", "2.0"},
    {"TLoadObject", "Load", "Loads", false, false, "arrow.png", "0.6", "0.5", "FF0000ff", "2.0", "2.0"},
    {"TSwitchedShuntObject", "SShunt", "Switched Shunts", false, false, "open-diamond.png", "0.6", "0.5", "FFFFff56", "2.0", "2.0"},
    {"TAreaObject", "Area", "Aggregations", false, false, "ranger_station.png", "3", "2", "FFFFFFFF", "12.0", "6.0"},
    {"TZoneObject", "Zone", "Aggregations", false, false, "ranger_station.png", "3", "2", "FFFFFFFF", "12.0", "6.0"},
    {"T3WXformerObject", "3WXFMR", "Three Winding Transformers", true, false, "polygon.png", "3", "0.5", "FFFF0000", "5.0", "2.0"},
};

// Returns the first row whose class the object descends from, so a row for a derived class must
// stand before the row for its base. Null means the kind is not exported, and WriteBlock skips the
// object.
const TKmlKind* KmlKindOf(const TScreenObject& object) {
  for (const TKmlKind& kind : kKmlKinds)
    if (object.Class().InheritsFromNamed(kind.ClassName)) return &kind;
  return nullptr;
}

std::string KmlNumber(double value) {
  char text[40];
  // Up to 15 significant digits without trailing zeros: 138.0 gives "138" and -88.25 gives
  // "-88.25".
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

std::string KmlColor(std::int32_t color) {
  char text[16];
  // KML colours start with the opacity, here fixed at 7f, about half. The mask drops the top byte
  // so that six digits always follow: 0x00FF8000 gives "7fFF8000".
  std::snprintf(text, sizeof text, "7f%06X", static_cast<unsigned>(color) & 0xFFFFFFu);
  return text;
}

// Both the balloon's placeholders and the names of the extended data come from here, and they must
// match for the viewer to fill the balloon. Location 0 gives the bare variable name, location 2
// gives the name followed by ":2".
std::string KmlFieldName(std::uint16_t fieldType, int location) {
  std::string name(KyFieldCapRec(fieldType).VariableName);
  if (location != 0) name += ":" + std::to_string(location);
  return name;
}

// Empty when no field has that variable name, so a description keeps its wording and merely lacks
// the value. The fixed 5 and 0 stand where WriteObject passes width and decimals, so these values
// ignore the export's number settings.
std::string KmlRecordText(const TKyObject& record, const char* variable) {
  const auto field = FindFieldTypeByVariableName(variable);
  return field ? TrimCopy(record.SGGetField(*field, 0, 5, 0)) : std::string();
}

class TKmlWriter {
 public:
  TKmlWriter(TKyForm& window, int decimals, int digits) : window_(window), decimals_(decimals), digits_(digits) {
    kml_.Name = "kml";
    // Points at a heap node owned by kml_. The heading elements are added at once, so they precede
    // the styles and folders that arrive later.
    document_ = &kml_.Add("Document");
    document_->Add("name", "Ky Case Display Information");
    document_->Add("description",
                   "More Information...\n\nCase display information exported from Korvanto.\nTo import "
                   "changes, right click on the placemark or folder you are updating, select \"Save Place As\", and "
                   "save as a kml file.");
    document_->Add("open", "1");
  }

  // Picks the diagram's objects that belong to the block's class and pass its filter, then writes
  // them in the order the diagram lists them. A block without a class adds nothing.
  void WriteBlock(const TKMLExportBlock& block) {
    if (!block.ObjectClass) return;
    std::vector<TScreenObject*> objects;
    window_.Objects().ForEach([&](TScreenObject* o) {
      if (o->Class().InheritsFrom(*block.ObjectClass) &&
          TKyGenericDataModel::PassesFilterKind(*o, block.FilterKind, block.Filter))
        objects.push_back(o);
    });
    for (TScreenObject* o : objects) {
      const TKmlKind* kind = KmlKindOf(*o);
      if (!kind) continue;
      const TKyObject* record = o->GetLinkedObject();
      // Only symbols that are really exported get registered, since line ends may move only to
      // places the map shows. If two symbols share a record, the later one replaces the earlier.
      if (record && std::string_view(kind->Tag) == "Bus") busSymbol_[record] = o;
      if (record && std::string_view(kind->Tag) == "Sub") subSymbol_[record] = o;
      WriteObject(*o, *kind, block);
    }
  }

  std::string Text() const {
    xmlBufferPtr buffer = kmlxml::xmlBufferCreate();
    xmlTextWriterPtr writer = kmlxml::xmlNewTextWriterMemory(buffer, 0);
    kmlxml::xmlTextWriterSetIndent(writer, 1);
    kmlxml::xmlTextWriterStartDocument(writer, "1.0", "utf-8", nullptr);
    KmlWriteNode(writer, kml_);
    kmlxml::xmlTextWriterEndDocument(writer);
    // Freeing the writer flushes its pending output into the buffer, so this has to come before
    // the content is read.
    kmlxml::xmlFreeTextWriter(writer);
    // The characters belong to the buffer, so they are copied out before it is freed.
    std::string text(reinterpret_cast<const char*>(kmlxml::xmlBufferContent(buffer)), static_cast<std::size_t>(kmlxml::xmlBufferLength(buffer)));
    kmlxml::xmlBufferFree(buffer);
    return text;
  }

 private:
  // Folders are found by title rather than by kind, so areas and zones share "Aggregations". The
  // folder is created by the first object that needs it, and no empty folders appear.
  TKmlNode& Folder(const TKmlKind& kind) {
    auto found = folders_.find(kind.Folder);
    if (found != folders_.end()) return *found->second;
    TKmlNode& folder = document_->Add("Folder");
    folder.Add("name", kind.Folder);
    folder.Add("description");
    folder.Add("visibility", kind.Visible ? "1" : "0");
    folders_[kind.Folder] = &folder;
    return folder;
  }

  // Builds an HTML template, not finished text: the viewer replaces each $[name] with the data of
  // the clicked placemark. That is why one balloon can serve all placemarks that share a style.
  // Without a record only the object type row remains.
  std::string Balloon(const TKmlKind&, const TKyObject* record, const TSGFieldList& fields,
                      const std::vector<TKyFieldAddress>& keys) const {
    std::string text =
        "<b><font color=\"#CC0000\" size=\"+1\">$[name]</font></b><br/><br/><b><u>Description</u></b><br/>$[description]"
        "</font><br/><b><u>Fields</u></b><br/><table border=\"1\" padding=\"3\" width=\"200\">";
    const auto row = [&text](const std::string& x) {
      text += "<tr><td>$[" + x + "/displayName]</td><td>$[" + x + "]</td></tr>";
    };
    row("KyObjectType");
    if (record) {
      for (const TKyFieldAddress& key : keys) row(KmlFieldName(key.FieldType, key.Location));
      for (const TSGFieldTypeBusLoc& entry : fields.Items()) row(KmlFieldName(entry.FieldType, entry.Location));
    }
    return text + "</table><br/>$[geDirections]";
  }

  // The ids combine tag, colour and width. A bus with colour 0x0000FF gets "BusStyle7f0000FF" and
  // "BusMap7f0000FF"; a line of that colour and thickness 2 gets "LineMap7f0000FF2". The highlight
  // id carries the tag alone, so a kind has a single highlight look.
  void Styles(const TKmlKind& kind, const std::string& color, const std::string& width, const std::string& balloon) {
    const std::string normal = std::string(kind.Tag) + "Style" + color + width;
    const std::string highlight = std::string(kind.Tag) + "HiliteStyle";
    const std::string map = std::string(kind.Tag) + "Map" + color + width;
    const auto style = [&](const std::string& id, const char* scale, const char* labelScale, const std::string& c,
                           const std::string& lineWidth) {
      // Each id is written once, and the first use decides its contents; later calls with the same
      // id fall through.
      if (!written_.insert(id).second) return;
      TKmlNode& s = document_->Add("Style");
      s.Attributes.emplace_back("id", id);
      TKmlNode& icon = s.Add("IconStyle");
      icon.Add("scale", scale);
      icon.Add("color", c);
      icon.Add("Icon").Add("href", KyKMLIconServer() + "/mapfiles/kml/shapes/" + kind.Icon);
      TKmlNode& label = s.Add("LabelStyle");
      label.Add("color", c);
      label.Add("scale", labelScale);
      if (kind.IsLine) {
        TKmlNode& line = s.Add("LineStyle");
        line.Add("width", lineWidth);
        line.Add("color", c);
      }
      s.Add("BalloonStyle").Add("text", balloon, true);
    };
    style(normal, kind.Scale, kind.LabelScale, color, width);
    style(highlight, kind.HighlightScale, kind.HighlightLabelScale, kind.HighlightColor, "3");
    // The map ties the two looks together under one id, and it is this id that placemarks refer
    // to.
    if (!written_.insert(map).second) return;
    TKmlNode& m = document_->Add("StyleMap");
    m.Attributes.emplace_back("id", map);
    for (const auto& [key, url] : {std::pair<std::string, std::string>{"normal", normal}, {"highlight", highlight}}) {
      TKmlNode& pair = m.Add("Pair");
      pair.Add("key", key);
      pair.Add("styleUrl", "#" + url);
    }
  }

  // Longitude, latitude, altitude; empty when the position does not convert.
  std::string Coordinate(double x, double y) const {
    double lat = 0;
    double lon = 0;
    if (!MapXYToLatLon(lat, lon, window_.MapProjection, x, y)) return {};
    // KML wants longitude first, while the conversion delivers latitude first. Latitude 40.1 and
    // longitude -88.2 give "-88.2,40.1,0.000000000000000".
    return KmlNumber(lon) + "," + KmlNumber(lat) + ",0.000000000000000";
  }

  // Where a line's end goes: the exported symbol of its substation, else of its bus.
  const TScreenObject* EndSymbol(const TKyObject* busRecord) const {
    const auto* bus = dynamic_cast<const TBus*>(busRecord);
    if (!bus) return nullptr;
    if (bus->GetSubstation()) {
      const auto sub = subSymbol_.find(bus->GetSubstation());
      if (sub != subSymbol_.end()) return sub->second;
    }
    const auto found = busSymbol_.find(bus);
    return found != busSymbol_.end() ? found->second : nullptr;
  }

  // Adds one placemark to the folder of its kind. The styles are created first, then the data, the
  // style reference, the name and description for the kind, and the geometry last.
  void WriteObject(const TScreenObject& object, const TKmlKind& kind, const TKMLExportBlock& block) {
    TKmlNode& folder = Folder(kind);
    const TKyObject* record = object.GetLinkedObject();
    const TMultiLineGenericObject* multi = kind.IsLine ? dynamic_cast<const TMultiLineGenericObject*>(&object) : nullptr;
    const TLine* body = multi ? multi->GetLineBody() : nullptr;
    // A line symbol's look comes from its body; without a body the object's own colour and a width
    // of 1 are used. Other kinds have an empty width, which keeps it out of their style ids.
    const std::int32_t colorValue = body ? body->GetColor() : object.GetColor();
    const std::string color = KmlColor(colorValue);
    const std::string width = kind.IsLine ? std::to_string(body ? static_cast<int>(body->Thickness) : 1) : std::string();
    // The block's own list stays as the user made it; the key fields are listed once.
    std::vector<TKyFieldAddress> keys;
    if (record) keys = record->Class().GetPrimaryKeyFields();
    // At most the first three key fields are shown. Fields beyond those stay in the block's list
    // if the user chose them, because only the kept keys are removed from it.
    if (keys.size() > 3) keys.resize(3);
    TSGFieldList fields = block.Fields;
    for (const TKyFieldAddress& key : keys) fields.RemoveField(key.FieldType, key.Location);
    Styles(kind, color, width, Balloon(kind, record, fields, keys));

    TKmlNode& placemark = folder.Add("Placemark");
    if (record) {
      TKmlNode& data = placemark.Add("ExtendedData");
      const auto datum = [&data](const std::string& name, const std::string& caption, bool cdata,
                                 const std::string& value) {
        TKmlNode& d = data.Add("Data");
        d.Attributes.emplace_back("name", name);
        d.Add("displayName", caption, cdata);
        d.Add("value", value);
      };
      datum("KyObjectType", "Object Type", false, kind.Tag);
      int highest = 0;
      for (const TKyFieldAddress& key : keys)
        datum(KmlFieldName(key.FieldType, key.Location),
              WideToUTF8(record->Class().SGGetFieldAvail(key.FieldType, key.Location, highest, nullptr)), true,
              TrimCopy(record->SGGetField(key.FieldType, key.Location, 5, 0)));
      for (const TSGFieldTypeBusLoc& entry : fields.Items()) {
        // A negative width or decimals count in the entry means the setting of the whole export
        // applies.
        const int d = entry.Width < 0 ? digits_ : entry.Width;
        const int p = entry.Decimals < 0 ? decimals_ : entry.Decimals;
        // The values are clamped before they are narrowed to a byte: 300 becomes 255, where a bare
        // cast would wrap it to 44.
        datum(KmlFieldName(entry.FieldType, entry.Location),
              WideToUTF8(record->Class().SGGetFieldAvail(entry.FieldType, entry.Location, highest, nullptr)), false,
              TrimCopy(record->SGGetField(entry.FieldType, entry.Location, static_cast<std::uint8_t>(std::clamp(d, 0, 255)),
                                              static_cast<std::uint8_t>(std::clamp(p, 0, 255)))));
      }
    }
    // Must be put together exactly like the map id in Styles, or the placemark refers to a style
    // that does not exist.
    placemark.Add("styleUrl", "#" + std::string(kind.Tag) + "Map" + color + width);
    // A symbol without a linked record ends here with just its style reference, since the name,
    // the description and the geometry below are all reached through the record.
    if (!record) return;
    double cx = 0;
    double cy = 0;
    object.GetCenterPoints(cx, cy);
    const auto point = [&](TKmlNode& parent, double x, double y) {
      parent.Add("Point").Add("coordinates", Coordinate(x, y));
    };
    const std::string tag = kind.Tag;
    if (kind.IsLine) {
      placemark.Add("name", std::string(record->Class().objectName()) + " " + record->whoAmI(6, 0));
      placemark.Add("description", WideToUTF8(record->Class().objectNamePretty()) + "<br/>");
      std::vector<TLinePoint> vertices = body ? body->Vertices : std::vector<TLinePoint>{};
      // The ends go to the exported symbols; the diagram's own line keeps its vertices.
      if (multi && !vertices.empty()) {
        double x = 0;
        double y = 0;
        // The comma makes both steps depend on the condition: the centre is fetched into x and y
        // first, then stored as the line's first vertex. The vertices are a local copy.
        if (const TScreenObject* from = EndSymbol(multi->FromBusRef)) from->GetCenterPoints(x, y), vertices.front() = {x, y};
        if (const TScreenObject* to = EndSymbol(multi->ToBusRef)) to->GetCenterPoints(x, y), vertices.back() = {x, y};
      }
      // Holds a point at each end together with the path; the points use the vertices after the
      // ends were moved, so they meet the exported symbols.
      TKmlNode& geometry = placemark.Add("MultiGeometry");
      point(geometry, vertices.empty() ? 0 : vertices.front().X, vertices.empty() ? 0 : vertices.front().Y);
      point(geometry, vertices.empty() ? 0 : vertices.back().X, vertices.empty() ? 0 : vertices.back().Y);
      TKmlNode& line = geometry.Add("LineString");
      line.Add("extrude", "1");
      line.Add("tessellate", "1");
      line.Add("altitudeMode", "clampToGround");
      std::string all;
      for (const TLinePoint& v : vertices) {
        const std::string c = Coordinate(v.X, v.Y);
        // A vertex that does not convert is left out, and the path joins its neighbours directly.
        if (!c.empty()) all += c + "  ";
      }
      line.Add("coordinates", all);
      return;
    }
    if (tag == "Bus") {
      const auto* bus = dynamic_cast<const TBus*>(record);
      // Gives, for example, "North 138kV" for a bus named North with a nominal voltage of 138.
      placemark.Add("name", bus ? bus->GetName() + " " + KmlNumber(bus->GetNomVolt()) + "kV" : record->whoAmI(0, 0));
      placemark.Add("description", "Bus Number: " + (bus ? std::to_string(bus->GetBusNum()) : std::string()) + "<br/>");
      placemark.Add("visibility", "0");
    } else if (tag == "Sub") {
      const auto* sub = dynamic_cast<const TSubstation*>(record);
      std::string description;
      if (sub) {
        const std::vector<TBus*> buses = sub->GetBusList();
        description = "Substation ID: " + sub->GetSubID() + "<br/>Number of buses: " + std::to_string(buses.size()) +
                      "<br/>Buses: ";
        for (const TBus* bus : buses)
          description += " (" + std::to_string(bus->GetBusNum()) + ")  " + bus->GetName() + " " +
                         KmlNumber(bus->GetNomVolt()) + "kV<br/>";
      }
      placemark.Add("name", sub ? sub->GetName() : record->whoAmI(0, 0));
      placemark.Add("description", description);
      placemark.Add("visibility", "0");
    } else if (tag == "Gen" || tag == "Load" || tag == "SShunt") {
      // The three device kinds share this branch; just the id field, the word in the name and the
      // description differ.
      const std::string id = KmlRecordText(*record, tag == "Gen" ? "GenID" : tag == "Load" ? "LoadID" : "SSID");
      const std::string busName = KmlRecordText(*record, "BusName");
      const std::string busNumber = KmlRecordText(*record, "BusNum");
      const char* word = tag == "Gen" ? ", Generator " : tag == "Load" ? ", Load " : ", Switched Shunt ";
      placemark.Add("name", busName + word + id);
      std::string description;
      if (tag == "Gen")
        description = "Generator ID: " + id + "<br/>Regulating Bus: " + busName + " (" + busNumber + ")<br/>Status: " +
                      KmlRecordText(*record, "GenStatus") + "<br/>MW Range: " + KmlRecordText(*record, "GenMWMax") +
                      " to " + KmlRecordText(*record, "GenMWMin") + " MW<br/>MVAR Range: " +
                      KmlRecordText(*record, "GenMVRMax") + " to " + KmlRecordText(*record, "GenMVRMin") + " MVAR<br/>";
      else if (tag == "Load")
        description = "\tLoad ID: " + id + "<br/>Bus: " + busName + " (" + busNumber + ")<br/>Status: " +
                      KmlRecordText(*record, "LoadStatus") + "<br/>Load: " + KmlRecordText(*record, "LoadMW") + " MW, " +
                      KmlRecordText(*record, "LoadMVR") + " MVAR<br/>";
      else
        description = "Switched Shunt ID: " + id + "<br/>Bus: " + busName + " (" + busNumber + ")<br/>Status: " +
                      KmlRecordText(*record, "SSStatus") + "<br/>";
      placemark.Add("description", description);
      placemark.Add("visibility", tag == "Gen" ? "1" : "0");
    } else if (tag == "Area" || tag == "Zone") {
      const std::string name = TrimCopy(record->whoAmI(0, 0));
      placemark.Add("name", name + ", " + WideToUTF8(record->Class().objectNamePretty()));
      placemark.Add("description", "Name: " + name + "<br/>ID: " + KmlRecordText(*record, tag == "Area" ? "AreaNum" : "ZoneNum") + "<br/>");
      placemark.Add("visibility", "1");
    } else {
      // Of the kinds in the table, only the three-winding transformer gets this far: lines have
      // returned above and the other tags have their own branches.
      placemark.Add("name", WideToUTF8(record->Class().objectNamePretty()));
      placemark.Add("description", KmlRecordText(*record, "LineCircuit") + "<br/>");
      placemark.Add("visibility", "1");
    }
    point(placemark, cx, cy);
  }

  TKyForm& window_;
  int decimals_;
  int digits_;
  TKmlNode kml_;
  TKmlNode* document_ = nullptr;
  std::map<std::string, TKmlNode*> folders_;
  // Ids of the styles and style maps already in the document.
  std::set<std::string> written_;
  // Filled by WriteBlock and read by EndSymbol. The pointers refer to the diagram's own objects,
  // so the window must outlive the writer.
  std::map<const TKyObject*, const TScreenObject*> busSymbol_;
  std::map<const TKyObject*, const TScreenObject*> subSymbol_;
};

}  // namespace

// The document is assigned only on success. A window that is no case diagram, or has no power
// system, returns false without touching errorText; the two later checks set a message.
bool BuildOnelineKML(TNWin& window, const std::vector<TKMLExportBlock>& blocks, int decimals, int digits,
                     std::string& document, std::string& errorText) {
  auto* form = dynamic_cast<TKyForm*>(&window);
  if (!form || !form->GetPowerSystem()) return false;
  if (window.MapProjection == 3) {
    errorText = "Unable to export as a KML file.  Oneline must have a valid map projection.";
    return false;
  }
  if (!KmlXmlFunctions()) {
    errorText = "Unable to export as a KML file: " + KmlXmlLibrary().Problem + ".";
    return false;
  }
  TKmlWriter writer(*form, decimals, digits);
  // The last bus block, then the last substation block, then the others from the last.
  const auto lastOf = [&blocks](const char* className) -> int {
    for (int i = static_cast<int>(blocks.size()) - 1; i >= 0; --i)
      if (blocks[static_cast<std::size_t>(i)].ObjectClass &&
          blocks[static_cast<std::size_t>(i)].ObjectClass->InheritsFromNamed(className))
        return i;
    return -1;
  };
  const int busBlock = lastOf("TBusObject");
  const int subBlock = lastOf("TSubstationObject");
  if (busBlock >= 0) writer.WriteBlock(blocks[static_cast<std::size_t>(busBlock)]);
  if (subBlock >= 0) writer.WriteBlock(blocks[static_cast<std::size_t>(subBlock)]);
  // With blocks Line, Bus, Gen, Sub at 0 to 3, the order is 1, 3, 2, 0, so the line finds both
  // maps filled when its ends are placed.
  for (int i = static_cast<int>(blocks.size()) - 1; i >= 0; --i)
    if (i != busBlock && i != subBlock) writer.WriteBlock(blocks[static_cast<std::size_t>(i)]);
  document = writer.Text();
  return true;
}

bool ExportOnelineToKML(TNWin& window, const std::vector<TKMLExportBlock>& blocks, int decimals, int digits,
                        const std::string& fileName, std::string& errorText) {
  std::string document;
  // A failed build returns before the file is touched.
  if (!BuildOnelineKML(window, blocks, decimals, digits, document, errorText)) return false;
  return WriteFileSafely(fileName, document, errorText);
}

// The entries point at static class descriptions and own nothing. Listing a class here does not
// make it exportable by itself: kKmlKinds also needs a row for it or one of its bases, or
// WriteBlock skips its objects.
const std::vector<const TKyObjectClass*>& KyKMLObjectClasses() {
  static const std::vector<const TKyObjectClass*> classes = {
      &TBusObject::StaticClass(),   &TSubstationObject::StaticClass(),    &TAreaObject::StaticClass(),
      &TLoadObject::StaticClass(),  &TGenObject::StaticClass(),           &TSwitchedShuntObject::StaticClass(),
      &TACTransmissionLineObject::StaticClass(), &TDCLineObject::StaticClass(), &TTransformerObject::StaticClass(),
      &TZoneObject::StaticClass(),  &T3WXformerObject::StaticClass(),     &TInterfaceObject::StaticClass()};
  return classes;
}

}  // namespace ky
