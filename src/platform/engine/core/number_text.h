// Reading a whole text as one number, as std::from_chars reads it: no leading space or '+',
// nothing left over, nothing out of range. Floating-point numbers go through strtof/strtod
// (in the "C" locale the program keeps) where the standard library's from_chars has only
// integers (libc++ before version 17).
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace engine {

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<T>) {
        // strtod also reads hexadecimal, a leading '+' and leading space; from_chars does not.
        if (text.empty() || text.front() == '+' || text.find_first_of("xX \t\n\v\f\r") != std::string_view::npos) {
            return false;
        }
        const std::string copy(text);
        char* end = nullptr;
        errno = 0;
        const T value = std::is_same_v<T, float> ? std::strtof(copy.c_str(), &end) : std::strtod(copy.c_str(), &end);
        if (errno == ERANGE || end != copy.c_str() + copy.size()) return false;
        out = value;
        return true;
    } else
#endif
    {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        return error == std::errc() && end == text.data() + text.size();
    }
}

}  // namespace engine
