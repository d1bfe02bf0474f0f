// Built only by the test that expects it not to build: a toy reaching for the
// host contract must find no such header.
#include "playkit/host.hpp"
