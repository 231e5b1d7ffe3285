/*
 * Opens SDL streams over files or memory and reads them whole into a byte vector or a string. The
 * four ReadAll overloads end in one template, so the size limit and the error texts are the same
 * for both containers. Bytes gather in a local buffer that moves to the caller only once the read
 * has succeeded. A stream opened here is closed by its RWops owner, while one passed in by
 * reference stays open for its owner to close.
 */
#include "engine/assets/AssetFile.h"

#include <SDL_rwops.h>

#include <climits>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

// Both byte containers read the same way; a stream that cannot tell its size (a pipe, some
// package formats) is read in chunks until it ends.
template <typename Bytes>
bool ReadStream(SDL_RWops& stream, Bytes& out, std::string& error) {
    const Sint64 size = SDL_RWsize(&stream);
    // An unknown size is negative, so it passes this test and is left to the chunked loop below.
    if (size > AssetFile::kMaxBytes) {
        error = Str("the file is too large (", size, " bytes; at most ", AssetFile::kMaxBytes, ")");
        return false;
    }
    Bytes bytes;
    if (size >= 0) {
        bytes.resize(static_cast<std::size_t>(size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const std::size_t got = SDL_RWread(&stream, bytes.data() + done, 1, bytes.size() - done);
            // A short read is normal and the loop asks again for the rest; zero means the end or
            // an error, and the count check after the loop turns either into a failure.
            if (got == 0) break;
            done += got;
        }
        if (done != bytes.size()) {
            error = Str("the file cannot be read (", done, " of ", size, " bytes: ", SDL_GetError(), ")");
            return false;
        }
    } else {
        for (;;) {
            const std::size_t done = bytes.size();
            // A stream of exactly kMaxBytes still passes: it goes round once more, reads nothing
            // and ends. The buffer outgrows the limit by at most one chunk before the refusal.
            if (done > static_cast<std::size_t>(AssetFile::kMaxBytes)) {
                error = Str("the file is too large (more than ", AssetFile::kMaxBytes, " bytes)");
                return false;
            }
            bytes.resize(done + kChunkBytes);
            const std::size_t got = SDL_RWread(&stream, bytes.data() + done, 1, kChunkBytes);
            // Trims the chunk to what arrived: with 65536 bytes done and 1000 read, the size goes
            // from 131072 back to 66536.
            bytes.resize(done + got);
            if (got == 0) break;
        }
    }
    out = std::move(bytes);
    return true;
}

template <typename Bytes>
bool ReadFileInto(const std::filesystem::path& file, Bytes& out, std::string& error) {
    RWops stream = AssetFile::Open(file, error);
    return stream && ReadStream(*stream, out, error);
}

}  // namespace

void RWopsCloser::operator()(SDL_RWops* stream) const {
    if (stream) SDL_RWclose(stream);
}

RWops AssetFile::Open(const std::filesystem::path& file, std::string& error) {
    RWops stream(SDL_RWFromFile(file.c_str(), "rb"));
    if (!stream) error = Str("the file cannot be opened (", SDL_GetError(), ")");
    return stream;
}

RWops AssetFile::FromMemory(std::span<const std::uint8_t> bytes) {
    // SDL takes the size as an int, so a longer block has to be refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    return RWops(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
}

bool AssetFile::ReadAll(const std::filesystem::path& file, std::vector<std::uint8_t>& out, std::string& error) {
    return ReadFileInto(file, out, error);
}

bool AssetFile::ReadAll(const std::filesystem::path& file, std::string& out, std::string& error) {
    return ReadFileInto(file, out, error);
}

bool AssetFile::ReadAll(SDL_RWops& stream, std::vector<std::uint8_t>& out, std::string& error) {
    return ReadStream(stream, out, error);
}

bool AssetFile::ReadAll(SDL_RWops& stream, std::string& out, std::string& error) {
    return ReadStream(stream, out, error);
}

}  // namespace eng
