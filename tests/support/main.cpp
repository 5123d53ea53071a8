#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char **argv)
{
    // Moments must never move with the zone; test in one far from UTC.
    qputenv("TZ", "Asia/Shanghai");
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
