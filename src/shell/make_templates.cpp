// Writes the bundled templates into the folder given as the argument.
#include <iostream>

#include <QGuiApplication>

#include "shell/TLTemplateMaker.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: tavrel-make-templates FOLDER\n";
        return 2;
    }
    // Drawing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::string error;
    if (!TLTemplateMaker::writeTemplates(argv[1], error)) {
        std::cerr << "tavrel-make-templates: " << error << "\n";
        return 1;
    }
    return 0;
}
