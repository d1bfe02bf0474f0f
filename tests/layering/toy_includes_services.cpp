// Built by the test that the toys' own header is all a toy needs.
#include "playkit/playkit.hpp"

void layering_probe(playkit::Program& program)
{
    playkit::set_screen_mode(program, 1);
}
