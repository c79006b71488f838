// The one Qt application object of the gui test program, shared by its test files.
#pragma once
#include <QApplication>

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics (the input devices a custom pointer registers) may be gone
    // before a static application object would be, and the process ends anyway.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}
