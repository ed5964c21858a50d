#pragma once

#include "Serialization/Zip/ZIP_FILE_ISTREAM.h"
#include "Serialization/Zip/ZipFileHeader.h"

#include <fstream>
#include <istream>
#include <map>
#include <memory>
#include <string>

namespace Partio
{

// Reads entries of an existing archive. One entry stream is read at a time,
// and the reader must outlive it.
class ZipFileReader
{
public:
    // Opens the file and reads its directory (a file that is no archive gives
    // an empty one); throws std::runtime_error "ZIP: Invalid file handle"
    // when the path is not a readable regular file.
    explicit ZipFileReader(const std::string& filename);
    virtual ~ZipFileReader();

    ZipFileReader(const ZipFileReader&) = delete;
    ZipFileReader& operator=(const ZipFileReader&) = delete;

    bool Find_And_Read_Central_Header();

    // The entry's stream, or null when the name is not in the directory; the
    // binary flag is not used.
    std::unique_ptr<ZIP_FILE_ISTREAM> Get_File(const std::string& filename, const bool binary = false);

private:
    std::ifstream istream;
    std::map<std::string, std::unique_ptr<ZipFileHeader>> filename_to_header;
};

} // namespace Partio
