// Where the buses of the training oneline stand: x and y in the diagram's units from its top
// left corner (y grows upward, so the drawing lies below 0), the length of each bus bar and
// its thickness; the colours are those of the bus's voltage level (training_drawing.aux).
// Only the buses are placed by hand; the branches, units, loads, their pies and fields are
// drawn by the automatic insertion (tools/trainingcase, README.md).
DATA (DisplayBus, [BusNum, SOX, SOY, SOWidth, SOSize, SOOrientation], AUXDEF)
{
1 6 -7 8 0.5 "Right"
2 6 -26 8 0.5 "Right"
3 18 -40 8 0.5 "Right"
4 33 -26 8 0.5 "Right"
5 33 -10 8 0.5 "Right"
6 58 -17 8 0.5 "Right"
7 40 -39 7 0.5 "Right"
8 58 -44 6 0.5 "Right"
9 58 -31 7 0.5 "Right"
10 75 -36 6 0.5 "Right"
11 73 -25 6 0.5 "Right"
12 78 -6 7 0.5 "Right"
13 86 -22 7 0.5 "Right"
14 85 -45 7 0.5 "Right"
}
