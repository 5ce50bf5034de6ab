#include <gtest/gtest.h>

#include <QApplication>

// main() of widget test executables: an application object for the widgets, on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise. Add this file to the test's SOURCES.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
