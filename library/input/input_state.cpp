/*
 * Keeps one shared input record, handed out by reference.
 */
#include "library/input/input_state.h"

namespace lib {

namespace {
InputState g_input;
}

InputState& input_state() {
    return g_input;
}
void reset_input_state() {
    g_input = InputState{};
}

}  // namespace lib
