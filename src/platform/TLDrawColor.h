#pragma once

// A colour the drawing surface paints with: four components of 0 to 1 in
// either the grey space (white, white, white, opacity) or the RGB space.
class TLDrawColor {
public:
    enum class Space { Grey, RGB };

    constexpr TLDrawColor() = default;

    static constexpr TLDrawColor rgb(double red, double green, double blue, double alpha = 1.0)
    {
        return TLDrawColor(Space::RGB, red, green, blue, alpha);
    }
    static constexpr TLDrawColor grey(double white, double alpha = 1.0)
    {
        return TLDrawColor(Space::Grey, white, white, white, alpha);
    }
    // Components given as n/255.
    static constexpr TLDrawColor rgb255(int red, int green, int blue, double alpha = 1.0)
    {
        return rgb(red / 255.0, green / 255.0, blue / 255.0, alpha);
    }
    static constexpr TLDrawColor black() { return grey(0.0); }
    static constexpr TLDrawColor white() { return grey(1.0); }
    static constexpr TLDrawColor clear() { return grey(0.0, 0.0); }

    constexpr Space space() const { return m_space; }
    // The components as stored: for a grey colour all three are the white.
    constexpr double redComponent() const { return m_red; }
    constexpr double greenComponent() const { return m_green; }
    constexpr double blueComponent() const { return m_blue; }
    constexpr double alphaComponent() const { return m_alpha; }

    constexpr TLDrawColor withAlpha(double alpha) const
    {
        return TLDrawColor(m_space, m_red, m_green, m_blue, alpha);
    }

    friend constexpr bool operator==(const TLDrawColor&, const TLDrawColor&) = default;

private:
    constexpr TLDrawColor(Space space, double r, double g, double b, double a)
        : m_space(space), m_red(r), m_green(g), m_blue(b), m_alpha(a) {}

    Space m_space = Space::RGB;
    double m_red = 0.0;
    double m_green = 0.0;
    double m_blue = 0.0;
    double m_alpha = 1.0;
};
