// TMWTransaction, a scheduled exchange of real power between two areas of the case: an
// amount, a weekly time window with ramps, firm or non-firm, buy and sell prices, and the
// areas that wheel the power in between (TWheelObject, in ascending area number).
//
// The case keeps its transactions in one list, the newest first (PowerSystemTransactions
// .cpp); the area interchange adds each transaction's scheduled MW at the simulation's
// day and time to the export of its first area and the import of its second.
//
// The amount is per unit of the system MVA base (its sign kept, grids show its
// magnitude); prices are stored per unit of power (the displayed currency per MWh times the
// display MVA base); wheeling tariffs are kept as displayed. Times are seconds from
// midnight, days 0 Monday to 6 Sunday.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DateTime.h"
#include "network/NamedElementClass.h"

namespace ky {

class TArea;
class TMWTransaction;
class TPowerSystem;

// Schedule kinds.
inline constexpr std::uint8_t KyMWTRSpecifiedDays = 0;
inline constexpr std::uint8_t KyMWTREveryDay = 1;
inline constexpr std::uint8_t KyMWTRWeekdays = 2;
inline constexpr std::uint8_t KyMWTRWeekends = 3;
inline constexpr std::uint8_t KyMWTRAlwaysOn = 4;

// Field type ids of transactions and wheeling entries.
inline constexpr std::uint16_t KyFieldMWTRAreaNum = 33;
inline constexpr std::uint16_t KyFieldMWTRAreaName = 34;
inline constexpr std::uint16_t KyFieldMWTRStart = 192;
inline constexpr std::uint16_t KyFieldMWTREnd = 193;
inline constexpr std::uint16_t KyFieldMWTRSched = 194;
inline constexpr std::uint16_t KyFieldMWTRAct = 195;
inline constexpr std::uint16_t KyFieldMWTRBuy = 196;
inline constexpr std::uint16_t KyFieldMWTRSell = 197;
inline constexpr std::uint16_t KyFieldMWTRStartDay = 198;
inline constexpr std::uint16_t KyFieldMWTREndDay = 199;
inline constexpr std::uint16_t KyFieldMWTRTransType = 200;
inline constexpr std::uint16_t KyFieldMWTRDayType = 201;
inline constexpr std::uint16_t KyFieldMWTREnabled = 202;
inline constexpr std::uint16_t KyFieldMWTRRampTime = 203;
inline constexpr std::uint16_t KyFieldWheelTariff = 252;
inline constexpr std::uint16_t KyFieldWheelNumAreas = 253;
inline constexpr std::uint16_t KyFieldBGNum = 38;
inline constexpr std::uint16_t KyFieldBGName = 39;

// The English day name (0 Monday .. 6 Sunday; empty outside). Files always carry these.
std::string MWTRDayName(int day);
// 0..6 for a text whose first two characters (not trimmed) are "MO" ... "SU" in any letter
// case; Monday (0) for anything else.
int MWTRDayFromText(std::string_view text);
// Seconds from the start of day D0's week position to time T of day D, wrapping over the
// end of the week when D lies before D0.
double MWTRWeekTime(int d0, int d, double t);

// One area that wheels a transaction's power, with its tariff (currency per MWh).
class TWheelObject : public TKyObject {
 public:
  TWheelObject(TArea* area, float tariff, TMWTransaction* transaction);

  // "WheelObject" (path "Aggregations").
  static const TNamedObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  TArea* GetArea() const { return area_; }
  // The area number copied at creation.
  std::int32_t GetAreaNumber() const { return areaNumber_; }
  float GetTariff() const { return tariff_; }
  void SetTariff(float value) { tariff_ = value; }
  TMWTransaction* GetTransaction() const { return transaction_; }
  // The wheel's area's slot in the case's area table (0 without area), and the slot of
  // the transaction's second area (0 without transaction).
  int GetAreaSlot() const;
  int GetTransactionArea() const;
  // Drops the area (it is leaving the case).
  void ForgetArea() { area_ = nullptr; }

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  TArea* area_;
  std::int32_t areaNumber_;
  float tariff_;
  TMWTransaction* transaction_;
};

// The descriptor of "MWTransaction" (pretty name "MW Transaction", path "Aggregations").
class TMWTransactionClass : public TNamedObjectClass {
 public:
  using TNamedObjectClass::TNamedObjectClass;
  // The area pair in the writer's key style (names under the secondary-key style, else
  // numbers), then every other field of the type.
  void addFileFormatFields(TSGFieldList& list) const override;
};

class TMWTransaction : public TKyObject {
 public:
  using TWheelList = std::vector<std::unique_ptr<TWheelObject>>;

  // Enabled, firm, on specified days, ID "1", no wheeling; MW per unit.
  TMWTransaction(TPowerSystem* ownerCase, TArea* first, TArea* second, float mw);
  ~TMWTransaction() override;

  static const TMWTransactionClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  TPowerSystem* GetCase() const { return case_; }

  // ---- Values ----

  float GetMW() const { return mw_; }
  void SetMW(float value) { mw_ = value; }
  // Per unit of power.
  float GetBuyPrice() const { return buyPrice_; }
  float GetSellPrice() const { return sellPrice_; }
  void SetPrices(float buy, float sell) {
    buyPrice_ = buy;
    sellPrice_ = sell;
  }
  double GetStartTime() const { return startTime_; }
  double GetEndTime() const { return endTime_; }
  void SetTimes(double start, double end) {
    startTime_ = start;
    endTime_ = end;
  }
  int GetStartDay() const { return startDay_; }
  int GetEndDay() const { return endDay_; }
  void SetDays(int start, int end) {
    startDay_ = static_cast<std::int16_t>(start);
    endDay_ = static_cast<std::int16_t>(end);
  }
  std::uint8_t GetScheduleKind() const { return scheduleKind_; }
  void SetScheduleKind(std::uint8_t kind) { scheduleKind_ = kind; }
  TArea* GetFirstArea() const { return firstArea_; }
  TArea* GetSecondArea() const { return secondArea_; }
  void SetAreas(TArea* first, TArea* second) {
    firstArea_ = first;
    secondArea_ = second;
  }
  // The slots of the two areas in the case's area table (0 for none).
  int GetFirstAreaSlot() const;
  int GetSecondAreaSlot() const;
  bool GetFirm() const { return firm_ != 0; }
  void SetFirm(bool value) { firm_ = value ? 1 : 0; }
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  char GetID() const { return id_; }
  void SetID(char id) { id_ = id; }
  // Seconds.
  float GetRamp() const { return ramp_; }
  void SetRamp(float seconds) { ramp_ = seconds; }

  // ---- Wheeling ----

  const TWheelList& GetWheels() const { return wheels_; }
  // Adds an entry for the area before the first one whose area number is equal or greater.
  TWheelObject* AddWheel(TArea* area, float tariff);
  int GetWheelCount() const { return static_cast<int>(wheels_.size()); }
  double GetTotalWheelingCost() const;
  // The area leaves the case: it stops being one of the two areas, and its wheeling
  // entries go.
  void ForgetArea(const TArea* area);

  // ---- Schedule ----

  // Per unit: see MWTransaction.cpp.
  double GetScheduledMW(int day, double timeOfDay) const;
  // Enabled and the scheduled MW is greater than 0.
  bool IsActive(int day, double timeOfDay) const;
  // The scheduled MW at the simulation options' current day and time.
  double GetScheduledMWNow() const;
  // The other area when Area is one of the two (both set), else null.
  TArea* GetOtherArea(const TArea* area) const;
  static std::string GetScheduleKindText(int kind);
  std::string GetFirmText() const;

  // Every stored value; the wheeling list is rebuilt in the source's order for the areas of
  // the same area-table slots in this transaction's case.
  void Assign(const TMWTransaction& source);

  // ---- Field protocol ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  std::string whoAmI(int style, int width) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  void MarkModified() const;
  TArea* AreaAt(int location) const { return location == 0 ? firstArea_ : secondArea_; }

  float mw_ = 0;
  float buyPrice_ = 0;
  float sellPrice_ = 0;
  double startTime_ = 0;
  double endTime_ = 0;
  std::int16_t startDay_ = 0;
  std::int16_t endDay_ = 0;
  std::uint8_t scheduleKind_ = KyMWTRSpecifiedDays;
  TArea* secondArea_ = nullptr;
  TArea* firstArea_ = nullptr;
  std::uint8_t firm_ = 1;
  bool enabled_ = true;
  char id_ = '1';
  float ramp_ = 0;
  TWheelList wheels_;
  TPowerSystem* case_ = nullptr;
};

}  // namespace ky
