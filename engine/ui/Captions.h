#pragma once
// The words the engine itself puts on screen (the simulated adverts, the failure screen), in
// the game's language. The engine carries its Chinese words as the fallback; the game installs
// a source that looks a key up in its current text table:
//
//   Captions::SetSource([](std::string_view key) { return table.Find(key); });  // nullptr: unknown
//   label->text = Captions::Get("ad.close", "关闭");
//
// Each SetSource bumps generation(), so a screen built once can tell it should re-read its
// words. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class Captions {
public:
    // The text for a key, or nullptr when the source has none.
    using Source = std::function<const std::string*(std::string_view key)>;

    // An empty source leaves every caption on its fallback.
    static void SetSource(Source source);
    static std::string Get(std::string_view key, std::string_view fallback);
    // Counts the sources installed (and cleared) so far.
    static std::uint64_t generation();
};

}  // namespace eng
