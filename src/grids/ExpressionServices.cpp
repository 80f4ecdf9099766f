/*
 * Keeps the model expressions of one case, together with the program-wide custom expressions and
 * calculated fields, and offers all three as records chosen by class. Registration creates the
 * program-wide lists and publishes pointers to them; NewCaseRecords makes the part that belongs to
 * one case. A load runs between BeginLoad and EndLoad, which hold back resolving and compiling
 * until the outermost load ends. The block functions at the end store the same lists in a case
 * file, and where a list is absent they use an empty one so that the stream stays in step.
 */
#include "grids/ExpressionServices.h"

#include <memory>
#include <mutex>

#include "files/CustomAuxFileData.h"
#include "foundation/KyStream.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/BGCalculatedField.h"
#include "grids/CustomExpression.h"
#include "grids/Filter.h"
#include "grids/FilterList.h"
#include "grids/ExpressionParser.h"
#include "grids/ModelExpression.h"
#include "objects/KyDataModel.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"

namespace ky {

namespace {

constexpr std::string_view kLogSection = "Expression";

std::string LogText(std::string_view key) { return WideToUTF8(GetLogText(kLogSection, key)); }

// ---------------------------------------------------------------------------------------
// The records of one case

class TCaseExpressionRecords final : public IKyCaseRecords {
 public:
  explicit TCaseExpressionRecords(TKyDataModel& model) : model_(model), expressions_(&model) {
    // A renamed model expression keeps the conditions that name it.
    expressions_.OnRenamed = [](const std::string& oldName, const std::string& newName) {
      KyFilterList().RenameModelExpression(oldName, newName);
    };
  }

  TCustomExpressionObjectList& Expressions() { return expressions_; }

  void AddObjectClasses(TKyClassList& list) const override {
    list.push_back(&TCustomExpression::StaticClass());
    list.push_back(&TCustomExpressionObject::StaticClass());
    list.push_back(&TBGCalculatedField::StaticClass());
  }

  // Classes are compared by address and must be the same three that AddObjectClasses lists.
  // FindRecord and AddRecord test for two of them and treat everything else as a custom
  // expression, so another class must be turned away here.
  bool OwnsClass(const TKyObjectClass& cls) const override {
    return &cls == &TCustomExpression::StaticClass() || &cls == &TCustomExpressionObject::StaticClass() ||
           &cls == &TBGCalculatedField::StaticClass();
  }

  // Only the first key counts, trimmed; an empty key list acts as an empty name. Model expressions
  // are sought in this case, the other two classes in the program-wide lists.
  TKyObject* FindRecord(const TKyObjectClass& cls, const std::vector<std::string>& keys,
                        std::string& errorText) override {
    const std::string key = keys.empty() ? std::string() : TrimCopy(keys.front());
    if (&cls == &TCustomExpressionObject::StaticClass()) return expressions_.FindByName(key);
    if (&cls == &TBGCalculatedField::StaticClass()) {
      TBGCalculatedFieldList* fields = KyProgramCalculatedFields();
      return fields ? fields->FindByName(key) : nullptr;
    }
    TCustomExpressionList* list = KyProgramCustomExpressions();
    if (!list) return nullptr;
    // The object type is the part before the first colon: "Bus:Load" gives "Bus". Without a colon
    // the whole key is taken as the type. Checking it first lets an unknown type report an error,
    // while a key that is merely not found returns null without one.
    const std::string type = TrimCopy(key.substr(0, key.find(':')));
    if (!model_.FindObjectClass(type, false)) {
      errorText = LogText("KYS_Log_ExpressionObjectTypeUnknown") + "\"" + type + "\".";
      return nullptr;
    }
    return list->FindByKey(key);
  }

  // The two expression classes go through a find-or-create call, so the returned record need not
  // be new, and the created flag is not passed on to the caller.
  TKyObject* AddRecord(const TKyObjectClass& cls, const std::vector<std::string>& keys,
                       std::string& errorText) override {
    const std::string key = keys.empty() ? std::string() : TrimCopy(keys.front());
    bool created = false;
    if (&cls == &TCustomExpressionObject::StaticClass()) return expressions_.FindOrCreate(key, true, created);
    if (&cls == &TBGCalculatedField::StaticClass()) {
      TBGCalculatedFieldList* fields = KyProgramCalculatedFields();
      if (!fields || key.empty()) return nullptr;
      // The list takes ownership; the caller gets a plain pointer it must not delete.
      return fields->Add(std::make_unique<TBGCalculatedField>(key, &model_, nullptr));
    }
    TCustomExpressionList* list = KyProgramCustomExpressions();
    TKyObject* made = list ? list->FindOrCreateByKey(key, true, created) : nullptr;
    // A missing program list and a refused key both end in this message.
    if (!made) errorText = LogText("KYS_Log_ExpressionKeyInvalid") + "\"" + key + "\".";
    return made;
  }

  std::vector<TKyObject*> Records(const TKyObjectClass& cls) const override {
    std::vector<TKyObject*> list;
    if (&cls == &TBGCalculatedField::StaticClass()) {
      if (const TBGCalculatedFieldList* fields = KyProgramCalculatedFields())
        for (int i = 0; i < fields->Count(); ++i) list.push_back(fields->Item(i));
      return list;
    }
    const TCustomExpressionBaseList* source = &expressions_;
    // The default source is the case's own list; this one is null when no program list is set, and
    // the result is then empty.
    if (&cls == &TCustomExpression::StaticClass()) source = KyProgramCustomExpressions();
    if (!source) return list;
    for (int i = 0; i < source->Count(); ++i) list.push_back(source->Items(i));
    return list;
  }

  bool Remove(TKyObject* record) override {
    if (auto* field = dynamic_cast<TBGCalculatedField*>(record)) {
      TBGCalculatedFieldList* fields = KyProgramCalculatedFields();
      return fields && fields->Remove(field);
    }
    // One cast serves both kinds of expression. The case's own list is tried first, and a negative
    // result from its Remove means the expression was not there, so the program list is tried
    // next.
    auto* expression = dynamic_cast<TCustomExpression*>(record);
    if (!expression) return false;
    if (expressions_.Remove(expression) >= 0) return true;
    TCustomExpressionList* list = KyProgramCustomExpressions();
    return list && list->Remove(expression) >= 0;
  }

  // Loads may nest, and only the outermost one opens the batch. Two calls bring the depth to 2;
  // the first EndLoad lowers it to 1 and returns, the second reaches 0 and finishes the load.
  void BeginLoad() override {
    if (loadDepth_++ > 0) return;
    batch_ = std::make_unique<TKyExpressionBatch>();
    nonInteractive_ = std::make_unique<TKyNonInteractiveEdit>();
    expressions_.BeginDeferred();
  }

  // The order matters: pending objects are resolved while the list is still deferred, and the
  // batch is released last so that the recompilation runs inside it. A call without a matching
  // BeginLoad does nothing.
  void EndLoad() override {
    if (loadDepth_ == 0 || --loadDepth_ > 0) return;
    expressions_.ResolvePendingObjects();
    expressions_.EndDeferred();
    nonInteractive_.reset();
    RecompileAllExpressions();
    batch_.reset();
  }

  void EndClassLoad(const TKyObjectClass& /*cls*/, IKyLogSink* /*log*/) override {}

  // Variables that refer to the object must go with it, or an expression would keep a pointer to a
  // deleted record.
  void ObjectDeleted(TKyObject* object) override { expressions_.DropVariablesOf(object); }

  bool IsObjectReferenced(const TKyObject* object) const override { return expressions_.RefersTo(object); }

  // An invalid expression yields 0.0, so the caller must look at the valid flag to tell it from a
  // true zero.
  double ModelExpressionValue(std::string_view name, bool& valid) const override {
    const TKyExpressionValue v = expressions_.ValueByName(name);
    valid = v.Valid;
    return v.Valid ? static_cast<double>(v.Value) : 0.0;
  }

  std::string ModelExpressionText(std::string_view name, int width, int decimals) const override {
    return expressions_.TextByName(name, width, decimals);
  }

  void AssignFrom(const IKyCaseRecords& other) override {
    const auto* source = dynamic_cast<const TCaseExpressionRecords*>(&other);
    // Assigning from itself has to stop here, because the Clear below would empty the source
    // before it is copied. Records of another implementation leave this case unchanged.
    if (!source || source == this) return;
    TKyExpressionBatch batch;
    expressions_.Clear();
    for (int i = 0; i < source->expressions_.Count(); ++i) {
      auto copy = std::make_unique<TCustomExpressionObject>(std::string(), &model_);
      // The copy is bound to this case's model, not to the source's.
      copy->AssignExpression(*source->expressions_.Item(i), &model_);
      expressions_.Add(std::move(copy));
    }
  }

 private:
  // Not owned; the model must outlive these records.
  TKyDataModel& model_;
  TCustomExpressionObjectList expressions_;
  // Number of loads open; batch_ and nonInteractive_ are set only while it is above zero.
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

  TCustomExpressionList CustomExpressions;
  TBGCalculatedFieldList CalculatedFields;
};

// The mutex serializes registering and unregistering; it does not protect the contents of the
// lists.
struct ServicesHolder {
  std::mutex Mutex;
  std::unique_ptr<TExpressionServices> Services;
};

ServicesHolder& Holder() {
  // Allocated once and never deleted, so the holder's destructor does not run at program exit and
  // late callers still find a live object.
  static ServicesHolder* holder = new ServicesHolder;
  return *holder;
}

// The flag outlives the services, so registering again after an unregistration does not add the
// handlers twice. The handlers keep no pointer to the services, which lets them stay in place.
void RegisterSubDataHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    TAuxSubDataHandler table;
    table.OwnerClass = &TCustomExpressionObject::StaticClass();
    table.SubDataClass = &TLookupTable::StaticClass();
    table.Write = [](const TKyObject& owner, char delimiter, int indent) {
      const auto& e = static_cast<const TCustomExpressionObject&>(owner);
      std::vector<std::string> lines;
      // Only the lookup style has a table to write; other styles yield no lines at all, not even
      // the enclosing tags.
      if (e.Style() != KyExpressionStyleLookup) return lines;
      // A negative indent is raised to 0, since converting it to an unsigned size would ask for an
      // enormous string. With an indent of 2 the tags get two blanks and the table lines are asked
      // for at 4.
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
      TAuxSubDataHandler conditions;
      conditions.OwnerClass = &TBGCalculatedField::StaticClass();
      conditions.SubDataClass = sub;
      // The class pointer is captured by value because the handler runs after the loop variable is
      // gone.
      conditions.Write = [sub](const TKyObject& owner, char delimiter, int indent) {
        return static_cast<const TBGCalculatedField&>(owner).Filter().WriteSubData(*sub, delimiter, indent);
      };
      conditions.Read = [sub](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
        return static_cast<TBGCalculatedField&>(owner).Filter().ReadSubData(*sub, source, delimiter, log);
      };
      RegisterAuxSubDataHandler(std::move(conditions));
    }
  });
}

}  // namespace

// A repeated call returns early and keeps the existing lists. The parser functions and handlers
// are set up before the lists are published, so whoever finds the lists also finds what they rely
// on.
void RegisterExpressionServices() {
  ServicesHolder& h = Holder();
  std::lock_guard lock(h.Mutex);
  if (h.Services) return;
  RegisterParserFunctions();
  RegisterSubDataHandlers();
  h.Services = std::make_unique<TExpressionServices>();
  SetKyCustomExpressionList(&h.Services->CustomExpressions);
  SetKyBGCalculatedFieldList(&h.Services->CalculatedFields);
  SetKyCaseRecordServices(h.Services.get());
}

// Each published pointer is cleared only if it still refers to these services, so a replacement
// set by other code survives. The clearing precedes the reset, which would otherwise leave
// pointers to destroyed lists.
void UnregisterExpressionServices() {
  ServicesHolder& h = Holder();
  std::lock_guard lock(h.Mutex);
  if (!h.Services) return;
  if (KyCustomExpressionList() == &h.Services->CustomExpressions) SetKyCustomExpressionList(nullptr);
  if (KyBGCalculatedFieldList() == &h.Services->CalculatedFields) SetKyBGCalculatedFieldList(nullptr);
  if (KyCaseRecordServices() == h.Services.get()) SetKyCaseRecordServices(nullptr);
  h.Services.reset();
}

// Null when the model is of another type or its records are not of the class above. The list stays
// owned by the case and may be changed even though the model is passed as const.
TCustomExpressionObjectList* ModelExpressionsOf(const TKyGenericDataModel& model) {
  const auto* dataModel = dynamic_cast<const TKyDataModel*>(&model);
  auto* records = dataModel ? dynamic_cast<TCaseExpressionRecords*>(dataModel->CaseRecords()) : nullptr;
  return records ? &records->Expressions() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Case-file blocks

void WriteCustomExpressionBlock(TKyStream& stream, int version) {
  // Writer and reader use the same version test: an older file gets no block, and the reader then
  // succeeds without consuming anything.
  if (version < KyVersionCustomExpressions) return;
  if (TCustomExpressionList* list = KyProgramCustomExpressions()) {
    list->SaveToStream(stream, version);
  } else {
    TCustomExpressionList().SaveToStream(stream, version);
  }
}

bool ReadCustomExpressionBlock(TKyStream& stream, int version, const TKyGenericDataModel& model,
                               std::string* errorText) {
  if (version < KyVersionCustomExpressions) return true;
  TCustomExpressionList* list = KyProgramCustomExpressions();
  // Without a program list the block is still read, into this temporary, so that the stream moves
  // past it.
  TCustomExpressionList scratch;
  TCustomExpressionList& target = list ? *list : scratch;
  TKyExpressionBatch batch;
  // The file's expressions replace the program-wide ones rather than being merged with them.
  target.Clear();
  const bool ok = target.LoadFromStream(stream, version, errorText);
  target.RemoveUnknownObjectTypes(model);
  return ok;
}

void WriteModelExpressionBlock(TKyStream& stream, int version, const TKyGenericDataModel& model) {
  if (version < KyVersionModelExpressions) return;
  if (const TCustomExpressionObjectList* list = ModelExpressionsOf(model)) {
    list->SaveToStream(stream, version);
  } else {
    // Without a list the block is still present, as a single 32-bit zero, so that the reader has
    // something to consume.
    stream.WriteValue(static_cast<std::int32_t>(0));
  }
}

bool ReadModelExpressionBlock(TKyStream& stream, int version, TKyGenericDataModel& model,
                              std::string* errorText) {
  if (version < KyVersionModelExpressions) return true;
  TCustomExpressionObjectList* list = ModelExpressionsOf(model);
  TCustomExpressionObjectList scratch(nullptr);
  TCustomExpressionObjectList& target = list ? *list : scratch;
  target.Clear();
  return target.LoadFromStream(stream, version, errorText);
}

}  // namespace ky

namespace ky {

// The version is not tested here but passed on, so the list itself decides what an older version
// gets.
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
  // The earlier fields are dropped before reading, so a failed load does not bring them back.
  target.Clear();
  return target.LoadFromStream(model, stream, version, errorText);
}

}  // namespace ky
