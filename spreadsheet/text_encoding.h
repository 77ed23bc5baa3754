#pragma once
// Text arrives from outside files in UTF-8 or in the college's code page GBK; inside the
// program it is UTF-8. Every conversion between code pages goes through here.
#include <string>
#include <string_view>

namespace spreadsheet {

// One iconv conversion, e.g. TextConverter("GBK", "UTF-8") from UTF-8 to GBK.
class TextConverter {
public:
    TextConverter(const char* to, const char* from);  // throws Error when iconv lacks one
    ~TextConverter();
    TextConverter(const TextConverter&) = delete;
    TextConverter& operator=(const TextConverter&) = delete;

    // Appends the conversion of `in` to `out` and answers how many bytes of `in` it used:
    // all of them, or fewer when it met a sequence it cannot convert (which starts there).
    std::size_t convert(std::string_view in, std::string& out);

private:
    void* cd_;
};

bool isValidUtf8(std::string_view bytes);

// The text of a file written in UTF-8 (with or without a byte order mark) or in GBK (read
// as GB18030, its superset), as UTF-8. The encoding is decided from all of the bytes: UTF-8
// when they all read as UTF-8; GBK when they all read as GBK and do not read mostly as
// UTF-8, since a UTF-8 file with one broken byte often reads as GBK too, as nonsense.
// Otherwise throws Error naming the line (from 1) where the likelier encoding breaks.
std::string decodeTextFile(std::string_view bytes);

}  // namespace spreadsheet
