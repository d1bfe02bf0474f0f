// The toys' pictures on the chooser as make_toy_pictures made them when the
// toy box was built (toy_pictures_to_cpp writes them into a source), so that
// the toy box shows its chooser at once instead of running every toy through
// its demonstration at each start.
#pragma once
#include "chooser_picture.hpp"

namespace playkit::session {

ToyPictures built_toy_pictures();

}  // namespace playkit::session
