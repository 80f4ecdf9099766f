/*
 * Holds one list of stack options per oneline window, built on first use from the defaults plus
 * the bytes the window keeps with its 3D options. The lists live in a registry keyed by window
 * address, and an entry goes when its window closes. Reading compares the kept bytes and rebuilds
 * the list when they differ; writing serialises the list, stores the bytes and then calls the
 * notice. The display record lambdas reach the same lists, and an option's Changed callback leads
 * back to the writing side.
 */
#include "contour/scene/OnelineStacks.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contour/scene/ContourScene.h"
#include "contour/scene/CylinderOptions.h"
#include "contour/scene/OnelineShapes.h"
#include "contour/scene/OnelineSymbols.h"
#include "foundation/KyStream.h"
#include "foundation/RecordStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "oneline/NWinDataModel.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

namespace {

// Reader and writer must use the same tag: stacks kept under another one would not be found, and
// the window would fall back to the defaults.
constexpr std::int16_t kStackTag = 16601;

struct TDefaultStack {
  const char* Name;
  const TKyObjectClass* Source;
  std::function<bool(const T3DGraphObject&)> IsInstance;
  std::vector<std::pair<const char*, std::int32_t>> Slices;
};

// A cast of a null LinkedObject gives null, so an object without a linked element matches no kind
// that asks for one.
template <class T>
bool LinkedIs(const T3DGraphObject& graph) {
  return dynamic_cast<const T*>(graph.LinkedObject) != nullptr;
}

std::vector<TDefaultStack> DefaultStacks() {
  // The order matters: super areas take only the first four entries, so BGPosSpinReserve, the
  // last, stays out of their stack.
  const std::vector<std::pair<const char*, std::int32_t>> group = {{"BGLoadMW", 0x800080},
                                                                   {"BGLoadMVR", 0x00FFFF},
                                                                   {"BGGenMW", 0x0000FF},
                                                                   {"BGGenMVR", 0xFF0000},
                                                                   {"BGPosSpinReserve", 0x00FF00}};
  // Areas, zones and super areas share one shape class, so this test alone cannot tell them apart;
  // their entries also ask for the linked element's class.
  const auto shape = [](const T3DGraphObject& g) { return dynamic_cast<const T3DAreaZoneObject*>(&g) != nullptr; };
  return {
      {"Gen", &TGen::StaticClass(),
       [](const T3DGraphObject& g) { return dynamic_cast<const T3DBusGenObject*>(&g) != nullptr; },
       {{"GenMW", 0x0000FF}, {"GenMVR", 0xFF0000}, {"GenMaxVarDec", 0x00FF00}, {"GenMaxVarInc", 0x00FFFF}}},
      {"LinePieChart", &TTRLine::StaticClass(),
       [](const T3DGraphObject& g) { return dynamic_cast<const T3DPieChartObject*>(&g) && LinkedIs<TTRLine>(g); },
       {{"LinePercent", 0xFF00FF},
        {"LineMaxMVA", 0x800080},
        {"LineMaxMW", 0x0000FF},
        {"LineMaxMVR", 0xFF0000},
        {"LineMCMVA", 0x00FF00}}},
      {"Area", &TArea::StaticClass(), [shape](const T3DGraphObject& g) { return shape(g) && LinkedIs<TArea>(g); },
       group},
      {"Zone", &TZone::StaticClass(), [shape](const T3DGraphObject& g) { return shape(g) && LinkedIs<TZone>(g); },
       group},
      {"SuperArea", &TSuperArea::StaticClass(),
       [shape](const T3DGraphObject& g) { return shape(g) && LinkedIs<TSuperArea>(g); },
       {group.begin(), group.begin() + 4}},
      {"Substation", &TSubstation::StaticClass(),
       [](const T3DGraphObject& g) { return dynamic_cast<const T3DSubstationObject*>(&g) != nullptr; }, group},
  };
}

// The window's stacks and the kept bytes they were made from.
struct TWindowStacks {
  std::unique_ptr<T3DCylinderObjectOptionList> List;
  std::string Kept;
  bool HasKept = false;
};

// The constructor hands out this object's address as a listener, hence no copying. Erasing on
// close matters because the map is keyed by address: a later window at the same address would
// otherwise start with the closed one's stacks.
class TWindowStacksRegistry : public IKyOnelineWindowListener {
 public:
  TWindowStacksRegistry() { AddOnelineWindowListener(this); }
  ~TWindowStacksRegistry() override { RemoveOnelineWindowListener(this); }
  TWindowStacksRegistry(const TWindowStacksRegistry&) = delete;
  TWindowStacksRegistry& operator=(const TWindowStacksRegistry&) = delete;
  void OnelineWindowClosing(TNWin& window) override { stacks.erase(&window); }
  std::map<const TNWin*, TWindowStacks> stacks;
};

TWindowStacksRegistry& Registry() {
  static TWindowStacksRegistry registry;
  return registry;
}

TStacksChangedNotice& Notice() {
  static TStacksChangedNotice notice;
  return notice;
}

// Every record of the window's stacks tells the window once a file's values were applied.
void WatchStacks(T3DCylinderObjectOptionList& list, TKyFormGeneric& window) {
  // The callback holds the window by reference, which works because the options go with the
  // registry entry when the window closes.
  for (int k = 0; k < list.Count(); ++k) list.Option(k)->Changed = [&window] { KeepWindowStackOptions(window); };
}

}  // namespace

void FillDefaultCylinderOptions(T3DCylinderObjectOptionList& list) {
  for (const TDefaultStack& d : DefaultStacks()) {
    T3DCylinderObjectOption* option = list.AddOption(T3DObjectKind{d.Name, d.Source, d.IsInstance});
    for (const auto& [variable, colour] : d.Slices)
      if (const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(variable))
        option->AddSlice(true, *field, colour, 0);
  }
}

// The returned reference, and pointers to its options and slices, last only until a rebuild
// replaces the list or the window closes.
T3DCylinderObjectOptionList& WindowStackOptions(TKyFormGeneric& window) {
  TWindowStacks& s = Registry().stacks[&window];
  const std::string* kept = window.ThreeDView.Options.Raw(kStackTag);
  // HasKept tells absent bytes from empty ones, since Kept is an empty string in both cases.
  const bool changed = !s.List || (kept != nullptr) != s.HasKept || (kept && *kept != s.Kept);
  if (changed) {
    s.List = std::make_unique<T3DCylinderObjectOptionList>();
    // The kept bytes are read onto a list already filled with the defaults, so without kept bytes,
    // or when their first byte is 0, the defaults stand.
    FillDefaultCylinderOptions(*s.List);
    s.HasKept = kept != nullptr;
    s.Kept = kept ? *kept : std::string();
    if (kept && !kept->empty()) {
      TKyMemoryStream stream(std::vector<std::uint8_t>(kept->begin(), kept->end()));
      TKyRecordReader reader(stream, "3D view stacks");
      const std::int32_t version = window.RecordVersion > 0 ? window.RecordVersion : KyOnelineCurrentVersionCode;
      if (reader.Byte() != 0) s.List->ReadFromStream(reader, version);
    }
    WatchStacks(*s.List, window);
  }
  return *s.List;
}

void KeepWindowStackOptions(TKyFormGeneric& window) {
  // This call may itself rebuild: if the window's raw bytes were replaced since the last look,
  // those bytes win over edits made in the old list.
  T3DCylinderObjectOptionList& list = WindowStackOptions(window);
  TKyMemoryStream stream;
  TKyRecordWriter writer(stream, "3D view stacks");
  writer.Byte(1);
  list.WriteToStream(writer, KyOnelineCurrentFormatIndex);
  const std::vector<std::uint8_t>& bytes = stream.Bytes();
  std::string kept(bytes.begin(), bytes.end());
  window.ThreeDView.Options.SetRaw(kStackTag, kept);
  // Recording the same bytes as seen makes the next WindowStackOptions find no change. Otherwise
  // it would replace the list and leave callers with dangling options, among them the one whose
  // Changed callback led here.
  TWindowStacks& s = Registry().stacks[&window];
  s.Kept = std::move(kept);
  s.HasKept = true;
  if (Notice()) Notice()(window);
}

TStacksChangedNotice SetStacksChangedNotice(TStacksChangedNotice notice) {
  return std::exchange(Notice(), std::move(notice));
}

void RegisterThreeDStackRecords() {
  // Other kinds of window give null, which the lambdas below turn into an empty record list or a
  // failed lookup.
  const auto stacksOf = [](TNWin& window) -> T3DCylinderObjectOptionList* {
    auto* generic = dynamic_cast<TKyFormGeneric*>(&window);
    return generic ? &WindowStackOptions(*generic) : nullptr;
  };
  RegisterDisplayRecordClass(
      T3DCylinderObjectOption::ClassInfo(),
      TDisplayRecordSource{[stacksOf](TNWin& window) {
                             std::vector<TKyObject*> out;
                             if (T3DCylinderObjectOptionList* list = stacksOf(window))
                               for (int k = 0; k < list->Count(); ++k) out.push_back(list->Option(k));
                             return out;
                           },
                           // Stacks are never made from files: one is found by its object type.
                           [stacksOf](TNWin& window, const std::vector<std::string>& keys, bool& created) -> TKyObject* {
                             created = false;
                             T3DCylinderObjectOptionList* list = stacksOf(window);
                             return list && !keys.empty() ? list->FindOptionByName(keys[0]) : nullptr;
                           }});
  RegisterDisplayRecordClass(
      T3DCylinderSlice::ClassInfo(),
      TDisplayRecordSource{[stacksOf](TNWin& window) {
                             std::vector<TKyObject*> out;
                             if (T3DCylinderObjectOptionList* list = stacksOf(window))
                               for (int k = 0; k < list->Count(); ++k)
                                 for (int i = 0; i < list->Option(k)->SliceCount(); ++i)
                                   if (T3DCylinderSlice* slice = list->Option(k)->GetSlice(i)) out.push_back(slice);
                             return out;
                           },
                           // A slice by its stack and its priority, made at that position when missing.
                           [stacksOf](TNWin& window, const std::vector<std::string>& keys, bool& created) -> TKyObject* {
                             created = false;
                             T3DCylinderObjectOptionList* list = stacksOf(window);
                             if (!list || keys.size() < 2) return nullptr;
                             T3DCylinderObjectOption* stack = list->FindOptionByName(keys[0]);
                             char* end = nullptr;
                             const long priority = std::strtol(keys[1].c_str(), &end, 10);
                             // The whole key must be a number: "12" passes, "3x" stops strtol
                             // before the end, and an empty key needs its own test because *end is
                             // the terminator there too. A number too large for long saturates and
                             // fails the 255 limit.
                             if (!stack || keys[1].empty() || *end != '\0' || priority < 0 || priority > 255)
                               return nullptr;
                             return stack->GetOrCreateSlice(static_cast<int>(priority), created);
                           }});
}

}  // namespace ky
