/*
 * Compares colours, and writes and reads them as a nested object scope with one float per
 * component.
 */
#include "kernel/TLColor.h"

#include "kernel/ISerializeContext.h"

TLColor::TLColor(float r, float g, float b, float a) : red(r), green(g), blue(b), opacity(a) {}

// Exact, with no tolerance: components that differ in the last bit are unequal, and a colour
// holding a NaN is unequal even to itself.
bool TLColor::operator==(const TLColor& other) const
{
    return red == other.red && green == other.green && blue == other.blue &&
           opacity == other.opacity;
}

bool TLColor::serialize(ISerializeContext* context)
{
    context->beginWrite(Color, TLScopeKind_Object);
    context->writeFloat(Red, red);
    context->writeFloat(Green, green);
    context->writeFloat(Blue, blue);
    context->writeFloat(Opacity, opacity);
    context->endWrite();
    return true;
}

bool TLColor::deserialize(ISerializeContext* context)
{
    // A scope that cannot hold members leaves the colour as it is.
    if (!context->beginRead(Color))
        return true;
    // The results are ignored, so a missing component does not fail the read.
    context->readFloat(Red, red);
    context->readFloat(Green, green);
    context->readFloat(Blue, blue);
    context->readFloat(Opacity, opacity);
    context->endRead();
    return true;
}
