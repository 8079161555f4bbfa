// Answers `--replay FILE --verify` as the game does, with the JSON line that FILE holds: the
// server's tests write the verdict they want into the "replay" to test the server's handling of
// each answer (the end-to-end test plays real replays with the game itself).
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[1], "--replay") != 0 || std::strcmp(argv[3], "--verify") != 0) return 2;
    std::ifstream in(argv[2]);
    std::stringstream text;
    text << in.rdbuf();
    std::string line = text.str();
    if (line.rfind("sleep", 0) == 0) std::this_thread::sleep_for(std::chrono::minutes(1));
    if (line == "version") {
        std::cerr << "sploof: replay " << argv[2] << ": recorded by sploof 0.0.9, this is 0.1.0\n";
        return 1;
    }
    std::cout << line << "\n";
    return line.find("\"reproduced\":true") != std::string::npos ? 0 : 1;
}
