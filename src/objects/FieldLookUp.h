// Field look-ups by variable name (the headers of auxiliary files, script arguments, field
// lists named in options) see every field a type knows. Display choices that hide fields
// from the grids' field lists, such as the fields an imported format keeps beside an
// element, must not decide what a file or a script can read or write.
#pragma once

namespace ky {

// While an object of this class lives on the thread, a look-up by variable name is going on.
class TKyFieldLookUpByName {
 public:
  TKyFieldLookUpByName();
  ~TKyFieldLookUpByName();
  TKyFieldLookUpByName(const TKyFieldLookUpByName&) = delete;
  TKyFieldLookUpByName& operator=(const TKyFieldLookUpByName&) = delete;
};

// True while a look-up by variable name is going on on this thread.
bool KyFieldLookUpByName();

}  // namespace ky
