#include "core/GuardedApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Widgets need an application; tests run without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
