#pragma once

#include <functional>
#include <string>

#include <QWidget>

class TLQtImageCatalogue;

// A borderless image button drawn at an opacity: the presentation's
// restore button while its tools are minimized.
class TLToolsButtonWidget : public QWidget {
public:
    TLToolsButtonWidget(const TLQtImageCatalogue* images, QWidget* parent);

    void setImageName(const std::string& name);
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }
    void setAction(std::function<void()> action) { m_action = std::move(action); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const TLQtImageCatalogue* m_images;
    std::string m_imageName;
    double m_opacity = 1.0;
    bool m_pressed = false;
    std::function<void()> m_action;
};
