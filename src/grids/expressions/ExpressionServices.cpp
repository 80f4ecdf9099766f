/*
 * Ties custom expressions, calculated fields, model expressions, model conditions and model
 * filters to the cases, auxiliary files and case files that use them. RegisterExpressionServices
 * builds one TExpressionServices that holds the two program-wide lists and is the factory for the
 * records of a case; ModelConditionsOf, ModelFiltersOf and ModelExpressionsOf find those records
 * again from a model. The program-wide lists are shared by the open cases, so code that reaches
 * them has to cope with a null list and with fields bound to another case or to none. Case files
 * go through the Write...Block and Read...Block functions, which the registered native blocks
 * call. Filters point into conditions, so conditions are loaded first and filters are cleared
 * first.
 */
#include "grids/expressions/ExpressionServices.h"

#include <memory>
#include <mutex>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/expressions/BGCalculatedField.h"
#include "grids/expressions/CustomExpression.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/expressions/ExpressionParser.h"
#include "grids/filters/ModelCriteria.h"
#include "grids/expressions/ModelExpression.h"
#include "objects/KyDataModel.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "objects/Variable.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kExpressionServicesLogSection = "Expression";

// The log texts are wide strings while the errorText parameters are UTF-8, so the messages built
// below pass through this conversion.
std::string ExpressionServicesLogText(std::string_view key) { return WideToUTF8(GetLogText(kExpressionServicesLogSection, key)); }

// ---------------------------------------------------------------------------------------
// The records of one case

class TCaseExpressionRecords final : public IKyCaseRecords {
 public:
  // Conditions and filters each need the other list, so they are linked in both directions here,
  // before any record can be added. The rename callback captures this; it is stored in
  // expressions_, a member, and so goes away together with the object it points to.
  explicit TCaseExpressionRecords(TKyDataModel& model) : model_(model), expressions_(&model) {
    conditions_.SetFilters(&filters_);
    filters_.SetConditions(&conditions_);
    // A renamed model expression keeps the conditions that name it.
    expressions_.OnRenamed = [this](const std::string& oldName, const std::string& newName) {
      // An expression's name can be held in three places: the program-wide filter list, the
      // conditions of this case and the model itself. A rename that skipped one would leave
      // references to the old name there.
      KyFilterList().RenameModelExpression(oldName, newName);
      conditions_.RenameReferences(oldName, newName);
      model_.ModelExpressionRenamed(oldName, newName);
    };
  }
  // Runs while the member lists still exist, so the links between them, and the links from
  // program-wide fields to this case, can be cut in a chosen order rather than left to member
  // destruction.
  ~TCaseExpressionRecords() override {
    // Model filters hold entries that point into the condition list.
    filters_.Clear();
    // The program's calculated fields outlive the case: none may keep pointing at it.
    if (TBGCalculatedFieldList* fields = KyProgramCalculatedFields())
      for (int i = 0; i < fields->Count(); ++i)
        if (fields->Item(i)->Model() == &model_) fields->Item(i)->SetModel(nullptr);
  }

  TCustomExpressionObjectList& Expressions() { return expressions_; }
  TModelConditionList& Conditions() { return conditions_; }
  TModelFilterList& Filters() { return filters_; }

  // These are the same five classes that OwnsClass answers for. A record type added to one of the
  // two has to be added to the other, and handled in FindRecord, AddRecord, Records and Remove.
  void AddObjectClasses(TKyClassList& list) const override {
    list.push_back(&TCustomExpression::StaticClass());
    list.push_back(&TCustomExpressionObject::StaticClass());
    list.push_back(&TBGCalculatedField::StaticClass());
    list.push_back(&TModelCondition::StaticClass());
    list.push_back(&TModelFilter::StaticClass());
  }

  // Classes are compared by the address of their StaticClass object, so a class derived from one
  // of these does not match.
  bool OwnsClass(const TKyObjectClass& cls) const override {
    return &cls == &TCustomExpression::StaticClass() || &cls == &TCustomExpressionObject::StaticClass() ||
           &cls == &TBGCalculatedField::StaticClass() || &cls == &TModelCondition::StaticClass() ||
           &cls == &TModelFilter::StaticClass();
  }

  // Looks a record up by its first key, trimmed; further keys are ignored and a missing key counts
  // as an empty name. A class that matches none of the tests is treated as a custom expression, so
  // callers should ask OwnsClass first.
  TKyObject* FindRecord(const TKyObjectClass& cls, const std::vector<std::string>& keys,
                        std::string& errorText) override {
    const std::string key = keys.empty() ? std::string() : TrimCopy(keys.front());
    if (&cls == &TCustomExpressionObject::StaticClass()) return expressions_.FindByName(key);
    if (&cls == &TModelCondition::StaticClass()) return conditions_.FindByName(key);
    if (&cls == &TModelFilter::StaticClass()) return filters_.FindByName(key);
    if (&cls == &TBGCalculatedField::StaticClass()) {
      // The field list is shared by the program, so the field found may belong to another case. A
      // field that still has a model keeps it; a field without one is bound to this case, which
      // makes this lookup a change to shared state.
      TBGCalculatedFieldList* fields = KyProgramCalculatedFields();
      TBGCalculatedField* field = fields ? fields->FindByName(key) : nullptr;
      // A field whose case was freed works on the case that reads it now.
      if (field && !field->Model()) field->SetModel(&model_);
      return field;
    }
    TCustomExpressionList* list = KyProgramCustomExpressions();
    if (!list) return nullptr;
    // A custom expression's key starts with its object type, up to the first colon. The key
    // "Bus:Total" gives the type "Bus"; without a colon, find returns npos and the whole key is
    // taken as the type. Testing the type against the case first lets an unknown type be reported
    // with a reason, while a key that is merely absent from the list gives null with errorText
    // untouched.
    const std::string type = TrimCopy(key.substr(0, key.find(':')));
    if (!model_.FindObjectClass(type, false)) {
      errorText = ExpressionServicesLogText("KYS_Log_ExpressionObjectTypeUnknown") + "\"" + type + "\".";
      return nullptr;
    }
    return list->FindByKey(key);
  }

  // Makes a record named by the first key, trimmed. Model expressions and custom expressions go
  // through find-or-create calls, so a key that exists gives the existing record; conditions and
  // filters refuse a taken name instead. A calculated field with an empty name gives null without
  // a reason in errorText.
  TKyObject* AddRecord(const TKyObjectClass& cls, const std::vector<std::string>& keys,
                       std::string& errorText) override {
    const std::string key = keys.empty() ? std::string() : TrimCopy(keys.front());
    bool created = false;
    if (&cls == &TCustomExpressionObject::StaticClass()) return expressions_.FindOrCreate(key, true, created);
    if (&cls == &TModelCondition::StaticClass() || &cls == &TModelFilter::StaticClass()) {
      // Model conditions and model filters share one name space.
      const bool condition = &cls == &TModelCondition::StaticClass();
      // An empty name is refused with the same message as a taken one, so the message then shows a
      // pair of empty quotes. The test has to come before Add, since names are what FindRecord
      // looks these records up by.
      if (key.empty() || (condition ? conditions_.NameInSibling(key) : filters_.NameInSibling(key))) {
        errorText = ExpressionServicesLogText("KYS_Log_CriteriaNameTaken") + "\"" + key + "\".";
        return nullptr;
      }
      if (condition) return conditions_.Add(std::make_unique<TModelCondition>(&model_, key));
      return filters_.Add(std::make_unique<TModelFilter>(&model_, key));
    }
    if (&cls == &TBGCalculatedField::StaticClass()) {
      TBGCalculatedFieldList* fields = KyProgramCalculatedFields();
      if (!fields || key.empty()) return nullptr;
      return fields->Add(std::make_unique<TBGCalculatedField>(key, &model_, nullptr));
    }
    TCustomExpressionList* list = KyProgramCustomExpressions();
    // The flag created is required by the call but not looked at here: a found and a new
    // expression are returned alike. Null means that there is no program list or that the key was
    // not accepted, and both give the same message.
    TKyObject* made = list ? list->FindOrCreateByKey(key, true, created) : nullptr;
    if (!made) errorText = ExpressionServicesLogText("KYS_Log_ExpressionKeyInvalid") + "\"" + key + "\".";
    return made;
  }

  // Returns a snapshot of pointers in list order; the lists keep ownership, so a pointer is good
  // until its record is removed. For the two shared classes the result covers the whole program,
  // not just this case.
  std::vector<TKyObject*> Records(const TKyObjectClass& cls) const override {
    std::vector<TKyObject*> list;
    if (&cls == &TModelCondition::StaticClass()) {
      for (int i = 0; i < conditions_.Count(); ++i) list.push_back(conditions_.Item(i));
      return list;
    }
    if (&cls == &TModelFilter::StaticClass()) {
      for (int i = 0; i < filters_.Count(); ++i) list.push_back(filters_.Item(i));
      return list;
    }
    if (&cls == &TBGCalculatedField::StaticClass()) {
      if (const TBGCalculatedFieldList* fields = KyProgramCalculatedFields())
        for (int i = 0; i < fields->Count(); ++i) list.push_back(fields->Item(i));
      return list;
    }
    // Model expressions are the default source, so a class that matched none of the tests above
    // also lists them. The shared base type lets one loop serve both expression lists.
    const TCustomExpressionBaseList* source = &expressions_;
    if (&cls == &TCustomExpression::StaticClass()) source = KyProgramCustomExpressions();
    if (!source) return list;
    for (int i = 0; i < source->Count(); ++i) list.push_back(source->Items(i));
    return list;
  }

  // Finds the list by the record's dynamic type and answers false when the record is null, of
  // another type or not in its list.
  bool Remove(TKyObject* record) override {
    if (auto* condition = dynamic_cast<TModelCondition*>(record)) {
      // Filter entries point at conditions, so the filters must let go of this one before it
      // leaves its list; the other order would leave entries that point at a removed condition.
      filters_.DetachCondition(condition);
      return conditions_.Take(condition) != nullptr;
    }
    if (auto* filter = dynamic_cast<TModelFilter*>(record)) {
      // Has to run while the filter is still in the list, because it works on the filter itself to
      // mark the references to its name.
      filters_.MarkNameUnlinked(*filter);
      return filters_.Take(filter) != nullptr;
    }
    if (auto* field = dynamic_cast<TBGCalculatedField*>(record)) {
      TBGCalculatedFieldList* fields = KyProgramCalculatedFields();
      return fields && fields->Remove(field);
    }
    auto* expression = dynamic_cast<TCustomExpression*>(record);
    if (!expression) return false;
    // An expression may belong to the case or to the program, and the type alone does not settle
    // it here. The case's list is tried first; a negative result means the expression was not in
    // it, and the program's list is tried next.
    if (expressions_.Remove(expression) >= 0) return true;
    TCustomExpressionList* list = KyProgramCustomExpressions();
    return list && list->Remove(expression) >= 0;
  }

  // Loads may nest, and the outermost call alone opens the batch. With two calls, loadDepth_ goes
  // 0, 1, 2, and the second call returns at once because it saw 1.
  void BeginLoad() override {
    if (loadDepth_++ > 0) return;
    batch_ = std::make_unique<TKyExpressionBatch>();
    nonInteractive_ = std::make_unique<TKyNonInteractiveEdit>();
    expressions_.BeginDeferred();
  }

  // Closes the load at the outermost level. After two BeginLoad calls the first EndLoad takes the
  // depth from 2 to 1 and returns, and the second takes it to 0 and does the work. A call without
  // a matching BeginLoad is ignored and does not push the depth below 0.
  void EndLoad() override {
    if (loadDepth_ == 0 || --loadDepth_ > 0) return;
    // The order matters: objects named during the load are resolved while the expressions are
    // still deferred, then everything is recompiled with those objects in place. The batch was
    // opened first and is released last, so the recompile still runs inside it.
    expressions_.ResolvePendingObjects();
    expressions_.EndDeferred();
    nonInteractive_.reset();
    RecompileAllExpressions();
    batch_.reset();
  }

  // Follow-up work after the records of one class were read. Conditions and filters refer to each
  // other, so the end of either class rechecks all filters and logs the condition links; whichever
  // class comes second settles the references that the first could not.
  void EndClassLoad(const TKyObjectClass& cls, IKyLogSink* log) override {
    if (&cls == &TCustomExpression::StaticClass()) {
      NameObjectFieldVariables();
      return;
    }
    if (&cls != &TModelCondition::StaticClass() && &cls != &TModelFilter::StaticClass()) return;
    filters_.RecheckAllFilters();
    conditions_.LogConditionLinks(log, &model_);
  }

  // A custom expression's variable read as the text of an object and a field ("Bus '5'<VAR>
  // BusPUVolt</VAR>") reads it through a model expression of that name: formula "x1" over the
  // one object field, made when the case has none of the name yet.
  void NameObjectFieldVariables() {
    TCustomExpressionList* list = KyProgramCustomExpressions();
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) {
      const TCustomExpression* expression = list->Items(i);
      // Expression variables are numbered from 1, so the bound is inclusive. A variable that is
      // null or not a TVariableObject fails the cast and is skipped, and so is one that already
      // has its object.
      for (int v = 1; v <= KyExpressionVariableCount; ++v) {
        const auto* named = dynamic_cast<const TVariableObject*>(expression->Variable(v));
        if (!named || named->Object) continue;
        const std::string text = TrimCopy(WideToUTF8(named->Name));
        if (text.find("<VAR>") == std::string::npos) continue;
        bool created = false;
        TCustomExpressionObject* model = expressions_.FindOrCreate(text, true, created);
        // An expression that already had this name is left as it is, so running this again after a
        // later load does not overwrite its formula or data.
        if (!model || !created) continue;
        model->SetFormula("x1");
        model->PutData(KyFieldTypeVariableName, text, 0);
      }
    }
  }

  // Expressions and conditions may both hold pointers to objects of the case, as
  // IsObjectReferenced shows, so both have to drop the object; otherwise a later evaluation could
  // read through a stale pointer.
  void ObjectDeleted(TKyObject* object) override {
    expressions_.DropVariablesOf(object);
    conditions_.RemoveConditionsForObject(object);
  }

  void RenameFilterReferences(std::string_view oldName, std::string_view newName) override {
    conditions_.RenameFilterReferences(oldName, newName);
  }

  bool IsObjectReferenced(const TKyObject* object) const override {
    return expressions_.RefersTo(object) || conditions_.IsObjectReferencedByConditions(object);
  }

  // An invalid expression gives 0 with valid set to false. Callers must look at valid, since 0 is
  // also a possible result.
  double ModelExpressionValue(std::string_view name, bool& valid) const override {
    const TKyExpressionValue v = expressions_.ValueByName(name);
    valid = v.Valid;
    return v.Valid ? static_cast<double>(v.Value) : 0.0;
  }

  std::string ModelExpressionText(std::string_view name, int width, int decimals) const override {
    return expressions_.TextByName(name, width, decimals);
  }

  // Replaces the model expressions of this case with copies of the other's. The test for the same
  // object is needed because Clear would empty the source before it is read; records of another
  // implementation fail the cast and leave this case unchanged.
  void AssignFrom(const IKyCaseRecords& other) override {
    const auto* source = dynamic_cast<const TCaseExpressionRecords*>(&other);
    if (!source || source == this) return;
    TKyExpressionBatch batch;
    expressions_.Clear();
    for (int i = 0; i < source->expressions_.Count(); ++i) {
      // The copy is built for this case's model, not the source's, so that its references are made
      // against the case that will own it.
      auto copy = std::make_unique<TCustomExpressionObject>(std::string(), &model_);
      copy->AssignExpression(*source->expressions_.Item(i), &model_);
      expressions_.Add(std::move(copy));
    }
  }

 private:
  // Not owned. The destructor compares its address with the model of each calculated field, so the
  // reference must still be valid then.
  TKyDataModel& model_;
  TCustomExpressionObjectList expressions_;
  TModelConditionList conditions_;
  // Declared after conditions_ and therefore destroyed before it, which suits entries that point
  // into the conditions.
  TModelFilterList filters_;
  // Count of open BeginLoad calls. batch_ and nonInteractive_ are set while it is above 0 and are
  // released by the EndLoad that brings it back to 0.
  int loadDepth_ = 0;
  std::unique_ptr<TKyExpressionBatch> batch_;
  std::unique_ptr<TKyNonInteractiveEdit> nonInteractive_;
};

// ---------------------------------------------------------------------------------------
// The services

class TExpressionServices final : public IKyCaseRecordServices {
 public:
  std::unique_ptr<IKyCaseRecords> NewCaseRecords(TKyDataModel& model) override {
    return std::make_unique<TCaseExpressionRecords>(model);
  }

  // Both lists live inside the services object, so the addresses installed by
  // RegisterExpressionServices stay valid until that object is freed.
  TCustomExpressionList CustomExpressions;
  TBGCalculatedFieldList CalculatedFields;
};

// Services is null while nothing is registered, which is the state both registration functions
// test. They read and change it with Mutex held.
struct ServicesHolder {
  std::mutex Mutex;
  std::unique_ptr<TExpressionServices> Services;
};

// The holder is allocated once and deliberately not deleted, so its mutex stays usable even for
// code that runs during static destruction. The initialization of a local static is thread-safe.
ServicesHolder& Holder() {
  static ServicesHolder* holder = new ServicesHolder;
  return *holder;
}

// Runs once per process, even when the services are unregistered and registered again. That works
// because the handlers keep no pointer to the services object; they act on the owner passed to
// them. The static_casts rely on being called with an owner of the OwnerClass given beside them.
void RegisterSubDataHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    TAuxSubDataHandler table;
    table.OwnerClass = &TCustomExpressionObject::StaticClass();
    table.SubDataClass = &TLookupTable::StaticClass();
    table.Write = [](const TKyObject& owner, char delimiter, int indent) {
      const auto& e = static_cast<const TCustomExpressionObject&>(owner);
      std::vector<std::string> lines;
      // An expression of another style has no table to write; the empty result leaves out the
      // SUBDATA tags as well.
      if (e.Style() != KyExpressionStyleLookup) return lines;
      // A negative indent is raised to 0 first, because converting it to size_t would ask for an
      // enormous string. With an indent of 2 the tags get two spaces and the table lines are
      // written with an indent of 4.
      const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
      lines.push_back(pad + "<SUBDATA " + TLookupTable::StaticClass().objectName() + ">");
      for (std::string& line : e.Table().WriteTableLines(delimiter, indent + 2)) lines.push_back(std::move(line));
      lines.push_back(pad + "</SUBDATA>");
      return lines;
    };
    table.Read = [](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink*) {
      return static_cast<TCustomExpressionObject&>(owner).Table().ReadTableLines(source, delimiter);
    };
    RegisterAuxSubDataHandler(std::move(table));

    // A calculated field's filter conditions.
    for (const TKyObjectClass* sub : TFilter::StaticClass().GetSubDataClasses()) {
      // One handler is made per sub-data class of a filter. The pointer sub is captured by value
      // because the handler outlives this loop, and the same callbacks then serve whichever class
      // they were made for. ReadWhole is used instead of Read so that the filter can hand back the
      // reason for a refusal.
      TAuxSubDataHandler conditions;
      conditions.OwnerClass = &TBGCalculatedField::StaticClass();
      conditions.SubDataClass = sub;
      conditions.Write = [sub](const TKyObject& owner, char delimiter, int indent) {
        return static_cast<const TBGCalculatedField&>(owner).Filter().WriteSubData(*sub, delimiter, indent);
      };
      conditions.ReadWhole = [sub](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log,
                                std::string& refusal) {
        return static_cast<TBGCalculatedField&>(owner).Filter().ReadSubData(*sub, source, delimiter, log, &refusal);
      };
      RegisterAuxSubDataHandler(std::move(conditions));

      // A model condition's filter conditions.
      TAuxSubDataHandler criteria;
      criteria.OwnerClass = &TModelCondition::StaticClass();
      criteria.SubDataClass = sub;
      criteria.Write = [sub](const TKyObject& owner, char delimiter, int indent) {
        return static_cast<const TModelCondition&>(owner).Filter().WriteSubData(*sub, delimiter, indent);
      };
      criteria.ReadWhole = [sub](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log,
                                std::string& refusal) {
        return static_cast<TModelCondition&>(owner).Filter().ReadSubData(*sub, source, delimiter, log, &refusal);
      };
      RegisterAuxSubDataHandler(std::move(criteria));
    }

    // A model filter's entries.
    TAuxSubDataHandler entries;
    entries.OwnerClass = &TModelFilter::StaticClass();
    entries.SubDataClass = &TModelCondition::StaticClass();
    // Entries are written without a delimiter, so that argument is left unnamed, although reading
    // them back does take it.
    entries.Write = [](const TKyObject& owner, char, int indent) {
      return static_cast<const TModelFilter&>(owner).WriteSubData(indent);
    };
    entries.Read = [](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink*) {
      return static_cast<TModelFilter&>(owner).ReadSubData(source, delimiter);
    };
    RegisterAuxSubDataHandler(std::move(entries));
  });
}

}  // namespace

namespace {

namespace block = native_case_block;

// The program's custom expressions and calculated fields go with every saved case and are
// taken from a file only once the whole case was read; model expressions and criteria are
// the case's own. A case made without the case records passes their blocks over.
void RegisterCaseFileBlocks() {
  RegisterNativeCaseFileBlocks();
  // Gives 0 where the other blocks below give a version constant, in keeping with
  // WriteCalculatedFieldBlock and ReadCalculatedFieldBlock, which have no version test of their
  // own.
  RegisterNativeCaseBlock(TNativeCaseBlock{
      block::CalculatedFields, "calculated fields", 0,
      [](TNativeCaseWriteContext& c) {
        WriteCalculatedFieldBlock(c.Stream, c.Version);
        return true;
      },
      [](TNativeCaseReadContext& c) {
        // The model pointer and the version are copied out of the context so that the second
        // callback, which may run after this block was read, does not depend on c.
        TKyGenericDataModel* model = &c.Case;
        const int version = c.Version;
        // The block is read in two passes. The first callback loads it into a throwaway list, so
        // damage is reported through ErrorText without touching the program's fields; the second
        // replaces the program's list and passes no error text, as the data was checked before.
        return ReadProgramListBlock(
            c,
            [&c](TKyStream& stream) {
              TBGCalculatedFieldList check;
              return check.LoadFromStream(c.Case, stream, c.Version, &c.ErrorText);
            },
            [model, version](TKyStream& stream) { ReadCalculatedFieldBlock(stream, version, *model, nullptr); });
      }});
  RegisterNativeCaseBlock(TNativeCaseBlock{
      block::CustomExpressions, "custom expressions", KyVersionCustomExpressions,
      [](TNativeCaseWriteContext& c) {
        WriteCustomExpressionBlock(c.Stream, c.Version);
        return true;
      },
      [](TNativeCaseReadContext& c) {
        const TKyGenericDataModel* model = &c.Case;
        const int version = c.Version;
        // Same two passes as for the calculated fields. The model is const here because it serves
        // just to tell which object types are known.
        return ReadProgramListBlock(
            c,
            [&c](TKyStream& stream) {
              TCustomExpressionList check;
              return check.LoadFromStream(stream, c.Version, &c.ErrorText);
            },
            [model, version](TKyStream& stream) { ReadCustomExpressionBlock(stream, version, *model, nullptr); });
      }});
  RegisterNativeCaseBlock(TNativeCaseBlock{
      block::ModelConditions, "model conditions and filters", KyVersionModelCriteria,
      [](TNativeCaseWriteContext& c) {
        WriteModelCriteriaBlocks(c.Stream, c.Version, c.Case);
        return true;
      },
      [](TNativeCaseReadContext& c) {
        // ReadModelCriteriaBlocks answers false for a case without the records, which would fail
        // the load. Moving to the end of the stream instead passes the block over and counts as
        // success.
        if (!ModelConditionsOf(&c.Case)) {
          c.Stream.SetPosition(c.Stream.Size());
          return true;
        }
        return ReadModelCriteriaBlocks(c.Stream, c.Version, c.Case, &c.ErrorText);
      }});
  RegisterNativeCaseBlock(TNativeCaseBlock{
      block::ModelExpressions, "model expressions", KyVersionModelExpressions,
      [](TNativeCaseWriteContext& c) {
        WriteModelExpressionBlock(c.Stream, c.Version, c.Case);
        return true;
      },
      [](TNativeCaseReadContext& c) {
        return ReadModelExpressionBlock(c.Stream, c.Version, c.Case, &c.ErrorText);
      }});
}

}  // namespace

void RegisterExpressionServices() {
  ServicesHolder& h = Holder();
  std::lock_guard lock(h.Mutex);
  // The services are stored after the three registrations below, so if one of those throws,
  // Services is still null and a later call tries again.
  if (h.Services) return;
  RegisterParserFunctions();
  RegisterSubDataHandlers();
  RegisterCaseFileBlocks();
  h.Services = std::make_unique<TExpressionServices>();
  SetKyCustomExpressionList(&h.Services->CustomExpressions);
  SetKyBGCalculatedFieldList(&h.Services->CalculatedFields);
  SetKyCaseRecordServices(h.Services.get());
}

void UnregisterExpressionServices() {
  ServicesHolder& h = Holder();
  std::lock_guard lock(h.Mutex);
  if (!h.Services) return;
  // Each pointer is cleared only if it still points at this object, so a list or service that
  // someone else installed since then stays in place. The clearing must precede the reset, or the
  // globals would point at freed memory.
  if (KyCustomExpressionList() == &h.Services->CustomExpressions) SetKyCustomExpressionList(nullptr);
  if (KyBGCalculatedFieldList() == &h.Services->CalculatedFields) SetKyBGCalculatedFieldList(nullptr);
  if (KyCaseRecordServices() == h.Services.get()) SetKyCaseRecordServices(nullptr);
  h.Services.reset();
}

namespace {
// Null for a null model, for another kind of model and for a case whose records are missing or of
// another type. A const model still gives changeable records, which the readers below rely on.
TCaseExpressionRecords* RecordsOf(const IKyObjectDataModel* model) {
  const auto* dataModel = dynamic_cast<const TKyDataModel*>(model);
  return dataModel ? dynamic_cast<TCaseExpressionRecords*>(dataModel->CaseRecords()) : nullptr;
}
}  // namespace

TModelConditionList* ModelConditionsOf(const IKyObjectDataModel* model) {
  TCaseExpressionRecords* records = RecordsOf(model);
  return records ? &records->Conditions() : nullptr;
}

TModelFilterList* ModelFiltersOf(const IKyObjectDataModel* model) {
  TCaseExpressionRecords* records = RecordsOf(model);
  return records ? &records->Filters() : nullptr;
}

// Does the same lookup as RecordsOf, but starts from a TKyGenericDataModel reference.
TCustomExpressionObjectList* ModelExpressionsOf(const TKyGenericDataModel& model) {
  const auto* dataModel = dynamic_cast<const TKyDataModel*>(&model);
  auto* records = dataModel ? dynamic_cast<TCaseExpressionRecords*>(dataModel->CaseRecords()) : nullptr;
  return records ? &records->Expressions() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Case-file blocks

void WriteCustomExpressionBlock(TKyStream& stream, int version) {
  if (version < KyVersionCustomExpressions) return;
  if (TCustomExpressionList* list = KyProgramCustomExpressions()) {
    list->SaveToStream(stream, version);
  } else {
    // Without a program list an empty one is saved, so the block keeps its normal layout and can
    // be read back.
    TCustomExpressionList().SaveToStream(stream, version);
  }
}

bool ReadCustomExpressionBlock(TKyStream& stream, int version, const TKyGenericDataModel& model,
                               std::string* errorText) {
  if (version < KyVersionCustomExpressions) return true;
  TCustomExpressionList* list = KyProgramCustomExpressions();
  // Without a program list the data is loaded into this scratch list and dropped, which still
  // moves the stream past it and still detects damage.
  TCustomExpressionList scratch;
  TCustomExpressionList& target = list ? *list : scratch;
  // Spans the clearing, the loading and the removal, so they count as one batch of changes.
  TKyExpressionBatch batch;
  target.Clear();
  const bool ok = target.LoadFromStream(stream, version, errorText);
  // Runs even after a failed load, so the expressions that were read before the failure are
  // filtered too; the load's own result is what is returned.
  target.RemoveUnknownObjectTypes(model);
  return ok;
}

void WriteModelExpressionBlock(TKyStream& stream, int version, const TKyGenericDataModel& model) {
  if (version < KyVersionModelExpressions) return;
  if (const TCustomExpressionObjectList* list = ModelExpressionsOf(model)) {
    list->SaveToStream(stream, version);
  } else {
    stream.WriteValue(static_cast<std::int32_t>(0));
  }
}

bool ReadModelExpressionBlock(TKyStream& stream, int version, TKyGenericDataModel& model,
                              std::string* errorText) {
  if (version < KyVersionModelExpressions) return true;
  TCustomExpressionObjectList* list = ModelExpressionsOf(model);
  // Takes the place of the case's list when the case has no records; it belongs to no model, and
  // its content is dropped on return.
  TCustomExpressionObjectList scratch(nullptr);
  TCustomExpressionObjectList& target = list ? *list : scratch;
  target.Clear();
  return target.LoadFromStream(stream, version, errorText);
}

}  // namespace ky

namespace ky {

void WriteCalculatedFieldBlock(TKyStream& stream, int version) {
  if (const TBGCalculatedFieldList* list = KyProgramCalculatedFields()) {
    list->SaveToStream(stream, version);
  } else {
    TBGCalculatedFieldList().SaveToStream(stream, version);
  }
}

bool ReadCalculatedFieldBlock(TKyStream& stream, int version, TKyGenericDataModel& model,
                              std::string* errorText) {
  TBGCalculatedFieldList* list = KyProgramCalculatedFields();
  TBGCalculatedFieldList scratch;
  TBGCalculatedFieldList& target = list ? *list : scratch;
  target.Clear();
  return target.LoadFromStream(model, stream, version, errorText);
}

}  // namespace ky

namespace ky {

void WriteModelCriteriaBlocks(TKyStream& stream, int version, const TKyGenericDataModel& model) {
  if (version < KyVersionModelCriteria) return;
  TModelConditionList noConditions;
  TModelFilterList noFilters;
  const TModelConditionList* conditions = ModelConditionsOf(&model);
  const TModelFilterList* filters = ModelFiltersOf(&model);
  (conditions ? *conditions : noConditions).SaveAllConditions(stream, version);
  (filters ? *filters : noFilters).SaveAllFilters(stream, version);
}

bool ReadModelCriteriaBlocks(TKyStream& stream, int version, TKyGenericDataModel& model, std::string* errorText) {
  if (version < KyVersionModelCriteria) return true;
  TModelConditionList* conditions = ModelConditionsOf(&model);
  TModelFilterList* filters = ModelFiltersOf(&model);
  auto* dataModel = dynamic_cast<TKyDataModel*>(&model);
  // Unlike the other readers, this one has no scratch list to fall back on: loading needs a real
  // TKyDataModel, so it fails before clearing or reading anything.
  if (!conditions || !filters || !dataModel) {
    if (errorText) *errorText = "Model criteria: the case keeps no model conditions";
    return false;
  }
  // Filters go first because their entries point into the conditions. Loading runs the other way
  // round, matching the order in the stream and giving the filters existing conditions to refer
  // to. If the conditions fail to load, both lists have already lost their former content.
  filters->Clear();
  conditions->Clear();
  if (!conditions->LoadAllConditions(dataModel, stream, version, errorText)) return false;
  conditions->LogConditionLinks(GetKyLogSink(), &model);
  return filters->LoadAllFilters(dataModel, stream, version, errorText);
}

}  // namespace ky
