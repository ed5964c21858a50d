#pragma once

#include "Serialization/Zip/ZipFileHeader.h"

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

class TLAtomicFileWriter;

namespace Partio
{

// Writes an archive entry by entry. Each entry stream from Add_File must be
// destroyed before the next Add_File and before Close; the writer must
// outlive it. The archive is built in memory and replaces the file only when
// Close succeeds, so a failed write never damages an existing file.
class ZipFileWriter
{
public:
    // Makes the temporary file that will replace filename; throws
    // std::runtime_error "ZIP: Invalid file handle" when it cannot.
    explicit ZipFileWriter(const std::string& filename);
    // The same over a replace of the caller's (opened here when it is not).
    explicit ZipFileWriter(std::unique_ptr<TLAtomicFileWriter> file);
    // Closes the archive when Close has not been called.
    virtual ~ZipFileWriter();

    ZipFileWriter(const ZipFileWriter&) = delete;
    ZipFileWriter& operator=(const ZipFileWriter&) = delete;

    // Starts a deflated entry; the binary flag is not used.
    std::unique_ptr<std::ostream> Add_File(const std::string& filename, const bool binary = false);

    // Writes the central directory and the end record and replaces the file.
    // True only when every entry and the directory were written and synced.
    bool Close();

private:
    std::unique_ptr<TLAtomicFileWriter> file;
    std::ostringstream ostream;
    std::vector<std::unique_ptr<ZipFileHeader>> files;
    bool closed = false;
    bool succeeded = false;
};

} // namespace Partio
