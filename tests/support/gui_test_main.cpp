// Test main for widget suites: a QApplication on the platform the environment names
// (offscreen unless it names another, as a screenshot run under Xvfb does).
#include "support/test_environment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const auto data = UseTestEnvironment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
