// What the open diagram windows do for the rest of the program: the grids' Pan to Object on
// Open Onelines (with a chooser among the objects found), relinking all diagrams after a
// grid changed records, the window's shapefile record command and the question whether
// deleted objects take their case records along, and how forms are embedded in a
// diagram's view.
#pragma once

namespace ky {

class TOnelineWidget;

void InstallOnelineWindowServices();
// The part of it that lets forms be embedded in the active case diagram's view.
void InstallDiagramEmbedding();
// The view of the active case diagram; null when none is active or shown.
TOnelineWidget* ActiveCaseDiagramView();

}  // namespace ky
