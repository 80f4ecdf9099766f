// The attachment bases of the model records: what a record is attached to, how it is keyed,
// what it adds to the binary record and how it is built from a dynamics text record.
//
//   TTSBusObject        100  a bus (the rows of a Y-bus display)
//   TTSBusShuntObject   200  a bus device
//   TTSGenObject        300  a generator: machines, exciters, governors, stabilizers, others
//   TTSLoadModelObject 5000  a load, bus, owner, zone, area or the whole system
//   TTSDCLineObject    7000  a two-terminal DC line
//
// Bus-device body (after the common header): int32 bus number, the device ID (16-bit length
// and bytes); from case version 181 a 16-bit flag word (1 second element, 2 integer
// parameters, 4 floating-point parameters), the second bus (int32) and ID (int32 length and
// UTF-8 bytes) with flag 1, NI and NS (int32 each); then, for records that keep their
// parameters in the vectors, NI integers and NS singles (before 181 each non-empty vector
// preceded by an int32 count).
//
// Load-model body: the owner part first (16-bit kind: 0 none, 1 load, 2 bus, 3 owner,
// 4 zone, 5 area; the int32 number when the kind is not 0; the load ID with kind 1: a length
// byte and 2 characters before version 214, a 16-bit length and bytes from 214), then the
// common header, from 214 the owner number again, the load ID and a reserved 16-bit 0, then
// NI, NS and the vectors. DC-line body: the common header, int32 0, an empty 16-bit-length
// text, NI, NS and the vectors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stability/records/TSGenericObject.h"

namespace ky {

class TBus;
class TGen;
class TBusLoad;
class TDCLine;
class TPSShuntObject;

// Owner kinds of a load-model record.
inline constexpr std::uint16_t KyTSOwnerNone = 0;
inline constexpr std::uint16_t KyTSOwnerLoad = 1;
inline constexpr std::uint16_t KyTSOwnerBus = 2;
inline constexpr std::uint16_t KyTSOwnerOwner = 3;
inline constexpr std::uint16_t KyTSOwnerZone = 4;
inline constexpr std::uint16_t KyTSOwnerArea = 5;

// ---- Text records (PTI dynamics records of version 30) ----

// The check of a generator-attached text record: tokens 0 the bus number, 1 the model name,
// 2 the device ID, then the values (at least MinParameters, or the record class's own count
// of text-record values when a class is given; at most MaxParameters). True with the
// generator; false with the message.
bool CheckGenTextRecord(TPowerSystem& ps, const TTSModelClass* cls, int version,
                        std::string& message, TGen*& generator, int maxParameters,
                        int minParameters, const std::vector<std::string>& tokens);
// The same for load-model records: the model name's last two letters give the owner (BL a
// load, or the bus with ID "*"; OW an owner; ZN a zone; AR an area; AL with number 0 the
// whole system). Element is null for the whole system.
bool CheckLoadTextRecord(TPowerSystem& ps, const TTSModelClass* cls, int version,
                         std::string& message, TKyObject*& element, int maxParameters,
                         int minParameters, const std::vector<std::string>& tokens);

// ---- Bus ----

// One entry of a Y-bus row: column index, G and B.
struct TTSYbsObject {
  std::int32_t Column = 0;
  double G = 0;
  double B = 0;
};

class TTSBusObject : public TTSGenericObject {
 public:
  using TTSGenericObject::TTSGenericObject;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The row of the engine's Y-bus output: int32 bus number (the bus at RowIndex of the case's
  // table when it has that number, else the bus of that number), then 16 bytes not used.
  // Null with the reason when the stream ends early or no bus has the number.
  static std::unique_ptr<TTSBusObject> CreateFromYBusRow(TPowerSystem& ps, int rowIndex,
                                                         TKyStream& stream, std::string& errorText);
  // Entries until a column index of 0 (int32 column, double G, double B).
  bool ReadEntries(TKyStream& stream, std::string& errorText);
  const TTSYbsObject* FindEntry(std::int32_t column) const;
  const std::vector<TTSYbsObject>& Entries() const { return entries_; }
  int RowIndex() const { return rowIndex_; }
  TBus* GetBus() const;

  bool WriteTxStreamRecord(TKyStream& stream, int version) const override;
  std::int64_t TxStreamRecordSize(int version) const override;
  bool ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText) override;
  void FillGridColumns(std::uint16_t fieldType, int firstColumn, bool blank, int width,
                       int decimals,
                       const std::function<void(int column, const std::string& text)>& setCell)
      const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;

 private:
  int rowIndex_ = 0;
  std::vector<TTSYbsObject> entries_;
};

// ---- Bus devices and generators ----

class TTSBusShuntObject : public TTSGenericObject {
 public:
  using TTSGenericObject::TTSGenericObject;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TPSShuntObject* GetOwnerDevice() const;
  std::int32_t GetBusNumber() const;
  TBus* GetBus() const;
  std::string GetDeviceID() const;

  // Data a model class adds after the counts (records that keep their parameters in the
  // vectors); nothing here.
  virtual bool WriteExtraRecordData(TKyStream& stream, int version) const;
  virtual bool ReadExtraRecordData(TKyStream& stream, int version, std::string& errorText);
  virtual std::int64_t ExtraRecordDataSize(int version) const;
  double MachineMVABase() const override;
  // Rescales values kept on the machine base by the ratio (nothing here).
  virtual void RescaleToGenMVABase(double ratio);

  bool WriteTxStreamRecord(TKyStream& stream, int version) const override;
  std::int64_t TxStreamRecordSize(int version) const override;
  bool ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText) override;
};

class TTSGenObject : public TTSBusShuntObject {
 public:
  using TTSBusShuntObject::TTSBusShuntObject;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TGen* GetGen() const;
  // The generator's MVA base.
  double MachineMVABase() const override;
  // True when the trimmed text starts with A or a.
  static bool IsActiveText(std::string_view text);

  // A record of the class for the generator of a dynamics text record (version 30): tokens
  // 0 bus, 1 model, 2 ID, then the second element when the model has one, the integers and
  // the floating-point values. Null with the message when the check fails; a record with a
  // message when some value did not read (it is then 0). With Names, each token read as a
  // value gets the name of the field it went to (the vector as long as the tokens).
  static std::unique_ptr<TTSGenericObject> CreateFromTextRecord(
      const TTSModelClass& cls, TPowerSystem& ps, bool& ok, std::string& message,
      const std::vector<std::string>& tokens, int version, std::vector<std::string>* names = nullptr);
  // The record as a dynamics text record (versions above 29); empty when the generator is
  // missing or the version is older.
  std::string TextRecord(int version) const;
  // The BPA cards of the record, one text per line; none here.
  virtual int WriteBPACards(std::vector<std::string>& lines) const;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 public:
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
};

// ---- Load models ----

class TTSLoadModelObject : public TTSGenericObject {
 public:
  using TTSGenericObject::TTSGenericObject;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;

  virtual bool IsFrequencyModel() const { return false; }
  virtual bool IsMotorModel() const { return false; }
  virtual bool HasMotorPart() const { return false; }
  // The extra objects are at positions 1 .. NumberOfExtraObjects; field 499 shows position
  // Location + 1 at its locations 0 .. NumberOfExtraObjects - 1.
  virtual int NumberOfExtraObjects() const { return 0; }
  static int ExtraObjectPosition(int location) { return location + 1; }
  virtual void ExtraObjectClasses(std::vector<const TKyObjectClass*>& list) const { (void)list; }
  virtual TKyObject* GetExtraObject(int index) const {
    (void)index;
    return nullptr;
  }
  virtual void SetExtraObject(int index, TKyObject* object) {
    (void)index;
    (void)object;
  }
  // Position of the last token of the key and the extra objects (2 here).
  virtual int ReadExtraObjectsFromText(TPowerSystem& ps, int version, std::string& message,
                                       const std::vector<std::string>& tokens);
  virtual void WriteExtraObjectsToText(std::string& text, const std::string& separator,
                                       int version) const;

  // The owner's kind code and number (a load's bus number) and the load ID.
  std::uint16_t OwnerKind() const;
  std::int32_t OwnerNumber() const;
  std::string OwnerLoadID() const;
  // Reads the owner part of a body and finds the owner (null for the system, and for an
  // owner the case lacks: Found is then false). False with the reason when damaged.
  static bool ReadOwnerPart(TKyStream& stream, int version, TPowerSystem& ps,
                            TKyObject*& owner, bool& found, std::string& errorText);

  // The same for the load, bus, area, zone or system of a load model's text record.
  static std::unique_ptr<TTSGenericObject> CreateFromTextRecord(
      const TTSModelClass& cls, TPowerSystem& ps, bool& ok, std::string& message,
      const std::vector<std::string>& tokens, int version, std::vector<std::string>* names = nullptr);
  std::string TextRecord(int version) const;

  bool WriteTxStreamRecord(TKyStream& stream, int version) const override;
  std::int64_t TxStreamRecordSize(int version) const override;
  // Reads from the common header on (the owner part was read by ReadOwnerPart).
  bool ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText) override;

  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
};

// The object chooser of the front end: a modal chooser captioned "Choose an Object" over
// the classes; true with the object when confirmed. Without a front end nobody is asked
// and the answer is Cancel (false).
using TTSChooseObjectHook = std::function<bool(TPowerSystem& ps,
                                               const std::vector<const TKyObjectClass*>& classes,
                                               TKyObject*& object)>;
void SetTSChooseObjectHook(TTSChooseObjectHook hook);
bool TSChooseObjectHookInstalled();
// Asks the installed chooser, Object preselected; false (Object unchanged) without one or
// when cancelled.
bool TSChooseObject(TPowerSystem& ps, const std::vector<const TKyObjectClass*>& classes, TKyObject*& object);

// ---- DC lines ----

class TTSDCLineObject : public TTSGenericObject {
 public:
  using TTSGenericObject::TTSGenericObject;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TDCLine* GetDCLine() const;

  bool WriteTxStreamRecord(TKyStream& stream, int version) const override;
  std::int64_t TxStreamRecordSize(int version) const override;
  bool ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText) override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
};

// Parameter vectors of a body: NI int32 and NS singles of exactly those counts (load and DC
// line records), each count checked against the bytes left.
bool ReadTSVectors(TKyStream& stream, std::int32_t ni, std::int32_t ns,
                   std::vector<std::int32_t>& integers, std::vector<float>& singles,
                   std::string& errorText);

}  // namespace ky
