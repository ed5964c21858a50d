#pragma once

#include <functional>

#include "platform/IMenuPresenter.h"

class QMenu;
class QWidget;

// Context menus of a widget as QMenus, run modally at the pointer.
class TLQtMenuPresenter : public IMenuPresenter {
public:
    explicit TLQtMenuPresenter(QWidget* view);

    void popUpContextMenu(const TLMenu& menu, TLPoint location) override;

    // Tests close the open menu from here: it gets the menu once it is shown.
    void setOnShown(std::function<void(QMenu&)> onShown) { m_onShown = std::move(onShown); }

private:
    QWidget* m_view;
    std::function<void(QMenu&)> m_onShown;
};
