// The server's small parts: base64, run seeds, and the capped child process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "platform/crypto/base64.h"
#include "capped_process.h"
#include "run_seed.h"

namespace sploofserver {
namespace {

// Lengths of zero to three bytes go through every padding form: none, two signs, one sign, none.
// The last string needs its explicit length of 4, because it starts with a NUL and would otherwise
// be built empty.
TEST(Base64, RoundTripsAndRefusesWhatIsNotCanonical) {
    for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                                    std::string("\0\xff\x10\x80", 4)})
        EXPECT_EQ(crypto::DecodeBase64(crypto::EncodeBase64(bytes)), bytes);
    EXPECT_EQ(crypto::EncodeBase64("foob"), "Zm9vYg==");
    // "Zm9vYh==" differs from "Zm9vYg==" only in bits that the padding discards: g is 100000, h is
    // 100001, and just the first two bits belong to the last byte. Accepting both would give the
    // same bytes two spellings.
    for (const char* bad : {"Zm9vYg=", "Zm9v\nYg==", "Zm9vYh==", "Zg=a", "Z===", "=AAA", "Zm9vYg==Zm9v", "Zm 9"})
        EXPECT_FALSE(crypto::DecodeBase64(bad)) << bad;
}

// The expected seeds are literals because Replay in the fixture calls DeriveRunSeed itself and
// carries whatever it returns. The first two differ only in the counter.
TEST(RunSeed, DerivesAsDocumented) {
    EXPECT_EQ(DeriveRunSeed("cae2ee3ab43bdaae8922f84591378506", 1), 2409822314u);
    EXPECT_EQ(DeriveRunSeed("cae2ee3ab43bdaae8922f84591378506", 2), 390198606u);
    EXPECT_EQ(DeriveRunSeed("00000000000000000000000000000000", 0), 3040982292u);
}

// The arguments come back as text: the semicolon starts no second command and $HOME is not
// expanded.
TEST(CappedProcess, RunsWithoutAShellWithinItsCaps) {
    ProcessCaps caps;
    caps.wall = std::chrono::seconds(5);
    const ProcessResult echo = RunCapped({"/bin/echo", "a; rm -rf /", "$HOME"}, {}, "/", caps);
    EXPECT_EQ(echo.output, "a; rm -rf / $HOME\n");
    EXPECT_EQ(echo.exitCode, 0);

    // The wall cap is still 5 seconds, so ending in under 4 shows that the CPU cap stopped the
    // loop. Either signal will do, as the soft CPU limit sends SIGXCPU and the hard one SIGKILL.
    caps.cpu = std::chrono::seconds(1);
    const auto started = std::chrono::steady_clock::now();
    const ProcessResult spin = RunCapped({"/bin/sh", "-c", "while :; do :; done"}, {}, "/", caps);
    EXPECT_TRUE(spin.signal == SIGXCPU || spin.signal == SIGKILL) << spin.signal;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));

    // A sleeping program uses almost no CPU time, so the 300 ms wall cap is what ends it.
    caps.cpu = std::chrono::seconds(20);
    caps.wall = std::chrono::milliseconds(300);
    const ProcessResult sleeper = RunCapped({"/bin/sleep", "30"}, {}, "/", caps);
    EXPECT_TRUE(sleeper.timedOut);

    caps.wall = std::chrono::seconds(5);
    // A program that cannot be started is reported as exit code 127, the number shells use for a
    // command not found.
    const ProcessResult missing = RunCapped({"/nonexistent/program"}, {}, "/", caps);
    EXPECT_EQ(missing.exitCode, 127);
}

// A server started with its standard streams closed still hears what the program prints.
TEST(CappedProcess, HearsTheProgramWhenTheServersOwnStreamsAreClosed) {
    // The copies take descriptors from 10 up, leaving 0 to 2 free once closed. New descriptors get
    // the lowest free number, so pipes opened by RunCapped can land on the very numbers the child
    // needs for its own streams.
    int saved[3];
    for (int fd = 0; fd < 3; ++fd) saved[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    for (int fd = 0; fd < 3; ++fd) close(fd);
    ProcessCaps caps;
    caps.wall = std::chrono::seconds(5);
    const ProcessResult run = RunCapped({"/bin/sh", "-c", "echo out; echo err >&2"}, {}, "/", caps);
    // The streams are restored before the first expectation, since a failure message needs
    // somewhere to print.
    for (int fd = 0; fd < 3; ++fd) dup2(saved[fd], fd), close(saved[fd]);
    EXPECT_EQ(run.output, "out\n");
    EXPECT_EQ(run.errors, "err\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(CappedProcess, HasNoNetworkWhereTheKernelGivesANamespace) {
    ProcessCaps caps;
    const ProcessResult devices = RunCapped({"/bin/cat", "/proc/net/dev"}, {}, "/", caps);
    if (!devices.isolated) GTEST_SKIP() << "no network namespace here: the caps alone apply";
    // Finding the loopback device proves that the file was read, so the missing eth below is not
    // just empty output.
    EXPECT_NE(devices.output.find("lo:"), std::string::npos);
    EXPECT_EQ(devices.output.find("eth"), std::string::npos) << devices.output;
    // 2 << 30 is 2 GiB, asked for under the default caps.
    const ProcessResult memory = RunCapped({"/usr/bin/python3", "-c", "x = bytearray(2 << 30)"}, {}, "/", caps);
    EXPECT_NE(memory.exitCode, 0);
}

}  // namespace
}  // namespace sploofserver
