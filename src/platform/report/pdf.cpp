#include "platform/report/pdf.h"

#include "platform/report/export/files.h"
#include "platform/values/error.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#define POINTERHOLDER_TRANSITION 4 // the library's interface without its old pointer class
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace qnvex::report {
namespace {

/// AES-256. Without an owner's password the user's is both, since an empty one would open the file.
QByteArray encrypted(const QByteArray& plain, const PdfPasswords& passwords) try {
    constexpr qsizetype longest = 127;
    const QByteArray user = passwords.user.toUtf8();
    const QByteArray owner = passwords.owner.isEmpty() ? user : passwords.owner.toUtf8();
    if (user.size() > longest || owner.size() > longest)
        throw std::length_error("密碼太長");
    QPDF document;
    document.processMemoryFile("report", plain.constData(), plain.size());
    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.setR6EncryptionParameters(user.constData(), owner.constData(), /*accessibility*/ true, /*extract*/ true,
                                     /*assemble*/ false, /*annotate*/ false, /*fill forms*/ false, /*modify*/ false,
                                     qpdf_r3p_full, /*metadata*/ true);
    writer.write();
    const auto bytes = writer.getBufferSharedPointer();
    return {reinterpret_cast<const char*>(bytes->getBuffer()), qsizetype(bytes->getSize())};
} catch (const std::exception& failure) {
    throw Error(QString("無法以密碼保護 PDF 檔: ") + failure.what());
}

} // namespace

void writePdf(const Pages& pages, const QString& path, PageRange range, const PdfPasswords& passwords) {
    if (pagesIn(pages, range).empty())
        throw Error("所選的頁數範圍內沒有資料");
    PagesInMemory source(pages);
    writePdf(source, path, range, passwords);
}

void writePdf(PageSource& pages, const QString& path, PageRange range, const PdfPasswords& passwords) {
    if (!pages.page(range.first > 0 && range.last > 0 ? range.first - 1 : 0))
        throw Error("所選的頁數範圍內沒有資料");
    const bool isOpen = passwords.user.isEmpty() && passwords.owner.isEmpty();
    // A protected file is made in memory, so that no unprotected copy ever lies on the disk; an open one goes
    // straight to its file.
    StreamedFile file(path);
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(isOpen ? static_cast<QIODevice*>(&file) : &plain);
        writer.setTitle(pages.title());
        writer.setPageSize(QPageSize(pages.paper(), QPageSize::Millimeter, {}, QPageSize::ExactMatch));
        writer.setPageMargins({});
        QPainter painter(&writer);
        eachPage(pages, range, [&](const Page& page, int number) {
            if (number > std::max(range.first, 1))
                writer.newPage();
            paint(painter, page, writer.resolution() / 25.4);
        });
        if (!painter.end())
            throw Error("無法寫入檔案: " + path);
    }
    if (!isOpen)
        file.write(encrypted(plain.data(), passwords));
    file.commit();
}

} // namespace qnvex::report
