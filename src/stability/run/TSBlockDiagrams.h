// The pages of the block-diagram document ("Block Diagrams.pdf" beside the program): one page
// for every model type whose engine model the engine runs, drawn from that model's block
// diagram (stability/engine/BlockDiagram.h) or, for a model that describes none, from its
// outline. A page is found by its named destination, the type's object type name upper-cased
// ("GOVERNOR_TGOV1").
#pragma once

#include <string>
#include <vector>

#include "stability/engine/BlockDiagram.h"

namespace ky {

class TTSModelClass;
struct TTxClassInfo;

struct TTSBlockDiagramPage {
  const TTSModelClass* ModelClass = nullptr;
  const TTxClassInfo* Engine = nullptr;
  std::string Destination;
  // "Governor: TGOV1".
  std::string Title;
  // The record's parameters by name, in record order (the names the diagram uses).
  std::vector<std::string> Parameters;
  TTxBlockDiagram Diagram;
};

// The named destination of a model type's page.
std::string TSBlockDiagramDestination(const TTSModelClass& cls);

// The engine model of the type (null when the engine runs none).
const TTxClassInfo* TSEngineModelOf(const TTSModelClass& cls);

// The pages of every model type the engine runs, in the catalogue's order. Another type that
// runs on a drawn model is drawn the same when it names the diagram's parameters alike, and
// outlined otherwise. False with the model and the reason when a model's diagram does not read
// or names a parameter that the model's own type does not hold.
bool BuildTSBlockDiagramPages(std::vector<TTSBlockDiagramPage>& pages, std::string& error);

}  // namespace ky
