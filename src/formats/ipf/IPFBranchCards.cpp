// The branch cards of IPF decks (E equivalent branches, L lines and L+ line shunts, LD DC
// lines, T transformers and TP phase shifters, R regulators, X switched reactances) and the
// folding of DC converter transformers into their DC lines.
#include <algorithm>
#include <cmath>
#include <memory>

#include "case/PowerSystem.h"
#include "formats/ipf/IPFContext.h"
#include "foundation/StringClass.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/OwnerObject.h"

namespace ky {
namespace ipf {

namespace {

// Turns line amps and line-to-line kV into three-phase power; used by AmpsToPU.
constexpr double kSqrt3 = 1.7320508075688772;

// The fields the E, L and T cards share.
struct TTwoBusCard {
  std::string Owner;
  std::string Name1, Name2;
  double KV1 = 138, KV2 = 138;
  std::int32_t Meter = 1;
  // Remembers whether column 19 held a digit at all, because Meter falls back to 1 and that 1
  // could not be told from one given on the card. MeterEnd needs the difference.
  bool MeterGiven = false;
  std::string Circuit;
  std::int16_t Section = 1;
  // In amps on E and L cards, which put it through AmpsToPU, but in MVA on T cards, which only
  // divide it by Base.
  double Rating = 0;
  // The small default keeps a card with a blank reactance field from making a branch of zero
  // impedance.
  double R = 0, X = 0.0001;
  // The meaning depends on the caller: the shunt at bus 1 for an E card, half of the line's total
  // for an L card, the whole value for a T card.
  double G = 0, B = 0;
};

// Reads only the columns that the two-bus cards have in common; each caller reads its own fields
// from the same card afterwards. L+ cards also come through here for their buses and circuit, and
// then read columns 34 to 38 again as Mvar, so the Rating found here means nothing for them.
TTwoBusCard ReadTwoBusCard(TReader& r, std::string_view card) {
  TTwoBusCard c;
  c.Owner = Trimmed(card, 4, 6);
  c.Name1 = Trimmed(card, 7, 14);
  c.KV1 = r.KV(card, 15, 18);
  // The default -1 marks a column without a number; it is turned back into end 1 below, once
  // MeterGiven has been set.
  c.Meter = r.Integer(card, 19, 19, -1);
  c.MeterGiven = c.Meter >= 0;
  if (!c.MeterGiven) c.Meter = 1;
  c.Name2 = Trimmed(card, 20, 27);
  c.KV2 = r.KV(card, 28, 31);
  c.Circuit = Trimmed(card, 32, 32);
  // A blank circuit column becomes "0" so that each card for the same branch looks it up, and
  // creates it, under the same ID.
  if (c.Circuit.empty()) c.Circuit = "0";
  c.Section = static_cast<std::int16_t>(std::clamp(r.Integer(card, 33, 33, 1), 0, 9));
  c.Rating = r.Plain(card, 34, 37, 0);
  c.R = r.Implied(card, 39, 44, 5, 0);
  c.X = r.Implied(card, 45, 50, 5, 0.0001);
  c.G = r.Implied(card, 51, 56, 5, 0);
  c.B = r.Implied(card, 57, 62, 5, 0);
  return c;
}

// The first of "1".."9", "A".."Z" that no other DC line between the two buses carries, in
// either direction; '\0' when every one is taken.
char FreeDCLineID(const TPowerSystem& ownerCase, const TBus* a, const TBus* b, const TDCLine* self) {
  // IDs are tried in order, and the test for "Z" comes after the check of "Z" itself, so the last
  // ID is still offered and the loop is sure to end. The line passed as self does not block its
  // own ID; null means that any line found counts as taken.
  for (std::string id = "1";; id = StringClass::IncrementID(id, 1)) {
    const TDCLine* one = ownerCase.FindDCLine(a->GetBusNum(), b->GetBusNum(), id);
    const TDCLine* two = ownerCase.FindDCLine(b->GetBusNum(), a->GetBusNum(), id);
    if ((!one || one == self) && (!two || two == self)) return id[0];
    if (id == "Z") return '\0';
  }
}

// The result is per unit on the MVA base. For example, 1000 A at 138 kV is 1.732 * 1000 * 138 /
// 1000 = 239 MVA, which on a base of 100 gives 2.39.
double AmpsToPU(double amps, double kV, double base) { return kSqrt3 * amps * kV / 1000 / base; }

// Adds the remark on a line of its own below the text already there, because transformer and
// regulator cards can both reach the same branch. An empty remark changes nothing, so no blank
// line is added.
void AppendMemo(TTRLine& branch, std::string_view remark) {
  if (remark.empty()) return;
  const std::string memo = branch.GetMemo();
  branch.SetMemo(memo.empty() ? std::string(remark) : memo + "\r\n" + std::string(remark));
}

// Replaces the branch's owners with the one given. A number outside 1 to 32767, such as the 0
// passed when the card has no owner, leaves the owner list as it was.
void SetOwner(TTRLine& branch, TPowerSystem& ownerCase, std::int32_t number) {
  if (number <= 0 || number > 32767) return;
  TDeviceOwnerList& owners = branch.EnsureOwnerList();
  owners.Clear();
  owners.Add(ownerCase.FindOrAddOwner(number), 0, 100, number);
}

// Gives the branch transformer data of the fixed type if it has none; existing data is kept, so a
// later card for the same branch does not reset what an earlier one set.
TXFormer& EnsureTransformer(TTRLine& branch) {
  if (!branch.XFData())
    branch.SetXFData(std::make_unique<TXFormer>(KyXFTypeFixed, &branch, nullptr, 0.51, 1.5, 0.51, 1.5, 0.00625, 0, 0));
  return *branch.XFData();
}

}  // namespace

// The metering end not given on the card: 1 when bus 2 belongs to the card's owner.
static std::int32_t MeterEnd(const TTwoBusCard& c, const TBus* bus2, std::int32_t owner) {
  // With column 19 blank, a card of owner 5 whose bus 2 also belongs to owner 5 is metered at end
  // 1; if bus 2 has another owner, it is metered at end 2.
  if (c.MeterGiven || !bus2) return c.Meter;
  return bus2->GetOwnerNum() == owner ? 1 : 2;
}

// The card's two buses and the branch of its circuit between them (null when none); false, the
// card done with, when a bus is missing.
static bool FindCardBranch(TReader& r, const TTwoBusCard& c, TBus*& bus1, TBus*& bus2, TTRLine*& branch) {
  bus1 = r.FindBus(c.Name1, c.KV1);
  bus2 = r.FindBus(c.Name2, c.KV2);
  if (!bus1 || !bus2) {
    // A dotted card with an unknown bus is passed over silently; other cards leave a warning.
    if (!r.Dotted) r.Warn("Buses not found for record: ");
    return false;
  }
  // A null branch is still a success: the callers take it to mean that the branch has yet to be
  // made.
  branch = bus1->FindBranch(bus2, c.Circuit);
  return true;
}

// True when the card ends at the branch it names: a deletion card removes it, and a dotted card
// never replaces one that exists.
static bool CardEndsAtBranch(TReader& r, TTRLine* branch) {
  // The change code is in column 3. A deletion card ends here even when no such branch exists, so
  // it can never go on to create one.
  if (AsciiUpperChar(r.Card.size() > 2 ? r.Card[2] : ' ') == 'D') {
    if (branch) r.Case.DeleteBranch(branch);
    return true;
  }
  return r.Dotted && branch;
}

void TReader::EquivalentBranchCard() {
  const char subtype = Card.size() > 1 ? Card[1] : ' ';
  // These subtypes are only logged; nothing of them enters the case.
  if (subtype == 'D' || subtype == 'M') {
    Log("Skipping the following IPF record because equivalent DC Lines are not allowed.");
    Log(std::string(Card));
    return;
  }
  const TTwoBusCard c = ReadTwoBusCard(*this, Card);
  TBus *bus1 = nullptr, *bus2 = nullptr;
  TTRLine* branch = nullptr;
  if (!FindCardBranch(*this, c, bus1, bus2, branch)) return;
  if (CardEndsAtBranch(*this, branch)) return;
  TOwnerObject* owner = FindOrAddOwner(c.Owner);
  const double thermal = Plain(Card, 81, 84, 0), bottleneck = Plain(Card, 85, 88, 0);
  // A thermal rating above 0.0001 takes the place of the common rating field. The bottleneck
  // rating fills both the second and the third rating.
  const double a = AmpsToPU(thermal > 0.0001 ? thermal : c.Rating, c.KV1, Base);
  const double b = AmpsToPU(bottleneck, c.KV1, Base);
  // The charging is passed as 0 because the card gives a separate shunt for each end; these are
  // attached as line shunts below.
  branch = NewBranch(bus1, bus2, c.Circuit, c.R, c.X, 0, {a, b, b});
  if (!branch) return;
  if (Dotted) branch->SetStatus(0);
  branch->SetSectionNumber(c.Section);
  const std::int32_t ownerNumber = owner ? owner->GetNumber() : 0;
  branch->SetMeteredAtFrom(MeterEnd(c, bus2, ownerNumber) == 1);
  SetOwner(*branch, Case, ownerNumber);
  // Columns 63 to 74 hold the shunt at bus 2, while c.G and c.B belong to bus 1. An end with both
  // values zero gets no line shunt.
  const double g2 = Implied(Card, 63, 68, 5, 0), b2 = Implied(Card, 69, 74, 5, 0);
  if (c.G != 0 || c.B != 0)
    branch->LineShunts().push_back(std::make_unique<TLineShunts>(branch, static_cast<float>(c.G), static_cast<float>(c.B), true, 1, ""));
  if (g2 != 0 || b2 != 0)
    branch->LineShunts().push_back(std::make_unique<TLineShunts>(branch, static_cast<float>(g2), static_cast<float>(b2), false, 1, ""));
  branch->SetMemo(Trimmed(Card, 89, 0));
}

void TReader::LineCard() {
  const char subtype = Card.size() > 1 ? Card[1] : ' ';
  if (subtype == 'M') {
    SkipMultiTerminalDCCard();
    return;
  }
  if (subtype == 'D') {
    DCLineCard();
    return;
  }
  const TTwoBusCard c = ReadTwoBusCard(*this, Card);
  TBus *bus1 = nullptr, *bus2 = nullptr;
  TTRLine* branch = nullptr;
  if (!FindCardBranch(*this, c, bus1, bus2, branch)) return;
  // An L+ card only adds to a line that is already in the case, so the line's own card has to come
  // first; without the line the card is dropped without a message.
  if (subtype == '+') {
    if (!branch) return;
    const double mvar1 = Plain(Card, 34, 38, 0), mvar2 = Plain(Card, 44, 48, 0);
    const std::uint8_t status = Dotted ? 0 : 1;
    // Mvar become per-unit susceptance at nominal voltage: 50 Mvar on a base of 100 is 0.5. A
    // dotted card adds the shunts out of service.
    branch->LineShunts().push_back(std::make_unique<TLineShunts>(branch, 0.F, static_cast<float>(mvar1 / Base), true, status, "1 "));
    branch->LineShunts().push_back(std::make_unique<TLineShunts>(branch, 0.F, static_cast<float>(mvar2 / Base), false, status, "1 "));
    return;
  }
  if (CardEndsAtBranch(*this, branch)) return;
  TOwnerObject* owner = FindOrAddOwner(c.Owner);
  // All three ratings are amps and are converted with the voltage of bus 1.
  const std::array<double, 3> ratings{AmpsToPU(c.Rating, c.KV1, Base), AmpsToPU(Plain(Card, 81, 84, 0), c.KV1, Base),
                                      AmpsToPU(Plain(Card, 85, 88, 0), c.KV1, Base)};
  // The card gives the charging of one end, and the branch holds the total, so it is doubled: 0.05
  // on the card becomes 0.10. The conductance is doubled below for the same reason.
  branch = NewBranch(bus1, bus2, c.Circuit, c.R, c.X, 2 * c.B, ratings);
  if (!branch) return;
  if (Dotted) branch->SetStatus(0);
  branch->SetG(2 * c.G);
  branch->SetLength(Plain(Card, 63, 66, 0));
  branch->SetSectionNumber(c.Section);
  const std::int32_t ownerNumber = owner ? owner->GetNumber() : 0;
  branch->SetMeteredAtFrom(MeterEnd(c, bus2, ownerNumber) == 1);
  SetOwner(*branch, Case, ownerNumber);
  branch->SetMemo(Trimmed(Card, 89, 0));
}

// Builds a two-terminal line from the card and the converter data held in DCBuses, so the DC bus
// records must have been read before. Transformer values are only filled with neutral figures
// here; FoldConverterTransformers replaces them where it finds a converter transformer.
void TReader::DCLineCard() {
  const double power = Implied(Card, 57, 61, 1, 0);
  std::string rectName = Trimmed(Card, 7, 14), invName = Trimmed(Card, 20, 27);
  double rectKV = KV(Card, 15, 18), invKV = KV(Card, 28, 31);
  // The sign of the power gives its direction. With -500 the second bus becomes the rectifier and
  // the setpoint is 500. The names are swapped before the lookups so that both the buses and their
  // converter data follow.
  if (power < 0) {
    std::swap(rectName, invName);
    std::swap(rectKV, invKV);
  }
  TBus* rectifier = FindBus(rectName, rectKV);
  TBus* inverter = FindBus(invName, invKV);
  const auto findDC = [&](const std::string& name, double kV) -> const TDCBus* {
    for (const TDCBus& dc : DCBuses)
      if (dc.Name == name && dc.BaseKV == kV) return &dc;
    return nullptr;
  };
  const TDCBus* rectDC = findDC(rectName, rectKV);
  const TDCBus* invDC = findDC(invName, invKV);
  // Both ends need a bus in the case as well as a DC bus record, and they must differ; otherwise
  // the card is dropped without a message.
  if (!rectifier || !inverter || !rectDC || !invDC || rectifier == inverter) return;
  if (Case.DCLineCount() >= KyMaxDCLines) {
    Warn("The DC line table is full; DC line card dropped: ");
    return;
  }
  // A free one-character circuit between the two buses; the search is bounded.
  const char id = FreeDCLineID(Case, rectifier, inverter, nullptr);
  if (id == '\0') {
    Warn("No free DC line ID is left between the two buses; DC line card dropped: ");
    return;
  }
  auto* line = new TDCLine(rectifier, id, inverter);
  const double volts = Implied(Card, 62, 66, 1, 0);
  line->SetScheduledVoltage(volts);
  line->SetResistance(Implied(Card, 38, 43, 2, 0));
  line->SetCompoundingResistance(line->GetResistance());
  // End 0 is the rectifier and end 1 the inverter, matching the order of the buses in the
  // constructor call above.
  for (int end = 0; end < 2; ++end) {
    const TDCBus& dc = end == 0 ? *rectDC : *invDC;
    line->SetBridges(end, dc.Bridges);
    line->SetCommutatingResistance(end, 0);
    line->SetCommutatingReactance(end, 0.0001);
    // For now this is the voltage of the DC bus record. FoldConverterTransformers uses it to work
    // out the turns ratio before putting the AC bus voltage in its place.
    line->SetBaseAC(end, dc.BaseKV);
    line->SetRatio(end, 1);
  }
  line->SetAngleMax(0, rectDC->AlphaStop);
  line->SetAngleMin(0, rectDC->AlphaMin);
  line->SetAngleMax(1, invDC->AlphaStop);
  // The inverter's minimum angle comes from this card, unlike the other three limits, which come
  // from the DC bus records.
  line->SetAngleMin(1, Implied(Card, 71, 74, 1, 0));
  line->SetSetpointMag(std::fabs(power));
  line->SetSetpointAtRectifier(true);
  line->SetMode(Dotted ? 0 : 1);
  line->SetMeteredEnd(AsciiUpperText(Trimmed(Card, 56, 56)) == "R" ? 'R' : 'I');
  line->SetMemo(Trimmed(Card, 89, 0));
  if (Case.AddDCLine(line, true) == 0) {
    Warn("The DC line could not be added: ");
    return;
  }
}

void TReader::TransformerCard() {
  const bool shifter = Card.size() > 1 && Card[1] == 'P';
  TTwoBusCard c = ReadTwoBusCard(*this, Card);
  const std::int32_t ownerNumber = OwnerNumber(c.Owner);
  double t1 = 1, t2 = 1, shift = 0;
  if (shifter) {
    shift = Implied(Card, 63, 67, 2, 0);
  } else {
    // Taps are given in kV and become ratios to the base voltage of their own side; 241.5 kV on a
    // 230 kV bus is 1.05.
    t1 = Implied(Card, 63, 67, 2, 1.0) / c.KV1;
    t2 = Implied(Card, 68, 72, 2, 1.0) / c.KV2;
    // Also catches the infinity or NaN that a base voltage of zero would give.
    if (!std::isfinite(t1) || !(t1 > 0)) t1 = 1;
    // A tap of 0 at bus 2 would make the ratio infinite: it is read as the nominal tap.
    if (!std::isfinite(t2) || !(t2 > 0)) t2 = 1;
    // The branch has a single tap, t1 / t2, so the tap of bus 2 is moved into it and the impedance
    // must be scaled to match. With t1 = 1 and t2 = 1.05 the tap becomes 0.952 and an X of 0.02
    // becomes 0.02205. Phase shifters keep both taps at 1 and need no scaling.
    c.R *= t2 * t2;
    c.X *= t2 * t2;
  }
  TBus *bus1 = nullptr, *bus2 = nullptr;
  TTRLine* branch = nullptr;
  if (!FindCardBranch(*this, c, bus1, bus2, branch)) return;
  if (CardEndsAtBranch(*this, branch)) return;
  const double override = Plain(Card, 79, 80, 0);
  // Transformer ratings are in MVA, so they need no voltage: 300 on a base of 100 is 3.0. A value
  // in columns 79 and 80 replaces the common rating.
  const std::array<double, 3> ratings{(override > 0.0001 ? override : c.Rating) / Base, Plain(Card, 81, 84, 0) / Base,
                                      Plain(Card, 85, 88, 0) / Base};
  // A branch that already exists is updated in place. Only its first three ratings change; the
  // others are read back first so that they survive.
  if (branch) {
    TBranchRatings all = branch->GetRatings();
    for (std::size_t i = 0; i < ratings.size(); ++i) all[i] = static_cast<float>(ratings[i]);
    branch->SetRatings(all);
    branch->SetR(c.R);
    Notes.NoteBranchResistance(c.R, "line " + std::to_string(LineNumber));
    branch->SetX(c.X);
    branch->SetB(-std::fabs(c.B));
  } else {
    branch = NewBranch(bus1, bus2, c.Circuit, c.R, c.X, c.B, ratings);
    if (!branch) return;
  }
  if (Dotted) branch->SetStatus(0);
  branch->SetG(c.G);
  branch->SetSectionNumber(c.Section);
  branch->SetMeteredAtFrom(MeterEnd(c, bus2, ownerNumber) == 1);
  SetOwner(*branch, Case, ownerNumber);
  // Keeps ownerCount_ at least as high as the owner number used here.
  if (ownerNumber > ownerCount_) ownerCount_ = ownerNumber;
  AppendMemo(*branch, Trimmed(Card, 89, 92));
  EnsureTransformer(*branch);
  if (shifter)
    branch->SetPhase(shift);
  else
    branch->SetTap(t1 / t2);
}

// Adds control data to branches that exist already, so the cards of those branches and of the
// controlled bus must have been read first.
void TReader::RegulatorCard() {
  const char subtype = Card.size() > 1 ? Card[1] : ' ';
  const std::int32_t side = Integer(Card, 19, 19, 0);
  const std::string_view raw1 = Field(Card, 7, 14), raw2 = Field(Card, 20, 27);
  // Column 19 names the tap side: 1 is bus 1, and any other nonzero value is bus 2. When it is
  // blank or 0, the names decide: the tap is at bus 1 if the name of bus 2 sorts before that of
  // bus 1.
  const bool tapAtBus1 = side == 1 || (side == 0 && raw2 < raw1);
  TBus* bus1 = FindBus(raw1, KV(Card, 15, 18));
  TBus* bus2 = FindBus(raw2, KV(Card, 28, 31));
  if (!bus1 || !bus2) {
    if (!Dotted) Warn("Buses not found for record: ");
    return;
  }
  TBus* tapBus = tapAtBus1 ? bus1 : bus2;
  TBus* other = tapAtBus1 ? bus2 : bus1;
  TBus* controlled = FindBus(Field(Card, 34, 41), KV(Card, 42, 45));
  double tapMax = Implied(Card, 46, 50, 2, 0), tapMin = Implied(Card, 51, 55, 2, 0);
  std::int32_t taps = Integer(Card, 56, 57, 0);
  // A count of 0 or 1 would make the step division below divide by zero or a negative number; 101
  // positions give 100 equal steps.
  if (taps <= 1) taps = 101;
  const double first = Plain(Card, 58, 62, 0), second = Plain(Card, 63, 67, 0);
  std::int16_t type = controlled ? KyXFTypeLTC : KyXFTypeFixed;
  double regLow = 0, regHigh = 0;
  bool setRange = controlled != nullptr;
  // Tap limits in kV are divided by this; 1 stands in when the tap bus has no nominal voltage, to
  // avoid a division by zero.
  const double kV = tapBus->GetNomVolt() > 0 ? tapBus->GetNomVolt() : 1;
  switch (subtype) {
    case 'M':
    case 'P':
      // Phase shifter limits are angles, so they are not divided by the voltage as in the other
      // cases.
      type = KyXFTypePhase;
      setRange = true;
      break;
    case 'N':
    case 'Q':
      type = KyXFTypeMvar;
      setRange = true;
      tapMax /= kV;
      tapMin /= kV;
      break;
    default:
      tapMax /= kV;
      tapMin /= kV;
      if (controlled) {
        // The band is centred on the voltage the controlled bus has at this moment: 1.02 gives
        // 1.015 to 1.025. Without a controlled bus the type stays fixed and the regulating range
        // is left alone.
        regLow = controlled->GetVoltPU() - 0.005;
        regHigh = controlled->GetVoltPU() + 0.005;
      }
      break;
  }
  if (subtype == 'M' || subtype == 'N') {
    // M and N give the upper and lower limits directly, the upper one first.
    regLow = second / Base;
    regHigh = first / Base;
  } else if (subtype == 'P' || subtype == 'Q') {
    // P and Q give a schedule and a tolerance: 50 and 10 on a base of 100 become the range 0.4 to
    // 0.6.
    regLow = (first - second) / Base;
    regHigh = (first + second) / Base;
  }
  const std::string remark = Trimmed(Card, 68, 80);
  // The settings go to each parallel branch between the two buses, whatever its circuit, and a
  // plain line among them is made a transformer.
  for (const TConnection& connection : tapBus->Connections()) {
    TTRLine* branch = connection.GetBranch();
    if (!branch || connection.FarBus != other) continue;
    // A dotted card leaves existing transformers alone.
    if (branch->XFData() && Dotted) continue;
    TXFormer& xf = EnsureTransformer(*branch);
    AppendMemo(*branch, remark);
    xf.SetRegBus(controlled);
    xf.SetTapMin(static_cast<float>(tapMin));
    xf.SetTapMax(static_cast<float>(tapMax));
    // There is one step fewer than there are positions: limits of 0.9 and 1.1 with 17 taps give
    // 0.2 / 16 = 0.0125.
    xf.SetTapStep(static_cast<float>((tapMax - tapMin) / (taps - 1)));
    branch->SetXFType(type);
    if (setRange) {
      xf.SetRegMin(static_cast<float>(regLow));
      xf.SetRegMax(static_cast<float>(regHigh));
    }
    xf.SetXFAuto(Dotted ? 0 : 1);
  }
}

void TReader::SwitchedReactanceCard() {
  const std::string name = Trimmed(Card, 7, 14);
  const double kV = KV(Card, 15, 18);
  std::string remoteName = Trimmed(Card, 21, 28);
  if (remoteName.empty()) remoteName = name;
  const double remoteKV = Plain(Card, 29, 32, kV);
  TBus* bus = FindBus(name, kV);
  TBus* remote = FindBus(remoteName, remoteKV);
  if (!bus || !remote) return;
  TSwitchedSHunt* shunt = nullptr;
  // The card has no shunt ID, so it applies to the first shunt of discrete mode at the bus; shunts
  // in other modes are passed over.
  for (TSwitchedSHunt* s : bus->SwitchedShunts())
    if (s->GetControlMode() == KySSModeDiscrete) {
      shunt = s;
      break;
    }
  if (AsciiUpperChar(Card.size() > 2 ? Card[2] : ' ') == 'D') {
    // Taken out of the bus's chain, which owns it, and freed.
    if (shunt && TSwitchedShuntList(*bus).RemoveShunt(shunt)) delete shunt;
    return;
  }
  // As with branches, a dotted card does not change a shunt that exists.
  if (Dotted && shunt) return;
  if (!shunt) {
    std::array<float, 10> mvar{};
    std::array<std::int16_t, 10> steps{};
    steps.fill(1);
    // The bus may hold shunts of other modes, so "1" is used outright only when it has none.
    const std::string id = bus->HasSwitchedShunts() ? bus->GetUniqueSwitchedShuntID("1") : std::string("1");
    shunt = new TSwitchedSHunt(bus, bus, Dotted ? 0 : 1, KySSModeDiscrete, 1, static_cast<float>(bus->GetVoltLimitHigh()),
                               static_cast<float>(bus->GetVoltLimitLow()), 0, mvar, steps, false, id, 1, 0, 0, 0);
    shunt->SetAreaNum(bus->GetAreaNum());
    shunt->SetZoneNum(bus->GetZoneNum());
    TSwitchedShuntList(*bus).AddShunt(shunt);
  }
  // The blocks the card fills (the count follows them, so that none is lost on writing).
  std::vector<TSwitchedShuntBlock> blocks;
  for (int k = 0; k < 8; ++k) {
    // Each block takes six columns, one for the step count and five for the Mvar per step: the
    // first is in 33 to 38, the eighth in 75 to 80, just before the remark at 81.
    const double mvar = Plain(Card, 34 + 6 * k, 38 + 6 * k, 0);
    // Empty blocks are skipped, so the filled ones close up without gaps.
    if (mvar == 0) continue;
    const std::int32_t steps = std::clamp(Integer(Card, 33 + 6 * k, 33 + 6 * k, 1), 0, 9);
    blocks.push_back({static_cast<std::int16_t>(steps), static_cast<float>(mvar / Base)});
  }
  // A card without any block leaves the blocks of an existing shunt unchanged.
  if (!blocks.empty()) shunt->SetBlocks(blocks);
  shunt->SortBlocks();
  const std::string remark = Trimmed(Card, 81, 0);
  if (!remark.empty()) shunt->SetMemo(shunt->GetMemo().empty() ? remark : shunt->GetMemo() + "\r\n" + remark);
}

// Moves each end of a DC line from its converter bus to the AC bus behind the converter
// transformer, carries the transformer's data into the line, and deletes the transformer and the
// converter bus. It needs the DC lines, the transformers and their regulator limits to be in the
// case already. An end without a transformer stays where it is.
void TReader::FoldConverterTransformers() {
  for (int slot = 1; slot <= Case.DCLineCount(); ++slot) {
    TDCLine* line = Case.GetDCLine(slot);
    if (!line) continue;
    for (int end = 0; end < 2; ++end) {
      TBus* dcBus = line->GetTerminal(end);
      if (!dcBus) continue;
      TTRLine* transformer = nullptr;
      for (const TConnection& connection : dcBus->Connections()) {
        TTRLine* branch = connection.GetBranch();
        if (branch && branch->XFData()) {
          transformer = branch;
          break;
        }
      }
      if (!transformer) continue;
      const bool fromSide = transformer->GetFromBus() == dcBus;
      TBus* acBus = fromSide ? transformer->GetToBus() : transformer->GetFromBus();
      // Folding onto the bus at the line's other end would leave both terminals on one bus, so
      // this end is skipped.
      if (!acBus || acBus == line->GetTerminal(1 - end)) continue;
      const TXFormer& xf = *transformer->XFData();
      const double ratio = transformer->GetTap();
      line->SetTapBase(end, 1.0);
      line->SetTap(end, fromSide ? 1.0 : ratio);
      line->SetTapMax(end, xf.GetTapMax());
      line->SetTapMin(end, xf.GetTapMin());
      line->SetTapStep(end, xf.GetTapStep());
      const double dcKV = dcBus->GetNomVolt();
      const double bridges = line->GetBridges(end);
      // Per-unit impedance becomes ohms on the DC bus voltage, times the number of bridges. For X
      // = 0.02 at 200 kV, base 100 and 2 bridges: 200 * 200 * 0.02 / 100 * 2 = 16 ohms.
      line->SetCommutatingResistance(end, dcKV * dcKV * transformer->GetR() / Base * bridges);
      line->SetCommutatingReactance(end, dcKV * dcKV * transformer->GetX() / Base * bridges);
      const double acKV = acBus->GetNomVolt();
      // Must be worked out before SetBaseAC below overwrites the converter-side voltage: 100 kV
      // against an AC bus of 230 kV gives 0.435. A ratio under 0.01 is taken as 1.
      const double turns = acKV > 0 ? line->GetBaseAC(end) / acKV : 1;
      line->SetRatio(end, turns < 0.01 ? 1 : turns);
      line->SetBaseAC(end, acKV);
      // Logged before the deletions below, since the text is made from the transformer and the DC
      // bus.
      Log("Converter transformer " + transformer->whoAmI(4, 0) + " and DC bus " + dcBus->GetNameNomVoltText() +
          " folded into DC line " + line->whoAmI(4, 0));
      TBus* far = line->GetTerminal(1 - end);
      // The line is detached from the converter bus and tied to the AC bus before anything is
      // deleted, so the bus that goes no longer carries it.
      dcBus->RemoveConnection(line);
      acBus->AddConnection(KyConnectionDCLine, far, line);
      line->SetTerminals(end == 0 ? acBus : far, end == 0 ? far : acBus);
      Case.DeleteBranch(transformer);
      // The reader has to drop its own record of the bus before the bus is deleted, or later
      // lookups could return a dead pointer.
      ForgetBus(dcBus);
      Case.DeleteBus(dcBus);
    }
    // The first free one-character ID between the line's new buses.
    TBus* rectifier = line->GetRectifierBus();
    TBus* inverter = line->GetInverterBus();
    if (rectifier && inverter) {
      // The ID was chosen for the old pair of buses and may clash between the new ones, so it is
      // chosen again. If none is free, the line keeps the ID it has.
      const char id = FreeDCLineID(Case, rectifier, inverter, line);
      if (id != '\0') line->SetCircuitID(id);
    }
  }
}

}  // namespace ipf
}  // namespace ky
