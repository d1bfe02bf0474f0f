// How a host runs a toy: on a fresh program object that only the library sees.
#pragma once
#include "playkit/host.hpp"
#include "playkit/playkit.hpp"

namespace playkit {

// Runs a toy's main routine on a fresh program under `host` and returns its
// exit status: 0 after end_program, 1 after a fatal report. Anything a host
// throws to stop the run passes through.
int run_program(Host& host, ToyMain toy);

}  // namespace playkit
