// The block diagram of an engine model: its blocks (inputs, gains, lags, lead-lags, washouts,
// integrators, limiters, sums, products, functions and outputs) placed on a grid of columns
// and rows, the wires between them, and notes on the parameters that no block holds. A model
// gives its diagram as a short text kept beside its code (TTxClassInfo::BlockDiagram); a model
// without one is shown as an outline of its inputs, states and outputs (TxOutlineBlockDiagram).
//
// The text, one statement a line ('#' starts a comment):
//   KIND ID COLUMN ROW [key=value ...] ["text"]   a block
//   wire FROM TO [+|-] ["label"]                 a wire into TO (the sign where TO is a sum)
//   chain ID ID ...                              wires from each block to the next, signs +
//   note PARAMETER "text"                        a parameter held by no block
// KIND: in, out, gain, lag, leadlag, washout, int, lim, sum, mul, fn. Keys that name
// parameters: K (gain), inv (1/parameter), T (time constant), TA and TB (numerator and
// denominator time constants), hi and lo (limits), uses (further parameters, comma-separated).
// Keys of the drawing: num and den (the transfer function as written), flip (the signal runs
// right to left), nw (limits that hold the state: non-windup), top and bottom (texts beside a
// block). Parameters are named as the model's record names them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ky {

enum class TTxBlockKind { Input, Output, Gain, Lag, LeadLag, Washout, Integrator, Limiter, Sum, Product, Function };

struct TTxDiagramBlock {
  std::string Id;
  TTxBlockKind Kind = TTxBlockKind::Function;
  double Column = 0.0;
  double Row = 0.0;
  // The label of an input, an output or a function; the transfer function otherwise.
  std::string Text;
  std::string Numerator;
  std::string Denominator;
  std::string High;
  std::string Low;
  std::string Top;
  std::string Bottom;
  bool NonWindup = false;
  bool Flipped = false;
  // Every parameter the block holds, in the order named.
  std::vector<std::string> Parameters;
};

struct TTxDiagramWire {
  std::string From;
  std::string To;
  char Sign = '+';
  std::string Label;
};

struct TTxDiagramNote {
  std::string Parameter;
  std::string Text;
};

struct TTxBlockDiagram {
  std::vector<TTxDiagramBlock> Blocks;
  std::vector<TTxDiagramWire> Wires;
  std::vector<TTxDiagramNote> Notes;
  // An outline: the model's inputs and outputs around one block naming its states.
  bool Outline = false;

  const TTxDiagramBlock* Find(std::string_view id) const;
  // Every parameter the blocks and the notes name, each as often as it is named.
  std::vector<std::string> NamedParameters() const;
};

// Reads a diagram text; false with the line and the reason. Every wire joins two blocks, ids
// are unique, inputs take no wire and outputs give none.
bool ReadTxBlockDiagram(std::string_view text, TTxBlockDiagram& diagram, std::string& error);

// The inputs and outputs that a family's models have (by the engine family name, "Gen
// Governor" ...): what an outline draws around the model.
struct TTxFamilySignals {
  std::vector<std::string> Inputs;
  std::vector<std::string> Outputs;
};
TTxFamilySignals TxFamilySignals(std::string_view familyName);

// The outline of a model whose blocks are not described: the family's inputs into one block
// that lists the model's states, its outputs, and every parameter as a note (with its
// description where one is given).
TTxBlockDiagram TxOutlineBlockDiagram(std::string_view modelName, std::string_view familyName,
                                      const std::vector<std::string>& states,
                                      const std::vector<std::string>& parameters,
                                      const std::vector<std::string>& descriptions);

}  // namespace ky
