// The variables in which the toy box names the descriptors a toy it starts
// inherits; read by the toy's desktop host, which takes them out of its
// environment at once.
#pragma once

namespace playkit {

// An open descriptor of the one-toy lock, which the toy box holds for its run.
inline constexpr const char* HANDED_LOCK_VARIABLE = "PLAYKIT_TOY_BOX_LOCK";
// The reading end of the pipe that passes a later start's request to come to
// the front on to the toy: a byte for each request.
inline constexpr const char* HANDED_FRONT_VARIABLE = "PLAYKIT_TOY_BOX_FRONT";
// A socket on which the toy says when the toy box may let go of the keyboard.
inline constexpr const char* HANDOVER_SOCKET_VARIABLE = "PLAYKIT_TOY_BOX_HANDOVER";

}  // namespace playkit
