// Fuzz target for the preferences store, through the real files: the first byte picks what
// stands at prefs.json (or in the way of the store's own files), the rest is the file's text.
// Whatever is found, the store opens without a fault or a hang, keeps every usable entry of a
// regular file, never loses the original of a damaged file, and what it writes opens again
// cleanly with a value set in between (a text taken from the input, valid UTF-8 or not).
#include "platform/engine/core/debug_log.h"
#include "platform/engine/storage/atomic_file.h"
#include "platform/engine/storage/player_prefs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>

namespace {
namespace fs = std::filesystem;
using engine::PlayerPrefs;
using Json = nlohmann::json;

enum class Kind : std::uint8_t {
    RegularFile,
    Folder,
    Fifo,
    EndlessDevice,
    DanglingLink,
    IoErrorOnRead,
    SetAsideBlocked,  // a folder stands where the damaged file would be set aside
    WritesBlocked,    // every rename over the file fails, as on a failing disk
    Count
};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Fail(const char* what) {
    std::fprintf(stderr, "prefs_fuzz: %s\n", what);
    std::abort();
}

// The entries a loader must keep from a file: texts and 32-bit integers of a top-level object.
// A file whose every entry is such is sound; any other is damaged and has to be set aside.
Json UsableEntries(const std::string& text) {
    Json usable = Json::object();
    const Json document = Json::parse(text, nullptr, false);
    if (!document.is_object()) return usable;
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            usable[key] = value;
        } else if (value.is_number_integer() || value.is_number_unsigned()) {
            if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::numeric_limits<int>::max()) continue;
            if (value.is_number_integer() && !value.is_number_unsigned()) {
                const auto n = value.get<std::int64_t>();
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) continue;
            }
            usable[key] = value;
        }
    }
    return usable;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = fs::temp_directory_path() / ("sploof-prefs-fuzz-" + std::to_string(::getpid()));
    if (size == 0) return 0;
    const auto kind = static_cast<Kind>(data[0] % static_cast<std::uint8_t>(Kind::Count));
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const fs::path file = dir / "prefs.json";

    fs::remove_all(dir);
    fs::create_directories(dir);
    switch (kind) {
        case Kind::Folder:
            fs::create_directories(file / "inside");
            break;
        case Kind::Fifo:
            if (::mkfifo(file.c_str(), 0600) != 0) Fail("mkfifo");
            break;
        case Kind::EndlessDevice: fs::create_symlink("/dev/zero", file); break;
        case Kind::DanglingLink: fs::create_symlink(dir / "nowhere", file); break;
        case Kind::IoErrorOnRead: fs::create_symlink("/proc/self/mem", file); break;
        case Kind::SetAsideBlocked: fs::create_directories(dir / "prefs.json.damaged" / "inside"); [[fallthrough]];
        case Kind::WritesBlocked:
        case Kind::RegularFile:
        case Kind::Count:
            std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
            break;
    }
    const bool regular = fs::is_regular_file(fs::symlink_status(file));
    const Json usable = regular ? UsableEntries(text) : Json::object();
    const Json whole = regular ? Json::parse(text, nullptr, false) : Json();
    const bool sound = whole.is_object() && whole.size() == usable.size();

    const std::string value = text.substr(0, std::min<std::size_t>(text.size(), 16));
    engine::Debug::StartCapture();
    const engine::AtomicFileCalls system = engine::SystemAtomicFileCalls();
    if (kind == Kind::WritesBlocked) {
        engine::SetAtomicFileCalls({system.sync, [](const char*, const char*) { return errno = EIO, -1; }});
    }
    PlayerPrefs::Open(dir);
    for (const auto& [key, entry] : usable.items()) {
        if (entry.is_string() ? PlayerPrefs::GetString(key, "\x01") != entry.get<std::string>()
                              : PlayerPrefs::GetInt(key, 0) != entry.get<int>() ||
                                    !PlayerPrefs::HasKey(key)) {
            Fail("a usable entry was not loaded");
        }
    }
    PlayerPrefs::SetString("fuzz.text", value);
    PlayerPrefs::Close();
    engine::SetAtomicFileCalls(system);
    engine::Debug::StopCapture();

    std::error_code error;
    if (kind == Kind::WritesBlocked || (kind == Kind::SetAsideBlocked && !sound)) {
        // Nothing could be written (a sound file needs no setting aside, so only a damaged one
        // is stopped by the blocked set-aside): the original stays where it was, whole.
        if (ReadText(file) != text) Fail("the original file was changed though nothing could be written");
        return 0;
    }
    const fs::path damaged = dir / "prefs.json.damaged";
    if (fs::is_regular_file(fs::symlink_status(damaged)) && regular && ReadText(damaged) != text) {
        Fail("the set-aside file is not the original");
    }
    engine::Debug::StartCapture();
    PlayerPrefs::Open(dir);
    if (!PlayerPrefs::HasKey("fuzz.text")) Fail("the written file lost the value set");
    for (const auto& [key, entry] : usable.items()) {
        if (key != "fuzz.text" && !PlayerPrefs::HasKey(key)) Fail("a usable entry was lost on writing");
    }
    PlayerPrefs::Save();
    if (!engine::Debug::Captured().empty()) Fail("the written file does not open cleanly");
    engine::Debug::StopCapture();
    PlayerPrefs::Close();
    return 0;
}
