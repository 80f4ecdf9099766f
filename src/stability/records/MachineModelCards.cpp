// The BPA cards of the synchronous machines: the MC card of GENCLS, the M and MF cards of
// the GENSAL line. Columns are 1-based; a field with n implied decimals holds an integer
// count of 10^-n when it has no decimal separator.
//
// MC / MF card: 4-11 bus name, 12-15 base kV, 16 ID, 17-22 kinetic energy (MW s), 29-32
// the card's MVA base, 33-36 Ra (4), 37-41 Xdp (4); the MF card goes on with 42-46 Xqp (4),
// 47-51 Xd (4), 52-56 Xq (4), 57-60 Tdop (2), 61-63 Tqop (2), 64-68 Xl (4), 69-73 S(1.0) (4),
// 74-77 S(1.2) (3); 78-80 D (2).
// M card: 17-21 MVA base, 23-25 factor (2), 31-32 code, 38-42 Xdpp (4), 43-47 the same
// value, 48-51 Tdopp (4), 52-55 Tqopp (4).
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "stability/records/MachineModels.h"
#include "stability/records/TSRecordParts.h"
#include "stability/records/TSSolution.h"

namespace ky {

namespace {

using TLevel = TGENCLSMachineModel::TLevel;
using MachineModelCardsV = TTSSynchValues;

bool IsGENSALLine(TLevel level) { return level != TLevel::GENCLS; }

double Implied(const std::string& card, int start, int width, int decimals) {
  return TSCardNumber(card, start, width, decimals);
}

// The number fields of the cards (start column, width).
struct TCardSpan {
  int Start;
  int Width;
};
constexpr TCardSpan kMCFields[] = {{17, 6}, {29, 4}, {33, 4}, {37, 5}, {78, 3}};
constexpr TCardSpan kMFFields[] = {{17, 6}, {29, 4}, {33, 4}, {37, 5}, {42, 5}, {47, 5}, {52, 5},
                                   {57, 4}, {61, 3}, {64, 5}, {69, 5}, {74, 4}, {78, 3}};
constexpr TCardSpan kMFields[] = {{23, 3}, {38, 5}, {48, 4}, {52, 4}};

// False with the reason when a number field of the card holds no number: such a card is
// refused as a whole rather than read with that value as 0.
template <std::size_t N>
bool CardNumbersRead(const std::string& card, const char* name, const TCardSpan (&fields)[N], std::string& errorText) {
  for (const TCardSpan& f : fields) {
    errorText = TSCardNumberError(card, name, f.Start, f.Width);
    if (!errorText.empty()) return false;
  }
  return true;
}

// A number in exactly Width columns: as many decimals as fit, no leading zero, trailing
// zeros of the fraction blanked, blanks for a value too small to show.
std::string MachineModelCardsCardNumber(int width, double value) { return TSCardNumberText(width, value); }

// Columns 4-16: bus name (8), base kV (4), ID (1).
std::string KeyColumns(const TGen* gen) {
  const std::string id(TrimBlankView(gen ? gen->GetID() : std::string()));
  return TSCardBusColumns(gen) + LeftJustifyText(id.substr(0, 1), 1);
}

}  // namespace

bool TGENCLSMachineModel::ReadBPAMachineCard(const std::string& card, bool setGeneratorMVABase,
                                             std::string& errorText) {
  TGen* gen = GetGen();
  double m = MachineMVABase();
  if (!gen || m <= 0) {
    errorText = "the machine card has no generator with an MVA base to put its values on";
    return false;
  }
  const bool gensal = IsGENSALLine(Level());
  if (gensal ? !CardNumbersRead(card, "MF", kMFFields, errorText) : !CardNumbersRead(card, "MC", kMCFields, errorText))
    return false;
  const double c = TSCardNumberDef(card, 29, 4, GetDisplaySBase());
  // The card's values are on its MVA base: a base of 0 or less gives no ratio.
  if (!(c > 0) || !std::isfinite(c)) {
    errorText = "the machine card's MVA base (columns 29-32) is not above 0";
    return false;
  }
  if (setGeneratorMVABase) {
    gen->SetMVABase(static_cast<float>(c));
    m = c;
  }
  const double r = m / c;
  MachineModelCardsV& v = values_;
  v.H = static_cast<float>(TSCardNumber(card, 17, 6, 0) / m);
  v.Ra = static_cast<float>(Implied(card, 33, 4, 4) * r);
  v.Xdp = static_cast<float>(Implied(card, 37, 5, 4) * r);
  v.D = static_cast<float>(Implied(card, 78, 3, 2));
  if (!gensal) return true;
  v.Xqp = static_cast<float>(Implied(card, 42, 5, 4) * r);
  v.Xd = static_cast<float>(Implied(card, 47, 5, 4) * r);
  v.Xq = static_cast<float>(Implied(card, 52, 5, 4) * r);
  v.Tdop = static_cast<float>(Implied(card, 57, 4, 2));
  v.Tqop = static_cast<float>(Implied(card, 61, 3, 2));
  v.Xl = static_cast<float>(Implied(card, 64, 5, 4) * r);
  v.S10 = static_cast<float>(Implied(card, 69, 5, 4));
  v.S12 = static_cast<float>(Implied(card, 74, 4, 3));
  return true;
}

bool TGENCLSMachineModel::ReadBPAMCard(const std::string& card, std::string& errorText) {
  if (!IsGENSALLine(Level())) {
    errorText = "GENCLS takes no M card";
    return false;
  }
  if (!CardNumbersRead(card, "M", kMFields, errorText)) return false;
  MachineModelCardsV& v = values_;
  v.MCardFactor = static_cast<float>(Implied(card, 23, 3, 2));
  v.MCardCode = TSCardColumns(card, 31, 2);
  v.Xdpp = static_cast<float>(Implied(card, 38, 5, 4));
  v.Tdopp = static_cast<float>(Implied(card, 48, 4, 4));
  v.Tqopp = static_cast<float>(Implied(card, 52, 4, 4));
  return true;
}

std::string TGENCLSMachineModel::BPAMachineCardText() const {
  const TGen* gen = GetGen();
  const double m = MachineMVABase();
  const double b = GetSystem() ? GetSystem()->TSSolution().BaseForDisplay(this) : m;
  const double scale = m != 0 ? b / m : 1.0;
  const MachineModelCardsV& v = values_;
  std::string text = " " + KeyColumns(gen);
  text += MachineModelCardsCardNumber(6, m * v.H);
  text += std::string(6, ' ');
  text += MachineModelCardsCardNumber(4, b);
  text += MachineModelCardsCardNumber(4, v.Ra * scale);
  text += MachineModelCardsCardNumber(5, v.Xdp * scale);
  if (IsGENSALLine(Level())) {
    text += MachineModelCardsCardNumber(5, v.Xqp * scale);
    text += MachineModelCardsCardNumber(5, v.Xd * scale);
    text += MachineModelCardsCardNumber(5, v.Xq * scale);
    text += MachineModelCardsCardNumber(4, v.Tdop);
    text += MachineModelCardsCardNumber(3, v.Tqop);
    text += MachineModelCardsCardNumber(5, v.Xl * scale);
    text += MachineModelCardsCardNumber(5, v.S10);
    text += MachineModelCardsCardNumber(4, v.S12);
  } else {
    // The MC card's reader takes D from columns 78-80 too.
    text += std::string(36, ' ');
  }
  text += MachineModelCardsCardNumber(3, v.D);
  return text;
}

std::string TGENCLSMachineModel::BPAMCardText() const {
  const TGen* gen = GetGen();
  const double m = MachineMVABase();
  const double b = GetSystem() ? GetSystem()->TSSolution().BaseForDisplay(this) : m;
  const double scale = m != 0 ? b / m : 1.0;
  const MachineModelCardsV& v = values_;
  std::string text = "M  " + KeyColumns(gen);
  text += MachineModelCardsCardNumber(5, m);
  text += ' ';
  text += MachineModelCardsCardNumber(3, v.MCardFactor);
  text += std::string(5, ' ');
  text += LeftJustifyText(v.MCardCode.substr(0, 2), 2);
  text += std::string(5, ' ');
  text += MachineModelCardsCardNumber(5, v.Xdpp * scale);
  text += MachineModelCardsCardNumber(5, v.Xdpp * scale);
  text += MachineModelCardsCardNumber(4, v.Tdopp);
  text += MachineModelCardsCardNumber(4, v.Tqopp);
  return text;
}

int TGENCLSMachineModel::WriteBPACards(std::vector<std::string>& lines) const {
  if (!IsGENSALLine(Level())) {
    lines.push_back("MC" + BPAMachineCardText());
    return 1;
  }
  lines.push_back(BPAMCardText());
  lines.push_back("MF" + BPAMachineCardText());
  return 2;
}

}  // namespace ky
