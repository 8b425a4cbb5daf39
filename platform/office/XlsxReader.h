#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reads the cell texts of the first sheet of an .xlsx workbook. Shared and
// inline strings come back as written, numbers, dates and formula results as
// the text the file holds for them; styles are not read. A file that is not a
// workbook, or a damaged or oversized one, gives an error text and no rows.
namespace XlsxReader {

struct Limits {
    // Largest uncompressed part (sheet or shared strings) that is read.
    qint64 maxPartBytes = 256LL * 1024 * 1024;
    // Largest table handed back, counted as rows times columns.
    qint64 maxCells = 10'000'000;
};

struct Sheet {
    // Row 0 is sheet row 1, column 0 is column A. Every row is as wide as the
    // widest; cells without a value are empty texts.
    QList<QStringList> rows;
    // Empty when the sheet was read.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

Sheet ReadFirstSheet(const QString &path, const Limits &limits = Limits());

} // namespace XlsxReader
