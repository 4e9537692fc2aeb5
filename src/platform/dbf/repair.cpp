/*
 * Rewrites single parts of a header in place to agree with the file's real size. The constructor
 * reads the first 32 bytes once; the mending methods work from that copy and write straight to the
 * file, so header() does not show their changes. The constructor reports trouble through failure()
 * instead of throwing, so callers must look there before they mend.
 */
#include "platform/dbf/repair.h"

#include "platform/values/error.h"

#include <QDir>

namespace qnvex::dbf {
namespace {

constexpr quint8 usualType = 0x30;
constexpr quint8 commonTypes[] = {0x02, 0x03, 0x30, 0x43, 0x63, 0x83, 0x8B, 0xCB, 0xF5, 0xFB};
constexpr quint8 laterTypes[] = {0x31, 0x32};
// 64 bytes. Callers ask for more than this, as the end mark of the definitions comes on top.
constexpr qint64 headerWithOneField = sizeof(TableHeader) + sizeof(FieldHeader);

} // namespace

HeaderRepair::HeaderRepair(const QString& path) : file_(path) {
    if (file_.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        start_ = file_.read(sizeof(TableHeader));
    if (!file_.isOpen() || start_.startsWith("SQLite format"))
        failure_ = -QFile::OpenError;
    // partAt() copies without checking the length, so a short or unread start is filled up to a
    // whole header.
    start_ = start_.leftJustified(sizeof(TableHeader), '\0');
}

bool HeaderRepair::mendType() {
    if (size() <= headerWithOneField || std::ranges::count(commonTypes, header().type))
        return false;
    write(offsetof(TableHeader, type), bytesOf(usualType));
    return true;
}

bool HeaderRepair::mendRecordCount() {
    const TableHeader stored = header();
    if (stored.recordLength == 0)
        return false;
    // The division drops an incomplete last record and the end mark: 1000 bytes with a header of
    // 296 and records of 100 give 704 / 100 = 7. A header longer than the file gives 0.
    const quint32_le whole(quint32(std::max<qint64>(size() - stored.headerLength, 0) / stored.recordLength));
    if (whole == stored.recordCount)
        return false;
    write(offsetof(TableHeader, recordCount), bytesOf(whole));
    return true;
}

void HeaderRepair::mendNextFreeBlock() {
    auto memos = partAt<MemoFileHeader>(start_);
    const qint64 blockSize = std::max<int>(memos.blockSize, 1);
    // Rounds up to the first block past the end: 1000 bytes in blocks of 64 give 16, which begins
    // at 1024.
    memos.nextFreeBlock = quint32((size() + blockSize - 1) / blockSize);
    memos.zero = 0;
    write(0, bytesOf(memos));
}

void HeaderRepair::write(qint64 position, QByteArrayView bytes) {
    // Flushing at once makes a failure of the buffered write show up here.
    if (!file_.seek(position) || file_.write(bytes.data(), bytes.size()) != bytes.size() || !file_.flush())
        throw Error(
            QString("無法寫入檔案 %1：%2").arg(QDir::toNativeSeparators(file_.fileName()), file_.errorString()));
}

int ufixdbf(const QString& path) {
    HeaderRepair file(path);
    const TableHeader header = file.header();
    if (file.failure())
        return file.failure();
    if (file.size() <= headerWithOneField)
        return -11;
    if (!std::ranges::count(commonTypes, header.type) && !std::ranges::count(laterTypes, header.type))
        return -12;
    if (header.headerLength > file.size() || header.headerLength <= headerWithOneField || header.recordLength == 0)
        return -13;
    // The accepted type bytes are all above 0, so a rewritten count cannot be mistaken for a right
    // one.
    return file.mendRecordCount() ? header.type : 0;
}

int ufixfpt(const QString& path) {
    HeaderRepair file(path);
    if (!file.failure())
        file.mendNextFreeBlock();
    return file.failure();
}

} // namespace qnvex::dbf
