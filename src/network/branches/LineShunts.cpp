/*
 * Implements a shunt that sits at one end of a branch, with its field access and its record in the
 * case file. Most fields are not its own: a request it cannot answer goes to the branch, and after
 * that to an optional GE record, so the order of these fallbacks decides which value the user
 * sees. Location 2 of the shared fields stands for the shunt's own end, while 0 and 1 stay with
 * the branch. The case is found through the branch's buses, so a shunt without a branch answers
 * few requests and marks no case as modified.
 */
#include "network/branches/LineShunts.h"

#include <atomic>
#include <cctype>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/TextToNumber.h"
#include "foundation/Windows1252Text.h"
#include "network/buses/Bus.h"
#include "network/branches/BranchLineShunts.h"
#include "network/ElementFieldText.h"
#include "network/ElementRecordReader.h"
#include "network/branches/TRLine.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/SGFieldList.h"
#include "objects/StatusText.h"

namespace ky {

namespace {

// TLineShunts::CountInProcess: made and freed line shunts.
std::atomic<std::size_t> lineShuntsInProcess{0};

constexpr std::uint16_t KyFieldBusNum = 1;
constexpr std::uint16_t KyFieldBusNameNomVolt = 980;
constexpr std::uint16_t KyFieldLineCircuit = 118;
// One past the branch's own two ends, so that one field type can carry the values of the branch
// and of the shunt side by side.
constexpr int KyLineShuntEndLocation = 2;

// Cuts by bytes, not characters: "123" becomes "12", and a shorter ID stays as it is.
std::string CutID(std::string_view id) { return std::string(id.substr(0, 2)); }

// The to bus is asked only when the from bus is missing; with neither bus there is no case.
TPowerSystem* CaseOf(const TTRLine* branch) {
  if (!branch) return nullptr;
  if (const TBus* bus = branch->GetFromBus()) return bus->GetCase();
  if (const TBus* bus = branch->GetToBus()) return bus->GetCase();
  return nullptr;
}

void MarkModified(const TTRLine* branch) {
  if (TPowerSystem* c = CaseOf(branch)) c->MarkCaseModified();
}

// The framework's reading of a Boolean text: first character 1, C, T or Y.
bool ReadsAsClosed(std::string_view text) {
  // Leading blanks and control characters are skipped and the first other character decides: "
  // closed" reads as true, "0" as false. An empty text reads as false, so callers that must refuse
  // bad text have to test it beforehand.
  for (char ch : text) {
    if (static_cast<unsigned char>(ch) <= ' ') continue;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return c == '1' || c == 'C' || c == 'T' || c == 'Y';
  }
  return false;
}

}  // namespace

// ---- Class ----

std::string TLineShuntsClass::objectName() const { return "LineShunt"; }

std::u16string TLineShuntsClass::objectNamePretty() const { return u"Line Shunt"; }

// A caption from the store wins; "Network" stands in only when the store returns an empty one.
std::u16string TLineShuntsClass::objectPathPretty() const {
  std::u16string path = GetObjectPathCaption(objectName());
  return path.empty() ? std::u16string(u"Network") : path;
}

std::vector<TKyFieldAddress> TLineShuntsClass::GetPrimaryKeyFields() const {
  return {TKyFieldAddress{KyFieldBusNum, 0}, TKyFieldAddress{KyFieldBusNum, 1},
          TKyFieldAddress{KyFieldBusNum, 2}};
}

std::vector<TKyFieldAddress> TLineShuntsClass::GetSecondaryKeyFields() const {
  return {TKyFieldAddress{KyFieldBusNameNomVolt, 0}, TKyFieldAddress{KyFieldBusNameNomVolt, 1},
          TKyFieldAddress{KyFieldBusNameNomVolt, 2}};
}

// The bus numbers alone do not single out a shunt, since parallel circuits and several shunts at
// one end share them. Circuit and ID settle it.
std::optional<TSGFieldList> TLineShuntsClass::GetExtraKeyFieldList() const {
  TSGFieldList list;
  list.AddField(KyFieldLineCircuit, 0);
  list.AddField(KyFieldLineShuntID, 0);
  return list;
}

TSGFieldList TLineShuntsClass::NewRequiredFieldList() const {
  TSGFieldList list;
  list.AddField(KyFieldLineShuntMW, KyLineShuntEndLocation);
  list.AddField(KyFieldLineShuntMVR, KyLineShuntEndLocation);
  list.AddField(KyFieldLineShuntStatus, 0);
  return list;
}

// One routine serves three questions, chosen by kind: 0 for the available-field text, 1 for the
// column header, anything else for the description. Keeping them together makes the three public
// methods choose the same source for a field.
std::u16string TLineShuntsClass::FieldText(int kind, std::uint16_t fieldType, int location,
                                           int& highestLocation,
                                           const IKyObjectDataModel* model) const {
  // Set first because only kind 0 passes highestLocation on to the branch; the other kinds would
  // otherwise leave the caller's old value in place.
  highestLocation = 0;
  const TKyObjectClass& branch = TTRLine::StaticClass();
  auto branchText = [&](int loc) {
    switch (kind) {
      case 0: return branch.SGGetFieldAvail(fieldType, loc, highestLocation, model);
      case 1: return branch.SGGetColHeader(fieldType, loc, model);
      default: return branch.sgGetFieldDescription(fieldType, loc);
    }
  };
  // The line shunt's own text, the table caption when the caption store has none.
  auto ownText = [&](int loc) {
    std::u16string table = FieldTypeCaption(fieldType);
    // Location 0 has no suffix; the shunt's own MW column at location 2 ends in ":2".
    if (loc != 0) table += u":" + UTF8ToWide(std::to_string(loc));
    return StoredFieldTextOr(kind, objectName(), KyObjectFieldVariableName(fieldType, loc), table);
  };
  switch (fieldType) {
    case KyFieldBusNum:
    case KyFieldBusNameNomVolt:
    case KyFieldLineShuntMW:
    case KyFieldLineShuntMVR: {
      if (location < 0 || location > KyLineShuntEndLocation) return {};
      std::u16string text = location < KyLineShuntEndLocation ? branchText(location) : ownText(location);
      // Must follow the text lookup: the branch may have written its own highest location, which
      // would hide the shunt's column at 2.
      highestLocation = KyLineShuntEndLocation;
      return text;
    }
    case KyFieldLineShuntID:
    case KyFieldLineShuntStatus:
      return location == 0 ? ownText(0) : std::u16string();
    // The order differs by kind. For availability and description the branch wins and the GE
    // record fills in only when the branch has no text, but for headers a GE header that is not
    // empty replaces the branch's.
    default: {
      // The branch's text, else the GE shunt record's (offered under "EPC File\").
      const TGEShunt& ge = TGEShunt::Prototype();
      std::u16string text = branchText(location);
      if (kind == 0 && text.empty()) return GEFieldAvail(ge, fieldType, location, highestLocation);
      if (kind == 1 && !ge.ColHeader(fieldType, location).empty()) return ge.ColHeader(fieldType, location);
      if (kind == 2 && text.empty()) return ge.Description(fieldType, location);
      return text;
    }
  }
}

std::u16string TLineShuntsClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                 int& highestLocation,
                                                 const IKyObjectDataModel* model) const {
  return FieldText(0, fieldType, location, highestLocation, model);
}

std::u16string TLineShuntsClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                const IKyObjectDataModel* model) const {
  // The highest location is of no interest here; the variable only satisfies the shared routine.
  int highest = 0;
  return FieldText(1, fieldType, location, highest, model);
}

std::u16string TLineShuntsClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                       int location) const {
  int highest = 0;
  return FieldText(2, fieldType, location, highest, nullptr);
}

const TLineShuntsClass& TLineShunts::StaticClass() {
  static const TLineShuntsClass cls(TKyObjectClassSpec{"TLineShunt", nullptr, {}, {}, {}});
  return cls;
}

const TKyObjectClass& TLineShunts::Class() const { return StaticClass(); }

// ---- Life ----

TLineShunts::TLineShunts(TTRLine* branch, float g, float b, bool atFromEnd, std::uint8_t status,
                         std::string_view id)
    : branch_(branch) {
  lineShuntsInProcess.fetch_add(1, std::memory_order_relaxed);
  // An empty ID is replaced by a generated one only if there is a branch to search for IDs in use.
  // Without a branch it stays empty, which reading from a file relies on.
  std::string useId = CutID(id);
  if (useId.empty() && branch_) useId = GetUniqueLineShuntID(*branch_, atFromEnd);
  SetData(useId, atFromEnd, g, b, status);
}

TLineShunts::~TLineShunts() {
  branch_ = nullptr;
  lineShuntsInProcess.fetch_sub(1, std::memory_order_relaxed);
}

std::size_t TLineShunts::CountInProcess() { return lineShuntsInProcess.load(std::memory_order_relaxed); }

// Writes the members without marking the case as modified, unlike PutDataText; a caller that edits
// an open case has to do that itself.
void TLineShunts::SetData(std::string_view id, bool atFromEnd, float g, float b,
                          std::uint8_t status) {
  id_ = CutID(id);
  atFromEnd_ = atFromEnd;
  g_ = g;
  b_ = b;
  status_ = status;
}

void TLineShunts::SetID(std::string_view id) { id_ = CutID(id); }

// Null without a branch, and null as well when the branch lacks the bus at that end.
TBus* TLineShunts::GetEndBus() const {
  if (!branch_) return nullptr;
  return atFromEnd_ ? branch_->GetFromBus() : branch_->GetToBus();
}

// Keeps the physical size while the base changes: 0.2 on base 100 becomes 0.1 on base 200. A base
// of 0 or less leaves both values alone.
void TLineShunts::ChangeMVABase(double oldBase, double newBase) {
  if (oldBase <= 0 || newBase <= 0) return;
  const double c = oldBase / newBase;
  g_ = static_cast<float>(g_ * c);
  b_ = static_cast<float>(b_ * c);
}

IKyObjectDataModel* TLineShunts::GetDataModel() const { return CaseOf(branch_); }

// ---- Case file ----

std::unique_ptr<TLineShunts> TLineShunts::CreateFromStream(TKyStream& stream, int version,
                                                           TTRLine* branch,
                                                           std::int32_t toBusNumber,
                                                           std::string* errorText) {
  float g = 0;
  float b = 0;
  std::uint8_t idLength = 0;
  // The file holds two ID bytes whatever the length byte says, so both are read even for a
  // one-character ID; otherwise the status and the bus number would be read from the wrong place.
  char idChars[2] = {0, 0};
  std::uint8_t status = 0;
  std::int32_t endBus = 0;
  bool ok = stream.ReadValue(g) && stream.ReadValue(b) && stream.ReadValue(idLength) &&
            stream.ReadExact(idChars, 2) && stream.ReadValue(status) && stream.ReadValue(endBus);
  std::uint8_t flags = 0;
  // Older versions have no flags byte. The flags then stay 0 and no GE record is looked for.
  if (ok && version >= KyLineShuntVersionFlags) ok = stream.ReadValue(flags);
  if (!ok) {
    if (errorText) *errorText = "Line shunt record ends early";
    return nullptr;
  }
  std::unique_ptr<TGEShunt> ge;
  // The lowest bit tells that a GE record follows directly; it has to be read here, or the next
  // record would start in the middle of it.
  if (flags & 0x01U) {
    TElementRecordReader r(stream, errorText, "Line shunt record");
    if (!(ge = ReadGERecord<TGEShunt>(r, version))) return nullptr;
  }
  // A larger length in a damaged file would make the view below run past the two-byte array.
  if (idLength > 2) idLength = 2;
  const std::string id = Windows1252ToUtf8(std::string_view(idChars, idLength));
  // The end is stored as a bus number. With to bus 7, a stored 7 means the to end and any other
  // positive number the from end.
  bool atFromEnd = endBus != toBusNumber;
  // Numbers below 1 are codes for an end without a usable bus number: -1 is the to end, anything
  // else the from end.
  if (endBus < 1) atFromEnd = endBus != -1;
  // Built without a branch on purpose: given one, the constructor would replace an empty stored ID
  // by a generated one. The branch is attached right after.
  auto shunt = std::make_unique<TLineShunts>(nullptr, g, b, atFromEnd, status, id);
  shunt->branch_ = branch;
  shunt->geShunt_ = std::move(ge);
  return shunt;
}

bool TLineShunts::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  const TBus* end = GetEndBus();
  // Writes the same codes that CreateFromStream reads: 0 for a from end without a bus, -1 for such
  // a to end.
  const std::int32_t endNumber = end ? end->GetBusNum() : (atFromEnd_ ? 0 : -1);
  // The ID is converted before it is measured, because a character can take several bytes in UTF-8
  // but one in the file.
  const std::string fileId = Utf8ToWindows1252(id_);
  char idChars[2] = {0, 0};
  const std::size_t idLength = fileId.size() > 2 ? 2 : fileId.size();
  for (std::size_t i = 0; i < idLength; ++i) idChars[i] = fileId[i];
  bool ok = stream.WriteValue(g_) && stream.WriteValue(b_) &&
            stream.WriteValue(static_cast<std::uint8_t>(idLength)) &&
            stream.WriteExact(idChars, 2) && stream.WriteValue(status_) &&
            stream.WriteValue(endNumber);
  // For a version before the flags byte the GE record is left out without an error, since a reader
  // of that version could not step over it.
  const bool ge = version >= KyLineShuntVersionFlags && geShunt_;
  if (ok && version >= KyLineShuntVersionFlags) ok = stream.WriteValue(static_cast<std::uint8_t>(ge ? 1 : 0));
  if (ok && ge) {
    // The GE record is first built in memory, so a failure in Write puts no part of it into the
    // stream. The fields and the flags byte have already been written by then.
    TKyMemoryStream buffer;
    TElementRecordWriter w(buffer, errorText, "Line shunt record");
    std::string reason;
    if (!geShunt_->Write(w, version, &reason)) return w.Fail(reason);
    return WriteBufferedRecord(stream, buffer, errorText, "Line shunt record");
  }
  if (!ok && errorText) *errorText = "Could not write a line shunt";
  return ok;
}

// ---- Fields ----

int TLineShunts::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case KyFieldBusNum:
    case KyFieldLineCircuit:
    case KyFieldLineShuntID: return -1;
    case KyFieldLineShuntMW:
    case KyFieldLineShuntMVR: return location == KyLineShuntEndLocation ? 1000 : -1;
    case KyFieldLineShuntStatus: return 1000;
    default: {
      // The branch decides first. Its -1 is overruled only for a field that the GE record knows,
      // and only if there is a branch.
      const int level = branch_ ? branch_->EnterAuthorityLevel(fieldType, location) : -1;
      if (level == -1 && branch_ && IsGERecordField(TGEShunt::Prototype(), fieldType))
        return GEAuthority(fieldType, location);
      return level;
    }
  }
}

long double TLineShunts::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                    bool& valid) const {
  // Starts as false so that each early return reports no value; the paths that have one set it or
  // leave it to the branch.
  valid = false;
  if (!branch_) return 0;
  if (location > KyLineShuntEndLocation) return 0;
  switch (fieldType) {
    case KyFieldBusNum:
      if (location == KyLineShuntEndLocation) {
        const TBus* end = GetEndBus();
        valid = end != nullptr;
        return end ? end->GetBusNum() : 0;
      }
      break;
    case KyFieldLineShuntMW:
    case KyFieldLineShuntMVR:
      if (location == KyLineShuntEndLocation) {
        valid = true;
        return fieldType == KyFieldLineShuntMW ? g_ : b_;
      }
      break;
    case KyFieldLineShuntStatus:
      valid = true;
      return status_;
    // An ID is text and has no number, so valid stays false. Returning here also keeps the request
    // from reaching the branch.
    case KyFieldLineShuntID: return 0;
    default: break;
  }
  return branch_->SGGetValue(fieldType, location, mode, valid);
}

std::string TLineShunts::SGGetFieldText(std::uint16_t fieldType, int location,
                                        std::uint8_t width, std::uint8_t decimals,
                                        int /*reserved*/) const {
  if (!branch_ || location > KyLineShuntEndLocation) return {};
  switch (fieldType) {
    case KyFieldBusNum:
      if (location == KyLineShuntEndLocation) {
        const TBus* end = GetEndBus();
        return end ? std::to_string(end->GetBusNum()) : std::string();
      }
      break;
    case KyFieldBusNameNomVolt:
      // The branch knows only its own two ends, so location 2 is translated to 0 or 1 according to
      // the end the shunt sits at.
      if (location == KyLineShuntEndLocation)
        return branch_->SGGetField(fieldType, atFromEnd_ ? 0 : 1, width, decimals);
      break;
    case KyFieldLineShuntMW:
    case KyFieldLineShuntMVR:
      if (location == KyLineShuntEndLocation)
        return FormatRealWithDecimalsDot(width, decimals, fieldType == KyFieldLineShuntMW ? g_ : b_);
      break;
    case KyFieldLineShuntID: return id_;
    // Only a status of exactly 1 shows as closed; every other byte shows as open.
    case KyFieldLineShuntStatus: return status_ == 1 ? "Closed" : "Open";
    default: break;
  }
  // The GE record is asked only when the branch returns an empty text, so a field known to both
  // shows the branch's value.
  std::string text = branch_->SGGetField(fieldType, location, width, decimals);
  if (text.empty() && geShunt_) text = geShunt_->FieldText(fieldType, location, width, decimals);
  return text;
}

bool TLineShunts::PutDataText(std::uint16_t fieldType, const std::string& value,
                              const std::string& extraText, int location) {
  if (!branch_) return false;
  switch (fieldType) {
    case KyFieldLineShuntMW:
    case KyFieldLineShuntMVR: {
      if (location == KyLineShuntEndLocation) {
        // A reference picks the member once, so parsing and storing below cannot end up on
        // different ones.
        float& member = fieldType == KyFieldLineShuntMW ? g_ : b_;
        bool ok = false;
        const double parsed = DotOrLocaleStrToRealCheck(value, ok, member);
        // A text that is no number is refused: nothing changes.
        if (!ok) return false;
        member = static_cast<float>(parsed);
        MarkModified(branch_);
      }
      // A location other than 2 is reported as handled although nothing changes, and it does not
      // go on to the branch. The ID and status fields do the same for a location other than 0.
      return true;
    }
    case KyFieldLineShuntID:
      if (location != 0) return true;
      id_ = CutID(value);
      MarkModified(branch_);
      return true;
    case KyFieldLineShuntStatus:
      if (location != 0) return true;
      // Checked before the conversion, because ReadsAsClosed turns any unknown text into false and
      // a typing error would then open the shunt.
      if (!TakesStatusText(value)) return false;
      status_ = ReadsAsClosed(value) ? 1 : 0;
      MarkModified(branch_);
      return true;
    default:
      // The GE record gets the value only after the branch has refused it, the same order as in
      // reading the text.
      if (branch_->PutData(fieldType, value, extraText, location)) return true;
      return GEPutData(geShunt_, fieldType, value, location);
  }
}

bool TLineShunts::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                         bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                         const std::string& text) {
  // The base class goes first; once it has handled the field, neither the shunt's status nor the
  // branch is touched.
  if (TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text))
    return true;
  if (fieldType == KyFieldLineShuntStatus) {
    if (!branch_) return false;
    yesCaption = u"&Closed";
    noCaption = u"&Open";
    // The byte is reduced to 0 or 1 here, so any stored value other than 1 counts as open before
    // the toggle.
    status_ = ApplyToggle(status_ == 1, forceOn, forceOff) ? 1 : 0;
    if (!KyToggleIsQuery(forceOn, forceOff)) MarkModified(branch_);
    return true;
  }
  return branch_ && branch_->Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption,
                                    noCaption, text);
}

bool TLineShunts::MeetsAreaZoneFilter() const {
  if (!branch_) return false;
  const TBus* from = branch_->GetFromBus();
  const TBus* to = branch_->GetToBus();
  // A missing bus counts as not passing. When both ends are required, a branch with one bus
  // missing is therefore filtered out; when either end will do, the other bus can still let it
  // through.
  const bool fromOk = from && from->MeetsAreaZoneFilter();
  const bool toOk = to && to->MeetsAreaZoneFilter();
  const bool busesOk = BranchAreaZoneEitherEnd ? (fromOk || toOk) : (fromOk && toOk);
  // The owner filter applies on top of the bus test, so both must allow the shunt.
  return busesOk && branch_->OwnerFilterAllows();
}

}  // namespace ky
