/*
 * Looks captions up through one shared, replaceable source, and gives the caller's fallback when
 * no source is set or it answers nullptr.
 */
#include "engine/ui/Captions.h"

#include <utility>

namespace eng {
namespace {

struct State {
    Captions::Source source;
    std::uint64_t generation = 0;
};

State& Shared() {
    static State state;
    return state;
}

}  // namespace

void Captions::SetSource(Source source) {
    State& state = Shared();
    state.source = std::move(source);
    ++state.generation;
}

std::string Captions::Get(std::string_view key, std::string_view fallback) {
    const State& state = Shared();
    if (state.source) {
        // The text is copied, so the result does not depend on the source's string living on.
        if (const std::string* text = state.source(key)) return *text;
    }
    return std::string(fallback);
}

std::uint64_t Captions::generation() { return Shared().generation; }

}  // namespace eng
