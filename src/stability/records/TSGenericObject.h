// TTSGenericObject, the base of every case-side transient-stability model record, and
// TTSModelClass, the descriptor of a model type.
//
// A record is the dynamic data that the case keeps for one element and one model: a
// generator's machine, exciter, governor, stabilizer or other model, a load's or a group's
// load model, a DC line's model. It names its model (ModelType, "GENROU"), carries the
// model's parameters, knows its owner element and whether it is active, checks its values
// against their ranges, and is read and written through the field protocol (grids,
// auxiliary files, scripts), the framed binary record of the native case file and the
// engine input stream, and the text records of the foreign dynamics formats.
//
// Parameters are numbered from 1: the integer parameters first (NI of them), then the
// floating-point parameters (NS), kept as 4-byte singles. The order is the record format of
// the model: the order of the values in the binary record, in the engine stream and in the
// text records. Each parameter index maps to a field type and an array sub-index
// (ParameterByIndex); HasParameter maps back.
//
// Everything that belongs to the model type rather than to one record (name, id, support,
// counts, parameter maps, engine class) is answered by the descriptor, TTSModelClass, so
// that catalogues, model trees and dialogs ask a type without making a record. The
// descriptor is data (TTSModelInfo); record classes add behaviour where a type keeps its
// parameters in fields of its own or writes more than the common record.
//
// The framed record, used in the native case file and in the engine input stream:
// 16-bit model id, the body size (16-bit before case version 230, 32-bit from 230), the
// body. The body starts with the common header: a 16-bit flag word (1 active, 2 a model
// name follows, 4 the record holds a model's other-vendor form), the name (a 16-bit length
// and its bytes) only when flag 2 is set. The attachment bases (TSAttachments.h) and the
// model classes append their parts.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TKyStream;
class TPowerSystem;
class TTSGenericObject;
class TTSGenericObjectList;
class TTSModelClass;
class TKyTSValidationObject;

// Case-file versions that change the model records.
inline constexpr int KyTSVersionGenModelBlock = 166;    // generator model blocks
inline constexpr int KyTSVersionDeviceFlags = 181;      // bus-device flags, second element, counts
inline constexpr int KyTSVersionMCard = 187;            // machine records keep the M card
inline constexpr int KyTSVersionOtherModels = 197;      // the other-model list of generators
inline constexpr int KyTSVersionLoadModels = 208;       // load model records
inline constexpr int KyTSVersionLoadOwnerBlock = 214;   // load model owner block
inline constexpr int KyTSVersionDCLineModels = 217;     // DC line model records
inline constexpr int KyTSVersionLongRecordSize = 230;   // 32-bit record sizes

// The programs of ModelSupport: this program, PTI PSS/E, GE PSLF, BPA IPF.
inline constexpr int KyTSProgramOwn = 0;
inline constexpr int KyTSProgramPTI = 1;
inline constexpr int KyTSProgramGE = 2;
inline constexpr int KyTSProgramBPA = 3;
// Support masks: bit k set when ModelSupport(k) answers true.
inline constexpr unsigned KyTSSupportOwn = 1U << KyTSProgramOwn;
inline constexpr unsigned KyTSSupportPTI = 1U << KyTSProgramPTI;
inline constexpr unsigned KyTSSupportGE = 1U << KyTSProgramGE;
inline constexpr unsigned KyTSSupportBPA = 1U << KyTSProgramBPA;
inline constexpr unsigned KyTSSupportAll = 0xF;

// Severities of a parameter check.
inline constexpr int KyTSCheckInRange = 0;
inline constexpr int KyTSCheckError = 1;
inline constexpr int KyTSCheckWarning = 2;
inline constexpr int KyTSCheckCorrected = 3;

// Field types of the record protocol.
namespace tsfield {
inline constexpr std::uint16_t BusNum = 1;
inline constexpr std::uint16_t BusName = 2;
inline constexpr std::uint16_t LoadID = 70;
inline constexpr std::uint16_t GenID = 91;
inline constexpr std::uint16_t DCLID = 166;
inline constexpr std::uint16_t ObjectType = 469;
inline constexpr std::uint16_t GenMVABase = 478;
inline constexpr std::uint16_t WhoAmI = 499;
inline constexpr std::uint16_t YBus = 563;
inline constexpr std::uint16_t AllLabels = 865;
inline constexpr std::uint16_t Label = 867;
inline constexpr std::uint16_t BusNameNomVolt = 980;
inline constexpr std::uint16_t DeviceStatus = 1838;
inline constexpr std::uint16_t ValidationString = 2257;
inline constexpr std::uint16_t ValidationObject = 2258;
inline constexpr std::uint16_t SecondGenNum = 2494;
inline constexpr std::uint16_t SecondGenID = 2495;
inline constexpr std::uint16_t ModelGeneralClass = 2663;
inline constexpr std::uint16_t SummaryNActive = 2664;
inline constexpr std::uint16_t SummaryNInactive = 2665;
inline constexpr std::uint16_t FullSupport = 2666;
}  // namespace tsfield

// What a record is attached to.
enum class TTSAttachment : std::uint8_t { None, Bus, BusDevice, Gen, Load, DCLine };

// One parameter of a model: its field type, its array sub-index and the name the model
// gives it (its column header; empty: the shared header of the field type).
struct TTSParameter {
  std::uint16_t FieldType = 0;
  int SubIndex = 0;
  std::string Name;
};

// The data that describes a model type.
struct TTSModelInfo {
  std::string ModelType;           // "GENROU"
  std::string ModelTypeInGEorPTI;  // empty: ModelType
  std::string KindName;            // "Machine Model"
  int ModelId = 1;
  unsigned Support = KyTSSupportAll;
  bool FullySupported = true;
  bool GEModelIsDifferent = false;
  bool CanBeActiveWithOthers = false;
  // The engine's model class that simulates the type; empty: none.
  std::string EngineClass;
  TTSAttachment Attachment = TTSAttachment::None;
  bool UsesParameterVectors = true;
  bool HasExtraRecordWord = false;
  int ExtraValues = 0;
  int IntegerParameters = 0;   // NI
  int SingleParameters = 0;    // NS
  int MinSingleParameters = -1;  // below 0: NS
  // The parameters listed in grids and files (NumberOfParameters); below 0: NS.
  int ListedSingles = -1;
  // The NI integer parameters, then the NS floating-point ones.
  std::vector<TTSParameter> Parameters;
  // Parameter indices that PTI text records do not carry.
  std::vector<int> SkippedInTextRecord;
  // The class of the second element (a generator, load, switched shunt or bus); none when
  // the model has none.
  const TKyObjectClass* (*SecondObjectClass)() = nullptr;
  // GE DYD: position k (1-based) gives parameter GEPositions[k-1]; empty: the same number.
  std::vector<int> GEPositions;
  // GE DYD positions that map to no parameter and read as a constant (position, value).
  std::vector<std::pair<int, double>> GEConstants;
  int GEMaxParameters = -1;  // below 0: NS + NI
  int GEMinParameters = -1;  // below 0: MinNumberOfSingleParameters + NI
  int GEMWCapIndex = 0;
  // Field types scaled like an impedance, and like a power, on the machine base.
  std::vector<std::uint16_t> ImpedanceBaseFields;
  std::vector<std::uint16_t> PowerBaseFields;
  // The description of a parameter field at a location; empty: the attachment's text.
  std::function<std::u16string(const TTSModelClass& cls, std::uint16_t fieldType, int location)> Describe;
  // Makes a record of the type (no values set); null for types that make no records.
  std::function<std::unique_ptr<TTSGenericObject>(TPowerSystem* system, TKyObject* owner)> Make;
};

// The descriptor of a model type: the class-level answers of the record protocol.
class TTSModelClass : public TKyObjectClass {
 public:
  TTSModelClass(TKyObjectClassSpec spec, TTSModelInfo info);
  // A type whose description is made when it is first read (a model's parameter table is
  // not made for a run that never reads it); every answer is the same as if made here.
  TTSModelClass(TKyObjectClassSpec spec, std::function<TTSModelInfo()> makeInfo);
  // The same with the kind name and the model type given beside it, so that the names a type
  // is found and sorted by (objectName) are answered without making its description.
  TTSModelClass(TKyObjectClassSpec spec, std::string kindName, std::string modelType,
                std::function<TTSModelInfo()> makeInfo);
  const TTSModelInfo& Info() const {
    if (!infoMade_.load(std::memory_order_acquire)) MakeInfo();
    return info_;
  }

  // ---- Identity and support ----
  const std::string& ModelType() const { return givenType_.empty() ? Info().ModelType : givenType_; }
  const std::string& ModelTypeInGEorPTI() const;
  const std::string& ModelKindName() const { return givenType_.empty() ? Info().KindName : givenKind_; }
  // "Machine Model: GENROU" (no ": " without a kind).
  std::string KindAndTypeText() const;
  int KyModelID() const { return Info().ModelId; }
  bool ModelSupport(int kind) const;
  bool FullySupported() const { return Info().FullySupported; }
  bool GEModelIsDifferent() const { return Info().GEModelIsDifferent; }
  bool CanBeActiveWithOthers() const { return Info().CanBeActiveWithOthers; }
  TTSAttachment Attachment() const { return Info().Attachment; }
  // The engine class and what it answers (0 and empty while the engine has not
  // registered it).
  const std::string& TxDynamicModelObjectClass() const { return Info().EngineClass; }
  int NumberOfStates() const;
  // State Index (1-based).
  std::string StateName(int index) const;

  // ---- Parameters ----
  bool UsesParameterVectors() const { return Info().UsesParameterVectors; }
  bool HasExtraRecordWord() const { return Info().HasExtraRecordWord; }
  int NumberOfExtraValues() const { return Info().ExtraValues; }
  int NumberOfSingleParameters() const { return Info().SingleParameters; }
  int NumberOfIntegerParameters() const { return Info().IntegerParameters; }
  int NumberOfParameters() const { return Info().ListedSingles >= 0 ? Info().ListedSingles : Info().SingleParameters; }
  int MinNumberOfSingleParameters() const;
  int NumberOfKeyFields() const;
  int NumberOfAllParameters() const;
  int NumberOfListedParameters() const;
  int MinNumberOfAllParameters() const;
  int NumberOfTextRecordParameters() const;
  bool IsParameterSkippedInTextRecord(int index) const;
  // The parameter index of the field type and sub-index (0: none); Count is the highest
  // sub-index the field type has in the model. Here only the exact sub-index matches; a
  // family may match more loosely.
  virtual int HasParameter(std::uint16_t fieldType, int subIndex, int& count) const;
  // The field type of a parameter index (0 outside the parameters) and its sub-index.
  std::uint16_t ParameterByIndex(int index, bool geForm, int& subIndex) const;
  // The column header and the description of a parameter.
  std::string ParameterName(int index) const;
  std::string ParameterDescription(int index) const;
  // The name the model gives a parameter field (empty when it is no parameter or has none).
  const std::string* ParameterNameOf(std::uint16_t fieldType, int subIndex) const;

  // ---- Elements ----
  const TKyObjectClass* CanHaveSecondKyObjectClass() const;
  // True when the second element is a bus device (generator, load or switched shunt).
  bool SecondElementIsBusDevice() const;
  bool SecondElementIsBus() const;
  // The element class through which filters, labels and links are answered.
  const TKyObjectClass* FilterLinkObject() const;

  // ---- Foreign formats ----
  int GEDYD_MaxParameters() const;
  int GEDYD_MinParameters() const;
  int GEDYD_GetIndexFromGEIndex(int geIndex) const;
  int GEDYD_GetMWCapIndex() const { return Info().GEMWCapIndex; }
  bool IsOnMachineImpedanceBase(std::uint16_t fieldType, int subIndex) const;
  bool IsOnMachinePowerBase(std::uint16_t fieldType, int subIndex) const;

  // ---- Creation ----
  // A record of the type for the owner, with its defaults when SetDefaults; null for a type
  // that makes no records.
  std::unique_ptr<TTSGenericObject> Create(TPowerSystem* system, bool setDefaults,
                                           TKyObject* owner) const;

  // ---- Object type ----
  // ModelKindName without blanks, "_", ModelType ("MachineModel_GENROU").
  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  std::u16string objectPathPretty() const override;
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  std::optional<TSGFieldList> GetExtraKeyFieldList() const override;
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  void addFileFormatFields(TSGFieldList& list) const override;
  void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const override;
  bool HasRelatedClasses() const override;
  std::u16string DescribeAdvancedFilterLink(const TKyObjectClass& filterClass) const override;
  std::u16string DescribeDeviceFilterLink(const TKyObjectClass& filterClass) const override;

  // The column list of the model grids: every available field with the key fields first,
  // then the second element, the MW capacity parameter and the other parameters.
  void BuildGridFieldList(TSGFieldList& list) const;

 protected:
  // The fields a type offers besides the parameters and the protocol's own fields; an
  // empty caption: not offered. The attachment's fields are answered here; families with
  // fields of their own override.
  virtual std::u16string OwnFieldAvail(std::uint16_t fieldType, int location,
                                       int& highestLocation) const;
  virtual std::u16string OwnFieldHeader(std::uint16_t fieldType, int location) const;
  virtual std::u16string OwnFieldDescription(std::uint16_t fieldType, int location) const;

 private:
  void MakeInfo() const;

  mutable TTSModelInfo info_;
  mutable std::function<TTSModelInfo()> makeInfo_;
  mutable std::atomic<bool> infoMade_{true};
  // The names given with a description made on first read (empty: the description's).
  std::string givenKind_;
  std::string givenType_;
};

// ---- The record ----

class TTSGenericObject : public TKyObject {
 public:
  TTSGenericObject(TPowerSystem* system, TKyObject* owner);
  ~TTSGenericObject() override;

  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
  const TTSModelClass& ModelClass() const;

  // ---- Class-level answers through the record ----
  const std::string& ModelType() const { return ModelClass().ModelType(); }
  int KyModelID() const { return ModelClass().KyModelID(); }
  const std::string& ModelKindName() const { return ModelClass().ModelKindName(); }
  std::string KindAndTypeText() const { return ModelClass().KindAndTypeText(); }
  bool CanBeActiveWithOthers() const { return ModelClass().CanBeActiveWithOthers(); }
  bool FullySupported() const { return ModelClass().FullySupported(); }

  // ---- Common data ----
  TKyObject* GetOwner() const { return owner_; }
  void SetOwner(TKyObject* owner) { owner_ = owner; }
  TPowerSystem* GetSystem() const { return system_; }
  void SetSystem(TPowerSystem* system) { system_ = system; }
  // 1 active, 0 not active.
  std::uint8_t GetStatus() const { return status_; }
  void SetStatus(std::uint8_t status) { status_ = status; }
  bool IsActive() const { return status_ == 1; }
  void SetActive(bool active) { status_ = active ? 1 : 0; }
  std::uint8_t GetGEForm() const { return geForm_; }
  void SetGEForm(std::uint8_t value) { geForm_ = value; }
  // The list that holds the record (set by the list).
  TTSGenericObjectList* GetModelList() const { return modelList_; }
  void SetModelList(TTSGenericObjectList* list) { modelList_ = list; }

  // Makes the record active; in a list that allows one active model the others that may
  // not coexist with it become not active (nothing is logged).
  void MakeActiveInList();

  // ---- Parameters ----
  // Creates the parameter vectors of the class, zero-filled (the vectors of a class that
  // keeps its parameters in fields of its own are not used).
  void InitParameterVectors();
  virtual void SetDefaultValues();
  // Index 1 .. NI the integers, then the singles; 0 outside.
  virtual double GetParameterValue(int index) const;
  // Integers round half to even; singles round to single precision; outside: ignored.
  virtual void SetParameterValue(int index, double value);
  const std::vector<float>& SingleParameters() const { return singles_; }
  const std::vector<std::int32_t>& IntegerParameters() const { return integers_; }

  // Parameter values on the per-unit base that the options ask grids and dialogs to show
  // (the system base instead of the machine base).
  double GetParameterValueOnDisplayBase(int index) const;
  void SetParameterValueOnDisplayBase(int index, double value);
  // The machine's MVA base; 0 for records not attached to a bus device.
  virtual double MachineMVABase() const { return 0; }

  // ---- Checks ----
  // Severity 0 .. 3 of one parameter's value with its message; each model checks its
  // parameters (as a rule through CheckParameterRange). Nothing here.
  virtual int ParameterCheck(int index, std::uint16_t fieldType, int subIndex, double value,
                             double timeStep, bool autoCorrect, bool& notZeroFlag,
                             std::string& message);
  // The range check of one value (see the algorithm at the definition).
  int CheckParameterRange(int index, std::uint16_t fieldType, int subIndex, double value,
                          double timeStep, std::uint8_t timeStepMultiple, bool zeroAllowed,
                          bool autoCorrect, bool hasLowerBound, bool hasUpperBound,
                          double lowerBound, double upperBound, bool& notZeroFlag,
                          std::string& message, bool lowerIsUsual, bool upperIsUsual);
  // One validation row per message of ParameterCheck over every parameter, to the vector
  // of its severity (each row ends with the value judged, and the time step for a step
  // rule); without AutoCorrect the unsound values below are errors of their own.
  void ValidateParameters(bool autoCorrect,
                          std::vector<std::unique_ptr<TKyTSValidationObject>>& errors,
                          double timeStep,
                          std::vector<std::unique_ptr<TKyTSValidationObject>>& warnings,
                          std::vector<std::unique_ptr<TKyTSValidationObject>>& corrections);

  // The values no range check lets through because they make the model unstable whatever
  // its bounds, each error naming the parameter, its value and the bound: a negative time
  // constant of a machine or an exciter (leads excepted) or a negative regulator gain of an
  // exciter (UnsoundParameterError: empty when the value is sound; a family adds its own),
  // and a limit pair (...MAX below ...MIN of the same name) in the wrong order
  // (CheckLimitPairs).
  virtual std::string UnsoundParameterError(int index) const;
  void CheckLimitPairs(std::vector<std::unique_ptr<TKyTSValidationObject>>& errors) const;
  // A parameter value in the validation's messages: the shortest text that reads back.
  static std::string ParameterValueText(double value);

  // ---- Second element ----
  std::int32_t GetSecondBusNumber() const;
  void SetSecondBusNumber(std::int32_t number);
  std::string GetSecondID() const;
  void SetSecondID(const std::string& id);
  TKyObject* GetSecondElement() const { return secondElement_; }
  // "Second Bus" (1) or "Second ID" (2).
  static std::string SecondElementKeyCaption(int which);

  // ---- Foreign formats ----
  // The default of a position a GE DYD record leaves out, set on the record; the text
  // says so (empty here).
  virtual std::string GEDYD_SetMissingParameterDefault(int geIndex);
  double GetParameterValueByGEIndex(int geIndex) const;
  void SetParameterValueByGEIndex(int geIndex, double value);
  // The text of a parameter value in text records ("." separator, trailing zeros dropped).
  static std::string FormatParameterValue(double value);

  // ---- Binary record ----
  // Writes the body for the version (native case file and engine stream); false when the
  // stream refuses bytes or a value cannot be stored.
  virtual bool WriteTxStreamRecord(TKyStream& stream, int version) const;
  // The bytes WriteTxStreamRecord writes for the version.
  virtual std::int64_t TxStreamRecordSize(int version) const;
  // Reads the body written by WriteTxStreamRecord (the stream holds exactly the body when
  // the framed reader calls it); false with the reason when it is damaged. Fields a version
  // does not carry keep what they have (no defaults are applied).
  virtual bool ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText);
  // The framed record: model id, body size, body. False with the reason.
  bool WriteModelRecord(TKyStream& stream, int version, std::string* errorText = nullptr) const;

  // ---- Field protocol ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  bool MeetsAreaZoneFilter() const override;
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  std::string whoAmI(int style, int width) const override;
  TGeographicPosition GetGeographicPosition(int projectionKind,
                                            const TKyObject* asking) const override;
  IKyObjectDataModel* GetDataModel() const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

  // The common header: flags (and a model name when flag 2 is set).
  bool WriteCommonHeader(TKyStream& stream) const;
  bool ReadCommonHeader(TKyStream& stream, std::string& errorText);
  static constexpr std::int64_t kCommonHeaderSize = 2;

  // True for a parameter field of the record (Index its parameter index); classes that
  // keep values elsewhere answer through GetParameterValue.
  bool IsParameterField(std::uint16_t fieldType, int location, int& index) const;
  std::vector<float>& MutableSingles() { return singles_; }
  std::vector<std::int32_t>& MutableIntegers() { return integers_; }

 private:
  TKyObject* owner_ = nullptr;
  TPowerSystem* system_ = nullptr;
  TTSGenericObjectList* modelList_ = nullptr;
  std::uint8_t status_ = 1;
  std::uint8_t geForm_ = 0;
  TKyObject* secondElement_ = nullptr;
  std::int32_t secondBusNumber_ = 0;
  std::string secondID_;
  std::vector<float> singles_;
  std::vector<std::int32_t> integers_;
};

// The text of a single-precision value with at least Decimals decimals, with more when
// that many do not give the value back (files round-trip their singles); at
// KyRoundTripDecimals the shortest text that gives the single back. '.' separator, padded on
// the left to Width.
std::string KyTSSingleText(int width, int decimals, float value);

// Reads one framed record: the model id, the body size (checked against the bytes left)
// and the body. Make gives the record of the id, or null for an id it does not know: the
// body is then skipped and Unknown is called with the id. A record that reads other than
// its size is an error. False with the reason; Record is null after a skipped record.
using TTSRecordMaker = std::function<std::unique_ptr<TTSGenericObject>(int modelId)>;
bool ReadFramedModelRecord(TKyStream& stream, int version, const TTSRecordMaker& make,
                           const std::function<void(int modelId)>& unknown,
                           std::unique_ptr<TTSGenericObject>& record, std::string& errorText);

// The log line of a factory that met an unknown model id: "Unknown " + family + " model
// found with Model ID " + the id right-aligned in 5 + ".  Please contact Korvantine for
// assistance."; logged when a message log exists.
void LogUnknownTSModel(std::string_view family, int modelId);

}  // namespace ky
