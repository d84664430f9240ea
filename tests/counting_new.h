#pragma once
// Heap allocations made through operator new so far, counted by a replaced
// global operator new (counting_new.cpp). A test executable that links it
// counts every allocation of its process: give such a test its own executable.

namespace rj::test {

long Allocations();

}  // namespace rj::test
