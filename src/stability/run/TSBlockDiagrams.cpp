/*
 * Builds one page for each model class whose engine model is found in the registry, and skips the
 * others. Each page takes its parameter names from the class, then gets either the diagram read
 * from the engine model's text or an outline made from states and parameters. The choice rests on
 * whether the page's parameters cover every name in the diagram, so the parameter list has to be
 * filled before the diagram is checked.
 */
#include "stability/run/TSBlockDiagrams.h"

#include <algorithm>
#include <cstring>

#include "foundation/StringClass.h"
#include "stability/engine/EngineObject.h"
#include "stability/records/TSModelLists.h"
#include "stability/run/TSEngineClassRegistry.h"

namespace ky {

std::string TSBlockDiagramDestination(const TTSModelClass& cls) { return AsciiUpperText(cls.objectName()); }

// Looks the class's engine name up by a linear, case-sensitive comparison. A class that names no
// engine model and one whose name is not registered both give null, which the page builder takes
// as "no page".
const TTxClassInfo* TSEngineModelOf(const TTSModelClass& cls) {
  const std::string& engine = cls.TxDynamicModelObjectClass();
  if (engine.empty()) return nullptr;
  for (const auto& [name, info] : TxEngineModelClasses())
    if (engine == name) return info;
  return nullptr;
}

bool BuildTSBlockDiagramPages(std::vector<TTSBlockDiagramPage>& pages, std::string& error) {
  pages.clear();
  for (const TTSModelClass* cls : ListTSModelClasses()) {
    const TTxClassInfo* engine = TSEngineModelOf(*cls);
    if (!engine) continue;
    TTSBlockDiagramPage page;
    page.ModelClass = cls;
    page.Engine = engine;
    page.Destination = TSBlockDiagramDestination(*cls);
    page.Title = cls->KindAndTypeText();
    std::vector<std::string> descriptions;
    // The parameters the type lists (a form that holds more than it lists names no others).
    for (int i = 1; i <= cls->NumberOfListedParameters(); ++i) {
      std::string name = cls->ParameterName(i);
      // A blank name skips its description too, so Parameters and descriptions stay index for
      // index in step for the outline.
      if (name.empty()) continue;
      page.Parameters.push_back(std::move(name));
      descriptions.push_back(cls->ParameterDescription(i));
    }
    // A type drawn by its engine model's diagram: the model's own type, or another type that
    // runs on the same model and names every parameter the diagram names.
    bool drawn = false;
    if (!engine->BlockDiagram.empty()) {
      std::string why;
      if (!ReadTxBlockDiagram(engine->BlockDiagram, page.Diagram, why)) {
        error = "The block diagram of " + engine->ModelName + ", " + why;
        return false;
      }
      const bool own = AsciiUpperText(engine->ModelName) == AsciiUpperText(cls->ModelType());
      std::string missing;
      // Keeps the first name that the page lacks. If a diagram names K and T1 and the page lists
      // only K, missing becomes "T1": an error for the model's own type, an outline for any other
      // type.
      for (const std::string& name : page.Diagram.NamedParameters())
        if (missing.empty() && std::find(page.Parameters.begin(), page.Parameters.end(), name) == page.Parameters.end())
          missing = name;
      if (own && !missing.empty()) {
        error = "The block diagram of " + engine->ModelName + " names " + missing + ", which " + cls->ModelType() +
                " does not hold";
        return false;
      }
      drawn = missing.empty();
    }
    // Reached with an empty diagram text or with names the type lacks; in the second case the
    // outline replaces the diagram already read into the page.
    if (!drawn) {
      std::vector<std::string> states;
      for (int i = 0; i < engine->NumberOfStates; ++i) states.push_back(engine->StateNameAt(i));
      page.Diagram = TxOutlineBlockDiagram(cls->ModelType(), engine->Family(), states, page.Parameters, descriptions);
    }
    pages.push_back(std::move(page));
  }
  // On a false return above, pages still holds the pages finished before the failing one, so the
  // result has to be tested before they are used.
  return true;
}

}  // namespace ky
