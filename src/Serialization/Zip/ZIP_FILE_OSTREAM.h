#pragma once

#include "Serialization/Zip/ZipStreambufCompress.h"

#include <ostream>

namespace Partio
{

// An output stream over one entry of an archive being written.
class ZIP_FILE_OSTREAM : public std::ostream
{
public:
    ZIP_FILE_OSTREAM(ZipFileHeader* header, std::ostream& stream);
    ~ZIP_FILE_OSTREAM() override;

    ZIP_FILE_OSTREAM(const ZIP_FILE_OSTREAM&) = delete;
    ZIP_FILE_OSTREAM& operator=(const ZIP_FILE_OSTREAM&) = delete;

private:
    ZipStreambufCompress m_buf;
};

} // namespace Partio
