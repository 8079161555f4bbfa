// Fuzz target for the preferences file: any prefs.json must load without a fault, and the file
// the store writes after it (here with a text taken from the input, valid UTF-8 or not) must
// load again without being set aside. Not part of the CMake build; from the repository root:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc fuzz/prefs_fuzz.cpp \
//     src/platform/engine/player_prefs.cpp src/platform/engine/debug_log.cpp -lfmt -o prefs_fuzz
//   TMPDIR=/dev/shm ./prefs_fuzz
#include "platform/engine/core/debug_log.h"
#include "platform/engine/storage/player_prefs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::Debug;
    using engine::PlayerPrefs;
    static const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                             ("sploof-prefs-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "prefs.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    PlayerPrefs::Open(dir);
    PlayerPrefs::SetString("fuzz.text", std::string(reinterpret_cast<const char*>(data),
                                                    std::min<std::size_t>(size, 16)));
    PlayerPrefs::Close();

    Debug::StartCapture();
    PlayerPrefs::Open(dir);
    if (!Debug::Captured().empty() || !PlayerPrefs::HasKey("fuzz.text")) std::abort();
    Debug::StopCapture();
    PlayerPrefs::Close();
    return 0;
}
