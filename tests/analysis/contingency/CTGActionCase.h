// A small case holding one element of every kind a contingency action names: the mixed
// network (buses 1 to 6 at 230 kV, "One" to "Six", generators "1" at 1, 3, 5, loads at 2
// and 4, a switched shunt at 2) with bus 7 (a name with both quote characters; generators "1"
// and "2" and a switched shunt), a load at 3, lines 1-2, 4-5 and 5-6 (label "L56"), a series
// capacitor 2-3, a phase shifter 3-4, a multi-section line 6-8-7 ("M"), a three-winding
// transformer 1-2-3 (circuit "7", star bus 9), a DC line 1-2 (label "NL"), the injection
// groups "West" and a name with both quote characters, the interface "Tie 'A'", bus 4
// labelled "BusFour" and the contingency block "B1".
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <string>

#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "network/MixedCase.h"
#include "network/CaseBuilder.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "objects/KyLabels.h"
#include "options/SolutionOptions.h"

namespace ky::test {

// A new contingency at the end of the case's set ("C" and its position from 0) with the
// actions of the lines.
inline TCtgRec& AddParsedContingency(TPowerSystem& ps, std::initializer_list<const char*> lines) {
  TCtgRec* record = ps.CTGSet().Add(std::make_unique<TCtgRec>("C" + std::to_string(ps.CTGSet().Count()), &ps));
  for (const char* line : lines) {
    std::string message;
    std::unique_ptr<TCTGElement> action;
    EXPECT_TRUE(ParseAction(TCTGElementClassKind::Contingency, ps, line, false, message, action))
        << line << ": " << message;
    record->Actions().Append(std::move(action));
  }
  return *record;
}

inline constexpr const char* kQuotedBusName = "O'Hare \"N\"";
inline constexpr const char* kQuotedGroupName = "O'Neil \"X\"";

struct TCTGActionCase {
  TOPFSystem ps{"Actions"};
  TTRLine* l12 = nullptr;
  TTRLine* l45 = nullptr;
  TTRLine* l56 = nullptr;
  TTRLine* cap23 = nullptr;
  TTRLine* shifter34 = nullptr;
  TMSLine* msLine = nullptr;
  T3WXFormer* xf = nullptr;
  TDCLine* dc = nullptr;
  TInjectionGroup* west = nullptr;
  TInterface* tie = nullptr;
  TCTGElementBlock* b1 = nullptr;

  TCTGActionCase() {
    BuildMixedNetwork(ps);
    TBus* seven = AddTestBus(ps, 7, TTestBus().Named(kQuotedBusName));
    seven->SetNomVolt(230.0F);
    for (int n : {8, 9}) AddTestBus(ps, n)->SetNomVolt(230.0F);
    AddTestGen(ps, seven, "1", 0.5F);
    AddTestGen(ps, seven, "2", 0.25F);
    std::array<float, 10> blocks{};
    std::array<std::int16_t, 10> steps{};
    TSwitchedShuntList(*seven).AddShunt(new TSwitchedSHunt(seven, seven, 1, 0, 1, 0.0F, 0.0F, 0.25F, blocks,
                                                           steps, false, "1", 0, 0.0F, 0.0F, 0.0F));
    TBus* three = Bus(3);
    three->AddLoad(new TBusLoad("1", 1, three, 1, 0, 0.5F, 0.1F, 0, 0, 0, 0, 1.0F, 1.0F), false);
    l12 = AddTestLine(ps, Bus(1), Bus(2), 0.1);
    cap23 = AddTestLine(ps, Bus(2), Bus(3), 0.1);
    cap23->SetIsSeriesCap(true);
    shifter34 = AddTestLine(ps, Bus(3), Bus(4), 0.1);
    shifter34->SetIsTransformer(true);
    shifter34->SetXFType(4);
    l45 = AddTestLine(ps, Bus(4), Bus(5), 0.1);
    l56 = AddTestLine(ps, Bus(5), Bus(6), 0.1);
    AddTestLine(ps, Bus(6), Bus(8), 0.1);
    AddTestLine(ps, Bus(8), seven, 0.1);
    auto line = std::make_unique<TMSLine>(&ps, nullptr, "M", "North");
    line->SetFromBus(Bus(6));
    line->SetToBus(seven);
    line->SetBus(1, Bus(8));
    msLine = ps.AddMSLine(std::move(line));
    EXPECT_TRUE(msLine->LinkSections());
    TTRLine* w[3];
    for (int k = 0; k < 3; ++k) w[k] = AddTestLine(ps, Bus(k + 1), Bus(9), 0.5);
    xf = ps.AddThreeWindingXF(std::make_unique<T3WXFormer>(w[0], w[1], w[2], "7", T3WXFormerData{}));
    dc = new TDCLine(Bus(1), '1', Bus(2));
    ps.AddDCLine(dc, true);
    west = ps.GetInjectionGroup(ps.AddInjectionGroup(std::make_unique<TInjectionGroup>("West", &ps)));
    ps.AddInjectionGroup(std::make_unique<TInjectionGroup>(kQuotedGroupName, &ps));
    tie = ps.AddInterface(std::make_unique<TInterface>(&ps, 1, "Tie 'A'"));
    if (!ps.LabelManager()) ps.CreateLabelManager();
    ps.LabelManager()->AddLabel("L56", l56, true);
    ps.LabelManager()->AddLabel("BusFour", Bus(4), true);
    ps.LabelManager()->AddLabel("NL", dc, true);
    auto block = std::make_unique<TCTGElementBlock>("B1", &ps);
    b1 = block.get();
    ps.CTGSet().Blocks().AddBlock(std::move(block));
  }
  TBus* Bus(int n) const { return ps.GetBusByNumber(n); }
};

}  // namespace ky::test
