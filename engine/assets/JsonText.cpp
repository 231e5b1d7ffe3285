#include "engine/assets/JsonText.h"

#include "engine/core/Log.h"

namespace eng {

using nlohmann::json;

json ParseJsonText(std::string_view text, int maxNesting) {
    // The callback is told how many arrays and objects hold the one that starts; the first
    // one too deep ends the parse there, before the rest of the text is read.
    return json::parse(text.begin(), text.end(), [maxNesting](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= maxNesting) {
            throw json::parse_error::create(
                101, 0, Str("arrays and objects nested more than ", maxNesting, " levels deep"), nullptr);
        }
        return true;
    });
}

bool TryParseJsonText(std::string_view text, json& out, std::string& error, int maxNesting) {
    try {
        out = ParseJsonText(text, maxNesting);
        return true;
    } catch (const json::exception& e) {
        out = nullptr;
        error = e.what();
        return false;
    }
}

}  // namespace eng
