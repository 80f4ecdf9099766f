/*
 * Builds the class descriptors of the case pies and works out which fields each class offers and
 * files. A descriptor takes the generic screen object behaviour and lays its own captions, drops
 * and additions over it. File lists are inherited as differences: the parent's list is compared
 * with the unedited one, and the changes found are replayed on the child's list.
 */
#include "oneline/casepies/CasePieClass.h"

#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "oneline/ScreenObject.h"

namespace ky {

namespace {

class TCasePieClass : public TScreenObjectClass {
 public:
  TCasePieClass(TKyObjectClassSpec spec, TScreenObjectClassSpec screen, std::u16string pretty, std::u16string path,
                std::vector<std::uint16_t> drop, std::vector<TKyFieldAddress> add)
      : TScreenObjectClass(std::move(spec), std::move(screen)),
        pretty_(std::move(pretty)),
        path_(std::move(path)),
        drop_(std::move(drop)),
        add_(std::move(add)) {}
  std::u16string objectNamePretty() const override {
    // The caption lookup is made at each call, and the literal serves only when it yields an empty
    // text.
    std::u16string caption = GetDisplayObjectNameCaption(objectName());
    return caption.empty() ? pretty_ : caption;
  }
  std::u16string objectPathPretty() const override {
    std::u16string caption = GetDisplayObjectPathCaption(objectName());
    return caption.empty() ? path_ : caption;
  }
  // A field row of a case pie class is offered whatever format kind the screen object's
  // catalogue files the field under.
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    // The qualified call skips the screen object's own check. It applies only to fields declared
    // by a case pie class, this one or another, and never to withdrawn ones.
    if (dynamic_cast<const TCasePieClass*>(FieldDeclaringClass(fieldType)) && !WithdrawsField(fieldType))
      return TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
    return TScreenObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  }
  // The screen object's list (with this class's keys and format kinds), edited as the
  // parent edits its own list, then by this class's drops and additions.
  void addFileFormatFields(TSGFieldList& list) const override {
    TScreenObjectClass::addFileFormatFields(list);
    const auto* parent = dynamic_cast<const TScreenObjectClass*>(Parent());
    TSGFieldList plain, edited;
    if (parent) {
      // The qualified call gives the parent's list without its edits, while the virtual call below
      // includes them and, through the parent, those of its ancestors. With plain {A, B} and
      // edited {A, C}, B is removed from this list and C is added.
      parent->TScreenObjectClass::addFileFormatFields(plain);
      parent->addFileFormatFields(edited);
    }
    const auto dropped = [&](const TSGFieldTypeBusLoc& f) {
      // Own drops match by field type at every location; inherited ones match type and location
      // together.
      return std::find(drop_.begin(), drop_.end(), f.FieldType) != drop_.end() ||
             (plain.IndexOfField(f.FieldType, f.Location) >= 0 && edited.IndexOfField(f.FieldType, f.Location) < 0);
    };
    std::erase_if(list.Items(), dropped);
    for (const TSGFieldTypeBusLoc& f : edited)
      if (plain.IndexOfField(f.FieldType, f.Location) < 0 && list.IndexOfField(f.FieldType, f.Location) < 0 &&
          std::find(drop_.begin(), drop_.end(), f.FieldType) == drop_.end())
        list.Items().push_back(f);
    // Comes after the removals and does not consult drop_, so a field named in both lists is still
    // filed.
    for (const TKyFieldAddress& f : add_)
      if (list.IndexOfField(f.FieldType, f.Location) < 0) list.AddField(f.FieldType, f.Location);
  }

 private:
  std::u16string pretty_;
  std::u16string path_;
  std::vector<std::uint16_t> drop_;
  std::vector<TKyFieldAddress> add_;
};

}  // namespace

const TKyObjectClass& CasePieClass(const char* className, const TKyObjectClass& parent, const TKyObjectClass& link,
                                   const char* objectName, const char16_t* prettyFallback,
                                   const char16_t* pathFallback, std::uint32_t formatKinds, TCasePieFields fields) {
  TKyObjectClassSpec spec;
  spec.ClassName = className;
  spec.Parent = &parent;
  spec.Fields = std::move(fields.Rows);
  TScreenObjectClassSpec screen{formatKinds, &link, objectName};
  screen.WithdrawnFields = std::move(fields.Withdrawn);
  screen.FieldChoice = fields.Choice;
  // The descriptor is never deleted, so the returned reference stays valid; call this once per
  // class and keep the result in a static.
  auto* cls = new TCasePieClass(std::move(spec), std::move(screen), prettyFallback, pathFallback,
                                std::move(fields.DropFromFile), std::move(fields.AddToFile));
  return *cls;
}

bool ToggleStyleName(TKyObject& object, std::uint16_t fieldType, std::uint8_t style, bool forceOn, bool forceOff,
                     bool& ask, std::u16string& next, const std::string& text) {
  ask = false;
  // Returns before next is assigned, so the caller's text stays as it was.
  if (forceOn && forceOff) return true;
  // forceOff alone is not told apart from a plain toggle: it also moves on to the next style.
  const std::string written = forceOn ? text : PieStyleName(NextPieStyle(style));
  next = UTF8ToWide(written);
  object.PutData(fieldType, written, 0);
  return true;
}

}  // namespace ky
