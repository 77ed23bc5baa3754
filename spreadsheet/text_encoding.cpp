#include "spreadsheet/text_encoding.h"

#include <iconv.h>

#include <cerrno>

#include "spreadsheet/error.h"

namespace spreadsheet {

namespace {

iconv_t handle(void* cd) { return static_cast<iconv_t>(cd); }

}  // namespace

TextConverter::TextConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<void*>(-1))
        throw Error(std::string("no conversion from ") + from + " to " + to);
}

TextConverter::~TextConverter() { iconv_close(handle(cd_)); }

std::size_t TextConverter::convert(std::string_view in, std::string& out) {
    iconv(handle(cd_), nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* op = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(handle(cd_), &ip, &inLeft, &op, &outLeft);
        out.append(buffer, op);
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    return in.size() - inLeft;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t n;
        char32_t code;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            n = 1, code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            n = 2, code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            n = 3, code = lead & 0x07;
        } else {
            return false;
        }
        if (i + n >= bytes.size()) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            code = (code << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are no UTF-8.
        if ((n == 2 && code < 0x800) || (n == 3 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

std::string gbkToUtf8(std::string_view bytes) {
    thread_local TextConverter converter("UTF-8", "GB18030");
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    while (!bytes.empty()) {
        const std::size_t used = converter.convert(bytes, out);
        bytes.remove_prefix(used);
        if (bytes.empty()) break;
        out += "\xEF\xBF\xBD";
        bytes.remove_prefix(1);
    }
    return out;
}

}  // namespace spreadsheet
