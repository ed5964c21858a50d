/*
 * Turns a font name such as "HelveticaNeue-BoldItalic" into a QFont. The part before the dash
 * picks the family, with Helvetica-like substitutes behind it, and the part after it sets weight
 * and slant.
 */
#include "platform/qt/TLQtFonts.h"

#include <algorithm>
#include <cmath>

namespace {

const QStringList& helveticaLike()
{
    static const QStringList families = {"TeX Gyre Heros", "Nimbus Sans", "Nimbus Sans L", "Liberation Sans",
                                         "Arimo", "DejaVu Sans", "Sans Serif"};
    return families;
}

}  // namespace

QStringList TLQtFonts::familiesFor(const std::string& name)
{
    QStringList families;
    // Tested before "Helvetica", which is a prefix of this name too and would otherwise take it.
    if (name.rfind("HelveticaNeue", 0) == 0)
        families << "Helvetica Neue";
    else if (name.rfind("Helvetica", 0) == 0)
        families << "Helvetica";
    else if (!name.empty())
        families << QString::fromStdString(name.substr(0, name.find('-')));
    // Qt tries families in order, so these serve only when the one asked for is not installed.
    families << helveticaLike();
    return families;
}

QFont TLQtFonts::fontFor(const TLFont& font)
{
    QFont f;
    f.setFamilies(familiesFor(font.name()));
    f.setStyleHint(QFont::SansSerif);
    const double size = std::isfinite(font.pointSize()) ? font.pointSize() : 12.0;
    // setPixelSize needs a value above zero: 10.5 becomes 11, and 0.3 rounds to 0 and is raised to
    // 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    const std::string& name = font.name();
    const auto dash = name.find('-');
    const std::string face = dash == std::string::npos ? std::string() : name.substr(dash + 1);
    if (face.find("Bold") != std::string::npos)
        f.setWeight(QFont::Bold);
    else if (face.find("Medium") != std::string::npos)
        f.setWeight(QFont::Medium);
    else if (face.find("Light") != std::string::npos)
        f.setWeight(QFont::Light);
    else
        f.setWeight(QFont::Normal);
    // Separate from the weight chain, so "BoldItalic" gets both.
    if (face.find("Italic") != std::string::npos)
        f.setItalic(true);
    // The same outlines when measuring without a device and when painting.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
