/*
 * Converts text between code pages through iconv and decides whether a file's bytes are UTF-8 or
 * GBK. readUtf8 walks the bytes with utf8Length, counting multibyte characters and bytes that
 * start none. decodeTextFile returns the text as it stands when no byte is bad, and throws naming
 * the first bad line when UTF-8 is the likelier reading. Otherwise it runs the text through a
 * GB18030 TextConverter and reports the line where that conversion stops. lineAt turns a byte
 * offset into the line number used in these messages.
 */
#include "spreadsheet/text_encoding.h"

#include <iconv.h>

#include <cerrno>

#include "spreadsheet/error.h"

namespace spreadsheet {

namespace {

iconv_t handle(void* cd) { return static_cast<iconv_t>(cd); }

}  // namespace

// iconv_open signals failure with (iconv_t)-1, not with null.
TextConverter::TextConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<void*>(-1))
        throw Error(std::string("no conversion from ") + from + " to " + to);
}

TextConverter::~TextConverter() { iconv_close(handle(cd_)); }

std::size_t TextConverter::convert(std::string_view in, std::string& out) {
    // A call with null buffers puts the converter back in its initial state, so a conversion that
    // stopped halfway earlier does not carry into this one.
    iconv(handle(cd_), nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* op = buffer;
        std::size_t outLeft = sizeof buffer;
        // iconv moves ip forward and lowers inLeft past what it converted, even when it stops with
        // an error. E2BIG only means the buffer is full, so the loop flushes the buffer and goes
        // on.
        const std::size_t done = iconv(handle(cd_), &ip, &inLeft, &op, &outLeft);
        out.append(buffer, op);
        // Any other error, an invalid or a cut-off sequence, ends the loop with ip at the first
        // byte not converted.
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    return in.size() - inLeft;
}

namespace {

// The length of the UTF-8 character at bytes[i], or 0 when none starts there.
std::size_t utf8Length(std::string_view bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t n;
    char32_t code;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        n = 1, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 2, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 3, code = lead & 0x07;
    } else {
        return 0;
    }
    // The character's last byte is at i + n and must lie inside the text: a three-byte lead such
    // as 0xE4 at the last but one byte gives 0.
    if (i + n >= bytes.size()) return 0;
    for (std::size_t k = 1; k <= n; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are no UTF-8.
    if ((n == 2 && code < 0x800) || (n == 3 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    // The count includes the lead byte.
    return n + 1;
}

struct Utf8Reading {
    std::size_t firstFault = std::string_view::npos;
    std::size_t wide = 0;    // characters of more than one byte
    std::size_t faults = 0;  // bytes that start no character
};

Utf8Reading readUtf8(std::string_view bytes) {
    Utf8Reading reading;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = utf8Length(bytes, i);
        if (n == 0) {
            // Only the first fault's offset is kept, for the error message. Each bad byte counts
            // once, and the scan resumes at the next byte.
            if (reading.faults++ == 0) reading.firstFault = i;
            ++i;
        } else {
            if (n > 1) ++reading.wide;
            i += n;
        }
    }
    return reading;
}

// Line ends as the .csv reader counts them: "\r\n", "\r" or "\n".
std::size_t lineAt(std::string_view bytes, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        // A \r counts only when no \n follows it, so "\r\n" makes one line end, not two.
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    return readUtf8(bytes).faults == 0;
}

std::string decodeTextFile(std::string_view bytes) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const bool marked = bytes.starts_with(kByteOrderMark);
    const std::string_view text = marked ? bytes.substr(kByteOrderMark.size()) : bytes;
    const Utf8Reading utf8 = readUtf8(text);
    // The byte order mark is left out of the result.
    if (utf8.faults == 0) return std::string(text);
    // With a byte order mark, or with more multibyte characters than bad bytes, the file is taken
    // as UTF-8 with a broken line. For example, 40 Chinese characters and 1 bad byte throw here
    // instead of being read as GBK.
    if (marked || utf8.wide > utf8.faults)
        throw Error("第 " + std::to_string(lineAt(text, utf8.firstFault)) +
                    " 行有不是 UTF-8 编码的字节，而文件的其余部分是 UTF-8：请改正这一行后再导入");
    // thread_local gives each thread its own converter, opened at its first use on that thread,
    // since convert resets and advances the converter's state.
    thread_local TextConverter gbk("UTF-8", "GB18030");
    std::string out;
    out.reserve(text.size() * 3 / 2);
    const std::size_t read = gbk.convert(text, out);
    // read is the offset of the first sequence GB18030 cannot convert, so lineAt names the line
    // that holds it.
    if (read < text.size())
        throw Error(
            "第 " + std::to_string(lineAt(text, read)) +
            " 行既不是 UTF-8 也不是 GBK 编码，无法确定文件的编码：请把文件另存为 UTF-8 后再导入");
    return out;
}

}  // namespace spreadsheet
