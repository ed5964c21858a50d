#pragma once

#include "kernel/ISerializable.h"

// A colour of the model: four single-precision components, 0 to 1 by
// convention (nothing clamps them).
class TLColor : public ISerializable
{
public:
    explicit TLColor(float red = 0.0f, float green = 0.0f, float blue = 0.0f, float opacity = 1.0f);
    TLColor(const TLColor&) = default;
    TLColor& operator=(const TLColor&) = default;
    ~TLColor() override = default;

    bool operator==(const TLColor& other) const;
    bool operator!=(const TLColor& other) const { return !(*this == other); }

    // Written as the member "Color" of the current object scope.
    bool serialize(ISerializeContext* context) override;
    bool deserialize(ISerializeContext* context) override;
    using ISerializable::deserialize;

    float red;
    float green;
    float blue;
    float opacity;
};
