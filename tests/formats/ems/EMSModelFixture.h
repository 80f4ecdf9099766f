// An EMS network model of two stations and three voltage levels with every record kind: the
// model's tests and the table of bad outside values read it.
#pragma once

#include <string>
#include <vector>

namespace ky::test {

// Builds the model as a vector with one string per record, so that a test can replace or append a
// record before EMSModelText joins them into the text a read takes. The vector is built anew on
// each call, so an edit in one test does not reach the next. A record's second column is its
// number, and other records point to it by that number: CB 2 ends in 2 and so takes CBTYP 2,
// 'Disc'. The tests quote these numbers and values in their expected figures and warnings, so a
// changed record here changes what they must expect.
inline std::vector<std::string> EMSModelLines() {
  std::vector<std::string> lines = {
      "NTITLE,'Two stations'",
      "ITEMS,'ignored'",
      "TAB,1,'TT',0",
      "TABPT,1,0,0",
      "TABPT,2,100,0",
      "TABVAL,1,-40,60",
      "TABVAL,2,-30,50",
      "AREA,1,'A1',100",
      "AREA,2,'A2',-30",
      "AREA,3,'A3',-50",
      "DV,1,'D1',1,1",
      "DV,2,'D2',2,1",
      "CO,1,'C1',0",
      "ST,1,'ALPHA',1",
      "ST,2,'BETA',2",
      "TR,1,1,2,10",
      "TR,2,1,2,20",
      "TR,3,3,3,5",
      "MONGRP,1,'G1',T",
      "MONGRP,2,'G2',F",
      "MONGRP,3,'G3',T",
      "MONGRP,4,'',T",
      "MNL,1,1,0,1",
      "MNL,2,2,0,4",
      "VLIM,1,'V1',1.1,0.9,1.2,0.8",
      "VLIM,2,'V2',1.1,0.9,1.2,0.8",
      "VLIM,3,'V3',1.1,0.9,1.2,0.8",
      "VLIM,4,'V4',1.05,0.95,,0.8",
      "KV,1,'k',1,1,2",
      "KV,2,'k',1,2,0",
      "KV,3,'k',2,3,0",
      "VL,1,500",
      "VL,2,230",
      "VL,3,13.8",
      "BS,1,1.02,0,-5",
      "BS,2,1.0,0,0",
      "ND,1,'N1',1,1,1",
      "ND,2,'N2',1,1,0",
      "ND,3,'N3',2,1,0",
      "ND,4,'N4',2,1,0",
      "nd,5,'A,B',3,2,0",
      "UN,1,'U1',x,1,3, T,t,T,-50,10,0,50,80,100,1.01,1,0,1.5",
      "LDAREA,1,'LA1',x,0",
      "LDAREA,2,'LA2',x,1",
      "LD,1,'L1',3,F,40,10,x,0.5,x,2",
      "CP,1,'CP1',4,0,30,F,0,0,T",
      "AUX,1,'AX1',4,F,5,1",
      "DCCNV,1,'DC1',2,1,4,F",
      "LINE,1,'L12'",
      "LN,1,1,2,1,2,1,1,10,0.1,F,1,'S1'",
      "LN,2,1,2,3,4,0,1,10,0.1,F,1,'S2'",
      "LN,3,1,2,5,6,0,1,10,0.1,F,1,'S3'",
      "LN2,1,x,1,T,50,5",
      "LN2,2,x,1,F,-50,-5",
      "LN2,3,x,2,T,0,0",
      "LN2,4,x,2,F,0,0",
      "LN2,5,x,3,T,0,0",
      "LN2,6,x,3,F,0,0",
      "LNLIM,1,100,120,140,0",
      "LNLIM,2,200,220,240,1",
      "CBTYP,1,'cb-sf6'",
      "CBTYP,2,'Disc'",
      "CB,1,'B1',x,1,2,F,F,0,0,1",
      "CB,2,'B2',x,3,4,F,T,0,0,2",
      "PS,1,5,2,100,10,T,x,-30,30",
      "TAPTY,1,1,17,33,0.00625,0,1,0",
      "TAPTY,2,1,17,33,1.5,1,0,0",
      "XFLIM,1,100,110,120,1",
      "XFLIM,2,200,210,220,2",
      "XF2,1,x,1,T,10,1",
      "XF2,2,x,1,F,-10,-1",
      "XF,1,'T1',x,1,2,1,0,F,1.0,0.01,0.1,5,0,0,0.00625,x,500,500,1,1,0,F,2,x,20,1,1,2",
      "XF,2,'T2',x,3,5,0,4,F,1.0,0.01,0.1,5,0,0,0.00625,x,230,13.8,0,1,1,T,0,x,0,1,0,0",
      "ZBLIM,1,50,60,70,1",
      "ZBR2,1,x,1,T,0,0",
      "ZBR2,2,x,1,F,0,0",
      "LNSEG,1,1,T",
      "XFSEG,1,1,T",
      "ZBRSEG,1,1,F",
      "INTRFC,1,'IF1',0,0,0,1,300",
      "INTRFC,2,'IF2',1,1,1,0,100",
  };
  // Twelve parallel branches between nodes 4 and 5 need more circuit names than the digits 1 to 9
  // give. Record 1 alone carries pointers to ZBR2, ZBLIM and LINE records; the others hold 0
  // there.
  for (int k = 1; k <= 12; ++k)
    lines.push_back("ZBR," + std::to_string(k) + ",4,5," + (k == 1 ? "1,1,F,1,2" : "0,0,F,0,0") + ",'Z" + std::to_string(k) + "'");
  return lines;
}

// The string at index i becomes line i + 1 of the text, which is the line a read error would name.
// The last record gets a line end too, and an empty vector gives an empty text.
inline std::string EMSModelText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace ky::test
