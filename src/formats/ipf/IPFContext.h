// The state of one reading of IPF cards and the field conversions every card reader uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/CaseFormats.h"
#include "formats/ipf/IPFFormat.h"

namespace ky {

class TArea;
class TBus;
class TOwnerObject;
class TTRLine;
class TZone;

namespace ipf {

// ---- Card fields (columns from 1, both ends included; B 0: to the end of the line) ----

std::string_view Field(std::string_view card, int a, int b);
std::string Trimmed(std::string_view card, int a, int b);
// A number written with '.' (blanks around it allowed); Default when blank or not a number.
double Plain(std::string_view card, int a, int b, double def);
// A field of D implied decimals: without a '.' the number is divided by 10^D.
double Implied(std::string_view card, int a, int b, int decimals, double def);
// An integer; leading blanks skipped, anything after the digits fails (Default).
std::int32_t Integer(std::string_view card, int a, int b, std::int32_t def);
// A base kV field (138 when blank or not a number).
inline double KV(std::string_view card, int a, int b) { return Plain(card, a, b, 138.0); }

// A default voltage band by base kV and zone; the case holds a limit set of its name.
struct TLimitGroup {
  const char* Name;
  double KVLow;
  double KVHigh;
  std::vector<std::string> Zones;
  float High;
  float Low;
  double DefaultVolt;
  // 1-based limit group of the case's set.
  int Group = 0;
};

// The DC bus of a BD card, for the DC line cards.
struct TDCBus {
  std::string Name;
  double BaseKV = 0;
  std::int16_t Bridges = 2;
  double AlphaMin = 0;
  double AlphaStop = 0;
};

struct TAreaSlack {
  TArea* Area = nullptr;
  std::string BusName;
  double BusKV = 0;
};

class TReader {
 public:
  TReader(TFileStringList& lines, TPowerSystem& ownerCase, IKyLogSink* log, TIPFReadResult& result);
  void Run();

  // ---- Shared by the card readers ----
  TPowerSystem& Case;
  TIPFReadResult& Result;
  // The card in hand and its 1-based line in the file.
  std::string_view Card;
  std::int32_t LineNumber = 0;
  // The values the case holds otherwise than the file gives them, said when the cards are read.
  TReadValueNotes Notes;
  bool Dotted = false;
  double Base = 100;

  // The number fields of the card in hand, as the free functions above read them; a field
  // that is neither blank nor a number notes FieldError (the file, the line, the card type
  // and the columns), which ends the read.
  double Plain(std::string_view card, int a, int b, double def);
  double Implied(std::string_view card, int a, int b, int decimals, double def);
  std::int32_t Integer(std::string_view card, int a, int b, std::int32_t def);
  double KV(std::string_view card, int a, int b) { return Plain(card, a, b, 138.0); }
  std::string FieldError;

  void Log(const std::string& text);
  // A line about the card in hand: the text, the card and where it stands.
  void Warn(const std::string& text);
  TBus* FindBus(std::string_view name, double kV) const;
  // A multi-terminal DC card (BM, LM), which decks are read without: said, and counted as a
  // card not read, so that the read says it is incomplete.
  void SkipMultiTerminalDCCard();
  // A unit of a BG card whose remote bus no card read so far gives: resolved once every bus
  // card is read (a deck may give the remote bus after the unit's card).
  struct TPendingRemote {
    TGen* Gen = nullptr;
    std::string Name;
    double KV = 0;
    std::string KVColumns;
    std::string Card;
    std::int32_t Line = 0;
  };
  std::vector<TPendingRemote> PendingRemotes;
  TZone* FindOrAddZone(std::string_view code);
  TOwnerObject* FindOrAddOwner(std::string_view code);
  // The number the owner code names, without making an owner (a free number when none).
  std::int32_t OwnerNumber(std::string_view code);
  TArea* AddArea(std::string_view name, double interchange);
  TBus* NewBus(std::string_view name, double kV, TZone* zone, TOwnerObject* owner, std::string_view memo);
  void ForgetBus(TBus* bus);
  const TLimitGroup* FindLimitGroup(std::string_view zone, double kV) const;
  TTRLine* NewBranch(TBus* from, TBus* to, std::string_view circuit, double r, double x, double b,
                     const std::array<double, 3>& ratings);

  // The area number of each zone (that of its area card, else of the "Unknown" area).
  std::int32_t AreaOfZone(const TZone* zone) const;
  void SetZoneArea(TZone* zone, std::int32_t area);

  std::vector<TDCBus> DCBuses;
  std::vector<TAreaSlack> AreaSlacks;
  TArea* UnknownArea = nullptr;

  // Card readers (IPFBusCards.cpp, IPFBranchCards.cpp).
  void BusCard();
  void ContinuationCard();
  void EquivalentBranchCard();
  void LineCard();
  void DCLineCard();
  void TransformerCard();
  void RegulatorCard();
  void SwitchedReactanceCard();
  void FoldConverterTransformers();

 private:
  void MVABaseCard();
  void AreaCard();
  void InterchangeCard();
  void PercentChangeCard();
  void Finish();
  void ResolvePendingRemotes();
  void SpreadVoltages();
  void SetAreaSlacks();
  void ShareRemoteRegulation();
  void SplitUnknownArea();
  void BuildLimitGroups();
  // Notes FieldError when the field holds something that is no number.
  void CheckNumber(std::string_view card, int a, int b, bool integer);

  TFileStringList& lines_;
  IKyLogSink* log_;
  std::int32_t areaCount_ = 0;
  std::int32_t zoneCount_ = 0;
  std::int32_t ownerCount_ = 0;
  std::int32_t busCount_ = 0;
  std::vector<TLimitGroup> limitGroups_;
  // Buses by upper-cased trimmed name.
  std::unordered_map<std::string, std::vector<TBus*>> names_;
  std::unordered_map<const TZone*, std::int32_t> zoneAreas_;
  // Zones made for codes no zone of the case had (a blank code among them).
  std::unordered_map<std::string, TZone*> zoneCodes_;
};

}  // namespace ipf
}  // namespace ky
