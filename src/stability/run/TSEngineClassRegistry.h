// The one place where the engine's model classes tell the case side their states: every
// engine class that a case-side model record names (`TTSModelInfo::EngineClass`) is
// registered here under that name with its state count, state names and other outputs.
// Start-up calls it, and so do the tests that need state counts; an engine model family
// added later (exciters, governors, stabilizers ...) adds its classes to this function.
#pragma once

#include <utility>
#include <vector>

namespace ky {

struct TTxClassInfo;

// Every engine model class the case side can name: the case side's class name
// (`TTSModelInfo::EngineClass`) and the class's answers.
const std::vector<std::pair<const char*, const TTxClassInfo*>>& TxEngineModelClasses();

// Registers every engine model class (later calls register the same again).
void RegisterTxEngineModelClasses();

}  // namespace ky
