#pragma once
// Whether this test's process has a shared library mapped: the libraries the engine loads only
// when it needs them (each test case runs in a process of its own).
#include <fstream>
#include <string>

namespace mediatest {

/// True when a mapping of this process names a file containing `part` ("libcurl").
inline bool libraryMapped(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

}  // namespace mediatest
