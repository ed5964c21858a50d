#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

// The few file-system calls a safe replace needs, so that tests can make any
// one of them fail. Every call follows the POSIX convention: -1 with errno
// set on failure.
class TLFileOperations
{
public:
    virtual ~TLFileOperations() = default;

    // Creates and opens a new file from a mkstemp template, which receives
    // the name that was made.
    virtual int makeTemporary(std::string& pathTemplate) = 0;
    virtual long write(int fd, const char* data, std::size_t size) = 0;
    virtual int fsync(int fd) = 0;
    virtual int fchmod(int fd, mode_t mode) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int unlink(const std::string& path) = 0;
    virtual int openDirectory(const std::string& path) = 0;
    // stat that follows symbolic links.
    virtual int stat(const std::string& path, struct stat& out) = 0;

    // The real calls.
    static TLFileOperations& system();
};
