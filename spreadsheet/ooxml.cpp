/*
 * Finds the parts of an xlsx package and reads them with pugixml, matching elements and attributes
 * by local name. findParts follows the package's own relationships to the workbook part. It then
 * follows the workbook's relationships to its shared strings, calculation chain and styles, and to
 * the part named by each sheet's relationship id. relationshipsPart and resolveTarget turn those
 * links into part names inside the zip. decodeText and encodeText translate the _xHHHH_ escapes in
 * both directions.
 */
#include "spreadsheet/ooxml.h"

#include <map>

#include "spreadsheet/error.h"

namespace spreadsheet::ooxml {

// Returns everything after the first colon: "x:row" gives "row", and a name with no colon is
// returned whole.
std::string_view localName(const char* qualified) {
    std::string_view name(qualified);
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Answers the first matching element, or an empty node, which pugixml lets callers chain on
// without a check.
pugi::xml_node child(pugi::xml_node parent, std::string_view name) {
    for (pugi::xml_node node : parent.children())
        if (node.type() == pugi::node_element && localName(node.name()) == name) return node;
    return {};
}

std::vector<pugi::xml_node> children(pugi::xml_node parent, std::string_view name) {
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node node : parent.children())
        if (node.type() == pugi::node_element && localName(node.name()) == name)
            found.push_back(node);
    return found;
}

pugi::xml_attribute attribute(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_attribute attr : node.attributes())
        if (localName(attr.name()) == name) return attr;
    return {};
}

// Reads the whole part into memory. A parse failure names the part, the archive and pugixml's
// description.
pugi::xml_document parse(const ZipArchive& zip, const std::string& part, unsigned options) {
    std::string data = zip.read(part);
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(data.data(), data.size(), options);
    if (!result)
        throw Error("cannot parse " + part + " in " + zip.path() + ": " + result.description());
    return doc;
}

// A part with no folder sits at the root: "" gives "_rels/.rels", the package's own relationships.
std::string relationshipsPart(const std::string& part) {
    size_t slash = part.rfind('/');
    std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

// A leading '/' starts from the package root, and anything else from the folder of `from`. ".."
// drops the last folder, while "." and empty segments are skipped. From
// "xl/worksheets/sheet1.xml", "../media/a.png" goes "xl/worksheets" → "xl" → "xl/media/a.png".
std::string resolveTarget(const std::string& from, std::string_view target) {
    std::string path;
    if (target.starts_with('/')) {
        target.remove_prefix(1);
    } else {
        size_t slash = from.rfind('/');
        if (slash != std::string::npos) path = from.substr(0, slash);
    }
    // `<=` lets the segment after the last slash be handled; find's npos is clamped to the end.
    for (size_t start = 0; start <= target.size();) {
        size_t end = std::min(target.find('/', start), target.size());
        std::string_view segment = target.substr(start, end - start);
        if (segment == "..") {
            size_t slash = path.rfind('/');
            path.erase(slash == std::string::npos ? 0 : slash);
        } else if (!segment.empty() && segment != ".") {
            if (!path.empty()) path += '/';
            path += segment;
        }
        start = end + 1;
    }
    return path;
}

namespace {

struct Relationship {
    std::string type;
    std::string target;
};

// By id; targets resolved to part names.
std::map<std::string, Relationship> relationships(const ZipArchive& zip, const std::string& part) {
    // A part with no relationships part has no relationships. External targets are skipped because
    // they name no part in the zip, and a repeated id keeps its last entry.
    std::map<std::string, Relationship> found;
    std::string rels = relationshipsPart(part);
    if (!zip.has(rels)) return found;
    pugi::xml_document doc = parse(zip, rels, pugi::parse_default);
    for (pugi::xml_node rel : children(doc.document_element(), "Relationship")) {
        if (std::string_view(rel.attribute("TargetMode").value()) == "External") continue;
        found[rel.attribute("Id").value()] = {rel.attribute("Type").value(),
                                              resolveTarget(part, rel.attribute("Target").value())};
    }
    return found;
}

}  // namespace

WorkbookParts findParts(const ZipArchive& zip) {
    WorkbookParts parts;
    for (const auto& [id, rel] : relationships(zip, ""))
        if (rel.type.ends_with("/officeDocument")) parts.workbook = rel.target;
    if (parts.workbook.empty() && zip.has("xl/workbook.xml")) parts.workbook = "xl/workbook.xml";
    if (parts.workbook.empty() || !zip.has(parts.workbook))
        throw Error(zip.path() + " is not an xlsx workbook: it has no workbook part");

    auto rels = relationships(zip, parts.workbook);
    for (const auto& [id, rel] : rels) {
        if (rel.type.ends_with("/sharedStrings")) parts.sharedStrings = rel.target;
        if (rel.type.ends_with("/calcChain")) parts.calcChain = rel.target;
        if (rel.type.ends_with("/styles")) parts.styles = rel.target;
    }
    pugi::xml_document doc = parse(zip, parts.workbook, pugi::parse_default);
    // Sheets keep workbook order. Each sheet's r:id is looked up by the local name "id", and a
    // sheet with no relationship stops the whole read.
    for (pugi::xml_node sheet : children(child(doc.document_element(), "sheets"), "sheet")) {
        std::string name = sheet.attribute("name").value();
        auto rel = rels.find(attribute(sheet, "id").value());
        if (rel == rels.end())
            throw Error("sheet '" + name + "' of " + zip.path() + " has no part");
        parts.sheets.push_back({name, rel->second.target});
    }
    return parts;
}

namespace {

bool hexCode(std::string_view digits, unsigned& code) {
    code = 0;
    for (char c : digits) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                       : -1;
        if (d < 0) return false;
        code = code * 16 + d;
    }
    return true;
}

// Where text[at] begins an escape "_xHHHH_", its code.
bool escapeAt(std::string_view text, size_t at, unsigned& code) {
    // Needs seven characters: '_', a lowercase 'x', four hex digits of either case, then '_'.
    return at + 7 <= text.size() && text[at] == '_' && text[at + 1] == 'x' && text[at + 6] == '_' &&
           hexCode(text.substr(at + 2, 4), code);
}

// Four hex digits give at most 0xFFFF, so three bytes suffice: 0xE9 gives 0xC3 0xA9.
void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string decodeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned code;
        // A surrogate code is left as literal text. Skipping 6 here, plus the loop's own step,
        // passes over the whole 7-character escape.
        if (escapeAt(text, i, code) && (code < 0xD800 || code > 0xDFFF)) {
            appendUtf8(out, code);
            i += 6;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string encodeText(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = text[i];
        unsigned code;
        // Only bytes below 0x20 or an escape's leading '_' (0x5F) reach here, so the first two hex
        // digits are always 00. "_x0041_" becomes "_x005F_x0041_", which decodeText turns back.
        if ((c < 0x20 && c != '\t' && c != '\n') || escapeAt(text, i, code)) {
            out += "_x00";  // an escape's own "_" becomes _x005F_
            out += hex[c >> 4];
            out += hex[c & 0xF];
            out += '_';
        } else {
            out += char(c);
        }
    }
    return out;
}

}  // namespace spreadsheet::ooxml
