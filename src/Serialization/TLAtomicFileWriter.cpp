#include "Serialization/TLAtomicFileWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

namespace
{

// Large writes are split so that a short write is retried in bounded steps.
constexpr std::size_t kWriteStep = std::size_t{1} << 20;

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t creationMode()
{
    // New files get what open(2) would give them; umask can only be read by
    // setting it, and all file code runs on one thread.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

TLAtomicFileWriter::TLAtomicFileWriter(std::string target, TLFileOperations& operations)
    : m_operations(operations), m_target(std::move(target))
{
}

TLAtomicFileWriter::~TLAtomicFileWriter()
{
    if (!m_committed) {
        discard();
    }
}

bool TLAtomicFileWriter::fail(Failure failure, int error)
{
    if (m_failure == Failure::None) {
        m_failure = failure;
        m_error = error;
        std::cerr << "File: cannot save " << m_target << ": " << std::strerror(error) << std::endl;
    }
    discard();
    return false;
}

void TLAtomicFileWriter::closeTemporary()
{
    if (m_fd >= 0) {
        m_operations.close(m_fd);
        m_fd = -1;
    }
}

bool TLAtomicFileWriter::open()
{
    if (m_failure != Failure::None || m_fd >= 0 || m_committed) {
        return m_fd >= 0;
    }
    // Saving through a symbolic link replaces the file it names and keeps
    // the link.
    char resolved[PATH_MAX];
    if (::realpath(m_target.c_str(), resolved) != nullptr) {
        m_target = resolved;
    }
    struct stat existing{};
    if (m_operations.stat(m_target, existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            return fail(Failure::Target, S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
        }
        m_mode = existing.st_mode & 07777;
    } else if (errno == ENOENT) {
        m_mode = creationMode();
    } else {
        return fail(Failure::Temporary, errno);
    }
    std::string pathTemplate = folderOf(m_target) + "/." + nameOf(m_target) + ".XXXXXX";
    const int fd = m_operations.makeTemporary(pathTemplate);
    if (fd < 0) {
        return fail(Failure::Temporary, errno);
    }
    m_fd = fd;
    m_temporary = std::move(pathTemplate);
    return true;
}

bool TLAtomicFileWriter::write(std::string_view data)
{
    if (m_fd < 0) {
        return m_failure == Failure::None ? fail(Failure::Write, EBADF) : false;
    }
    while (!data.empty()) {
        const std::size_t step = std::min(data.size(), kWriteStep);
        const long written = m_operations.write(m_fd, data.data(), step);
        if (written < 0) {
            return fail(Failure::Write, errno);
        }
        if (written == 0) {
            return fail(Failure::Write, ENOSPC);
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool TLAtomicFileWriter::commit()
{
    if (m_fd < 0) {
        return m_committed || (m_failure == Failure::None ? fail(Failure::Write, EBADF) : false);
    }
    if (m_operations.fchmod(m_fd, m_mode) != 0) {
        return fail(Failure::Write, errno);
    }
    if (m_operations.fsync(m_fd) != 0) {
        return fail(Failure::Write, errno);
    }
    const int fd = std::exchange(m_fd, -1);
    if (m_operations.close(fd) != 0) {
        return fail(Failure::Write, errno);
    }
    if (m_operations.rename(m_temporary, m_target) != 0) {
        return fail(Failure::Write, errno);
    }
    m_committed = true;
    m_temporary.clear();
    // The rename is durable only once the folder is synced. The new file is
    // already in place and complete, so a folder that cannot be synced
    // (some file systems refuse) does not turn the save into a failure.
    const int folder = m_operations.openDirectory(folderOf(m_target));
    if (folder >= 0) {
        if (m_operations.fsync(folder) != 0 && errno != EINVAL) {
            std::cerr << "File: cannot sync the folder of " << m_target << ": " << std::strerror(errno)
                      << std::endl;
        }
        m_operations.close(folder);
    }
    return true;
}

void TLAtomicFileWriter::discard()
{
    closeTemporary();
    if (!m_temporary.empty()) {
        m_operations.unlink(m_temporary);
        m_temporary.clear();
    }
}
