#pragma once

#include "Serialization/TLFileOperations.h"

#include <cstddef>
#include <string>
#include <string_view>

// Replaces a file as one step: the new content goes to a hidden temporary
// file beside the target, is synced, takes the old file's permission bits and
// is renamed over the target. Until commit succeeds the old file is never
// touched, and a writer that does not commit removes its temporary file.
class TLAtomicFileWriter
{
public:
    enum class Failure
    {
        None,
        // The target exists but is no regular file (a directory, a device).
        Target,
        // The temporary file could not be made.
        Temporary,
        // Writing, syncing, closing or renaming failed.
        Write,
    };

    explicit TLAtomicFileWriter(std::string target, TLFileOperations& operations = TLFileOperations::system());
    ~TLAtomicFileWriter();

    TLAtomicFileWriter(const TLAtomicFileWriter&) = delete;
    TLAtomicFileWriter& operator=(const TLAtomicFileWriter&) = delete;

    // Makes the temporary file.
    bool open();
    // Every byte or a failure; nothing is written after a failure.
    bool write(std::string_view data);
    // Syncs, closes and renames over the target, then syncs the folder.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void discard();

    Failure failure() const { return m_failure; }
    // errno of the first failure.
    int error() const { return m_error; }
    // The file that is replaced: the target, or what its symbolic link names.
    const std::string& target() const { return m_target; }
    const std::string& temporaryPath() const { return m_temporary; }

private:
    bool fail(Failure failure, int error);
    void closeTemporary();

    TLFileOperations& m_operations;
    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    mode_t m_mode = 0;
    bool m_committed = false;
    Failure m_failure = Failure::None;
    int m_error = 0;
};
