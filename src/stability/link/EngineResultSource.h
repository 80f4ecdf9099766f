// While a transient-stability run is active, a generator's fields TSGenDelta, TSGenW and
// TSGenEField answer from the engine's machine of the same bus and ID: the rotor angle in
// radians, the speed deviation in radians per second and the field voltage. The source is
// installed for the life of this object (one at a time; the newest wins) and removed with
// it, so the fields answer from the terminal bus again once the run's engine is gone.
#pragma once

namespace ky {

class TTxSolutionObject;

class TTSGenEngineResultSource {
 public:
  explicit TTSGenEngineResultSource(const TTxSolutionObject& engine);
  ~TTSGenEngineResultSource();
  TTSGenEngineResultSource(const TTSGenEngineResultSource&) = delete;
  TTSGenEngineResultSource& operator=(const TTSGenEngineResultSource&) = delete;
};

}  // namespace ky
