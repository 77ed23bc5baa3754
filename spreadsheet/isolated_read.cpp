#include "spreadsheet/isolated_read.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define TESSORY_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSORY_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef TESSORY_ADDRESS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

namespace spreadsheet {

namespace {

// Under AddressSanitizer the address space is reserved up front; a limit would break it.
// A crash of the reading process is the file's fault, not the program's: under a fuzzer it
// must not be reported as the program's.
#ifdef TESSORY_ADDRESS_SANITIZER
constexpr bool kLimitMemory = false;
#else
constexpr bool kLimitMemory = true;
#endif
constexpr rlim_t kChildMemory = rlim_t{2} << 30;  // 2 GiB beyond what the program uses

// The address space the process holds now: the program's own size varies (a desktop's
// graphics libraries reserve much), so the child's limit starts from it.
rlim_t addressSpaceInUse() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

constexpr char kDone = 'D';
constexpr char kFailed = 'F';

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(3);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

[[noreturn]] void runChild(int fd, const std::function<std::string()>& read) {
    const rlimit noCore{0, 0};  // a reader that crashes leaves no core file behind
    setrlimit(RLIMIT_CORE, &noCore);
    // The libraries' diagnostics (libmdb dumps pages in hex when MDBOPTS asks it to) belong
    // with the other diagnostics, not in the program's output.
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
#ifdef TESSORY_ADDRESS_SANITIZER
    __sanitizer_set_death_callback(nullptr);
#endif
    if (kLimitMemory) {
        const rlim_t most = addressSpaceInUse() + kChildMemory;
        const rlimit limit{most, most};
        setrlimit(RLIMIT_AS, &limit);
    }
    char status = kDone;
    std::string out;
    try {
        out = read();
    } catch (const std::exception& e) {
        status = kFailed;
        out = e.what();
    } catch (...) {
        status = kFailed;
        out = "读取失败";
    }
    writeAll(fd, &status, 1);
    writeAll(fd, out.data(), out.size());
    ::close(fd);
    _exit(0);  // nothing of the parent's is torn down here
}

}  // namespace

std::string readIsolated(const std::string& file, const std::function<std::string()>& read,
                         int seconds) {
    int fds[2];
    if (::pipe(fds) != 0) throw Error(std::string("无法建立读取进程：") + std::strerror(errno));
    std::fflush(nullptr);  // else the child holds a copy of what is still to be written
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw Error(std::string("无法建立读取进程：") + std::strerror(errno));
    }
    if (child == 0) {
        ::close(fds[0]);
        runChild(fds[1], read);
    }
    ::close(fds[1]);

    std::string bytes;
    bool timedOut = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (timedOut) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    if (timedOut) throw Error("读取文件超过 " + std::to_string(seconds) + " 秒，已停止：" + file);
    const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!exited || bytes.empty()) throw Error("文件已损坏或过大，无法读取：" + file);
    if (bytes[0] == kFailed) throw Error(bytes.substr(1));
    return bytes.substr(1);
}

void Packer::number(std::uint64_t n) {
    char raw[sizeof n];
    std::memcpy(raw, &n, sizeof n);
    bytes_.append(raw, sizeof n);
}

void Packer::text(std::string_view s) {
    number(s.size());
    bytes_.append(s);
}

void Packer::texts(const std::vector<std::string>& list) {
    number(list.size());
    for (const auto& s : list) text(s);
}

void Packer::table(const SourceTable& t) {
    texts(t.columns);
    number(t.rows.size());
    for (const auto& row : t.rows)
        for (const auto& cell : row) text(cell);
}

std::uint64_t Unpacker::number() {
    std::uint64_t n = 0;
    if (bytes_.size() < sizeof n) throw Error("读取进程的数据不完整");
    std::memcpy(&n, bytes_.data(), sizeof n);
    bytes_.remove_prefix(sizeof n);
    return n;
}

std::string Unpacker::text() {
    const std::uint64_t n = number();
    if (n > bytes_.size()) throw Error("读取进程的数据不完整");
    std::string s(bytes_.substr(0, n));
    bytes_.remove_prefix(n);
    return s;
}

std::vector<std::string> Unpacker::texts() {
    const std::uint64_t n = number();
    if (n > bytes_.size() / sizeof n) throw Error("读取进程的数据不完整");  // each takes 8 bytes at least
    std::vector<std::string> list;
    list.reserve(n);
    for (std::uint64_t i = 0; i < n; ++i) list.push_back(text());
    return list;
}

SourceTable Unpacker::table() {
    SourceTable t;
    t.columns = texts();
    const std::uint64_t rows = number();
    const std::uint64_t width = t.columns.size();
    if (width > 0 && rows > bytes_.size() / 8 / width) throw Error("读取进程的数据不完整");
    if (width == 0 && rows > 0) throw Error("读取进程的数据不完整");
    t.rows.reserve(rows);
    for (std::uint64_t r = 0; r < rows; ++r) {
        std::vector<std::string> row;
        row.reserve(width);
        for (std::uint64_t c = 0; c < width; ++c) row.push_back(text());
        t.rows.push_back(std::move(row));
    }
    return t;
}

}  // namespace spreadsheet
