// The model record base: the class-level answers, the parameters, the range check, the
// common part of the binary record and the framed record.
#include "stability/records/TSGenericObject.h"

#include <mutex>

#include "objects/PutDataRefusals.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/ElementKeyFields.h"
#include "network/dc/DCLine.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "options/SolutionOptions.h"
#include "stability/records/MachineModels.h"
#include "stability/records/TSEngineClasses.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSRecordParts.h"
#include "stability/records/TSSolution.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// These bits open each binary record. WriteCommonHeader sets the active and GE-form bits, while
// ReadCommonHeader also understands the name bit. The values are part of the file layout, so
// changing one alters the meaning of records already written.
constexpr std::uint16_t kFlagActive = 1;
constexpr std::uint16_t kFlagName = 2;
constexpr std::uint16_t kFlagGEForm = 4;
// Shared by the range check, the unsound-value check and the limit-pair check, so a value such as
// -0.0000005 counts as zero in all three and never as a negative one.
constexpr double kZeroTolerance = 1e-6;

// "Text" of the fixed-width real formatter with trailing zeros dropped (check messages).
std::string BoundText(int width, int decimals, double value) {
  return FormatRealAutoDecimals(width, decimals, true, value);
}

// k in plain decimal.
std::string MultipleText(std::uint8_t k) { return std::to_string(static_cast<int>(k)); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Texts

std::string KyTSSingleText(int width, int decimals, float value) {
  // The round-trip setting is a marker and not a digit count, so it has to be caught before the
  // clamp below would turn it into an ordinary number of decimals.
  if (decimals == KyRoundTripDecimals) return FormatSingleRoundTripInWidth(value, width);
  int d = std::clamp(decimals, 0, 15);
  // A value that is not finite leaves here with one formatting. NaN never compares equal to
  // itself, so the read-back test in the loop could not accept it and would run through to the
  // last decimal.
  if (!std::isfinite(value)) return FormatRealWithDecimalsDot(width, d, value);
  // Decimals are added until the text reads back to the same single. With 2 decimals asked and a
  // value of 0.125, the two-decimal text reads back as another number, so the loop goes on and
  // returns 0.125 with three. The text at 15 decimals is returned untested, which bounds the loop.
  for (;; ++d) {
    std::string text = FormatRealWithDecimalsDot(width, d, value);
    if (d >= 15) return text;
    // The formatter pads to the width, so the blanks are trimmed before parsing. The comparison is
    // made as a float because the stored value is one: 0.1 as a double differs from the single
    // 0.1, but converts to it.
    const std::optional<double> back = WholeTextToReal(TrimBlankView(text));
    if (back && static_cast<float>(*back) == value) return text;
  }
}

// Fewer decimals are used as the value grows, then trailing zeros are dropped. 12.5 falls in the
// 9.99999 branch, becomes 12.5000 with four decimals and ends as 12.5. Every negative value,
// whatever its size, takes the last branch with six decimals, so -1234.5 is formatted as
// -1234.500000 before trimming.
std::string TTSGenericObject::FormatParameterValue(double value) {
  int width = 7;
  int decimals = 5;
  // The thresholds sit just under 1000, 100, 10 and 1, so that a value that would round up to the
  // next power of ten already gets that range's number of decimals.
  if (value >= 999.9999) {
    decimals = 2;
  } else if (value >= 99.9999) {
    decimals = 3;
  } else if (value >= 9.99999) {
    decimals = 4;
  } else if (value < 0.999999) {
    width = 8;
    decimals = 6;
  }
  std::string text = FormatRealWithDecimalsDot(width, decimals, value);
  // Zeros are stripped only when there is a decimal point, because in a text without one they are
  // significant digits. A point left bare goes too, so 100.000 becomes 100. and then 100.
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

void LogUnknownTSModel(std::string_view family, int modelId) {
  std::string text = "Unknown ";
  text += family;
  text += " model found with Model ID ";
  text += LongIntToStrWidth(modelId, 5);
  text += ".  Please contact Korvantine for assistance.";
  AddMessageToLog(UTF8ToWide(text), true);
}

// ---------------------------------------------------------------------------------------
// The descriptor

TTSModelClass::TTSModelClass(TKyObjectClassSpec spec, TTSModelInfo info)
    : TKyObjectClass(std::move(spec)), info_(std::move(info)) {}

// The description is not built here. The function is kept and MakeInfo runs it on first need, so
// constructing this descriptor does not require other model or element classes to be ready.
TTSModelClass::TTSModelClass(TKyObjectClassSpec spec, std::function<TTSModelInfo()> makeInfo)
    : TKyObjectClass(std::move(spec)), makeInfo_(std::move(makeInfo)), infoMade_(false) {}

// As with the other deferred constructor, the description waits for MakeInfo, but the kind name
// and model type are stored beside it, independent of whether it has been made.
TTSModelClass::TTSModelClass(TKyObjectClassSpec spec, std::string kindName, std::string modelType,
                             std::function<TTSModelInfo()> makeInfo)
    : TKyObjectClass(std::move(spec)),
      makeInfo_(std::move(makeInfo)),
      infoMade_(false),
      givenKind_(std::move(kindName)),
      givenType_(std::move(modelType)) {}

void TTSModelClass::MakeInfo() const {
  // One mutex for every type (a description may read another's): each is made once, and
  // only its first read waits.
  static std::recursive_mutex mutex;
  // The mutex is recursive because makeInfo_ may ask for another type's description on the same
  // thread, which locks it again. A plain mutex would deadlock there.
  const std::lock_guard lock(mutex);
  // The flag is tested again under the lock, since another thread may have finished the work while
  // this one waited. Relaxed order is enough here because the mutex already orders the two
  // threads.
  if (infoMade_.load(std::memory_order_relaxed)) return;
  info_ = makeInfo_();
  makeInfo_ = nullptr;
  // The flag is raised last, with release order, so a thread that sees it through an acquire load
  // also sees the finished info_. If makeInfo_ throws, the flag stays down and the function is
  // kept, so the next read tries again.
  infoMade_.store(true, std::memory_order_release);
}

const std::string& TTSModelClass::ModelTypeInGEorPTI() const {
  return Info().ModelTypeInGEorPTI.empty() ? Info().ModelType : Info().ModelTypeInGEorPTI;
}

std::string TTSModelClass::KindAndTypeText() const {
  if (ModelKindName().empty()) return ModelType();
  return ModelKindName() + ": " + ModelType();
}

// Support is a bit mask with one bit for each kind from 0 to 3. A mask of 5, binary 101, answers
// true for kinds 0 and 2 and false for 1 and 3. The range test comes first so that the shift
// amount is never negative or too large.
bool TTSModelClass::ModelSupport(int kind) const {
  if (kind < 0 || kind > 3) return false;
  return (Info().Support & (1U << static_cast<unsigned>(kind))) != 0;
}

int TTSModelClass::NumberOfStates() const { return TxModelStateCount(Info().EngineClass); }

// Callers count states from 1 while the engine's lookup counts from 0, hence the subtraction.
std::string TTSModelClass::StateName(int index) const {
  return TxModelStateName(Info().EngineClass, index - 1);
}

// A negative minimum means that none was given, and then the full count of single parameters is
// required. A minimum of 0 is a real answer and is kept.
int TTSModelClass::MinNumberOfSingleParameters() const {
  return Info().MinSingleParameters < 0 ? Info().SingleParameters : Info().MinSingleParameters;
}

// Adds the second element's columns to the parameter count: two for a device (bus number and ID),
// one for a bus (number only). Ten parameters and a second generator give 12. The field lists
// below make the same split, so a change to one belongs in all of them.
int TTSModelClass::NumberOfKeyFields() const {
  int count = NumberOfAllParameters();
  if (SecondElementIsBusDevice()) count += 2;
  else if (SecondElementIsBus()) count += 1;
  return count;
}

int TTSModelClass::NumberOfAllParameters() const {
  return Info().ExtraValues + Info().SingleParameters + Info().IntegerParameters;
}

int TTSModelClass::NumberOfListedParameters() const {
  return Info().ExtraValues + NumberOfParameters() + Info().IntegerParameters;
}

int TTSModelClass::MinNumberOfAllParameters() const {
  return Info().ExtraValues + MinNumberOfSingleParameters() + Info().IntegerParameters;
}

// Walks the 1-based indices up to the minimum count and leaves out the skipped ones. With a
// minimum of 8 and a skip list of 3 and 10 the answer is 7, because 10 lies beyond the range and
// takes nothing off.
int TTSModelClass::NumberOfTextRecordParameters() const {
  int count = 0;
  for (int i = 1; i <= MinNumberOfAllParameters(); ++i)
    if (!IsParameterSkippedInTextRecord(i)) ++count;
  return count;
}

bool TTSModelClass::IsParameterSkippedInTextRecord(int index) const {
  return std::find(Info().SkippedInTextRecord.begin(), Info().SkippedInTextRecord.end(), index) !=
         Info().SkippedInTextRecord.end();
}

// Returns the 1-based position of the first matching parameter, or 0. The count output is the
// highest sub-index seen for the field type, not the number of entries: sub-indices 0, 1 and 2
// give 2. A type that is absent also gives 0, so only the returned position tells whether the
// parameter exists.
int TTSModelClass::HasParameter(std::uint16_t fieldType, int subIndex, int& count) const {
  count = 0;
  int found = 0;
  for (std::size_t i = 0; i < Info().Parameters.size(); ++i) {
    const TTSParameter& p = Info().Parameters[i];
    if (p.FieldType != fieldType) continue;
    count = std::max(count, p.SubIndex);
    if (p.SubIndex == subIndex && found == 0) found = static_cast<int>(i) + 1;
  }
  return found;
}

// Field type 0 is the answer for an index outside the table, and callers test for it before they
// use the result. The sub-index is cleared first so that it is defined in that case too.
std::uint16_t TTSModelClass::ParameterByIndex(int index, bool /*geForm*/, int& subIndex) const {
  subIndex = 0;
  if (index < 1 || index > static_cast<int>(Info().Parameters.size())) return 0;
  const TTSParameter& p = Info().Parameters[static_cast<std::size_t>(index - 1)];
  subIndex = p.SubIndex;
  return p.FieldType;
}

// An entry with an empty name gives null just as a missing entry does, so SGGetColHeader goes on
// to its other sources of a header. The pointer refers into the descriptor's own table and must
// not be used beyond the descriptor's life.
const std::string* TTSModelClass::ParameterNameOf(std::uint16_t fieldType, int subIndex) const {
  for (const TTSParameter& p : Info().Parameters)
    if (p.FieldType == fieldType && p.SubIndex == subIndex) return p.Name.empty() ? nullptr : &p.Name;
  return nullptr;
}

std::string TTSModelClass::ParameterName(int index) const {
  int sub = 0;
  const std::uint16_t fieldType = ParameterByIndex(index, false, sub);
  if (fieldType == 0) return {};
  return WideToUTF8(SGGetColHeader(fieldType, sub, nullptr));
}

std::string TTSModelClass::ParameterDescription(int index) const {
  int sub = 0;
  const std::uint16_t fieldType = ParameterByIndex(index, false, sub);
  if (fieldType == 0) return {};
  return WideToUTF8(sgGetFieldDescription(fieldType, sub));
}

// The second class is held as a function and asked for at each call, so the description can name
// an element class without touching its descriptor while it is being made.
const TKyObjectClass* TTSModelClass::CanHaveSecondKyObjectClass() const {
  return Info().SecondObjectClass ? Info().SecondObjectClass() : nullptr;
}

// Descriptors are compared by address, which works because StaticClass hands out a reference to
// one object per class. A class derived from one of these three, with its own descriptor, would
// not match.
bool TTSModelClass::SecondElementIsBusDevice() const {
  const TKyObjectClass* cls = CanHaveSecondKyObjectClass();
  return cls && (cls == &TGen::StaticClass() || cls == &TBusLoad::StaticClass() ||
                 cls == &TSwitchedSHunt::StaticClass());
}

bool TTSModelClass::SecondElementIsBus() const {
  return CanHaveSecondKyObjectClass() == &TBus::StaticClass();
}

// Only generator, load and DC line attachments have a link class. Bus, BusDevice and None give
// null, so those models report no related classes and offer no label fields.
const TKyObjectClass* TTSModelClass::FilterLinkObject() const {
  switch (Info().Attachment) {
    case TTSAttachment::Gen: return &TGen::StaticClass();
    case TTSAttachment::Load: return &TBusLoad::StaticClass();
    case TTSAttachment::DCLine: return &TDCLine::StaticClass();
    default: return nullptr;
  }
}

// A negative GE count means that the description gives none, and the model's own count of singles
// and integers stands in. Extra values are not part of that fallback.
int TTSModelClass::GEDYD_MaxParameters() const {
  if (Info().GEMaxParameters >= 0) return Info().GEMaxParameters;
  return Info().SingleParameters + Info().IntegerParameters;
}

int TTSModelClass::GEDYD_MinParameters() const {
  return Info().GEMinParameters >= 0 ? Info().GEMinParameters
                                     : MinNumberOfSingleParameters() + Info().IntegerParameters;
}

// Without a position table the GE index is used unchanged, even when it is out of range, and the
// parameter accessors reject it later. With a table of 3, 0, 1, index 1 gives parameter 3, index 2
// gives 0 for no parameter, and index 4 gives 0 for being past the end.
int TTSModelClass::GEDYD_GetIndexFromGEIndex(int geIndex) const {
  if (Info().GEPositions.empty()) return geIndex;
  if (geIndex < 1 || geIndex > static_cast<int>(Info().GEPositions.size())) return 0;
  return Info().GEPositions[static_cast<std::size_t>(geIndex - 1)];
}

bool TTSModelClass::IsOnMachineImpedanceBase(std::uint16_t fieldType, int /*subIndex*/) const {
  return std::find(Info().ImpedanceBaseFields.begin(), Info().ImpedanceBaseFields.end(), fieldType) !=
         Info().ImpedanceBaseFields.end();
}

bool TTSModelClass::IsOnMachinePowerBase(std::uint16_t fieldType, int /*subIndex*/) const {
  return std::find(Info().PowerBaseFields.begin(), Info().PowerBaseFields.end(), fieldType) !=
         Info().PowerBaseFields.end();
}

// Makes a record in three steps whose order matters, and returns null when the description has no
// maker or the maker yields nothing.
std::unique_ptr<TTSGenericObject> TTSModelClass::Create(TPowerSystem* system, bool setDefaults,
                                                        TKyObject* owner) const {
  if (!Info().Make) return nullptr;
  std::unique_ptr<TTSGenericObject> record = Info().Make(system, owner);
  if (!record) return nullptr;
  // The vectors are sized here and not in the base constructor, where the virtual Class() would
  // still answer with the base descriptor and its own counts.
  record->InitParameterVectors();
  // Defaults follow the sizing because SetParameterValue ignores an index with no slot behind it.
  // Values set on empty vectors would be lost silently.
  if (setDefaults) record->SetDefaultValues();
  return record;
}

// Blanks are removed from the kind name only, so kind "A B" and type "C D" give "AB_C D". The
// underscore is there even when the kind is empty.
std::string TTSModelClass::objectName() const {
  std::string name;
  for (char c : ModelKindName())
    if (c != ' ') name += c;
  name += '_';
  name += ModelType();
  return name;
}

std::u16string TTSModelClass::objectNamePretty() const {
  return UTF8ToWide(ModelKindName() + ": " + ModelType());
}

std::u16string TTSModelClass::objectPathPretty() const {
  return UTF8ToWide("Transient Stability\\" + ModelKindName());
}

// A load model is keyed by element type and bus number instead of by the load's own keys. The load
// ID that completes the key comes separately from GetExtraKeyFieldList, and both must be used to
// identify the record.
std::vector<TKyFieldAddress> TTSModelClass::GetPrimaryKeyFields() const {
  switch (Info().Attachment) {
    case TTSAttachment::Gen:
    case TTSAttachment::BusDevice: return TGen::StaticClass().GetPrimaryKeyFields();
    case TTSAttachment::Load: return {{tsfield::ObjectType, 0}, {tsfield::BusNum, 0}};
    case TTSAttachment::DCLine: return TDCLine::StaticClass().GetPrimaryKeyFields();
    case TTSAttachment::Bus: return TBus::StaticClass().GetPrimaryKeyFields();
    case TTSAttachment::None: break;
  }
  return {};
}

std::vector<TKyFieldAddress> TTSModelClass::GetSecondaryKeyFields() const {
  switch (Info().Attachment) {
    case TTSAttachment::Gen:
    case TTSAttachment::BusDevice: return TGen::StaticClass().GetSecondaryKeyFields();
    case TTSAttachment::Load: return {{tsfield::ObjectType, 0}, {tsfield::BusNameNomVolt, 0}};
    case TTSAttachment::DCLine: return TDCLine::StaticClass().GetSecondaryKeyFields();
    case TTSAttachment::Bus: return TBus::StaticClass().GetSecondaryKeyFields();
    case TTSAttachment::None: break;
  }
  return {};
}

// No list at all, as opposed to an empty one, is the answer for every attachment other than Load.
std::optional<TSGFieldList> TTSModelClass::GetExtraKeyFieldList() const {
  if (Info().Attachment != TTSAttachment::Load) return std::nullopt;
  TSGFieldList list;
  list.AddField(tsfield::LoadID, 0);
  return list;
}

// ---- Field description ----

std::u16string TTSModelClass::OwnFieldAvail(std::uint16_t t, int l, int& highest) const {
  // Minus one means that the attachment does not define this field. A value of 0 or more means
  // that it does, even if the caption comes back empty because the location is too high. Callers
  // therefore test the number and not the text.
  highest = -1;
  auto gen = [&]() -> std::u16string {
    // The location limit is set to 0 before the generator class is asked, so the field counts as
    // the model's own even if that class leaves the limit untouched.
    highest = 0;
    return TGen::StaticClass().SGGetFieldAvail(t, l, highest, nullptr);
  };
  switch (Info().Attachment) {
    case TTSAttachment::Gen:
    case TTSAttachment::BusDevice:
      if (t == tsfield::BusNum || t == tsfield::BusName || t == tsfield::GenID ||
          t == tsfield::GenMVABase || t == tsfield::BusNameNomVolt)
        return gen();
      if (t == tsfield::ObjectType) {
        highest = 0;
        return l == 0 ? u"Type" : u"";
      }
      break;
    case TTSAttachment::Load:
      switch (t) {
        case tsfield::BusNum: highest = 0; return l == 0 ? u"Number" : u"";
        case tsfield::BusName:
        case tsfield::BusNameNomVolt: highest = 0; return l == 0 ? u"Name" : u"";
        case tsfield::LoadID: highest = 0; return l == 0 ? u"ID" : u"";
        // The one field here with two locations: 0 is the type of the element that carries the
        // model, 1 the type of the model itself. Location 2 still reports a highest of 1 but has
        // no caption.
        case tsfield::ObjectType:
          highest = 1;
          return l == 0 ? u"Element Type" : (l == 1 ? u"Type" : u"");
        default: break;
      }
      break;
    case TTSAttachment::DCLine:
      if (t == tsfield::BusNum || t == tsfield::BusName || t == tsfield::DCLID ||
          t == tsfield::BusNameNomVolt) {
        highest = 0;
        return TDCLine::StaticClass().SGGetFieldAvail(t, l, highest, nullptr);
      }
      if (t == tsfield::ObjectType) {
        highest = 0;
        return l == 0 ? u"Type" : u"";
      }
      break;
    case TTSAttachment::Bus:
      if (t == tsfield::YBus) {
        highest = 0;
        return FieldTypeCaption(t);
      }
      break;
    case TTSAttachment::None: break;
  }
  return {};
}

std::u16string TTSModelClass::OwnFieldHeader(std::uint16_t t, int l) const {
  int highest = -1;
  // Generator fields take their column header from the generator class, as its headers can differ
  // from the captions that OwnFieldAvail returns. OwnFieldAvail is called only for the number that
  // says whether the field belongs here. ObjectType is kept out because it describes the model and
  // not the generator.
  if ((Info().Attachment == TTSAttachment::Gen || Info().Attachment == TTSAttachment::BusDevice) &&
      t != tsfield::ObjectType) {
    (void)OwnFieldAvail(t, l, highest);
    if (highest >= 0) return TGen::StaticClass().SGGetColHeader(t, l, nullptr);
  }
  if (Info().Attachment == TTSAttachment::DCLine && t != tsfield::ObjectType) {
    (void)OwnFieldAvail(t, l, highest);
    if (highest >= 0) return TDCLine::StaticClass().SGGetColHeader(t, l, nullptr);
  }
  return OwnFieldAvail(t, l, highest);
}

std::u16string TTSModelClass::OwnFieldDescription(std::uint16_t t, int l) const {
  // The model's own description function has the first word, and an empty text from it means no
  // opinion, which lets the general texts for the attachment apply.
  if (Info().Describe) {
    std::u16string text = Info().Describe(*this, t, l);
    if (!text.empty()) return text;
  }
  switch (Info().Attachment) {
    case TTSAttachment::Gen:
    case TTSAttachment::BusDevice:
      if (t == tsfield::ObjectType) return l == 0 ? u"Type of machine model" : u"";
      if (t == tsfield::BusNum || t == tsfield::BusName || t == tsfield::GenID ||
          t == tsfield::GenMVABase || t == tsfield::BusNameNomVolt)
        return TGen::StaticClass().sgGetFieldDescription(t, l);
      break;
    case TTSAttachment::Load:
      if (t == tsfield::BusNum) return u"Number of element to which the load characteristic model is assigned";
      if (t == tsfield::BusName || t == tsfield::BusNameNomVolt)
        return u"Name of element to which the load characteristic model is assigned";
      if (t == tsfield::LoadID) return u"Load ID";
      if (t == tsfield::ObjectType)
        return l == 0 ? u"Type of element" : (l == 1 ? u"Type of load characteristic model" : u"");
      break;
    case TTSAttachment::DCLine:
      if (t == tsfield::ObjectType) return l == 0 ? u"Type of DC Line model" : u"";
      if (t == tsfield::BusNum || t == tsfield::BusName || t == tsfield::DCLID ||
          t == tsfield::BusNameNomVolt)
        return TDCLine::StaticClass().sgGetFieldDescription(t, l);
      break;
    default: break;
  }
  return {};
}

std::u16string TTSModelClass::SGGetFieldAvail(std::uint16_t t, int l, int& highestLocation,
                                              const IKyObjectDataModel* model) const {
  // Sources are tried in a fixed order: parameters, fields of the attachment, then the fields
  // shared by all models. A field type that is both a parameter and an attachment field is
  // therefore settled by the first branch, which merges the two.
  highestLocation = 0;
  int own = -1;
  std::u16string caption = OwnFieldAvail(t, l, own);
  int count = 0;
  const int index = HasParameter(t, l, count);
  bool isParameterType = false;
  for (const TTSParameter& p : Info().Parameters)
    if (p.FieldType == t) isParameterType = true;
  // (A model whose parameters are listed apart, an exciter's sheet, finds them by index: the
  // locations it finds are its own too, so that a file that names them reads back.)
  if (isParameterType || index > 0) {
    // The highest location covers the parameter table, the attachment's own field and the location
    // just found. A type with sub-indices 0 to 3 gives 3 when location 1 is asked for, so a caller
    // can go through all the locations.
    highestLocation = std::max({count, own, index > 0 ? l : 0});
    if (index > 0) return SGGetColHeader(t, l, model);
    // The type is a parameter but this location is not one. The attachment's caption is returned,
    // empty if there is none, while the highest location still tells the caller where the others
    // end.
    return caption;
  }
  if (own >= 0) {
    highestLocation = own;
    return caption;
  }
  switch (t) {
    case KyFieldTypeSelected: return TKyObjectClass::SGGetFieldAvail(t, l, highestLocation, model);
    case tsfield::AllLabels:
    case tsfield::Label:
      if (const TKyObjectClass* link = FilterLinkObject())
        return link->SGGetFieldAvail(t, l, highestLocation, model);
      return {};
    case tsfield::DeviceStatus:
    case tsfield::FullSupport: return l == 0 ? FieldTypeCaption(t) : std::u16string();
    // The caption depends on the class of the second element. A model without one gets an empty
    // text, which makes the field unavailable for it.
    case tsfield::SecondGenNum: {
      if (l != 0) return {};
      const TKyObjectClass* second = CanHaveSecondKyObjectClass();
      if (second == &TGen::StaticClass()) return u"Second Gen Bus Number";
      if (second == &TBusLoad::StaticClass()) return u"Second Load Bus Number";
      if (second == &TSwitchedSHunt::StaticClass()) return u"Second Shunt Bus Number";
      if (second == &TBus::StaticClass()) return u"Remote Bus Number";
      return {};
    }
    case tsfield::SecondGenID: {
      if (l != 0) return {};
      const TKyObjectClass* second = CanHaveSecondKyObjectClass();
      if (second == &TGen::StaticClass()) return u"Second Gen ID";
      if (second == &TBusLoad::StaticClass()) return u"Second Load ID";
      if (second == &TSwitchedSHunt::StaticClass()) return u"Second Shunt ID";
      return {};
    }
    default: return {};
  }
}

std::u16string TTSModelClass::SGGetColHeader(std::uint16_t t, int l,
                                             const IKyObjectDataModel* model) const {
  // The model's own parameter name wins over every general header, so two models can share a field
  // type and still show different headers.
  if (const std::string* name = ParameterNameOf(t, l)) return UTF8ToWide(*name);
  std::u16string own = OwnFieldHeader(t, l);
  if (!own.empty()) return own;
  int highest = 0;
  if (t == tsfield::SecondGenNum || t == tsfield::SecondGenID) {
    std::u16string caption = SGGetFieldAvail(t, l, highest, model);
    if (!caption.empty()) return caption;
  }
  if ((t == tsfield::AllLabels || t == tsfield::Label) && FilterLinkObject())
    return FilterLinkObject()->SGGetColHeader(t, l, model);
  std::u16string caption = FieldTypeCaption(t);
  // Location 0 shows the bare caption and higher ones add the number, so location 2 reads as the
  // caption followed by ":2". An unknown type has no caption and stays empty instead of becoming
  // ":2".
  if (l != 0 && !caption.empty()) caption += u":" + UTF8ToWide(std::to_string(l));
  return caption;
}

std::u16string TTSModelClass::sgGetFieldDescription(std::uint16_t t, int l) const {
  // Own texts come before the link class and the base class, so a model can describe a shared
  // field in its own terms.
  std::u16string own = OwnFieldDescription(t, l);
  if (!own.empty()) return own;
  if (t == tsfield::AllLabels || t == tsfield::Label) {
    const TKyObjectClass* link = FilterLinkObject();
    return link ? link->sgGetFieldDescription(t, l) : std::u16string();
  }
  if (t == tsfield::DeviceStatus) return u"Status of the transient stability device";
  return TKyObjectClass::sgGetFieldDescription(t, l);
}

// Builds the columns in the order keys, extra key, second element, status, parameters. The
// identifier style counts only while an auxiliary file is being written. At other times the
// primary keys are used.
void TTSModelClass::addFileFormatFields(TSGFieldList& list) const {
  const int style = AuxKeyIdentifierStyle();
  if (AuxFileWriteActive() && style == KyKeyIdentifierLabel) {
    list.AddField(tsfield::Label, 0);
  } else {
    const bool secondary = AuxFileWriteActive() && style == KyKeyIdentifierSecondary;
    for (const TKyFieldAddress& f : secondary ? GetSecondaryKeyFields() : GetPrimaryKeyFields())
      if (list.IndexOfField(f.FieldType, f.Location) < 0) list.AddField(f.FieldType, f.Location);
  }
  // The index test keeps a field that is already in the list from being added again. The load ID
  // is added in the label style too, because this step is outside the choice above.
  if (const std::optional<TSGFieldList> extra = GetExtraKeyFieldList())
    for (const TSGFieldTypeBusLoc& f : *extra)
      if (list.IndexOfField(f.FieldType, f.Location) < 0) list.AddField(f.FieldType, f.Location);
  if (SecondElementIsBusDevice()) {
    list.AddField(tsfield::SecondGenNum, 0);
    list.AddField(tsfield::SecondGenID, 0);
  } else if (SecondElementIsBus()) {
    list.AddField(tsfield::SecondGenNum, 0);
  }
  list.AddField(tsfield::DeviceStatus, 0);
  const int cap = GEDYD_GetMWCapIndex();
  auto addParameter = [&](int index) {
    int sub = 0;
    const std::uint16_t fieldType = ParameterByIndex(index, false, sub);
    // An index without an entry in the table yields type 0 and adds no column, so a listed count
    // larger than the table does no harm here.
    if (fieldType != 0) list.AddFieldWithFormat(fieldType, sub, -4, 7);
  };
  // The MW cap parameter goes ahead of the others and the loop then passes over it, so it appears
  // once. With a cap index of 3 and five parameters the order is 3, 1, 2, 4, 5. An index of 0 or
  // less means no cap, and the loop adds everything in order.
  if (cap > 0) addParameter(cap);
  for (int i = 1; i <= NumberOfListedParameters(); ++i)
    if (i != cap) addParameter(i);
}

// Starts from all available fields, pulls the keys to the front, removes the columns whose place
// is fixed by the model and appends these again in model order.
void TTSModelClass::BuildGridFieldList(TSGFieldList& list) const {
  AddAllAvailableFields(*this, list);
  auto moveToFront = [&list](const std::vector<TKyFieldAddress>& fields) {
    // Going backwards while inserting at position 0 leaves the block in its given order. Each
    // field is removed first, so moving one that is already listed does not duplicate it.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
      list.RemoveField(it->FieldType, it->Location);
      list.InsertField(0, it->FieldType, it->Location);
    }
  };
  // The blocks are moved in reverse order of importance, since the last one moved ends up first. A
  // load model gets ObjectType, BusNum, BusNameNomVolt, LoadID: ObjectType is in both key sets and
  // finishes in the primary block.
  if (const std::optional<TSGFieldList> extra = GetExtraKeyFieldList()) {
    std::vector<TKyFieldAddress> fields;
    for (const TSGFieldTypeBusLoc& f : *extra) fields.push_back(f.Address());
    moveToFront(fields);
  }
  moveToFront(GetSecondaryKeyFields());
  moveToFront(GetPrimaryKeyFields());
  // The parameters and the protocol's own columns come again in their order below.
  std::vector<TSGFieldTypeBusLoc>& items = list.Items();
  // The keys have been placed by now, so what remains is cleared of parameters and second-element
  // columns. FullSupport, Label and AllLabels are taken out as well and are not added below, so
  // the grid list ends without them.
  items.erase(std::remove_if(items.begin(), items.end(),
                             [this](const TSGFieldTypeBusLoc& f) {
                               int count = 0;
                               return HasParameter(f.FieldType, f.Location, count) > 0 ||
                                      f.FieldType == tsfield::FullSupport ||
                                      f.FieldType == tsfield::SecondGenNum ||
                                      f.FieldType == tsfield::SecondGenID ||
                                      f.FieldType == tsfield::Label ||
                                      f.FieldType == tsfield::AllLabels;
                             }),
              items.end());
  if (SecondElementIsBusDevice()) {
    list.AddField(tsfield::SecondGenNum, 0);
    list.AddField(tsfield::SecondGenID, 0);
  } else if (SecondElementIsBus()) {
    list.AddField(tsfield::SecondGenNum, 0);
  }
  const int cap = GEDYD_GetMWCapIndex();
  auto addParameter = [&](int index) {
    int sub = 0;
    const std::uint16_t fieldType = ParameterByIndex(index, false, sub);
    if (fieldType != 0) list.AddField(fieldType, sub);
  };
  if (cap > 0) addParameter(cap);
  for (int i = 1; i <= NumberOfListedParameters(); ++i)
    if (i != cap) addParameter(i);
}

void TTSModelClass::AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const {
  if (const TKyObjectClass* link = FilterLinkObject()) link->AddRelatedObjects(classes);
}

bool TTSModelClass::HasRelatedClasses() const { return FilterLinkObject() != nullptr; }

std::u16string TTSModelClass::DescribeAdvancedFilterLink(const TKyObjectClass& filterClass) const {
  const TKyObjectClass* link = FilterLinkObject();
  return link ? link->DescribeAdvancedFilterLink(filterClass) : std::u16string();
}

std::u16string TTSModelClass::DescribeDeviceFilterLink(const TKyObjectClass& filterClass) const {
  const TKyObjectClass* link = FilterLinkObject();
  return link ? link->DescribeDeviceFilterLink(filterClass) : std::u16string();
}

// ---------------------------------------------------------------------------------------
// The record

TTSGenericObject::TTSGenericObject(TPowerSystem* system, TKyObject* owner)
    : owner_(owner), system_(system) {}

TTSGenericObject::~TTSGenericObject() = default;

// The descriptor is a function-local static, built on the first call and living until the program
// ends. That lets code elsewhere compare descriptors by address.
const TTSModelClass& TTSGenericObject::StaticClass() {
  static const TTSModelClass cls(TKyObjectClassSpec{"TTSGenericObject", nullptr, {}, {}, {}},
                                 TTSModelInfo{});
  return cls;
}

const TKyObjectClass& TTSGenericObject::Class() const { return StaticClass(); }

// The cast is unchecked. It relies on each class derived from this one overriding Class() with a
// TTSModelClass descriptor. One that returned another kind of descriptor would give undefined
// behavior in nearly every method here.
const TTSModelClass& TTSGenericObject::ModelClass() const {
  return static_cast<const TTSModelClass&>(Class());
}

// Sizes both vectors from the descriptor and sets every value to zero, so calling it on a filled
// record erases its parameters. The lower limit of 0 stops a negative count from turning into a
// huge unsigned size.
void TTSGenericObject::InitParameterVectors() {
  const TTSModelClass& cls = ModelClass();
  singles_.assign(static_cast<std::size_t>(std::max(cls.NumberOfSingleParameters(), 0)), 0.0F);
  integers_.assign(static_cast<std::size_t>(std::max(cls.NumberOfIntegerParameters(), 0)), 0);
}

void TTSGenericObject::SetDefaultValues() {}

void TTSGenericObject::MakeActiveInList() {
  // The record is marked active first and then named to the list as the one to keep, so enforcing
  // a single active model turns off the others. A record outside a list just sets its own flag.
  SetActive(true);
  if (modelList_ && !modelList_->AllowsMultipleActive()) modelList_->EnforceOneActive(true, this);
}

double TTSGenericObject::GetParameterValue(int index) const {
  const int ni = ModelClass().NumberOfIntegerParameters();
  // Parameter indices start at 1 and run through the integers first, then the singles. With two
  // integer parameters, index 2 is integers_[1] and index 3 is singles_[0]. SetParameterValue uses
  // the same mapping, and the two must stay in step.
  if (index >= 1 && index <= ni) {
    const auto at = static_cast<std::size_t>(index - 1);
    return at < integers_.size() ? static_cast<double>(integers_[at]) : 0.0;
  }
  // An index with no stored value reads as 0 and raises no error, so a caller that has to tell the
  // two apart must check the index itself.
  if (index <= 0 || singles_.empty() || index - ni > static_cast<int>(singles_.size())) return 0;
  return static_cast<double>(singles_[static_cast<std::size_t>(index - ni - 1)]);
}

void TTSGenericObject::SetParameterValue(int index, double value) {
  const int ni = ModelClass().NumberOfIntegerParameters();
  if (index >= 1 && index <= ni) {
    const auto at = static_cast<std::size_t>(index - 1);
    // Infinity and NaN have no integer form, so the old value is kept for them.
    if (at >= integers_.size() || !std::isfinite(value)) return;
    // The clamp must come before the cast, because converting a double outside the integer range
    // is undefined. In the default rounding mode halves go to the even neighbor, so 2.5 is stored
    // as 2 and 3.5 as 4.
    const double rounded = std::nearbyint(std::clamp(value, -2147483648.0, 2147483647.0));
    integers_[at] = static_cast<std::int32_t>(rounded);
    return;
  }
  if (singles_.empty() || index <= ni || index - ni > static_cast<int>(singles_.size())) return;
  singles_[static_cast<std::size_t>(index - ni - 1)] = static_cast<float>(value);
}

// Converts a value stored on the machine base to the system base for display. This happens only
// for generator and bus-device models with the display option at 1, and only for fields listed as
// impedance or power quantities. Others are returned as stored.
double TTSGenericObject::GetParameterValueOnDisplayBase(int index) const {
  const double value = GetParameterValue(index);
  const TTSAttachment attachment = ModelClass().Attachment();
  if (attachment != TTSAttachment::Gen && attachment != TTSAttachment::BusDevice) return value;
  if (!system_ || system_->TSSolution().GetMVABaseForInputDisplay() != 1) return value;
  const double m = MachineMVABase();
  // Without a machine base there is no ratio to apply, and going on would divide by zero for an
  // impedance.
  if (m == 0) return value;
  const double b = GetSBase();
  int sub = 0;
  const std::uint16_t fieldType = ModelClass().ParameterByIndex(index, geForm_ != 0, sub);
  // Per-unit impedance grows with the base and per-unit power shrinks. On a 50 MVA machine in a
  // 100 MVA system, a stored impedance of 0.2 shows as 0.4 and a stored power of 0.8 also shows as
  // 0.4.
  if (ModelClass().IsOnMachineImpedanceBase(fieldType, sub)) return value * b / m;
  if (ModelClass().IsOnMachinePowerBase(fieldType, sub)) return value * m / b;
  return value;
}

void TTSGenericObject::SetParameterValueOnDisplayBase(int index, double value) {
  const TTSAttachment attachment = ModelClass().Attachment();
  double stored = value;
  if ((attachment == TTSAttachment::Gen || attachment == TTSAttachment::BusDevice) && system_ &&
      system_->TSSolution().GetMVABaseForInputDisplay() == 1) {
    const double m = MachineMVABase();
    const double b = GetSBase();
    int sub = 0;
    const std::uint16_t fieldType = ModelClass().ParameterByIndex(index, geForm_ != 0, sub);
    // The inverse of the display conversion: with bases of 50 and 100, an entered impedance of 0.4
    // is stored as 0.2. If either base is zero, the value is stored as entered. Both directions
    // must change together or a value would drift each time it is shown and entered again.
    if (m != 0 && b != 0) {
      if (ModelClass().IsOnMachineImpedanceBase(fieldType, sub)) stored = value * m / b;
      else if (ModelClass().IsOnMachinePowerBase(fieldType, sub)) stored = value * b / m;
    }
  }
  SetParameterValue(index, stored);
}

// ---- Checks ----

int TTSGenericObject::ParameterCheck(int, std::uint16_t, int, double, double, bool,
                                     bool& notZeroFlag, std::string& message) {
  // The base class accepts everything. The empty message matters as much as the code returned,
  // because ValidateParameters adds no row without a message.
  notZeroFlag = false;
  message.clear();
  return KyTSCheckInRange;
}

// The check of one value. The value counts as zero below 1e-6 in magnitude.
// Zero: allowed gives 0; otherwise the requirement is the first rule that applies (k times
// the time step; >= a positive lower bound; <= a negative upper bound; < an upper bound of
// 0, which corrects nothing) and the value is an error, or corrected to the requirement
// with AutoCorrect. A zero with no requirement at all is an error, never corrected.
// Non-zero: a time-step multiple raises the lower bound to k time steps (always an error
// then); the lower bound is tested first, with a tolerance of 1e-6, then the upper bound;
// "usual" bounds give warnings, others errors, AutoCorrect moves the value to the bound
// (to 0 when zero is allowed and nearer).
int TTSGenericObject::CheckParameterRange(int index, std::uint16_t fieldType, int subIndex,
                                          double value, double timeStep,
                                          std::uint8_t timeStepMultiple, bool zeroAllowed,
                                          bool autoCorrect, bool hasLowerBound,
                                          bool hasUpperBound, double lowerBound,
                                          double upperBound, bool& notZeroFlag,
                                          std::string& message, bool lowerIsUsual,
                                          bool upperIsUsual) {
  notZeroFlag = !zeroAllowed;
  message.clear();
  const std::string header = WideToUTF8(ModelClass().SGGetColHeader(fieldType, subIndex, nullptr));
  // The step rule needs both a multiple and a positive time step. A multiple of 4 with a step of
  // 0.005 s gives a bound of 0.02.
  const bool stepRule = timeStepMultiple > 0 && timeStep > 0;
  const double stepBound = static_cast<double>(timeStepMultiple) * timeStep;

  if (std::fabs(value) < kZeroTolerance) {
    if (zeroAllowed) return KyTSCheckInRange;
    std::string requirement;
    bool hasCorrection = false;
    double correction = 0;
    // For a forbidden zero with a multiple of 2 and a step of 0.01 s, the message asks for 2 times
    // the time step and the correction is 0.02. The step rule goes before the lower bound here,
    // even when that bound is the larger of the two.
    if (stepRule) {
      requirement = MultipleText(timeStepMultiple) + " times the time step";
      hasCorrection = true;
      correction = stepBound;
    } else if (hasLowerBound && lowerBound > 0) {
      requirement = ">= " + BoundText(8, 4, lowerBound);
      hasCorrection = true;
      correction = lowerBound;
    } else if (hasUpperBound && upperBound < 0) {
      requirement = "<= " + BoundText(8, 4, upperBound);
      hasCorrection = true;
      correction = upperBound;
    } else if (hasUpperBound && upperBound == 0) {
      // The bound is zero itself, the very value being refused, so there is nothing to correct to
      // and the result stays an error.
      requirement = "< " + BoundText(8, 4, upperBound);
    }
    message = "Parameter " + header + " must be " + requirement + " (0 not allowed)";
    if (autoCorrect && hasCorrection) {
      SetParameterValue(index, correction);
      message += "; auto-corrected to " + BoundText(8, 4, correction);
      return KyTSCheckCorrected;
    }
    return KyTSCheckError;
  }

  bool boundIsStep = false;
  // The step bound replaces a missing or smaller lower bound and makes it strict: 0.01 against a
  // step bound of 0.02 becomes 0.02 and is no longer a usual bound. A lower bound already above it
  // keeps its own value and severity. An allowed zero has returned earlier, so this cannot reject
  // it.
  if (stepRule) {
    if (!hasLowerBound) {
      lowerBound = stepBound;
      hasLowerBound = true;
      lowerIsUsual = false;
      boundIsStep = true;
    } else if (lowerBound < stepBound) {
      lowerBound = stepBound;
      lowerIsUsual = false;
      boundIsStep = true;
    }
  }
  if (hasLowerBound && value < lowerBound - kZeroTolerance) {
    message = "Parameter " + header + (lowerIsUsual ? " is usually" : " must be ");
    if (boundIsStep)
      message += MultipleText(timeStepMultiple) + " times the time step";
    else
      message += " > " + BoundText(10, 5, lowerBound);
    if (autoCorrect) {
      double correction = lowerBound;
      // With zero allowed, the nearer of zero and the bound is taken. For a bound of 0.02, a value
      // of 0.005 goes to 0, being 0.005 away against 0.015, while 0.015 goes to 0.02. An exact tie
      // goes to the bound.
      if (zeroAllowed && std::fabs(value) < std::fabs(lowerBound - value)) correction = 0;
      SetParameterValue(index, correction);
      message += "; autocorrected to " + BoundText(10, 5, correction);
      return KyTSCheckCorrected;
    }
    if (zeroAllowed) message += " or zero";
    return lowerIsUsual ? KyTSCheckWarning : KyTSCheckError;
  }
  // Reached only when the lower bound has passed, so a value produces at most one message. A
  // correction always goes to the bound here, with no choice of zero.
  if (hasUpperBound && value > upperBound) {
    message = "Parameter " + header + (upperIsUsual ? " is usually" : " must be ") + " < " +
              BoundText(10, 5, upperBound);
    if (autoCorrect) {
      SetParameterValue(index, upperBound);
      message += "; autocorrected to " + BoundText(10, 5, upperBound);
      return KyTSCheckCorrected;
    }
    return upperIsUsual ? KyTSCheckWarning : KyTSCheckError;
  }
  return KyTSCheckInRange;
}

namespace {

// The variable name of a parameter without its "TS" prefix, upper-cased ("TSVrMax" -> "VRMAX").
std::string ParameterStem(std::uint16_t fieldType) {
  std::string name = AsciiUpperText(KyObjectFieldVariableName(fieldType, 0));
  if (name.rfind("TS", 0) == 0) name.erase(0, 2);
  return name;
}

// A time constant that a machine or an exciter divides by: its sign is that of a pole, so a
// negative one makes the loop unstable. Lead (numerator) constants of an exciter may be
// negative.
bool IsDenominatorTimeConstant(const TTSGenericObject& record, const std::string& stem) {
  // The name has to start with T and have a second letter, which is examined further down. A name
  // containing SLASH stands for a quotient and is not treated as one time constant.
  if (stem.size() < 2 || stem[0] != 'T' || stem.find("SLASH") != std::string::npos) return false;
  // On a machine every stem that passed the first test counts. On an exciter, TA counts, while
  // TRATE and stems whose second letter is C do not. Records of other kinds never qualify,
  // whatever their names.
  if (dynamic_cast<const TTSGenericMachineModel*>(&record) != nullptr) return true;
  if (dynamic_cast<const TTSGenericExciter*>(&record) == nullptr) return false;
  return stem[1] != 'C' && stem != "TRATE";
}

// The regulator gain of an exciter: a negative one turns its voltage loop into positive
// feedback.
bool IsRegulatorGain(const TTSGenericObject& record, const std::string& stem) {
  return dynamic_cast<const TTSGenericExciter*>(&record) != nullptr && (stem == "KA" || stem == "K");
}

}  // namespace

std::string TTSGenericObject::ParameterValueText(double value) {
  const auto single = static_cast<float>(value);
  // A value that fits a single exactly is printed with the digits a single needs, so a stored 0.1
  // reads as 0.1 and not as the longer decimal of its double form.
  return static_cast<double>(single) == value ? FormatSingleRoundTrip(single) : FormatRealRoundTrip(value);
}

std::string TTSGenericObject::UnsoundParameterError(int index) const {
  const TTSModelClass& cls = ModelClass();
  int sub = 0;
  const std::uint16_t fieldType = cls.ParameterByIndex(index, geForm_ != 0, sub);
  const double value = GetParameterValue(index);
  // Written as a negated comparison so that NaN leaves here as well. Only values below -1e-6 go on
  // to the name tests.
  if (!(value < -kZeroTolerance)) return {};
  const std::string stem = ParameterStem(fieldType);
  const std::string head = "Parameter " + WideToUTF8(cls.SGGetColHeader(fieldType, sub, nullptr)) + " is " +
                           ParameterValueText(value);
  if (IsDenominatorTimeConstant(*this, stem)) return head + ": a time constant must not be negative (bound 0)";
  if (IsRegulatorGain(*this, stem)) return head + ": a negative regulator gain makes the voltage loop unstable (bound 0)";
  return {};
}

// Matches upper and lower limits by name: VRMAX and VRMIN share the prefix VR and form a pair if
// their sub-indices agree too. A limit without a partner is not judged.
void TTSGenericObject::CheckLimitPairs(std::vector<std::unique_ptr<TKyTSValidationObject>>& errors) const {
  const TTSModelClass& cls = ModelClass();
  struct TLimit {
    std::string Prefix;
    int Sub;
    bool Upper;
    int Index;
    std::uint16_t Field;
  };
  std::vector<TLimit> limits;
  for (int index = 1; index <= cls.NumberOfAllParameters(); ++index) {
    int sub = 0;
    const std::uint16_t fieldType = cls.ParameterByIndex(index, geForm_ != 0, sub);
    const std::string stem = ParameterStem(fieldType);
    // The length test leaves out a stem that is only MAX or MIN, whose prefix would be empty and
    // would pair up unrelated limits.
    if (stem.size() > 3 && (stem.ends_with("MAX") || stem.ends_with("MIN")))
      limits.push_back({stem.substr(0, stem.size() - 3), sub, stem.ends_with("MAX"), index, fieldType});
  }
  const auto header = [&cls](const TLimit& limit) {
    return WideToUTF8(cls.SGGetColHeader(limit.Field, limit.Sub, nullptr));
  };
  for (const TLimit& upper : limits) {
    if (!upper.Upper) continue;
    for (const TLimit& lower : limits) {
      if (lower.Upper || lower.Prefix != upper.Prefix || lower.Sub != upper.Sub) continue;
      const double high = GetParameterValue(upper.Index);
      const double low = GetParameterValue(lower.Index);
      // Equal limits pass, and so does an upper limit less than 1e-6 under the lower one. An upper
      // limit of -1 with a lower limit of 1 gives a row. The const_cast is there because the row
      // takes a pointer to a record that is not const, and this check changes no value.
      if (high < low - kZeroTolerance)
        AddValidationRow(errors, const_cast<TTSGenericObject*>(this),
                         "Parameter " + header(upper) + " is " + ParameterValueText(high) + ", below " +
                             header(lower) + " " + ParameterValueText(low) + ": the limits are in the wrong order");
    }
  }
}

void TTSGenericObject::ValidateParameters(
    bool autoCorrect, std::vector<std::unique_ptr<TKyTSValidationObject>>& errors, double timeStep,
    std::vector<std::unique_ptr<TKyTSValidationObject>>& warnings,
    std::vector<std::unique_ptr<TKyTSValidationObject>>& corrections) {
  const TTSModelClass& cls = ModelClass();
  for (int index = 1; index <= cls.NumberOfAllParameters(); ++index) {
    // A value that makes the model unstable is said as such, not as a range or step rule
    // (auto-correction still moves it to its bound).
    if (!autoCorrect) {
      // A parameter found unsound gets this one row and skips the range check, so the same value
      // is not reported twice.
      const std::string unsound = UnsoundParameterError(index);
      if (!unsound.empty()) {
        AddValidationRow(errors, this, unsound);
        continue;
      }
    }
    int sub = 0;
    const std::uint16_t fieldType = cls.ParameterByIndex(index, geForm_ != 0, sub);
    // The value is read before the check, because with auto-correction the check may store a new
    // one. The row therefore shows the value that was judged and not its replacement.
    const double value = GetParameterValue(index);
    bool notZero = false;
    std::string message;
    const int severity =
        ParameterCheck(index, fieldType, sub, value, timeStep, autoCorrect, notZero, message);
    // No message means no finding, and the severity is not looked at in that case. An override
    // that wants a row must fill in the text.
    if (message.empty()) continue;
    // The row says the value it judged, and the step a step rule measured it by.
    message += " (value " + ParameterValueText(value);
    // The step is added by searching the text for "time step", the words CheckParameterRange uses
    // for a step rule. Rewording those messages would drop this part. A row can end in "(value
    // 0.001, time step 0.005 s)".
    if (message.find("time step") != std::string::npos && timeStep > 0)
      message += ", time step " + FormatRealRoundTrip(timeStep) + " s";
    message += ")";
    if (severity == KyTSCheckError) AddValidationRow(errors, this, message);
    else if (severity == KyTSCheckWarning) AddValidationRow(warnings, this, message);
    else if (severity == KyTSCheckCorrected) AddValidationRow(corrections, this, message);
  }
  // Limit pairs are only reported and have no automatic correction, so they are left out of a
  // correcting run.
  if (!autoCorrect) CheckLimitPairs(errors);
}

// ---- Second element ----

namespace {

// Takes either a device on a bus or a bus itself. A null pointer fails both casts and gives 0, as
// an element of another kind does.
std::int32_t DeviceBusNumber(const TKyObject* element) {
  if (const auto* device = dynamic_cast<const TPSShuntObject*>(element)) return device->GetBusNumber();
  if (const auto* bus = dynamic_cast<const TBus*>(element)) return bus->GetBusNum();
  return 0;
}

}  // namespace

std::int32_t TTSGenericObject::GetSecondBusNumber() const {
  // A resolved element answers with its present bus number, ahead of the number stored when it was
  // set. The stored number serves while no element has been found.
  if (secondElement_) return DeviceBusNumber(secondElement_);
  return secondBusNumber_;
}

std::string TTSGenericObject::GetSecondID() const {
  if (const auto* device = dynamic_cast<const TPSShuntObject*>(secondElement_)) return device->GetID();
  return secondID_;
}

void TTSGenericObject::SetSecondBusNumber(std::int32_t number) {
  secondBusNumber_ = number;
  // The ID is read before anything is looked up again, so it comes from the element held so far.
  // With generator 1 at bus 10 and a new number of 20, the search is for generator 1 at bus 20.
  // This lets the number and the ID be set in either order.
  SetSecondID(GetSecondID());
}

void TTSGenericObject::SetSecondID(const std::string& id) {
  secondID_ = id;
  const TKyObjectClass* cls = ModelClass().CanHaveSecondKyObjectClass();
  if (!cls) {
    // The pointer is dropped but the number and ID just stored remain, so both can still be read
    // back from a model whose class takes no second element.
    secondElement_ = nullptr;
    return;
  }
  if (cls == &TBus::StaticClass()) {
    const auto* bus = dynamic_cast<const TBus*>(secondElement_);
    // A bus is found by number alone and the ID plays no part. The lookup is skipped when the bus
    // already held has the right number.
    if ((!bus || bus->GetBusNum() != secondBusNumber_))
      secondElement_ = system_ ? system_->GetBusByNumber(secondBusNumber_) : nullptr;
    return;
  }
  const auto* device = dynamic_cast<const TPSShuntObject*>(secondElement_);
  // Only the first two characters of the trimmed ID are used for the search, so " 12A" looks for
  // "12". The full text stays in secondID_.
  const std::string key = TrimCopy(id).substr(0, 2);
  if (device && device->GetBusNumber() == secondBusNumber_ && AsciiSameText(TrimCopy(device->GetID()), key))
    return;
  // Cleared before the search so that a failed lookup leaves null and not the previous element.
  // The getters then answer from the stored number and ID, which keeps a reference to a missing
  // element readable.
  secondElement_ = nullptr;
  if (!system_) return;
  TBus* bus = system_->GetBusByNumber(secondBusNumber_);
  if (!bus) return;
  // The search follows the class the model declares, so the same number and ID can mean a
  // generator, a load or a shunt depending on the model.
  if (cls == &TGen::StaticClass()) secondElement_ = bus->FindGen(key);
  else if (cls == &TBusLoad::StaticClass()) secondElement_ = bus->FindLoad(key);
  else if (cls == &TSwitchedSHunt::StaticClass()) secondElement_ = bus->FindSwitchedShunt(key);
}

std::string TTSGenericObject::SecondElementKeyCaption(int which) {
  return which == 1 ? "Second Bus" : (which == 2 ? "Second ID" : "");
}

// ---- Foreign formats ----

std::string TTSGenericObject::GEDYD_SetMissingParameterDefault(int) { return {}; }

double TTSGenericObject::GetParameterValueByGEIndex(int geIndex) const {
  const int index = ModelClass().GEDYD_GetIndexFromGEIndex(geIndex);
  // A position tied to a parameter returns its value. Otherwise the table of constants is searched
  // by GE position, and a position in neither gives 0.
  if (index >= 1) return GetParameterValue(index);
  for (const auto& [position, value] : ModelClass().Info().GEConstants)
    if (position == geIndex) return value;
  return 0.0;
}

void TTSGenericObject::SetParameterValueByGEIndex(int geIndex, double value) {
  const int index = ModelClass().GEDYD_GetIndexFromGEIndex(geIndex);
  // Writes to a position that holds a constant or nothing are dropped, so reading a GE record does
  // not disturb the constants.
  if (index >= 1) SetParameterValue(index, value);
}

// ---- Binary record ----

bool TTSGenericObject::WriteCommonHeader(TKyStream& stream) const {
  std::uint16_t flags = 0;
  if (IsActive()) flags |= kFlagActive;
  // The GE-form bit is written only for a model class whose GE model differs, so a form value left
  // on any other record does not reach the file.
  if (ModelClass().GEModelIsDifferent() && geForm_ != 0) flags |= kFlagGEForm;
  return stream.WriteValue(flags);
}

bool TTSGenericObject::ReadCommonHeader(TKyStream& stream, std::string& errorText) {
  std::uint16_t flags = 0;
  if (!stream.ReadValue(flags)) {
    errorText = "the record ends before its flags";
    return false;
  }
  // The state is put straight into status_ and not through MakeActiveInList, so reading one record
  // does not turn off other models in a list.
  status_ = (flags & kFlagActive) != 0 ? 1 : 0;
  if ((flags & kFlagName) != 0) {
    std::string name;
    // The name is read only to move the stream past it and is then discarded. Skipping this step
    // would make the values that follow start in the middle of the name.
    if (!ReadString16(stream, name)) {
      errorText = "the record ends inside its model name";
      return false;
    }
  }
  return true;
}

bool TTSGenericObject::WriteTxStreamRecord(TKyStream& stream, int) const {
  return WriteCommonHeader(stream);
}

// Must equal what WriteTxStreamRecord writes for the same version. A model that adds values has to
// extend both, since WriteModelRecord refuses a record whose written length differs.
std::int64_t TTSGenericObject::TxStreamRecordSize(int) const { return kCommonHeaderSize; }

bool TTSGenericObject::ReadFromCaseStream(TKyStream& stream, int, std::string& errorText) {
  return ReadCommonHeader(stream, errorText);
}

bool TTSGenericObject::WriteModelRecord(TKyStream& stream, int version,
                                        std::string* errorText) const {
  auto fail = [&](std::string text) {
    if (errorText) *errorText = std::move(text);
    return false;
  };
  // The body goes to memory first because its size precedes it in the frame. A size that disagrees
  // with TxStreamRecordSize is caught before the id goes out, so that failure leaves the target
  // stream untouched.
  TKyMemoryStream body;
  if (!WriteTxStreamRecord(body, version))
    return fail("the " + KindAndTypeText() + " record could not be written");
  if (body.Size() != TxStreamRecordSize(version))
    return fail("the " + KindAndTypeText() + " record wrote " + std::to_string(body.Size()) +
                " bytes for a size of " + std::to_string(TxStreamRecordSize(version)));
  const auto id = static_cast<std::uint16_t>(KyModelID());
  bool ok = stream.WriteValue(id);
  // Older file versions hold the size in 16 bits, so a body of more than 65535 bytes cannot be
  // expressed there and is refused instead of being cut. Later versions use 32 bits.
  // ReadModelRecordFrame makes the same choice, and the two must agree.
  if (version < KyTSVersionLongRecordSize) {
    if (body.Size() > 0xFFFF)
      return fail("the " + KindAndTypeText() + " record is too long for this file version");
    ok = ok && stream.WriteValue(static_cast<std::uint16_t>(body.Size()));
  } else {
    ok = ok && stream.WriteValue(static_cast<std::int32_t>(body.Size()));
  }
  ok = ok && stream.WriteExact(body.Memory(), static_cast<std::size_t>(body.Size()));
  return ok || fail("the stream did not take the " + KindAndTypeText() + " record");
}

bool ReadModelRecordFrame(TKyStream& stream, int version, std::uint16_t& id,
                          std::vector<std::uint8_t>& body, std::string& errorText) {
  id = 0;
  std::int64_t size = 0;
  if (!stream.ReadValue(id)) {
    errorText = "a model record ends before its model id";
    return false;
  }
  if (version < KyTSVersionLongRecordSize) {
    std::uint16_t small = 0;
    if (!stream.ReadValue(small)) {
      errorText = "the record of model id " + std::to_string(id) + " ends before its size";
      return false;
    }
    size = small;
  } else {
    std::int32_t large = 0;
    if (!stream.ReadValue(large)) {
      errorText = "the record of model id " + std::to_string(id) + " ends before its size";
      return false;
    }
    size = large;
  }
  // The size is checked against what is left before memory is reserved, so a damaged record cannot
  // ask for a huge buffer. The negative case can arise only from the 32-bit form.
  if (size < 0 || size > stream.Remaining()) {
    errorText = "the record of model id " + std::to_string(id) + " claims " + std::to_string(size) +
                " bytes where " + std::to_string(stream.Remaining()) + " are left";
    return false;
  }
  body.assign(static_cast<std::size_t>(size), 0);
  // A body of zero bytes is valid and skips the read, so the function succeeds with an empty
  // vector.
  if (size > 0 && !stream.ReadExact(body.data(), body.size())) {
    errorText = "the record of model id " + std::to_string(id) + " ends early";
    return false;
  }
  return true;
}

bool ReadModelRecordBody(TTSGenericObject& record, TKyStream& body, int version, std::string& errorText) {
  const int id = record.KyModelID();
  std::string reason;
  if (!record.ReadFromCaseStream(body, version, reason)) {
    errorText = "the " + record.KindAndTypeText() + " record (model id " + std::to_string(id) +
                ") is damaged: " + reason;
    return false;
  }
  // Bytes left over mean that the record was written with another layout than the one just read,
  // so the values may be wrong even though each read succeeded. It counts as an error for that
  // reason.
  if (body.Remaining() != 0) {
    errorText = "the " + record.KindAndTypeText() + " record (model id " + std::to_string(id) +
                ") holds " + std::to_string(body.Remaining()) + " bytes after its values";
    return false;
  }
  return true;
}

bool ReadFramedModelRecord(TKyStream& stream, int version, const TTSRecordMaker& make,
                           const std::function<void(int modelId)>& unknown,
                           std::unique_ptr<TTSGenericObject>& record, std::string& errorText) {
  // The output is cleared at the start and filled only after the body has been read in full, so on
  // failure the caller never gets a half-read record.
  record.reset();
  std::uint16_t id = 0;
  std::vector<std::uint8_t> body;
  if (!ReadModelRecordFrame(stream, version, id, body, errorText)) return false;
  std::unique_ptr<TTSGenericObject> made = make ? make(id) : nullptr;
  // An unknown model is no failure: the result is true with a null record, and callers have to
  // test for that. The frame has already been consumed, so the stream stands at the next record
  // and reading can go on.
  if (!made) {
    if (unknown) unknown(id);
    return true;
  }
  // The view is built on the bytes of body, which is declared earlier and so outlives it.
  TKyMemoryViewStream view(body.data(), body.size());
  if (!ReadModelRecordBody(*made, view, version, errorText)) return false;
  record = std::move(made);
  return true;
}

// ---- Field protocol ----

bool TTSGenericObject::IsParameterField(std::uint16_t fieldType, int location, int& index) const {
  int count = 0;
  index = ModelClass().HasParameter(fieldType, location, count);
  return index > 0;
}

std::string TTSGenericObject::SGGetFieldText(std::uint16_t t, int l, std::uint8_t width,
                                             std::uint8_t decimals, int reserved) const {
  int index = 0;
  // Parameters are tested before the switch, so a field type that a model uses as a parameter is
  // shown as one even if the switch also handles it.
  if (IsParameterField(t, l, index)) {
    const double value = GetParameterValue(index);
    if (index <= ModelClass().NumberOfIntegerParameters())
      return IntToStrWidth(static_cast<std::int32_t>(value), width);
    return KyTSSingleText(width, decimals, static_cast<float>(value));
  }
  switch (t) {
    case tsfield::AllLabels:
    case tsfield::Label: return owner_ ? owner_->SGGetField(t, l, width, decimals) : std::string();
    case tsfield::DeviceStatus: return IsActive() ? "Active" : "Not active";
    case tsfield::SecondGenNum: {
      const std::int32_t number = GetSecondBusNumber();
      // A number of 0 or less means no second element and shows as blank. SGGetValue returns the
      // plain number for the same field and marks it valid.
      return number > 0 ? IntToStrWidth(number, 7) : std::string();
    }
    case tsfield::SecondGenID: return GetSecondID();
    case tsfield::FullSupport: return KyBooleanToYesNo(FullySupported());
    default: return TKyObject::SGGetFieldText(t, l, width, decimals, reserved);
  }
}

long double TTSGenericObject::SGGetValue(std::uint16_t t, int l, int mode, bool& valid) const {
  int index = 0;
  if (IsParameterField(t, l, index)) {
    valid = true;
    return GetParameterValue(index);
  }
  if (t == tsfield::SecondGenNum) {
    valid = true;
    return GetSecondBusNumber();
  }
  return TKyObject::SGGetValue(t, l, mode, valid);
}

int TTSGenericObject::EnterAuthorityLevel(std::uint16_t t, int l) const {
  int index = 0;
  if (IsParameterField(t, l, index)) return KyAuthorityEditable;
  switch (t) {
    case tsfield::DeviceStatus:
    case tsfield::SecondGenNum:
    case tsfield::SecondGenID: return KyAuthorityEditable;
    case tsfield::AllLabels:
    // Labels belong to the owner and cannot be edited here. PutDataText still accepts and ignores
    // them, so input with a label column is not refused.
    case tsfield::Label: return KyAuthorityNever;
    default: return TKyObject::EnterAuthorityLevel(t, l);
  }
}

bool TTSGenericObject::PutDataText(std::uint16_t t, const std::string& value,
                                   const std::string& extraText, int l) {
  int index = 0;
  if (IsParameterField(t, l, index)) {
    // The present value is passed as the fallback, so text that is not a number leaves the
    // parameter as it was and is not refused.
    const double number = DotOrLocaleStrToRealDef(value, GetParameterValue(index));
    // A parameter the model keeps as a whole number (a flag, a bus number, a count) takes no
    // fraction: it would be cut without a word.
    if (index <= ModelClass().NumberOfIntegerParameters() &&
        (number != std::trunc(number) || std::fabs(number) > 2147483647.0)) {
      NoteKyValueRefusal("the parameter holds whole numbers from -2147483648 to 2147483647");
      return false;
    }
    // A parameter the model names but its record keeps no value of shows 0 and takes no other.
    const int ni = ModelClass().NumberOfIntegerParameters();
    // Checks that a slot exists behind the index, using the same split as GetParameterValue: up to
    // ni the integers, above it the singles.
    const bool stored = index <= ni ? static_cast<std::size_t>(index) <= integers_.size()
                                    : static_cast<std::size_t>(index - ni) <= singles_.size();
    // A parameter without a slot still accepts 0, the value it shows, so text written out from
    // this record can be read in again without a refusal.
    if (!stored && number != GetParameterValue(index)) {
      NoteKyValueRefusal("the " + ModelClass().objectName() + " record keeps " +
                         std::to_string(integers_.size() + singles_.size()) +
                         " parameters and no value of this one; it shows 0");
      return false;
    }
    SetParameterValue(index, number);
    return true;
  }
  switch (t) {
    case tsfield::DeviceStatus: {
      // "Active" (a text whose first letter is A) or "Not Active" ("Not active", "Inactive",
      // "No"); another word ("Closed", "Maybe") is no status of a model and turns nothing off.
      const std::string text = UpperTrim(value);
      // A blank status is accepted and changes nothing.
      if (text.empty()) return true;
      // Turning a model on goes through the list so that the one-active rule holds, while turning
      // it off concerns this record alone.
      if (text.front() == 'A') MakeActiveInList();
      else if (text.front() == 'N' || text.starts_with("INACTIVE")) SetActive(false);
      else {
        NoteKyValueRefusal("the field takes \"Active\" or \"Not Active\"");
        return false;
      }
      return true;
    }
    case tsfield::SecondGenNum:
      // The present number is the fallback for text that does not convert. The setter then looks
      // up the second element again with the ID already known.
      SetSecondBusNumber(ShortStrToIntDef(value, GetSecondBusNumber()));
      return true;
    case tsfield::SecondGenID: SetSecondID(TrimCopy(value)); return true;
    case tsfield::AllLabels:
    case tsfield::Label: return true;
    default: return TKyObject::PutDataText(t, value, extraText, l);
  }
}

bool TTSGenericObject::Toggle(std::uint16_t t, int l, bool forceOn, bool forceOff, bool& ask,
                              std::u16string& yesCaption, std::u16string& noCaption,
                              const std::string& text) {
  if (t != tsfield::DeviceStatus)
    return TKyObject::Toggle(t, l, forceOn, forceOff, ask, yesCaption, noCaption, text);
  ask = false;
  yesCaption = u"Active";
  noCaption = u"Not Active";
  const bool active = KyToggledBoolean(IsActive(), forceOn, forceOff);
  // Only a real change from off to on goes through the list. A record that is already active just
  // has its flag set again, and the other models are not touched.
  if (active && !IsActive()) MakeActiveInList();
  else SetActive(active);
  return true;
}

bool TTSGenericObject::MeetsAreaZoneFilter() const {
  // A record without an owner passes the area and zone filter, as it has no place in the network
  // to judge. MeetsFilter decides the other way and answers false without an owner.
  return owner_ ? owner_->MeetsAreaZoneFilter() : true;
}

bool TTSGenericObject::MeetsFilter(const TKyObject* filter, bool flag) const {
  const TKyObjectClass* related = KyRelatedFilterClass(*this, filter);
  // A filter with no related class, or one meant for models, is tested on this record. Other
  // filters concern the network element and are passed on to the owner.
  if (!related || dynamic_cast<const TTSModelClass*>(related)) return TKyObject::MeetsFilter(filter, flag);
  return owner_ ? owner_->MeetsFilter(filter, flag) : false;
}

std::string TTSGenericObject::whoAmI(int style, int width) const {
  std::string text;
  // The owner's class name and identity come first, then a comma and the model's kind and type. A
  // record without an owner gives the last part only.
  if (owner_) {
    text = WideToUTF8(owner_->Class().objectNamePretty());
    text += ' ';
    text += owner_->whoAmI(style, width);
    text += ", ";
  }
  text += WideToUTF8(Class().objectNamePretty());
  return text;
}

TKyObject::TGeographicPosition TTSGenericObject::GetGeographicPosition(int projectionKind,
                                                                       const TKyObject* asking) const {
  if (owner_) return owner_->GetGeographicPosition(projectionKind, asking);
  return TKyObject::GetGeographicPosition(projectionKind, asking);
}

IKyObjectDataModel* TTSGenericObject::GetDataModel() const {
  // The owner's data model is preferred, and the power system serves only for a record without an
  // owner. It can be null if the record was made without a system.
  if (owner_) return owner_->GetDataModel();
  return system_;
}

}  // namespace ky
