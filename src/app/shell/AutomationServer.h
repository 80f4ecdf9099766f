// The automation server's methods, free of any bus: every call names a member and passes
// its arguments as variants; the answer is the member's Output (an array whose element 0 is
// the error text, empty on success) or a property's value. The bus adaptor only converts
// types and forwards here.
//
// No call ends the program: refused arguments and failures inside a method become error
// texts (or a call error for an unknown member or a wrong argument list); a call that comes
// while another runs is refused as busy.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/KyVariant.h"

namespace ky {

class TKyCaseSession;

// One member of the automation interface: a method whose in-arguments have the kinds of
// InTypes (s text, v any value, b Boolean, i integer) and whose answer is Output, or a
// property of the type PropertyType. Generation: 110, 111 or 140, the interface that
// brought it.
struct TKyAutomationMember {
  std::string Name;
  int Generation = 110;
  std::string InTypes;
  std::vector<std::string> ArgNames;
  bool Property = false;
  char PropertyType = 's';
  bool Writable = false;
};

// The members in slot order.
const std::vector<TKyAutomationMember>& AutomationMembers();
// The bus names of the three interface generations and of the instance interface.
inline constexpr const char* KyInterface110 = "com.korvantine.korvanto.IRemotixServer_110";
inline constexpr const char* KyInterface111 = "com.korvantine.korvanto.IRemotixServer_111";
inline constexpr const char* KyInterface140 = "com.korvantine.korvanto.IRemotixServer";
inline constexpr const char* KyInstanceInterface = "com.korvantine.korvanto.RemotixInstance";
// The generation of an interface name (0 for another name).
int AutomationGeneration(const std::string& interfaceName);
// The introspection data of the server object's own interfaces: every generation lists all
// the members it has (its own and those of the earlier ones).
std::string AutomationIntrospectionXml();

// Why a call was not run at all.
enum class TKyCallFailure : std::uint8_t { None, UnknownMember, InvalidArguments, Busy };

class TKyAutomationServer {
 public:
  explicit TKyAutomationServer(TKyCaseSession& session);

  // Runs the member; false with the reason (and a text for the caller) when it was not run.
  bool Call(const std::string& member, const std::vector<TKyVariant>& arguments, TKyVariant& output,
            TKyCallFailure& failure, std::string& failureText);

  // Told when a client asks to hide the main window (ProgVisible written).
  void SetHideWindowHandler(std::function<void()> handler) { hideWindow_ = std::move(handler); }
  // The workbook the last SendToExcel wrote (empty until then).
  const std::string& ExcelWorkbook() const { return excelWorkbook_; }

 private:
  TKyVariant Run(const std::string& member, const std::vector<TKyVariant>& a);
  TKyCaseSession& session_;
  bool busy_ = false;
  std::function<void()> hideWindow_;
  std::string excelWorkbook_;
  std::string threadPriority_ = "Normal";
};

// The Output array of a method: the error text, then the data when there is any.
TKyVariant AutomationOutput(const std::string& errorText);
TKyVariant AutomationOutput(const std::string& errorText, TKyVariant data);

}  // namespace ky
