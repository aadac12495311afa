/*
 * Cleans a string for display in one pass over its code points. Line breaks and tabs become
 * spaces, other control characters become U+FFFD, and direction closers with no opener are
 * dropped. Embeddings and isolates still open at the end are closed, and the result is wrapped in
 * a first-strong isolate when it holds right-to-left letters or direction controls. The length is
 * cut before the pass, so a very long input costs no more than `maxChars` characters.
 */
#include "ui/display_text.hpp"

namespace velmo::ui {

namespace {

constexpr char16_t kFsi = 0x2068, kPdi = 0x2069, kPdf = 0x202C;

bool isEmbeddingOrOverride(char32_t c) {
    // The range U+202A to U+202E holds the four embedding and override openers plus PDF, their
    // closer, which is counted separately below.
    return c >= 0x202A && c <= 0x202E && c != kPdf;
}

bool isIsolateOpener(char32_t c) {
    return c >= 0x2066 && c <= 0x2068;
}

bool isRightToLeft(char32_t c) {
    switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            return false;
    }
}

}  // namespace

QString displayText(const QString& text, int maxChars) {
    // Cut first: a name of megabytes must not cost more than its first characters.
    QString cut = text;
    bool shortened = false;
    if (cut.size() > maxChars) {
        int end = std::max(0, maxChars - 1);
        // Example: with maxChars 5, end is 4. If index 3 holds a high surrogate, end drops to 3 so
        // no half pair is kept. The ellipsis added later brings the text back to at most maxChars.
        if (end > 0 && cut.at(end - 1).isHighSurrogate()) --end;
        cut.truncate(end);
        shortened = true;
    }
    QString out;
    out.reserve(cut.size() + 8);
    int embeddings = 0, isolates = 0;
    bool needsIsolation = false;
    for (const char32_t c : cut.toUcs4()) {
        if (c == '\n' || c == '\r' || c == '\t') {
            out += QLatin1Char(' ');
            continue;
        }
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            out += QChar(QChar::ReplacementCharacter);
            continue;
        }
        if (isEmbeddingOrOverride(c)) {
            ++embeddings;
            needsIsolation = true;
        } else if (c == kPdf) {
            if (embeddings == 0) continue;  // a stray closer would close what surrounds it
            --embeddings;
        } else if (isIsolateOpener(c)) {
            ++isolates;
            needsIsolation = true;
        } else if (c == kPdi) {
            // A PDI with no isolate open in this text is dropped too, for the same reason as a
            // stray PDF.
            if (isolates == 0) continue;
            --isolates;
        } else if (isRightToLeft(c)) {
            needsIsolation = true;
        }
        out += QString::fromUcs4(&c, 1);
    }
    // The closers come before the ellipsis and the outer isolate, so everything the text opened is
    // closed inside it.
    out += QString(embeddings, QChar(kPdf));
    out += QString(isolates, QChar(kPdi));
    if (shortened) out += QChar(0x2026);
    if (needsIsolation) out = QChar(kFsi) + out + QChar(kPdi);
    return out;
}

}  // namespace velmo::ui
