// The engine network's admittance matrix as the case's Y-bus rows, for the Y-bus grid.
#include "foundation/KyStream.h"
#include "stability/records/TSAttachments.h"
#include "stability/records/TSSolution.h"

namespace ky {

void TTSSolution::ClearYBus() { ybusRows_.clear(); }

// Clears the shown rows first and fills a local list, so any failure leaves the Y-bus empty, never
// half read or still showing the old matrix.
bool TTSSolution::ReadYBus(TKyStream& stream, std::string& errorText) {
  ClearYBus();
  if (case_ == nullptr) {
    errorText = "the Y-bus has no case to show it in";
    return false;
  }
  std::vector<std::unique_ptr<TTSBusObject>> rows;
  std::int32_t keyBase = 0, n = 0;
  if (!stream.ReadValue(keyBase) || !stream.ReadValue(n)) {
    errorText = "the Y-bus ends before its row count";
    return false;
  }
  // Each row record takes 20 bytes: a count beyond what the stream holds is damage.
  if (n < 0 || static_cast<std::int64_t>(n) * 20 > stream.Size() - stream.Position()) {
    // The product is taken in 64 bits, since 20 times a count above 107,374,182 overflows 32 bits.
    errorText = "the Y-bus row count " + std::to_string(n) + " is more than the stream holds";
    return false;
  }
  // Row numbers start at 1, so row i is stored at rows[i - 1].
  for (std::int32_t i = 1; i <= n; ++i) {
    std::unique_ptr<TTSBusObject> row = TTSBusObject::CreateFromYBusRow(*case_, i, stream, errorText);
    if (!row) return false;
    rows.push_back(std::move(row));
  }
  std::int32_t m = 0;
  std::uint8_t flags = 0;
  if (!stream.ReadValue(m) || !stream.ReadValue(flags)) {
    errorText = "the Y-bus ends before its matrix";
    return false;
  }
  // The matrix may have fewer rows than there are buses; the rows after the first m get no entries
  // here. A larger m would index past the end of rows.
  if (m < 0 || m > n) {
    errorText = "the Y-bus matrix has " + std::to_string(m) + " rows for " + std::to_string(n) + " buses";
    return false;
  }
  for (std::int32_t i = 0; i < m; ++i) {
    TTSBusObject& row = *rows[static_cast<std::size_t>(i)];
    if (!row.ReadEntries(stream, errorText)) return false;
    // Columns count from 1 like the rows: with n = 3, columns 1 to 3 pass, while 0 and 4 are
    // refused.
    for (const TTSYbsObject& entry : row.Entries())
      if (entry.Column < 1 || entry.Column > n) {
        errorText = "a Y-bus entry of row " + std::to_string(i + 1) + " names column " + std::to_string(entry.Column) +
                    " of " + std::to_string(n);
        return false;
      }
  }
  ybusRows_ = std::move(rows);
  return true;
}

}  // namespace ky
