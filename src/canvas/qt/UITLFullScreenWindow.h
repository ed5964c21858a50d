#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "canvas/ITLFullScreenHost.h"
#include "platform/qt/TLQtCursorArea.h"
#include "platform/TLPlatformServices.h"

class TLDocument;
class TLQtImageCatalogue;
class TLToolsButtonWidget;
class TLToolsViewWidget;
class UITLDrawableFoundationWidget;
class UITLFullScreenDocumentView;

// The presentation: a window filling the screen of the window it was
// started from, holding the presentation view's container (scroll view and
// footnotes strip) with the tools panel and the restore button over it.
// It owns the presentation view; once the presentation is left it hides,
// reports that it left full screen and deletes itself.
class UITLFullScreenWindow : public QWidget, public ITLFullScreenHost {
public:
    // The one way in: shows the document full screen on the screen of
    // `parentWindow` (the primary screen without one). `leftFullScreen` runs
    // once, when the presentation ends.
    static UITLFullScreenWindow* enterFullScreen(const TLPlatformServices& services, const TLQtImageCatalogue* images,
                                                 TLDocument* document, QWidget* parentWindow,
                                                 std::function<void()> leftFullScreen);
    ~UITLFullScreenWindow() override;

    UITLFullScreenDocumentView* documentView() const { return m_view.get(); }
    UITLDrawableFoundationWidget* foundationWidget() const { return m_foundation; }
    TLToolsViewWidget* toolsWidget() const;
    TLToolsButtonWidget* restoreWidget() const;
    // Ends the presentation as the close button does.
    void closePresentation();

    TLRect foundationBounds() const override;
    void scrollPoint(TLPoint origin) override;
    std::optional<TLPoint> pointerLocation() const override;
    void overlaysChanged() override;
    void makeFirstResponder() override;
    void exitFullScreen() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    UITLFullScreenWindow(const TLPlatformServices& services, const TLQtImageCatalogue* images, TLDocument* document,
                         QWidget* parentWindow, std::function<void()> leftFullScreen);
    QWidget* canvasWidget() const;

    const TLQtImageCatalogue* m_images;
    std::unique_ptr<UITLFullScreenDocumentView> m_view;
    UITLDrawableFoundationWidget* m_foundation = nullptr;
    QPointer<TLToolsViewWidget> m_panelWidget;
    QPointer<TLToolsButtonWidget> m_restoreWidget;
    std::function<void()> m_leftFullScreen;
    TLQtCursorArea m_cursorArea;
    bool m_fitted = false;
    bool m_left = false;
};
