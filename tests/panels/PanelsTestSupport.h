/*
 * Creates the QApplication that widgets need, unless the process already has one.
 */
#pragma once

#include <QApplication>

namespace panelstest {

inline void ensureApplication()
{
    // Static because QApplication keeps referring to argc and argv after its constructor.
    static int argc = 1;
    static char name[] = "tavrel-panels";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

}  // namespace panelstest
