#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reads the cell texts of one sheet of an .xlsx workbook. Shared and inline
// strings come back as written, numbers and formula results as the text the
// file holds for them. A file that is not a workbook, or a damaged or
// oversized one, gives an error text and no rows.
namespace XlsxReader {

struct Limits {
    // Largest uncompressed part (sheet, shared strings, styles) that is read.
    qint64 maxPartBytes = 256LL * 1024 * 1024;
    // A part that unpacks to more than this many times its packed size is
    // refused once it passes ratioFloorBytes: real sheets stay far below it.
    qint64 maxRatio = 200;
    qint64 ratioFloorBytes = 1024 * 1024;
    // Largest table handed back, counted as rows times columns.
    qint64 maxCells = 10'000'000;
    // When above 0, cells right of this many columns are not kept.
    int maxColumns = 0;
};

enum class CellType : char { Empty, Text, Number, Date, Boolean, Error };

struct Sheet {
    // Row 0 is sheet row 1, column 0 is column A. Every row is as wide as the
    // widest; cells without a value are empty texts.
    QList<QStringList> rows;
    // Filled by ReadActiveSheet only: one CellType per cell of each row.
    QList<QByteArray> types;
    // Empty when the sheet was read.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

Sheet ReadFirstSheet(const QString &path, const Limits &limits = Limits());

// The sheet that was selected when the workbook was saved, with the type of
// every cell. A number whose number format shows a date or time comes back
// as Date with the text "yyyy-MM-dd" ("yyyy-MM-dd HH:mm:ss" with a time of day).
Sheet ReadActiveSheet(const QString &path, const Limits &limits = Limits());

// The type of a cell, as ReadActiveSheet fills Sheet::types.
inline CellType TypeAt(const Sheet &sheet, qsizetype row, qsizetype col)
{
    if (row < 0 || row >= sheet.types.size() || col < 0 || col >= sheet.types[row].size())
        return CellType::Empty;
    return CellType(sheet.types[row].at(col));
}

} // namespace XlsxReader
