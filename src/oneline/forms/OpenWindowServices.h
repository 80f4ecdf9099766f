// What the open diagram windows do for the rest of the program: the grids' Pan to Object on
// Open Onelines (with a chooser among the objects found), relinking all diagrams after a
// grid changed records, the window's shapefile record command and the question whether
// deleted objects take their case records along.
#pragma once

namespace ky {

void InstallOnelineWindowServices();

}  // namespace ky
