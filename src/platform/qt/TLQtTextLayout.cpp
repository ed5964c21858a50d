/*
 * Turns a text into a stack of Qt paragraph layouts and draws them. The constructor does the
 * wrapping and placing, and sums up size and line count; drawing only replays the result. Line
 * positions run on across paragraphs, so all layouts are drawn from the same origin.
 */
#include "platform/qt/TLQtTextLayout.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QTextOption>

#include "platform/qt/TLQtFonts.h"

TLQtTextLayout::TLQtTextLayout(const std::u16string& text, const TLTextStyle& style, double width)
{
    // Without this return, the split below would yield one empty paragraph and count a line for
    // it.
    if (text.empty())
        return;
    // NaN is not finite either, so it also means no wrapping.
    const bool unlimited = !std::isfinite(width) || width >= unlimitedWidth;
    const QFont font = TLQtFonts::fontFor(style.font);

    QTextOption option;
    switch (style.alignment) {
    case TLTextAlignment::Left: option.setAlignment(Qt::AlignLeft); break;
    case TLTextAlignment::Center: option.setAlignment(Qt::AlignHCenter); break;
    case TLTextAlignment::Right: option.setAlignment(Qt::AlignRight); break;
    }
    if (unlimited || style.lineBreak == TLLineBreak::NoWrap)
        option.setWrapMode(QTextOption::NoWrap);
    else if (style.lineBreak == TLLineBreak::CharWrap)
        option.setWrapMode(QTextOption::WrapAnywhere);
    else
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const double lineWidth = unlimited ? unlimitedWidth : std::max(0.0, width);

    const QString all = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    double y = 0.0;
    double widest = 0.0;
    // Empty parts are kept, so "a\n\nb" gives three paragraphs and the blank one still takes up a
    // line's height.
    for (const QString& paragraph : all.split(QChar(u'\n'))) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        while (true) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
            const double natural = line.height();
            double height = natural;
            if (style.maxLineHeight > 0.0)
                height = std::min(height, style.maxLineHeight);
            // A capped line moves up by its excess: at y = 0, natural height 20 and cap 16 place
            // it at -4, and the next line starts from 16.
            line.setPosition(QPointF(0.0, y - (natural - height)));
            y += height;
            widest = std::max(widest, line.naturalTextWidth());
            ++m_lines;
        }
        layout->endLayout();
        m_paragraphs.push_back(std::move(layout));
    }
    m_size = {widest, y};
}

void TLQtTextLayout::draw(QPainter& painter, QPointF topLeft) const
{
    for (const auto& layout : m_paragraphs)
        layout->draw(&painter, topLeft);
}
