#include "documents/merge/ContractMerge.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "documents/merge/DocxMerge.h"
#include "documents/merge/MergeValues.h"
#include "documents/merge/OfficeConverter.h"
#include "documents/merge/PdfPages.h"
#include "platform/ui/Desktop.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

bool Fail(const QString &message)
{
    MsgBox(message, vbOKOnly | vbCritical, gSysTitle);
    return false;
}

bool Fail(const OfficeConverter::Result &result)
{
    return Fail(result.message());
}

// The busy cursor while the converter works; the window still repaints.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The template as a .docx in the work folder: a .doc is converted first.
// Empty after telling the operator why not.
QString TemplateAsDocx(const QString &docPath, const QTemporaryDir &work)
{
    const QFileInfo info(docPath);
    const QString unreadable = u"无法读取合同模板：%1"_s.arg(docPath);
    if (!info.isFile() || !info.isReadable()) {
        Fail(unreadable);
        return {};
    }
    if (DocxMerge::IsDocxPackage(docPath))
        return docPath;
    // Not a zip package: a Word 97-2003 document, or no Word file at all,
    // which the converter refuses.
    const QString copy = work.filePath(u"template.doc"_s);
    if (!QFile::copy(docPath, copy)) {
        Fail(unreadable);
        return {};
    }
    const OfficeConverter::Result converted
        = OfficeConverter::Convert({copy}, u"docx:MS Word 2007 XML"_s, u"docx"_s, work.path());
    if (!converted.ok()) {
        Fail(converted);
        return {};
    }
    return converted.outputs.value(0);
}

} // namespace

bool PrintDoc(
    QWidget *parent, const QString &docPath, const QList<qint64> &contractIds, MergeOutput output)
{
    if (docPath.isEmpty())
        return Fail(u"没有可用的合同模板，无法套打。"_s);
    if (OfficeConverter::FindProgram().isEmpty())
        return Fail(OfficeConverter::Result {OfficeConverter::Outcome::Missing, {}, {}});
    QTemporaryDir work(QDir::tempPath() + u"/zentaro-merge-XXXXXX"_s);
    if (!work.isValid())
        return Fail(u"无法建立临时文件夹：%1"_s.arg(work.errorString()));

    BusyCursor busy;
    const QString docx = TemplateAsDocx(docPath, work);
    if (docx.isEmpty())
        return false;

    QList<MergeValues::ContractTexts> contracts;
    if (!RunCommand([&] { contracts = MergeValues::Read(contractIds); }))
        return false;
    if (contracts.isEmpty())
        return Fail(u"未找到要套打的合同。"_s);

    // Each contract gets its own copy of the template, so every one is filled
    // with its own values and its own goods table.
    QStringList merged;
    for (qsizetype i = 0; i < contracts.size(); ++i) {
        const QString target
            = work.filePath(u"contract-%1-%2.docx"_s.arg(i + 1).arg(contracts[i].id));
        if (const QString error = DocxMerge::Merge(docx, target, contracts[i].data);
            !error.isEmpty())
            return Fail(u"无法读取合同模板：%1"_s.arg(error));
        merged.append(target);
    }

    const OfficeConverter::Result pdf
        = OfficeConverter::Convert(merged, u"pdf:writer_pdf_Export"_s, u"pdf"_s, work.path());
    if (!pdf.ok())
        return Fail(pdf);
    PdfPages pages;
    if (const QString error = pages.load(pdf.outputs); !error.isEmpty())
        return Fail(error);

    if (output == MergeOutput::Preview) {
        MergePreview preview(pages, parent);
        ShowModal(&preview);
        return true;
    }
    if (QPrinterInfo::availablePrinters().isEmpty())
        return Fail(u"没有可用的打印机，无法打印。"_s);
    QPrinter printer(QPrinter::HighResolution);
    pages.paint(&printer, 300);
    return true;
}
