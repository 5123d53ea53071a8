#include "BenchSet.h"
#include "setup/AccountSetSetup.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

// Every benchmark program needs a Qt application for its database driver.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InstallAccountSetContents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndBenchRun(); // before the application object goes
    return 0;
}
