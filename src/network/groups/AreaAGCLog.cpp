/*
 * Turns AGC events of areas and islands into coloured log lines. Each writer first asks whether
 * AGC messages are on, then builds its wide text from captions of the "AreaUnit" caption unit. The
 * two writers for missing control join the message and its follow-up into one counted line while
 * lines are being collected, and otherwise write them as separate lines. The writer for a moved
 * slack bus hands its line to the counted log without asking whether lines are being collected.
 */
#include "network/groups/AreaAGCLog.h"

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/ElementUnitHelpers.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// The solution options' log kind of AGC messages.
constexpr int kAGCMessages = 0;

struct TReasonLine {
  const char* Key;
  TKyCountedKind Kind;
  // The island slack takes up the area's change: the full log says so in a line of its own.
  bool SlackTakesUp;
};

// The reason's numeric value is the index into the table, so the rows must stand in the order of
// TAreaWithoutACE: SlackIsland has the value 2 and picks the third row. A new reason needs a row
// at the matching place, since the index is not checked against the table's size.
const TReasonLine& LineOf(TAreaWithoutACE reason) {
  static const TReasonLine lines[] = {
      {"KYS_Log_NoACEBecauseAreaIsEmpty", {"AGCNoACEEmpty", u"areas without ACE control: the area is empty"}, false},
      {"KYS_Log_NoACEBecauseTherearenocontrollableAGCYESPart",
       {"AGCNoACENoParticipation",
        u"areas without ACE control: no controllable generators with AGC and participation factors; the island "
        u"slack takes up their change"},
       true},
      {"KYS_Log_NoACEBecauseItHasTheSlackBusAndOtherAreas",
       {"AGCNoACESlackIsland",
        u"areas without ACE control: they hold the island slack bus and other areas of the island cannot control"},
       false},
      {"KYS_Log_NoACEBecauseTheselectedinjectiongroupdoesnot",
       {"AGCNoACENoGroup",
        u"areas without ACE control: the selected injection group does not exist; AGC is set off and the island "
        u"slack takes up their change"},
       true},
      {"KYS_Log_NoACEBecauseIthasnoelementsavailableforpart",
       {"AGCNoACENoElements",
        u"areas without ACE control: no elements available for participation; the island slack takes up their "
        u"change"},
       true},
      {"KYS_Log_NoACEBecauseAreaSlackGensAreAtTheirLimits",
       {"AGCNoACESlackAtLimits",
        u"areas without ACE control: the AGC generators at their area slack bus are at their MW limits; the island "
        u"slack takes up the rest of their change"},
       true},
  };
  return lines[static_cast<int>(reason)];
}

WideString AreaUnitText(const char* key) { return GetLogText("AreaUnit", key); }

WideString Subject(const TArea& area) { return UTF8ToWide("area " + TrimCopy(area.GetName())); }

// The option is stored as a "disable" switch, hence the negation.
bool On() { return !TTesSolutionOptions::getLogDisableLogging(kAGCMessages); }

}  // namespace

void LogAreaWithoutACE(const TArea& area, TAreaWithoutACE reason) {
  if (!On()) return;
  const TReasonLine& line = LineOf(reason);
  const std::int32_t color = TTesSolutionOptions::getLogColorLogging(kAGCMessages);
  // NoACEControlText works on UTF-8 text, so the wide caption is converted on the way in and the
  // finished sentence on the way back.
  const WideString text = UTF8ToWide(area.NoACEControlText(WideToUTF8(AreaUnitText(line.Key))));
  // An empty follow-up marks a reason without a second line; both ways of writing below test for
  // it, so no stray "; " or blank line appears.
  const WideString then = line.SlackTakesUp ? AreaUnitText("KYS_Log_Allchangeingenerationloadandlossesinthisareawillbe")
                                            : WideString();
  // Counted, an area met once keeps both lines as one.
  if (CountedLogCollecting()) {
    AddCountedMessageToLog(line.Kind, Subject(area), then.empty() ? text : text + u"; " + then, color);
    return;
  }
  AddColoredMessageToLog(text, color, false);
  if (!then.empty()) AddColoredMessageToLog(then, color, false);
}

// Builds one subject for the island and uses it twice: as the name listed in the counted line, and
// inside the sentence itself in place of the general word.
void LogIslandWithoutAGC(const TIsland& island) {
  if (!On()) return;
  static constexpr TKyCountedKind kIsland{
      "AGCIslandWithoutAGC",
      u"islands without controllable AGC units with participation factors: their slack takes up their change"};
  const std::int32_t color = TTesSolutionOptions::getLogColorLogging(kAGCMessages);
  // An island without a slack bus yet goes by its first bus (or its number): a counted line
  // never names an island by an empty text.
  const TBus* named = island.SlackBus ? island.SlackBus : (island.Buses.empty() ? nullptr : island.Buses.front());
  const WideString subject = UTF8ToWide(named ? "island at bus " + std::to_string(named->GetBusNum())
                                              : "island " + std::to_string(island.IslandKey));
  // The sentence is kept as two caption parts. They are joined before the search below, so the
  // word is found whichever part holds it.
  const WideString text = AreaUnitText("KYS_Log_WarningIslandtherearenocontrollableAGCYESPartFactg:1") +
                          AreaUnitText("KYS_Log_WarningIslandtherearenocontrollableAGCYESPartFactg:2");
  const WideString then = AreaUnitText("KYS_Log_Allchangeingenerationloadandlossesinthisislandwill");
  // The line names its island ("Warning: island at bus 7098: there are ..."), also when it
  // stands for a counted kind met once.
  WideString line = text;
  // Replaces just the first "island" (6 characters) by the subject. A caption without that exact
  // lower-case word is left as it is, and the message then goes out without naming the island.
  if (const std::size_t at = line.find(u"island"); at != WideString::npos) line.replace(at, 6, subject);
  if (CountedLogCollecting()) {
    AddCountedMessageToLog(kIsland, subject, line + u"; " + then, color);
    return;
  }
  AddColoredMessageToLog(line, color, false);
  AddColoredMessageToLog(then, color, false);
}

// The amount is converted from per unit for display: 0.25 on a display base of 100 is written as
// 25, followed by kW when the power unit multiplier is 1000 and by MW otherwise. An area without a
// slack bus gets an empty text in the bus's place.
void LogAreaSlackMoved(const TArea& area, double moved) {
  if (!On()) return;
  const TBus* slack = area.GetSlackBus();
  const std::string text = WideToUTF8(AreaUnitText("KYS_Log_AGCchangedareaslackbusgenbyMW:1")) + TrimCopy(area.GetName()) +
                           WideToUTF8(AreaUnitText("KYS_Log_AGCchangedareaslackbusgenbyMW:2")) +
                           (slack ? slack->whoAmI(getBusIdentifierStyle(), 0) : std::string()) +
                           WideToUTF8(AreaUnitText("KYS_Log_AGCchangedareaslackbusgenbyMW:3")) +
                           FormatRealWithDecimals(7, 1, moved * GetDisplaySBase()) +
                           (PowerUnitMultiplier() == 1000 ? " kW" : " MW");
  static constexpr TKyCountedKind kMoved{"AGCSlackMoved", u"areas whose AGC moved their slack bus generation"};
  AddCountedMessageToLog(kMoved, Subject(area), UTF8ToWide(text), TTesSolutionOptions::getLogColorLogging(kAGCMessages));
}

}  // namespace ky
