#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QPointF>
#include <QTextLayout>

#include "platform/TLSize.h"
#include "platform/TLTextStyle.h"

class QPainter;

// One layout of a text, used both to measure it and to draw it so that the
// two agree: paragraphs split at "\n", lines wrapped at the width by the
// line break and stacked from the top, each at most the maximum line height
// high (a capped line keeps its baseline's distance from the line's bottom).
class TLQtTextLayout {
public:
    // A width that is infinite or at least `unlimitedWidth` means no wrapping.
    static constexpr double unlimitedWidth = 1.0e7;

    TLQtTextLayout(const std::u16string& text, const TLTextStyle& style, double width);
    TLQtTextLayout(const TLQtTextLayout&) = delete;
    TLQtTextLayout& operator=(const TLQtTextLayout&) = delete;

    // Widest line and the sum of the line heights.
    TLSize size() const { return m_size; }
    int lineCount() const { return m_lines; }
    void draw(QPainter& painter, QPointF topLeft) const;

private:
    std::vector<std::unique_ptr<QTextLayout>> m_paragraphs;
    TLSize m_size;
    int m_lines = 0;
};
