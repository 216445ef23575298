// Whole-file input and output for the tools, with one-line error messages.
// Reads and writes the named files.
#include "tools/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

std::vector<uint8_t> read_file_bytes(const std::filesystem::path& path, uintmax_t limit)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw std::runtime_error("cannot read " + path.string() + ": it is a directory");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string() + ": " + std::strerror(errno));
    }
    std::vector<uint8_t> bytes;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        std::streamsize got = in.gcount();
        if (bytes.size() + static_cast<uintmax_t>(got) > limit) {
            throw std::runtime_error(path.string() + " is over the limit of " + std::to_string(limit) + " bytes");
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    if (in.bad()) {
        throw std::runtime_error("cannot read " + path.string() + ": read error");
    }
    return bytes;
}

namespace {

[[noreturn]] void cannot_write(const std::filesystem::path& path, int error)
{
    throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(error));
}

// Writes all the bytes to `file` and closes it; the errno of the first
// failure, or 0.
int write_and_close(FILE* file, std::span<const uint8_t> bytes)
{
    errno = 0;
    int error = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) error = errno ? errno : EIO;
    if (std::fflush(file) != 0 && !error) error = errno ? errno : EIO;
    if (std::fclose(file) != 0 && !error) error = errno ? errno : EIO;
    return error;
}

}  // namespace

void write_file_bytes(const std::filesystem::path& path, std::span<const uint8_t> bytes)
{
    // A link is followed, even to a file that does not exist yet: the file
    // it names is replaced, never the link.
    std::filesystem::path target = path;
    std::error_code error_code;
    for (int links = 0; std::filesystem::is_symlink(std::filesystem::symlink_status(target, error_code)); ++links) {
        if (links == 40) cannot_write(path, ELOOP);
        std::filesystem::path next = std::filesystem::read_symlink(target, error_code);
        if (error_code) cannot_write(path, error_code.value());
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) cannot_write(path, EISDIR);
        // A device or a pipe cannot be replaced, only written to.
        if (!S_ISREG(status.st_mode)) {
            FILE* out = std::fopen(target.c_str(), "wb");
            if (!out) cannot_write(path, errno);
            if (int error = write_and_close(out, bytes)) cannot_write(path, error);
            return;
        }
    }
    std::filesystem::path temporary = target;
    temporary += ".part";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) cannot_write(path, errno);
    int error = write_and_close(out, bytes);
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        cannot_write(path, error);
    }
}
