#pragma once

#include "Serialization/Zip/ZipFileHeader.h"

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Partio
{

// Writes an archive entry by entry. Each entry stream from Add_File must be
// destroyed before the next Add_File and before Close; the writer must
// outlive it.
class ZipFileWriter
{
public:
    // Opens (truncating) the file; throws std::runtime_error
    // "ZIP: Invalid file handle" when it cannot.
    explicit ZipFileWriter(const std::string& filename);
    // Closes the archive when Close has not been called.
    virtual ~ZipFileWriter();

    ZipFileWriter(const ZipFileWriter&) = delete;
    ZipFileWriter& operator=(const ZipFileWriter&) = delete;

    // Starts a deflated entry; the binary flag is not used.
    std::unique_ptr<std::ostream> Add_File(const std::string& filename, const bool binary = false);

    // Writes the central directory and the end record and closes the file.
    // True only when every entry and the directory were written and flushed.
    bool Close();

private:
    std::ofstream ostream;
    std::vector<std::unique_ptr<ZipFileHeader>> files;
    bool closed = false;
    bool succeeded = false;
};

} // namespace Partio
