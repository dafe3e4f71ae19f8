// The main of every benchmark binary without one of its own.
#include "bench/common/spread.h"

int main(int argc, char** argv) { return kn::bench::RunBenchmarks(argc, argv); }
