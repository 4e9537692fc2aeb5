#include "platform/devices/printer.h"
#include "platform/values/error.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace qnvex {
namespace {

/// Without a printer only a file comes out: a print is refused before anything is sent, and so is a run that asks.
TEST(Printer, IsReadyForAFileAloneWhereTheSystemListsNoPrinter) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine lists a printer";
    Printer printer;
    EXPECT_THAT([&] { printer.checkReady(); }, testing::ThrowsMessage<Error>(testing::HasSubstr("找不到印表機")));
    const QTemporaryDir folder;
    printer.device().setOutputFileName(folder.filePath("printed.pdf"));
    EXPECT_NO_THROW(printer.checkReady());
}

} // namespace
} // namespace qnvex
