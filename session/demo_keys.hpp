// Each toy's demonstration keys (data/demo/TOY.keys), built into the chooser.
#pragma once
#include <string_view>

namespace playkit::session {

// The key script of the toy's demonstration; empty for an unknown toy.
std::string_view demo_keys(std::string_view toy);

}  // namespace playkit::session
