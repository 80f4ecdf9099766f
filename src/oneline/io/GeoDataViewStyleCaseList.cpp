/*
 * Carries the program-wide list of geographic data view styles in and out of a case by two routes.
 * A block of the native case file stores the whole list, and an object type provider offers each
 * style as a record found by type and name. Both routes work on the one list
 * KyGeoDataViewStyles(), so what one changes the other sees. Block reading runs the same parser in
 * two passes, one into a scratch list that reports errors and one into the live list.
 */
#include "oneline/io/GeoDataViewStyleCaseList.h"

#include <memory>
#include <mutex>

#include "case/CaseObjectTypes.h"
#include "case/PowerSystem.h"
#include "files/NativeCaseFile.h"
#include "objects/KyObjectText.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "oneline/OnelineRecord.h"
#include "oneline/styles/GeoDataViewStyle.h"

namespace ky {

namespace {

constexpr int kStylesFrom = 193;

bool GeoDataViewStyleCaseListWriteBlock(TNativeCaseWriteContext& c) {
  const TGeoDataViewStyleList& styles = KyGeoDataViewStyles();
  TOnelineWriter writer(c.Stream);
  // An empty list still writes one 0 byte, which keeps it distinct from the zero-length block that
  // ReadStyles accepts.
  writer.Byte(styles.Count() > 0 ? 1 : 0);
  if (styles.Count() > 0) styles.WriteToStream(writer, c.Version);
  // The writer remembers a failure, so one test after the last write covers them all.
  if (!writer.Failed()) return true;
  c.ErrorText = "geographic data view styles: " + writer.ErrorText();
  return false;
}

// Reads the block into the list: styles of a name and type the list holds are copied into
// those in place (the diagrams' objects keep pointing at live styles), others appended.
bool ReadStyles(TKyStream& stream, TGeoDataViewStyleList& styles, TPowerSystem& ps, int version,
                std::string& errorText) {
  if (stream.Remaining() == 0) return true;  // written empty by older builds
  TOnelineReader reader(stream);
  // A 0 byte leaves the list as it was; styles already in it are not removed.
  if (reader.Byte() != 0) styles.ReadFromStream(reader, &ps, false, version);
  // The block must be used up exactly: bytes left over are as much a failure as a short read, and
  // the reader's own message goes first.
  if (reader.Failed() || stream.Remaining() != 0) {
    errorText = "geographic data view styles: " +
                (reader.Failed() ? reader.ErrorText() : std::string("bytes left over"));
    return false;
  }
  return true;
}

bool GeoDataViewStyleCaseListReadBlock(TNativeCaseReadContext& c) {
  TPowerSystem& ps = c.Case;
  const int version = c.Version;
  // Both passes must parse alike, so they share ReadStyles and differ only in the target list and
  // in where the error text goes.
  return ReadProgramListBlock(
      c,
      [&c, &ps, version](TKyStream& s) {
        TGeoDataViewStyleList scratch;
        return ReadStyles(s, scratch, ps, version, c.ErrorText);
      },
      [&ps, version](TKyStream& s) {
        // The text is dropped here because the scratch pass parses the same bytes and reports
        // through the context.
        std::string ignored;
        ReadStyles(s, KyGeoDataViewStyles(), ps, version, ignored);
      });
}

class TGeoDataViewStyleTypeProvider : public ICaseObjectTypeProvider {
 public:
  void ListClasses(std::vector<const TKyObjectClass*>& list) const override {
    list.push_back(&TGeoDataViewStyle::StaticClass());
  }
  // Classes are compared by address, which works because StaticClass() returns one object per
  // class.
  bool OwnsClass(const TKyObjectClass& cls) const override { return &cls == &TGeoDataViewStyle::StaticClass(); }
  int ClassAuthorityLevel(const TKyObjectClass&) const override { return KyAuthorityEditable; }
  std::vector<TKyObject*> ListObjects(TPowerSystem&, const TKyObjectClass&) const override {
    std::vector<TKyObject*> out;
    const TGeoDataViewStyleList& styles = KyGeoDataViewStyles();
    // The pointers are borrowed; the style list keeps ownership.
    for (int i = 0; i < styles.Count(); ++i) out.push_back(styles.GetItem(i));
    return out;
  }
  // Keys: the object type the style is for (a type of the case, by its own name) and the
  // style's name.
  TKyObject* FindOrCreate(TPowerSystem& ps, const TKyObjectClass&, const std::vector<std::string>& keyValues,
                          const std::function<bool()>& mayCreate, bool& created, std::string& errorText) const override {
    // Both outputs are reset before the first return, so a refused record ends with null, created
    // false and no error text.
    created = false;
    errorText.clear();
    const std::string typeName = keyValues.empty() ? std::string() : TrimCopy(keyValues[0]);
    const std::string name = keyValues.size() < 2 ? std::string() : TrimCopy(keyValues[1]);
    // A record with only the type key, such as {"Bus"}, has an empty name and is refused.
    if (name.empty()) return nullptr;
    // A type the case does not know refuses the record (the loader logs it and goes on).
    const TKyObjectClass* objectClass = ps.FindObjectClass(typeName, false);
    if (!objectClass) return nullptr;
    TGeoDataViewStyleList& styles = KyGeoDataViewStyles();
    // An existing style is returned before mayCreate is asked, so updating one needs no permission
    // to create.
    if (TGeoDataViewStyle* found = styles.FindByNameAndClass(name, objectClass)) return found;
    if (!mayCreate()) return nullptr;
    created = true;
    return styles.Add(std::make_unique<TGeoDataViewStyle>(name, &ps, objectClass));
  }
};

}  // namespace

void RegisterGeoDataViewStyleCaseServices() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Static, because the registry is given a reference to the provider and this lambda ends at
    // once.
    static const TGeoDataViewStyleTypeProvider provider;
    AddCaseObjectTypeProvider(provider);
    // Styles refer to filters by pointer, so each deleted filter has to be cleared out of the
    // list.
    KyFilterList().AddDeletionListener([](const TFilter& filter) { KyGeoDataViewStyles().ClearDeletedFilter(&filter); });
    RegisterNativeCaseFileBlocks();
    TNativeCaseBlock block;
    block.Id = native_case_block::GeoDataViewStyles;
    block.Name = "geographic data view styles";
    block.FirstVersion = kStylesFrom;
    block.Write = GeoDataViewStyleCaseListWriteBlock;
    block.Read = GeoDataViewStyleCaseListReadBlock;
    RegisterNativeCaseBlock(std::move(block));
  });
}

}  // namespace ky
