/*
 * Builds the whole WAV image in memory, a 44-byte header and then interleaved 16-bit samples, and
 * writes it out in one call. The mono and stereo entry points share one writer and differ in the
 * channel list they pass it.
 */
#include "tools/sounds/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace synth {
namespace {

// Low byte first, as RIFF requires, whatever the host's byte order: 0x1234 goes out as 34 12.
void PutU16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::vector<char>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void PutTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::int16_t ToPcm(float s) {
    const float clamped = std::clamp(s, -1.f, 1.f);
    // Scaling by 32767 keeps both ends in range: 1 gives 32767 and -1 gives -32767.
    return static_cast<std::int16_t>(std::lround(clamped * 32767.f));
}

// Needs at least one channel; the first one's length sets the frame count for all.
bool Write(const std::filesystem::path& file, const std::vector<const Buffer*>& channels, std::string& error) {
    const std::size_t frames = channels.front()->size();
    const auto channelCount = static_cast<std::uint16_t>(channels.size());
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channelCount * 2);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size excludes its own tag and size field: 44 - 8 = 36.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // plain PCM
    PutU16(out, channelCount);
    PutU32(out, kRate);
    // Bytes per second; stereo gives 44100 * 2 * 2 = 176400.
    PutU32(out, kRate * channelCount * 2u);
    PutU16(out, static_cast<std::uint16_t>(channelCount * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::size_t i = 0; i < frames; ++i)
        for (const Buffer* channel : channels) PutU16(out, static_cast<std::uint16_t>(ToPcm((*channel)[i])));

    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    if (!stream) {
        error = "cannot open " + file.string() + " for writing";
        return false;
    }
    stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!stream) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace

bool WriteMonoWav(const std::filesystem::path& file, const Buffer& samples, std::string& error) {
    return Write(file, {&samples}, error);
}

bool WriteStereoWav(const std::filesystem::path& file, const Buffer& left, const Buffer& right, std::string& error) {
    // Checked before the file is opened, because a shorter right channel would be read past its
    // end.
    if (left.size() != right.size()) {
        error = "the two channels of " + file.string() + " differ in length";
        return false;
    }
    return Write(file, {&left, &right}, error);
}

}  // namespace synth
