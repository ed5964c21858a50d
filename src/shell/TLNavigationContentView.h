#pragma once

#include <QWidget>

class TLNavigationTableDelegate;

// The tile area of the start window: a light grey ground that tells its
// controller whenever its size changes, so the tiles follow at once.
class TLNavigationContentView : public QWidget {
public:
    explicit TLNavigationContentView(QWidget* parent = nullptr);

    void setNavigationDelegate(TLNavigationTableDelegate* delegate) { _navigationDelegate = delegate; }
    TLNavigationTableDelegate* navigationDelegate() const { return _navigationDelegate; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TLNavigationTableDelegate* _navigationDelegate = nullptr;
};
