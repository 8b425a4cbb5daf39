/*
 * Builds a heading-only workbook from a kind's column table and puts it at a fixed place under the
 * application folder, but only when no file is there yet.
 */
#include "admin/import/SampleWorkbooks.h"

#include "admin/import/ImportKinds.h"
#include "core/AppFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace SampleWorkbooks {

bool Write(const ImportKinds::KindInfo &kind, const QString &path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(nativePath.constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    bool ok = sheet != nullptr;
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_col_t col = 0;
    for (const ImportKinds::Column &column : kind.columns) {
        if (!ok)
            break;
        const QByteArray heading = QString::fromUtf16(column.heading).toUtf8();
        // Rows and columns count from 0, so the third entry of kind.columns lands in cell C1.
        ok = worksheet_write_string(sheet, 0, col, heading.constData(), bold) == LXW_NO_ERROR;
        worksheet_set_column(sheet, col, col, 14, nullptr);
        ++col;
    }
    // Closing comes first in the condition so that it runs even after a failed heading: it writes
    // the file and frees the workbook with its sheet and format.
    return workbook_close(book) == LXW_NO_ERROR && ok;
}

QString PathOf(const ImportKinds::KindInfo &kind)
{
    return AppFolder::file(u"sample/"_s + QString::fromUtf16(kind.sampleFile));
}

void EnsureExists(const ImportKinds::KindInfo &kind)
{
    const QString path = PathOf(kind);
    // An existing file is kept as it is, even if its headings differ from kind.columns.
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    Write(kind, path);
}

} // namespace SampleWorkbooks
