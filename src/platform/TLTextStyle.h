#pragma once

#include "platform/TLDrawColor.h"
#include "platform/TLFont.h"

enum class TLTextAlignment { Left, Center, Right };

// How lines are broken within the width of the rectangle drawn into.
enum class TLLineBreak {
    WordWrap,  // at word boundaries, a word wider than the line anywhere
    CharWrap,  // anywhere
    NoWrap,    // one line per paragraph, cut at the rectangle
};

// What a text is drawn with. A maximum line height of 0 leaves lines at
// their natural height; a smaller cap keeps each line's baseline and
// descent and gives up the top of its ascent.
struct TLTextStyle {
    TLFont font;
    TLDrawColor color = TLDrawColor::black();
    TLTextAlignment alignment = TLTextAlignment::Left;
    TLLineBreak lineBreak = TLLineBreak::WordWrap;
    double maxLineHeight = 0.0;

    friend bool operator==(const TLTextStyle&, const TLTextStyle&) = default;
};
