#include "oneline/options/SavedViews.h"

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "oneline/ScreenLayer.h"
#include "oneline/OnelineRecord.h"
#include "ui/LogSink.h"
#include "ui/PiecedLog.h"

namespace ky {

namespace {

constexpr int kFlagsIndex = 28;
constexpr int kTopLeftIndex = 32;
constexpr int kContourTypeIndex = 47;
constexpr int kDoubleIndex = 56;
// A view's record holds at least its x, y, zoom level and name length.
constexpr std::int64_t kMinViewBytes = 14;
constexpr int kMenuViews = 10;

bool SameNoCase(std::string_view a, std::string_view b) { return KyCompareTextNoCase(a, b) == 0; }

// Zoom ratio of the centre conversions of the oldest forms (none for a level of 0 or below).
bool CentreRatio(const TSaveViewListElem& view, const ISavedViewWindow* window, double& ratio) {
  if (!window || !(view.ZoomLevel > 0)) return false;
  ratio = window->ZoomFactor() * 100.0 / view.ZoomLevel;
  return true;
}

// Fields of a view.
constexpr std::uint16_t kX = 223;                   // SOX
constexpr std::uint16_t kY = 224;                   // SOY
constexpr std::uint16_t kZoomLevel = 2149;          // ViewZoomLevel
constexpr std::uint16_t kZ = 2150;                  // SOZ
constexpr std::uint16_t kRotation = 2151;           // ViewRotationAngle
constexpr std::uint16_t kPitch = 2152;              // ViewPitchAngle
constexpr std::uint16_t kName = 1746;               // ViewName
constexpr std::uint16_t kSaveDisplay = 2145;        // ViewSaveDisplayInfo
constexpr std::uint16_t kSaveContour = 2146;        // ViewSaveContourInfo
constexpr std::uint16_t kObjectType = 469;          // ObjectType
constexpr std::uint16_t kVariableName = 655;        // VariableName
constexpr std::uint16_t kSaveOptionsLink = 2147;    // ViewSaveDisplayOptionsLink
constexpr std::uint16_t kOptionSetName = 1209;      // OOName
constexpr std::uint16_t kSaveHiddenLayers = 2148;   // ViewSaveHiddenLayers

const ISavedViewContourTypes*& ContourTypes() {
  static const ISavedViewContourTypes* types = nullptr;
  return types;
}

TKyFieldDef DegreesField(std::uint16_t field, double TSaveViewListElem::*member) {
  TKyFieldDef d = KyRealField(field, member);
  d.GetReal = [member](const TKyObject& o, int) {
    return static_cast<const TSaveViewListElem&>(o).*member * KySavedViewDegreesPerRadian;
  };
  d.SetReal = [member](TKyObject& o, int, double degrees) {
    static_cast<TSaveViewListElem&>(o).*member = degrees / KySavedViewDegreesPerRadian;
  };
  return d;
}

// The view type: its names, the display-field captions of its fields and ObjectType read
// before the other fields of a record (VariableName needs it).
class TSaveViewClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return TSaveViewListElem::ObjectName(); }
  std::u16string objectNamePretty() const override {
    std::u16string caption = GetDisplayObjectNameCaption(TSaveViewListElem::ObjectName());
    return caption.empty() ? u"View" : caption;
  }
  std::u16string objectPathPretty() const override {
    std::u16string caption = GetDisplayObjectPathCaption(TSaveViewListElem::ObjectName());
    return caption.empty() ? u"Other" : caption;
  }
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    std::u16string caption = TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
    if (caption.empty()) return caption;
    std::u16string own =
        GetDisplayFieldCaption(TSaveViewListElem::ObjectName(), KyObjectFieldVariableName(fieldType, location));
    return own.empty() ? caption : own;
  }
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location, const IKyObjectDataModel* model) const override {
    std::u16string own =
        GetDisplayFieldHeader(TSaveViewListElem::ObjectName(), KyObjectFieldVariableName(fieldType, location));
    return own.empty() ? TKyObjectClass::SGGetColHeader(fieldType, location, model) : own;
  }
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override {
    std::u16string own =
        GetDisplayFieldDescription(TSaveViewListElem::ObjectName(), KyObjectFieldVariableName(fieldType, location));
    return own.empty() ? TKyObjectClass::sgGetFieldDescription(fieldType, location) : own;
  }
  TSGFieldList NewExtraFieldList() const override {
    TSGFieldList list = TKyObjectClass::NewExtraFieldList();
    list.AddField(kObjectType, 0);
    return list;
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override { return {&TScreenLayer::StaticClass()}; }
};

}  // namespace

void SetSavedViewContourTypes(const ISavedViewContourTypes* types) { ContourTypes() = types; }
const ISavedViewContourTypes* SavedViewContourTypes() { return ContourTypes(); }

const TKyObjectClass& TSaveViewListElem::StaticClass() {
  static const TSaveViewClass cls([] {
    using T = TSaveViewListElem;
    TKyObjectClassSpec spec;
    spec.ClassName = "TSaveViewListElem";
    spec.Parent = &TKyObject::StaticClass();
    spec.Fields.push_back(KyRealField(kX, &T::X));
    spec.Fields.push_back(KyRealField(kY, &T::Y));
    spec.Fields.push_back(KyRealField(kZoomLevel, &T::ZoomLevel));
    spec.Fields.push_back(KyRealField(kZ, &T::Z));
    spec.Fields.push_back(DegreesField(kRotation, &T::Rotation));
    spec.Fields.push_back(DegreesField(kPitch, &T::Pitch));
    spec.Fields.push_back(KyTextField(kName, &T::Name, KyAuthorityNever));
    spec.Fields.push_back(KyBooleanField(kSaveDisplay, &T::SaveDisplayInfo));
    spec.Fields.push_back(KyBooleanField(kSaveContour, &T::SaveContourInfo));
    TKyFieldDef type;
    type.FieldType = kObjectType;
    type.GetText = [](const TKyObject& o, int) {
      const auto& view = static_cast<const T&>(o);
      const ISavedViewContourTypes* types = ContourTypes();
      return types && view.ContourObjectType != 0 ? types->Caption(view.ContourObjectType) : std::string();
    };
    type.SetText = [](TKyObject& o, int, const std::string& text) {
      const ISavedViewContourTypes* types = ContourTypes();
      static_cast<T&>(o).ContourObjectType = types ? types->CodeOfCaption(TrimCopy(text)) : 0;
    };
    spec.Fields.push_back(std::move(type));
    TKyFieldDef variable;
    variable.FieldType = kVariableName;
    variable.GetText = [](const TKyObject& o, int) {
      const auto& view = static_cast<const T&>(o);
      return view.ContourFieldType == 0
                 ? std::string()
                 : KyObjectFieldVariableName(static_cast<std::uint16_t>(view.ContourFieldType), view.ContourLocation);
    };
    // Written by PutDataText, which parses the text against the contour type's class.
    variable.SetText = [](TKyObject&, int, const std::string&) {};
    spec.Fields.push_back(std::move(variable));
    spec.Fields.push_back(KyBooleanField(kSaveOptionsLink, &T::SaveDisplayOptionsLink));
    spec.Fields.push_back(KyTextField(kOptionSetName, &T::OptionSetName));
    spec.Fields.push_back(KyBooleanField(kSaveHiddenLayers, &T::SaveHiddenLayers));
    spec.PrimaryKeyFields = {{kName, 0}};
    return spec;
  }());
  return cls;
}

bool TSaveViewListElem::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                    int location) {
  const TKyFieldDef* def = location == 0 ? Class().FindFieldDef(fieldType) : nullptr;
  if (def && def->ValueType == TKyFieldValueType::Real && def->SetReal) {
    double number = 0;
    if (!StringClass::TryValToDouble(TrimCopy(value), number) || !std::isfinite(number)) return false;
    def->SetReal(*this, location, number);
    return true;
  }
  if (def && fieldType == kVariableName) {
    if (ContourObjectType == 0) {
      ContourFieldType = 0;
      ContourLocation = 0;
      return false;
    }
    const ISavedViewContourTypes* types = ContourTypes();
    const TKyObjectClass* shown = types ? types->ElementClass(ContourObjectType) : nullptr;
    if (!shown) return false;
    const TKyParsedFieldVariable parsed = VariableNameToFieldType(*shown, TrimCopy(value));
    if (!parsed.Ok || parsed.FieldType > static_cast<std::uint16_t>(INT16_MAX)) return false;
    ContourFieldType = static_cast<std::int16_t>(parsed.FieldType);
    ContourLocation = parsed.Location;
    return true;
  }
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

// ---- Views ----

void TSaveViewListElem::ApplyToWindow2D(ISavedViewWindow& window) const {
  if (ZoomLevel > 0) window.ZoomByFactor(window.ZoomFactor() * 100.0 / ZoomLevel);
  if (TopLeft)
    window.ScrollTopLeftTo(X, Y);
  else
    window.CenterOn(X, Y);
}

std::vector<std::string> TSaveViewListElem::WriteSubData(int indent) const {
  std::vector<std::string> lines;
  if (HiddenLayers.empty()) return lines;
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  lines.push_back(pad + "<SUBDATA ScreenLayer>");
  lines.push_back(pad + "//These are the hidden screen layers.");
  for (const std::string& name : HiddenLayers) lines.push_back(pad + "  \"" + name + "\"");
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

void TSaveViewListElem::ReadSubData(const std::vector<std::string>& lines, char delimiter, IKyLogSink* log) {
  HiddenLayers.clear();
  const std::string delimiters(1, delimiter);
  for (const std::string& raw : lines) {
    const std::string line = TrimCopy(raw);
    if (UpperTrim(line.substr(0, 10)) == "</SUBDATA>") break;
    std::vector<std::string> items = StringClass::SplitQuotedStopAtKeepRest(line, delimiters, false, "//", '"');
    if (items.empty()) continue;
    std::string first = TrimCopy(items[0]);
    if (first.size() >= 2 && first.front() == '"' && first.back() == '"') first = first.substr(1, first.size() - 2);
    if (!first.empty() && first.front() == '"')
      AddPiecedLogWarning(log, "SaveView", "KYS_Log_WarningforSUBDATAMissingstringenclosersonThislayer",
                          {"ScreenLayer", first});
    first = TrimCopy(first);
    if (first.empty()) continue;
    if (std::none_of(HiddenLayers.begin(), HiddenLayers.end(),
                     [&first](const std::string& n) { return SameNoCase(n, first); }))
      HiddenLayers.push_back(first);
  }
}

// ---- List ----

TSaveViewListElem* TSaveViewList::GetItem(int index) const {
  return index >= 0 && index < Count() ? views_[static_cast<std::size_t>(index)].get() : nullptr;
}

TSaveViewListElem* TSaveViewList::FindByName(std::string_view name) const {
  for (const auto& v : views_)
    if (SameNoCase(v->Name, name)) return v.get();
  return nullptr;
}

TSaveViewListElem* TSaveViewList::Add(std::string_view name, double zoomLevel, double y, double x) {
  auto view = std::make_unique<TSaveViewListElem>();
  view->X = x;
  view->Y = y;
  view->ZoomLevel = zoomLevel;
  view->SaveHiddenLayers = true;
  view->Name = std::string(name);
  views_.push_back(std::move(view));
  return views_.back().get();
}

void TSaveViewList::Remove(TSaveViewListElem* view) {
  views_.erase(std::remove_if(views_.begin(), views_.end(), [view](const auto& v) { return v.get() == view; }),
               views_.end());
}

void TSaveViewList::SortByName() {
  std::stable_sort(views_.begin(), views_.end(),
                   [](const auto& a, const auto& b) { return KyCompareTextNoCase(a->Name, b->Name) < 0; });
}

void TSaveViewList::ScaleY(double factor) {
  for (const auto& v : views_) v->Y *= factor;
}

std::vector<TViewMenuItem> TSaveViewList::FillMenu(const std::string& searchCaption, bool& parentEnabled) const {
  std::vector<TViewMenuItem> items;
  parentEnabled = !views_.empty();
  if (views_.empty()) {
    items.push_back({"None", -1, false, false});
    return items;
  }
  if (Count() > kMenuViews) {
    items.push_back({searchCaption, -1, true, false});
    items.push_back({"-", -1, true, true});
  }
  for (int i = 0; i < std::min(Count(), kMenuViews); ++i)
    items.push_back({std::to_string(i + 1) + " " + views_[static_cast<std::size_t>(i)]->Name, i, true, false});
  if (Count() > kMenuViews) items.push_back({"...", -1, true, false});
  return items;
}

void TSaveViewList::SaveToStream(TOnelineWriter& writer, int formatIndex, const ISavedViewWindow* window) const {
  writer.Int32(Count());
  if (formatIndex >= kFlagsIndex) writer.Byte(0);
  for (const auto& vp : views_) {
    const TSaveViewListElem& v = *vp;
    double x = v.X;
    double y = v.Y;
    double ratio = 0;
    if (formatIndex < kTopLeftIndex && v.TopLeft && window && CentreRatio(v, window, ratio)) {
      x = v.X + window->VisibleWidth() / 2 * ratio;
      y = v.Y - window->VisibleHeight() / 2 * ratio;
    }
    const double zoom = v.Has3DData() ? -std::fabs(v.ZoomLevel) : std::fabs(v.ZoomLevel);
    if (formatIndex < kDoubleIndex) {
      writer.Single(static_cast<float>(x));
      writer.Single(static_cast<float>(y));
      writer.Single(static_cast<float>(zoom));
    } else {
      writer.Double(x);
      writer.Double(y);
      writer.Double(zoom);
    }
    writer.ShortString(v.Name);
    if (formatIndex >= kFlagsIndex) {
      std::uint8_t flags = (v.SaveDisplayInfo ? 1 : 0) | (v.SaveContourInfo ? 2 : 0) | (v.DialogSaved ? 4 : 0) |
                           (v.SaveDisplayOptionsLink ? 8 : 0) | (v.SaveHiddenLayers ? 16 : 0);
      if (formatIndex >= kTopLeftIndex && v.TopLeft) flags |= 32;
      writer.Byte(flags);
      if (formatIndex >= kTopLeftIndex) writer.Byte(0);
      if (v.SaveContourInfo) {
        writer.Int32(formatIndex >= kContourTypeIndex ? v.ContourObjectType : 0);
        writer.Int16(v.ContourFieldType);
        writer.Int32(v.ContourLocation);
      }
      if (v.SaveDisplayOptionsLink) writer.ShortString(v.OptionSetName);
      if (v.SaveHiddenLayers) {
        writer.Int32(static_cast<std::int32_t>(v.HiddenLayers.size()));
        for (const std::string& name : v.HiddenLayers) writer.ShortString(name);
      }
    }
    if (v.Has3DData()) {
      writer.Byte(0);
      writer.Double(v.Z);
      writer.Double(v.Rotation);
      writer.Double(v.Pitch);
      for (double s : v.Spare) writer.Double(s);
    }
  }
}

bool TSaveViewList::LoadFromStream(TOnelineReader& reader, std::int32_t versionCode, const ISavedViewWindow* window) {
  const auto atLeast = [versionCode](int index) { return versionCode >= OnelineVersionByIndex(index); };
  TSaveViewList read;
  const std::int32_t count = reader.Int32();
  if (!reader.CheckCount(count, kMinViewBytes, "saved views")) return false;
  if (atLeast(kFlagsIndex)) reader.Byte();
  for (std::int32_t i = 0; i < count && !reader.Failed(); ++i) {
    double x = 0, y = 0, zoom = 0;
    if (atLeast(kDoubleIndex)) {
      x = reader.Double();
      y = reader.Double();
      zoom = reader.Double();
    } else {
      x = reader.Single();
      y = reader.Single();
      zoom = reader.Single();
    }
    if (!atLeast(kTopLeftIndex) && window && zoom > 0) {
      const double ratio = window->ZoomFactor() * 100.0 / zoom;
      x -= window->VisibleWidth() / 2 * ratio;
      y += window->VisibleHeight() / 2 * ratio;
    }
    TSaveViewListElem& v = *read.Add(reader.ShortString(), std::fabs(zoom), y, x);
    if (atLeast(kFlagsIndex)) {
      const std::uint8_t flags = reader.Byte();
      if (atLeast(kTopLeftIndex)) reader.Byte();
      v.SaveDisplayInfo = (flags & 1) != 0;
      v.SaveContourInfo = (flags & 2) != 0;
      v.DialogSaved = (flags & 4) != 0;
      v.SaveDisplayOptionsLink = (flags & 8) != 0;
      v.SaveHiddenLayers = (flags & 16) != 0;
      v.TopLeft = !atLeast(kTopLeftIndex) || (flags & 32) != 0;
      if (v.SaveContourInfo) {
        const std::int32_t type = reader.Int32();
        v.ContourObjectType = atLeast(kContourTypeIndex) ? type : 0;
        v.ContourFieldType = reader.Int16();
        v.ContourLocation = reader.Int32();
      }
      if (v.SaveDisplayOptionsLink) v.OptionSetName = reader.ShortString();
      if (v.SaveHiddenLayers) {
        const std::int32_t layers = reader.Int32();
        if (!reader.CheckCount(layers, 2, "hidden layers of a view")) return false;
        for (std::int32_t k = 0; k < layers && !reader.Failed(); ++k) v.HiddenLayers.push_back(reader.ShortString());
      }
    }
    if (zoom < 0) {
      reader.Byte();
      v.Z = reader.Double();
      v.Rotation = reader.Double();
      v.Pitch = reader.Double();
      for (double& s : v.Spare) s = reader.Double();
    }
  }
  if (reader.Failed()) return false;
  for (auto& v : read.views_) views_.push_back(std::move(v));
  SortByName();
  return true;
}

TSaveViewListElem* TSaveViewList::AddCurrentDisplayView(const ISavedViewWindow& window) {
  auto view = std::make_unique<TSaveViewListElem>();
  view->Name = std::string(KyCurrentDisplayViewName);
  if (window.Is3DActive()) {
    double cy = 0;
    window.GetCamera(view->X, cy, view->Z, view->Rotation, view->Pitch);
    const double scale = window.Camera3DYScale();
    view->Y = scale != 0 ? cy / scale : cy;
  } else {
    view->X = window.VisibleLeft();
    view->Y = window.VisibleTop();
    view->ZoomLevel = window.ZoomFactor() * 100.0;
  }
  view->SaveDisplayInfo = true;
  view->SaveContourInfo = true;
  if (window.ContourActive())
    window.PresentContour(view->ContourObjectType, view->ContourFieldType, view->ContourLocation);
  views_.push_back(std::move(view));
  return views_.back().get();
}

void TSaveViewList::ApplyAndRemoveCurrentDisplayView(ISavedViewWindow& window) {
  TSaveViewListElem* v = FindByName(KyCurrentDisplayViewName);
  if (!v) return;
  ApplyView(*v, window);
  Remove(v);
}

void ApplyView(const TSaveViewListElem& view, ISavedViewWindow& window) {
  if (view.SaveDisplayInfo) {
    if (view.Has3DData())
      window.Show3DView();
    else
      window.Show2DView();
    if (window.Is3DActive())
      window.SetCamera(view.X, view.Y * window.Camera3DYScale(), view.Z, view.Rotation, view.Pitch);
    else
      view.ApplyToWindow2D(window);
  }
  if (view.SaveDisplayOptionsLink) window.ApplyOptionSet(view.OptionSetName);
  if (view.SaveHiddenLayers)
    for (const std::string& layer : window.LayerNames()) {
      const bool hidden = std::any_of(view.HiddenLayers.begin(), view.HiddenLayers.end(),
                                      [&layer](const std::string& n) { return SameNoCase(n, layer); });
      window.SetLayerVisible(layer, !hidden);
    }
  if (view.SaveContourInfo) {
    if (view.ContourFieldType == 0)
      window.ContourOff();
    else if (!window.ChooseContour(view.ContourObjectType, view.ContourFieldType, view.ContourLocation))
      window.RestoreContourState();
  }
  window.Refresh();
  window.DisplayChanged();
}

}  // namespace ky
