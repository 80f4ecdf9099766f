/*
 * Holds one table that gives, for each further generator model, its names and the numbers of
 * integers and reals in its record, and builds the model object for an id. The header's template
 * looks up the same table by its id when it reads a record, so the counts here decide how many
 * bytes are consumed. An id therefore has to agree in the table, in the factory's switch and in
 * the template argument of the class made. The rest computes the compensated voltage from the
 * terminal voltage and current.
 */
#include "stability/engine/GenOtherModels.h"

#include <array>
#include <string_view>

namespace ky {

namespace {

TTxGenOtherClass OtherClass(std::int16_t id, const char* name, const char* family, int integers, int reals,
                            std::string_view diagram = {}) {
  TTxGenOtherClass c;
  c.Info.ModelID = id;
  c.Info.ModelName = name;
  c.Info.FamilyName = family;
  c.Info.BlockDiagram = diagram;
  c.Integers = integers;
  c.Reals = reals;
  return c;
}

// The compensators with an impedance on their block diagrams (BlockDiagram.h): the
// compensated voltage that the exciter, the stabilizers and an SVC of the generator regulate.
constexpr const char* kCOMPDiagram = R"diagram(
in vt 0 0 "Terminal voltage Vt"
in it 0 1 "Terminal current It"
fn zc 1 1 "jXe" uses=Xe
sum s 2 0
fn mag 3 0 "Magnitude"
out vc 4 0 "VC: the voltage the exciter regulates"
chain vt s mag vc
chain it zc
wire zc s -
)diagram";

constexpr const char* kIEEEVCDiagram = R"diagram(
in vt 0 0 "Terminal voltage Vt"
in it 0 1 "Terminal current It"
fn zc 1 1 "Rc + jXc" uses=Rc,Xc
sum s 2 0
fn mag 3 0 "Magnitude"
out vc 4 0 "VC: the voltage the exciter regulates"
chain vt s mag vc
chain it zc
wire zc s +
)diagram";

// The compensators kept as read: the exciter regulates on the terminal voltage's magnitude.
constexpr const char* kCOMPCCDiagram = R"diagram(
in vt 0 0 "Terminal voltage Vt"
fn mag 1 0 "Magnitude"
out vc 2 0 "VC = |Vt|: the voltage the exciter regulates"
chain vt mag vc
note R1 "Resistance (system MVA base): read, the engine compensates nothing"
note X1 "Reactance (system MVA base): read, the engine compensates nothing"
note R2 "Resistance (system MVA base): read, the engine compensates nothing"
note X2 "Reactance (system MVA base): read, the engine compensates nothing"
)diagram";

constexpr const char* kREMCMPDiagram = R"diagram(
in vt 0 0 "Terminal voltage Vt"
fn mag 1 0 "Magnitude"
out vc 2 0 "VC = |Vt|: the voltage the exciter regulates"
chain vt mag vc
note "Remote bus" "Remote bus number: read, the exciter regulates on its own terminal voltage"
)diagram";

}  // namespace

// The sign carries the direction of the compensation: -1 subtracts the drop Zc·It, +1 adds it.
// With vt = 1, it = 0.8 - j0.6, zc = j0.1 and sign = -1 the drop is 0.06 + j0.08, and the result
// is |0.94 - j0.08| = 0.943.
double CompensatedMagnitude(const TComplex& vt, const TComplex& it, const TComplex& zc, double sign) {
  if (zc.Re == 0.0 && zc.Im == 0.0) return ComplexAbs(vt);
  return ComplexAbs(ComplexAdd(vt, ComplexScale(ComplexMul(zc, it), sign)));
}

const TTxGenOtherClass& GenOtherClass(std::int16_t id) {
  // Built once at the first call and kept for the whole run, so the returned references stay
  // valid. The base entry has to stay first: an id found nowhere ends at classes.front(), and the
  // base class asks with 0, which is none of the ids from 1805 to 1920.
  static const std::array<TTxGenOtherClass, 12> classes{
      OtherClass(TxIdDynamicBusShunt, "", "Gen Compensator", 0, 0),
      OtherClass(1805, "COMP", "Gen Compensator", 0, 1, kCOMPDiagram),
      OtherClass(1810, "COMPCC", "Gen Compensator", 0, 4, kCOMPCCDiagram),
      OtherClass(1815, "IEEEVC", "Gen Compensator", 0, 2, kIEEEVCDiagram),
      OtherClass(1820, "REMCMP", "Gen Compensator", 1, 0, kREMCMPDiagram),
      OtherClass(1855, "MNLEX1", "", 0, 6),
      OtherClass(1860, "MNLEX2", "", 0, 7),
      OtherClass(1865, "MNLEX3", "", 0, 7),
      OtherClass(1885, "MAXEX1", "", 0, 10),
      OtherClass(1890, "MAXEX2", "", 1, 10),
      OtherClass(1900, "OEL1", "", 1, 7),
      OtherClass(1920, "LCFB1", "", 3, 7),
  };
  for (const TTxGenOtherClass& c : classes)
    if (c.Info.ModelID == id) return c;
  return classes.front();
}

const TTxClassInfo& TTxGenericCompensatorModel::Class() { return GenOtherClass(0).Info; }

double TTxGenericCompensatorModel::CompensatedVoltage(const TComplex& vt) const {
  // Without a generator the current is zero, so a compensator with an impedance then returns |vt|
  // too.
  return CompensatedVoltage(vt, gen_ != nullptr ? gen_->TerminalCurrentPhasor() : TComplex{});
}

double TTxGenericCompensatorModel::CompensatedVoltage(const TComplex& vt, const TComplex&) const {
  return ComplexAbs(vt);
}

// Null tells the caller that no model is made for the id; ReadGenRecord then passes over the
// record by its stored size.
std::unique_ptr<TTxDynamicGenObject> MakeGenOtherModel(std::int16_t id, TTxPowerSystem* ps, TTxGenObject* gen) {
  switch (id) {
    case 1805: return std::make_unique<TTxGenOther_Comp>(ps, gen);
    case 1810: return std::make_unique<TTxGenOther_CompCC>(ps, gen);
    case 1815: return std::make_unique<TTxGenOther_IEEEVC>(ps, gen);
    case 1820: return std::make_unique<TTxGenOther_REMCMP>(ps, gen);
    case 1855: return std::make_unique<TTxGenOther_MNLEX1>(ps, gen);
    case 1860: return std::make_unique<TTxGenOther_MNLEX2>(ps, gen);
    case 1865: return std::make_unique<TTxGenOther_MNLEX3>(ps, gen);
    case 1885: return std::make_unique<TTxGenOther_MAXEX1>(ps, gen);
    case 1890: return std::make_unique<TTxGenOther_MAXEX2>(ps, gen);
    case 1900: return std::make_unique<TTxGenOther_OEL1>(ps, gen);
    case 1920: return std::make_unique<TTxGenOther_LCFB1>(ps, gen);
    default: return nullptr;
  }
}

}  // namespace ky
