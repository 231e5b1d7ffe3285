/*
 * Checks that a WAV file is one the game can play and describes it in an AudioClip that keeps the
 * file's bytes whole. FromWav walks the chunks, noting the format fields and where the data lies,
 * and judges the values only after the walk. Kind hands DecodeWav to the loaders, which wraps
 * FromWav and adds the name and path.
 */
#include "engine/assets/AudioClip.h"

#include <climits>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// What a file may claim. The mixer converts every clip to its own rate and format when it is
// first played, so a low rate or a long clip would cost far more memory than the file.
constexpr std::uint32_t kMinFrequency = 4000;   // samples per second
constexpr std::uint32_t kMaxFrequency = 192000;
constexpr double kMaxLength = 600.0;            // seconds

// Builds the value from little-endian bytes, whatever the byte order of the machine. The caller
// must make sure that four bytes from `at` exist. Going through unsigned char keeps a byte of 0x80
// or more from being sign-extended into the higher bits.
std::uint32_t ReadU32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t ReadU16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

std::shared_ptr<Asset> DecodeWav(std::string path, std::string bytes, std::string& error) {
    auto clip = AudioClip::FromWav(std::move(bytes), error);
    if (!clip) return nullptr;
    // The name has to be taken before the path is moved away.
    clip->name = AssetNameOf(path);
    clip->path = std::move(path);
    return clip;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string bytes, std::string& error) {
    const std::string_view b(bytes);
    // The header is "RIFF", a four-byte size and "WAVE"; the size is not looked at, and the real
    // length of `bytes` bounds the walk instead.
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "not a WAV file (no RIFF/WAVE header)";
        return nullptr;
    }
    bool hasFormat = false;
    std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    std::size_t dataSize = 0, dataOffset = 0;
    bool hasData = false;
    // Chunks follow the header; each is padded to an even size.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        const std::size_t size = ReadU32(b, at + 4);
        const std::size_t body = at + 8;
        // Cannot wrap below zero, because the loop condition guarantees the eight bytes of the
        // chunk header.
        const std::size_t available = b.size() - body;
        if (id == "fmt ") {
            // The fields read below end at byte 16 of the chunk, so a shorter one would be read
            // past its end.
            if (size < 16 || size > available) {
                error = "the format chunk is cut short";
                return nullptr;
            }
            format = ReadU16(b, body);
            channels = ReadU16(b, body + 2);
            rate = ReadU32(b, body + 4);
            blockAlign = ReadU16(b, body + 12);
            bits = ReadU16(b, body + 14);
            // The sub-format GUID starts at byte 24 and its first two bytes hold the real format
            // code. In a chunk under 40 bytes the code stays kFormatExtensible and is refused
            // below as not PCM.
            if (format == kFormatExtensible && size >= 40) format = ReadU16(b, body + 24);  // the sub-format
            hasFormat = true;
        } else if (id == "data") {
            if (!hasFormat) {
                error = "the data chunk comes before the format chunk";
                return nullptr;
            }
            if (size > available) {
                error = Str("the data chunk claims ", size, " bytes but only ", available, " follow");
                return nullptr;
            }
            dataSize = size;
            dataOffset = body;
            hasData = true;
            // The first data chunk ends the walk, so anything stored after it is ignored.
            break;
        }
        // An unneeded chunk that runs past the end stops the walk without its own error; the
        // checks below then report which required chunk was not found.
        if (size > available) break;
        // An odd size skips its padding byte too: a chunk of 5 bytes moves `at` on by 8 + 5 + 1 =
        // 14.
        at = body + size + (size & 1);
    }
    if (!hasFormat) {
        error = "no format chunk";
        return nullptr;
    }
    if (format != kFormatPcm) {
        error = Str("format ", format, " is not plain PCM");
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        error = Str(channels, " channels; only mono and stereo are played");
        return nullptr;
    }
    if (bits != 8 && bits != 16) {
        error = Str(bits, "-bit samples; only 8 and 16 bits are played");
        return nullptr;
    }
    // A rate past INT_MAX would turn into a negative frequency.
    if (rate == 0 || rate > static_cast<std::uint32_t>(INT_MAX) || blockAlign != channels * (bits / 8)) {
        error = "the format chunk is inconsistent (rate or block size)";
        return nullptr;
    }
    if (rate < kMinFrequency || rate > kMaxFrequency) {
        error = Str(rate, " samples a second; only ", kMinFrequency, " to ", kMaxFrequency, " are played");
        return nullptr;
    }
    if (!hasData) {
        error = "no data chunk";
        return nullptr;
    }
    // The block size check above rules out a zero divisor. For 16-bit stereo at 44100 Hz, 176400
    // bytes make 44100 frames of 4 bytes, which is one second.
    if (static_cast<double>(dataSize / blockAlign) / rate > kMaxLength) {
        error = Str("the clip lasts longer than ", kMaxLength, " seconds");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->channels = channels;
    clip->frequency = static_cast<int>(rate);
    clip->bitsPerSample = bits;
    clip->samples = dataSize / blockAlign;
    clip->length = static_cast<float>(static_cast<double>(clip->samples) / rate);
    clip->dataOffset = dataOffset;
    // Leaves out an incomplete last frame: 10 bytes in blocks of 4 give 2 samples and a dataSize
    // of 8. An empty data chunk is accepted as a clip of length zero.
    clip->dataSize = clip->samples * blockAlign;
    clip->bytes.assign(bytes.begin(), bytes.end());
    return clip;
}

// ResourceLoader keeps a pointer to the kind while a load is pending, so it must be an object that
// outlives the call.
const AssetKind& AudioClip::Kind() {
    static const AssetKind kind{"AudioClip", typeid(AudioClip), {".wav"}, &DecodeWav};
    return kind;
}

}  // namespace eng
