#pragma once

#include <string>

#include <QString>

class QWidget;

// Replaces the "S_" keys a freshly built window holds by their texts:
// the window title, the titles of buttons and boxes, labels and text
// fields, tab (segment) labels, and menus with their submenus. Tooltips,
// placeholders, combo box entries and everything set later stay as they are.
class TLXibLocalizer {
public:
    static QString lookup(const QString& text);
    static std::string lookup(const std::string& text);

    static void localize(QWidget* window);
    static void localizeView(QWidget* view);
    // A QMenu or a QMenuBar.
    static void localizeMenu(QWidget* menu);
};
