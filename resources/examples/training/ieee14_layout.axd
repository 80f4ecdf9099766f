// Where the buses of the training oneline stand: x and y in the diagram's units from its top
// left corner (y grows upward, so the drawing lies below 0), the length of each bus bar and
// its thickness; the colours are those of the bus's voltage level (training_drawing.aux).
// Only the buses are placed by hand; the branches, units, loads, their pies and fields are
// drawn by the automatic insertion (tools/trainingcase, README.md).
DATA (DisplayBus, [BusNum, SOX, SOY, SOWidth, SOSize, SOOrientation], AUXDEF)
{
1 8 -10 8 0.5 "Right"
2 8 -26 8 0.5 "Right"
3 18 -42 8 0.5 "Right"
4 33 -26 8 0.5 "Right"
5 33 -10 8 0.5 "Right"
6 58 -10 8 0.5 "Right"
7 42 -40 6 0.5 "Right"
8 55 -44 5 0.5 "Right"
9 58 -28 7 0.5 "Right"
10 72 -34 6 0.5 "Right"
11 72 -20 6 0.5 "Right"
12 80 -6 7 0.5 "Right"
13 90 -20 7 0.5 "Right"
14 85 -38 7 0.5 "Right"
}
