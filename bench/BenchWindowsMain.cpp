#include "BenchSet.h"
#include "setup/AccountSetSetup.h"

#include <benchmark/benchmark.h>

#include <QApplication>

// The benchmarks that open windows or print: widgets, fonts and paint devices
// need a GUI application; it runs offscreen.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallAccountSetContents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndBenchRun(); // before the application object goes
    return 0;
}
