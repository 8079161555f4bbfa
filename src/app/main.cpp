// sploof: parses the command line and runs the program (app/program.h). The preferences store
// is read before the scene loads (its components read it), first written once the scene has
// loaded, then in the background at the end of every frame that changed it, and at quit,
// which waits for the last write.
#include <cstdio>

#include "app/command_line.h"
#include "app/program.h"

int main(int argc, char** argv) {
    const auto parsed = app::ParseCommandLine(argc, argv);
    if (const auto* error = std::get_if<app::UsageError>(&parsed)) {
        std::fprintf(stderr, "sploof: %s\n%s", error->message.c_str(), app::Usage().c_str());
        return 2;
    }
    const auto& options = std::get<app::Options>(parsed);
    if (options.help) {
        std::printf("%s", app::Usage().c_str());
        return 0;
    }
    if (options.version) {
        std::printf("%s", app::VersionText().c_str());
        return 0;
    }
    return app::RunProgram(options);
}
