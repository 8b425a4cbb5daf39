#pragma once

#include "platform/office/XlsxReader.h"

#include <QList>
#include <QString>

#include <functional>

namespace ImportKinds {
struct KindInfo;
}

// The two passes of the Excel import over the rows of one sheet: the first
// tests every cell against what its column can store, before anything is
// written; the second stores the rows in one transaction, so a failure leaves
// nothing of the workbook behind.
namespace ImportStore {

// What the importing operator may write.
struct Operator {
    QString account;
    bool isManager = false;
    QString deptId; // "-1" every department, "0" own rows only, else a department id
    bool mayApprove = false;
};

// The logged-in operator; reads the approval right.
Operator CurrentOperator();

enum class Outcome {
    Stored,
    CellRejected, // the first pass found a cell that does not fit; nothing written
    Failed, // reading or storing failed; nothing written
};

struct Result {
    Outcome outcome = Outcome::Stored;
    // The first pass's message, or the failure's description with its row and column.
    QString message;
    QList<int> skippedRows; // rows whose number already existed
    int storedRows = 0;
};

// Imports the data rows (row 2 down to the first empty cell in column 1).
// `yield` is called now and then so the window can repaint.
Result Run(const ImportKinds::KindInfo &kind, const XlsxReader::CellTable &sheet,
    const Operator &importer, const std::function<void()> &yield = {});

// The texts of the report.
QString NumberMessage(int row, int col);
QString DateMessage(int row, int col);
QString FailureMessage(const QString &description, int row, int col);
QString SkippedMessage(const ImportKinds::KindInfo &kind, const QList<int> &rows);
inline constexpr char16_t DoneText[] = u"导入成功,请刷新。";

} // namespace ImportStore
