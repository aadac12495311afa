/*
 * Helpers the subcommands share: splitting their words into option values, flags and positional
 * words, checking typed numbers and paper sizes, and reporting failures. Malformed input throws
 * UsageError, which runCommandLine turns into status 2, while a refused input is written as one
 * line by refuse and gives status 1. Every file name and reason that reaches the error stream
 * passes through terminalText, which decodes UTF-8 itself and escapes what a terminal would act
 * on. readProject and writeOutput wrap file reading and writing so that a caller only has to
 * return status 1 when they fail.
 */
#include "host/cli_support.hpp"

#include "host/file_io.hpp"
#include "project/document.hpp"
#include "project/project_file.hpp"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <span>

namespace velmo::cli {

bool Options::has(const std::string& flag) const {
    // A linear search. A flag given twice is stored twice and still counts once.
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

const std::string* Options::value(const std::string& name) const {
    const auto it = values.find(name);
    // The pointer points into the map, so it stays valid while this Options lives unchanged. It is
    // null when the option was not given.
    return it == values.end() ? nullptr : &it->second;
}

Options parseOptions(const std::vector<std::string>& args,
                     const std::vector<std::string>& withValue,
                     const std::vector<std::string>& bare) {
    const auto contains = [](const std::vector<std::string>& list, const std::string& a) {
        return std::find(list.begin(), list.end(), a) != list.end();
    };
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (contains(withValue, a)) {
            // The word after a value option is taken whatever it is, so `-o --page` makes --page
            // the output path.
            if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
            // An option given twice keeps its last value, because the map entry is overwritten.
            o.values[a] = args[++i];
        } else if (contains(bare, a)) {
            o.flags.push_back(a);
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option " + a};
        } else {
            o.positional.push_back(a);
        }
    }
    return o;
}

int parsePageNumber(const std::string& text) {
    int n = 0;
    // from_chars into an int accepts no leading plus and no spaces, and it reports an error for a
    // number past int's range. For example, `3` gives 3, while `3a` fails the end check and `0`
    // fails n < 1.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || ptr != text.data() + text.size() || n < 1)
        throw UsageError{"--page takes a page number from 1"};
    return n;
}

double parseNumber(const std::string& text, double min, double max, const std::string& what) {
    double v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The negated range test also rejects NaN, which from_chars reads from text such as `nan`,
    // because every comparison with NaN is false.
    if (ec != std::errc() || ptr != text.data() + text.size() || !(v >= min && v <= max))
        throw UsageError{what};
    return v;
}

namespace {

// WIDTHxHEIGHT in millimetres, each within the custom sizes' bounds.
std::optional<PaperChoice> customSize(const std::string& text) {
    // Either case of the letter separates, and the first one found splits. So `148x210` gives
    // width 148 and height 210.
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    double w = 0, h = 0;
    const char* end = text.data() + text.size();
    const auto a = std::from_chars(text.data(), text.data() + x, w);
    const auto b = std::from_chars(text.data() + x + 1, end, h);
    // Each half must be read whole: `148mmx210` fails because the first number stops before the x.
    if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() || b.ptr != end)
        return std::nullopt;
    // The bounds are inclusive, and the negated test rejects NaN.
    if (!(w >= kMinCustomMm && w <= kMaxCustomMm && h >= kMinCustomMm && h <= kMaxCustomMm))
        return std::nullopt;
    return PaperChoice{std::string(kCustomFormat), *customLength(w), *customLength(h)};
}

PaperChoice paperChoice(const std::string& text, const std::string& option,
                        std::span<const PageFormat> table) {
    for (const PageFormat& f : table)
        if (f.id == text) return {std::string(f.id), f.width, f.height};
    if (auto custom = customSize(text)) return *custom;
    // The error lists the table's ids in table order, each followed by a comma and a space, and
    // the fixed tail then completes the sentence.
    std::string ids;
    for (const PageFormat& f : table)
        ids += std::string(f.id) + ", ";
    throw UsageError{option + " takes one of " + ids +
                     "or WIDTHxHEIGHT in millimetres (50 to 1000)"};
}

}  // namespace

PaperChoice parsePageSize(const std::string& text) {
    return paperChoice(text, "--size", pageFormats);
}

PaperChoice parseSheetSize(const std::string& text) {
    return paperChoice(text, "--sheet", sheetFormats);
}

namespace {

// The length of the UTF-8 sequence at the start of `s` and its code point; 0 when the
// bytes there are not one (a stray byte, an overlong form, a surrogate, past U+10FFFF).
std::size_t decodeUtf8(std::string_view s, char32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(0);
    std::size_t n = 0;
    // An ASCII byte is a whole character.
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    // Lead bytes C0 and C1 could only start overlong forms, and F5 to FF would exceed U+10FFFF, so
    // they fall to the final else. So does a continuation byte (80 to BF) in the lead position.
    if (b >= 0xC2 && b <= 0xDF)
        n = 2, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4, cp = b & 0x07;
    else
        return 0;
    // A sequence cut off by the end of the text is refused, so a truncated last character is
    // escaped one byte at a time.
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // least[n] is the smallest code point that needs n bytes. For example, E0 80 80 decodes to 0,
    // which is below 0x800, so it is refused as overlong.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool shownEscaped(char32_t cp) {
    // The C0 controls, DEL and the C1 controls, the Arabic letter mark, the left-to-right and
    // right-to-left marks, the line and paragraph separators with the embedding and override
    // controls up to 202E, and the isolates 2066 to 2069.
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E ||
           cp == 0x200F || (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    static constexpr char hex[] = "0123456789ABCDEF";
    out += prefix;
    // Uppercase digits, most significant first: 0x1B with two digits gives \x1B. Every escaped
    // code point fits in four digits and every byte fits in two.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 15];
}

}  // namespace

std::string terminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each pass consumes one decoded character or one undecodable byte, so the loop always
    // advances. After a bad byte, decoding resumes at the next byte; the bytes `a`, FF and a
    // newline give the text `a\xFF\n`.
    while (!text.empty()) {
        char32_t cp = 0;
        const std::size_t n = decodeUtf8(text, cp);
        if (n == 0) {
            appendHex(out, "\\x", static_cast<unsigned char>(text[0]), 2);
            text.remove_prefix(1);
            continue;
        }
        if (!shownEscaped(cp))
            out.append(text.substr(0, n));
        else if (cp == '\t')
            out += "\\t";
        else if (cp == '\n')
            out += "\\n";
        else if (cp == '\r')
            out += "\\r";
        else if (cp < 0x80)
            appendHex(out, "\\x", cp, 2);
        else
            appendHex(out, "\\u", cp, 4);
        text.remove_prefix(n);
    }
    return out;
}

std::string withSentence(std::string reason, std::string_view sentence) {
    // A period is added only when it is missing, so `cannot be read: bad key` and `cannot be
    // read.` both end with exactly one period before the sentence.
    if (!reason.ends_with('.')) reason += '.';
    return reason + " " + std::string(sentence) + ".";
}

int refuse(std::ostream& err, const std::string& file, const std::string& reason) {
    // Both the file and the reason are escaped, because either may carry text from the input or
    // from the command line.
    err << "velmo: " << terminalText(file) << ": " << terminalText(reason) << '\n';
    return kExitRefused;
}

std::optional<Project> readProject(const std::string& path, std::ostream& err) {
    // Read as the editor opens a file.
    auto result = readProjectFile(path);
    // The failure is reported here, so a caller only returns status 1 when the result is empty.
    if (!result.project) refuse(err, path, result.error);
    return std::move(result.project);
}

bool writeOutput(const std::string& path, const std::string& bytes, std::ostream& err) {
    // write_file_bytes yields an error text on failure and nothing on success.
    if (auto error = write_file_bytes(path, bytes)) {
        refuse(err, path, *error);
        return false;
    }
    return true;
}

}  // namespace velmo::cli
