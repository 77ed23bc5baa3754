/*
 * Wraps a libzip archive for reading and editing an .xlsx package. The constructor opens the file,
 * read-only in Read mode, and throws Error with libzip's message when that fails. The handle is
 * owned by a unique_ptr whose deleter discards, so an archive that is never committed leaves the
 * file unchanged. Every operation goes through handle(), which throws once commit has closed the
 * archive. read counts the bytes it unpacks against an optional limit for the whole archive. write
 * queues buffers in pending_, which libzip reads only when commit closes and saves the archive.
 */
#include "spreadsheet/zip_archive.h"

#include <zip.h>

#include <algorithm>

#include "spreadsheet/error.h"

namespace spreadsheet {

void ZipArchive::Discard::operator()(zip* archive) const {
    zip_discard(archive);
}

ZipArchive::ZipArchive(const std::string& path, Mode mode) : path_(path) {
    int code = 0;
    // Edit mode passes no ZIP_CREATE, so the file must already exist.
    zip_t* archive = zip_open(path.c_str(), mode == Mode::Read ? ZIP_RDONLY : 0, &code);
    if (!archive) {
        // The open failed before any archive existed, so the message is built from the bare error
        // code.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw Error("cannot open " + path + ": " + message);
    }
    zip_.reset(archive);
}

zip* ZipArchive::handle() const {
    // commit releases zip_, so any use after it throws here instead of passing a null handle to
    // libzip.
    if (!zip_) throw Error(path_ + " was already saved and closed");
    return zip_.get();
}

long long ZipArchive::locate(const std::string& name) const {
    // Part names are case-insensitive in the package format.
    return zip_name_locate(handle(), name.c_str(), ZIP_FL_NOCASE);
}

bool ZipArchive::has(const std::string& name) const {
    return locate(name) >= 0;
}

std::string ZipArchive::read(const std::string& name) const {
    long long index = locate(name);
    if (index < 0) throw Error("no part " + name + " in " + path_);
    zip_stat_t stat;
    if (zip_stat_index(handle(), index, 0, &stat) != 0)
        throw Error("cannot read " + name + " in " + path_ + ": " + zip_strerror(handle()));
    // The size a part declares is data from the file: it is checked first, and what is read
    // is what is there, up to the limit, so a damaged or hostile archive cannot ask for all
    // the memory.
    constexpr std::size_t kMaxPart = std::size_t{512} << 20;
    // The limit applies only when one is set and less than kMaxPart remains. With 32 MB set and 30
    // MB already read, most is 2 MB; with no limit set, most is 512 MB.
    const bool limited = readingLimit_ > 0 && readingLimit_ - readingDone_ < kMaxPart;
    const std::size_t most = limited ? readingLimit_ - readingDone_ : kMaxPart;
    const auto tooLarge = [&] {
        // The message gives the whole limit in MB (limit >> 20), for example 32 for
        // kMaxWorkbookBytes, not what is left of it.
        return Error("文件已损坏或过大，无法读取：" + path_ + "（解压后超过 " +
                     std::to_string((limited ? readingLimit_ : kMaxPart) >> 20) + " MB）");
    };
    // The declared size is checked before the part is even opened.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > most) throw tooLarge();
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(handle(), index, 0),
                                                           zip_fclose);
    if (!file) throw Error("cannot read " + name + " in " + path_ + ": " + zip_strerror(handle()));
    std::string data;
    // The reservation is capped at 16 MB, so a large declared size cannot force a large allocation
    // by itself.
    if (stat.valid & ZIP_STAT_SIZE) data.reserve(std::min<zip_uint64_t>(stat.size, std::size_t{16} << 20));
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
        if (got < 0)
            throw Error("cannot read " + name + " in " + path_ + ": " + zip_file_strerror(file.get()));
        if (got == 0) break;
        // The check comes before the append, so data never grows past most even when the declared
        // size was wrong or absent.
        if (data.size() + std::size_t(got) > most) throw tooLarge();
        data.append(buffer, std::size_t(got));
    }
    // Only a part read in full counts toward the limit.
    readingDone_ += data.size();
    return data;
}

void ZipArchive::write(const std::string& name, std::string data) {
    // pending_ is a list, so kept keeps its address as later writes are added. zip_source_buffer
    // is given a pointer, not a copy, with freep 0.
    const std::string& kept = pending_.emplace_back(std::move(data));
    zip_source_t* source = zip_source_buffer(handle(), kept.data(), kept.size(), 0);
    if (!source)
        throw Error("cannot write " + name + " in " + path_ + ": " + zip_strerror(handle()));
    long long index = locate(name);
    // An existing part is replaced in place; otherwise the part is added with a UTF-8 name.
    bool ok = index >= 0 ? zip_file_replace(handle(), index, source, 0) == 0
                         : zip_file_add(handle(), name.c_str(), source, ZIP_FL_ENC_UTF_8) >= 0;
    if (!ok) {
        // The source was taken by neither call, so it is freed here.
        zip_source_free(source);
        throw Error("cannot write " + name + " in " + path_ + ": " + zip_strerror(handle()));
    }
}

void ZipArchive::remove(const std::string& name) {
    long long index = locate(name);
    // Removing an absent part is not an error.
    if (index >= 0 && zip_delete(handle(), index) != 0)
        throw Error("cannot remove " + name + " from " + path_ + ": " + zip_strerror(handle()));
}

void ZipArchive::commit() {
    // On failure the archive stays open, so handle() remains valid for zip_strerror and the
    // deleter later discards it.
    if (zip_close(handle()) != 0)
        throw Error("cannot save " + path_ + ": " + zip_strerror(handle()));
    // zip_close has already freed the archive, so the pointer is released, not deleted. Only then
    // are the buffers libzip has read dropped.
    zip_.release();
    pending_.clear();
}

}  // namespace spreadsheet
