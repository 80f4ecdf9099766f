// Tool application objects: one object per analysis tool (its sub-mode) inside a case. It
// owns one option object of the option class registered for its sub-mode and presents it as
// the single record of an object type ("Tes_Solution_Options", "Ctg_Options" ...), so that
// auxiliary files, scripts and the automation interface read and change a tool's options
// through the field protocol. TApplicationList holds the application objects of one case,
// created on demand by sub-mode number.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyObject.h"
#include "options/ApplicationOptions.h"

namespace ky {

class TApplicationClass;

// What one application class declares about itself.
struct TApplicationObjectClassSpec {
  std::string ClassName;        // "TOPFApplication"
  int SubMode = 0;
  // The object type; empty: the option class's own object type.
  std::string ObjectType;
  std::string ApplicationName;
  std::string VersionText;
  // Fields left out of the auxiliary-file field list although the option class offers them.
  std::vector<TKyFieldAddress> ExcludedFileFields;
  std::function<std::unique_ptr<TApplicationClass>()> Create;
};

// The descriptor of an application class: its field descriptions are those of the option
// class registered for its sub-mode.
class TApplicationObjectClass : public TKyObjectClass {
 public:
  explicit TApplicationObjectClass(TApplicationObjectClassSpec spec);
  ~TApplicationObjectClass() override;

  int SubMode() const { return spec_.SubMode; }
  const std::string& ApplicationName() const { return spec_.ApplicationName; }
  const std::string& VersionText() const { return spec_.VersionText; }
  // The option class registered under the sub-mode, or null.
  const TApplicationOptionsClass* OptionClass() const;
  std::unique_ptr<TApplicationClass> CreateApplication() const;

  std::string objectName() const override;
  // The caption of the object type's path, "Options" when there is none.
  std::u16string objectPathPretty() const override;
  std::unique_ptr<TKyObject> NewInstance() const override;

  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;
  // A single record: no key fields.
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  // The option class's offered fields less the root's own (Selected, custom expressions) and
  // the excluded ones, ordered by caption without regard to case.
  void addFileFormatFields(TSGFieldList& list) const override;

 private:
  TApplicationObjectClassSpec spec_;
};

class TApplicationClass : public TKyObject {
 public:
  // Creates the option object of the sub-mode's option class at once.
  explicit TApplicationClass(const TApplicationObjectClass& cls);
  ~TApplicationClass() override;

  const TKyObjectClass& Class() const override { return *class_; }
  const TApplicationObjectClass& ApplicationClass() const { return *class_; }
  int SubMode() const { return class_->SubMode(); }

  const std::string& GetApplicationName() const { return applicationName_; }
  // An empty or blank name is stored as "UNKNOWN APPLICATION".
  void SetApplicationName(const std::string& name);
  const std::string& GetVersionText() const { return versionText_; }
  // An empty or blank text is stored as "UNKNOWN VERSION".
  void SetVersionText(const std::string& text);

  // With Recreate the present option object is freed; then one is created when there is
  // none (null when no option class is registered for the sub-mode).
  void EnsureOptionObject(bool recreate);
  TApplicationOptions* GetOptionObject() const { return options_.get(); }
  // The option object as its own class, or null.
  template <class T>
  T* OptionObjectAs() const {
    return dynamic_cast<T*>(options_.get());
  }

  // ---- Field protocol, answered by the option object ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;
  // The filters the options name (the fields the field table marks as naming one) that the
  // program lacks: an option keeps the name as given, and a file that sets it may define the
  // filter after it.
  std::vector<std::string> NamesFindingNothing() const override;
  // The option object's answer (False: the writer saves blocks of the type by default).
  bool AcceptsSubData(const TKyObjectClass& cls) const override;
  // SUBDATA blocks of the types the option class names, read and written by the option
  // object (TApplicationOptions::ReadSubData and WriteSubData).
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log);
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  TApplicationOptions* Options() const;

  const TApplicationObjectClass* class_;
  std::string applicationName_;
  std::string versionText_;
  mutable std::unique_ptr<TApplicationOptions> options_;
};

// One application class per tool sub-mode, with the typed accessor of its option object
// (a template so that the option class need only be complete where it is called).
#define KY_DECLARE_APPLICATION_CLASS(Name, OptionsType, Accessor)   \
  class OptionsType;                                                \
  class Name : public TApplicationClass {                           \
   public:                                                          \
    Name();                                                         \
    static const TApplicationObjectClass& ClassInfo();              \
    template <class T = OptionsType>                                \
    T* Accessor() const {                                           \
      return OptionObjectAs<T>();                                   \
    }                                                               \
  };

KY_DECLARE_APPLICATION_CLASS(TOPFApplication, TOPFOptions, getOPFOptions)
KY_DECLARE_APPLICATION_CLASS(TContingencyApplication, TCTGOptions, getCTGOptions)
KY_DECLARE_APPLICATION_CLASS(TPVCurveApplication, TPVOptions, getPVOptions)
KY_DECLARE_APPLICATION_CLASS(TQVCurveApplication, TQVOptions, getQVOptions)
KY_DECLARE_APPLICATION_CLASS(TATCApplication, TATCOptions, getATCOptions)
KY_DECLARE_APPLICATION_CLASS(TLimMonApplication, TLimMonOptions, getLimMonOptions)
KY_DECLARE_APPLICATION_CLASS(TTesSolutionApplication, TTesSolutionOptions, getTesSolutionOptions)
KY_DECLARE_APPLICATION_CLASS(TTesEnvironmentApplication, TTesEnvironmentOptions,
                             getTesEnvironmentOptions)
KY_DECLARE_APPLICATION_CLASS(TTesSimulationApplication, TTesSimulationOptions,
                             getTesSimulationOptions)
KY_DECLARE_APPLICATION_CLASS(TTesMiscApplication, TTesMiscOptions, getTesMiscOptions)
KY_DECLARE_APPLICATION_CLASS(TKyCaseInfoApplication, TKyCaseInfoOptions, getCaseInfoOptions)
KY_DECLARE_APPLICATION_CLASS(TScaleApplication, TScaleOptions, getScaleOptions)
KY_DECLARE_APPLICATION_CLASS(TEquivApplication, TEquivOptions, getEquivOptions)
KY_DECLARE_APPLICATION_CLASS(TPTDFApplication, TPTDFOptions, getPTDFOptions)
KY_DECLARE_APPLICATION_CLASS(TLODFApplication, TLODFOptions, getLODFOptions)
KY_DECLARE_APPLICATION_CLASS(TTLRApplication, TTLROptions, getTLROptions)
KY_DECLARE_APPLICATION_CLASS(TMessageLogApplication, TMessLogOptions, getMessLogOptions)
KY_DECLARE_APPLICATION_CLASS(TCTGAutoInsertApplication, TCtgAutoInsertOptions,
                             getCtgAutoInsertOptions)
KY_DECLARE_APPLICATION_CLASS(TIGAutoInsertApplication, TPPointsAutoInsertOptionsPS,
                             getPPointsAutoInsertOptions)
KY_DECLARE_APPLICATION_CLASS(TUCApplication, TUCOptions, getUCOptions)
KY_DECLARE_APPLICATION_CLASS(TFaultApplication, TFaultOptions, getFaultOptions)

#undef KY_DECLARE_APPLICATION_CLASS

// The product title and version of the general option tools (sub-modes 9 to 13).
inline constexpr const char* KyProductTitle = "Korvanto";
std::string KyProductVersionText();

// The descriptor of the application class of a sub-mode, or null (sub-modes 0, 1, 3, 20,
// 21, 23, 26 and any number outside 0 to 27).
const TApplicationObjectClass* ApplicationClassForSubMode(int subMode);
// Hands every application class's descriptor to Register (the case's data model calls this
// once to register the object types of its auxiliary files).
void RegisterApplicationObjectTypes(const std::function<void(const TApplicationObjectClass&)>& reg);

// The application objects of one case: one entry per sub-mode 0 to 27, null until made.
class TApplicationList {
 public:
  static constexpr int Count = 28;

  TApplicationList();
  ~TApplicationList();
  TApplicationList(const TApplicationList&) = delete;
  TApplicationList& operator=(const TApplicationList&) = delete;

  // Makes the sub-mode's application object unless there is one and Recreate is not set (a
  // present object is freed first). A sub-mode without an application class stays null.
  void EnsureApplication(int subMode, bool recreate);
  // The entry, or null.
  TApplicationClass* GetApplication(int subMode) const;
  // The case's look-up: the application object of the sub-mode, made first when needed; null
  // for a sub-mode that has no application object.
  TApplicationClass* ApplicationForSubMode(int subMode);

 private:
  std::array<std::unique_ptr<TApplicationClass>, Count> items_;
};

}  // namespace ky
