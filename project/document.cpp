#include "project/document.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace velmo {

namespace {

// Builds the tree while the text is parsed. Members are appended to their object
// directly; once an object has more than a few members it keeps an index of their
// names, so that each member costs the same however large the object grows (adding
// through the object's own interface searches it member by member).
class TreeBuilder {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Json root;
    std::string error;  // set when the builder itself stops the parse
    struct ParseFailure {
        std::size_t position = 0;  // bytes read, the offending one included
        std::string token;         // the last token read
        int id = 0;                // the library's error number
        std::string what;
    };
    std::optional<ParseFailure> failure;

    bool null() { return add(nullptr); }
    bool boolean(bool v) { return add(v); }
    bool number_integer(number_integer_t v) { return add(v); }
    bool number_unsigned(number_unsigned_t v) { return add(v); }
    bool number_float(number_float_t v, const string_t&) { return add(v); }
    bool string(string_t& v) { return add(std::move(v)); }
    bool binary(binary_t&) { return false; }  // JSON text holds none

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool key(string_t& name) {
        frames_.back().key = std::move(name);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) {
        failure = ParseFailure{position, token, e.id, e.what()};
        return false;
    }

  private:
    // An object's members by name: member position + 1 in slots found by hashing, 0 for
    // an empty slot. Kept at most half full.
    using Members = Json::object_t::Container;  // the members in order, by position

    struct Index {
        std::vector<std::uint32_t> slots;

        std::size_t slotOf(const Members& members, const std::string& name) const {
            const std::size_t mask = slots.size() - 1;
            for (std::size_t s = std::hash<std::string>{}(name)&mask;; s = (s + 1) & mask) {
                const std::uint32_t at = slots[s];
                if (at == 0 || members[at - 1].first == name) return s;
            }
        }
        void rebuild(const Members& members) {
            std::size_t size = 64;
            while (size < 2 * (members.size() + 1))
                size *= 2;
            slots.assign(size, 0);
            for (std::size_t i = 0; i < members.size(); ++i)
                slots[slotOf(members, members[i].first)] = static_cast<std::uint32_t>(i + 1);
        }
    };

    struct Frame {
        Json* value;      // the open object or array
        std::string key;  // objects: the name of the member being read
        Index index;      // objects with many members
    };

    // Below this many members a search costs less than keeping the index.
    static constexpr std::size_t kIndexedFrom = 16;

    // Places a value: the root, the next element of an array, or a member of an object.
    // Returns where it went.
    Json* place(Json&& value) {
        if (frames_.empty()) {
            root = std::move(value);
            return &root;
        }
        Frame& f = frames_.back();
        if (f.value->is_array()) {
            auto& elements = f.value->get_ref<Json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        Members& members = f.value->get_ref<Json::object_t&>();
        if (members.size() < kIndexedFrom) {
            for (auto& m : members) {
                if (m.first == f.key) {
                    m.second = std::move(value);
                    return &m.second;
                }
            }
            members.emplace_back(std::move(f.key), std::move(value));
            return &members.back().second;
        }
        if (2 * (members.size() + 1) > f.index.slots.size()) f.index.rebuild(members);
        const std::size_t slot = f.index.slotOf(members, f.key);
        if (const std::uint32_t at = f.index.slots[slot]) {
            members[at - 1].second = std::move(value);
            return &members[at - 1].second;
        }
        members.emplace_back(std::move(f.key), std::move(value));
        f.index.slots[slot] = static_cast<std::uint32_t>(members.size());
        return &members.back().second;
    }

    bool count() {
        if (++values_ <= kMaxJsonValues) return true;
        error = "The text holds too many values to be read (more than " +
                std::to_string(kMaxJsonValues) + ").";
        return false;
    }

    bool add(Json&& value) {
        if (!count()) return false;
        place(std::move(value));
        return true;
    }

    bool open(Json&& container) {
        if (!count()) return false;
        if (frames_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            error = "The text nests its values too deeply to be read (more than " +
                    std::to_string(kMaxJsonDepth) + " levels).";
            return false;
        }
        // The container stays where it is placed while it is open: its parent receives
        // nothing else until it closes.
        frames_.push_back({place(std::move(container)), {}, {}});
        return true;
    }

    bool close() {
        frames_.pop_back();
        return true;
    }

    std::vector<Frame> frames_;
    std::size_t values_ = 0;
};

// What is wrong, in words, from the parser's error: its number and its own message.
std::string syntaxReason(int id, const std::string& what, int offending) {
    if (id == 406) return "a number is too large";
    const auto has = [&](const char* part) { return what.find(part) != std::string::npos; };
    if (has("unexpected end of input")) return "it ends too early";
    if (has("missing closing quote")) return "a text has no closing quotation mark";
    if (has("control character")) return "a text holds a line break or another control character";
    if (has("backslash") || has("\\u") || has("surrogate"))
        return "a text holds an invalid escape sequence";
    if (has("UTF-8")) return "a text holds bytes that are not UTF-8";
    if (has("invalid number")) return "a number is written incorrectly";
    if (has("expected end of input")) return "more text follows the end of the document";
    if (has("expected ':'")) return "a member name is not followed by a colon";
    if (has("object key")) return "a member name in quotation marks is missing";
    if (has("expected '[', '{', or a literal")) return "a value is missing";
    if (has("expected ']'")) return "a comma or ']' is missing";
    if (has("expected '}'")) return "a comma or '}' is missing";
    if (offending > 0x20 && offending < 0x7F)
        return std::string("unexpected character '") + static_cast<char>(offending) + "'";
    return "unexpected character";
}

// "... at line L, column C": lines and columns counted from 1, columns in characters.
std::string syntaxMessage(std::string_view text, const TreeBuilder::ParseFailure& f) {
    // The parser reports the bytes read up to and including the offending one; a number too
    // large is shown from its first digit.
    std::size_t at = f.position > 0 ? f.position - 1 : 0;
    if (f.id == 406 && f.token.size() <= f.position) at = f.position - f.token.size();
    at = std::min(at, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    std::size_t column = 1;
    for (std::size_t i = lineStart; i < at; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return "The text is not valid JSON: it is empty.";
    const int offending = at < text.size() ? static_cast<unsigned char>(text[at]) : -1;
    return "The text is not valid JSON: " + syntaxReason(f.id, f.what, offending) + " at line " +
           std::to_string(line) + ", column " + std::to_string(column) + ".";
}

}  // namespace

std::string projectToJson(const std::string& projectName, const std::vector<Page>& pages) {
    Json doc = {{"app", "velmo"}, {"version", 1}, {"filename", projectName}};
    Json list = Json::array();
    for (const Page& p : pages)
        list.push_back(p.data());
    doc["pages"] = std::move(list);
    return toJsonText(doc, 2);
}

std::optional<Json> parseJson(std::string_view text, std::string* error) {
    TreeBuilder builder;
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception& e) {
        builder.failure = TreeBuilder::ParseFailure{0, {}, e.id, e.what()};
    }
    if (parsed) return std::move(builder.root);
    if (error) {
        if (builder.failure)
            *error = syntaxMessage(text, *builder.failure);
        else
            *error = builder.error;
    }
    return std::nullopt;
}

ProjectReadResult projectFromJson(std::string_view text) {
    ProjectReadResult result;
    auto doc = parseJson(text, &result.error);
    if (!doc) return result;
    if (!doc->is_object()) {
        result.error = kNotAProjectMessage;
        return result;
    }
    const auto pages = doc->find("pages");
    if (pages == doc->end() || !pages->is_array() || pages->empty()) {
        result.error = kNotAProjectMessage;
        return result;
    }
    Project project;
    const auto name = doc->find("filename");
    if (name != doc->end() && name->is_string() && !name->get_ref<const std::string&>().empty())
        project.filename = name->get<std::string>();
    project.pages.reserve(pages->size());
    for (auto& p : *pages)
        project.pages.push_back(Page{std::move(p)});
    if (const std::size_t n = givePagesUniqueIds(project.pages))
        result.notice =
            n == 1 ? "1 page had no id of its own and was given a new one"
                   : std::to_string(n) + " pages had no id of their own and were given new ones";
    result.project = std::move(project);
    return result;
}

std::size_t givePagesUniqueIds(std::vector<Page>& pages) {
    std::unordered_set<std::string> taken;
    for (const Page& p : pages)
        if (auto id = p.id()) taken.insert(std::move(*id));
    std::unordered_set<std::string> seen;
    std::size_t given = 0;
    for (Page& p : pages) {
        const auto id = p.id();
        if (id && seen.insert(*id).second) continue;
        std::string fresh;
        do
            fresh = newId();
        while (!taken.insert(fresh).second);
        seen.insert(fresh);
        ++given;
        if (p.data().is_object() && p.has("id")) {
            p.set("id", fresh);
            continue;
        }
        Json data = {{"id", fresh}};
        if (p.data().is_object())
            for (const auto& [key, value] : p.data().items())
                appendMember(data, key, value);
        p = Page{std::move(data)};
    }
    return given;
}

std::string pagesToClipboardText(const std::vector<Page>& pages) {
    Json list = Json::array();
    for (const Page& p : pages)
        list.push_back(p.data());
    return toJsonText(list, 2);
}

PagesReadResult pagesFromClipboardText(std::string_view text, const std::vector<Page>& taken) {
    const std::string notPages = "The clipboard holds no pages.";
    const auto parsed = parseJson(text);
    if (!parsed) return {{}, notPages};
    const Json* list = &*parsed;
    if (parsed->is_object() && parsed->contains("pages")) list = &(*parsed)["pages"];
    if (!list->is_array() || list->empty()) return {{}, notPages};
    PagesReadResult out;
    for (const Json& element : *list) {
        // Text that merely looks like a list is no page: each must name its template.
        if (!element.is_object() || !element.contains("templateId") ||
            !element["templateId"].is_string())
            return {{}, notPages};
        out.pages.emplace_back(element);
    }
    std::unordered_set<std::string> used;
    for (const Page& p : taken)
        if (auto id = p.id()) used.insert(std::move(*id));
    for (Page& p : out.pages) {
        std::string fresh;
        do
            fresh = newId();
        while (!used.insert(fresh).second);
        if (p.has("id")) {
            p.set("id", fresh);
            continue;
        }
        Json data = {{"id", fresh}};
        for (const auto& [key, value] : p.data().items())
            appendMember(data, key, value);
        p = Page{std::move(data)};
    }
    return out;
}

}  // namespace velmo
