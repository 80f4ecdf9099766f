// Whether the values being applied to a record come from a file being read (a DATA record
// of an auxiliary file) rather than from an edit. Records whose entry follows a display mode
// take what the file holds whatever the mode.
#pragma once

namespace ky {

bool KyApplyingFileRecords();

// Marks the values applied during its lifetime as read from a file (nests; this thread only).
class TKyApplyingFileRecords {
 public:
  TKyApplyingFileRecords();
  ~TKyApplyingFileRecords();
  TKyApplyingFileRecords(const TKyApplyingFileRecords&) = delete;
  TKyApplyingFileRecords& operator=(const TKyApplyingFileRecords&) = delete;
};

}  // namespace ky
