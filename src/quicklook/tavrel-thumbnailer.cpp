// Stands in for the preview service: loads the generator module named by its
// manifest and asks it for one thumbnail or preview, written as PNG.
//
//   tavrel-thumbnailer [-s SIZE] [--preview] INPUT OUTPUT
//
// Exit status 0 when a picture was written, 1 otherwise.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "quicklook/QuickLookGeneratorPlugin.h"
#include "quicklook/TLGeneratorManifest.h"
#include "quicklook/TLQuickLookServices.h"

#ifndef TAVREL_QUICKLOOK_DIR_FROM_BIN
// Joined to the program's own directory, so a program in /usr/bin looks in
// /usr/bin/../lib/tavrel/quicklook. A build may define another relative path.
#define TAVREL_QUICKLOOK_DIR_FROM_BIN "../lib/tavrel/quicklook"
#endif

namespace {

constexpr const char* kManifestName = "TavrelQuickLook.json";
constexpr int kDefaultSize = 256;
constexpr int kLargestSize = 4096;

struct Options {
    int size = kDefaultSize;
    bool preview = false;
    std::string input;
    std::string output;
};

void usage() {
    std::fprintf(stderr, "usage: tavrel-thumbnailer [-s SIZE] [--preview] INPUT OUTPUT\n");
}

// Accepts plain decimal digits from 1 to kLargestSize: "256" and "00256" both give 256, while "0",
// "4097", "-5" and "12px" are refused.
std::optional<int> parseSize(const std::string& text) {
    // Five characters at most keep the number at or below 99999, so atoi cannot overflow before
    // the range check.
    if (text.empty() || text.size() > 5) return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    int value = std::atoi(text.c_str());
    if (value < 1 || value > kLargestSize) return std::nullopt;
    return value;
}

// Options and file names may come in any order, and a repeated -s keeps the last size. An unknown
// option, a bad size or a number of names other than two gives nullopt, which main answers with
// the usage text.
std::optional<Options> parseArguments(int argc, char** argv) {
    Options options;
    std::vector<std::string> positional;
    bool onlyPositional = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // After "--" each argument is a file name, so a name such as "-s" can still be given. A
        // lone "-" is a name too, because the option test below asks for more than one character.
        if (!onlyPositional && arg == "--") {
            onlyPositional = true;
        } else if (!onlyPositional && arg == "-s") {
            if (i + 1 >= argc) return std::nullopt;
            auto size = parseSize(argv[++i]);
            if (!size) return std::nullopt;
            options.size = *size;
        } else if (!onlyPositional && arg == "--preview") {
            options.preview = true;
        } else if (!onlyPositional && arg.size() > 1 && arg[0] == '-') {
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) return std::nullopt;
    options.input = positional[0];
    options.output = positional[1];
    return options;
}

// Gives the directory without its trailing slash: /usr/bin/tavrel-thumbnailer yields /usr/bin. An
// empty result means the link could not be read or left no directory, and findManifest then gives
// up.
std::string executableDirectory() {
    std::vector<char> buffer(4096);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::string path(buffer.data(), static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The build tree keeps the manifest beside the program; an installed tree
// keeps it in the generator folder.
std::optional<TLGeneratorManifest> findManifest() {
    std::string dir = executableDirectory();
    if (dir.empty()) return std::nullopt;
    for (const std::string& candidate :
         {dir + "/" + kManifestName, dir + "/" + TAVREL_QUICKLOOK_DIR_FROM_BIN + "/" + kManifestName}) {
        // The first readable candidate decides: the second path is not tried after it, whatever
        // load makes of the file.
        if (access(candidate.c_str(), R_OK) == 0) return TLGeneratorManifest::load(candidate);
    }
    return std::nullopt;
}

// "scheme:/..." is a URI; anything else is a path.
bool looksLikeURI(const std::string& text) {
    // For "file:/a" the colon is at 4 and the slash at 5, so it counts as a URI. "a:b" has no
    // slash after the colon and "./x:/y" does not begin with a letter, so both are paths.
    std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size() || text[colon + 1] != '/') return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

std::optional<QByteArray> encodePNG(const TLBitmap& bitmap) {
    // QImage wraps the caller's pixels without copying them, so the bitmap must stay valid until
    // the writer is done. bytesPerRow is passed on because rows may be padded beyond width times
    // four bytes.
    QImage image(bitmap.pixels, bitmap.width, bitmap.height, bitmap.bytesPerRow, QImage::Format_RGBA8888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return std::nullopt;
    return bytes;
}

// Written into OUTPUT itself, never renamed over it: a thumbnail service may
// hold the file open and read the picture back through its own descriptor.
// A failure part way leaves an empty file rather than a cut picture.
bool writeOutput(const QByteArray& bytes, const std::string& path) {
    // O_TRUNC empties an existing file at once, so from here on the old picture is gone. The mode
    // 0666 is narrowed by the process's umask.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::fprintf(stderr, "tavrel-thumbnailer: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const char* data = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    bool ok = true;
    // write may take fewer bytes than asked: with 10000 left and 4096 taken, the next round starts
    // 4096 bytes further on with 5904 left. An interrupted call is simply repeated.
    while (left > 0) {
        const ssize_t n = write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only when the file is closed.
    if (ok && close(fd) != 0) {
        ok = false;
        if (truncate(path.c_str(), 0) != 0) std::fprintf(stderr, "tavrel-thumbnailer: %s left cut\n", path.c_str());
    } else if (!ok) {
        // The message comes before ftruncate, which could replace errno.
        std::fprintf(stderr, "tavrel-thumbnailer: %s: %s\n", path.c_str(), std::strerror(errno));
        if (ftruncate(fd, 0) != 0) std::fprintf(stderr, "tavrel-thumbnailer: %s left cut\n", path.c_str());
        close(fd);
    }
    return ok;
}

// The picture is complete in memory before OUTPUT is touched, so a failed
// rendering leaves OUTPUT as it was.
bool writePNG(const TLBitmap& bitmap, const std::string& path) {
    std::optional<QByteArray> bytes = encodePNG(bitmap);
    return bytes && writeOutput(*bytes, path);
}

// Goes from manifest to module, from module to factory function, and from the factory's instance
// to the callbacks interface that draws into a request. Each step needs the one before, and a
// failure returns 1 before OUTPUT is touched. The module is not unloaded here, so its code stays
// in place until the process ends.
int run(const Options& options) {
    std::optional<TLGeneratorManifest> manifest = findManifest();
    if (!manifest) {
        std::fprintf(stderr, "tavrel-thumbnailer: no usable %s\n", kManifestName);
        return 1;
    }
    // RTLD_NOW resolves the module's functions while loading, so a missing one fails here with a
    // message and not in the middle of a drawing. RTLD_LOCAL keeps its symbols out of later
    // lookups by other libraries.
    void* module = dlopen(manifest->modulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "tavrel-thumbnailer: %s\n", dlerror());
        return 1;
    }
    auto factory =
        reinterpret_cast<QuickLookGeneratorFactoryFunction>(dlsym(module, manifest->factoryFunction().c_str()));
    if (factory == nullptr) {
        std::fprintf(stderr, "tavrel-thumbnailer: no %s in the module\n", manifest->factoryFunction().c_str());
        return 1;
    }

    void* instance = factory(nullptr, TLQLGeneratorTypeID());
    if (instance == nullptr) return 1;
    // An interface is a pointer to a pointer to a function table, hence the (*unknown)-> calls
    // that pass the instance itself as first argument.
    auto unknown = static_cast<QuickLookGeneratorInterface**>(instance);
    void* generatorPointer = nullptr;
    // The factory's instance serves only to ask for the callbacks interface. It is released
    // whether or not the query succeeds, and the generator pointer is released separately at the
    // end.
    int32_t found = (*unknown)->QueryInterface(instance, TLUUIDGetUUIDBytes(TLQLGeneratorCallbacksInterfaceID()),
                                               &generatorPointer);
    (*unknown)->Release(instance);
    if (found != TLQL_S_OK || generatorPointer == nullptr) return 1;
    auto generator = static_cast<QuickLookGeneratorInterface**>(generatorPointer);

    TLURLRef url = looksLikeURI(options.input) ? TLURLCreateWithString(options.input.c_str())
                                               : TLURLCreateWithFileSystemPath(options.input.c_str());
    // The path may be null; the type is then looked up for an empty path.
    const char* path = TLURLGetFileSystemPath(url);
    std::string contentType = manifest->mimeTypeForPath(path ? path : "");
    // Points into contentType, which must therefore live until the generator call returns. An
    // unknown type is passed as null, not as an empty string.
    const char* type = contentType.empty() ? nullptr : contentType.c_str();
    // The size bounds both directions: -s 256 asks for at most 256 by 256.
    TLQLSize maximum{static_cast<double>(options.size), static_cast<double>(options.size)};

    TLBitmap bitmap{};
    bool written = false;
    if (options.preview) {
        TLPreviewRequestRef request = TLPreviewRequestCreate(maximum);
        (*generator)->GeneratePreviewForURL(generator, request, url, type, nullptr);
        // The generator's return value is not consulted: a flushed bitmap is what counts as
        // success. The bitmap comes from the request, so it is encoded and written before the
        // request is released.
        written = TLPreviewRequestGetFlushedBitmap(request, &bitmap) && writePNG(bitmap, options.output);
        TLPreviewRequestRelease(request);
    } else {
        TLThumbnailRequestRef request = TLThumbnailRequestCreate(maximum);
        (*generator)->GenerateThumbnailForURL(generator, request, url, type, nullptr, maximum);
        written = TLThumbnailRequestGetFlushedBitmap(request, &bitmap) && writePNG(bitmap, options.output);
        TLThumbnailRequestRelease(request);
    }
    (*generator)->Release(generator);
    TLURLRelease(url);
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> options = parseArguments(argc, argv);
    if (!options) {
        usage();
        return 1;
    }
    return run(*options);
}
