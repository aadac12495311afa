/*
 * Writes nlohmann ordered_json values as JSON text, repairs strings to valid UTF-8, and formats
 * doubles the way JavaScript prints numbers. toJsonText starts the recursive write, which switches
 * on the value type. Strings and object keys go through writeString, and doubles go through
 * formatNumber. utf8SequenceLength is the one validity check, shared by writeString and
 * toValidUtf8. appendMember skips the key lookup by adding straight onto the object's underlying
 * member list.
 */
#include "engine/json.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmo {

std::string formatNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also -0

    // Shortest round-trip digits and the decimal exponent, from scientific form "d.ddde±x".
    char buf[64];
    // With scientific format and no precision, to_chars gives the shortest digits that read back
    // as the same double. For example, 1234.5 becomes "1.2345e+03".
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    std::string out;
    if (sci[0] == '-') {
        out.push_back('-');
        sci.remove_prefix(1);
    }
    const auto ePos = sci.find('e');
    // The digits are the mantissa without its point: "1.2345e+03" gives digits "12345", so k is 5.
    std::string digits;
    for (std::size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.') digits += sci[i];
    int exp10 = 0;
    // A leading '+' is skipped because from_chars does not accept it. A '-' is read as part of the
    // integer.
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+'), sci.data() + sci.size(), exp10);
    const int k = static_cast<int>(digits.size());
    // n is the count of digits before the decimal point. For 1234.5, exp10 is 3, so n is 4.
    const int n = exp10 + 1;  // value = 0.digits × 10^n

    // Whole numbers below 1e21 are padded with zeros: 1.5e3 gives digits "15" and n 4, so the text
    // is "1500". From 1e21 (n 22) the exponent branch takes over.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += (n - 1 >= 0) ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    const std::size_t left = s.size() - i;
    auto cont = [&](std::size_t k) { return k < s.size() && (b(k) & 0xC0) == 0x80; };
    if (c < 0x80) return 1;
    // Leads 0xC0 and 0xC1 are refused because they could only encode ASCII in two bytes.
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !cont(i + 1) || !cont(i + 2)) return 0;
        if (c == 0xE0 && b(i + 1) < 0xA0) return 0;   // overlong
        if (c == 0xED && b(i + 1) >= 0xA0) return 0;  // surrogates
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
        // A 0xF0 lead with a second byte below 0x90 is overlong. A 0xF4 lead with 0x90 or above
        // encodes past U+10FFFF.
        if (c == 0xF0 && b(i + 1) < 0x90) return 0;
        if (c == 0xF4 && b(i + 1) >= 0x90) return 0;
        return 4;
    }
    // Continuation bytes (0x80-0xBF) and 0xF5-0xFF cannot start a sequence.
    return 0;
}

// Each invalid byte becomes one U+FFFD and only that byte is skipped. A truncated E2 82 at the end
// therefore gives two replacements.
void writeString(std::string& out, const std::string& s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                ++i;
                continue;
            case '\\':
                out += "\\\\";
                ++i;
                continue;
            case '\b':
                out += "\\b";
                ++i;
                continue;
            case '\f':
                out += "\\f";
                ++i;
                continue;
            case '\n':
                out += "\\n";
                ++i;
                continue;
            case '\r':
                out += "\\r";
                ++i;
                continue;
            case '\t':
                out += "\\t";
                ++i;
                continue;
            default:
                break;
        }
        if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
            ++i;
            continue;
        }
        const std::size_t len = utf8SequenceLength(s, i);
        if (len == 0) {
            // The UTF-8 encoding of U+FFFD.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s, i, len);
            i += len;
        }
    }
    out += '"';
}

void newline(std::string& out, int indent, int depth) {
    out += '\n';
    // For example, indent 2 at depth 3 adds six spaces.
    out.append(static_cast<std::size_t>(indent * depth), ' ');
}

void write(std::string& out, const Json& v, int indent, int depth) {
    switch (v.type()) {
        case Json::value_t::null:
        // Discarded values are written as null, and so is binary below.
        case Json::value_t::discarded:
            out += "null";
            return;
        case Json::value_t::boolean:
            out += v.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::number_integer:
            out += std::to_string(v.get<std::int64_t>());
            return;
        case Json::value_t::number_unsigned:
            out += std::to_string(v.get<std::uint64_t>());
            return;
        case Json::value_t::number_float: {
            const double d = v.get<double>();
            // JSON has no literal for non-finite numbers, so they become null. This means
            // formatNumber's NaN and Infinity branches are never reached from here.
            out += std::isfinite(d) ? formatNumber(d) : "null";
            return;
        }
        case Json::value_t::string:
            writeString(out, v.get_ref<const std::string&>());
            return;
        case Json::value_t::binary:
            out += "null";
            return;
        case Json::value_t::array: {
            // Empty containers stay on one line even in the indented form.
            if (v.empty()) {
                out += "[]";
                return;
            }
            out += '[';
            bool first = true;
            for (const auto& e : v) {
                if (!first) out += ',';
                first = false;
                // Each element goes one level deeper. The closing bracket goes back to the
                // container's own depth.
                if (indent) newline(out, indent, depth + 1);
                write(out, e, indent, depth + 1);
            }
            if (indent) newline(out, indent, depth);
            out += ']';
            return;
        }
        case Json::value_t::object: {
            if (v.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            bool first = true;
            // An ordered_json object yields its members in insertion order, so the text keeps that
            // order.
            for (const auto& [key, e] : v.items()) {
                if (!first) out += ',';
                first = false;
                if (indent) newline(out, indent, depth + 1);
                writeString(out, key);
                // A space follows the colon only in the indented form.
                out += indent ? ": " : ":";
                write(out, e, indent, depth + 1);
            }
            if (indent) newline(out, indent, depth);
            out += '}';
            return;
        }
    }
}

}  // namespace

std::string toJsonText(const Json& value, int indent) {
    std::string out;
    write(out, value, indent, 0);
    return out;
}

void appendMember(Json& object, std::string key, Json value) {
    // There is no search, so a key already present ends up twice in the object. get_ref throws if
    // the value is not an object.
    object.get_ref<Json::object_t&>().emplace_back(std::move(key), std::move(value));
}

// Uses the same replacement rule as writeString but escapes nothing. Each bad byte grows to three,
// so the reserve is only a lower bound.
std::string toValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = utf8SequenceLength(text, i);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
    return out;
}

}  // namespace velmo
