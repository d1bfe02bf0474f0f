// Standard input, output and error that a program was started without.
// Left closed, the next file the program opens would take the descriptor's
// number, and whatever is written to that stream (a message, a picture)
// would land in the file. They are opened on /dev/null instead, and the
// program is told which ones were closed, so that it can refuse to read or
// write them.
#pragma once

namespace playkit::headless {

struct ClosedAtStart {
    bool input = false;
    bool output = false;
    bool errors = false;
};

// Call first thing, before anything is opened.
ClosedAtStart open_closed_standard_descriptors();

}  // namespace playkit::headless
