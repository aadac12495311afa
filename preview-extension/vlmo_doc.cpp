#include "preview-extension/vlmo_doc.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>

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
    bool number_integer(number_integer_t v) { return value(Kind::number, nullptr, double(v)); }
    bool number_unsigned(number_unsigned_t v) { return value(Kind::number, nullptr, double(v)); }
    bool number_float(number_float_t v, const string_t&) { return value(Kind::number, nullptr, v); }
    bool string(string_t& text) { return value(Kind::text, &text); }
    bool binary(binary_t&) { return value(Kind::other, nullptr); }

    bool key(string_t& name) {
        if (skipping_) return true;
        if (depth_ == kDocument) {
            field_ = name == "filename" ? Field::filename
                     : name == "pages"  ? Field::pages
                                        : Field::none;
        } else if (depth_ == kPage) {
            field_ = name == "templateId"    ? Field::templateId
                     : name == "name"        ? Field::name
                     : name == "color"       ? Field::color
                     : name == "format"      ? Field::format
                     : name == "orientation" ? Field::orientation
                     : name == "width"       ? Field::width
                     : name == "height"      ? Field::height
                                             : Field::none;
        }
        return true;
    }

    bool start_object(std::size_t) {
        if (skipping_) return open();
        if (depth_ == 0) return open();
        if (depth_ == kPageList) {
            // Pages past the listed ones are checked as strictly, then counted.
            if (doc.pages->size() < kMaxListedPages) {
                doc.pages->emplace_back();
                page_ = &doc.pages->back();
            } else {
                ++doc.morePages;
                unlisted_ = {};
                page_ = &unlisted_;
            }
            return open();
        }
        if (lenient()) clearLenient();
        return (field_ == Field::none || lenient()) && startSkipping();
    }

    bool start_array(std::size_t) {
        if (skipping_) return open();
        if (depth_ == kDocument && field_ == Field::pages) {
            doc.pages.emplace();  // a repeated member replaces the earlier one
            doc.morePages = 0;
            return open();
        }
        if (depth_ == kPage && lenient()) {
            clearLenient();
            return startSkipping();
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
    enum class Kind { null, text, number, other };
    enum class Field {
        none,
        filename,
        pages,
        templateId,
        name,
        color,
        format,
        orientation,
        width,
        height
    };

    // The paper's members, read as the editor reads them: any other type counts as absent.
    bool lenient() const {
        return depth_ == kPage && (field_ == Field::format || field_ == Field::orientation ||
                                   field_ == Field::width || field_ == Field::height);
    }
    void clearLenient() {
        switch (field_) {
            case Field::format:
                page_->format.reset();
                break;
            case Field::orientation:
                page_->orientation.reset();
                break;
            case Field::width:
                page_->width.reset();
                break;
            case Field::height:
                page_->height.reset();
                break;
            default:
                break;
        }
    }

    // Nesting of the containers that are read.
    static constexpr std::size_t kDocument = 1, kPageList = 2, kPage = 3;

    bool value(Kind kind, string_t* text, double number = 0) {
        if (skipping_) return true;
        if (lenient()) {
            clearLenient();
            if (field_ == Field::width && kind == Kind::number) page_->width = number;
            if (field_ == Field::height && kind == Kind::number) page_->height = number;
            if (field_ == Field::format && kind == Kind::text)
                page_->format = kept(std::move(*text));
            if (field_ == Field::orientation && kind == Kind::text)
                page_->orientation = kept(std::move(*text));
            return true;
        }
        if (depth_ == kDocument || depth_ == kPage) {
            std::optional<std::string>* slot = nullptr;
            switch (field_) {
                case Field::none:
                    return true;
                case Field::pages:
                    if (kind != Kind::null) return false;
                    doc.pages.reset();
                    doc.morePages = 0;
                    return true;
                case Field::filename:
                    slot = &doc.filename;
                    break;
                case Field::templateId:
                    slot = &page_->templateId;
                    break;
                case Field::name:
                    slot = &page_->name;
                    break;
                case Field::color:
                    slot = &page_->color;
                    break;
                default:
                    return true;  // read above
            }
            if (kind == Kind::other || kind == Kind::number) return false;
            if (kind == Kind::null)
                slot->reset();
            else
                *slot = kept(std::move(*text));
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

    // At most kMaxFieldBytes of a text, cut before a UTF-8 sequence (the reader has checked
    // the encoding), then "…".
    static std::string kept(std::string text) {
        if (text.size() <= kMaxFieldBytes) return text;
        std::size_t end = kMaxFieldBytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        return text.substr(0, end) + "…";
    }

    std::size_t depth_ = 0;
    bool skipping_ = false;
    std::size_t skipFrom_ = 0;
    Field field_ = Field::none;
    VlmoPage* page_ = nullptr;  // the page whose members are read
    VlmoPage unlisted_;         // where those of an unlisted page go
};

// Watches the bytes go by for a string or a number longer than kMaxTokenBytes: the JSON
// reader would hold it twice over, however little of it is kept.
class TokenGuard {
  public:
    // False once a token has run too long.
    bool accept(char c) {
        if (inString_) {
            if (escaped_)
                escaped_ = false;
            else if (c == '\\')
                escaped_ = true;
            else if (c == '"')
                inString_ = false, run_ = 0;
            return !inString_ || ++run_ <= kMaxTokenBytes;
        }
        if (c == '"') {
            inString_ = true, run_ = 0;
            return true;
        }
        const bool numeric =
            (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
        run_ = numeric ? run_ + 1 : 0;
        return run_ <= kMaxTokenBytes;
    }

  private:
    std::size_t run_ = 0;
    bool inString_ = false, escaped_ = false;
};

// The bytes of a stream, block by block, for the JSON reader; they end early where a read
// fails or a token runs too long, which counts as a failure.
class BlockSource {
  public:
    explicit BlockSource(const ReadBlock& read) : read_(read) {}

    bool next(char& c) {
        if (pos_ == len_) {
            if (ended_) return false;
            const long n = read_(buffer_, sizeof buffer_);
            if (n <= 0) {
                ended_ = true;
                failed_ = n < 0;
                return false;
            }
            pos_ = 0;
            len_ = static_cast<std::size_t>(n);
        }
        c = buffer_[pos_++];
        if (guard_.accept(c)) return true;
        ended_ = failed_ = true;
        pos_ = len_;
        return false;
    }
    bool failed() const { return failed_; }

  private:
    const ReadBlock& read_;
    char buffer_[1 << 16];
    std::size_t pos_ = 0, len_ = 0;
    bool ended_ = false, failed_ = false;
    TokenGuard guard_;
};

// An input iterator over a BlockSource; the default one is the end.
class ByteIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    ByteIterator() = default;
    explicit ByteIterator(BlockSource* source) : source_(source) { ++*this; }
    reference operator*() const { return c_; }
    ByteIterator& operator++() {
        if (source_ && !source_->next(c_)) source_ = nullptr;
        return *this;
    }
    ByteIterator operator++(int) {
        ByteIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const ByteIterator& other) const { return source_ == other.source_; }

  private:
    BlockSource* source_ = nullptr;
    char c_ = 0;
};

}  // namespace

std::optional<VlmoDoc> decodeVlmoStream(const ReadBlock& read) {
    BlockSource source(read);
    Decoder decoder;
    try {
        if (!json::sax_parse(ByteIterator(&source), ByteIterator(), &decoder)) return std::nullopt;
    } catch (const json::exception&) {
        return std::nullopt;
    }
    if (source.failed()) return std::nullopt;
    return std::move(decoder.doc);
}

std::optional<VlmoDoc> decodeVlmoDoc(std::string_view data) {
    return decodeVlmoStream([&data](char* buffer, std::size_t size) {
        const std::size_t n = std::min(size, data.size());
        data.copy(buffer, n);
        data.remove_prefix(n);
        return static_cast<long>(n);
    });
}

}  // namespace velmo::quicklook
