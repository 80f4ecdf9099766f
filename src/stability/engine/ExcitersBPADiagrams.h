// Pieces of the BPA card exciters' block-diagram texts (BlockDiagram.h) that their E and F
// types draw alike: the voltage input against VREF and VS, and the exciter stages with their
// saturation. A model's text joins them with its own blocks; a sum stands half a column after
// the block before it.
#pragma once

#include <string>
#include <string_view>

namespace ky {

// The voltage input INPUT (an in line's text and keys), through the transducer 1/(1 + s Tr)
// where the model has one, against VREF, then the sum with VS that a rate feedback may enter.
// Ids vt, tr, vref, e, vs, ev; ev stands in column 2.5 of row 1 (1.5 without the transducer),
// the regulator follows in column 3 (2).
inline std::string TxBPAExciterFront(std::string_view input, bool transducer) {
  std::string text = "in vt 0 1 " + std::string(input) + "\n";
  if (transducer)
    text += "lag tr 1 1 T=Tr\nin vref 1 0 \"VREF\"\nsum e 1.5 1\nin vs 2 0 \"VS\"\nsum ev 2.5 1\nwire vt tr\n"
            "wire tr e -\n";
  else
    text += "in vref 0 0 \"VREF\"\nsum e 0.5 1\nin vs 1 0 \"VS\"\nsum ev 1.5 1\nwire vt e -\n";
  return text + "wire vref e +\nwire e ev +\nwire vs ev +\n";
}

// The F types' input: the terminal voltage with the load compensation Rc + jXc.
inline constexpr std::string_view kTxBPACompensatedInput = "\"|VT + (Rc + jXc) IT|\" uses=Rc,Xc";

// The DC exciter stage: the regulator's output (wired into sx by the model, half a column before
// column C) less VFE(EFD) into 1/(s Te) in column C of row 1, whose output EFD leaves te; VFE is
// drawn below te, fed from it, with the saturation parameters SATURATION. Ids sx, te, se.
inline std::string TxBPADCExciterStage(int c, std::string_view saturation) {
  const std::string te = std::to_string(c);
  return "sum sx " + std::to_string(c - 1) + ".5 1\nint te " + te + " 1 T=Te\nfn se " + te +
         " 2 flip \"VFE(EFD)\" uses=\"" + std::string(saturation) +
         "\"\nwire sx te\nwire te se\nwire se sx - \"VFE\"\n";
}

// The note on Ke of a DC exciter whose Ke of 0 is replaced at the start.
inline constexpr std::string_view kTxBPAAutomaticKeNote =
    "note Ke \"Exciter constant: VFE = EFD (Ke + SE(EFD)); a Ke of 0 becomes -SE(EFD0) at the start, for the "
    "run\"\n";

// The note on VRMinMult of an E type whose regulator limits follow from Efdmax.
inline constexpr std::string_view kTxBPARegulatorLimitsNote =
    "note VRMinMult \"VRmin = VRMinMult VRmax, with VRmax = Efdmax (Ke + SE(Efd max)) (Efdmax SE(Efd max) "
    "without a positive Ke)\"\n";

}  // namespace ky
