/*
 * Holds the single clock state behind Time, created on first use.
 */
#include "engine/time/time.h"

namespace engine {

Time::State& Time::s() {
    static State state;
    return state;
}

}  // namespace engine
