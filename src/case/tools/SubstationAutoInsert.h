// Automatic insertion of substations: the buses that stand in no substation are gathered by
// electrical closeness. Buses joined by a transformer, by a branch of negative reactance or
// by a branch whose reactance plus charging is below the bound belong together; a group that
// reaches a bus of an existing substation joins it, the others become new substations
// numbered from the first new number and named after their first bus in table order.
#pragma once

namespace ky {

class TPowerSystem;

// Only buses of at least MinimumKV take part. Answers the number of buses put into a
// substation.
int AutoInsertSubstations(TPowerSystem& ps, int firstNewNumber, double maximumXPlusC, double minimumKV);

}  // namespace ky
