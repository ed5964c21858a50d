#include "canvas/UITLPeriodView.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

// Captions were sized for a 32-byte buffer.
constexpr std::size_t kMaxCaptionBytes = 31;

// Formats with the classic "C" locale's time facet, so that the day and
// month abbreviations stay English after the application has switched the
// C library to the user's locale.
std::string formatTime(const std::tm& tm, const char* format)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&tm, format);
    std::string text = out.str();
    if (text.size() > kMaxCaptionBytes)
        text.resize(kMaxCaptionBytes);
    return text;
}

}  // namespace

std::string UITLPeriodView::captionForDate(int64_t visibleDate, TLGridDimension dimension)
{
    const std::time_t t = static_cast<std::time_t>(visibleDate);
    std::tm tm{};
    if (gmtime_r(&t, &tm) == nullptr)
        return {};
    switch (dimension) {
    case TLGridDimensionDay:
        return formatTime(tm, "%a, %d.%m.%Y");
    case TLGridDimensionMonth:
        return formatTime(tm, "%b %Y");
    case TLGridDimensionQuarter:
        return formatTime(tm, ("Q" + std::to_string(tm.tm_mon / 3 + 1) + " %Y").c_str());
    case TLGridDimensionYear:
        return formatTime(tm, "%Y");
    }
    return {};
}
