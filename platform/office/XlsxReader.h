#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Reads the cell texts of one sheet of an .xlsx workbook. Shared and inline
// strings come back as written, numbers and formula results as the text the
// file holds for them. A file that is not a workbook, or a damaged or
// oversized one, gives an error text and no rows. The parts are unpacked and
// read piece by piece, and every limit is tested as the cells come, so an
// oversized workbook is refused without being unpacked whole.
namespace XlsxReader {

struct Limits {
    // Largest uncompressed part (sheet, shared strings, styles) that is read.
    qint64 maxPartBytes = 256LL * 1024 * 1024;
    // A part that unpacks to more than this many times its packed size is
    // refused once it passes ratioFloorBytes: real sheets stay far below it.
    qint64 maxRatio = 200;
    qint64 ratioFloorBytes = 1024 * 1024;
    // Largest table handed back by ReadFirstSheet, counted as rows times
    // columns; for ReadActiveSheet the number of cells with a value.
    qint64 maxCells = 10'000'000;
    // Largest memory the kept texts and cells may take.
    qint64 maxTableBytes = 96LL * 1024 * 1024;
    // When above 0, cells right of this many columns are not kept.
    int maxColumns = 0;
    // When above 0 the sheet is read as rows of data under one row of
    // headings: the data end at the first row whose first cell is empty, the
    // rest of the sheet is not read, and more data rows than this refuse the
    // workbook.
    int maxDataRows = 0;
};

enum class CellType : char { Empty, Text, Number, Date, Boolean, Error };

struct Sheet {
    // Row 0 is sheet row 1, column 0 is column A. Every row is as wide as the
    // widest; cells without a value are empty texts.
    QList<QStringList> rows;
    // Empty when the sheet was read.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// The cells of a sheet kept compactly: every text once in one buffer, and
// for each cell with a value only a reference to its text, its column and
// its type. A workbook of a hundred thousand rows stays within tens of
// megabytes this way.
class CellTable {
public:
    // Empty when the sheet was read.
    QString error;
    bool ok() const { return error.isEmpty(); }

    // Rows up to the last one that holds a cell; row 0 is sheet row 1.
    qsizetype rowCount() const { return qsizetype(m_rowStarts.size()); }
    // Columns up to the last one that holds a cell.
    int columnCount() const { return m_columns; }
    QString text(qsizetype row, qsizetype col) const;
    bool isEmpty(qsizetype row, qsizetype col) const { return find(row, col) == nullptr; }
    CellType type(qsizetype row, qsizetype col) const;
    // What the cells and texts take, in bytes.
    qint64 bytes() const;

    // For the readers. A text is kept once and referred to by the number
    // addText gives; cells are added row by row, in ascending order of rows.
    quint32 addText(QStringView text);
    void addCell(qsizetype row, int col, quint32 text, CellType type);
    bool isEmptyText(quint32 text) const;
    void clear();

private:
    struct Cell {
        quint32 text;
        quint16 col;
        CellType type;
    };
    const Cell *find(qsizetype row, qsizetype col) const;

    // The texts in blocks of a fixed size: growing never copies what is
    // kept, so a large table never needs twice its memory for a moment.
    static constexpr quint32 BlockChars = 1u << 20;
    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    quint32 m_used = 0; // characters used in the last block
    std::vector<Cell> m_cells;
    // Index of each row's first cell in m_cells.
    std::vector<quint32> m_rowStarts;
    int m_columns = 0;
};

Sheet ReadFirstSheet(const QString &path, const Limits &limits = Limits());

// The sheet that was selected when the workbook was saved, with the type of
// every cell. A number whose number format shows a date or time comes back
// as Date with the text "yyyy-MM-dd" ("yyyy-MM-dd HH:mm:ss" with a time of day).
CellTable ReadActiveSheet(const QString &path, const Limits &limits = Limits());

// Whether a number format code shows a date or a time, as spreadsheet
// programs decide it.
bool IsDateFormatCode(QStringView code);

} // namespace XlsxReader
