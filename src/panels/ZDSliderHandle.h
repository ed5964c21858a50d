#pragma once

#include <functional>
#include <string>

#include <QPixmap>
#include <QPointer>
#include <QWidget>

// One named handle of a multi-handle slider: its position along the track
// as a ratio from 0 to 1, and the value its owner derives from it.
class ZDSliderHandle {
public:
    using Mapping = std::function<float(float)>;

    ZDSliderHandle(std::string name, QPixmap image, float ratio, Mapping valueBlock, Mapping invValueBlock);

    // The value block applied to the ratio; the ratio itself without one.
    float curValue() const;
    // The inverse block applied to a value; the value itself without one.
    float ratioForValue(float value) const;

    const Mapping& valueBlock() const { return m_valueBlock; }
    void setValueBlock(Mapping block) { m_valueBlock = std::move(block); }
    const Mapping& invValueBlock() const { return m_invValueBlock; }
    void setInvValueBlock(Mapping block) { m_invValueBlock = std::move(block); }
    float curRatio() const { return m_curRatio; }
    void setCurRatio(float ratio) { m_curRatio = ratio; }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const QPixmap& handleImage() const { return m_handleImage; }
    void setHandleImage(QPixmap image) { m_handleImage = std::move(image); }
    QWidget* handleView() const { return m_handleView.data(); }
    void setHandleView(QWidget* view) { m_handleView = view; }

private:
    Mapping m_valueBlock;
    Mapping m_invValueBlock;
    float m_curRatio;
    std::string m_name;
    QPixmap m_handleImage;
    QPointer<QWidget> m_handleView;
};
