// Resolves the names of the run's outputs: links followed to the file they
// name, two names compared as files, and what a name that exists is. Reads
// the file system only.
#include "capture/output_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#if __has_include(<linux/fs.h>)
#include <linux/fs.h>
#endif

namespace fs = std::filesystem;

std::string output_target(const std::string& path)
{
    fs::path at = path;
    std::error_code error;
    // As many links as the system itself follows before it gives up.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(at, error)); ++hops) {
        fs::path next = fs::read_symlink(at, error);
        if (error) break;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return at.string();
}

bool same_output_file(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb{};
    bool a_exists = ::stat(a.c_str(), &sa) == 0, b_exists = ::stat(b.c_str(), &sb) == 0;
    if (a_exists && b_exists) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (a_exists != b_exists) return false;
    std::error_code error;
    fs::path ra = fs::weakly_canonical(fs::absolute(output_target(a), error), error);
    fs::path rb = fs::weakly_canonical(fs::absolute(output_target(b), error), error);
    return ra.lexically_normal() == rb.lexically_normal();
}

std::string not_replaceable(const std::string& path)
{
    struct stat status {};
    // Still a link once every link is followed: links that loop.
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode) && ::stat(path.c_str(), &status) != 0 &&
        errno == ELOOP)
        return std::strerror(ELOOP);
    if (::stat(path.c_str(), &status) != 0) return "";
    if (S_ISREG(status.st_mode)) {
        // A file marked immutable or append-only is never replaced: found
        // now, not once the whole record is made.
        bool fixed = false;
#ifdef FS_IOC_GETFLAGS
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        int flags = 0;
        fixed = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL));
        if (fd >= 0) ::close(fd);
#endif
        return fixed ? std::string(std::strerror(EPERM)) + " (the file is marked immutable or append-only)" : "";
    }
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    return "not a regular file";
}

bool is_frame_file_name(const std::string& name)
{
    return name.size() >= 10 && name.compare(name.size() - 4, 4, ".png") == 0 &&
           name.find_first_not_of("0123456789") == name.size() - 4;
}
