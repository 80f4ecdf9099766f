// What the diagram script commands (OpenOneline, CloseOneline, SaveOneline, LoadAXD,
// ExportOnelineAsShapefile) need of
// the program's oneline windows. The windows belong to the program (the main window's, or
// plain ones in a run without a window), which installs the service at start-up; without
// one the commands fail with a text that says no diagram windows can be opened.
#pragma once

#include <string>

namespace ky {

class IKyScriptOnelines {
 public:
  virtual ~IKyScriptOnelines() = default;
  enum class TResult { Done, Failed, ViewNotFound };
  // Opens the oneline file as a window of the open case (an open window of that file comes
  // to the front); with a view name the window then shows that saved view.
  virtual TResult Open(const std::string& fileName, const std::string& viewName, std::string& errorText) = 0;
  // Closes the named oneline (empty: the active one) without asking.
  virtual TResult Close(const std::string& onelineName, std::string& errorText) = 0;
  // Saves the named oneline (empty: the active one) to the file in the format that the
  // format word names (empty: the present oneline format).
  virtual TResult Save(const std::string& fileName, const std::string& onelineName, const std::string& format,
                       std::string& errorText) = 0;
  // Loads the display auxiliary file into the named oneline (empty: the active one); with
  // `create` the display objects the file names that the oneline lacks are made, without it
  // only those it has are changed.
  virtual TResult LoadDisplayFile(const std::string& fileName, const std::string& onelineName, bool create,
                                  std::string& errorText) = 0;
  // Writes the objects of the named oneline that meet the named shapefile export description
  // as a shapefile (with its .dbf and .shx), in longitude/latitude when asked. The error
  // text is complete (it names what was not found).
  virtual TResult ExportShapefile(const std::string& fileName, const std::string& onelineName,
                                  const std::string& descriptionName, bool lonLat, std::string& errorText) = 0;
};

// Installs the service (null removes it) and answers the one it replaces.
IKyScriptOnelines* SetScriptOnelines(IKyScriptOnelines* onelines);
IKyScriptOnelines* ScriptOnelines();

}  // namespace ky
