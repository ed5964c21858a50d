/*
 * Builds a QMenu from the given items, runs it modally and calls the chosen item's action once
 * exec() has returned. The triggered handlers merely note the chosen item by its address, so the
 * caller's items have to stay in place until then.
 */
#include "platform/qt/TLQtMenuPresenter.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

TLQtMenuPresenter::TLQtMenuPresenter(QWidget* view) : m_view(view) {}

void TLQtMenuPresenter::popUpContextMenu(const TLMenu& menu, TLPoint location)
{
    if (!m_view)
        return;
    QMenu qmenu(QString::fromStdU16String(menu.title), m_view);
    const TLMenuItem* chosen = nullptr;
    for (const TLMenuItem& item : menu.items) {
        if (item.isSeparator) {
            qmenu.addSeparator();
            continue;
        }
        QAction* action = qmenu.addAction(QString::fromStdU16String(item.title));
        if (!item.keyEquivalent.empty())
            action->setShortcut(QKeySequence(QString::fromStdU16String(item.keyEquivalent)));
        QObject::connect(action, &QAction::triggered, &qmenu, [&chosen, &item] { chosen = &item; });
    }
    if (m_onShown) {
        QPointer<QMenu> shown(&qmenu);
        QObject::connect(&qmenu, &QMenu::aboutToShow, &qmenu, [this, shown] {
            // After the menu has entered its own event loop.
            QTimer::singleShot(0, shown, [this, shown] {
                if (shown)
                    m_onShown(*shown);
            });
        });
    }
    // The location is in the view's own coordinates, while exec() wants whole screen positions.
    const QPoint at = m_view->mapToGlobal(QPointF(location.x, location.y)).toPoint();
    qmenu.exec(at);
    // The action runs with the menu closed: it may remove what the menu was for.
    if (chosen && chosen->action) {
        // Copied because the action may destroy or rewrite the menu that owns it while it is still
        // running.
        const std::function<void()> run = chosen->action;
        run();
    }
}
