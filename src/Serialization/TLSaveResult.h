#pragma once

// How a document save ended. The window tells the user "No access to
// temporary folder" for NoTemporaryFile and "Can't save document. Data
// error." for DataError; the file at the path is untouched unless Saved.
enum class TLSaveResult
{
    Saved,
    // Not modified and not forced: nothing to write.
    NotModified,
    // The temporary file beside the target could not be made.
    NoTemporaryFile,
    // The document could not be written, or the file not replaced.
    DataError,
};
