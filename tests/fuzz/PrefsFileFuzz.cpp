// The preference store's file reader, on any bytes a data folder could hold: a whole file as
// loading reads it, and the same bytes as the body of a well-framed file, so the JSON reading
// behind the header and CRC checks is reached as often as the header checks.
// What loads must come back unchanged after a save.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/prefs/PrefsStore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using eng::PrefsStore;

void CheckRoundTrip(const PrefsStore::Values& loaded) {
    PrefsStore::Values again;
    const std::string problem = PrefsStore::Decode(PrefsStore::Encode(loaded), again);
    FUZZ_CHECK(problem.empty(), "a file the store writes does not load");
    FUZZ_CHECK(again == loaded, "values change through a save and a load");
}

void Load(std::string_view bytes) {
    PrefsStore::Values values;
    if (PrefsStore::Decode(bytes, values).empty()) CheckRoundTrip(values);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarsuvo_fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = tarsuvo_fuzz::Bytes(data, size);
    Load(bytes);
    Load(PrefsStore::FrameBody(bytes));
    return 0;
}
