/*
 * Keeps only the ratio and derives the value on each read, so a new ratio or block takes effect at
 * the next curValue().
 */
#include "panels/ZDSliderHandle.h"

ZDSliderHandle::ZDSliderHandle(std::string name, QPixmap image, float ratio, Mapping valueBlock,
                               Mapping invValueBlock)
    : m_valueBlock(std::move(valueBlock)),
      m_invValueBlock(std::move(invValueBlock)),
      m_curRatio(ratio),
      m_name(std::move(name)),
      m_handleImage(std::move(image))
{
}

float ZDSliderHandle::curValue() const
{
    return m_valueBlock ? m_valueBlock(m_curRatio) : m_curRatio;
}

// The result is only returned; m_curRatio stays unchanged.
float ZDSliderHandle::ratioForValue(float value) const
{
    return m_invValueBlock ? m_invValueBlock(value) : value;
}
