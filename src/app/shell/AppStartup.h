// The program's start-up steps, run once before anything else: process-wide machine settings
// (floating-point exceptions masked, so that a division by zero gives an infinity; the
// random generator seeded from the clock), then the registrations of option classes,
// filters, expressions, file formats, grid displays, script commands and the services the
// analyses install into the case, in dependency order. A second call only counts.
#pragma once

namespace ky {

// Runs the steps on the first call; answers how often it was called before.
int RunProgramStartup();

}  // namespace ky
