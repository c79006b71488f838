// The one Qt application object of the gui test program, shared by its test files.
#pragma once
#include <QApplication>
#include <QTimer>

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics (the input devices a custom pointer registers) may be gone
    // before a static application object would be, and the process ends anyway.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// An earlier test's end of the program asked the event loop to quit while none ran; Qt keeps that
// request, and every event loop after it (a message box's) would end at once. A loop run and
// quit here takes it back.
inline void forget_earlier_quit() {
    QTimer::singleShot(0, &app(), &QCoreApplication::quit);
    QCoreApplication::exec();
}
