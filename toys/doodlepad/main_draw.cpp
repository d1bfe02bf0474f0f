// draw on the real host: a full-screen window with keyboard and sound.
#include "toys/desktop/desktop_main.hpp"

int main()
{
    return run_on_desktop("draw");
}
