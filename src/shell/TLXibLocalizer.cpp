/*
 * Replaces the texts of a window's widgets and menus by their entries in the shared strings table.
 * localize sets the title and starts two recursive walks, one down the content and one down the
 * menu bar. Texts that are not keys come back from lookup unchanged, so plain titles survive the
 * walk.
 */
#include "shell/TLXibLocalizer.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

#include "shell/TLStringsTable.h"

QString TLXibLocalizer::lookup(const QString& text)
{
    return QString::fromStdString(TLStringsTable::shared().lookup(text.toStdString()));
}

std::string TLXibLocalizer::lookup(const std::string& text)
{
    return TLStringsTable::shared().lookup(text);
}

void TLXibLocalizer::localize(QWidget* window)
{
    if (!window)
        return;
    window->setWindowTitle(lookup(window->windowTitle()));
    auto* main = qobject_cast<QMainWindow*>(window);
    // In a main window with a central widget the walk covers just that widget, so tool bars and
    // docks beside it keep their texts.
    localizeView(main && main->centralWidget() ? main->centralWidget() : window);
    if (main && main->menuWidget())
        localizeMenu(main->menuWidget());
}

void TLXibLocalizer::localizeView(QWidget* view)
{
    // Menus are left to localizeMenu, which works on actions instead of child widgets.
    if (!view || qobject_cast<QMenuBar*>(view) || qobject_cast<QMenu*>(view))
        return;
    if (auto* button = qobject_cast<QAbstractButton*>(view))
        button->setText(lookup(button->text()));
    else if (auto* box = qobject_cast<QGroupBox*>(view))
        box->setTitle(lookup(box->title()));
    if (auto* label = qobject_cast<QLabel*>(view))
        label->setText(lookup(label->text()));
    else if (auto* field = qobject_cast<QLineEdit*>(view))
        field->setText(lookup(field->text()));
    if (auto* tabs = qobject_cast<QTabBar*>(view)) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, lookup(tabs->tabText(i)));
    }
    for (QObject* child : view->children()) {
        // Child windows such as dialogs are skipped and need a localize call of their own.
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            localizeView(widget);
    }
}

void TLXibLocalizer::localizeMenu(QWidget* menu)
{
    if (!menu)
        return;
    // A menu bar has no title of its own, so for it only the actions are handled.
    if (auto* m = qobject_cast<QMenu*>(menu))
        m->setTitle(lookup(m->title()));
    const auto actions = menu->actions();
    for (QAction* action : actions) {
        if (QMenu* submenu = action->menu()) {
            // The submenu's action shows the submenu's title.
            localizeMenu(submenu);
            action->setText(submenu->title());
        } else {
            action->setText(lookup(action->text()));
        }
    }
}
