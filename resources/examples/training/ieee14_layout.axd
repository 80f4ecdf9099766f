// Where the buses of the training oneline stand: x and y in the diagram's units from its top
// left corner (y grows upward, so the drawing lies below 0), the length of each bus bar and
// its thickness; the colours are those of the bus's voltage level (training_drawing.aux).
// Only the buses are placed by hand; the branches, units, loads, their pies and fields are
// drawn by the automatic insertion (tools/trainingcase, README.md). The drawing keeps clear of
// the left 16 units, where a contour's colour key opens (the diagram's top left corner).
DATA (DisplayBus, [BusNum, SOX, SOY, SOWidth, SOSize, SOOrientation], AUXDEF)
{
1 17 -7 8 0.5 "Right"
2 17 -26 8 0.5 "Right"
3 27 -40 8 0.5 "Right"
4 42.5 -26 8 0.5 "Right"
5 42.5 -10 8 0.5 "Right"
6 62 -17 8 0.5 "Right"
7 48.5 -39 7 0.5 "Right"
8 62 -44 6 0.5 "Right"
9 62 -31 7 0.5 "Right"
10 77 -36 6 0.5 "Right"
11 73.5 -25 6 0.5 "Right"
12 79.5 -6 7 0.5 "Right"
13 86.5 -22 7 0.5 "Right"
14 85.5 -45 7 0.5 "Right"
}
