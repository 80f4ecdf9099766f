// GE field records: the values of a GE EPC file that the case model has no place for
// (service dates, project numbers, additional owners, long identifiers, EPC-only flags and
// parameters), kept beside the element that read them so that the grids show them, the
// native case file stores them and the EPC writer writes them back.
//
// An element owns at most one record of each kind it knows (null while it has no GE data).
// The element side of the field protocol:
//   - the type offers a record field (under "EPC File\") only with "Show GE Data In Grids"
//     on and only where the element itself does not offer the field (GEFieldAvail);
//   - headers and descriptions fall back to the record class's answers;
//   - a field text the element leaves empty comes from its record;
//   - PutData of a record field makes the record when it is missing (GEPutData);
//   - record fields are editable (authority 1000) where CheckForAuthorityLevel says so.
// The class-level answers need no record: each class has a prototype (Prototype()).
//
// Stream form (after the element's own fields, native case versions above 122): the common
// part is DateIn and DateOut (a length byte and 8 characters each), ProjectID (int32), a
// flag byte (bit 1 additional owners follow, bit 2 flagged for delete), then, with bit 1, a
// count byte and per owner its number (int32) and fraction (single). The modification
// status is never stored.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TElementRecordReader;
class TElementRecordWriter;

// ---- Field types of the GE records ----
namespace gefield {
inline constexpr std::uint16_t fGELevel = 1994;
inline constexpr std::uint16_t fGEProjectID = 1995;
inline constexpr std::uint16_t fGEDateIn = 1996;
inline constexpr std::uint16_t fGEDateOut = 1997;
inline constexpr std::uint16_t fGEVoltCheckLim = 1998;
inline constexpr std::uint16_t fGEIsolationStat = 1999;
inline constexpr std::uint16_t fGEIslandNumber = 2000;
inline constexpr std::uint16_t fGEExtraOwners = 2001;
inline constexpr std::uint16_t fGELongID = 2003;
inline constexpr std::uint16_t fGEOhmicDF = 2004;
inline constexpr std::uint16_t fGEaLoss = 2005;
inline constexpr std::uint16_t fGENormStatus = 2006;
inline constexpr std::uint16_t fGEType = 2007;
inline constexpr std::uint16_t fGESection = 2008;
inline constexpr std::uint16_t fGEXFMagnetizing = 2009;
inline constexpr std::uint16_t fGEXFTap = 2010;
inline constexpr std::uint16_t fGEShortName = 2027;
inline constexpr std::uint16_t fGEAreaZoneOwner = 2028;
inline constexpr std::uint16_t fGEFlag = 2032;
inline constexpr std::uint16_t fGETransactionName = 2033;
inline constexpr std::uint16_t fGELinePoleType = 2044;
inline constexpr std::uint16_t fGELineWireStation = 2045;
inline constexpr std::uint16_t fGELineConductor = 2046;
inline constexpr std::uint16_t fGELineCondPerBundle = 2047;
inline constexpr std::uint16_t fGELineRating = 2048;
inline constexpr std::uint16_t fGELineSectionRXC = 2049;
inline constexpr std::uint16_t fGELineAmpacity = 2050;
inline constexpr std::uint16_t fGECircuitID = 2052;
inline constexpr std::uint16_t fGEPowerPQ = 2091;
inline constexpr std::uint16_t fGEFlaggedForDelete = 3229;
inline constexpr std::uint16_t fGEEPCModificationStatus = 3230;
}  // namespace gefield

// The native case version from which elements carry their GE records.
inline constexpr int KyGERecordsVersion = 123;
// The version from which the GE bus record holds the isolation status and island number.
inline constexpr int KyGEBusIslandVersion = 156;
// The version from which the GE bus record holds the voltage check limits (vmax, vmin).
inline constexpr int KyGEBusVoltCheckVersion = 233;

inline constexpr std::string_view KyGEDefaultDateIn = "400101";
inline constexpr std::string_view KyGEDefaultDateOut = "391231";

// What an appended EPC file did to the element.
enum : std::uint8_t { KyGENone = 0, KyGECreated = 1, KyGEModified = 2 };

// A text of at most N characters kept as the stream holds it: a length and N bytes
// (Windows-1252), the bytes beyond the length as they were.
template <std::size_t N>
struct TGEShortText {
  std::uint8_t Length = 0;
  std::array<char, N> Bytes{};

  std::string Text() const;
  // The first N characters of the text (UTF-8).
  void Set(std::string_view utf8);
  void Write(TElementRecordWriter& w) const;
  bool Read(TElementRecordReader& r, const char* what);
};

struct TGEOwnerShare {
  std::int32_t OwnerNumber = 0;
  float Fraction = 1;
};

// ---- The root: the modification status (field 3230) ----
class TGEReallyBasic {
 public:
  virtual ~TGEReallyBasic() = default;

  std::uint8_t ModificationStatus = KyGENone;

  // True for the record fields a user may edit (through the element): 1994-2008,
  // 2013-2060, 2085, 2086, 2090-2093, 2095.
  static bool CheckForAuthorityLevel(std::uint16_t fieldType, int location);

  virtual std::unique_ptr<TGEReallyBasic> Clone() const = 0;

  // The field protocol of the record (empty texts, invalid values and false for fields the
  // class does not answer). Texts are UTF-8; reals are written with '.'.
  virtual std::u16string Description(std::uint16_t fieldType, int location) const;
  virtual std::u16string FieldAvail(std::uint16_t fieldType, int location, int& highestLocation) const;
  virtual std::u16string ColHeader(std::uint16_t fieldType, int location) const;
  virtual long double Value(std::uint16_t fieldType, int location, bool& valid) const;
  virtual std::string FieldText(std::uint16_t fieldType, int location, int width, int decimals) const;
  virtual int Authority(std::uint16_t fieldType) const;
  virtual bool Put(std::uint16_t fieldType, std::string_view text, int location);
  virtual bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff);

  // The record's stream form for the native case version; false with the reason when it
  // cannot be written.
  virtual bool Write(TElementRecordWriter& w, int version, std::string* reason) const = 0;
  virtual bool Read(TElementRecordReader& r, int version) = 0;
};

// ---- Dates, project, additional owners, delete mark (1995-1997, 2001, 3229) ----
class TGEBasic : public TGEReallyBasic {
 public:
  TGEBasic();

  TGEShortText<8> DateIn;
  TGEShortText<8> DateOut;
  std::int32_t ProjectID = 0;
  // Owners beyond those the element holds itself (null: none).
  std::optional<std::vector<TGEOwnerShare>> ExtraOwners;
  bool FlaggedForDelete = false;

  // A date that is not an integer keeps the default instead.
  void SetDateIn(std::string_view text);
  void SetDateOut(std::string_view text);
  std::int32_t DateInNumber() const;
  std::int32_t DateOutNumber() const;
  void AddExtraOwner(std::int32_t number, float fraction);

  std::u16string Description(std::uint16_t fieldType, int location) const override;
  std::u16string FieldAvail(std::uint16_t fieldType, int location, int& highestLocation) const override;
  std::u16string ColHeader(std::uint16_t fieldType, int location) const override;
  long double Value(std::uint16_t fieldType, int location, bool& valid) const override;
  std::string FieldText(std::uint16_t fieldType, int location, int width, int decimals) const override;
  int Authority(std::uint16_t fieldType) const override;
  bool Put(std::uint16_t fieldType, std::string_view text, int location) override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff) override;
  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;
};

// ---- Long identifier (2003) ----
class TGEGeneral : public TGEBasic {
 public:
  TGEShortText<8> LongID;

  std::u16string Description(std::uint16_t fieldType, int location) const override;
  std::u16string FieldAvail(std::uint16_t fieldType, int location, int& highestLocation) const override;
  std::u16string ColHeader(std::uint16_t fieldType, int location) const override;
  std::string FieldText(std::uint16_t fieldType, int location, int width, int decimals) const override;
  int Authority(std::uint16_t fieldType) const override;
  bool Put(std::uint16_t fieldType, std::string_view text, int location) override;
  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;
};

// ---- The bus record ----
class TGEBus : public TGEBasic {
 public:
  static const TGEBus& Prototype();
  std::unique_ptr<TGEReallyBasic> Clone() const override;

  float VSched = 1;
  std::int32_t Level = 0;
  // Not stored in the native case file.
  float VoltCheckMin = 0;
  float VoltCheckMax = 0;
  std::int32_t IsolationStatus = 0;
  std::int32_t IslandNumber = 0;

  std::u16string Description(std::uint16_t fieldType, int location) const override;
  std::u16string FieldAvail(std::uint16_t fieldType, int location, int& highestLocation) const override;
  std::u16string ColHeader(std::uint16_t fieldType, int location) const override;
  long double Value(std::uint16_t fieldType, int location, bool& valid) const override;
  std::string FieldText(std::uint16_t fieldType, int location, int width, int decimals) const override;
  int Authority(std::uint16_t fieldType) const override;
  bool Put(std::uint16_t fieldType, std::string_view text, int location) override;
  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;
};

// ---- What branch and transformer records share (2004-2006) ----
class TGELineFields : public TGEGeneral {
 public:
  std::uint8_t OhmicDataFlag = 0;
  float LossFactor = 1;
  std::uint8_t NormalStatus = 1;

  std::u16string Description(std::uint16_t fieldType, int location) const override;
  std::u16string FieldAvail(std::uint16_t fieldType, int location, int& highestLocation) const override;
  std::u16string ColHeader(std::uint16_t fieldType, int location) const override;
  long double Value(std::uint16_t fieldType, int location, bool& valid) const override;
  std::string FieldText(std::uint16_t fieldType, int location, int width, int decimals) const override;
  int Authority(std::uint16_t fieldType) const override;
  bool Put(std::uint16_t fieldType, std::string_view text, int location) override;
  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;
};

// ---- The branch record ----
class TGEBranch : public TGELineFields {
 public:
  static const TGEBranch& Prototype();
  std::unique_ptr<TGEReallyBasic> Clone() const override;

  std::int32_t Section = 1;
  float Magnetizing = 0;
  float TapFrom = 0;
  float TapTo = 0;
  std::uint8_t EPCType = 0;
  // The physical line data below hold values (set by the line data readers).
  bool HasLineData = false;
  TGEShortText<8> PoleType;
  std::array<std::int32_t, 5> WireStation{};
  std::array<std::string, 5> Conductor;
  std::int32_t ConductorsPerBundle = 0;
  float LineRating = 0;
  std::array<float, 6> LineSection{};
  std::array<float, 5> Ampacity{};

  std::u16string Description(std::uint16_t fieldType, int location) const override;
  std::u16string FieldAvail(std::uint16_t fieldType, int location, int& highestLocation) const override;
  std::u16string ColHeader(std::uint16_t fieldType, int location) const override;
  long double Value(std::uint16_t fieldType, int location, bool& valid) const override;
  std::string FieldText(std::uint16_t fieldType, int location, int width, int decimals) const override;
  int Authority(std::uint16_t fieldType) const override;
  bool Put(std::uint16_t fieldType, std::string_view text, int location) override;
  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;
};

// ---- The study transaction record (55 bytes in the stream) ----
class TGETransaction : public TGEReallyBasic {
 public:
  TGETransaction();
  static const TGETransaction& Prototype();
  std::unique_ptr<TGEReallyBasic> Clone() const override;

  TGEShortText<2> TypeFrom;
  TGEShortText<2> TypeTo;
  TGEShortText<2> IDFrom;
  TGEShortText<2> IDTo;
  TGEShortText<4> Flag;
  std::uint8_t NormalStatus = 1;
  std::int32_t ProjectID = 0;
  TGEShortText<32> Name;

  // The copy its mirror holds: the two ends exchanged.
  std::unique_ptr<TGETransaction> Mirrored() const;

  std::u16string FieldAvail(std::uint16_t fieldType, int location, int& highestLocation) const override;
  std::u16string ColHeader(std::uint16_t fieldType, int location) const override;
  long double Value(std::uint16_t fieldType, int location, bool& valid) const override;
  std::string FieldText(std::uint16_t fieldType, int location, int width, int decimals) const override;
  int Authority(std::uint16_t fieldType) const override;
  bool Put(std::uint16_t fieldType, std::string_view text, int location) override;
  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;
};

// ---- The owner record (25 bytes in the stream); powers in MW and Mvar ----
class TGEOwner : public TGEReallyBasic {
 public:
  static const TGEOwner& Prototype();
  std::unique_ptr<TGEReallyBasic> Clone() const override;

  TGEShortText<4> ShortName;
  float NetMWActual = 0;
  float NetMvarActual = 0;
  float NetMWScheduled = 0;
  float NetMvarScheduled = 0;
  std::int32_t Area = 0;

  std::u16string Description(std::uint16_t fieldType, int location) const override;
  std::u16string FieldAvail(std::uint16_t fieldType, int location, int& highestLocation) const override;
  std::u16string ColHeader(std::uint16_t fieldType, int location) const override;
  long double Value(std::uint16_t fieldType, int location, bool& valid) const override;
  std::string FieldText(std::uint16_t fieldType, int location, int width, int decimals) const override;
  int Authority(std::uint16_t fieldType) const override;
  bool Put(std::uint16_t fieldType, std::string_view text, int location) override;
  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;
};

class TPowerSystem;

// Frees every GE record of the case (buses, branches, study transactions, owners; the kinds
// other parts add join here) and leaves each element without GE data.
void DiscardExtraEPCData(TPowerSystem& ownerCase);

// ---- The element side ----

// The caption the element offers for a record field: the class's caption with "EPC File\"
// in front, only with "Show GE Data In Grids" on; empty otherwise.
std::u16string GEFieldAvail(const TGEReallyBasic& prototype, std::uint16_t fieldType, int location,
                            int& highestLocation);
// Puts the value into the record, made from the prototype when missing and the class offers
// the field; false (nothing made) when the class does not offer it.
template <class TRecord>
bool GEPutData(std::unique_ptr<TRecord>& record, std::uint16_t fieldType, std::string_view text,
               int location) {
  int highest = 0;
  if (!record) {
    if (TRecord::Prototype().FieldAvail(fieldType, location, highest).empty()) return false;
    record = std::make_unique<TRecord>();
  }
  return record->Put(fieldType, text, location);
}
// The authority of a record field through its element: 1000 where CheckForAuthorityLevel
// allows it, else -1.
int GEAuthority(std::uint16_t fieldType, int location);

// Reads a record of the class from the stream; null with the reason in the reader.
template <class TRecord>
std::unique_ptr<TRecord> ReadGERecord(TElementRecordReader& r, int version) {
  auto record = std::make_unique<TRecord>();
  if (!record->Read(r, version)) return nullptr;
  return record;
}

}  // namespace ky
