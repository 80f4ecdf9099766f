// A case going away: while a scope of it is alive on a thread, the changes its own buses'
// connection lists go through there leave the connections stamp (TBus::ConnectionsStamp)
// where it stands. A bus's connections lie in its own case only, so a case taken apart
// changes no other case's lists, and a case read before the one it replaces is destroyed
// keeps the lists it made.
#pragma once

namespace ky {

class TPowerSystem;

class TConnectionsTeardownScope {
 public:
  explicit TConnectionsTeardownScope(const TPowerSystem* ps);
  ~TConnectionsTeardownScope();
  TConnectionsTeardownScope(const TConnectionsTeardownScope&) = delete;
  TConnectionsTeardownScope& operator=(const TConnectionsTeardownScope&) = delete;

 private:
  const TPowerSystem* previous_;
};

}  // namespace ky
