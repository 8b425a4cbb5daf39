#pragma once

#include "platform/office/XlsxReader.h"

#include <QString>

// Reads the workbook an operator chose for the import: .xlsx from the zip's
// XML, .xls (BIFF) with freexl, told apart by the file's first bytes. Only
// the first `columns` columns are kept. A workbook is outside input: a
// damaged, oversized or unreadable file gives an error text and no rows.
namespace ImportSheet {

struct Limits {
    qint64 maxFileBytes = 200LL * 1024 * 1024;
    // Data rows beyond this many are refused whole, not cut off.
    int maxRows = 200'000;
};

XlsxReader::Sheet Read(const QString &path, int columns, const Limits &limits = Limits());

} // namespace ImportSheet
