DATA (ScreenLayer, [SOZoomHigh SOZoomLow SOZoomCond Selected SLName SLShown SOSLAnimationLayer
        SelectableInEditMode], AUXDEF)
{
9900 0 "NO " "NO " "Default Layer" "YES" -1 "YES"
}

DATA (KyFormOptions, [LoadMVA LineMVA SOZoomHigh SOZoomHigh:1 SOZoomHigh:2 SOZoomLow SOZoomCond
        SOAnchored SOThickness SOSize SOSize:1 SOWidth LineMonEle SOHeight SOOrientation
        SOOrientation:1 SOColor SOColor:1 SOColor:2 SOColor:3 SOFillColor SOFillColor:1
        SOFillColor:2 SOFillColor:3 SOFillColor:4 SOFillColor:5 SOData SOType SOType:1 SOStubSpace
        Selected SOUseFillColor SOUseFillColor:1 GenMVA SaveContour ShowXY XfmrSymbol
        MinScreenFontSize VariableName VariableName:1 VariableName:2 VariableName:3 VariableName:4
        ConditionCaseAbs ConditionCaseAbs:1 ConditionCaseAbs:2 TotalDigits TotalDigits:1
        TotalDigits:2 TotalDigits:3 TotalDigits:4 DecimalPlaces DecimalPlaces:1 DecimalPlaces:2
        DecimalPlaces:3 DecimalPlaces:4 CaseInfoBackgroundColor CaseInfoBackgroundColor:1
        OOThumbNailViewShow OOSnapToGrid OOGridX OOGridY OOGridColor OOAFshow OOAFDensity OOAFDoFlow
        OOAFDoSize OOAFDoSpeed OOVoltsInKV OODisplayDetail OOPieTextSizeScalar OOPieBackColorMethod
        OOPieBackColor OOPieColorAsAnchor OOPieShowMax OOFlowViz OOGenAngleChange OOName
        OOPieShowExtra OOPieShowExtra:1 BusIdentifier TextToHeightRatio TextToHeightRatio:1
        TextToHeightRatio:2 TextToHeightRatio:3 TextToHeightRatio:4 TextToHeightRatio:5
        TextToHeightRatio:6 TextToHeightRatio:7 TextToHeightRatio:8 OOPieChartShow OOPieChartShow:1
        IncludeUnits IncludeUnits:1 IncludeUnits:2 IncludeUnits:3 SymbolType SymbolType:1
        SymbolType:2 SymbolType:3 WhatToDoWhenTextTooBig WhatToDoWhenTextTooBig:1
        OOPieChartDisplayInPercent SOScalar OODisplayDetailFilter OOUseDisplayDetailFilter
        OOEmphasisFilter OOUseEmphasisFilter OOEmphasisAmount OOAFMinimumSize OODisplayGenRotors
        OOSubShape OOAFShowPTDFCounterFlow OOAFScaleReference OOCBFillColor OOCBFillColor:1
        OOCBFillColor:2 OOCBFillColor:3 OOCBUseFillColor OOCBUseFillColor:1 OOCBUseFillColor:2
        OOCBUseFillColor:3 OOAFMaintainDensityAboveMaxZoom OOColorKeyPosX OOColorKeyPosY
        OOColorKeySizeX OOColorKeySizeY OOAFShowFlowsOnBranches OOAFShowFlowsOnLoads
        OOAFShowFlowsOnShunts OOAFShowFlowsOnGens OOAFRTShowFlowsOnBothSides OOCBShape
        OODisplayCBsOnObjects OODisplayCBsOnObjects:1 OODisplayCBsOnObjects:2
        OODisplayCBsOnObjects:3], AUXDEF)
{
3 3 4 200 10 500 "DivideBy" "NO " 1 0.25 10 1 "NO " 1 "UR" "Arrows" 255 65280 255 65280 65280 16711680 0 0 0 8388736 "Actual" "Amp/MVA" "Amp/MVA" 0.15 "NO " "YES" "YES" 3 "NO " "NO " 0 0 "AreaName" "BGMaxNominalKV" "" "" "" "YES" "NO " "NO " 0 6 6 6 4 0 2 2 2 0 16777215 16777215 "NO " "NO " 1 1 13158600 "YES" 10 "YES" "YES" "YES" "NO " "Complete" 50 "Oneline" 16777215 "NO " "NO " "MW" 0 "THESE_OPTIONS_ARE_APPLIED_TO_THE_CURRENT_DISPLAY" "YES" "YES" "Name" 33.33333 26 36 6 6 0 100 0 0 "YES" "YES" "YES" "YES" "YES" "YES" "Gen" "Load" "Buses" "Shunt" "Reduce Font" "Reduce Font" "NO " 50 "" "NO " "" "NO " 180 0 "YES" "Rectangle" "YES" 3 255 65280 255 65280 "YES" "NO " "YES" "NO " "YES" 0 0 140 200 "NO " "NO " "NO " "NO " "NO " "Ellipse" "YES" "YES" "YES" "YES"
}

DATA (GeographyDisplayOptions, [MapProjection ShowLonLat], AUXDEF)
{
"x,y" "YES"
}

DATA (PieChartGaugeStyle, [Selected SOSName SOSNormalSizeScalar SOSNormalColor SOSDefaultStyle
        SOSDoOpenFormatting SOSNegNumFormat SOSFieldType SOSOpenSymbol SOSOpenBorderWidth
        SOSOpenSymbolColor SOSOpenScalar SOSColorMapEntries SOSOpenUseBackgroundColor
        SOSOpenBackgroundColor SOSUseDiscreteColorMap SOSOnlyMonitored SOSHideStyleObjects
        SOSHighLimit SOSLowLimit SOSZeroDeadbandHigh SOSZeroDeadbandLow SOSShowHeader SOSShowFooter
        SOSBackgroundColorMethod SOSBackgroundColorToUse SOSShowValuePercent
        SOSGaugeUseFixedWidthSizeRatio SOSGaugeFixedWidthSizeRatio SOSGaugeShowLabels
        SOSGaugeShowLabelUnits SOSGaugeDigitsROD SOSGaugePercentOverHangTop
        SOSGaugePercentOverHangBottom SOSGaugeFillOption SOSBorderColor SOSBorderWidth SOSFontColor
        SOSRelativeFontSize SOSMaxZoomPercent SOSBorderColorSameAsFill SOSGaugeShowValue
        SOSGaugeShowValueType SOSGaugeUseAbsPercent SOSGaugeIgnoreDeadband
        SOSGaugeOverrideLowLimitWithZero], AUXDEF)
{
"NO " "Default_Style" 1 16776960 "YES" "NO " "0" "1" "1" 3 32768 1 2 "YES" 16777215 "NO " "NO " "NO " 0 0 0 0 "YES" "YES" "Default (window)" 16777215 80 "YES" 0.25 "YES" "YES" 2 0.10000000149011612 0.10000000149011612 "Deadband" 0 2 0 50 500 "YES" 0 "Value" "NO " "NO " "NO "
   <SUBDATA ColorMap>
     // Percentage Scalar Color
           85      1.5 33023
          100        2 255
   </SUBDATA>
}

DATA (Text, [SOAuxiliaryID SOX SOY SOThickness SOColor SOUseFillColor SOFillColor SOLevel
        SOSameLevelDisplayPriority SOImmobile SLName FontName FontColor SOFontSize FontStyles
        TextObjectRotationAngle SONoPan SONoZoom SOZoomLow:1 SOZoomHigh:1 SODashed SOBelongsToGroup
        ShapeFileRecordNumber ShapeFileName TextObjectFullText], AUXDEF)
{
"1" 5 40 0 0 "NO " -1 "Middle" "" "NO " "Default Layer" "Arial" 0 12 "" 0 "NO " "NO " 0 999900 "0" "" -1 "" "North end"
}

DATA (DisplayBus, [BusNum SOAuxiliaryID SOX SOY SOThickness SOColor SOUseFillColor SOFillColor
        SOSize SOWidth SOOrientation SOLevel SOSameLevelDisplayPriority SOImmobile SLName SOStyle
        SODashed SOBelongsToGroup ShapeFileRecordNumber ShapeFileName], AUXDEF)
{
1 "1" 10 10 1 0 "YES" 0 0 0 "Right" "Middle" "" "NO " "Default Layer" "Rectangle" "0" "" -1 ""
2 "1" 50 10 1 0 "YES" 0 0 0 "Right" "Middle" "" "NO " "Default Layer" "Rectangle" "0" "" -1 ""
}

DATA (DisplayGen, [BusNum GenID SOAuxiliaryID SOX SOY SOThickness SOColor SOUseFillColor SOFillColor
        SOSize SOWidth SOAnchored SOOrientation SOLevel SOSameLevelDisplayPriority SOImmobile SLName
        SODashed SOBelongsToGroup ShapeFileRecordNumber ShapeFileName], AUXDEF)
{
1 "1" "1" 10 30 1 0 "NO " -1 0 0 "YES" "Right" "Middle" "" "NO " "Default Layer" "0" "" -1 ""
}

DATA (DisplayTransmissionLine, [BusNum BusNum:1 LineCircuit SOAuxiliaryID SOX SOY SOThickness
        SOColor SOUseFillColor SOFillColor SOSize SOWidth SOAnchored SOOrientation SOLevel
        SOSameLevelDisplayPriority SOImmobile SLName SODashed SOBelongsToGroup ShapeFileRecordNumber
        ShapeFileName], AUXDEF)
{
1 2 "1" "1" 10 10 1 0 "NO " -1 0 0 "YES" "0" "Middle" "" "NO " "Default Layer" "0" "" -1 ""
   <SUBDATA Line>
   // Coordinates are x,y
   [10  10]  [50  10.5]
   </SUBDATA>
}

DATA (View, [SOX SOY ObjectType Selected VariableName OOName ViewName ViewSaveDisplayInfo
        ViewSaveContourInfo ViewSaveDisplayOptionsLink ViewSaveHiddenLayers ViewZoomLevel SOZ
        ViewRotationAngle ViewPitchAngle], AUXDEF)
{
0 100 "" "NO " "" "" "THIS_VIEW_IS_APPLIED_TO_THE_CURRENT_DISPLAY" "YES" "YES" "NO " "NO " 100 0 0 0
}

