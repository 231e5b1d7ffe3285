#pragma once
// Every read of an asset's bytes goes through here, over SDL_RWops. On the desktop it opens a
// file in an asset folder; on the phone the same SDL_RWFromFile reaches into the package through
// the asset manager; tests hand in bytes held in memory. Resources decides which file a path
// names (and refuses paths that leave the asset folders); this only reads it.
//
//   std::string bytes, error;
//   if (!eng::AssetFile::ReadAll(file, bytes, error)) Log::Error("Resources", error);
//
//   eng::RWops stream = eng::AssetFile::Open(file, error);       // read as it is needed
//   TTF_Font* font = TTF_OpenFontIndexRW(stream.release(), 1, 32, 0);
//
// Safe on the loading thread: it touches nothing but its arguments.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct SDL_RWops;

namespace eng {

struct RWopsCloser {
    void operator()(SDL_RWops* stream) const;
};
// An open stream; closed when it goes.
using RWops = std::unique_ptr<SDL_RWops, RWopsCloser>;

class AssetFile {
public:
    // No asset of the game comes near this (the game scene is under 1 MB, the font 5 MB); a
    // larger one is refused unread.
    static constexpr std::int64_t kMaxBytes = std::int64_t{256} << 20;

    // The file for reading; empty, with `error` set, when it cannot be opened.
    static RWops Open(const std::filesystem::path& file, std::string& error);
    // A stream over `bytes`, which must outlive it; empty for no bytes (SDL refuses an empty block).
    static RWops FromMemory(std::span<const std::uint8_t> bytes);

    // The whole of the file or stream into `out`; false, with `error` set and `out` untouched,
    // when it cannot be opened or read or holds more than kMaxBytes.
    static bool ReadAll(const std::filesystem::path& file, std::vector<std::uint8_t>& out, std::string& error);
    static bool ReadAll(const std::filesystem::path& file, std::string& out, std::string& error);
    static bool ReadAll(SDL_RWops& stream, std::vector<std::uint8_t>& out, std::string& error);
    static bool ReadAll(SDL_RWops& stream, std::string& out, std::string& error);
};

}  // namespace eng
