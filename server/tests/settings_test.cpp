// The settings: what the server refuses to serve with, and a settings file read with its types.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "settings.h"

namespace sploofserver {
namespace {

// A case serves when SettingsProblem returns nothing. Loopback may go without TLS in IPv4 and IPv6
// form, any other address needs both files, and a certificate without its key is refused even on
// loopback.
TEST(Settings, PlainHttpOnlyOnLoopbackAndTlsNeedsBothFiles) {
    struct Case {
        const char* listen;
        const char* certificate;
        const char* key;
        bool serves;
    };
    const Case cases[] = {
        {"127.0.0.1", "", "", true},      {"::1", "", "", true},
        {"0.0.0.0", "", "", false},       {"192.168.1.5", "", "", false},
        {"0.0.0.0", "c.pem", "k.pem", true}, {"127.0.0.1", "c.pem", "", false},
    };
    for (const Case& c : cases) {
        ServerSettings s;
        s.listen = c.listen;
        s.tlsCertificate = c.certificate;
        s.tlsKey = c.key;
        // With workers but no game path there would be a problem in every case, hiding the one
        // under test.
        s.verifier.workers = 0;
        EXPECT_EQ(!SettingsProblem(s).has_value(), c.serves) << c.listen << " " << c.certificate << " " << c.key;
    }
    ServerSettings noGame;
    noGame.verifier.workers = 2;
    EXPECT_TRUE(SettingsProblem(noGame).has_value()) << "verification workers need the game";
}

// Both the good and the bad settings go through the same path, one after the other.
TEST(Settings, AreReadFromTheFileWithTheirTypesChecked) {
    const std::string path = ::testing::TempDir() + "sploof-settings-test.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadSettings opens the file.
    std::ofstream(path) << R"({"port": 0, "verifyWorkers": 3, "verifyMemoryMB": 0, "game": "/bin/true",
                              "boardCourses": {"CgkIq5v7sPwREAIQAA": ["scenes/rush.json"]},
                              "corsOrigins": ["http://127.0.0.1:8000"]})";
    const ServerSettings s = LoadSettings(path);
    EXPECT_EQ(s.port, 0);
    EXPECT_EQ(s.verifier.workers, 3);
    // Zero is kept as zero rather than replaced by a default. The fixture sets the same value to
    // lift the memory cap under AddressSanitizer.
    EXPECT_EQ(s.verifier.caps.memoryBytes, 0u);
    EXPECT_EQ(s.verifier.boardCourses.at("CgkIq5v7sPwREAIQAA"), std::vector<std::string>{"scenes/rush.json"});
    EXPECT_EQ(s.corsOrigins, std::vector<std::string>{"http://127.0.0.1:8000"});
    // Opening the file again empties it, so the port of the wrong type is all it holds.
    std::ofstream(path) << R"({"port": "eighty"})";
    EXPECT_THROW(LoadSettings(path), std::runtime_error);
    std::remove(path.c_str());
}

TEST(Settings, CorsOriginsAreWrittenAsBrowsersSendThem) {
    struct Case {
        const char* origin;
        bool serves;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8000", true},  {"https://play.example.com", true}, {"http://[::1]:8000", true},
        {"*", false},                     {"null", false},                    {"http://127.0.0.1:8000/", false},
        {"https://Play.example.com", false}, {"play.example.com", false},     {"ftp://example.com", false},
        {"https://example.com/page", false}, {"", false},
    };
    for (const Case& c : cases) {
        ServerSettings s;
        s.verifier.workers = 0;
        // One origin at a time, so a refusal belongs to the origin named in the message.
        s.corsOrigins = {c.origin};
        EXPECT_EQ(!SettingsProblem(s).has_value(), c.serves) << c.origin;
    }
}

}  // namespace
}  // namespace sploofserver
