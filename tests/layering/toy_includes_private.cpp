// Built only by the test that expects it not to build: a toy reaching for the
// library's private program object must find no such header.
#include "playkit/program.hpp"
