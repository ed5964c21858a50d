/*
 * Carries out the file operations with POSIX calls, through one shared object that system() hands
 * out. Results and errno come straight from the calls, except that write repeats one interrupted
 * by a signal.
 */
#include "Serialization/TLPosixFileOperations.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

TLFileOperations& TLFileOperations::system()
{
    static TLPosixFileOperations operations;
    return operations;
}

int TLPosixFileOperations::makeTemporary(std::string& pathTemplate)
{
    // mkostemp overwrites the trailing XXXXXX of the template, so the caller finds the real path
    // in pathTemplate.
    return ::mkostemp(pathTemplate.data(), O_CLOEXEC);
}

long TLPosixFileOperations::write(int fd, const char* data, std::size_t size)
{
    ssize_t written = 0;
    do {
        written = ::write(fd, data, size);
    } while (written < 0 && errno == EINTR);
    // May be less than size; the caller has to write the rest.
    return static_cast<long>(written);
}

int TLPosixFileOperations::fsync(int fd)
{
    return ::fsync(fd);
}

int TLPosixFileOperations::fchmod(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}

int TLPosixFileOperations::close(int fd)
{
    return ::close(fd);
}

int TLPosixFileOperations::rename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str());
}

int TLPosixFileOperations::unlink(const std::string& path)
{
    return ::unlink(path.c_str());
}

int TLPosixFileOperations::openDirectory(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int TLPosixFileOperations::stat(const std::string& path, struct stat& out)
{
    return ::stat(path.c_str(), &out);
}
