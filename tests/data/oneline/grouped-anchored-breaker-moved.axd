DATA (DisplayTransmissionLine, [BusNum BusNum:1 LineCircuit], AUXDEF)
{
1 2 "1"
}
DATA (DisplayCircuitBreaker, [BusNum BusNum:1 LineCircuit SOY SOAnchored SOBelongsToGroup], AUXDEF)
{
1 2 "1" 1 "YES" 0
}
DATA (DisplayCircuitBreaker, [BusNum BusNum:1 LineCircuit SOY], AUXDEF)
{
1 2 "1" 2
}
