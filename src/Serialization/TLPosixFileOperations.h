/*
 * Declares the system-call version of TLFileOperations, in which a negative result means failure
 * and errno holds the cause.
 */
#pragma once

#include "Serialization/TLFileOperations.h"

// The file operations on the real file system.
class TLPosixFileOperations : public TLFileOperations
{
public:
    int makeTemporary(std::string& pathTemplate) override;
    // Repeats after a signal, but can still write fewer bytes than asked.
    long write(int fd, const char* data, std::size_t size) override;
    int fsync(int fd) override;
    int fchmod(int fd, mode_t mode) override;
    int close(int fd) override;
    int rename(const std::string& from, const std::string& to) override;
    int unlink(const std::string& path) override;
    int openDirectory(const std::string& path) override;
    int stat(const std::string& path, struct stat& out) override;
};
