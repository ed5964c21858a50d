#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>

#include "platform/TLObserverToken.h"

class QScrollArea;
class UITLDrawableDocumentView;
class ZDMultiHandleSlider;

// The zoom slider of a document window and its wiring to the canvas: "Low"
// and "High" mark the left and right edges of what the canvas shows, as
// ratios of the whole document width, "Middle" the centre between them.
// Moving Low or High zooms so that the range fills the visible width,
// moving Middle shifts the range; when the canvas zooms or scrolls by
// itself the handles follow. The window controller owns one.
class UITLZoomSliderController : public QObject {
public:
    // The canvas and its scroll view, not owned; either may be missing.
    UITLZoomSliderController(UITLDrawableDocumentView* canvas, QScrollArea* documentScroll,
                             QObject* parent = nullptr);
    ~UITLZoomSliderController() override;

    // Creates the slider with its handles and callbacks; the caller (the
    // toolbar) takes it. Later calls return the same slider while it lives.
    ZDMultiHandleSlider* prepareSlider(QWidget* parent = nullptr);
    ZDMultiHandleSlider* zoomSlider() const { return m_zoomSlider.data(); }
    float zoomDistanceOriginal() const { return m_zoomDistanceOriginal; }

    // Puts the handles onto the range the canvas shows.
    void onUpdateZoom();
    void scrollViewDidScroll();

    // The slider's callbacks.
    void valueChangeBegin();
    void valueChanged();
    void valueChangeEnd();

    // The smallest zoom the slider sets.
    static constexpr float kMinimumZoom = 0.01f;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QPixmap handleImage(const char* name);
    void scrollPoint(double x, double y);

    QPointer<ZDMultiHandleSlider> m_zoomSlider;
    UITLDrawableDocumentView* m_canvas;
    QPointer<QScrollArea> m_documentScroll;
    float m_zoomDistanceOriginal = 0.0f;
    TLObserverToken m_updateZoom;
    QMetaObject::Connection m_horizontalScroll;
    QMetaObject::Connection m_verticalScroll;
};
