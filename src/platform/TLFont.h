#pragma once

#include <string>
#include <utility>

// A font by its system name ("HelveticaNeue", "HelveticaNeue-Bold",
// "HelveticaNeue-Medium", "Helvetica") and size in points, where one point
// is one logical pixel. The implementation maps the name to real families.
class TLFont {
public:
    TLFont() = default;
    TLFont(std::string name, double pointSize) : m_name(std::move(name)), m_pointSize(pointSize) {}

    static TLFont fontWithName(std::string name, double pointSize) { return TLFont(std::move(name), pointSize); }

    const std::string& name() const { return m_name; }
    double pointSize() const { return m_pointSize; }

    friend bool operator==(const TLFont&, const TLFont&) = default;

private:
    std::string m_name = "HelveticaNeue";
    double m_pointSize = 12.0;
};
