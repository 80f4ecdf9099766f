// Pieces of the exciter models' block-diagram texts (BlockDiagram.h) that many models draw
// alike: the voltage transducer with the error sums in front of the regulator, and the DC and
// AC exciter stages with their saturation. A model's text joins them with its own blocks;
// each piece names the parameters as the model's record gives them.
#pragma once

#include <string>
#include <string_view>

namespace ky {

// VT through the transducer 1/(1 + s TR) (straight in for an empty TR) into the sum with VREF,
// then the sum with VS that the model's feedbacks enter (id "ev", column 3 of row 1). Ids vt,
// tr, vref, e, vs (labelled Vs), ev.
inline std::string TxExciterFrontDiagram(std::string_view tr, std::string_view vs = "VS") {
  std::string text = "in vt 0 1 \"VT\"\nin vref 1 0 \"VREF\"\nsum e 2 1\nin vs 2.45 0 \"" + std::string(vs) +
                     "\"\nsum ev 3 1\n";
  if (tr.empty())
    text += "wire vt e - \"VC\"\n";
  else
    text += "lag tr 1 1 T=" + std::string(tr) + "\nwire vt tr\nwire tr e - \"VC\"\n";
  return text + "wire vref e +\nwire e ev +\nwire vs ev +\n";
}

// The DC exciter stage from column C of row 1: the regulator's output less the exciter's
// demand (the block se below, its keys SeKeys) into 1/(s TE) (with TeKeys), whose output is
// the field voltage. Ids sx (the sum the regulator enters), te, se.
inline std::string TxDCExciterStageDiagram(int c, std::string_view te, std::string_view seKeys,
                                           std::string_view teKeys = {}) {
  return "sum sx " + std::to_string(c) + " 1\nint te " + std::to_string(c + 1) + " 1 T=" + std::string(te) + " " +
         std::string(teKeys) + "\nfn se " + std::to_string(c + 1) + " 2 flip " + std::string(seKeys) +
         "\nwire sx te\nwire te se\nwire se sx -\n";
}

// The AC exciter stage from column C of row 1: the regulator's output less VFE = VE (KE +
// SE(VE)) + KD IFD into 1/(s TE) (with TeKeys), giving VE, and the rectifier's EFD = VE
// FEX(KC IFD/VE). Ids sx (the sum the regulator enters), te, fex (EFD), vfe (VFE, which a
// feedback may take). Saturation names the four values of the curve, comma-separated.
inline std::string TxACExciterStageDiagram(int c, std::string_view saturation, std::string_view teKeys = {}) {
  return "sum sx " + std::to_string(c) + " 1\nint te " + std::to_string(c + 1) + " 1 T=Te " + std::string(teKeys) +
         "\nfn fex " + std::to_string(c + 2) + " 1 \"VE FEX(IN)|IN = Kc IFD/VE\" uses=Kc\nfn vfe " + std::to_string(c + 1) +
         " 2 flip \"VE (Ke + SE(VE))|+ Kd IFD\" uses=Ke,Kd," + std::string(saturation) +
         "\nwire sx te\nwire te fex \"VE\"\nwire te vfe\nwire vfe sx - \"VFE\"\n";
}

}  // namespace ky
