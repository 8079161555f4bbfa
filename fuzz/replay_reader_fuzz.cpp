// Fuzz target for the replay reader. The input is read twice: as a whole file, and as a file's
// body with its checksum made right, so that the fuzzer gets past the checksum into the header
// and the streams. Whatever the bytes, Decode answers without a fault or a hang; a replay it
// accepts encodes to bytes that decode to the same replay, and its streams play to their end.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/replay/byte_stream.h"
#include "platform/engine/replay/replay_file.h"
#include "platform/engine/replay/replay_streams.h"

namespace {
using namespace engine::replay;

void Fail(const char* what) {
    std::fprintf(stderr, "replay_reader_fuzz: %s\n", what);
    std::abort();
}

bool Same(const Replay& a, const Replay& b) {
    const ReplayHeader &x = a.header, &y = b.header;
    return x.gameVersion == y.gameVersion && x.course == y.course && x.courseDigest == y.courseDigest &&
           x.seed == y.seed && x.screenWidth == y.screenWidth && x.screenHeight == y.screenHeight &&
           x.prefs == y.prefs && x.runIndex == y.runIndex && x.runStartFrame == y.runStartFrame &&
           x.frameCount == y.frameCount && x.claimedScore == y.claimedScore && x.ending == y.ending &&
           a.frameTimes == b.frameTimes && a.events == b.events && a.ghost == b.ghost;
}

void Check(std::string_view bytes) {
    Replay replay;
    if (!Decode(bytes, replay).empty()) return;
    Replay again;
    if (!Decode(Encode(replay), again).empty() || !Same(replay, again)) Fail("an accepted replay does not round-trip");
    FrameTimeReader times(replay.frameTimes);
    std::int64_t frames = 0;
    for (double seconds = 0; times.Next(seconds);) ++frames;
    if (frames != replay.header.frameCount) Fail("the frame times do not give the header's frame count");
    std::vector<engine::Vector2> track;
    if (!ReadGhostTrack(replay.ghost, track)) Fail("an accepted ghost track does not read");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    std::string fixed(bytes);
    PutFixed32(fixed, static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size))));
    Check(fixed);
    return 0;
}
