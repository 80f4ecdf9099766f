// The load relay model records: their sheet and the transfer-trip elements of LDS3 and LVS3.
#include "stability/records/RelayModels.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "objects/KyObjectText.h"
#include "stability/records/TSRecordParts.h"

namespace ky {

namespace {

// Describes the load relay models through one table of sheets and adds the transfer-trip elements
// of LDS3 and LVS3. A sheet lists the parameters in index order, RelayInfo turns it into model
// information, and a macro builds each class's descriptor, whose grid captions come from
// RelayCaption. LDS3 and LVS3 hold their elements as bus numbers and IDs, not as pointers, and
// look the object up in the case when asked. Stream and text reading both clear an element the
// case cannot supply. A change stamp shared by the relay records moves when records come and go.
constexpr std::uint16_t kVolt = 3, kFreq = 1178, kRelayModelsT = 1831, kRelayModelsTb = 1807, kFrac = 2774, kDf = 2776, kTz = 2779,
                        kRelayModelsTf = 1810, kResetFreq = 2777, kResetTime = 2778, kRelayModelsFlag = 1896, kSC = 2773, kTtb = 2775;

constexpr unsigned kRelayModelsOwnPTI = KyTSSupportOwn | KyTSSupportPTI;
constexpr unsigned kRelayModelsOwnGE = KyTSSupportOwn | KyTSSupportGE;

using TParams = std::vector<TTSParameter>;

// Joins a name and a stage number: f and 2 give f2.
std::string RelayModelsN(const char* name, int k) { return name + std::to_string(k); }

// Stages k = 1 .. Count of the fields in order, each numbered by its stage.
void Stages(TParams& p, int count, std::initializer_list<std::pair<std::uint16_t, const char*>> fields) {
  // The stage is the outer loop, so the order is f1, t1, frac1, f2, t2 and so on. Swapping the
  // loops would give f1, f2, f3 first and move nearly every parameter to another index.
  for (int k = 1; k <= count; ++k)
    for (const auto& [field, name] : fields) p.push_back({field, k, RelayModelsN(name, k)});
}

// Integers tells how many leading parameters are integers; the number of singles is worked out
// from the list. Voltage marks a relay that acts on voltage and also steers the captions.
// MinSingles of -1 is the default for a sheet that sets no minimum.
struct TRelayModelsSheet {
  const char* Type;
  int Id;
  unsigned Support;
  int Integers;
  TParams Parameters;
  bool Voltage = false;
  std::vector<int> GEPositions = {};
  int MinSingles = -1;
};

// Builds the map from GE position to parameter index for relays that keep the filter and reset
// times in front of the stages, while the GE record has them at the end. Hence the shift by 2,
// with the exceptions for positions that do not follow it. For LSDT1, position 1 goes to 3 (f1),
// 12 to 14 (frac3), 13 to 2 (tres) and 14 to 1 (Tfilter).
std::vector<int> Shifted(int positions, std::vector<std::pair<int, int>> exceptions) {
  std::vector<int> map;
  for (int p = 1; p <= positions; ++p) {
    int index = p + 2;
    for (const auto& [from, to] : exceptions)
      if (from == p) index = to;
    map.push_back(index);
  }
  return map;
}

const std::vector<TRelayModelsSheet>& Sheets() {
  // The lambda runs once, on the first call; afterwards the table does not change, so references
  // into it stay valid. The order in which parameters are pushed is the order of their indices,
  // which the GE maps depend on.
  static const std::vector<TRelayModelsSheet> sheets = [] {
    std::vector<TRelayModelsSheet> s;
    {
      TParams p;
      Stages(p, 3, {{kFreq, "f"}, {kRelayModelsT, "t"}, {kFrac, "frac"}});
      p.push_back({kRelayModelsTb, 0, "tb"});
      // The df values follow the common breaker time instead of standing in their stages, which
      // makes them parameters 11 to 13.
      for (int k = 1; k <= 3; ++k) p.push_back({kDf, k, RelayModelsN("df", k)});
      s.push_back({"DLSH", 6010, kRelayModelsOwnPTI, 0, p});
    }
    {
      // SC comes first because it is the integer. With five stages of four fields and ttb the
      // relay has 22 parameters, 21 of them singles.
      TParams p = {{kSC, 0, "SC"}};
      Stages(p, 5, {{kFreq, "f"}, {kRelayModelsT, "t"}, {kRelayModelsTb, "tb"}, {kFrac, "frac"}});
      p.push_back({kTtb, 0, "ttb"});
      s.push_back({"LDS3", 6020, kRelayModelsOwnPTI, 1, p});
    }
    {
      TParams p;
      Stages(p, 3, {{kFreq, "f"}, {kRelayModelsT, "t"}, {kFrac, "frac"}});
      p.push_back({kRelayModelsTb, 0, "tb"});
      s.push_back({"LDSH", 6030, kRelayModelsOwnPTI, 0, p});
    }
    {
      TParams p;
      Stages(p, 4, {{kFreq, "f"}, {kTz, "z"}});
      p.insert(p.end(), {{kRelayModelsTb, 0, "tb"}, {kFrac, 0, "frac"}, {kResetFreq, 0, "freset"}, {kResetTime, 0, "tres"}});
      s.push_back({"LDST", 6040, kRelayModelsOwnPTI, 0, p});
    }
    {
      TParams p = {{kSC, 0, "SC"}};
      Stages(p, 5, {{kFreq, "f"}, {kRelayModelsT, "t"}, {kRelayModelsTb, "tb"}, {kFrac, "frac"}});
      p.insert(p.end(), {{kTtb, 1, "ttb1"}, {kTtb, 2, "ttb2"}});
      s.push_back({"LVS3", 6050, kRelayModelsOwnPTI, 1, p, true});
    }
    {
      TParams p;
      Stages(p, 3, {{kVolt, "v"}, {kRelayModelsT, "t"}, {kFrac, "frac"}});
      p.push_back({kRelayModelsTb, 0, "tb"});
      s.push_back({"LVSH", 6060, kRelayModelsOwnPTI, 0, p, true});
    }
    {
      TParams p = {{kRelayModelsTf, 0, "Tfilter"}, {kResetTime, 0, "tres"}};
      Stages(p, 3, {{kFreq, "f"}, {kRelayModelsT, "t"}, {kRelayModelsTb, "tb"}, {kFrac, "frac"}});
      s.push_back({"LSDT1", 6100, kRelayModelsOwnGE, 0, p, false, Shifted(14, {{13, 2}, {14, 1}})});
    }
    {
      TParams p = {{kRelayModelsFlag, 0, "Voltage Mode"}, {kRelayModelsTf, 0, "Tfilter"}, {kResetTime, 0, "tres"}};
      Stages(p, 3, {{kVolt, "v"}, {kRelayModelsT, "t"}, {kRelayModelsTb, "tb"}, {kFrac, "frac"}});
      // The voltage mode flag holds index 1 in both layouts, so position 1 maps to itself.
      // Positions 2 to 13 take the usual shift to 4 to 15, and the last two go to tres (3) and
      // Tfilter (2).
      s.push_back({"LSDT2", 6110, kRelayModelsOwnGE, 1, p, true, Shifted(15, {{1, 1}, {14, 3}, {15, 2}})});
    }
    {
      TParams p = {{kRelayModelsTf, 0, "Tfilter"}, {kResetTime, 0, "tres"}};
      Stages(p, 3, {{kFreq, "f"}, {kRelayModelsT, "t"}, {kRelayModelsTb, "tb"}, {kFrac, "frac"}, {kDf, "df"}});
      // With five fields per stage the list has 17 entries, so the two times stand at GE positions
      // 16 and 17.
      s.push_back({"LSDT8", 6120, kRelayModelsOwnGE, 0, p, false, Shifted(17, {{16, 2}, {17, 1}})});
    }
    {
      TParams p = {{kRelayModelsTf, 0, "Tfilter"}, {kResetTime, 0, "tres"}};
      Stages(p, 9, {{kFreq, "f"}, {kRelayModelsT, "t"}, {kRelayModelsTb, "tb"}, {kFrac, "frac"}});
      // Nine stages of four fields and the two times make 38 singles. The minimum of 6 equals the
      // two times and one full stage. There is no position map for this relay.
      s.push_back({"LSDT9", 6130, kRelayModelsOwnGE, 0, p, false, {}, 6});
    }
    return s;
  }();
  return sheets;
}

const TRelayModelsSheet& RelayModelsSheetOf(int id) {
  for (const TRelayModelsSheet& sheet : Sheets())
    if (sheet.Id == id) return sheet;
  // An id without a sheet, such as the family base 6000, falls back to DLSH.
  return Sheets().front();
}

// A function, not a pointer to the class, so that TBus's descriptor need not be fetched while the
// relay's own information is being built.
const TKyObjectClass* BusClass() { return &TBus::StaticClass(); }

template <class T>
TTSModelInfo RelayInfo(int id) {
  // Unlike a hand-kept count, the number of singles is the list length less the integers, so
  // adding a row to a sheet needs no second edit unless the row is an integer.
  const TRelayModelsSheet& sheet = RelayModelsSheetOf(id);
  TTSModelInfo info = VectorModelInfo<T>(sheet.Type, "Load Relay", sheet.Id, sheet.Support, false, "",
                                         TTSAttachment::Load, sheet.Integers,
                                         static_cast<int>(sheet.Parameters.size()) - sheet.Integers);
  info.MinSingleParameters = sheet.MinSingles;
  info.Parameters = sheet.Parameters;
  info.GEPositions = sheet.GEPositions;
  if (id == 6110) info.SecondObjectClass = BusClass;
  // The values that name the transfer-trip elements in a text record: LDS3's bus and ID,
  // LVS3's two branches of from bus, to bus and circuit.
  info.ExtraValues = id == 6020 ? 2 : (id == 6050 ? 6 : 0);
  return info;
}

// The grid caption of a relay parameter: "Stage RelayModelsN\" before the text of a staged field; the
// transfer-trip breaker times by their ordinal word; none for a field the relay's kind lacks.
std::string RelayCaption(const TRelayModelsSheet& sheet, std::uint16_t t, int l) {
  static const char* const kOrdinals[] = {"First", "Second", "Third",   "Fourth", "Fifth",
                                          "Sixth", "Seventh", "Eighth", "Ninth",  "Tenth"};
  // Handled before the switch because these captions take an ordinal in place of the stage prefix.
  // The range test also guards the ten-entry array: LDS3's single time has sub-index 0 and gets
  // the caption without an ordinal.
  if (t == kTtb)
    return l >= 1 && l <= 10 ? std::string("Transfer Trip\\") + kOrdinals[l - 1] + " Breaker Time"
                             : std::string("Transfer Trip\\Breaker Time");
  const char* text = nullptr;
  switch (t) {
    case kVolt: text = sheet.Voltage ? "Voltage Load Shedding Point" : nullptr; break;
    case kFreq: text = sheet.Voltage ? nullptr : "Frequency Load Shedding Point"; break;
    case kRelayModelsT: text = "Pickup Time"; break;
    case kRelayModelsTb: text = "Breaker Time"; break;
    case kFrac: text = "Fraction of Load to Shed"; break;
    case kDf: text = "Rate of Frequency Shedding Point"; break;
    case kTz: text = "Nominal Operating Time"; break;
    case kRelayModelsTf: text = "Input transducer time constant"; break;
    case kResetFreq: text = "Reset Frequency"; break;
    case kResetTime: text = "Resetting Time"; break;
    case kRelayModelsFlag: text = "Voltage Mode: 0 for devation; 1 for absolute"; break;
    case kSC: text = "Shed Shunts"; break;
    default: break;
  }
  if (text == nullptr) return {};
  // Sub-index 2 of the frequency field gives "Stage 2\Frequency Load Shedding Point"; sub-index 0,
  // as for a breaker time common to the stages, gives the bare text.
  return l >= 1 ? "Stage " + std::to_string(l) + "\\" + text : std::string(text);
}

// The descriptor of a relay type: its parameters show their captions in the grid.
class TRelayModelClass : public TTSModelClass {
 public:
  using TTSModelClass::TTSModelClass;
  std::u16string SGGetFieldAvail(std::uint16_t t, int l, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    // The base method is called even when its caption is replaced, because it also has
    // highestLocation to fill.
    std::u16string caption = TTSModelClass::SGGetFieldAvail(t, l, highestLocation, model);
    int count = 0;
    // Fields that are not parameters of this relay keep the base caption, as do parameters for
    // which RelayCaption has no text.
    if (HasParameter(t, l, count) <= 0) return caption;
    const std::string own = RelayCaption(RelayModelsSheetOf(KyModelID()), t, l);
    return own.empty() ? caption : UTF8ToWide(own);
  }
};

// Reads a string and turns it into UTF-8. The limit is 255 wide characters, counted before the
// conversion, so the result can be longer in bytes. On failure errorText is set and text is left
// alone.
bool ReadText32(TKyStream& stream, std::string& text, std::string& errorText) {
  WideString wide;
  if (!ReadWideStringUTF8(stream, wide)) {
    errorText = "the record ends inside its transfer-trip element";
    return false;
  }
  if (wide.size() > 255) {
    errorText = "the record's transfer-trip ID is too long";
    return false;
  }
  text = WideToUTF8(wide);
  return true;
}

}  // namespace

// Works on first use, and differs from a plain model descriptor in being a TRelayModelClass, which
// is what brings in the relay captions.
#define KY_TS_RELAY_DESCRIPTOR(Cls, Id)                                                                    \
  const TTSModelClass& Cls::StaticClass() {                                                                \
    static const TRelayModelClass cls(TKyObjectClassSpec{#Cls, &TTSGenericLoadRelayModel::StaticClass(), {}, {}, {}}, \
                                   RelayInfo<Cls>(Id));                                                    \
    return cls;                                                                                            \
  }                                                                                                        \
  const TKyObjectClass& Cls::Class() const { return StaticClass(); }

// The id given here must have a sheet in Sheets() and a case in LoadRelayClassOfId; without a
// sheet the class would take DLSH's parameters.
KY_TS_RELAY_DESCRIPTOR(TDLSHLoadRelayModel, 6010)
KY_TS_RELAY_DESCRIPTOR(TLDS3LoadRelayModel, 6020)
KY_TS_RELAY_DESCRIPTOR(TLDSHLoadRelayModel, 6030)
KY_TS_RELAY_DESCRIPTOR(TLDSTLoadRelayModel, 6040)
KY_TS_RELAY_DESCRIPTOR(TLVS3LoadRelayModel, 6050)
KY_TS_RELAY_DESCRIPTOR(TLVSHLoadRelayModel, 6060)
KY_TS_RELAY_DESCRIPTOR(TLSDT1LoadRelayModel, 6100)
KY_TS_RELAY_DESCRIPTOR(TLSDT2LoadRelayModel, 6110)
KY_TS_RELAY_DESCRIPTOR(TLSDT8LoadRelayModel, 6120)
KY_TS_RELAY_DESCRIPTOR(TLSDT9LoadRelayModel, 6130)

#undef KY_TS_RELAY_DESCRIPTOR

namespace {
// An unsigned 16-bit counter that returns to 0 after 65535. Two stamps can be compared for being
// equal, not for which is newer.
std::uint16_t gRelayChangeStamp = 0;
// A depth, not a flag, so that reading scopes can nest: leaving an inner one does not end the
// outer one.
int gRelayReading = 0;
}  // namespace

TTSLoadRelayRecord::TTSLoadRelayRecord(TPowerSystem* system, TKyObject* owner)
    : TTSGenericLoadRelayModel(system, owner) {
  // Records created inside a reading scope do not move the stamp one by one.
  if (gRelayReading == 0) ++gRelayChangeStamp;
}

// Unlike creation, destruction moves the stamp inside a reading scope as well.
TTSLoadRelayRecord::~TTSLoadRelayRecord() { ++gRelayChangeStamp; }

std::uint16_t TTSLoadRelayRecord::ChangeStamp() { return gRelayChangeStamp; }

// Holds the count up for as long as the scope object lives, so an early return or an exception
// still brings it down again.
TTSLoadRelayRecord::TReadingScope::TReadingScope() { ++gRelayReading; }
TTSLoadRelayRecord::TReadingScope::~TReadingScope() { --gRelayReading; }

void TTSLoadRelayRecord::SetDefaultValues() {
  for (int i = 1; i <= ModelClass().NumberOfAllParameters(); ++i) SetParameterValue(i, 0);
}

// True for LVS3, LVSH and LSDT2, whose sheets carry the flag.
bool TTSLoadRelayRecord::IsVoltageRelay() const { return RelayModelsSheetOf(KyModelID()).Voltage; }

// ---- LDS3 ----

void TLDS3LoadRelayModel::ExtraObjectClasses(std::vector<const TKyObjectClass*>& list) const {
  // The element may be a generator or a whole bus, hence two classes.
  list.push_back(&TGen::StaticClass());
  list.push_back(&TBus::StaticClass());
}

// Looks the element up at each call, so the record holds no pointer that could outlive its object.
// An empty id_ stands for the bus itself. The result is null when no element is set, the record
// has no system, or the bus or generator is not found.
TKyObject* TLDS3LoadRelayModel::GetExtraObject(int index) const {
  if (index != 1 || bus_ <= 0 || !GetSystem()) return nullptr;
  TBus* bus = GetSystem()->GetBusByNumber(bus_);
  if (!bus) return nullptr;
  return id_.empty() ? static_cast<TKyObject*>(bus) : bus->FindGen(id_);
}

// A generator is stored as its bus number and trimmed ID, a bus as its number with an empty ID,
// and null clears the element. An object of another class is ignored and the old element stays.
void TLDS3LoadRelayModel::SetExtraObject(int index, TKyObject* object) {
  if (index != 1) return;
  if (const auto* gen = dynamic_cast<const TGen*>(object)) {
    bus_ = gen->GetBusNumber();
    id_ = TrimCopy(gen->GetID());
  } else if (const auto* bus = dynamic_cast<const TBus*>(object)) {
    bus_ = bus->GetBusNum();
    id_.clear();
  } else if (!object) {
    bus_ = 0;
    id_.clear();
  }
}

// The bus number and then the ID follow the base record; ReadFromCaseStream takes them in the same
// order.
bool TLDS3LoadRelayModel::WriteTxStreamRecord(TKyStream& stream, int version) const {
  if (!TTSLoadRelayRecord::WriteTxStreamRecord(stream, version)) return false;
  return stream.WriteValue(bus_) && WriteWideStringUTF8(UTF8ToWide(id_), stream);
}

std::int64_t TLDS3LoadRelayModel::TxStreamRecordSize(int version) const {
  // The 4 is the size of the bus number. This sum has to change together with WriteTxStreamRecord.
  return TTSLoadRelayRecord::TxStreamRecordSize(version) + 4 + WideStringUTF8Size(UTF8ToWide(id_));
}

bool TLDS3LoadRelayModel::ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText) {
  if (!TTSLoadRelayRecord::ReadFromCaseStream(stream, version, errorText)) return false;
  // Reads into locals first, so a record that breaks off here leaves bus_ and id_ unchanged.
  std::int32_t bus = 0;
  std::string id;
  if (!stream.ReadValue(bus) || !ReadText32(stream, id, errorText)) {
    // ReadText32 sets its own message; this one covers a failed read of the bus number, which sets
    // none.
    if (errorText.empty()) errorText = "the record ends inside its transfer-trip element";
    return false;
  }
  // A bus or generator the case lacks gives no object.
  bus_ = bus;
  id_ = TrimCopy(id);
  // The lookup needs the case's buses and generators in place already. If they were read after the
  // relays, the element would be dropped here.
  if (!GetExtraObject(1)) {
    bus_ = 0;
    id_.clear();
  }
  return true;
}

// ---- LVS3 ----

void TLVS3LoadRelayModel::ExtraObjectClasses(std::vector<const TKyObjectClass*>& list) const {
  list.push_back(&TTRLine::StaticClass());
}

TKyObject* TLVS3LoadRelayModel::GetExtraObject(int index) const {
  // Indices are 1 and 2, the array is 0-based. A key with either bus number at 0 or below counts
  // as not set.
  if ((index != 1 && index != 2) || !GetSystem()) return nullptr;
  const TBranchKey& key = branches_[index - 1];
  if (key.From <= 0 || key.To <= 0) return nullptr;
  return GetSystem()->FindBranch(key.From, key.To, key.Circuit);
}

void TLVS3LoadRelayModel::SetExtraObject(int index, TKyObject* object) {
  if (index != 1 && index != 2) return;
  TBranchKey& key = branches_[index - 1];
  if (const auto* line = dynamic_cast<const TTRLine*>(object)) {
    // Stores the line's own from and to numbers, which is also what gets written later. An end
    // without a bus gives 0, and GetExtraObject then treats the key as not set.
    key.From = line->GetFromBus() ? line->GetFromBus()->GetBusNum() : 0;
    key.To = line->GetToBus() ? line->GetToBus()->GetBusNum() : 0;
    key.Circuit = TrimCopy(line->GetCircuit());
  } else if (!object) {
    key = TBranchKey{};
  }
}

bool TLVS3LoadRelayModel::WriteTxStreamRecord(TKyStream& stream, int version) const {
  if (!TTSLoadRelayRecord::WriteTxStreamRecord(stream, version)) return false;
  // Both branches are written even when not set, as two zeros and an empty circuit, so the reader
  // can count on two entries.
  for (const TBranchKey& key : branches_)
    if (!stream.WriteValue(key.From) || !stream.WriteValue(key.To) ||
        !WriteWideStringUTF8(UTF8ToWide(key.Circuit), stream))
      return false;
  return true;
}

std::int64_t TLVS3LoadRelayModel::TxStreamRecordSize(int version) const {
  std::int64_t size = TTSLoadRelayRecord::TxStreamRecordSize(version);
  // Each branch takes 8 bytes for its two bus numbers, plus its circuit text.
  for (const TBranchKey& key : branches_) size += 8 + WideStringUTF8Size(UTF8ToWide(key.Circuit));
  return size;
}

bool TLVS3LoadRelayModel::ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText) {
  if (!TTSLoadRelayRecord::ReadFromCaseStream(stream, version, errorText)) return false;
  // The branches are stored one at a time, so a record that ends inside the second has already
  // replaced the first.
  for (int k = 0; k < 2; ++k) {
    TBranchKey key;
    if (!stream.ReadValue(key.From) || !stream.ReadValue(key.To) || !ReadText32(stream, key.Circuit, errorText)) {
      if (errorText.empty()) errorText = "the record ends inside its transfer-trip branches";
      return false;
    }
    key.Circuit = TrimCopy(key.Circuit);
    // The key must be in the array before the check, since GetExtraObject reads it from there,
    // with k + 1 as its 1-based index.
    branches_[k] = key;
    // A branch the case lacks gives none.
    if (!GetExtraObject(k + 1)) branches_[k] = TBranchKey{};
  }
  return true;
}

// ---- Text records ----

namespace {

// No value means the token is missing or is not a whole number. That differs from a readable 0,
// which the callers take as "no element" without a message.
std::optional<std::int32_t> TokenNumber(const std::vector<std::string>& tokens, std::size_t index) {
  if (index >= tokens.size()) return std::nullopt;
  return WholeTextToInt(TrimBlankView(tokens[index]));
}

// Trims, then keeps at most two characters: " 12A " gives "12". A missing token gives an empty ID.
std::string TokenID(const std::vector<std::string>& tokens, std::size_t index) {
  const std::string id = index < tokens.size() ? TrimCopy(tokens[index]) : std::string();
  return id.substr(0, std::min<std::size_t>(2, id.size()));
}

}  // namespace

int TLDS3LoadRelayModel::ReadExtraObjectsFromText(TPowerSystem& ps, int, std::string& message,
                                                  const std::vector<std::string>& tokens) {
  // The old element is cleared first, so that each early return leaves the relay without one.
  bus_ = 0;
  id_.clear();
  const std::string invalid = "Invalid transfer trip generator specified.  Transfer Trip Generator ignored";
  const std::optional<std::int32_t> bus = TokenNumber(tokens, 3);
  if (!bus) {
    message = invalid;
    return 4;
  }
  // A bus number of 0 or below means that no element was wanted, and no message is given.
  if (*bus <= 0) return 4;
  const std::string id = TokenID(tokens, 4);
  TBus* found = ps.GetBusByNumber(*bus);
  // An ID of -1 names the bus itself; it is two characters long and so passes TokenID whole.
  TKyObject* object = !found ? nullptr : id == "-1" ? static_cast<TKyObject*>(found) : found->FindGen(id);
  if (!object) {
    message = invalid;
    return 4;
  }
  SetExtraObject(1, object);
  // The return, here and above, is the index of the last token that belongs to the element: the
  // bus is token 3 and the ID token 4, whether or not they were usable.
  return 4;
}

void TLDS3LoadRelayModel::WriteExtraObjectsToText(std::string& text, const std::string&, int) const {
  // The counterpart of the reader: bus 7 alone gives 7 and -1, generator 1 at bus 7 gives 7 and
  // '1'. With nothing set it writes 0 and -1, which reads back as no element without a message.
  text += "  " + std::to_string(bus_) + "  " + (id_.empty() ? std::string("-1") : "'" + id_ + "'");
}

int TLVS3LoadRelayModel::ReadExtraObjectsFromText(TPowerSystem& ps, int, std::string& message,
                                                  const std::vector<std::string>& tokens) {
  static const char* const kInvalid[] = {
      "Invalid first transfer trip branch specified.  Transfer Trip ignored",
      "Invalid second transfer trip branch specified.  Transfer Trip ignored"};
  for (int k = 0; k < 2; ++k) {
    branches_[k] = TBranchKey{};
    // Branch k starts at token 3 + 3k, so the first takes tokens 3 to 5 and the second 6 to 8.
    const auto at = static_cast<std::size_t>(3 + 3 * k);
    const std::optional<std::int32_t> from = TokenNumber(tokens, at);
    const std::optional<std::int32_t> to = TokenNumber(tokens, at + 1);
    std::string problem;
    if (!from || !to) {
      // A bad first branch does not stop the second from being read; each is judged alone.
      problem = kInvalid[k];
    } else if (*from > 0 && *to > 0) {
      TTRLine* line = ps.FindBranch(*from, *to, TokenID(tokens, at + 2));
      if (line) SetExtraObject(k + 1, line);
      else problem = kInvalid[k];
    }
    // Adds to whatever message is there, so problems with both branches are reported together.
    if (!problem.empty()) message = message.empty() ? problem : message + " " + problem;
  }
  // Token 8 is the last one of the second branch.
  return 8;
}

void TLVS3LoadRelayModel::WriteExtraObjectsToText(std::string& text, const std::string&, int) const {
  // A branch that is not set goes out as two zeros and an empty circuit, keeping the token count
  // fixed for the parameters behind it.
  for (const TBranchKey& key : branches_)
    text += "  " + std::to_string(key.From) + "  " + std::to_string(key.To) + "  '" + key.Circuit + "'";
}

// ---- Class lists ----

const TTSModelClass* LoadRelayClassOfId(int modelId) {
  // 6000 is the generic base class; an unknown id gives null.
  switch (modelId) {
    case 6000: return &TTSGenericLoadRelayModel::StaticClass();
    case 6010: return &TDLSHLoadRelayModel::StaticClass();
    case 6020: return &TLDS3LoadRelayModel::StaticClass();
    case 6030: return &TLDSHLoadRelayModel::StaticClass();
    case 6040: return &TLDSTLoadRelayModel::StaticClass();
    case 6050: return &TLVS3LoadRelayModel::StaticClass();
    case 6060: return &TLVSHLoadRelayModel::StaticClass();
    case 6100: return &TLSDT1LoadRelayModel::StaticClass();
    case 6110: return &TLSDT2LoadRelayModel::StaticClass();
    case 6120: return &TLSDT8LoadRelayModel::StaticClass();
    case 6130: return &TLSDT9LoadRelayModel::StaticClass();
    default: return nullptr;
  }
}

// Lists the concrete relay types and leaves out the base 6000. An id here without a case in
// LoadRelayClassOfId would put a null in the list.
void ListLoadRelayModelClasses(std::vector<const TTSModelClass*>& list) {
  for (const int id : {6010, 6020, 6030, 6040, 6050, 6060, 6100, 6110, 6120, 6130})
    list.push_back(LoadRelayClassOfId(id));
}

void ListLoadRelayGroup(std::vector<const TKyObjectClass*>& list) {
  // Same types as above, with the family base in front; a new relay id has to be added to both
  // lists.
  list.push_back(LoadRelayClassOfId(6000));
  for (const int id : {6010, 6020, 6030, 6040, 6050, 6060, 6100, 6110, 6120, 6130})
    list.push_back(LoadRelayClassOfId(id));
}

}  // namespace ky
