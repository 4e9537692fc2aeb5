// qnvex_sample [--large] FOLDER: makes a working folder with a sample firm, unless the folder exists.

#include "sample/sample_firm.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    using namespace qnvex;

    const QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool large = arguments.removeOne("--large");
    if (arguments.size() != 1) {
        std::fputs("usage: qnvex_sample [--large] FOLDER\n", stderr);
        return EXIT_FAILURE;
    }
    try {
        sample::ensureFirm(arguments.first(), large ? sample::largeFirm : sample::smallFirm);
        return EXIT_SUCCESS;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return EXIT_FAILURE;
    }
}
