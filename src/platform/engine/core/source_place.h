// Where in the source something was made: file, line and function, taken at the call site
// through a default argument. std::source_location would do, but clang 14 with libstdc++ 12
// (the fuzz build) cannot compile it.
#pragma once

namespace engine {

struct SourcePlace {
    const char* file = "";
    unsigned line = 0;
    const char* function = "";

    static constexpr SourcePlace Current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                         const char* function = __builtin_FUNCTION()) {
        return {file, line, function};
    }
};

}  // namespace engine
