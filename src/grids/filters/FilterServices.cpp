// The filters as records of the case's data model, as SUBDATA blocks of auxiliary files and
// as a block of the native case file.
#include <memory>
#include <mutex>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "grids/filters/FilterList.h"
#include "objects/KyDataModelHooks.h"

namespace ky {

namespace {

// Adapter between the data model's record interface and the one KyFilterList. It holds no state of
// its own, and the pointers it answers are borrowed: they end when the list frees the filter or
// condition.
class TFilterRecords final : public IKyFilterRecords {
 public:
  const TKyObjectClass& FilterRecordClass() const override { return TFilter::StaticClass(); }
  const TKyObjectClass& ConditionRecordClass() const override {
    return TCondition::StaticClass();
  }

  TKyObject* FindFilter(const TKyObjectClass& objectClass, std::string_view name) const override {
    TFilter* found = KyFilterList().FindByName(&objectClass, name);
    // Only a filter of the class itself, not one of a related class.
    return found && found->GetObjectClass() == &objectClass ? found : nullptr;
  }

  // Appends without looking for a filter of the same name; a caller that wants no duplicate asks
  // FindFilter first.
  TKyObject* AddFilter(const TKyObjectClass& objectClass, std::string_view name) override {
    return KyFilterList().Add(std::make_unique<TFilter>(&objectClass, name));
  }

  TKyObject* FindCondition(TKyObject& filter, int number) const override {
    auto* f = dynamic_cast<TFilter*>(&filter);
    return f ? f->FindConditionByNumber(number) : nullptr;
  }

  // The filter owns the new condition. A record that is not a TFilter gives null and nothing is
  // created.
  TKyObject* AddCondition(TKyObject& filter, int number) override {
    auto* f = dynamic_cast<TFilter*>(&filter);
    if (!f) return nullptr;
    return f->AddCondition(std::make_unique<TCondition>(f, number));
  }

  std::vector<TKyObject*> Records(const TKyObjectClass& recordClass) const override {
    std::vector<TKyObject*> records;
    // Any class other than TCondition is answered with the filters themselves.
    const bool conditions = &recordClass == &TCondition::StaticClass();
    for (const auto& f : KyFilterList().Filters()) {
      if (!conditions) {
        records.push_back(f.get());
        continue;
      }
      // Conditions come grouped by filter, in list order, then in their order within the filter.
      for (int i = 0; i < f->ConditionCount(); ++i) records.push_back(f->Condition(i));
    }
    return records;
  }

  bool Remove(TKyObject* record) override {
    TFilterList& list = KyFilterList();
    // Conditions are tried first because they are removed through their owning filter. A null
    // record fails both casts and ends in false.
    if (auto* condition = dynamic_cast<TCondition*>(record)) return list.RemoveCondition(condition);
    auto* filter = dynamic_cast<TFilter*>(record);
    // RemoveFilter reports nothing for a filter outside the list, so membership is tested here to
    // give the caller a true answer.
    if (!filter || list.IndexOf(filter) < 0) return false;
    list.RemoveFilter(filter);
    return true;
  }

  void CheckAll() override { KyFilterList().CheckAll(); }
  void RenameFilterReferences(std::string_view oldName, std::string_view newName) override {
    KyFilterList().RenameFilterReferences(oldName, newName);
  }
};

// The program's filter list goes with every saved case; it takes a file's filters only once
// the whole case was read.
bool ReadFilterBlock(TNativeCaseReadContext& c) {
  const int version = c.Version;
  IKyLogSink* log = c.Log;
  const TPowerSystem* ownerCase = &c.Case;
  return ReadProgramListBlock(
      c,
      [&c](TKyStream& stream) {
        // Trial read into a scratch list: a damaged block is refused with its reason while the
        // program's filters stay untouched. The scratch list and its filters are freed on return.
        TFilterList check;
        return check.LoadFromStream(stream, c.Version, &c.ErrorText);
      },
      [version, log, ownerCase](TKyStream& stream) {
        // Reads the same block into the program's list. What it needs is captured by value, so it
        // does not depend on the context object c, but the log and the case must still exist when
        // it runs.
        ReadFilterListBlock(stream, version, log, ownerCase, nullptr);
      });
}

void RegisterFilterCaseFileBlock() {
  RegisterNativeCaseFileBlocks();
  TNativeCaseBlock filters;
  filters.Id = native_case_block::AdvancedFilters;
  filters.Name = "advanced filters";
  filters.Write = [](TNativeCaseWriteContext& c) {
    if (WriteFilterListBlock(c.Stream, c.Version)) return true;
    c.ErrorText = "The stream did not take the advanced filters.";
    return false;
  };
  filters.Read = ReadFilterBlock;
  RegisterNativeCaseBlock(std::move(filters));
}

}  // namespace

void RegisterFilterServices() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Static because its address is handed out on the next line and has to outlive this call.
    static TFilterRecords records;
    SetKyFilterRecords(&records);
    TAuxSubDataHandler conditions;
    conditions.OwnerClass = &TFilter::StaticClass();
    conditions.SubDataClass = &TCondition::StaticClass();
    conditions.Write = [](const TKyObject& owner, char delimiter, int indent) {
      // The cast relies on OwnerClass above: the handler is registered for TFilter owners, and an
      // owner of another type would make it undefined behaviour.
      return static_cast<const TFilter&>(owner).WriteSubData(TCondition::StaticClass(),
                                                             delimiter, indent);
    };
    // A line that cannot be read refuses the filter: a filter without it would pass objects
    // it was written to leave out.
    conditions.ReadWhole = [](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log,
                              std::string& refusal) {
      return static_cast<TFilter&>(owner).ReadSubData(TCondition::StaticClass(), source, delimiter, log, &refusal);
    };
    RegisterAuxSubDataHandler(std::move(conditions));
    RegisterFilterCaseFileBlock();
  });
}

}  // namespace ky
