/*
 * Reads the line-based text of a block diagram into blocks, wires and notes, and can also make a
 * plain outline diagram from a model's names alone. ReadTxBlockDiagram splits each line into
 * tokens, and the first one decides what the line adds; a block without a written transfer
 * function gets one composed from its parameters. Wires refer to blocks by id and are checked
 * after the last line, so a wire may stand before its blocks. TxOutlineBlockDiagram fills the same
 * structure by putting the signals from TxFamilySignals on both sides of a single block.
 */
#include "stability/engine/BlockDiagram.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace ky {

namespace {

// Quoted tells a text from a word with the same characters: on a wire line a bare - is the sign,
// while "-" in quotes is the label.
struct TDiagramToken {
  std::string Text;
  bool Quoted = false;
};

// Splits a line into words and quoted texts; false on an open quote.
bool SplitDiagramLine(std::string_view line, std::vector<TDiagramToken>& tokens) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      // A # starts a comment only where a new token could begin; within a word or a quoted text it
      // is an ordinary character.
      break;
    } else if (c == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) return false;
      tokens.push_back({std::string(line.substr(i + 1, end - i - 1)), true});
      i = end + 1;
    } else {
      std::size_t end = i;
      // A value may be quoted after its key: num="1 + sT".
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') {
        // Jumps to the closing quote, so blanks between the quotes do not end the word.
        if (line[end] == '"') {
          const std::size_t close = line.find('"', end + 1);
          if (close == std::string_view::npos) return false;
          end = close;
        }
        ++end;
      }
      std::string word(line.substr(i, end - i));
      // The quotes are dropped and the token counts as unquoted: num="1 + sT" becomes the word
      // num=1 + sT, which the reader can still split at its equals sign.
      word.erase(std::remove(word.begin(), word.end(), '"'), word.end());
      tokens.push_back({std::move(word), false});
      i = end;
    }
  }
  return true;
}

// Matches the whole word with its case, so "Lag" is no kind; kind is left untouched when nothing
// matches.
bool DiagramKind(const std::string& word, TTxBlockKind& kind) {
  static const std::pair<const char*, TTxBlockKind> kinds[] = {
      {"in", TTxBlockKind::Input},         {"out", TTxBlockKind::Output},      {"gain", TTxBlockKind::Gain},
      {"lag", TTxBlockKind::Lag},          {"leadlag", TTxBlockKind::LeadLag}, {"washout", TTxBlockKind::Washout},
      {"int", TTxBlockKind::Integrator},   {"lim", TTxBlockKind::Limiter},     {"sum", TTxBlockKind::Sum},
      {"mul", TTxBlockKind::Product},      {"fn", TTxBlockKind::Function}};
  for (const auto& [name, k] : kinds)
    if (word == name) {
      kind = k;
      return true;
    }
  return false;
}

bool DiagramNumber(const std::string& word, double& value) {
  // Without this test an empty word would pass: strtod reads nothing, answers 0 and stops at the
  // start, which is also the end.
  if (word.empty()) return false;
  char* end = nullptr;
  value = std::strtod(word.c_str(), &end);
  // The whole word has to be a number from 0 up to, but not including, 100: "1.5" passes, while
  // "3x", "-1" and "100" do not. A NaN fails the comparisons as well.
  return end == word.c_str() + word.size() && value >= 0.0 && value < 100.0;
}

// The transfer function a block of its kind shows for the parameters given.
void ComposeTransferFunction(TTxDiagramBlock& b, const std::string& k, const std::string& inv, const std::string& t,
                             const std::string& ta, const std::string& tb) {
  const std::string gain = !k.empty() ? k : std::string();
  // Kinds without a case here keep both texts empty.
  switch (b.Kind) {
    case TTxBlockKind::Gain:
      // The inverse parameter goes below the line: inv=R alone gives 1 over R, and with K=KA it
      // gives KA over R.
      if (!inv.empty()) {
        b.Numerator = gain.empty() ? "1" : gain;
        b.Denominator = inv;
      } else {
        b.Numerator = gain.empty() ? "1" : gain;
      }
      break;
    // K=KA and T=TA give KA over 1 + sTA; a missing gain or time constant leaves a 1 in its place.
    case TTxBlockKind::Lag:
      b.Numerator = gain.empty() ? "1" : gain;
      b.Denominator = t.empty() ? "1" : "1 + s" + t;
      break;
    case TTxBlockKind::LeadLag:
      // With a gain the lead term needs brackets: K=KA, TA=T1 and TB=T2 give KA (1 + sT1) over 1 +
      // sT2. Without a gain the next line replaces the text by the plain 1 + sT1.
      b.Numerator = (gain.empty() ? "" : gain + " ") + (ta.empty() ? "1" : "(1 + s" + ta + ")");
      if (gain.empty() && !ta.empty()) b.Numerator = "1 + s" + ta;
      b.Denominator = tb.empty() ? "1" : "1 + s" + tb;
      break;
    case TTxBlockKind::Washout: {
      // The numerator takes the first one given of K, TA and T, and the denominator prefers TB to
      // T. So T=TW alone gives sTW over 1 + sTW, and K=KF with T=TF gives sKF over 1 + sTF.
      const std::string upper = !gain.empty() ? gain : (!ta.empty() ? ta : t);
      const std::string lower = !tb.empty() ? tb : t;
      b.Numerator = "s" + upper;
      b.Denominator = lower.empty() ? "1" : "1 + s" + lower;
      break;
    }
    // T=TI gives 1 over sTI; without a time constant the denominator is the bare s, so K=KI gives
    // KI over s.
    case TTxBlockKind::Integrator:
      if (!t.empty()) {
        b.Numerator = gain.empty() ? "1" : gain;
        b.Denominator = "s" + t;
      } else {
        b.Numerator = gain.empty() ? "1" : gain;
        b.Denominator = "s";
      }
      break;
    default:
      break;
  }
}

}  // namespace

// The pointer leads into Blocks, so it should not be kept once the diagram changes; null means
// that no block has the id.
const TTxDiagramBlock* TTxBlockDiagram::Find(std::string_view id) const {
  for (const TTxDiagramBlock& b : Blocks)
    if (b.Id == id) return &b;
  return nullptr;
}

// Names from the blocks come first, then those of the notes. A parameter used in several places is
// listed as many times.
std::vector<std::string> TTxBlockDiagram::NamedParameters() const {
  std::vector<std::string> names;
  for (const TTxDiagramBlock& b : Blocks) names.insert(names.end(), b.Parameters.begin(), b.Parameters.end());
  for (const TTxDiagramNote& n : Notes) names.push_back(n.Parameter);
  return names;
}

bool ReadTxBlockDiagram(std::string_view text, TTxBlockDiagram& diagram, std::string& error) {
  // Starts from an empty diagram, so nothing of an earlier read remains. After a failure the
  // diagram holds what was read before the error and is not to be used as a whole one.
  diagram = TTxBlockDiagram{};
  int lineNumber = 0;
  std::size_t start = 0;
  // Reads lineNumber by reference, so it names the current line; it answers false so that a caller
  // can report and return in one statement.
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNumber) + ": " + why;
    return false;
  };
  // The bound includes text.size(), so a text that ends with a newline gives one more, empty line,
  // which is skipped. After a last line without a newline, start lies beyond the size and the loop
  // ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    std::vector<TDiagramToken> tokens;
    if (!SplitDiagramLine(line, tokens)) return fail("a quote is not closed");
    // Blank lines and lines with only a comment are skipped after they were counted, so the line
    // numbers in messages match the text.
    if (tokens.empty()) continue;
    const std::string& head = tokens[0].Text;
    if (head == "wire") {
      if (tokens.size() < 3 || tokens.size() > 5) return fail("a wire names its two blocks, a sign and a label");
      TTxDiagramWire w;
      w.From = tokens[1].Text;
      w.To = tokens[2].Text;
      // Sign and label may come in either order, as the quotes tell them apart; if one is given
      // twice, the later one counts.
      for (std::size_t i = 3; i < tokens.size(); ++i) {
        if (tokens[i].Quoted)
          w.Label = tokens[i].Text;
        else if (tokens[i].Text == "+" || tokens[i].Text == "-")
          w.Sign = tokens[i].Text[0];
        else
          return fail("\"" + tokens[i].Text + "\" is no sign");
      }
      diagram.Wires.push_back(std::move(w));
    } else if (head == "chain") {
      // Each neighbouring pair becomes a wire with a plus sign: "chain a b c" gives a to b and b
      // to c.
      if (tokens.size() < 3) return fail("a chain joins two blocks or more");
      for (std::size_t i = 2; i < tokens.size(); ++i) diagram.Wires.push_back({tokens[i - 1].Text, tokens[i].Text, '+', {}});
    } else if (head == "note") {
      if (tokens.size() != 3 || tokens[1].Quoted || !tokens[2].Quoted)
        return fail("a note names a parameter and its text");
      diagram.Notes.push_back({tokens[1].Text, tokens[2].Text});
    } else {
      TTxDiagramBlock b;
      if (!DiagramKind(head, b.Kind)) return fail("\"" + head + "\" is no block kind");
      if (tokens.size() < 4) return fail("a block has an id, a column and a row");
      b.Id = tokens[1].Text;
      if (!DiagramNumber(tokens[2].Text, b.Column) || !DiagramNumber(tokens[3].Text, b.Row))
        return fail("the column and the row of " + b.Id + " are no place");
      // The new block is not in the diagram yet, so a hit is an earlier block with the same id.
      // Ids must be unique because wires find their ends by them.
      if (diagram.Find(b.Id)) return fail(b.Id + " is named twice");
      std::string k, inv, t, ta, tb;
      for (std::size_t i = 4; i < tokens.size(); ++i) {
        const TDiagramToken& tok = tokens[i];
        if (tok.Quoted) {
          b.Text = tok.Text;
          continue;
        }
        if (tok.Text == "flip") {
          b.Flipped = true;
          continue;
        }
        if (tok.Text == "nw") {
          b.NonWindup = true;
          continue;
        }
        const std::size_t eq = tok.Text.find('=');
        // Refuses a word without an equals sign, with nothing before it, or with nothing after it,
        // such as "K=". Only the first sign splits, so a value may contain another.
        if (eq == std::string::npos || eq == 0 || eq + 1 == tok.Text.size())
          return fail("\"" + tok.Text + "\" is no key=value");
        const std::string key = tok.Text.substr(0, eq);
        const std::string value = tok.Text.substr(eq + 1);
        if (key == "num") {
          b.Numerator = value;
        } else if (key == "den") {
          b.Denominator = value;
        } else if (key == "top") {
          b.Top = value;
        } else if (key == "bottom") {
          b.Bottom = value;
        } else if (key == "uses") {
          // Names parameters that the block depends on without placing them in its composed
          // function. For K1,K2 the names end at 2 and 5; the loop also runs at the very end of
          // the value, which is how a trailing comma is caught as an empty name.
          std::size_t from = 0;
          while (from <= value.size()) {
            std::size_t comma = value.find(',', from);
            if (comma == std::string::npos) comma = value.size();
            if (comma == from) return fail("an empty name in uses");
            b.Parameters.push_back(value.substr(from, comma - from));
            from = comma + 1;
          }
        } else if (key == "K" || key == "inv" || key == "T" || key == "TA" || key == "TB" || key == "hi" ||
                   key == "lo") {
          // These values are names of parameters, so each is recorded for NamedParameters, even
          // when a written num or den later keeps it out of the transfer function.
          b.Parameters.push_back(value);
          if (key == "K") k = value;
          if (key == "inv") inv = value;
          if (key == "T") t = value;
          if (key == "TA") ta = value;
          if (key == "TB") tb = value;
          if (key == "hi") b.High = value;
          if (key == "lo") b.Low = value;
        } else {
          return fail("\"" + key + "\" is no key");
        }
      }
      // Composed only after all the keys are read, since their order is free, and only when
      // neither part was written; a block with just one of num and den stays as written.
      if (b.Numerator.empty() && b.Denominator.empty()) ComposeTransferFunction(b, k, inv, t, ta, tb);
      diagram.Blocks.push_back(std::move(b));
    }
  }
  // Runs when all the blocks are known. The messages name the two ends instead of a line, because
  // the wires do not keep their line numbers.
  for (const TTxDiagramWire& w : diagram.Wires) {
    const TTxDiagramBlock* from = diagram.Find(w.From);
    const TTxDiagramBlock* to = diagram.Find(w.To);
    if (!from || !to) {
      error = "the wire " + w.From + " > " + w.To + " joins a block that is not there";
      return false;
    }
    if (to->Kind == TTxBlockKind::Input || from->Kind == TTxBlockKind::Output) {
      error = "the wire " + w.From + " > " + w.To + " runs into an input or out of an output";
      return false;
    }
  }
  return true;
}

// The order of the tests matters: three families are matched by their full name, the rest by a
// word within it. "Induction Machine" holds words of two tests and gets the motor signals because
// that test comes first. Any other name gets the voltage and current pair at the end.
TTxFamilySignals TxFamilySignals(std::string_view familyName) {
  const auto has = [familyName](std::string_view word) { return familyName.find(word) != std::string_view::npos; };
  if (familyName == "Gen Exciter") return {{"VT (terminal voltage)", "VREF", "VS (stabilizer)"}, {"EFD (field voltage)"}};
  if (familyName == "Gen Governor") return {{"Speed deviation", "PREF"}, {"PMECH (turbine power)"}};
  if (familyName == "Gen Stabilizer") return {{"Input signal"}, {"VS (to the exciter)"}};
  if (has("Motor") || has("Induction"))
    return {{"Terminal voltage", "Load torque"}, {"Current into the network", "Speed"}};
  if (has("Machine")) return {{"EFD (field voltage)", "PMECH", "Terminal voltage"}, {"Current into the network", "Speed", "Angle"}};
  return {{"Terminal voltage"}, {"Current into the network"}};
}

TTxBlockDiagram TxOutlineBlockDiagram(std::string_view modelName, std::string_view familyName,
                                      const std::vector<std::string>& states,
                                      const std::vector<std::string>& parameters,
                                      const std::vector<std::string>& descriptions) {
  TTxBlockDiagram d;
  d.Outline = true;
  const TTxFamilySignals io = TxFamilySignals(familyName);
  // Centres the model beside the longer side: three inputs take rows 0 to 2, so the model stands
  // in row 1, and two give row 0.5. The sizes are unsigned, so one side must have a signal;
  // TxFamilySignals gives at least one on both.
  const double middle = static_cast<double>(std::max(io.Inputs.size(), io.Outputs.size()) - 1) / 2.0;
  TTxDiagramBlock model;
  model.Id = "model";
  model.Kind = TTxBlockKind::Function;
  model.Column = 1;
  model.Row = middle;
  model.Text = std::string(modelName);
  if (!states.empty()) {
    model.Bottom = "States:";
    for (std::size_t i = 0; i < states.size(); ++i) model.Bottom += (i == 0 ? " " : ", ") + states[i];
  } else {
    model.Bottom = "No states";
  }
  // The signals of one side: inputs in column 0 into the model, outputs in column 2 out of it.
  auto side = [&d, &model](const std::vector<std::string>& names, bool inputs) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      TTxDiagramBlock b;
      b.Id = (inputs ? "in" : "out") + std::to_string(i);
      b.Kind = inputs ? TTxBlockKind::Input : TTxBlockKind::Output;
      b.Column = inputs ? 0 : 2;
      b.Row = static_cast<double>(i);
      b.Text = names[i];
      // The wire is made before the block is moved into the list, because it still needs the
      // block's id. Ids are in0, in1 and out0, out1, counted for each side.
      d.Wires.push_back(inputs ? TTxDiagramWire{b.Id, model.Id, '+', {}} : TTxDiagramWire{model.Id, b.Id, '+', {}});
      d.Blocks.push_back(std::move(b));
    }
  };
  side(io.Inputs, true);
  side(io.Outputs, false);
  // Added after the signals, although their wires already name it: wires hold ids, not pointers,
  // so the order of the blocks does not matter to them.
  d.Blocks.push_back(model);
  // Each parameter gets a note even when descriptions is the shorter list; its text is then empty.
  for (std::size_t i = 0; i < parameters.size(); ++i)
    d.Notes.push_back({parameters[i], i < descriptions.size() ? descriptions[i] : std::string()});
  return d;
}

}  // namespace ky
