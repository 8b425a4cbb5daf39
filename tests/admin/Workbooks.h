#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Small workbooks for the import tests, in either format. A cell is a QString
// (text), a number (int or double), a QDate (a number shown as a date) or an
// invalid QVariant (empty).
namespace Workbooks {

using Rows = QList<QVariantList>;

enum class Format { Xlsx, Xls };

// .xlsx with libxlsxwriter; the sheet `active` (0-based) of `sheets` is the
// selected one when given.
bool WriteXlsx(const QString &path, const QList<Rows> &sheets, int active = 0);
// .xls (BIFF8 inside a compound file) written here: the import reads it with
// freexl, which only reads.
bool WriteXls(const QString &path, const Rows &rows);

inline bool Write(Format format, const QString &path, const Rows &rows)
{
    return format == Format::Xlsx ? WriteXlsx(path, {rows}) : WriteXls(path, rows);
}

} // namespace Workbooks
