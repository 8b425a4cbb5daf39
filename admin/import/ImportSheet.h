#pragma once

#include "platform/office/XlsxReader.h"

#include <QString>

// Reads the workbook an operator chose for the import: .xlsx from the zip's
// XML, .xls (BIFF) through the helper program zentaroht_xls, told apart by
// the file's first bytes. Only the first `columns` columns are kept, and the
// data end at the first row whose first cell is empty. A workbook is outside
// input: a damaged, oversized or unreadable file gives an error text and no
// rows, and the limits are tested while the workbook is read.
namespace ImportSheet {

struct Limits {
    qint64 maxFileBytes = 200LL * 1024 * 1024;
    // Data rows beyond this many are refused whole, not cut off.
    int maxDataRows = 200'000;
    // Largest memory the kept cells and texts may take.
    qint64 maxTableBytes = 96LL * 1024 * 1024;
    // The .xls helper's limits: the freexl library holds the whole sheet.
    int xlsTimeoutMs = 60'000;
    qint64 xlsMemoryBytes = 1024LL * 1024 * 1024;
};

XlsxReader::CellTable Read(const QString &path, int columns, const Limits &limits = Limits());

// The message when the .xls helper is not beside the program.
QString HelperMissingMessage();

} // namespace ImportSheet
