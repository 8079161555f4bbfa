// The data files' JSON text written two ways: by engine::JsonText into a reused buffer, and by
// nlohmann/json (a document built from the same data, then dump with the files' two-space
// layout). Two documents shaped like the game's files: three leaderboards of ten entries, and
// preferences of 24 keys. Time and heap allocations per write.
#include <benchmark/benchmark.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "counting_allocator.h"
#include "platform/engine/storage/json_text.h"

namespace {

struct Entry {
    std::string date, name, playerId;
    int score;
};
using Boards = std::map<std::string, std::vector<Entry>>;
using Prefs = std::map<std::string, std::variant<int, std::string>>;

Boards MakeBoards() {
    Boards boards;
    for (const char* id : {"classic", "narrow", "tilted"}) {
        for (int i = 0; i < 10; ++i) boards[id].push_back({"2027-01-03T04:18:16Z", "Player", "local-player-1", 100 - i});
    }
    return boards;
}

Prefs MakePrefs() {
    Prefs prefs;
    for (int i = 0; i < 24; ++i) {
        if (i % 3 == 0) prefs["text_key_" + std::to_string(i)] = std::string("some text value");
        else prefs["number_key_" + std::to_string(i)] = 7 * i;
    }
    return prefs;
}

void WriteWithJsonText(const Boards& boards, std::string& text) {
    engine::JsonText json(text);
    json.BeginObject();
    for (const auto& [id, board] : boards) {
        json.Key(id);
        json.BeginArray();
        for (const Entry& e : board) {
            json.BeginObject();
            json.Key("date");
            json.String(e.date);
            json.Key("name");
            json.String(e.name);
            json.Key("playerId");
            json.String(e.playerId);
            json.Key("score");
            json.Integer(e.score);
            json.EndObject();
        }
        json.EndArray();
    }
    json.EndObject();
    json.Finish();
}

void WriteWithJsonText(const Prefs& prefs, std::string& text) {
    engine::JsonText json(text);
    json.BeginObject();
    for (const auto& [key, value] : prefs) {
        json.Key(key);
        if (const int* number = std::get_if<int>(&value)) json.Integer(*number);
        else json.String(std::get<std::string>(value));
    }
    json.EndObject();
    json.Finish();
}

void Dump(const nlohmann::json& document, std::string& text) {
    text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
}

void WriteWithNlohmann(const Boards& boards, std::string& text) {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [id, board] : boards) {
        nlohmann::json& list = document[id] = nlohmann::json::array();
        for (const Entry& e : board) {
            list.push_back({{"date", e.date}, {"name", e.name}, {"playerId", e.playerId}, {"score", e.score}});
        }
    }
    Dump(document, text);
}

void WriteWithNlohmann(const Prefs& prefs, std::string& text) {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : prefs) {
        if (const int* number = std::get_if<int>(&value)) document[key] = *number;
        else document[key] = std::get<std::string>(value);
    }
    Dump(document, text);
}

template <typename Data>
void BM_Write(benchmark::State& state, const Data& data, bool jsonText) {
    // Both ways must write the same text, or the comparison means nothing.
    std::string text, other;
    WriteWithJsonText(data, text);
    WriteWithNlohmann(data, other);
    if (text != other) {
        state.SkipWithError("the two writers' texts differ");
        return;
    }
    const std::uint64_t before = bench::allocations;
    for (auto _ : state) {
        if (jsonText) WriteWithJsonText(data, text);
        else WriteWithNlohmann(data, text);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["allocs_per_write"] =
        benchmark::Counter(static_cast<double>(bench::allocations - before), benchmark::Counter::kAvgIterations);
    state.counters["bytes"] = static_cast<double>(text.size());
}

const Boards kBoards = MakeBoards();
const Prefs kPrefs = MakePrefs();

void BM_LeaderboardsJsonText(benchmark::State& state) { BM_Write(state, kBoards, true); }
void BM_LeaderboardsNlohmann(benchmark::State& state) { BM_Write(state, kBoards, false); }
void BM_PreferencesJsonText(benchmark::State& state) { BM_Write(state, kPrefs, true); }
void BM_PreferencesNlohmann(benchmark::State& state) { BM_Write(state, kPrefs, false); }

BENCHMARK(BM_LeaderboardsJsonText);
BENCHMARK(BM_LeaderboardsNlohmann);
BENCHMARK(BM_PreferencesJsonText);
BENCHMARK(BM_PreferencesNlohmann);

}  // namespace

BENCHMARK_MAIN();
