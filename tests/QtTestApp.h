// The QApplication of a GoogleTest program that tests widgets: made once,
// on first use, on the platform named by QT_QPA_PLATFORM (offscreen in
// ctest).
#pragma once
#include <QApplication>

namespace qm::test {

inline QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "qm_tests";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace qm::test
