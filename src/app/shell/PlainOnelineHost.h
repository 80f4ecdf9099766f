// The case onelines of a run without a window: each oneline file read into a plain case
// window (no widget), kept until it is closed or its case goes, so that a script run from the
// command line opens, loads, saves and closes onelines as the main window's do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/shell/CaseOnelines.h"
#include "objects/KyDataModelHolder.h"

namespace ky {

class TKyGenericDataModel;

class TKyPlainOnelineHost final : public IKyOnelineHost {
 public:
  // Installed as the program's host while it lives (the one it replaced comes back after).
  TKyPlainOnelineHost();
  ~TKyPlainOnelineHost() override;
  TKyPlainOnelineHost(const TKyPlainOnelineHost&) = delete;
  TKyPlainOnelineHost& operator=(const TKyPlainOnelineHost&) = delete;

  // Only ".kyd" files are recognised; the same file (by any spelling of its path) is not
  // read twice.
  TOpenResult OpenOneline(const std::string& fileName) override;
  void OpenBusesDisplay() override {}
  bool HasPendingArrangement() const override { return false; }
  void ReopenArrangement(const std::string& /*folder*/) override {}
  void FreeArrangement() override;
  void RecordArrangement() override {}
  std::vector<std::string> CaseOnelineFiles() const override;
  bool SaveOneline(std::size_t index, const std::string& folder, int formatIndex, int versionCode,
                   bool autoSaving) override;
  // A new empty plain window of the case under the file name, marked as new.
  bool NewOneline(const std::string& fileName) override;
  std::vector<TKyForm*> Forms() const override;
  bool CloseOneline(std::size_t index) override;

 private:
  struct TEntry {
    std::unique_ptr<TKyForm> Form;
    const TKyGenericDataModel* Case = nullptr;
  };
  void CaseGoing(const TKyGenericDataModel& model);

  std::vector<TEntry> entries_;
  IKyOnelineHost* previous_ = nullptr;
  TKyDataModelList::TModelGoingHandler previousGoing_;
};

}  // namespace ky
