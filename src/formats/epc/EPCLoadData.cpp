// The "load data" section: one line per load; a load whose ID differs from one at its bus
// only by letter case gets an ID of its own.
#include <cmath>
#include <memory>
#include <stdexcept>

#include "case/PowerSystem.h"
#include "formats/epc/EPCDevices.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/ge/GEDeviceRecords.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

bool IsUpper(char ch) { return ch >= 'A' && ch <= 'Z'; }
bool IsLower(char ch) { return ch >= 'a' && ch <= 'z'; }
// True when both are the same ASCII letter in different case: 'a' and 'A' match, while 'a' and 'a'
// or '1' and '1' do not.
bool CaseOnly(char a, char b) {
  return (IsUpper(a) && IsLower(b) && a - 'A' == b - 'a') || (IsLower(a) && IsUpper(b) && a - 'a' == b - 'A');
}

}  // namespace

// The bus of a name and nominal kV (the name trimmed and compared without case, the kV
// within 0.1 %); null when none.
TBus* FindEPCBusByNameAndKV(TPowerSystem& ps, std::string_view name, double kv) {
  const std::string key = AsciiUpperText(TrimBlankView(name));
  for (TBus* bus : ps.Buses()) {
    const double busKV = bus->GetNomVolt();
    // The zero test comes first because the difference is divided by the bus voltage. For a 138 kV
    // bus, 138.1 is accepted (0.07 %) and 138.2 is not (0.14 %). The first matching bus is
    // returned.
    if (AsciiUpperText(TrimBlankView(bus->GetName())) == key && busKV != 0 && std::fabs(busKV - kv) / busKV < 0.001)
      return bus;
  }
  return nullptr;
}

std::string ResolveLoadIDClash(const TEPCReadContext& c, const TBus& bus, const std::string& fileID,
                               const std::string& existingID) {
  const std::string f(TrimBlankView(fileID));
  const std::string e(TrimBlankView(existingID));
  // A difference of case in either character is enough, but the second is compared just when both
  // IDs have two.
  const bool byCase = !f.empty() && !e.empty() &&
                      (CaseOnly(f[0], e[0]) || (f.size() == 2 && e.size() == 2 && CaseOnly(f[1], e[1])));
  const std::string number = std::to_string(bus.GetBusNum());
  auto text = [](int piece) {
    return TEPCReadContext::Text("KYS_Log_MultipleLoadsFoundWithSameID:" + std::to_string(piece));
  };
  std::string newID = fileID;
  if (byCase) {
    if (f.size() == 1) {
      // A single character is lengthened: "a" becomes "aA".
      newID = f + "A";
    } else {
      auto next = [](char ch) { return ch == 'Z' ? 'A' : static_cast<char>(ch + 1); };
      char first = f[0];
      // '@' comes directly before 'A' in ASCII and here means that no letter has been tried yet.
      char counter = IsUpper(f[0]) ? f[0] : '@';
      bool found = false;
      // The first pass keeps the first character and varies the second; the 26 later ones each
      // move to another first letter. For "AB" the candidates are "AC", "AD" and so on, wrapping
      // after "AZ" to "AA", then "BA" onwards. The search stops at the first ID the bus does not
      // hold, and if all are taken the file's ID stays.
      for (int pass = 0; pass < 27 && !found; ++pass) {
        if (pass > 0) {
          counter = counter == '@' ? 'A' : next(counter);
          first = counter;
        }
        // On the first pass an upper-case second letter is the starting point, so the search goes
        // on from the file's own ID; otherwise it begins at 'A'.
        char letter = pass == 0 && IsUpper(f[1]) ? f[1] : '@';
        for (int k = 0; k < 27; ++k) {
          letter = letter == '@' ? 'A' : next(letter);
          const std::string candidate{first, letter};
          if (!bus.FindLoadWithID(candidate)) {
            newID = candidate;
            found = true;
            break;
          }
        }
      }
    }
    // Comparing without case shows whether a really different ID was found, which decides between
    // the message naming the new ID and the one naming just the file's.
    if (AsciiUpperText(TrimBlankView(newID)) != AsciiUpperText(f))
      c.LogRed(text(1) + UTF8ToWide(number) + text(2) + UTF8ToWide("\"" + newID + "\"") + text(3) +
               UTF8ToWide("\"" + fileID + "\"."));
    else
      c.LogRed(text(1) + UTF8ToWide(number) + text(4) + UTF8ToWide("\"" + fileID + "\"") + text(5));
  } else if (AsciiUpperText(f) == AsciiUpperText(e)) {
    c.LogRed(text(6) + UTF8ToWide(number) + text(7) + UTF8ToWide("\"" + fileID + "\"") + text(5));
  }
  return newID;
}

namespace {

void ReadLoadRecord(TEPCReadContext& c, const TEPCRecord& r) {
  // A "!" marks a value that is not given. In place of the bus number it makes the name and kV
  // identify the bus; as the ID it becomes "1", and as the long ID eight blanks.
  const bool byName = r[0] == "!";
  const std::int32_t number = byName ? -1 : c.Int(r, 0, 0);
  std::string name = c.Text(r, 1, 255);
  if (!name.empty() && name[0] == '!') name.clear();
  const double kv = c.Real(r, 2, -1);
  std::string id = c.Text(r, 3, 2);
  if (TrimBlankView(id) == "!") id = "1";
  std::string longID = c.Text(r, 4, 8);
  if (!longID.empty() && longID[0] == '!') longID = std::string(8, ' ');
  const std::int32_t statusRead = c.Int(r, 6, 1);
  std::array<double, 6> values{};
  // Places 7 to 12 hold MW and Mvar pairs for the constant power, current and impedance parts, in
  // the order the writer uses. 50 MW on a base of 100 is kept as 0.5.
  for (int k = 0; k < 6; ++k) values[static_cast<std::size_t>(k)] = c.Real(r, 7 + k, 0) / c.SBase;
  std::int32_t area = c.NonNegativeInt(r, 13, 0);
  const std::int32_t zone = c.NonNegativeInt(r, 14, 0);
  const std::string dateIn = c.Text(r, 15, 8);
  const std::string dateOut = c.Text(r, 16, 8);
  const std::int32_t project = c.Int(r, 17, 0);
  const std::int32_t normal = c.Int(r, 18, 0);
  const std::int32_t owner = c.NonNegativeInt(r, 19, 0);
  // The filter sees the area as the record gives it. The bus's area replaces a 0 afterwards, so a
  // record without an area is tested with area 0.
  if (c.Options.FilterOn && !c.MeetsFilter(area, zone, owner)) return;
  TBus* bus = byName ? FindEPCBusByNameAndKV(c.Case, name, kv) : c.Case.GetBusByNumber(number);
  if (!bus) return;
  if (area == 0) area = bus->GetAreaNum();
  TBusLoad* load = c.Options.Append ? bus->FindLoadWithID(id) : nullptr;
  // Outside an append a matching load is not updated; the ID is settled first, because the log
  // text, the new load and the later lookup all use it.
  if (!c.Options.Append)
    if (const TBusLoad* existing = bus->FindLoadWithID(id)) id = ResolveLoadIDClash(c, *bus, id, existing->GetID());
  bool flagged = false;
  const std::u16string lead = TEPCReadContext::Text("KYS_Log_LoadTag:1") + UTF8ToWide(std::to_string(bus->GetBusNum())) +
                              TEPCReadContext::Text("KYS_Log_Branchfrombustobushasstatusofbypassedbut:4") +
                              UTF8ToWide(id);
  const auto status = static_cast<std::uint8_t>(CheckEPCStatus(c, lead, statusRead, true, flagged));
  const auto f = [&](std::size_t k) { return static_cast<float>(values[k]); };
  bool created = false;
  if (load) {
    load->SetValues(status, f(0), f(1), f(2), f(3), f(4), f(5), 1, 1);
    load->SetAreaNum(area);
    load->SetZoneNum(zone);
  } else {
    auto* made = new TBusLoad(id, status, bus, area, zone, f(0), f(1), f(2), f(3), f(4), f(5), 1, 1);
    // The bus takes ownership when AddLoad succeeds; on refusal the new load is still ours and is
    // deleted.
    if (!bus->AddLoad(made, false)) delete made;
    created = true;
  }
  // The load is looked up again instead of using the new pointer, which is dangling if the bus
  // refused it.
  load = bus->FindLoadWithID(id);
  if (!load) return;
  // Owner numbers are kept in 16 bits, so 65537 would be stored as 1.
  load->SetOwnerNum(static_cast<std::uint16_t>(owner & 0xFFFF));
  TGELoad& ge = load->EnsureGELoad();
  SetEPCDates(ge, dateIn, dateOut);
  ge.ProjectID = project;
  ge.LongID.Set(longID);
  ge.NormalStatus = static_cast<std::uint8_t>(normal & 0xFF);
  ge.FlaggedForDelete = flagged;
  if (c.Options.Append) ge.ModificationStatus = created ? KyGECreated : KyGEModified;
}

}  // namespace

void ReadEPCLoadData(TEPCReadContext& c, std::string& keyword) {
  keyword.clear();
  TEPCRecord r;
  while (c.NextDataRecord(true, 5, r, keyword, true)) {
    // The try stands inside the loop, so an exception costs one load record and reading goes on
    // with the next.
    try {
      ReadLoadRecord(c, r);
    } catch (const std::exception&) {
      const std::u16string text = GetMsgText("FileIOGE", "KYS_Msg_ReadingLoadDataforBusLoadIgnoredError:1") +
                                  UTF8ToWide(r[0]) +
                                  GetMsgText("FileIOGE", "KYS_Msg_ReadingLoadDataforBusLoadIgnoredError:2");
      c.LogRed(text);
    }
  }
}

void WriteEPCLoadRecords(TEPCWriteContext& c, const std::vector<TBusLoad*>& loads) {
  c.Line("load data  [" + EPCI(static_cast<std::int64_t>(loads.size()), 4) +
         "]           id   long_id_     st      mw      mvar    mw_i    mvar_i  mw_z      mvar_z  ar zone  date_in "
         "date_out pid N own");
  for (const TBusLoad* load : loads) {
    const TBus* bus = load->GetBus();
    if (!bus) continue;
    const TGELoad* ge = load->GetGELoad();
    // MW and Mvar have scale factors of their own, applied alike to the power, current and
    // impedance parts.
    const double p = load->GetMWScale(true);
    const double q = load->GetMvarScale();
    // A load without a GE record still fills every column, with eight blanks for the long ID and
    // fixed dates. An area or zone of 0 is replaced by that of the bus.
    std::string line = EPCI(bus->GetBusNum(), 8) + " " + c.QuotedName(bus->GetName()) + " " +
                       EPCF(bus->GetNomVolt(), 6, 2) + " \"" + EPCFit(EPCStripQuotes(load->GetID()), 2) + "\" \"" +
                       (ge ? ge->LongID.Text() : std::string(8, ' ')) + "\"  : " + EPCI(load->GetLoadStatus(), 2) + " " +
                       EPCS(load->GetSMW() * p, 8, 3) + " " + EPCS(load->GetSMvar() * q, 8, 3) + " " +
                       EPCS(load->GetIMW() * p, 8, 3) + " " + EPCS(load->GetIMvar() * q, 8, 3) + " " +
                       EPCS(load->GetZMW() * p, 8, 3) + " " + EPCS(load->GetZMvar() * q, 8, 3) + " " +
                       EPCI(load->GetAreaNum() != 0 ? load->GetAreaNum() : bus->GetAreaNum(), 3) + " " +
                       EPCI(load->GetZoneNum() != 0 ? load->GetZoneNum() : bus->GetZoneNum(), 4) + " " +
                       EPCI(ge ? ge->DateInNumber() : 400101, 8) + " " + EPCI(ge ? ge->DateOutNumber() : 391231, 8) +
                       " " + EPCI(ge ? ge->ProjectID : 0, 3) + " " + EPCI(ge ? ge->NormalStatus : 0, 1) + " " +
                       EPCI(load->GetOwnerNumber(), 3);
    c.Line(line);
  }
}

void WriteEPCLoadData(TEPCWriteContext& c) {
  std::vector<TBusLoad*> loads;
  for (TBus* bus : c.Case.Buses())
    for (TBusLoad* load : bus->Loads())
      if (load && EPCWriteKeeps(c, *load, bus)) loads.push_back(load);
  WriteEPCLoadRecords(c, loads);
}

std::function<void()> ReadExtraEPCLoadRecord(TEPCExtraFields& f, TPowerSystem& ps, std::int32_t /*revision*/) {
  // The calls on f name no position, so they must stay in the order of the fields, and they all
  // run before the load is looked up.
  const std::int32_t busNumber = f.Int(0);
  const std::string id(TrimBlankView(f.Circuit()));
  // Shared ownership is needed because std::function requires a copyable callable, which a
  // captured unique_ptr would prevent.
  auto ge = std::make_shared<TGELoad>();
  f.Dates(*ge);
  ge->ProjectID = f.Int(0);
  ge->LongID.Set(f.Quoted().substr(0, 8));
  ge->NormalStatus = static_cast<std::uint8_t>(f.Int(1) & 0xFF);
  TBusLoad* load = ps.GetLoadByBusAndID(busNumber, id);
  // An unknown load gives an empty function, which the caller must test for before calling.
  if (!load) return {};
  // The record is attached when the returned function runs, not now, so the load must still exist
  // then. Each run hands over a fresh copy.
  return [load, ge] { load->SetGELoad(std::make_unique<TGELoad>(*ge)); };
}

}  // namespace ky
