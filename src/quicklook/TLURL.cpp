/*
 * Makes reference-counted URL objects that carry at most a file-system path. A URI passes through
 * scheme detection, host and query removal and then percent decoding; a plain path skips all of
 * these. Text without a scheme gives no object, whereas a URI that names no local file gives an
 * object without a path. The path is not changed after creation, so the pointer handed out lasts
 * until the last release.
 */
#include <atomic>
#include <cctype>
#include <optional>
#include <string>

#include "quicklook/TLQuickLookServices.h"

struct TLURL {
    std::optional<std::string> path;
    std::atomic<uint32_t> refCount{1};
};

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of the scheme before ':', or 0 when the text does not start with one.
std::size_t schemeLength(const std::string& text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ':') return i;
        // Any other character before the colon means there is no scheme, so "a/b:c" gives 0.
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
    }
    return 0;
}

// A decoded NUL would cut the path short and open another file, so it
// leaves the URL without a path, as does a broken escape.
std::optional<std::string> percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be present: in "a%4" the escape starts at index 1, and 1 + 2 reaches
        // the size of 3.
        if (i + 2 >= text.size()) return std::nullopt;
        int hi = hexValue(text[i + 1]);
        int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        char c = static_cast<char>(hi * 16 + lo);
        if (c == '\0') return std::nullopt;
        out += c;
        // Skipping the digits decodes each escape once: "%2541" becomes "%41", not "A".
        i += 2;
    }
    return out;
}

std::optional<std::string> filePathOf(const std::string& uri, std::size_t schemeEnd) {
    std::string scheme = uri.substr(0, schemeEnd);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "file") return std::nullopt;
    std::string rest = uri.substr(schemeEnd + 1);
    // The cut comes before decoding, so an escaped "%3F" or "%23" stays part of the file name.
    std::size_t end = rest.find_first_of("?#");
    if (end != std::string::npos) rest.resize(end);
    if (rest.rfind("//", 0) == 0) {
        std::size_t slash = rest.find('/', 2);
        std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!host.empty() && host != "localhost") return std::nullopt;
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/') return std::nullopt;
    return percentDecoded(rest);
}

}  // namespace

extern "C" {

TLURLRef TLURLCreateWithString(const char* uri) {
    if (uri == nullptr) return nullptr;
    std::string text(uri);
    std::size_t schemeEnd = schemeLength(text);
    if (schemeEnd == 0) return nullptr;
    TLURL* url = new TLURL;
    url->path = filePathOf(text, schemeEnd);
    return url;
}

TLURLRef TLURLCreateWithFileSystemPath(const char* path) {
    if (path == nullptr) return nullptr;
    TLURL* url = new TLURL;
    // No decoding here: "%20" in a path remains three characters.
    url->path = std::string(path);
    return url;
}

const char* TLURLGetFileSystemPath(TLURLRef url) {
    if (url == nullptr || !url->path) return nullptr;
    return url->path->c_str();
}

TLURLRef TLURLRetain(TLURLRef url) {
    if (url) url->refCount.fetch_add(1);
    return url;
}

void TLURLRelease(TLURLRef url) {
    if (url && url->refCount.fetch_sub(1) == 1) delete url;
}

}  // extern "C"
