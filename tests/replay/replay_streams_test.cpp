// The replay file's streams and header: what is written reads back to the same bits, and a
// file cut short or with any bit flipped is refused rather than read.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/core/time.h"
#include "platform/engine/replay/replay_file.h"
#include "platform/engine/replay/replay_streams.h"

namespace {
using namespace engine::replay;
using engine::InputEvent;
using engine::KeyCode;
using engine::Vector2;

TEST(ReplayStreamsTest, FrameTimesReadBackToTheSameBitsAndStaySmallAtASteadyRate) {
    const std::vector<double> times = {1.0 / 60.0, 1.0 / 60.0, 1.0 / 60.0, engine::Clock::Quantized(0.01667),
                                       engine::Clock::Quantized(0.01661), 0.0, 0.02, 0.02, 1e-300, 0.5,
                                       engine::Clock::Quantized(0.0166), engine::Clock::Quantized(0.0167)};
    FrameTimeWriter writer;
    for (const double t : times) writer.Append(t);
    std::string bytes;
    writer.WriteTo(bytes);
    FrameTimeReader reader(bytes);
    for (const double t : times) {
        double read = -1;
        ASSERT_TRUE(reader.Next(read));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(t));
    }
    double extra = 0;
    EXPECT_FALSE(reader.Next(extra));
    EXPECT_FALSE(reader.failed());

    // A window's quantised frame times, wobbling by a quantum: about a byte a frame.
    FrameTimeWriter steady;
    for (int i = 0; i < 36000; ++i) steady.Append(engine::Clock::Quantized(i % 3 == 0 ? 0.0166 : 0.0167));
    std::string steadyBytes;
    steady.WriteTo(steadyBytes);
    EXPECT_LE(steadyBytes.size(), 36010u);
}

TEST(ReplayStreamsTest, EveryKindOfEventReadsBackWithItsFrame) {
    const std::vector<std::pair<std::int64_t, InputEvent>> events = {
        {1, {InputEvent::Kind::ScreenSize, 0, Vector2(540, 960)}},
        {3, {InputEvent::Kind::Down, 0, Vector2(270, 480)}},
        {3, {InputEvent::Kind::Move, 0, Vector2(270.25f, -0.0f)}},
        {4, {InputEvent::Kind::Up, 0, Vector2(-3.5f, 1e7f)}},
        {9, {InputEvent::Kind::Down, 12345, Vector2(1, 2)}},
        {9, {InputEvent::Kind::Cancel, 12345}},
        {200, {InputEvent::Kind::KeyDown, 0, Vector2(0), KeyCode::Escape}},
        {201, {InputEvent::Kind::KeyUp, 0, Vector2(0), KeyCode::P}},
        {70000, {InputEvent::Kind::Back}},
    };
    EventWriter writer;
    for (const auto& [frame, event] : events) writer.Append(frame, event);
    EventReader reader(writer.bytes());
    for (const auto& [frame, event] : events) {
        std::int64_t readFrame = 0;
        InputEvent read;
        ASSERT_TRUE(reader.Next(readFrame, read));
        EXPECT_EQ(readFrame, frame);
        EXPECT_EQ(read.kind, event.kind);
        EXPECT_EQ(read.fingerId, event.fingerId);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read.position.x), std::bit_cast<std::uint32_t>(event.position.x));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read.position.y), std::bit_cast<std::uint32_t>(event.position.y));
        EXPECT_EQ(read.key, event.key);
    }
    std::int64_t frame = 0;
    InputEvent read;
    EXPECT_FALSE(reader.Next(frame, read));
    EXPECT_FALSE(reader.failed());
}

TEST(ReplayStreamsTest, TheGhostTrackKeepsPositionsToAHundredth) {
    GhostWriter writer;
    const std::vector<Vector2> track = {{0, -3.2f}, {0.004f, -3.1f}, {-1.5f, 12.75f}, {2.25f, 400.0f}};
    for (const Vector2 p : track) writer.Append(p);
    std::vector<Vector2> read;
    ASSERT_TRUE(ReadGhostTrack(writer.bytes(), read));
    ASSERT_EQ(read.size(), track.size());
    for (std::size_t i = 0; i < track.size(); ++i) {
        EXPECT_NEAR(read[i].x, track[i].x, 0.005f);
        EXPECT_NEAR(read[i].y, track[i].y, 0.005f);
    }
}

Replay SmallReplay() {
    Replay replay;
    ReplayHeader& h = replay.header;
    h.gameVersion = "0.1.0";
    h.course = "scenes/game.json";
    h.courseDigest[0] = 0xab;
    h.seed = 7;
    h.screenWidth = 540;
    h.screenHeight = 960;
    h.prefs = R"({"Sploof.highScore": 3})";
    h.frameCount = 5;
    h.runStartFrame = 2;
    h.claimedScore = 4;
    FrameTimeWriter times;
    for (int i = 0; i < 5; ++i) times.Append(0.02);
    times.WriteTo(replay.frameTimes);
    EventWriter events;
    events.Append(3, {InputEvent::Kind::Down, 0, Vector2(10, 20)});
    events.Append(5, {InputEvent::Kind::Up, 0, Vector2(10, 80)});
    replay.events = events.bytes();
    GhostWriter ghost;
    ghost.Append(Vector2(1, 2));
    replay.ghost = ghost.bytes();
    return replay;
}

TEST(ReplayFileTest, AFileReadsBackAndEveryCutOrFlippedBitIsRefused) {
    const std::string bytes = Encode(SmallReplay());
    Replay read;
    ASSERT_EQ(Decode(bytes, read), "");
    EXPECT_EQ(read.header.course, "scenes/game.json");
    EXPECT_EQ(read.header.claimedScore, 4);
    EXPECT_EQ(read.header.frameCount, 5);
    EXPECT_EQ(read.header.prefs, R"({"Sploof.highScore": 3})");
    EXPECT_EQ(Encode(read), bytes);

    for (std::size_t length = 0; length < bytes.size(); ++length) {
        Replay cut;
        EXPECT_NE(Decode(bytes.substr(0, length), cut), "") << "cut to " << length << " bytes";
    }
    for (std::size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        std::string flipped = bytes;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        Replay damaged;
        EXPECT_NE(Decode(flipped, damaged), "") << "bit " << bit << " flipped";
    }
}

TEST(ReplayFileTest, StreamsThatDisagreeWithTheHeaderAreRefusedEvenWithARightChecksum) {
    struct Case {
        const char* what;
        void (*spoil)(Replay&);
    };
    const Case cases[] = {
        {"one frame more than the header says", [](Replay& r) { r.header.frameCount = 4; }},
        {"an event after the last frame", [](Replay& r) { r.header.frameCount = 4; r.frameTimes.clear(); FrameTimeWriter w; for (int i = 0; i < 4; ++i) w.Append(0.02); w.WriteTo(r.frameTimes); }},
        {"a run that starts after the end", [](Replay& r) { r.header.runStartFrame = 6; }},
        {"a negative frame time", [](Replay& r) { r.frameTimes.clear(); FrameTimeWriter w; for (int i = 0; i < 5; ++i) w.Append(-1.0); w.WriteTo(r.frameTimes); }},
        {"a broken event", [](Replay& r) { r.events.push_back('\x7f'); }},
        {"an empty course", [](Replay& r) { r.header.course.clear(); }},
        {"a zero screen", [](Replay& r) { r.header.screenWidth = 0; }},
    };
    for (const Case& c : cases) {
        Replay replay = SmallReplay();
        c.spoil(replay);
        Replay read;
        EXPECT_NE(Decode(Encode(replay), read), "") << c.what;
    }
}

}  // namespace
