// The one Qt application object of the gui test program, shared by its test files.
#pragma once
#include <QApplication>

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}
