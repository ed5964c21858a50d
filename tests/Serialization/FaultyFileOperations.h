#pragma once

// The real file operations with one call made to fail: the n-th call (from 0)
// of one kind gives -1 with the chosen errno. Short writes can be forced too.

#include "Serialization/TLPosixFileOperations.h"

#include <cerrno>
#include <map>
#include <string>

enum class FileCall
{
    MakeTemporary,
    Write,
    Fsync,
    Fchmod,
    Close,
    Rename,
};

class FaultyFileOperations : public TLPosixFileOperations
{
public:
    FaultyFileOperations() = default;
    FaultyFileOperations(FileCall call, int index, int error) : m_call(call), m_index(index), m_error(error) {}

    // Every write passes on at most this many bytes.
    std::size_t shortWrites = 0;
    std::map<FileCall, int> counts;

    int makeTemporary(std::string& pathTemplate) override
    {
        return hit(FileCall::MakeTemporary) ? -1 : TLPosixFileOperations::makeTemporary(pathTemplate);
    }
    long write(int fd, const char* data, std::size_t size) override
    {
        if (hit(FileCall::Write)) {
            return -1;
        }
        return TLPosixFileOperations::write(fd, data, shortWrites > 0 && size > shortWrites ? shortWrites : size);
    }
    int fsync(int fd) override { return hit(FileCall::Fsync) ? -1 : TLPosixFileOperations::fsync(fd); }
    int fchmod(int fd, mode_t mode) override
    {
        return hit(FileCall::Fchmod) ? -1 : TLPosixFileOperations::fchmod(fd, mode);
    }
    int close(int fd) override
    {
        // A failing close still releases the descriptor, as close(2) does.
        if (hit(FileCall::Close)) {
            TLPosixFileOperations::close(fd);
            errno = m_error;
            return -1;
        }
        return TLPosixFileOperations::close(fd);
    }
    int rename(const std::string& from, const std::string& to) override
    {
        return hit(FileCall::Rename) ? -1 : TLPosixFileOperations::rename(from, to);
    }

private:
    bool hit(FileCall call)
    {
        const int n = counts[call]++;
        if (call == m_call && n == m_index) {
            errno = m_error;
            return true;
        }
        return false;
    }

    FileCall m_call = FileCall::MakeTemporary;
    int m_index = -1;
    int m_error = 0;
};
