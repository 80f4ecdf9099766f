// The DC sections of an EPC file ("dc bus data", "dc line data", "dc converter data") and
// the step after the sections that builds the case's DC equipment from them. The file does
// not say which records form a two-terminal line and which a multi-terminal system: the
// records are kept as read, and after the whole file DC buses joined by DC lines form groups;
// two DC buses, one line and two converters make a two-terminal line, a larger group a
// multi-terminal record; anything smaller is dropped.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <stdexcept>

#include "case/PowerSystem.h"
#include "formats/epc/EPCContext.h"
#include "formats/epc/EPCDevices.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/ge/GEDCRecords.h"

namespace ky {

// ---- The records as read ----

struct TEPCDCOwner {
  // Zero marks an unused slot: ReadOwners fills all eight slots whatever the record holds, and
  // FillOwners passes on just the ones with a nonzero number.
  std::int32_t Number = 0;
  float Fraction = 0;
};

// One DC bus of the file, or one that SplitSharedDCBuses adds. Lines and converters refer to it by
// Number, and lookups take the first bus with that number, so new buses must be numbered above
// those present.
struct TEPCDCBusData {
  std::int16_t Number = 0;
  std::string Name;
  float KV = 138;
  std::uint8_t BusType = 1;
  std::int32_t Area = 1;
  std::int32_t Zone = 1;
  float VSched = 138;
  float DCVolt = 138;
  std::string DateIn{KyGEDefaultDateIn};
  std::string DateOut{KyGEDefaultDateOut};
  std::int32_t ProjectID = 0;
  std::int32_t Owner = 0;
  // Not read from the file. BuildEPCDCSystems starts it at the bus's index and lowers it until
  // joined buses agree; BuildEPCMultiTerminalDC then renumbers it from 1 and uses it as the number
  // of the multi-terminal record.
  std::int32_t GroupLabel = 0;
  // Set just for buses made by SplitSharedDCBuses; it becomes SetWriteToEPC(false) on the finished
  // bus.
  bool ReaderMade = false;
  bool FlaggedForDelete = false;
};

// One DC line between two DC bus numbers. The electrical values go to the line object of the case,
// while owners, ratings, dates and the like travel in the GE record made by GELineOf.
struct TEPCLineData {
  std::int16_t FromBus = 0;
  std::int16_t ToBus = 0;
  std::string Circuit;
  std::string LongID;
  std::uint8_t Status = 1;
  std::int32_t Area = 0;
  std::int32_t Zone = 0;
  float Resistance = 0;
  float Reactance = 0;
  float Capacitance = 0;
  // The eight values stand in two places of the record: tokens 15 to 18 fill the first four,
  // tokens 25 to 28 the last four.
  std::array<float, 8> Ratings{};
  float Length = 0;
  // Besides being kept as the GE loss factor, it picks the metered end of the line when compared
  // with 0.5.
  float ALoss = 0;
  std::string DateIn;
  std::string DateOut;
  std::int32_t ProjectID = 0;
  std::uint8_t NormalStatus = 0;
  std::array<TEPCDCOwner, 8> Owners{};
  bool ReaderMade = false;
  bool FlaggedForDelete = false;
};

// One converter, tying an AC bus to a DC bus. ConvType 1 is the rectifier. Mode has a meaning from
// 0 to 5: a two-terminal line is controlled by the pair of its converters' modes, a multi-terminal
// converter by its own mode after SettleModes.
struct TEPCConvData {
  std::int32_t ACBus = 0;
  std::int16_t DCBus = 0;
  std::string DCBusName;
  float DCBusKV = 1;
  std::string ID = "1 ";
  std::string LongID;
  std::uint8_t Status = 1;
  std::uint8_t ConvType = 1;
  std::uint8_t Mode = 1;
  std::int32_t Bridges = 1;
  std::uint8_t ControlFlag = 0;
  std::int32_t RegBus = 0;
  std::string RegBusName;
  float RegBusKV = 1;
  std::string DateIn;
  std::string DateOut;
  float CurrentKA = 0;
  float POrder = 0;
  float IOrder = 0;
  float VOrder = 0;
  // A fraction of the current order, not an amount; the reader does the division.
  float Margin = 0;
  float RComp = 0;
  float ModeSwitchVolt = 0;
  float VMinComm = 0;
  float ACBaseKV = 1;
  float DCBaseKV = 1;
  float Angle = 0;
  float AngleMin = 0;
  float AngleMax = 0;
  float VDiode = 0;
  float XC = 0;
  float XFR = 0;
  float XFX = 0;
  float XFMVA = 0;
  float FixedACTap = 1;
  float FixedDCTap = 1;
  float Tap = 1;
  float DCTap = 1;
  float TapMin = 0.51F;
  float TapMax = 1.5F;
  float TapStep = 0.00625F;
  float VoltMax = 1;
  float VoltMin = 0;
  float LossFactor = 0;
  float IRate = 0;
  float XSmooth = 0;
  std::int32_t ProjectID = 0;
  std::uint8_t NormalStatus = 0;
  std::array<TEPCDCOwner, 8> Owners{};
  bool FlaggedForDelete = false;
};

// A list stays without a value until the first record of its section is read, and
// BuildEPCDCSystems builds nothing unless all three have one.
struct TEPCDCLists {
  std::optional<std::vector<TEPCDCBusData>> Buses;
  std::optional<std::vector<TEPCLineData>> Lines;
  std::optional<std::vector<TEPCConvData>> Converters;
};

namespace {

constexpr std::string_view kEPCDCDataUnit = "FileIOGE";

// Makes the shared holder on first use, so the three sections may come in any order and a file
// without DC data never allocates it.
TEPCDCLists& Lists(TEPCReadContext& c) {
  if (!c.DC) c.DC = std::make_shared<TEPCDCLists>();
  return *c.DC;
}

// The elements that meet Pred, moved out of List in their order (the others keep theirs).
template <class T, class TPred>
std::vector<T> TakeIf(std::vector<T>& list, TPred pred) {
  // The predicate is negated so that the elements to keep come first and the taken ones form the
  // tail, which can then be moved out and erased in one piece. A stable partition is needed to
  // hold the order in both parts, since the first converter or bus of a group can matter later.
  const auto taken = std::stable_partition(list.begin(), list.end(), [&pred](const T& x) { return !pred(x); });
  std::vector<T> out(std::make_move_iterator(taken), std::make_move_iterator(list.end()));
  list.erase(taken, list.end());
  return out;
}

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give a negative bus
// number.
std::int16_t Int16(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -32768, 32767));
}

// Keeps the low eight bits, so a negative code changes its value: -4 becomes 252. A test for a
// negative code has to be made on the wide integer first.
std::uint8_t Byte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// A name or identifier without the blanks a writer padded it with.
std::string Trimmed(const TEPCReadContext& c, const TEPCRecord& r, int i, std::size_t length) {
  return std::string(TrimBlankView(c.Text(r, i, length)));
}

// A date token that is an integer is kept (8 characters at most), else the default.
std::string Date(const TEPCReadContext& c, const TEPCRecord& r, int i, std::string_view def) {
  const std::string text = c.Text(r, i, 8);
  return EPCInt(text) ? text : std::string(def);
}

float F(const TEPCReadContext& c, const TEPCRecord& r, int i, double def = 0) {
  return static_cast<float>(c.Real(r, i, def));
}

// Number and fraction alternate from token first on. With first = 29 the pairs are 29/30, 31/32
// and so on up to 43/44; converters start at 59 and end at 74.
void ReadOwners(const TEPCReadContext& c, const TEPCRecord& r, int first, std::array<TEPCDCOwner, 8>& owners) {
  for (int k = 0; k < 8; ++k)
    owners[static_cast<std::size_t>(k)] = {c.Int(r, first + 2 * k, 0), F(c, r, first + 2 * k + 1)};
}

}  // namespace

void ReadEPCDCBusData(TEPCReadContext& c, std::string& keyword) {
  ReadEPCRecords(c, keyword, true, 3, false, [&c](const TEPCRecord& r) {
    TEPCDCBusData b;
    // The result of EPCInt is used without a test, here and in the other two readers, so the
    // callback counts on getting records whose first token is an integer.
    b.Number = Int16(*EPCInt(r[0]));
    b.Name = Trimmed(c, r, 1, 8);
    b.KV = F(c, r, 2);
    // The type is held as a signed value because the delete mark is the code -4, which can no
    // longer be told by that value once Byte has narrowed it.
    const std::int32_t type = c.Int(r, 4, 1);
    b.BusType = Byte(type);
    b.FlaggedForDelete = type == -4;
    b.Area = c.NonNegativeInt(r, 5, 0);
    b.Zone = c.NonNegativeInt(r, 6, 0);
    b.VSched = F(c, r, 7);
    b.DCVolt = F(c, r, 8);
    b.DateIn = Date(c, r, 9, KyGEDefaultDateIn);
    b.DateOut = Date(c, r, 10, KyGEDefaultDateOut);
    b.ProjectID = c.Int(r, 11, 0);
    b.Owner = c.NonNegativeInt(r, 12, 0);
    // The list gets its value with the first record, so a section header with no records under it
    // counts as an absent section.
    auto& list = Lists(c).Buses;
    if (!list) list.emplace();
    list->push_back(std::move(b));
  });
}

void ReadEPCDCLineData(TEPCReadContext& c, std::string& keyword) {
  ReadEPCRecords(c, keyword, true, 7, false, [&c](const TEPCRecord& r) {
    TEPCLineData l;
    l.FromBus = Int16(*EPCInt(r[0]));
    l.ToBus = Int16(c.Int(r, 3, 0));
    l.Circuit = Trimmed(c, r, 6, 2);
    l.LongID = c.Text(r, 7, 8);
    // The text names the line in whatever CheckEPCStatus reports, so both bus numbers and the
    // circuit must be read before it is put together.
    const std::u16string what = u"DC " + TEPCReadContext::Text("KYS_Log_Branchfrombustobushasstatusofbypassedbut:1") +
                                UTF8ToWide(std::to_string(l.FromBus)) +
                                TEPCReadContext::Text("KYS_Log_Branchfrombustobushasstatusofbypassedbut:2") +
                                UTF8ToWide(std::to_string(l.ToBus)) +
                                TEPCReadContext::Text("KYS_Log_Branchfrombustobushasstatusofbypassedbut:4") +
                                UTF8ToWide(l.Circuit);
    l.Status = Byte(CheckEPCStatus(c, what, c.Int(r, 9, 1), false, l.FlaggedForDelete));
    l.Area = c.NonNegativeInt(r, 10, 0);
    l.Zone = c.NonNegativeInt(r, 11, 0);
    l.Resistance = F(c, r, 12);
    l.Reactance = F(c, r, 13);
    l.Capacitance = F(c, r, 14);
    for (int k = 0; k < 4; ++k) l.Ratings[static_cast<std::size_t>(k)] = F(c, r, 15 + k);
    l.Length = F(c, r, 19);
    l.ALoss = F(c, r, 20);
    l.DateIn = Date(c, r, 21, KyGEDefaultDateIn);
    l.DateOut = Date(c, r, 22, KyGEDefaultDateOut);
    l.ProjectID = c.Int(r, 23, 0);
    l.NormalStatus = Byte(c.Int(r, 24, 0));
    for (int k = 0; k < 4; ++k) l.Ratings[static_cast<std::size_t>(4 + k)] = F(c, r, 25 + k);
    ReadOwners(c, r, 29, l.Owners);
    auto& list = Lists(c).Lines;
    if (!list) list.emplace();
    list->push_back(std::move(l));
  });
}

void ReadEPCDCConverterData(TEPCReadContext& c, std::string& keyword) {
  ReadEPCRecords(c, keyword, true, 7, false, [&c](const TEPCRecord& r) {
    TEPCConvData v;
    v.ACBus = *EPCInt(r[0]);
    v.DCBus = Int16(c.Int(r, 3, 0));
    v.DCBusName = Trimmed(c, r, 4, 8);
    v.DCBusKV = F(c, r, 5, 1);
    v.ID = Trimmed(c, r, 6, 2);
    v.LongID = c.Text(r, 7, 8);
    const std::u16string what = TEPCReadContext::Text("KYS_Log_ConverterTag:1") + UTF8ToWide(std::to_string(v.ACBus)) +
                                TEPCReadContext::Text("KYS_Log_Branchfrombustobushasstatusofbypassedbut:4") +
                                UTF8ToWide(v.ID);
    // The fourth argument differs from the one for DC lines, which pass false. The delete flag is
    // handed over with the status, so the two are settled by the same call.
    v.Status = Byte(CheckEPCStatus(c, what, c.Int(r, 9, 1), true, v.FlaggedForDelete));
    v.ConvType = Byte(c.Int(r, 10, 0));
    v.Mode = Byte(c.Int(r, 11, 0));
    v.Bridges = c.Int(r, 12, 0);
    v.ControlFlag = Byte(c.Int(r, 13, 0));
    v.RegBus = c.Int(r, 14, 0);
    v.RegBusName = Trimmed(c, r, 15, 8);
    v.RegBusKV = F(c, r, 16, 1);
    v.DateIn = Date(c, r, 19, KyGEDefaultDateIn);
    v.DateOut = Date(c, r, 20, KyGEDefaultDateOut);
    // The operating values of the converter are read first as stand-bys for the orders. An order
    // of zero counts as not given: with a current of 1500 and a current order of 0, IOrder becomes
    // 1500 and CurrentKA 1.5.
    const float current = F(c, r, 21);
    const float voltage = F(c, r, 22);
    const float power = F(c, r, 23);
    const float pOrder = F(c, r, 25);
    const float iOrder = F(c, r, 26);
    const float vOrder = F(c, r, 27);
    const float margin = F(c, r, 28);
    v.POrder = pOrder != 0 ? pOrder : power;
    v.IOrder = iOrder != 0 ? iOrder : current;
    v.VOrder = vOrder != 0 ? vOrder : voltage;
    v.CurrentKA = current / 1000;
    // The margin is divided by the current order as read, not by the stand-by value: 150 over 1500
    // gives 0.1. Without a current order, the current is derived from power and voltage: 750 / 500
    // * 1000 = 1500, again giving 0.1. If neither can be had, Margin stays 0, which also avoids
    // dividing by zero.
    if (std::fabs(iOrder) > 0)
      v.Margin = margin / std::fabs(iOrder);
    else if (std::fabs(pOrder) > 0 && vOrder != 0)
      v.Margin = static_cast<float>(margin / (std::fabs(pOrder) / vOrder * 1000));
    v.RComp = F(c, r, 29);
    v.ModeSwitchVolt = F(c, r, 30);
    v.VMinComm = F(c, r, 31);
    v.ACBaseKV = F(c, r, 32);
    v.DCBaseKV = F(c, r, 33);
    // The record has separate angle triples for the two kinds of converter: 34 to 36 for a
    // rectifier, 37 to 39 otherwise. Since ConvType selects the triple, it must be read before
    // this.
    const int angles = v.ConvType == 1 ? 34 : 37;
    v.Angle = F(c, r, angles);
    v.AngleMin = F(c, r, angles + 1);
    v.AngleMax = F(c, r, angles + 2);
    v.VDiode = F(c, r, 40);
    v.XC = F(c, r, 41);
    v.XFR = F(c, r, 42);
    v.XFX = F(c, r, 43);
    v.XFMVA = F(c, r, 44);
    v.FixedACTap = F(c, r, 45);
    v.FixedDCTap = F(c, r, 46);
    v.Tap = F(c, r, 47);
    v.DCTap = F(c, r, 48);
    // The second numbers are the fallbacks handed to Real, matching the defaults of the struct. A
    // negative step is replaced as well, while a step of zero is kept.
    v.TapMin = F(c, r, 49, 0.51);
    v.TapMax = F(c, r, 50, 1.5);
    v.TapStep = F(c, r, 51, 0.00625);
    if (v.TapStep < 0) v.TapStep = 0.00625F;
    v.VoltMax = F(c, r, 52);
    v.VoltMin = F(c, r, 53);
    v.LossFactor = F(c, r, 54);
    v.IRate = F(c, r, 55);
    v.XSmooth = F(c, r, 56);
    v.ProjectID = c.Int(r, 57, 0);
    v.NormalStatus = Byte(c.Int(r, 58, 0));
    ReadOwners(c, r, 59, v.Owners);
    auto& list = Lists(c).Converters;
    if (!list) list.emplace();
    list->push_back(std::move(v));
  });
}

// ---- Building ----

namespace {

// Angles are read in degrees, while SetAlpha and SetGamma are given radians.
constexpr double kRadian = std::numbers::pi / 180;

std::u16string Log(std::string_view key) { return GetLogText(kEPCDCDataUnit, key); }

// A template because the bus, line and converter records are distinct types that offer the same
// three members.
template <class TRecord>
void FillCommon(TRecord& ge, const std::string& dateIn, const std::string& dateOut, std::int32_t project) {
  ge.SetDateIn(dateIn);
  ge.SetDateOut(dateOut);
  ge.ProjectID = project;
}

void FillOwners(TGEBasic& ge, const std::array<TEPCDCOwner, 8>& owners) {
  for (const TEPCDCOwner& owner : owners)
    if (owner.Number != 0) ge.AddExtraOwner(owner.Number, owner.Fraction);
}

// The two kinds of DC equipment treat the delete mark differently: BuildTwoTerminal passes false,
// so the bus mark is left out, and the multi-terminal builder passes true to carry it over.
std::unique_ptr<TGEDCBus> GEBusOf(const TEPCDCBusData& b, bool withDeleteMark) {
  auto ge = std::make_unique<TGEDCBus>();
  FillCommon(*ge, b.DateIn, b.DateOut, b.ProjectID);
  ge->Number = b.Number;
  ge->Name.Set(b.Name);
  ge->NomKV = b.KV;
  ge->DCBusType = b.BusType;
  ge->Area = b.Area;
  ge->Zone = b.Zone;
  ge->VSched = b.VSched;
  ge->VActual = b.DCVolt;
  ge->Owner = b.Owner;
  ge->FlaggedForDelete = withDeleteMark && b.FlaggedForDelete;
  return ge;
}

// Holds what the case's own line object is not given directly. Resistance and status are missing
// here because both builders apply them to the line itself; the reactance token is stored as
// Inductance.
std::unique_ptr<TGEDCLine> GELineOf(const TEPCLineData& l) {
  auto ge = std::make_unique<TGEDCLine>();
  FillCommon(*ge, l.DateIn, l.DateOut, l.ProjectID);
  ge->LongID.Set(l.LongID);
  FillOwners(*ge, l.Owners);
  ge->FromBus = l.FromBus;
  ge->ToBus = l.ToBus;
  ge->Length = l.Length;
  ge->Inductance = l.Reactance;
  ge->Capacitance = l.Capacitance;
  ge->LossFactor = l.ALoss;
  ge->NormalStatus = l.NormalStatus;
  ge->Area = l.Area;
  ge->Zone = l.Zone;
  ge->FlaggedForDelete = l.FlaggedForDelete;
  // SetRating counts from 1, hence k + 1, and is called for nonzero values only, so a line without
  // ratings leaves the record's ratings untouched.
  if (std::any_of(l.Ratings.begin(), l.Ratings.end(), [](float rating) { return rating != 0; }))
    for (int k = 0; k < 8; ++k)
      if (l.Ratings[static_cast<std::size_t>(k)] != 0) ge->SetRating(k + 1, l.Ratings[static_cast<std::size_t>(k)]);
  return ge;
}

// Shared by both builders. Orders, mode, angles and bridge count are not copied here, as they
// shape the line or converter object instead; twoTerminal affects nothing but the control flag.
std::unique_ptr<TGEDCConverter> GEConverterOf(const TEPCConvData& v, bool twoTerminal) {
  auto ge = std::make_unique<TGEDCConverter>();
  FillCommon(*ge, v.DateIn, v.DateOut, v.ProjectID);
  ge->LongID.Set(v.LongID);
  FillOwners(*ge, v.Owners);
  ge->DCBus = v.DCBus;
  ge->DCBusName.Set(v.DCBusName);
  ge->DCBusKV = v.DCBusKV;
  ge->CircuitID.Set(v.ID);
  ge->RegBus = v.RegBus;
  ge->RegBusName.Set(v.RegBusName);
  ge->RegBusKV = v.RegBusKV;
  ge->VMinComm = v.VMinComm;
  ge->VDiode = v.VDiode;
  ge->XFR = v.XFR;
  ge->XFX = v.XFX;
  ge->XFMVA = v.XFMVA;
  ge->FixedACTap = v.FixedACTap;
  ge->FixedDCTap = v.FixedDCTap;
  ge->DCTap = v.DCTap;
  ge->TapMax = v.TapMax;
  ge->TapMin = v.TapMin;
  ge->ACBaseKV = v.ACBaseKV;
  ge->DCBaseKV = v.DCBaseKV;
  ge->VoltMax = v.VoltMax;
  ge->VoltMin = v.VoltMin;
  ge->LossFactor = v.LossFactor;
  ge->IRate = v.IRate;
  ge->XSmooth = v.XSmooth;
  ge->NormalStatus = v.NormalStatus;
  ge->FlaggedForDelete = v.FlaggedForDelete;
  // The two-terminal builder keeps only whether the flag is set.
  ge->ControlFlag = twoTerminal ? (v.ControlFlag != 0 ? 1 : 0) : v.ControlFlag;
  return ge;
}

std::string Width5(std::int32_t value) { return IntToStrWidth(value, 5); }

// One two-terminal line from its rectifier and inverter converters, their DC buses and the
// DC line; added to the case or dropped with its log lines.
void BuildTwoTerminal(TEPCReadContext& c, const TEPCConvData& r, const TEPCConvData& i, const TEPCDCBusData& bi,
                      const TEPCDCBusData& br, const TEPCLineData& l) {
  // Either pointer may be null at this point. The line is still set up in full, and the missing
  // bus is reported further down, before anything is added to the case.
  TBus* rectifier = c.Case.GetBusByNumber(r.ACBus);
  TBus* inverter = c.Case.GetBusByNumber(i.ACBus);
  // The circuit '1' is provisional; the free one is chosen once the line is known to be kept.
  auto line = std::make_unique<TDCLine>(rectifier, '1', inverter);
  line->SetResistance(l.Resistance);
  // The resistance has to be set first, because the current is computed from the value read back
  // from the line. With 500 at the rectifier, 490 at the inverter and 5 ohm, the current is 10 / 5
  // = 2.
  line->SetOperatingPoint(br.VSched, bi.VSched, (br.VSched - bi.VSched) / line->GetResistance());
  for (int end : {KyDCRectifier, KyDCInverter}) {
    const TEPCConvData& v = end == KyDCRectifier ? r : i;
    // Clamped before narrowing, so a negative count becomes 0 and a huge one 32767 rather than
    // wrapping.
    line->SetBridges(end, static_cast<std::int16_t>(std::clamp(v.Bridges, 0, 32767)));
    line->SetCommutatingResistance(end, 0);
    line->SetCommutatingReactance(end, v.XC);
    line->SetBaseAC(end, v.ACBaseKV);
    // A missing AC base gives 0 instead of a division by zero, and a ratio below 0.01 is then
    // taken as 1. Bases of 200 on the DC side and 500 on the AC side give 0.4, which is kept.
    const double ratio = v.ACBaseKV != 0 ? v.DCBaseKV / v.ACBaseKV : 0;
    line->SetRatio(end, ratio < 0.01 ? 1.0 : ratio);
    line->SetTapBase(end, v.FixedACTap);
    line->SetTapFactor(end, 1, v.DCTap);
    line->SetTapFactor(end, 2, v.FixedDCTap);
    line->SetStoredTaps(end, v.Tap, v.TapMax, v.TapMin);
    line->SetTapStep(end, v.TapStep);
    line->SetAngleMax(end, v.AngleMax);
    line->SetAngleMin(end, v.AngleMin);
    // No links to other AC buses and branches.
    line->SetMeasuringBusNumber(end, 0);
    line->SetWinding(end, 0, 0, 0);
  }
  // The firing angle comes from the rectifier and the extinction angle from the inverter. The
  // margin is likewise taken from the rectifier alone, and the mode switch voltage from the
  // inverter alone.
  line->SetAlpha(r.Angle * kRadian);
  line->SetGamma(i.Angle * kRadian);
  line->SetMargin(r.Margin);
  line->SetMinCompoundedVoltage(0);
  line->SetModeSwitchVoltage(i.ModeSwitchVolt);

  // The control by the pair of modes; another pair leaves the line as made and deletes it.
  struct TControl {
    std::uint8_t Mode;
    double Setpoint;
    // Tells which converter's order is the setpoint; the scheduled voltage is then taken from the
    // opposite converter, except for pairs 40 and 50, where both come from the rectifier, and 4
    // and 5, where both come from the inverter.
    bool AtRectifier;
    double Volt;
    bool Compounded;
  };
  std::optional<TControl> control;
  // The rectifier's mode is the tens digit and the inverter's the units digit: modes 1 and 3 make
  // 13, where the rectifier holds its current order and the inverter supplies the voltage. Modes 3
  // and 2 make 32, a power order at the inverter with the voltage from the rectifier.
  const int pair = r.Mode * 10 + i.Mode;
  switch (pair) {
    case 4: control = TControl{KyDCLineModeCurrent, i.IOrder, false, i.VOrder, false}; break;
    case 5: control = TControl{KyDCLineModePower, i.POrder, false, i.VOrder, false}; break;
    case 13: control = TControl{KyDCLineModeCurrent, r.IOrder, true, i.VOrder, false}; break;
    case 23: control = TControl{KyDCLineModePower, r.POrder, true, i.VOrder, false}; break;
    case 31: control = TControl{KyDCLineModeCurrent, i.IOrder, false, r.VOrder, true}; break;
    case 32: control = TControl{KyDCLineModePower, i.POrder, false, r.VOrder, true}; break;
    case 40: control = TControl{KyDCLineModeCurrent, r.IOrder, true, r.VOrder, true}; break;
    case 50: control = TControl{KyDCLineModePower, r.POrder, true, r.VOrder, true}; break;
    default: break;
  }
  std::u16string modeText;
  if (control) {
    line->SetMode(control->Mode);
    line->SetSetpointMag(control->Setpoint);
    line->SetSetpointAtRectifier(control->AtRectifier);
    line->SetScheduledVoltage(control->Volt);
    // When the scheduled voltage is the rectifier's, the full line resistance is used for
    // compounding; otherwise it is 0.
    line->SetCompoundingResistance(control->Compounded ? line->GetResistance() : 0);
  } else if (r.Mode <= 5 && (i.Mode <= 5 && (r.Mode != 0 || i.Mode <= 3))) {
    // Names the rectifier's mode for the log when both modes are within range but form no accepted
    // pair, such as 1 and 1. With a mode above 5 there is no such text, yet the line is dropped
    // all the same because control is empty.
    modeText = Log("KYS_Log_For2TerminalDCLinesConverterMode" + std::to_string(r.Mode));
  }
  // Must follow the choice of control, which would otherwise overwrite the blocked mode. One part
  // out of service, be it a converter or the DC line, is enough to block the whole line.
  if (r.Status == 0 || i.Status == 0 || l.Status == 0) line->SetMode(KyDCLineModeBlocked);
  line->SetMeteredEnd(l.ALoss >= 0.5 ? 'I' : 'R');

  // Both early returns here let the unique_ptr destroy the line, so the case is left unchanged.
  if (!rectifier || !inverter) {
    c.LogRed(UTF8ToWide(c.Case.GetModelName()) + Log("KYS_Log_DCLinefromtohasatleastonebusthatdoesnotexist:1") +
             UTF8ToWide(Width5(r.ACBus)) + Log("KYS_Log_DCLinefromtohasatleastonebusthatdoesnotexist:2") +
             UTF8ToWide(Width5(i.ACBus)) + Log("KYS_Log_DCLinefromtohasatleastonebusthatdoesnotexist:3"));
    return;
  }
  if (!modeText.empty() || !control) {
    if (!modeText.empty()) c.Log(modeText);
    c.LogRed(Log("KYS_Log_DCLinefromtodeleted:1") + UTF8ToWide(Width5(r.ACBus)) + Log("KYS_Log_DCLinefromtodeleted:2") +
             UTF8ToWide(Width5(i.ACBus)) + Log("KYS_Log_DCLinefromtodeleted:3"));
    return;
  }
  // The first circuit between the two AC buses that no DC line uses: "1" to "9", then the
  // letters; a line without a free circuit is not added.
  static constexpr std::string_view kCircuits = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  char circuit = 0;
  // Both directions are searched, since a line from the inverter's bus to the rectifier's also
  // uses up the circuit. If "1" runs one way and "2" the other, the new line gets "3".
  for (char candidate : kCircuits)
    if (!c.Case.FindDCLine(r.ACBus, i.ACBus, std::string(1, candidate)) &&
        !c.Case.FindDCLine(i.ACBus, r.ACBus, std::string(1, candidate))) {
      circuit = candidate;
      break;
    }
  if (circuit == 0) {
    c.LogRed(Log("KYS_Log_DCLinefromtodeleted:1") + UTF8ToWide(Width5(r.ACBus)) + Log("KYS_Log_DCLinefromtodeleted:2") +
             UTF8ToWide(Width5(i.ACBus)) + Log("KYS_Log_DCLinefromtodeleted:3"));
    return;
  }
  line->SetCircuitID(circuit);
  // Ownership passes to the case only if AddDCLine returns a positive result; otherwise the line
  // is still ours and is deleted here.
  TDCLine* added = line.release();
  if (c.Case.AddDCLine(added, true) <= 0) {
    delete added;
    return;
  }
  // The AC-side flows from the DC operating point (a blocked line keeps its angles).
  if (added->GetMode() != KyDCLineModeBlocked) added->ComputeTerminalPowers(false);
  // The GE records are attached once the case has accepted the line. They are fresh objects built
  // from the records as read, so nothing in them points back into the reader's lists.
  added->SetGEBusName(KyDCRectifier, br.Name);
  added->SetGEBusName(KyDCInverter, bi.Name);
  added->SetGEDCBus(KyDCRectifier, GEBusOf(br, false));
  added->SetGEDCBus(KyDCInverter, GEBusOf(bi, false));
  added->SetGEDCLine(GELineOf(l));
  added->SetGEConverter(KyDCRectifier, GEConverterOf(r, true));
  added->SetGEConverter(KyDCInverter, GEConverterOf(i, true));
}

// Exactly one converter of a multi-terminal group controls the voltage (mode 3); modes 0,
// 4 and 5 (two-terminal modes) become the group's default order.
void SettleModes(TEPCReadContext& c, std::vector<TEPCConvData>& converters) {
  // Indexed by mode, 0 to 5. Larger modes are turned into 0 before counting, which keeps the index
  // within the array.
  std::array<int, 6> count{};
  for (TEPCConvData& v : converters) {
    if (v.Mode > 5) v.Mode = 0;
    ++count[v.Mode];
  }
  // The default order follows the majority of modes 1 and 2, with 1 on a tie. It is fixed before
  // any mode is rewritten below.
  const std::uint8_t order = count[1] < count[2] ? 2 : 1;
  int voltage = count[3] + count[4] + count[5];
  if (voltage == 0 && !converters.empty()) {
    // With no voltage-controlling converter the first one is given that task, even if it had an
    // order of its own.
    converters.front().Mode = 3;
    c.LogRed(Log("KYS_Log_WarningAMTDCLineMustHaveOneVoltage"));
  } else if (voltage >= 2) {
    // The first voltage mode in file order wins and the others fall back to the default order.
    // Modes 3, 1, 4, 2, 2 count one 1 and two 2s, so the default is 2 and the result is 3, 1, 2,
    // 2, 2.
    bool first = true;
    for (TEPCConvData& v : converters)
      if (v.Mode >= 3) {
        v.Mode = first ? 3 : order;
        first = false;
      }
  }
  for (TEPCConvData& v : converters) {
    if (v.Mode == 0 || v.Mode == 4 || v.Mode == 5) {
      // A 4 or 5 still present here is the group's only voltage mode, because two or more were
      // rewritten above; it therefore becomes 3. Mode 0 takes the default order.
      const std::uint8_t to = v.Mode == 0 ? order : 3;
      c.LogRed(Log("KYS_Log_WarningGEConverterModeMayBeUsedOn2TerminalDC:1") + UTF8ToWide(std::to_string(v.Mode)) +
               Log("KYS_Log_WarningGEConverterModeMayBeUsedOn2TerminalDC:2") + UTF8ToWide(std::to_string(to)));
      v.Mode = to;
    }
  }
}

}  // namespace

namespace {

// Every converter of a DC bus that carries more than one gets a DC bus of its own ("DC" and
// its number), joined to the shared bus by a 0.01 ohm DC line; neither is written back.
void SplitSharedDCBuses(std::vector<TEPCDCBusData>& buses, std::vector<TEPCLineData>& lines,
                        std::vector<TEPCConvData>& converters) {
  for (std::size_t k = 0; k < converters.size(); ++k) {
    // The list starts with converter k itself, so two entries or more mean that the bus is shared.
    // Converters moved in an earlier round have a bus of their own by now and are passed over.
    std::vector<std::size_t> sharing{k};
    for (std::size_t m = k + 1; m < converters.size(); ++m)
      if (converters[m].DCBus == converters[k].DCBus) sharing.push_back(m);
    if (sharing.size() < 2) continue;
    const auto shared = std::find_if(buses.begin(), buses.end(),
                                     [&](const TEPCDCBusData& b) { return b.Number == converters[k].DCBus; });
    if (shared == buses.end()) continue;
    // A copy is needed: the push_back below can reallocate the vector and leave the iterator
    // dangling.
    const TEPCDCBusData b = *shared;
    for (std::size_t m : sharing) {
      // Searched anew for each converter, as every added bus raises the maximum. Two converters on
      // bus 7 with 12 as the highest number move to buses 13 and 14, linked as 13-7 and 14-7.
      std::int32_t highest = 0;
      for (const TEPCDCBusData& bus : buses) highest = std::max<std::int32_t>(highest, bus.Number);
      // The numbers are 16-bit: none is made beyond them.
      if (highest >= 32767) return;
      // Copying the shared bus also copies its GroupLabel, which keeps the new bus in the same
      // multi-terminal record. Voltages, area and zone are inherited too; dates, project and owner
      // are reset.
      TEPCDCBusData own = b;
      own.Number = static_cast<std::int16_t>(highest + 1);
      own.Name = "DC" + std::to_string(own.Number);
      own.DateIn = std::string(KyGEDefaultDateIn);
      own.DateOut = std::string(KyGEDefaultDateOut);
      own.ProjectID = 0;
      own.Owner = 0;
      own.ReaderMade = true;
      buses.push_back(own);
      TEPCLineData link;
      link.FromBus = own.Number;
      link.ToBus = b.Number;
      link.Circuit = "1";
      link.Area = b.Area;
      link.Zone = b.Zone;
      link.Resistance = 0.01F;
      link.ReaderMade = true;
      lines.push_back(link);
      // From here on the converter reaches the shared bus through the new line only.
      converters[m].DCBus = own.Number;
    }
  }
}

// Finds a record by its lines rather than its buses, so it works only after the DC lines have been
// added. It returns the first match in the case, or null for a DC bus that no line touches.
TMultiTerminalDC* RecordWithLineAt(TPowerSystem& ps, std::int16_t dcBus) {
  for (int k = 0; k < ps.MTDCCount(); ++k) {
    TMultiTerminalDC* record = ps.MTDCRecords().GetItem(k);
    for (int i = 0; record && i < record->Lines().Count(); ++i) {
      const TMTDCLine* line = record->Lines().GetItem(i);
      if (line->GetFromBusNumber() == dcBus || line->GetToBusNumber() == dcBus) return record;
    }
  }
  return nullptr;
}

}  // namespace

// Builds all larger groups in one call and changes its arguments on the way: labels are
// renumbered, shared buses split and missing base voltages filled in. The steps depend on their
// order: records before lines, lines before converters, and the converters of all groups before
// the setpoints.
void BuildEPCMultiTerminalDC(TEPCReadContext& c, std::vector<TEPCDCBusData>& buses, std::vector<TEPCLineData>& lines,
                             std::vector<TEPCConvData>& converters) {
  // 1. The groups numbered 1, 2, 3 ... in the order of their labels.
  std::vector<std::int32_t> labels;
  // Sorting and removing duplicates closes the gaps between labels; the position in the sorted
  // list plus one is the new number. Labels 0, 0, 3, 3, 7 become 1, 1, 2, 2, 3.
  for (const TEPCDCBusData& b : buses) labels.push_back(b.GroupLabel);
  std::sort(labels.begin(), labels.end());
  labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
  for (TEPCDCBusData& b : buses)
    b.GroupLabel = static_cast<std::int32_t>(std::lower_bound(labels.begin(), labels.end(), b.GroupLabel) - labels.begin()) + 1;
  // 2.
  SplitSharedDCBuses(buses, lines, converters);
  // Returns a pointer into the vector, which holds because no bus is added after the split above.
  auto busRecord = [&buses](std::int16_t number) -> const TEPCDCBusData* {
    for (const TEPCDCBusData& b : buses)
      if (b.Number == number) return &b;
    return nullptr;
  };
  // 3. A record per group.
  std::vector<TMultiTerminalDC*> made;
  // The first bus of a group makes the record and the remaining ones find it there. The vector
  // made remembers just the records created here, so that the filter at the end leaves the case's
  // other records alone.
  for (const TEPCDCBusData& b : buses)
    if (!c.Case.GetMTDCByNumber(b.GroupLabel))
      made.push_back(c.Case.AddMTDC(std::make_unique<TMultiTerminalDC>(&c.Case, 1, 0, 0, 0, 0,
                                                                      static_cast<std::int16_t>(b.GroupLabel))));
  // 4. DC lines and the DC buses they join.
  for (const TEPCLineData& l : lines) {
    // The from bus decides the record. Both ends carry the same label, so the to bus would give
    // the same answer; a line whose from bus is unknown is skipped.
    const TEPCDCBusData* from = busRecord(l.FromBus);
    TMultiTerminalDC* record = from ? c.Case.GetMTDCByNumber(from->GroupLabel) : nullptr;
    if (!record) continue;
    const std::string circuit(TrimBlankView(l.Circuit));
    auto line = std::make_unique<TMTDCLine>(record, l.FromBus, l.ToBus, circuit.empty() ? ' ' : circuit[0],
                                            l.Resistance, l.Reactance, l.Status);
    line->SetMeteredEnd(l.ALoss > 0.5 ? 0 : 1);
    line->SetGERecord(GELineOf(l));
    line->SetWriteToEPC(!l.ReaderMade);
    record->AddLine(std::move(line));
    for (std::int16_t number : {l.FromBus, l.ToBus}) {
      const TEPCDCBusData* b = busRecord(number);
      if (!b) continue;
      // Lines meeting at one DC bus would otherwise add it several times. As buses enter through
      // their lines, a bus without any line never gets into the record.
      bool held = false;
      for (int i = 0; i < record->Buses().Count(); ++i) held = held || record->Buses().GetItem(i)->GetNumber() == number;
      if (held) continue;
      // The AC bus is left null and filled in when the converter on this DC bus is added.
      auto bus = std::make_unique<TMTDCBus>(record, number, nullptr, b->Area, b->Zone, b->Name, 0, 9999, 1, 1.0, b->KV);
      bus->SetGERecord(GEBusOf(*b, true));
      bus->SetWriteToEPC(!b->ReaderMade);
      record->AddBus(std::move(bus));
    }
  }
  // 5. Converters, on a DC bus that a line of a record reaches and an AC bus of the case.
  for (TEPCConvData& v : converters) {
    TMultiTerminalDC* record = RecordWithLineAt(c.Case, v.DCBus);
    TBus* acBus = c.Case.GetBusByNumber(v.ACBus);
    if (!record || !acBus) continue;
    // The DC base is settled first because a missing AC base borrows it. With both missing, each
    // is 500 and the ratio 1; with just the DC base missing and 230 on the AC side, it is 500 /
    // 230, about 2.17. The values are changed in v itself, so the GE record gets them too.
    if (v.DCBaseKV == 0) v.DCBaseKV = 500;
    if (v.ACBaseKV == 0) v.ACBaseKV = v.DCBaseKV;
    TMTDCConverterData d;
    d.ACBus = acBus;
    d.Bridges = static_cast<std::int16_t>(std::clamp(v.Bridges, 0, 32767));
    d.AngleMax = v.AngleMax;
    d.AngleMin = v.AngleMin;
    d.Rc = 0;
    d.Xc = v.XC;
    d.BaseAC = v.ACBaseKV;
    d.Ratio = v.DCBaseKV / v.ACBaseKV;
    d.Tap = v.Tap;
    d.TapMax = v.TapMax;
    d.TapMin = v.TapMin;
    d.TapStep = v.TapStep;
    // Left at zero for now: the setpoint depends on whether the record runs on current or power,
    // which is known only after its converters have been seen.
    d.Setpoint = 0;
    d.ScheduledVoltage = 0;
    d.ParticipationFactor = std::fabs(v.IRate);
    d.Margin = v.Margin;
    d.Type = v.ConvType == 1 ? KyMTDCRectifier : KyMTDCInverter;
    d.MaxCurrent = v.IRate;
    d.FixedACTap = v.FixedACTap;
    d.Status = v.Status;
    d.ModeSwitchVoltage = v.ModeSwitchVolt;
    auto converter = std::make_unique<TMTDCConverter>(record, d);
    converter->SetDCCurrent(v.CurrentKA);
    if (v.Mode >= 3 && v.Mode <= 5) record->SetControlBus(acBus);
    // The first converter with an order, rather than voltage control, decides the mode of the
    // whole record; later ones find it nonzero and leave it. Mode 1 gives current and mode 2
    // power.
    if (v.Mode != 3 && record->GetMode() == 0)
      record->SetModeValue(v.Mode == 1 || v.Mode == 4 ? KyMTDCModeCurrent : KyMTDCModePower);
    converter->SetGERecord(GEConverterOf(v, false));
    record->AddConverter(std::move(converter));
    for (int i = 0; i < record->Buses().Count(); ++i)
      if (TMTDCBus* bus = record->Buses().GetItem(i); bus->GetNumber() == v.DCBus) bus->SetACBus(acBus);
  }
  // 6. Setpoints.
  for (const TEPCConvData& v : converters) {
    // The same lookup as in the previous step, so converters that were skipped for want of a
    // record are skipped here as well.
    TMultiTerminalDC* record = RecordWithLineAt(c.Case, v.DCBus);
    if (!record) continue;
    TMTDCConverter* converter = nullptr;
    for (int i = 0; i < record->Converters().Count() && !converter; ++i)
      if (TMTDCConverter* candidate = record->Converters().GetItem(i);
          candidate->GetACBus() && candidate->GetACBus()->GetBusNum() == v.ACBus)
        converter = candidate;
    if (!converter) continue;
    // Stays zero when the converter has an order but the record ended up in neither current nor
    // power mode.
    double setpoint = 0;
    if (v.Mode == 3) {
      setpoint = v.VOrder;
    } else if (record->GetMode() == KyMTDCModePower || record->GetMode() == KyMTDCModeCurrent) {
      const double order = record->GetMode() == KyMTDCModePower ? v.POrder : v.IOrder;
      // An inverter's order is stored as negative: 500 becomes -500, while one already given as
      // -500 is kept. A rectifier's order keeps its sign.
      setpoint = (v.ConvType == 2 && order > 0 ? -1 : 1) * order;
    }
    converter->SetSetpoint(setpoint);
    converter->SetScheduledVoltage(v.VOrder);
  }
  // Records outside the reader's filter go.
  if (!c.Options.FilterOn) return;
  // Runs backwards so that deleting a record does not shift the ones still to be visited.
  for (int k = c.Case.MTDCCount() - 1; k >= 0; --k) {
    TMultiTerminalDC* record = c.Case.MTDCRecords().GetItem(k);
    if (!record || std::find(made.begin(), made.end(), record) == made.end()) continue;
    bool any = false;
    // Starts false for a record without converters, which is then removed whether or not tie lines
    // are included, since any is false too.
    bool all = record->Converters().Count() > 0;
    for (int i = 0; i < record->Converters().Count(); ++i) {
      const TBus* bus = record->Converters().GetItem(i)->GetACBus();
      const bool meets = bus && c.MeetsFilter(bus->GetAreaNum(), bus->GetZoneNum(), bus->GetOwnerNum());
      any = any || meets;
      all = all && meets;
    }
    // With tie lines included, one converter inside the filter keeps the record; without them,
    // every converter must be inside.
    if (!(c.Options.IncludeTieLines ? any : all)) c.Case.DeleteMTDC(record);
  }
}

// Called when the sections have been read. It labels the connected DC buses, takes the groups out
// of the lists one at a time, builds two-terminal lines at once and collects the larger groups for
// a single call at the end.
void BuildEPCDCSystems(TEPCReadContext& c) {
  if (!c.DC || !c.DC->Buses || !c.DC->Lines || !c.DC->Converters) return;
  // Moving the pointer out empties the context, so a second call does nothing, and the records are
  // freed on whichever path leaves this function.
  const std::shared_ptr<TEPCDCLists> dc = std::move(c.DC);
  if (c.Options.Append && (c.Case.DCLineCount() > 0 || c.Case.MTDCCount() > 0)) {
    c.LogRed(u"Warning: Korvantine does not presently support appending DC line information using the EPC format.");
    return;
  }
  std::vector<TEPCDCBusData>& buses = *dc->Buses;
  std::vector<TEPCLineData>& lines = *dc->Lines;
  std::vector<TEPCConvData>& converters = *dc->Converters;
  auto find = [&buses](std::int16_t number) -> TEPCDCBusData* {
    for (TEPCDCBusData& b : buses)
      if (b.Number == number) return &b;
    return nullptr;
  };
  // 1. Labels: DC buses joined by DC lines share the smallest.
  for (std::size_t k = 0; k < buses.size(); ++k) buses[k].GroupLabel = static_cast<std::int32_t>(k);
  // One pass may not carry a label all the way. For buses labelled 0, 1, 2 and lines read as 1-2,
  // then 0-1, the first pass gives 0, 0, 1 and the second 0, 0, 0; a third finds no change and
  // ends the loop. Labels only ever fall, so it must end.
  for (bool changed = true; changed;) {
    changed = false;
    for (const TEPCLineData& l : lines) {
      TEPCDCBusData* from = find(l.FromBus);
      TEPCDCBusData* to = find(l.ToBus);
      if (!from || !to || from->GroupLabel == to->GroupLabel) continue;
      from->GroupLabel = to->GroupLabel = std::min(from->GroupLabel, to->GroupLabel);
      changed = true;
    }
  }
  // 2. Groups.
  std::vector<TEPCDCBusData> mtBuses;
  std::vector<TEPCLineData> mtLines;
  std::vector<TEPCConvData> mtConverters;
  // Labels absorbed by a smaller one yield an empty group, which fails the size tests below. Each
  // label is the index of some bus, so the list is empty after at most as many rounds as there
  // were buses.
  for (std::int32_t label = 0; !buses.empty(); ++label) {
    std::vector<TEPCDCBusData> groupBuses =
        TakeIf(buses, [label](const TEPCDCBusData& b) { return b.GroupLabel == label; });
    auto inGroup = [&groupBuses](std::int16_t number) {
      return std::any_of(groupBuses.begin(), groupBuses.end(), [number](const TEPCDCBusData& b) { return b.Number == number; });
    };
    // A line belongs to the group of its from bus, and a converter to that of its DC bus. Those
    // naming an unknown DC bus match no group and are left behind in the lists.
    std::vector<TEPCLineData> groupLines = TakeIf(lines, [&inGroup](const TEPCLineData& l) { return inGroup(l.FromBus); });
    std::vector<TEPCConvData> groupConverters =
        TakeIf(converters, [&inGroup](const TEPCConvData& v) { return inGroup(v.DCBus); });
    if (groupBuses.size() == 2 && groupLines.size() == 1 && groupConverters.size() == 2) {
      const TEPCLineData& l = groupLines[0];
      // The roles are told apart by type alone, so two converters of the same type give no usable
      // line and the group is dropped with a log entry.
      if (groupConverters[0].ConvType == groupConverters[1].ConvType) {
        c.LogRed(Log("KYS_Log_2TerminalDCInGEMustHaveOneRectifier:1") + UTF8ToWide(Width5(l.FromBus)) +
                 Log("KYS_Log_2TerminalDCInGEMustHaveOneRectifier:2") + UTF8ToWide(Width5(l.ToBus)) +
                 Log("KYS_Log_2TerminalDCInGEMustHaveOneRectifier:3"));
        continue;
      }
      const bool firstIsRectifier = groupConverters[0].ConvType == 1;
      const TEPCConvData& r = groupConverters[firstIsRectifier ? 0 : 1];
      const TEPCConvData& i = groupConverters[firstIsRectifier ? 1 : 0];
      // File order says nothing about the roles, so the buses are matched to the rectifier by
      // number; the remaining bus is taken as the inverter's.
      const bool firstBusIsRectifiers = groupBuses[0].Number == r.DCBus;
      const TEPCDCBusData& br = groupBuses[firstBusIsRectifiers ? 0 : 1];
      const TEPCDCBusData& bi = groupBuses[firstBusIsRectifiers ? 1 : 0];
      BuildTwoTerminal(c, r, i, bi, br, l);
      continue;
    }
    // What passes here need not have more than two buses: two buses joined by two parallel lines,
    // with two converters, also go to the multi-terminal builder.
    if (groupBuses.size() < 2 || groupLines.empty() || groupConverters.size() < 2) continue;
    // Has to run before the groups are merged, because the single voltage controller and the
    // default order are chosen per group.
    SettleModes(c, groupConverters);
    // The buses keep their labels when moved, and that is how BuildEPCMultiTerminalDC tells the
    // merged groups apart again.
    for (auto& b : groupBuses) mtBuses.push_back(std::move(b));
    for (auto& l : groupLines) mtLines.push_back(std::move(l));
    for (auto& v : groupConverters) mtConverters.push_back(std::move(v));
  }
  // 3. Multi-terminal records.
  if (!mtBuses.empty() && !mtLines.empty() && !mtConverters.empty())
    BuildEPCMultiTerminalDC(c, mtBuses, mtLines, mtConverters);
}

}  // namespace ky
