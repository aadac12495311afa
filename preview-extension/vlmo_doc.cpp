#include "preview-extension/vlmo_doc.hpp"

#include <nlohmann/json.hpp>

namespace velmo::quicklook {

namespace {

using nlohmann::json;

// Decodes while parsing, without building a tree: nothing is kept of the members that are
// not read, and the parser keeps its own nesting on the heap, so depth costs no stack.
class Decoder {
  public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    VlmoDoc doc;

    bool null() { return value(Kind::null, nullptr); }
    bool boolean(bool) { return value(Kind::other, nullptr); }
    bool number_integer(number_integer_t) { return value(Kind::other, nullptr); }
    bool number_unsigned(number_unsigned_t) { return value(Kind::other, nullptr); }
    bool number_float(number_float_t, const string_t&) { return value(Kind::other, nullptr); }
    bool string(string_t& text) { return value(Kind::text, &text); }
    bool binary(binary_t&) { return value(Kind::other, nullptr); }

    bool key(string_t& name) {
        if (skipping_) return true;
        if (depth_ == kDocument) {
            field_ = name == "filename" ? Field::filename
                     : name == "pages"  ? Field::pages
                                        : Field::none;
        } else if (depth_ == kPage) {
            field_ = name == "templateId" ? Field::templateId
                     : name == "name"     ? Field::name
                     : name == "color"    ? Field::color
                                          : Field::none;
        }
        return true;
    }

    bool start_object(std::size_t) {
        if (skipping_) return open();
        if (depth_ == 0) return open();
        if (depth_ == kPageList) {
            doc.pages->emplace_back();
            return open();
        }
        return field_ == Field::none && startSkipping();
    }

    bool start_array(std::size_t) {
        if (skipping_) return open();
        if (depth_ == kDocument && field_ == Field::pages) {
            doc.pages.emplace();  // a repeated member replaces the earlier one
            return open();
        }
        if (depth_ == kDocument || depth_ == kPage) return field_ == Field::none && startSkipping();
        return false;  // the top level or a page that is a list
    }

    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

  private:
    enum class Kind { null, text, other };
    enum class Field { none, filename, pages, templateId, name, color };

    // Nesting of the containers that are read.
    static constexpr std::size_t kDocument = 1, kPageList = 2, kPage = 3;

    bool value(Kind kind, string_t* text) {
        if (skipping_) return true;
        if (depth_ == kDocument || depth_ == kPage) {
            std::optional<std::string>* slot = nullptr;
            switch (field_) {
                case Field::none:
                    return true;
                case Field::pages:
                    if (kind != Kind::null) return false;
                    doc.pages.reset();
                    return true;
                case Field::filename:
                    slot = &doc.filename;
                    break;
                case Field::templateId:
                    slot = &doc.pages->back().templateId;
                    break;
                case Field::name:
                    slot = &doc.pages->back().name;
                    break;
                case Field::color:
                    slot = &doc.pages->back().color;
                    break;
            }
            if (kind == Kind::other) return false;
            if (kind == Kind::null)
                slot->reset();
            else
                *slot = std::move(*text);
            return true;
        }
        return false;  // a top level that is not an object, or a page that is not one
    }

    bool open() {
        ++depth_;
        return true;
    }

    bool startSkipping() {
        skipping_ = true;
        skipFrom_ = depth_;
        return open();
    }

    bool close() {
        --depth_;
        if (skipping_ && depth_ == skipFrom_) skipping_ = false;
        return true;
    }

    std::size_t depth_ = 0;
    bool skipping_ = false;
    std::size_t skipFrom_ = 0;
    Field field_ = Field::none;
};

}  // namespace

std::optional<VlmoDoc> decodeVlmoDoc(std::string_view data) {
    Decoder decoder;
    try {
        if (!json::sax_parse(data.begin(), data.end(), &decoder)) return std::nullopt;
    } catch (const json::exception&) {
        return std::nullopt;
    }
    return std::move(decoder.doc);
}

}  // namespace velmo::quicklook
