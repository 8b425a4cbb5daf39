#pragma once

// What the .xls reading helper (zentaroht_xls) and the import say to each
// other. The helper is started with the workbook's path, the number of
// columns to keep and the most data rows allowed; it writes each cell with a
// value to its standard output as
//   row (4 bytes), column (2 bytes), type (1 byte), length (4 bytes), UTF-8 text,
// numbers little-endian, rows in ascending order, and ends with one of the
// exit codes below. Plain C++ only: the helper links nothing but freexl.
namespace XlsHelperProtocol {

inline constexpr char ProgramName[] = "zentaroht_xls";

enum Exit : int {
    Read = 0,
    Damaged = 2,
    NoSheet = 3,
    TooLarge = 4,
    Usage = 5,
};

// Cell types, the same values as XlsxReader::CellType.
enum Type : unsigned char { Text = 1, Number = 2, Date = 3 };

inline constexpr int RecordHeaderBytes = 4 + 2 + 1 + 4;

} // namespace XlsHelperProtocol
