// Object types that libraries above the case add to its registry: the result records of the
// analyses. A provider names its classes, lists the case's objects of them and finds (or
// makes) one from the key values of an auxiliary-file record. Providers are added once, at
// start-up, by their library's registration function.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ky {

class IKyLogSink;
class TKyObject;
class TKyObjectClass;
class TPowerSystem;

class ICaseObjectTypeProvider {
 public:
  virtual ~ICaseObjectTypeProvider() = default;
  // Appends the provider's classes.
  virtual void ListClasses(std::vector<const TKyObjectClass*>& list) const = 0;
  virtual bool OwnsClass(const TKyObjectClass& cls) const = 0;
  // The authority level of the class's records (KyAuthorityNever: never written).
  virtual int ClassAuthorityLevel(const TKyObjectClass& cls) const = 0;
  // The case's objects of the class, in the provider's order.
  virtual std::vector<TKyObject*> ListObjects(TPowerSystem& ps, const TKyObjectClass& cls) const = 0;
  // The object of the class whose key fields hold the values; a missing one may be made when
  // MayCreate answers true (Created is then set). Null, with the reason in ErrorText, when
  // there is none.
  virtual TKyObject* FindOrCreate(TPowerSystem& ps, const TKyObjectClass& cls, const std::vector<std::string>& keyValues,
                                  const std::function<bool()>& mayCreate, bool& created,
                                  std::string& errorText) const = 0;
  // Deletes and frees an object of the provider's classes; false when it refuses (the base
  // keeps every object).
  virtual bool DeleteObject(TPowerSystem& /*ps*/, TKyObject& /*object*/) const { return false; }
  // A DATA section of the class was read into the case.
  virtual void EndClassLoad(TPowerSystem& /*ps*/, const TKyObjectClass& /*cls*/, IKyLogSink* /*log*/) const {}
};

// Adds the provider (a provider already added is not added again; the provider must outlive
// every case).
void AddCaseObjectTypeProvider(const ICaseObjectTypeProvider& provider);
// Appends the classes of every provider, in the order they were added.
void ListProvidedObjectClasses(std::vector<const TKyObjectClass*>& list);
// The provider that owns the class; null when none.
const ICaseObjectTypeProvider* FindCaseObjectTypeProvider(const TKyObjectClass& cls);

}  // namespace ky
