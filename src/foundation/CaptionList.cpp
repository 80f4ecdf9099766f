/*
 * Loads a binary caption file into nine keyed lists and makes each caption entry only when it is
 * first looked up. Loading maps the file, or reads it into memory, checks the header and walks
 * through the blocks, keeping just a hash and a byte offset per record. A lookup first tries the
 * list's hash table, then finds the record by hash, decodes its texts from the shared bytes and
 * moves it into the table. A list's table and its remaining records are guarded together by that
 * list's mutex, and the file bytes live as long as some list still holds records over them. The
 * remaining functions manage the one global store, the paths of the caption files, and start-up
 * and shutdown, where the store must exist before the default captions are loaded.
 */
#include "foundation/CaptionList.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

// The text getters return references, so a text that does not exist needs an object that outlives
// the call.
const std::u16string kEmptyText;

constexpr std::int32_t kCaptionFileMagic = 1302007;
constexpr std::int32_t kNewestCaptionFileVersion = 7;

// ---- Reading the caption file ----

// The blocks of a caption file in file order, with the version that brought them and
// the number of texts of their entries.
enum class TBlock { VAR, LOG, MSG, PMI, BMC, MEX, DIS, COP, DOP };

// One row per block. The file carries no block tags, so the order of the rows and their
// FirstVersion alone decide which list the next bytes belong to.
struct TBlockInfo {
  TBlock Block;
  const char* Name;
  int FirstVersion;
  int TextCount;
};

// A version 3 file holds VAR, LOG, MSG and PMI and ends there, so the other five lists stay empty.
// A wrong version or text count in one row would shift the reading of all the blocks after it.
constexpr TBlockInfo kBlocks[] = {
    {TBlock::VAR, "VAR", 1, 3}, {TBlock::LOG, "LOG", 2, 1}, {TBlock::MSG, "MSG", 2, 1},
    {TBlock::PMI, "PMI", 3, 1}, {TBlock::BMC, "BMC", 4, 1}, {TBlock::MEX, "MEX", 4, 2},
    {TBlock::DIS, "DIS", 5, 3}, {TBlock::COP, "COP", 6, 2}, {TBlock::DOP, "DOP", 6, 2},
};

using TNewEntry = std::unique_ptr<TKyGeneralEntryCaption> (*)();

// Gives every entry class a maker of the same plain function type, so that a block's records can
// keep one pointer and make their entries later without knowing the class.
template <class TEntry>
std::unique_ptr<TKyGeneralEntryCaption> MakeNew() {
  return std::make_unique<TEntry>();
}

// The switch names each block and has no default, which lets a compiler that checks enum switches
// report a block added without a case. The return after it is reached only by such a value.
TNewEntry NewEntryOf(TBlock block) {
  switch (block) {
    case TBlock::VAR: return MakeNew<TKyVARCaption>;
    case TBlock::LOG: return MakeNew<TKyLOGCaption>;
    case TBlock::MSG: return MakeNew<TKyMSGCaption>;
    case TBlock::PMI: return MakeNew<TKyPMICaption>;
    case TBlock::BMC: return MakeNew<TKyBMCCaption>;
    case TBlock::MEX: return MakeNew<TKyMEXCaption>;
    case TBlock::DIS: return MakeNew<TKyDISCaption>;
    case TBlock::COP: return MakeNew<TKyCOPCaption>;
    case TBlock::DOP: return MakeNew<TKyDOPCaption>;
  }
  return MakeNew<TKyLOGCaption>;
}

// The hash key of an entry of this section and key: character 1, the section, character
// 2 and the key, both normalised.
std::string CaptionHashKey(std::string_view section, std::string_view key) {
  // Section " Menu " with key "open" gives 01 MENU 02 OPEN. The separators keep section "AB" with
  // key "C" apart from section "A" with key "BC", which would otherwise both be "ABC". The result
  // must equal GetHashKey of the made entry, or an entry already in the table would not be found
  // again.
  std::string hashKey;
  hashKey.reserve(section.size() + key.size() + 2);
  hashKey += '\x01';
  hashKey += NormalizeCaptionKeyPart(section);
  hashKey += '\x02';
  hashKey += NormalizeCaptionKeyPart(key);
  return hashKey;
}

TKyGeneralEntryCaptionList& ListOf(TKyCaptionList& store, TBlock block) {
  switch (block) {
    case TBlock::VAR: return store.VARList;
    case TBlock::LOG: return store.LOGList;
    case TBlock::MSG: return store.MSGList;
    case TBlock::PMI: return store.PMIList;
    case TBlock::BMC: return store.BMCList;
    case TBlock::MEX: return store.MEXList;
    case TBlock::DIS: return store.DISList;
    case TBlock::COP: return store.COPList;
    case TBlock::DOP: return store.DOPList;
  }
  return store.VARList;
}

// Reads the values of a caption file and never past its end: every count and length is
// checked against the bytes that remain before anything is allocated for it. The first
// failure is kept as a text and ends the reading.
class TCaptionFileReader {
 public:
  explicit TCaptionFileReader(TKyStream& stream) : stream_(stream) {}

  const std::string& Failure() const { return failure_; }
  std::int64_t Remaining() const { return stream_.Remaining(); }
  std::int64_t Position() const { return stream_.Position(); }

  // Int32 and Byte return the result of Fail directly, so a caller can stop with a plain return
  // and the reason is already stored.
  bool Int32(std::int32_t& value, const std::string& what) {
    if (stream_.ReadValue(value)) return true;
    return Fail("the file ends in " + what);
  }
  bool Byte(std::uint8_t& value, const std::string& what) {
    if (stream_.ReadValue(value)) return true;
    return Fail("the file ends in " + what);
  }
  // A 16-bit length and that many bytes. what() names the text in a failure; it is made
  // only then (a file holds tens of thousands of texts).
  template <typename What>
  bool ShortText(std::string& text, const What& what) {
    std::uint16_t length = 0;
    if (!stream_.ReadValue(length)) return Fail("the file ends in the length of " + what());
    return Bytes(text, length, what);
  }
  // A 32-bit length and that many bytes of UTF-8, passed over.
  template <typename What>
  bool SkipLongText(const What& what) {
    std::int32_t length = 0;
    if (!stream_.ReadValue(length)) return Fail("the file ends in the length of " + what());
    // A negative length has to be refused before the next test: it would pass as smaller than the
    // bytes left and then move the position backwards.
    if (length < 0) return Fail(what() + " has a negative length (" + std::to_string(length) + ")");
    if (length > Remaining()) {
      return Fail(what() + " is " + std::to_string(length) + " bytes long but only " +
                  std::to_string(Remaining()) + " bytes are left");
    }
    stream_.SetPosition(stream_.Position() + length);
    return true;
  }
  // A block's entry count, which must be plausible for the bytes left: each entry takes
  // at least minEntryBytes.
  bool Count(std::int32_t& count, std::int64_t minEntryBytes, const std::string& what) {
    if (!Int32(count, "the entry count of " + what)) return false;
    // The product is taken in 64 bits so that a large count cannot wrap round and look plausible.
    // With 28 bytes as the least size of an entry, a count of 1000 needs at least 28000 bytes to
    // be left.
    if (count < 0 || static_cast<std::int64_t>(count) * minEntryBytes > Remaining()) {
      return Fail("the entry count of " + what + " (" + std::to_string(count) +
                  ") does not fit in the " + std::to_string(Remaining()) + " bytes left");
    }
    return true;
  }
  bool Fail(std::string reason) {
    // Only the first reason is kept, with the position at which reading had stopped; a later
    // failure would merely be a consequence of it.
    if (failure_.empty()) {
      failure_ = std::move(reason) + " (at byte " + std::to_string(stream_.Position()) + ")";
    }
    return false;
  }

 private:
  template <typename What>
  bool Bytes(std::string& text, std::size_t length, const What& what) {
    // Tested before the resize, so a damaged length does not cause an allocation larger than the
    // file could fill.
    if (static_cast<std::int64_t>(length) > Remaining()) {
      return Fail(what() + " is " + std::to_string(length) + " bytes long but only " +
                  std::to_string(Remaining()) + " bytes are left");
    }
    text.resize(length);
    return length == 0 || stream_.ReadExact(text.data(), length);
  }

  TKyStream& stream_;
  std::string failure_;
};

// A record of a caption file read through before: its values are read without checks.
class TRecordCursor {
 public:
  // The start must be the offset of a record that ReadBlock has passed completely. The calls must
  // follow the file order: section, key, then the long texts. The views returned point into the
  // file bytes and are valid only while those bytes are held.
  explicit TRecordCursor(const std::uint8_t* at) : at_(at) {}
  std::string_view ShortText() { return Text(Value<std::uint16_t>()); }
  std::string_view LongText() { return Text(static_cast<std::size_t>(Value<std::int32_t>())); }

 private:
  template <class T>
  T Value() {
    T value;
    // Records follow each other without padding, so a value may lie at an odd address; copying it
    // avoids an unaligned read.
    std::memcpy(&value, at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  // Moves past the text as well, so the cursor stands on the next length. A short text of 4
  // characters advances it by 6 bytes in all, 2 for the length and 4 for the text.
  std::string_view Text(std::size_t length) {
    const std::string_view text(reinterpret_cast<const char*>(at_), length);
    at_ += length;
    return text;
  }

  const std::uint8_t* at_;
};

// The bytes of a caption file. The file is mapped read-only where it can be: after the
// read-through its pages are given back, and a lookup brings in only the pages of the
// records it makes (the file is replaced by a rename, never rewritten in place). Where it
// cannot be mapped its bytes are read into memory.
class TCaptionFileBytes {
 public:
  TCaptionFileBytes() = default;
  // Not copyable, because a second object with the same map_ would unmap the region twice.
  TCaptionFileBytes(const TCaptionFileBytes&) = delete;
  TCaptionFileBytes& operator=(const TCaptionFileBytes&) = delete;
  ~TCaptionFileBytes() {
    if (map_) ::munmap(map_, size_);
  }

  // False with the reason when the file can be neither mapped nor read.
  bool Open(const std::string& fileName, std::string& error) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      struct stat status {};
      // An empty file is not mapped, since mmap refuses a length of zero. When one of these
      // conditions or the mapping itself fails, map_ stays null and the code below reads the file
      // instead.
      if (::fstat(fd, &status) == 0 && status.st_size > 0 &&
          static_cast<std::uint64_t>(status.st_size) <= std::numeric_limits<std::uint32_t>::max()) {
        void* map = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
          map_ = map;
          size_ = static_cast<std::size_t>(status.st_size);
          data_ = static_cast<const std::uint8_t*>(map);
        }
      }
      ::close(fd);
      // The descriptor can be closed before this point because a mapping stays valid without it.
      if (map_) return true;
    }
    // Also reached when the open above failed; the load then supplies the error text for the
    // caller.
    TKyMemoryStream file;
    if (!file.LoadFromFile(fileName, &error)) return false;
    read_ = file.Bytes();
    // Set only after read_ has its final contents, as assigning to the vector can move its
    // storage.
    data_ = read_.data();
    size_ = read_.size();
    return true;
  }

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

  // The pages read so far leave the process; a later read brings back those it touches.
  void ReleasePages() const {
    // The mapping is read-only, so there are no changes to lose and the system can fetch the pages
    // from the file again. Bytes that were read into read_ are left alone, as they have no such
    // source.
    if (map_) ::madvise(map_, size_, MADV_DONTNEED);
  }

 private:
  void* map_ = nullptr;
  std::vector<std::uint8_t> read_;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace

// The records of one block of a caption file, by the hash of their hash keys; a record
// made into its entry is marked so.
struct TCaptionFileRecords {
  // At most this many bytes are mapped, so the start of a record in a mapped file is below this
  // value and cannot be mistaken for the mark.
  static constexpr std::uint32_t kMade = std::numeric_limits<std::uint32_t>::max();
  struct TRecord {
    std::uint32_t Hash;
    std::uint32_t Offset;  // where the record starts in Bytes, or kMade
  };

  // Shared by the records of all blocks of one load. The file is unmapped or freed when the last
  // of them is dropped, so a record's offset can be followed for as long as its list holds it.
  std::shared_ptr<const TCaptionFileBytes> Bytes;
  TNewEntry NewEntry = nullptr;
  bool English = false;
  bool Translated = false;
  int TextCount = 0;
  // Making an entry changes only the record's Offset. The hash stays, so the order that the binary
  // search in FindLocked relies on is kept.
  std::vector<TRecord> Records;  // sorted by hash
  int Left = 0;                  // records not yet made into entries

  // Builds the key from the file each time instead of storing it, which keeps a record at two
  // 32-bit numbers. It must not be called with kMade as the offset.
  std::string HashKeyAt(std::uint32_t offset) const {
    TRecordCursor cursor(Bytes->data() + offset);
    const std::string_view section = cursor.ShortText();
    const std::string_view key = cursor.ShortText();
    return CaptionHashKey(section, key);
  }

  // The entry of a record, its texts as the file holds them.
  std::unique_ptr<TKyGeneralEntryCaption> MakeEntry(TRecord& record) {
    // Must be called once per record and with the list's mutex held, since it changes Offset and
    // Left. The reading order has to match the one in ReadBlock: all texts of the first form, then
    // all of the translated form.
    TRecordCursor cursor(Bytes->data() + record.Offset);
    std::unique_ptr<TKyGeneralEntryCaption> entry = NewEntry();
    entry->SetSection(cursor.ShortText());
    entry->SetKey(cursor.ShortText());
    for (const bool form : {false, true}) {
      if (form ? !Translated : !English) continue;
      for (int t = 1; t <= TextCount; ++t) entry->SetText(t, form, UTF8ToWide(cursor.LongText()));
    }
    // Marked only after all texts are decoded, so an exception on the way leaves the record
    // available for a later lookup.
    record.Offset = kMade;
    --Left;
    return entry;
  }
};

namespace {

// Reads one block of the file through and gives its records to its list; records whose
// section and key are already in the block are dropped (the first one stays).
bool ReadBlock(TCaptionFileReader& reader, const TBlockInfo& info, int version,
               std::uint8_t contentKind, const std::shared_ptr<const TCaptionFileBytes>& bytes,
               TKyCaptionList& store) {
  auto records = std::make_unique<TCaptionFileRecords>();
  records->Bytes = bytes;
  records->NewEntry = NewEntryOf(info.Block);
  // Content kind 1 carries both forms, 2 only the first and 3 only the translated one.
  records->English = contentKind == 1 || contentKind == 2;
  records->Translated = contentKind == 1 || contentKind == 3;
  // Filter-link entries of version 6 carry their first text only.
  records->TextCount =
      (info.Block == TBlock::COP || info.Block == TBlock::DOP) && version < 7 ? 1 : info.TextCount;
  const int textCount = records->TextCount;
  const int groups = (records->English ? 1 : 0) + (records->Translated ? 1 : 0);
  // The two 16-bit lengths of section and key plus one 32-bit length per text, with all texts
  // empty. A VAR entry in a file of kind 1 takes at least 2 + 2 + 4 * 3 * 2 = 28 bytes, a LOG
  // entry in a file of kind 2 takes 8.
  const std::int64_t minEntryBytes = 2 + 2 + 4 * static_cast<std::int64_t>(textCount) * groups;

  const std::string block = std::string("the ") + info.Name + " block";
  std::int32_t count = 0;
  if (!reader.Count(count, minEntryBytes, block)) return false;
  records->Records.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 1; i <= count; ++i) {
    const auto where = [&block, i] { return block + ", entry " + std::to_string(i); };
    // Taken before the section is read, because a record cursor starts at the section's length.
    const auto offset = static_cast<std::uint32_t>(reader.Position());
    std::string section, key;
    if (!reader.ShortText(section, [&where] { return "the section of " + where(); })) return false;
    if (!reader.ShortText(key, [&where] { return "the key of " + where(); })) return false;
    for (const bool form : {false, true}) {
      if (form ? !records->Translated : !records->English) continue;
      for (int t = 1; t <= textCount; ++t) {
        if (!reader.SkipLongText([&where, t] { return "text " + std::to_string(t) + " of " + where(); })) return false;
      }
    }
    // The hash must come from the same function and the same normalised key as in FindLocked, or
    // the record would never be found.
    records->Records.push_back({TObjectHashTable::HashKey(CaptionHashKey(section, key)), offset});
  }
  // In file order within each hash, so that of records with the same section and key (which
  // only records of the same hash can be) the first is kept.
  std::vector<TCaptionFileRecords::TRecord>& list = records->Records;
  // A plain sort could put a later duplicate in front of the first one and so change which record
  // survives.
  std::stable_sort(list.begin(), list.end(),
                   [](const TCaptionFileRecords::TRecord& a, const TCaptionFileRecords::TRecord& b) { return a.Hash < b.Hash; });
  // Compacts the list in place. The write index never passes the read index k, so no record is
  // overwritten before it has been looked at. With hashes 5, 7, 7, 9 and both sevens having the
  // same key, the result is 5, 7, 9 and kept ends at 3.
  std::size_t kept = 0;
  for (std::size_t first = 0; first < list.size();) {
    std::size_t end = first + 1;
    while (end < list.size() && list[end].Hash == list[first].Hash) ++end;
    const std::size_t keptFirst = kept;
    for (std::size_t k = first; k < end; ++k) {
      bool repeated = false;
      // A hash that occurs once cannot have a duplicate, so the keys are rebuilt from the file
      // only for records that share a hash.
      if (end - first > 1) {
        const std::string hashKey = records->HashKeyAt(list[k].Offset);
        // Compares only with the records already kept for this hash. Two different keys that
        // happen to share a hash therefore both stay.
        for (std::size_t j = keptFirst; j < kept && !repeated; ++j) repeated = records->HashKeyAt(list[j].Offset) == hashKey;
      }
      if (!repeated) list[kept++] = list[k];
    }
    first = end;
  }
  list.resize(kept);
  // Set after the duplicates are gone, because Count adds this number to the size of the table.
  records->Left = static_cast<int>(records->Records.size());
  ListOf(store, info.Block).TakeFileRecords(std::move(records));
  return true;
}

// The numbers include records whose entries are not made yet, but not the dropped duplicates.
std::string CountsMessage(const TKyCaptionList& store) {
  return std::to_string(store.VARList.Count()) + " Case, " +
         std::to_string(store.DISList.Count()) + " Display, " +
         std::to_string(store.COPList.Count()) + " COP, " +
         std::to_string(store.DOPList.Count()) + " DOP, " +
         std::to_string(store.LOGList.Count()) + " LOG, " +
         std::to_string(store.MSGList.Count()) + " MSG, " +
         std::to_string(store.PMIList.Count()) + " PMI, " +
         std::to_string(store.BMCList.Count()) + " BMC, " +
         std::to_string(store.MEXList.Count()) + " MEX, " + "caption(s) added. ";
}

std::string DamagedFileMessage(const std::string& reason) {
  return "ERROR: The caption file is damaged or truncated: " + reason + ".";
}

bool IsFile(const std::string& name) {
  // The error code form makes a failing query, such as a folder without access, answer false
  // instead of throwing.
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

// Created on first use, so it can be called during static initialisation too. It holds null until
// SetCaptionStore has been given a store.
std::unique_ptr<TKyCaptionList>& GlobalStore() {
  static std::unique_ptr<TKyCaptionList> store;
  return store;
}

}  // namespace

// Cuts off bytes up to 32 at both ends and raises only the letters a to z, independent of the
// locale: a tab followed by "ok_1 " becomes "OK_1". A part of nothing but blanks becomes empty.
// The bytes are compared as unsigned, since as negative chars the bytes of non-ASCII UTF-8 letters
// would count as blanks and be cut.
std::string NormalizeCaptionKeyPart(std::string_view part) {
  std::size_t first = 0;
  std::size_t last = part.size();
  while (first < last && static_cast<unsigned char>(part[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(part[last - 1]) <= 32) --last;
  std::string result(part.substr(first, last - first));
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// ---- Entries ----

std::string TKyGeneralEntryCaption::GetHashKey() const {
  // Joins the parts as they are held, without normalising them, so section_ and key_ must already
  // have the form that NormalizeCaptionKeyPart gives.
  std::string key;
  key.reserve(section_.size() + key_.size() + 2);
  key += '\x01';
  key += section_;
  key += '\x02';
  key += key_;
  return key;
}

// The base answer for texts 2 and 3, in both forms, is the shared empty text.
const std::u16string& TKyGeneralEntryCaption::GetText2() const { return kEmptyText; }
const std::u16string& TKyGeneralEntryCaption::GetText2Translated() const { return kEmptyText; }
const std::u16string& TKyGeneralEntryCaption::GetText3() const { return kEmptyText; }
const std::u16string& TKyGeneralEntryCaption::GetText3Translated() const { return kEmptyText; }

// Numbers other than 1 to 3 give the empty text here and are ignored by SetText, so a caller can
// loop over text numbers without knowing the kind of entry.
const std::u16string& TKyGeneralEntryCaption::GetText(int number, bool translated) const {
  switch (number) {
    case 1: return translated ? Text1Translated : Text1;
    case 2: return translated ? GetText2Translated() : GetText2();
    case 3: return translated ? GetText3Translated() : GetText3();
    default: return kEmptyText;
  }
}

void TKyGeneralEntryCaption::SetText(int number, bool translated, std::u16string text) {
  switch (number) {
    case 1: (translated ? Text1Translated : Text1) = std::move(text); break;
    case 2: translated ? SetText2Translated(std::move(text)) : SetText2(std::move(text)); break;
    case 3: translated ? SetText3Translated(std::move(text)) : SetText3(std::move(text)); break;
    default: break;
  }
}

// ---- Lists ----

TKyGeneralEntryCaptionList::TKyGeneralEntryCaptionList() : TObjectHashTable(9, true, 0.75f) {}

// Defined here because the owned records can only be deleted where TCaptionFileRecords is a
// complete type.
TKyGeneralEntryCaptionList::~TKyGeneralEntryCaptionList() = default;

// The key is built before the lock is taken, so the mutex is held only for the search itself. Even
// this const lookup may add to the table, which is why it needs the lock.
TKyGeneralEntryCaption* TKyGeneralEntryCaptionList::Find(std::string_view section,
                                                          std::string_view key) const {
  const std::string hashKey = CaptionHashKey(section, key);
  const std::lock_guard<std::mutex> lock(mutex_);
  return FindLocked(hashKey);
}

// The caller must hold mutex_. The table is asked first, as a record already made is marked and is
// skipped below.
TKyGeneralEntryCaption* TKyGeneralEntryCaptionList::FindLocked(const std::string& hashKey) const {
  if (IKyHashKey* found = TObjectHashTable::Find(hashKey)) return dynamic_cast<TKyGeneralEntryCaption*>(found);
  if (!records_ || records_->Left == 0) return nullptr;
  const std::uint32_t hash = HashKey(hashKey);
  auto& records = records_->Records;
  // Finds the first record with this hash. The loop then goes through its neighbours with the same
  // hash and compares the full key, since different keys can share a hash.
  auto at = std::lower_bound(records.begin(), records.end(), hash,
                             [](const TCaptionFileRecords::TRecord& r, std::uint32_t h) { return r.Hash < h; });
  for (; at != records.end() && at->Hash == hash; ++at) {
    if (at->Offset == TCaptionFileRecords::kMade || records_->HashKeyAt(at->Offset) != hashKey) continue;
    std::unique_ptr<TKyGeneralEntryCaption> entry = records_->MakeEntry(*at);
    TKyGeneralEntryCaption* made = entry.get();
    // The list's own table, which a const find fills on first use of a record.
    const_cast<TKyGeneralEntryCaptionList*>(this)->TObjectHashTable::Add(entry.release());
    return made;
  }
  return nullptr;
}

// The table alone holds only the entries looked up or added so far, so code that walks through the
// table has to call this first. Records already made are skipped; a second call adds nothing.
void TKyGeneralEntryCaptionList::MakeAllEntries() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!records_) return;
  for (TCaptionFileRecords::TRecord& record : records_->Records) {
    if (record.Offset == TCaptionFileRecords::kMade) continue;
    const_cast<TKyGeneralEntryCaptionList*>(this)->TObjectHashTable::Add(records_->MakeEntry(record).release());
  }
}

bool TKyGeneralEntryCaptionList::Add(std::unique_ptr<TKyGeneralEntryCaption> entry) {
  if (!entry) return false;
  const std::lock_guard<std::mutex> lock(mutex_);
  // Uses FindLocked because Find would lock the same non-recursive mutex again and hang. The
  // search also covers file records not made yet, so such a record blocks the new entry too. A
  // refused entry is destroyed with the parameter.
  if (FindLocked(entry->GetHashKey())) return false;
  return TObjectHashTable::Add(entry.release());
}

int TKyGeneralEntryCaptionList::Count() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Making an entry moves it from one term to the other, so lookups do not change the sum: of 100
  // records with 3 made, it is 3 + 97.
  return TObjectHashTable::Count() + (records_ ? records_->Left : 0);
}

void TKyGeneralEntryCaptionList::Clear() {
  const std::lock_guard<std::mutex> lock(mutex_);
  TObjectHashTable::Clear();
  records_.reset();
}

void TKyGeneralEntryCaptionList::TakeFileRecords(std::unique_ptr<TCaptionFileRecords> records) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Old entries have to go first: FindLocked asks the table before the records and would keep
  // returning them in place of those from the new file.
  TObjectHashTable::Clear();
  records_ = std::move(records);
}

// ---- The store ----

void TKyCaptionList::ClearAll() {
  VARList.Clear();
  DISList.Clear();
  COPList.Clear();
  DOPList.Clear();
  LOGList.Clear();
  MSGList.Clear();
  PMIList.Clear();
  BMCList.Clear();
  MEXList.Clear();
}

int TKyCaptionList::TotalCount() const {
  return VARList.Count() + DISList.Count() + COPList.Count() + DOPList.Count() +
         LOGList.Count() + MSGList.Count() + PMIList.Count() + BMCList.Count() +
         MEXList.Count();
}

TKyCaptionList* CaptionStore() { return GlobalStore().get(); }

// Hands back the former store, or null if there was none. A caller that ignores the result
// destroys that store and its lists at once.
std::unique_ptr<TKyCaptionList> SetCaptionStore(std::unique_ptr<TKyCaptionList> store) {
  std::swap(GlobalStore(), store);
  return store;
}

// ---- Caption files ----

TCaptionFileSettings& CaptionFileSettings() {
  static TCaptionFileSettings settings;
  return settings;
}

TCaptionFileLoadResult LoadCaptionFile(const std::string& fileName, TKyCaptionList& store) {
  TCaptionFileLoadResult result;
  // A name that is not a regular file leaves the store untouched, with no message. Past this point
  // the old captions are gone, whatever the outcome.
  if (!IsFile(fileName)) return result;

  store.ClearAll();
  // The lists keep the file's bytes and make their entries from them when first asked.
  std::shared_ptr<const TCaptionFileBytes> bytes;
  {
    auto opened = std::make_shared<TCaptionFileBytes>();
    std::string readError;
    if (!opened->Open(fileName, readError)) {
      result.Message = "ERROR: The caption file cannot be read: " + readError;
      return result;
    }
    bytes = std::move(opened);
  }
  // Starts at byte 0 of the shared bytes, so a position of the reader can be kept as a record's
  // offset into them.
  TKyMemoryViewStream stream(bytes->data(), bytes->size());
  TCaptionFileReader reader(stream);

  std::int32_t magic = 0;
  if (!reader.Int32(magic, "the file header") || magic != kCaptionFileMagic) {
    result.Message = "ERROR: File does not contain valid captions for Korvanto!";
    return result;
  }
  std::int32_t version = 0;
  if (!reader.Int32(version, "the file version")) {
    result.Message = DamagedFileMessage(reader.Failure());
    return result;
  }
  // Set before the version is judged, so the result also tells the version of a file that is
  // refused.
  result.Version = version;
  if (version > kNewestCaptionFileVersion) {
    result.Message = "File written with a newer version. Contact Korvantine Corp.";
    return result;
  }
  if (version < 1) {
    result.Message = DamagedFileMessage("unknown version " + std::to_string(version));
    return result;
  }

  bool ok = true;
  std::uint8_t contentKind = 0;
  if (version == 1) {
    std::int32_t kind = 0;  // a 32-bit integer of which the low byte counts
    ok = reader.Int32(kind, "the content kind");
    contentKind = static_cast<std::uint8_t>(kind & 0xFF);
  } else {
    ok = reader.Byte(contentKind, "the content kind");
  }
  if (ok && (contentKind < 1 || contentKind > 3)) {
    // Reported through the reader, so that the common failure path below finds its reason and
    // position there.
    ok = reader.Fail("unknown content kind " + std::to_string(contentKind));
  }
  std::string firstLanguage, secondLanguage;
  if (ok && (contentKind == 1 || contentKind == 2)) {
    ok = reader.ShortText(firstLanguage, [] { return std::string("the first language"); });
  }
  if (ok && (contentKind == 1 || contentKind == 3)) {
    ok = reader.ShortText(secondLanguage, [] { return std::string("the second language"); });
  }
  if (ok) {
    store.ContentKind = contentKind;
    store.FirstLanguage = firstLanguage;
    store.SecondLanguage = secondLanguage;
    result.SingleForm = contentKind != 1;
    // The blocks are read strictly one after another, because the end of one is known only after
    // all its entries have been passed.
    for (const TBlockInfo& info : kBlocks) {
      if (version < info.FirstVersion) continue;
      if (!ReadBlock(reader, info, version, contentKind, bytes, store)) {
        ok = false;
        break;
      }
    }
  }
  if (!ok) {
    // A half-read file is not a caption file: the store stays empty.
    store.ClearAll();
    result.Message = DamagedFileMessage(reader.Failure());
    return result;
  }
  bytes->ReleasePages();
  result.Ok = true;
  result.Message = CountsMessage(store);
  return result;
}

// Gives the folder of the running executable with a final slash, so "/opt/ky/prog" yields
// "/opt/ky/". The result is empty when the link cannot be read.
std::string ProgramFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink adds no terminating zero and cuts a long path silently. A result that fills the
    // buffer may be cut, so it is tried again with twice the size until the buffer has passed 1
    // MiB.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      const std::filesystem::path exe(std::string(buffer.data(), static_cast<std::size_t>(n)));
      std::string folder = exe.parent_path().string();
      if (folder.empty() || folder.back() != '/') folder += '/';
      return folder;
    }
    if (buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// An empty name or one that is not a folder leaves the setting as it was. Only CaptionFolder
// changes; DefaultCaptionFile keeps its path.
void SetCaptionFolder(const std::string& folder) {
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return;
  std::string value = folder;
  if (value.back() != '/') value += '/';
  CaptionFileSettings().CaptionFolder = value;
}

void InitTranslationFiles() {
  TCaptionFileSettings& settings = CaptionFileSettings();
  // If the program folder cannot be found this is empty, and the default file name below is then
  // relative to the working directory.
  settings.CaptionFolder = ProgramFolder();
  settings.DefaultCaptionFile = settings.CaptionFolder + "KyLang_" + "EN.BIN";
  settings.SecondaryCaptionTextFile.clear();
  settings.SecondaryCaptionBinaryFile.clear();
  settings.CaptionLanguage = 1;
}

TCaptionFileLoadResult LoadDefaultCaptions() {
  TKyCaptionList* store = CaptionStore();
  if (!store) return {};
  return LoadCaptionFile(CaptionFileSettings().DefaultCaptionFile, *store);
}

// The default file is required, while a secondary file is checked only when its name is set. The
// message is written only when the result is false.
bool CheckTranslationFiles(std::string& message) {
  const TCaptionFileSettings& settings = CaptionFileSettings();
  if (!IsFile(settings.DefaultCaptionFile)) {
    message = "The default translation binary file does not exist.";
    return false;
  }
  if (!settings.SecondaryCaptionTextFile.empty() && !IsFile(settings.SecondaryCaptionTextFile)) {
    message = "The secondary translation sib file does not exist.";
    return false;
  }
  if (!settings.SecondaryCaptionBinaryFile.empty() &&
      !IsFile(settings.SecondaryCaptionBinaryFile)) {
    message = "The secondary translation binary file does not exist.";
    return false;
  }
  return true;
}

TCaptionFileLoadResult InitializeCaptionStore() {
  // The store must be in place first, because LoadDefaultCaptions returns an empty result without
  // one, and the settings must follow before the load, which takes the file name from them. The
  // new store stays in place when the load fails.
  SetCaptionStore(std::make_unique<TKyCaptionList>());
  InitTranslationFiles();
  return LoadDefaultCaptions();
}

void FinalizeCaptionStore() {
  // The returned former store is a temporary, so it is destroyed at the end of this statement.
  // Entry pointers obtained from its lists must not be used afterwards.
  SetCaptionStore(nullptr);
  TCaptionFileSettings& settings = CaptionFileSettings();
  settings.CaptionFolder.clear();
  settings.DefaultCaptionFile.clear();
  settings.SecondaryCaptionTextFile.clear();
  settings.SecondaryCaptionBinaryFile.clear();
}

}  // namespace ky
