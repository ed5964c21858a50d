// The whole open path of a tvd file: ZIP reader, JSON reader and model.
#include "Serialization/TLSerializeContext.h"
#include "kernel/TLDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

// Worked out once per process. An unset or empty TMPDIR falls back to /tmp, and the process id
// keeps parallel fuzzing processes off each other's file.
const std::string& scratchPath()
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/tavrel-fuzz-" +
               std::to_string(static_cast<long>(getpid())) + ".tvd";
    }();
    return path;
}

}  // namespace

// Each input overwrites the same scratch file, because the loader takes a path. The load result is
// ignored: a rejected input is a normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = scratchPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    // An empty input skips fwrite and still reaches the loader as an empty file.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // Closing flushes the buffered bytes, so the loader sees the whole input.
    std::fclose(file);
    if (!written) {
        return 0;
    }
    TLSerializeContext context;
    auto* document = new TLDocument();
    (void)context.loadFromFile(path, document);
    delete document;
    return 0;
}
