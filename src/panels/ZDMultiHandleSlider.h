#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "panels/ZDSliderHandle.h"

class ZDImageView;

// A horizontal slider with named handles on one track. A dragged handle
// stops at its neighbours; the owner hears of drags through three callbacks,
// each given a copy of every handle's last reported value. The track is dark
// between the handles named "Low" and "High".
class ZDMultiHandleSlider : public QWidget {
public:
    using Values = std::map<std::string, float>;
    using Callback = std::function<void(const Values&)>;

    static constexpr int kHandleTag = 1002;
    static constexpr float kHandleWidth = 16.0f;
    static constexpr float kHandleHeight = 30.0f;
    static constexpr float kTrackHeight = 10.0f;
    static constexpr float kEpsilon = 1.1920929e-7f;
    // Points a handle moves per arrow key press; Shift moves ten times as far.
    static constexpr float kKeyStep = 2.0f;

    explicit ZDMultiHandleSlider(const QRect& frame = QRect(0, 0, 300, 26), QWidget* parent = nullptr);
    ~ZDMultiHandleSlider() override;

    ZDSliderHandle* addHandle(const std::string& name, const QPixmap& image, float initRatio,
                              ZDSliderHandle::Mapping valueBlock = {}, ZDSliderHandle::Mapping invValueBlock = {});
    // Puts the handle's view onto its ratio and refreshes the track; the
    // owner calls it after setting a ratio itself.
    void updateHandle(ZDSliderHandle* handle);
    QPixmap sliderBarImage() const;
    // The left and right limits, in slider coordinates, of a handle view.
    std::array<float, 2> boundaryForView(const QWidget* view) const;

    // The drag steps, in slider coordinates.
    void mouseDown(const QPointF& location);
    void mouseDragged(const QPointF& location);
    void mouseUp();

    void setValueChangedBlock(Callback block) { m_valueChangedBlock = std::move(block); }
    void setValueChangeBeginBlock(Callback block) { m_valueChangeBeginBlock = std::move(block); }
    void setValueChangeEndBlock(Callback block) { m_valueChangeEndBlock = std::move(block); }

    float trackWidth() const;
    float lastValue() const { return m_lastValue; }
    ZDSliderHandle* activeHandle() const { return m_activeHandle; }
    QWidget* activeHandleView() const { return m_activeHandleView.data(); }
    const std::vector<float>& activeBoundary() const { return m_activeBoundary; }
    const std::map<std::string, std::unique_ptr<ZDSliderHandle>>& handles() const { return m_handles; }
    ZDSliderHandle* handleNamed(const std::string& name) const;
    const Values& values() const { return m_values; }
    QWidget* bgImageView() const;
    // The handle the arrow keys move: the last one pressed, at first the
    // first one added.
    ZDSliderHandle* focusedHandle() const;

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRectF handleFrame(const ZDSliderHandle& handle) const;
    QRectF trackFrame() const;
    ZDSliderHandle* handleForView(const QWidget* view) const;
    Values valuesCopy() const { return m_values; }

    Callback m_valueChangedBlock;
    Callback m_valueChangeBeginBlock;
    Callback m_valueChangeEndBlock;
    float m_lastValue = 0.0f;
    ZDSliderHandle* m_activeHandle = nullptr;
    QPointer<QWidget> m_activeHandleView;
    std::vector<float> m_activeBoundary;
    std::map<std::string, std::unique_ptr<ZDSliderHandle>> m_handles;
    Values m_values;
    QPointer<ZDImageView> m_bgImageView;
    // Handle views in the order their handles were added.
    std::vector<ZDImageView*> m_handleViews;
    std::string m_focusedHandle;
    bool m_mouseDown = false;
};
