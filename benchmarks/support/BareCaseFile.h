// The bare case as a file of its own, for the plain bare program (BareSolverMain.cpp): the bus
// kinds, voltages, injections, shunts and reactive ranges, then the branches' ends and four
// admittance terms, each array as its count and its values; and the files of a list of
// branch positions and of the program's answers (one line of numbers). Plain C++.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/BareKLUCore.h"

namespace ky::bench {

template <typename T>
void PutArray(std::ofstream& o, const std::vector<T>& v) {
  const std::uint64_t n = v.size();
  o.write(reinterpret_cast<const char*>(&n), sizeof n);
  o.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(n * sizeof(T)));
}

template <typename T>
bool GetArray(std::ifstream& in, std::vector<T>& v) {
  std::uint64_t n = 0;
  if (!in.read(reinterpret_cast<char*>(&n), sizeof n) || n > (1ULL << 32)) return false;
  v.resize(n);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(n * sizeof(T))));
}

struct TBareBranchRecord {
  int From;
  int To;
  TComplex Y[4];
};

inline bool WriteBareCaseFile(const TBareCase& c, const std::string& file) {
  std::ofstream o(file, std::ios::binary);
  PutArray(o, c.Kind);
  PutArray(o, c.Vm);
  PutArray(o, c.Va);
  PutArray(o, c.S);
  PutArray(o, c.Shunt);
  PutArray(o, c.QMax);
  PutArray(o, c.QMin);
  PutArray(o, c.QLoad);
  std::vector<TBareBranchRecord> branches;
  branches.reserve(c.Branches.size());
  for (const auto& b : c.Branches) branches.push_back({b.From, b.To, {b.Yff, b.Yft, b.Ytf, b.Ytt}});
  PutArray(o, branches);
  return static_cast<bool>(o);
}

inline bool ReadBareCaseFile(const std::string& file, TBareCase& c) {
  std::ifstream in(file, std::ios::binary);
  std::vector<TBareBranchRecord> branches;
  if (!GetArray(in, c.Kind) || !GetArray(in, c.Vm) || !GetArray(in, c.Va) || !GetArray(in, c.S) ||
      !GetArray(in, c.Shunt) || !GetArray(in, c.QMax) || !GetArray(in, c.QMin) || !GetArray(in, c.QLoad) ||
      !GetArray(in, branches))
    return false;
  c.Branches.clear();
  c.Branches.reserve(branches.size());
  for (const auto& b : branches) c.Branches.push_back({b.From, b.To, b.Y[0], b.Y[1], b.Y[2], b.Y[3], nullptr});
  return true;
}

inline bool WriteIntsFile(const std::vector<int>& values, const std::string& file) {
  std::ofstream o(file, std::ios::binary);
  PutArray(o, values);
  return static_cast<bool>(o);
}

inline bool ReadIntsFile(const std::string& file, std::vector<int>& values) {
  std::ifstream in(file, std::ios::binary);
  return GetArray(in, values);
}

// The plain program's answers: numbers on one line, in the order its mode names them.
inline std::vector<double> ReadAnswers(const std::string& file) {
  std::ifstream in(file);
  std::vector<double> values;
  for (double x = 0; in >> x;) values.push_back(x);
  return values;
}

}  // namespace ky::bench
