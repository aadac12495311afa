#pragma once
// ASCII letter case, for names and keywords that compare without regard to case.

#include <algorithm>
#include <string>
#include <string_view>

namespace velmo {

inline std::string asciiLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
    });
    return s;
}

inline std::string asciiUpper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c);
    });
    return s;
}

// The white space a text field's trim removes: ASCII blanks and line ends, no-break and
// other Unicode spaces, line and paragraph separators, and the byte-order mark.
inline constexpr std::string_view kWhiteSpace[] = {
    " ",      "\t",     "\n",     "\v",     "\f",     "\r",     "\u00A0", "\u1680", "\u2000",
    "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
    "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\uFEFF",
};

// A name as typed, with that white space removed at both ends.
inline std::string trimWhiteSpace(std::string_view s) {
    const auto leading = [&] {
        for (const auto ws : kWhiteSpace)
            if (s.starts_with(ws)) return ws.size();
        return std::size_t{0};
    };
    const auto trailing = [&] {
        for (const auto ws : kWhiteSpace)
            if (s.ends_with(ws)) return ws.size();
        return std::size_t{0};
    };
    for (std::size_t n; (n = leading()) > 0;)
        s.remove_prefix(n);
    for (std::size_t n; (n = trailing()) > 0;)
        s.remove_suffix(n);
    return std::string(s);
}

}  // namespace velmo
