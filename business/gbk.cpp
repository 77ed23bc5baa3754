/*
 * Measures and cuts UTF-8 text by GBK byte width. eachCharacter steps through the text one UTF-8
 * sequence at a time, asks a per-thread converter for that character's GBK size, and passes
 * position, bytes and width to a visitor that can stop the walk by returning false. Each exported
 * function here is one such visitor.
 */
#include "business/gbk.h"

#include <algorithm>

#include "spreadsheet/text_encoding.h"

namespace business {

namespace {

std::size_t utf8Length(unsigned char lead) {
    // The width comes from the lead byte alone: below 0x80 is one byte, below 0xE0 two, below 0xF0
    // three, and anything else four.
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// GBK bytes of one UTF-8 character.
std::size_t bytesOf(spreadsheet::TextConverter& converter, std::string_view ch) {
    // ASCII counts one GBK byte without calling the converter.
    if (ch.size() == 1) return 1;
    std::string out;
    // Unless the converter reports the whole sequence consumed, the character counts two bytes.
    return converter.convert(ch, out) == ch.size() ? out.size() : 2;
}

// Walks the characters with their GBK widths.
template <typename Visit>
void eachCharacter(std::string_view text, Visit visit) {
    // One converter per thread, built on first use and reused by every later call on that thread.
    thread_local spreadsheet::TextConverter converter("GBK", "UTF-8");
    for (std::size_t i = 0; i < text.size();) {
        // min keeps a truncated sequence at the end of the text inside the view.
        const std::size_t n = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::string_view ch = text.substr(i, n);
        if (!visit(i, ch, bytesOf(converter, ch))) return;
        i += n;
    }
}

}  // namespace

std::size_t gbkLength(std::string_view utf8) {
    std::size_t total = 0;
    eachCharacter(utf8, [&](std::size_t, std::string_view, std::size_t bytes) {
        total += bytes;
        return true;
    });
    return total;
}

std::string gbkLeft(std::string_view utf8, std::size_t bytes) {
    std::size_t used = 0, end = 0;
    eachCharacter(utf8, [&](std::size_t at, std::string_view ch, std::size_t width) {
        // Stops before the first character that would overflow: "a中b" with bytes 2 keeps "a",
        // since 1 + 2 > 2.
        if (used + width > bytes) return false;
        used += width;
        end = at + ch.size();
        return true;
    });
    return std::string(utf8.substr(0, end));
}

std::string gbkDropLeft(std::string_view utf8, std::size_t bytes) {
    std::size_t used = 0, start = utf8.size();
    eachCharacter(utf8, [&](std::size_t at, std::string_view, std::size_t width) {
        // Cuts at the first character reached once `bytes` are used: "中a" with bytes 1 counts 中 as
        // 2 and returns "a". If the whole text is used, start stays at its size and the result is
        // empty.
        if (used >= bytes) {
            start = at;
            return false;
        }
        used += width;
        return true;
    });
    return std::string(utf8.substr(start));
}

}  // namespace business
