// The owner's record in the native case file: the element part (from version 92), the
// number, the name (8 characters before version 58), a flags byte (from version 98); then
// the labels.
#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/Windows1252Text.h"
#include "network/ElementRecordReader.h"
#include "network/groups/OwnerObject.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// Reads and writes one owner record and merges a read owner into the case's owner list. Reading
// fills a fresh object and hands it out once its record is complete; the list takes it in after
// the label trailer behind it has been checked. Writing gathers the record and its labels in
// memory first. Both directions must keep the same field order and version limits.
constexpr std::size_t kOwnerRecordShortNameLength = 8;
constexpr std::uint8_t kFlagShown = 1;
constexpr std::uint8_t kOwnerRecordFlagGERecord = 2;

std::string Subject(std::int32_t number) {
  return "Owner record of owner " + std::to_string(number);
}

}  // namespace

std::unique_ptr<TOwnerObject> TOwnerObject::CreateFromStream(TKyStream& stream, int version,
                                                             TPowerSystem* ownerCase,
                                                             std::string* errorText) {
  auto owner = std::make_unique<TOwnerObject>(ownerCase, "", 0);
  if (!owner->ReadRecord(stream, version, errorText)) return nullptr;
  return owner;
}

bool TOwnerObject::ReadRecord(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Owner record");
  // The version tests here have to match those in WriteRecord; a difference would shift the
  // reading of the fields that follow.
  if (version >= KyOwnerVersionElement && !ReadBaseRecord(stream, version, errorText)) return false;
  std::uint16_t number = 0;
  if (!in.Get(number, "owner number")) return false;
  SetNumber(number);
  in.SetSubject(Subject(number));
  std::string name;
  if (!(version < KyOwnerVersionTextName ? in.GetShortString(name, kOwnerRecordShortNameLength, "name")
                                          : in.GetText16(name, "name")))
    return false;
  name = TrimCopy(name);
  // A blank name falls back to the number, so owner 12 without a name is called "12".
  SetName(name.empty() ? std::to_string(number) : name);
  shown_ = true;
  if (version >= KyOwnerVersionFlags) {
    std::uint8_t flags = 0;
    if (!in.Get(flags, "flags")) return false;
    // Value 1 is the shown bit and value 2 announces a GE record right behind the byte: 3 is a
    // shown owner with one, 2 a hidden owner with one.
    shown_ = (flags & kFlagShown) != 0;
    geRecord_.reset();
    if (version >= KyOwnerVersionGERecord && (flags & kOwnerRecordFlagGERecord) != 0 &&
        !(geRecord_ = ReadGERecord<TGEOwner>(in, version)))
      return false;
  }
  return true;
}

bool TOwnerObject::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  // A failure in the record or its labels returns before stream is touched, so no half record
  // reaches it.
  TKyMemoryStream buffer;
  if (!WriteRecord(buffer, version, errorText)) return false;
  if (!WriteLabels(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText, Subject(GetNumber()));
}

bool TOwnerObject::WriteRecord(TKyStream& out, int version, std::string* errorText) const {
  TElementRecordWriter w(out, errorText, Subject(GetNumber()));
  // The qualified call matters: a plain SaveToStream would pick this class's own method, which
  // calls WriteRecord again without end.
  if (version >= KyOwnerVersionElement && !TPSElement::SaveToStream(out, version, errorText))
    return false;
  w.Put(static_cast<std::uint16_t>(GetNumber()));
  if (version < KyOwnerVersionTextName) {
    // The text is converted before the cut, since an accented letter takes two bytes in UTF-8 but
    // one in Windows-1252; the eight then count characters.
    w.PutFixedText(Utf8ToWindows1252(GetName()).substr(0, kOwnerRecordShortNameLength), kOwnerRecordShortNameLength);
  } else if (!w.PutText16(GetName())) {
    return w.Fail("the name is too long");
  }
  const bool withGE = version >= KyOwnerVersionGERecord && geRecord_;
  if (version >= KyOwnerVersionFlags) w.PutByte((shown_ ? kFlagShown : 0) | (withGE ? kOwnerRecordFlagGERecord : 0));
  if (withGE) geRecord_->Write(w, version, errorText);
  return true;
}

bool TOwnersList::ReadOwner(TKyStream& stream, int version, TOwnerObject** kept,
                            std::string* errorText) {
  // A true result with kept still null means that owner 0 was passed over.
  if (kept) *kept = nullptr;
  std::unique_ptr<TOwnerObject> read = TOwnerObject::CreateFromStream(stream, version, case_,
                                                                      errorText);
  if (!read) return false;
  // The labels are checked before the list changes: a damaged trailer leaves it as it was.
  TLabelTrailer labels(stream, version);
  {
    TOwnerObject scratch(nullptr, "", 0);
    if (!labels.Check(scratch, errorText)) return false;
  }
  // Owner 0 stands for no owner: its record is passed over.
  if (read->GetNumber() == 0) return true;
  TOwnerObject* owner = FindOwner(read->GetNumber());
  if (owner) {
    // An owner already in the list keeps its own name and shown state; it takes over the GE
    // record, if one was read, and then the labels.
    if (read->GetGERecord()) owner->SetGERecord(read->TakeGERecord());
  } else {
    owner = InsertOwner(std::move(read));
  }
  if (!labels.ApplyTo(*owner, case_, errorText)) return false;
  if (kept) *kept = owner;
  return true;
}

}  // namespace ky
