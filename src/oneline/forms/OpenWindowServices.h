// What the open diagram windows do for the rest of the program: the grids' Pan to Object on
// Open Onelines (with a chooser among the objects found), relinking all diagrams after a
// grid changed records, and the window's shapefile record command.
#pragma once

namespace ky {

void InstallOnelineWindowServices();

}  // namespace ky
