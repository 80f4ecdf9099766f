// The case information object (see CaseInformation.h).
#include "case/tools/CaseInformation.h"

#include <cmath>

#include "case/PowerSystem.h"
#include "case/tools/DefaultDrawingSQL.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "network/dc/MultiTerminalDC.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

namespace case_information_field {
inline constexpr std::uint16_t BusNum = 1;
inline constexpr std::uint16_t AreaNum = 33;
inline constexpr std::uint16_t ZoneNum = 36;
inline constexpr std::uint16_t BGLossMW = 48;
inline constexpr std::uint16_t BGLossMVR = 49;
inline constexpr std::uint16_t LoadMW = 71;
inline constexpr std::uint16_t LoadMVR = 72;
inline constexpr std::uint16_t SSAMVR = 83;
inline constexpr std::uint16_t GenMW = 93;
inline constexpr std::uint16_t GenMVR = 96;
inline constexpr std::uint16_t IntNum = 352;
inline constexpr std::uint16_t BGPosSpinReserve = 418;
inline constexpr std::uint16_t BGNegSpinReserve = 419;
inline constexpr std::uint16_t SubNum = 453;
inline constexpr std::uint16_t MTDCNum = 564;
inline constexpr std::uint16_t BusSlack = 651;
inline constexpr std::uint16_t SSAMW = 958;
inline constexpr std::uint16_t kyDocLocalPath = 996;
inline constexpr std::uint16_t BGNIslands = 1357;
inline constexpr std::uint16_t GenNum = 1499;
inline constexpr std::uint16_t BusLoadNum = 1500;
inline constexpr std::uint16_t SSNum = 1501;
inline constexpr std::uint16_t BranchNum = 1502;
inline constexpr std::uint16_t DCLineNum = 1503;
inline constexpr std::uint16_t InjGrpNum = 1504;
}  // namespace case_information_field

using V = TKyFieldValueType;
constexpr int kNeverChanged = KyAuthorityNever;

bool IsCount(std::uint16_t f) {
  switch (f) {
    case case_information_field::BusNum: case case_information_field::AreaNum: case case_information_field::ZoneNum: case case_information_field::IntNum: case case_information_field::SubNum:
    case case_information_field::MTDCNum: case case_information_field::BGNIslands: case case_information_field::GenNum: case case_information_field::BusLoadNum: case case_information_field::SSNum:
    case case_information_field::BranchNum: case case_information_field::DCLineNum: case case_information_field::InjGrpNum:
      return true;
    default: return false;
  }
}

class TCaseInformationClass : public TNamedObjectClass {
 public:
  using TNamedObjectClass::TNamedObjectClass;
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override { return {&TKyCaseHeader::StaticClass()}; }
};

}  // namespace

const TKyObjectClass& TKyCaseHeader::StaticClass() {
  static const TKySubDataBlockClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TKyCaseHeader";
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TKyCaseInformation::StaticClass() {
  static const TCaseInformationClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TKyCaseInformation";
        for (const std::uint16_t f :
             {case_information_field::BusNum, case_information_field::AreaNum, case_information_field::ZoneNum, case_information_field::BGLossMW, case_information_field::BGLossMVR, case_information_field::SSAMW,
              case_information_field::SSAMVR, case_information_field::IntNum, case_information_field::BGPosSpinReserve, case_information_field::BGNegSpinReserve, case_information_field::SubNum,
              case_information_field::MTDCNum, case_information_field::BusSlack, case_information_field::kyDocLocalPath, case_information_field::BGNIslands, case_information_field::GenNum,
              case_information_field::BusLoadNum, case_information_field::SSNum, case_information_field::DCLineNum, case_information_field::InjGrpNum})
          spec.Fields.push_back(ElementFieldRow(f, IsCount(f) ? V::Integer : f == case_information_field::BusSlack ||
                                                                                 f == case_information_field::kyDocLocalPath
                                                                             ? V::Text
                                                                             : V::Real,
                                                0, kNeverChanged));
        for (const std::uint16_t f : {case_information_field::LoadMW, case_information_field::LoadMVR, case_information_field::GenMW, case_information_field::GenMVR})
          spec.Fields.push_back(ElementFieldRow(f, V::Real, 1, kNeverChanged));
        spec.Fields.push_back(ElementFieldRow(case_information_field::BranchNum, V::Integer, 7, kNeverChanged));
        return spec;
      }(),
      "KyCaseInformation", u"Ky Case Information", u"Case Information");
  return cls;
}

TKyCaseInformation::TKyCaseInformation(TPowerSystem* ps) : case_(ps), header_(std::make_unique<TKyCaseHeader>()) {}

TKyCaseInformation::~TKyCaseInformation() = default;

std::string TKyCaseInformation::GetCaseDescriptionText(const std::string& separator) const {
  std::string text;
  if (!header_) return text;
  for (std::size_t k = 0; k < header_->Lines.size(); ++k) {
    if (k > 0) text += separator;
    text += header_->Lines[k];
  }
  return text;
}

long double TKyCaseInformation::SGGetValue(std::uint16_t fieldType, int location, int /*mode*/, bool& valid) const {
  valid = Class().FindFieldDef(fieldType) != nullptr && fieldType != case_information_field::BusSlack &&
          fieldType != case_information_field::kyDocLocalPath;
  if (!valid || !case_) return 0;
  TPowerSystem& ps = *case_;
  const int view = ps.GetModelMode();
  const bool dc = TPowerSystem::UseDCApprox();
  const double base = GetDisplaySBase();
  switch (fieldType) {
    case case_information_field::BusNum: return static_cast<long double>(ps.Buses().size());
    case case_information_field::AreaNum: return static_cast<long double>(ps.Areas().size());
    case case_information_field::ZoneNum: return static_cast<long double>(ps.Zones().size());
    case case_information_field::IntNum: return static_cast<long double>(ps.Interfaces().size());
    case case_information_field::SubNum: return ps.Substations().Count();
    case case_information_field::MTDCNum: return static_cast<long double>(ps.MTDCRecords().Count());
    case case_information_field::BGNIslands: return ps.CountIslands();
    case case_information_field::GenNum: return static_cast<long double>(ps.Gens().size());
    case case_information_field::BusLoadNum: return ps.CountLoads();
    case case_information_field::SSNum: return ps.CountSwitchedShunts();
    case case_information_field::DCLineNum: return ps.DCLineCount();
    case case_information_field::InjGrpNum: return static_cast<long double>(ps.InjectionGroups().size());
    case case_information_field::BranchNum: return ps.CountBranchesOfType(location == 0 ? 8 : location);
    case case_information_field::BGLossMW:
    case case_information_field::BGLossMVR: {
      double sum = 0;
      for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
        if (b->IsOpen()) continue;
        if (fieldType == case_information_field::BGLossMW)
          sum += b->GetMWAtBusOf(view, b->GetFromBus()) + b->GetMWAtBusOf(view, b->GetToBus());
        else
          sum += b->GetMvarAtBusOf(view, b->GetFromBus()) + b->GetMvarAtBusOf(view, b->GetToBus());
      }
      return sum * base;
    }
    case case_information_field::LoadMW:
    case case_information_field::LoadMVR: {
      double sum = 0;
      const int part = fieldType == case_information_field::LoadMW ? 1 : 2;
      for (const TBus* bus : ps.Buses())
        for (const TBusLoad* load : bus->Loads()) {
          const double value = load->GetPowerOf(view, part, dc);
          if (location == 1) {
            // The loads whose MW is negative.
            if (load->GetPowerOf(view, 1, dc) < 0) sum += value;
          } else {
            sum += value;
          }
        }
      return sum * base;
    }
    case case_information_field::GenMW:
    case case_information_field::GenMVR: {
      double sum = 0;
      for (const TGen* gen : ps.Gens()) {
        if (!gen->IsOnlineOf(view)) continue;
        const double value = fieldType == case_information_field::GenMW ? gen->GetMWOf(view) : gen->GetMvarOf(view);
        if (location == 1 && gen->GetMWOf(view) >= 0) continue;
        sum += value;
      }
      return sum * base;
    }
    case case_information_field::SSAMW:
    case case_information_field::SSAMVR: {
      double sum = 0;
      for (const TBus* bus : ps.Buses())
        for (const TSwitchedSHunt* shunt : bus->SwitchedShunts())
          sum += fieldType == case_information_field::SSAMW ? shunt->GetActualMW() : shunt->GetActualMvar();
      return sum * base;
    }
    case case_information_field::BGPosSpinReserve:
    case case_information_field::BGNegSpinReserve: {
      double sum = 0;
      for (const TGen* gen : ps.Gens()) {
        if (!gen->IsOnlineOf(view)) continue;
        sum += fieldType == case_information_field::BGPosSpinReserve ? gen->GetMWMaxOf(view) - gen->GetMWOf(view)
                                                    : gen->GetMWOf(view) - gen->GetMWMinOf(view);
      }
      return sum * base;
    }
    default: valid = false; return 0;
  }
}

std::string TKyCaseInformation::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                               std::uint8_t decimals, int reserved) const {
  if (fieldType == case_information_field::BusSlack) {
    std::string text;
    if (case_)
      for (const TBus* bus : case_->Buses())
        if (bus->GetBusType() == KyBusTypeSlack)
          text += bus->GetDescription(2, false) + " in Area " +
                  (bus->GetArea() ? bus->GetArea()->GetDescription(2, false) : std::string()) + ";";
    return text;
  }
  if (fieldType == case_information_field::kyDocLocalPath) return case_ ? case_->GetCaseFileName() : std::string();
  bool valid = false;
  const long double value = SGGetValue(fieldType, location, 0, valid);
  if (!valid) return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  if (IsCount(fieldType)) {
    std::string text = std::to_string(static_cast<long long>(value));
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
  }
  return FormatRealWithDecimals(width, decimals, static_cast<double>(value));
}

std::vector<std::string> TKyCaseInformation::WriteSubData(const TKyObjectClass& cls, char /*delimiter*/,
                                                          int indent) const {
  std::vector<std::string> lines;
  if (&cls != &TKyCaseHeader::StaticClass() || !header_) return lines;
  const std::string pad(static_cast<std::size_t>(indent < 0 ? 0 : indent), ' ');
  lines.push_back(pad + "<SUBDATA " + cls.objectName() + ">");
  lines.push_back(pad + "  //Case Description");
  for (const std::string& line : header_->Lines) lines.push_back(pad + "  " + line);
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

bool TKyCaseInformation::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char /*delimiter*/,
                                     IKyLogSink* /*log*/) {
  if (&cls != &TKyCaseHeader::StaticClass()) return false;
  if (!header_) header_ = std::make_unique<TKyCaseHeader>();
  header_->Lines.clear();
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) return true;
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    header_->Lines.push_back(line);
  }
  return false;
}

std::vector<std::string> TKyCaseInformation::GetSQLInsert(const std::string& modelName) const {
  auto number = [this](std::uint16_t f, int decimals) {
    bool valid = false;
    const long double v = SGGetValue(f, 0, 0, valid);
    return TrimCopy(decimals == 0 ? std::to_string(static_cast<long long>(v))
                                  : FormatRealWithDecimalsDot(0, decimals, static_cast<double>(v)));
  };
  std::string values = SQLTextLiteral(modelName);
  for (const std::uint16_t f : {case_information_field::BusNum, case_information_field::AreaNum, case_information_field::ZoneNum})
    values += "," + number(f, 0);
  for (const std::uint16_t f : {case_information_field::BGLossMW, case_information_field::BGLossMVR, case_information_field::LoadMW, case_information_field::LoadMVR, case_information_field::SSAMVR,
                                case_information_field::GenMW, case_information_field::GenMVR})
    values += "," + number(f, 2);
  values += "," + SQLTextLiteral(case_ ? case_->GetCaseFileName() : std::string());
  for (const std::uint16_t f : {case_information_field::BGNIslands, case_information_field::GenNum, case_information_field::BusLoadNum, case_information_field::SSNum, case_information_field::BranchNum,
                                case_information_field::DCLineNum})
    values += "," + number(f, 0);
  std::vector<std::string> statements{"INSERT INTO KyCaseInformation VALUES (" + values + ");"};
  if (header_)
    for (std::size_t k = 0; k < header_->Lines.size(); ++k)
      statements.push_back("INSERT INTO KyCaseHeader VALUES (" + SQLTextLiteral(modelName) + "," + std::to_string(k) + "," +
                           SQLTextLiteral(header_->Lines[k]) + ");");
  return statements;
}

std::u16string GetModeCaption(const TPowerSystem& ps) {
  static constexpr const char* kKeys[] = {"KYS_BMC_OutputString", "KYS_BMC_OutputString:1", "KYS_BMC_OutputString:2",
                                          "KYS_BMC_OutputString:3"};
  const int mode = ps.GetModelMode();
  return GetBmcText("PwrSys", kKeys[mode >= 0 && mode <= 3 ? mode : 0]);
}

TKyCaseInformation& TPowerSystem::CaseInformation() {
  if (!caseInformation_) caseInformation_ = std::make_shared<TKyCaseInformation>(this);
  return *caseInformation_;
}

std::u16string CaseRecordsCaption(const TPowerSystem& ps, std::u16string_view records) {
  std::u16string caption = UTF8ToWide(std::string(TrimBlankView(ps.GetCaseFileName())) + " ") + GetModeCaption(ps);
  if (!records.empty() && records.front() != u' ') caption += u' ';
  return caption += records;
}

}  // namespace ky
