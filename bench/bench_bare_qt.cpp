// A bare Qt process: a QCoreApplication made and the process ended, nothing of
// the program linked. Its peak is what every Qt program starts from.
#include "PeakMemory.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("peak_mb=%.1f\n", peakRssMb());
    return 0;
}
