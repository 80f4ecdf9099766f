// The bus view option sets in the native case file and in auxiliary files.
#include "case/CaseObjectTypes.h"
#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "oneline/busview/BusViewOptionSets.h"

namespace ky {

namespace {

// Hooks the shared list of bus view option sets into the object type provider, the subdata
// handlers for auxiliary files and the native case file. The registration function at the end
// installs everything once, and the callbacks it leaves behind reach the sets through
// KyBusViewOptionSets. The sets belong to the program and not to a case, which is why the
// TPowerSystem arguments go unused. An object is first found or created by name, and its field
// lists are then filled one place at a time by the subdata handlers.
class TBusViewSetTypeProvider : public ICaseObjectTypeProvider {
 public:
  void ListClasses(std::vector<const TKyObjectClass*>& list) const override {
    list.push_back(&TBusViewFormOptions::StaticClass());
  }
  bool OwnsClass(const TKyObjectClass& cls) const override { return &cls == &TBusViewFormOptions::StaticClass(); }
  int ClassAuthorityLevel(const TKyObjectClass&) const override { return KyAuthorityEditable; }
  std::vector<TKyObject*> ListObjects(TPowerSystem&, const TKyObjectClass&) const override {
    std::vector<TKyObject*> out;
    const TBusViewFormOptionsList& sets = KyBusViewOptionSets();
    for (int i = 0; i < sets.Count(); ++i) out.push_back(sets.GetItem(i));
    return out;
  }
  // The lookup comes first, so mayCreate is asked only when no set has that name, and created
  // turns true only for a set added here. A null result leaves errorText empty.
  TKyObject* FindOrCreate(TPowerSystem&, const TKyObjectClass&, const std::vector<std::string>& keyValues,
                          const std::function<bool()>& mayCreate, bool& created, std::string& errorText) const override {
    created = false;
    errorText.clear();
    const std::string name = keyValues.empty() ? std::string() : TrimCopy(keyValues[0]);
    TBusViewFormOptionsList& sets = KyBusViewOptionSets();
    if (TBusViewFormOptions* set = sets.FindByName(name)) return set;
    if (name.empty() || !mayCreate()) return nullptr;
    created = true;
    return sets.Add(std::make_unique<TBusViewFormOptions>(name));
  }
};

void RegisterPlaceBlocks() {
  for (int p = 0; p < KyBusViewPlaceCount; ++p) {
    const auto place = static_cast<TBusViewPlace>(p);
    TAuxSubDataHandler h;
    h.OwnerClass = &TBusViewFormOptions::StaticClass();
    h.SubDataClass = &BusViewPlaceClass(place);
    // The place is captured by value because the handler is called long after the loop variable is
    // gone. A place without entries yields no lines at all, not even an empty block.
    h.Write = [place](const TKyObject& owner, char delimiter, int indent) {
      const auto& set = static_cast<const TBusViewFormOptions&>(owner);
      if (set.List(place).Count() == 0) return std::vector<std::string>();
      return set.WriteSubData(place, delimiter, indent);
    };
    // Gathers the statements of the block first, then replaces the whole list of that place.
    // Entries that can't be parsed are dropped by ReadSubData without a report, so the result is
    // true whatever the lines hold.
    h.Read = [place](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink*) {
      static_cast<TBusViewFormOptions&>(owner).ReadSubData(place, ReadSubDataStatements(source), delimiter);
      return true;
    };
    RegisterAuxSubDataHandler(std::move(h));
  }
}

}  // namespace

void RegisterBusViewOptionSetTypes() {
  static const TBusViewSetTypeProvider provider;
  // Makes a second call harmless: without it the provider, the handlers and the block would be
  // registered again.
  static bool registered = false;
  if (registered) return;
  registered = true;
  AddCaseObjectTypeProvider(provider);
  RegisterPlaceBlocks();
  TNativeCaseBlock block;
  block.Id = native_case_block::BusViewOptionSets;
  block.Name = "bus view option sets";
  block.FirstVersion = KyBusViewSetsFromVersion;
  block.Write = [](TNativeCaseWriteContext& c) {
    return KyBusViewOptionSets().SaveToStream(c.Stream, c.Version, &c.ErrorText);
  };
  block.Read = [](TNativeCaseReadContext& c) {
    const int version = c.Version;
    // The first callback parses into a scratch list, so a damaged block leaves the live sets
    // alone. The second fills the live list and drops the error text; LoadFromStream swaps in the
    // new sets only after complete success.
    return ReadProgramListBlock(
        c,
        [&c, version](TKyStream& s) {
          TBusViewFormOptionsList scratch;
          if (!scratch.LoadFromStream(s, version, c.ErrorText)) return false;
          // Bytes left after the last set count as a failure, even though every set was readable.
          if (s.Remaining() == 0) return true;
          c.ErrorText = "Bus view option sets: bytes left over";
          return false;
        },
        [version](TKyStream& s) {
          std::string ignored;
          KyBusViewOptionSets().LoadFromStream(s, version, ignored);
        });
  };
  RegisterNativeCaseBlock(std::move(block));
  // Gives the text for a block that is left out: "3 bus view option sets" for three sets, and an
  // empty string when there are none.
  RegisterNativeCaseLeftOut(native_case_block::BusViewOptionSets, [](TPowerSystem&) {
    const int count = KyBusViewOptionSets().Count();
    return count == 0 ? std::string() : std::to_string(count) + " bus view option sets";
  });
}

}  // namespace ky
