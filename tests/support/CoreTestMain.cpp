#include <gtest/gtest.h>

#include <QCoreApplication>

// main() of test executables that need an application object without widgets (event
// dispatcher for Qt's device classes). Add this file to the test's SOURCES.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
