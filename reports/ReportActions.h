#pragma once

#include <QtGlobal>

#include <optional>

class VSFlexGrid;

// The record commands of a report window, without widgets: which record the
// current grid row lists, and the approval flag of payment plan lines (that
// of deliveries is Deliveries'). An approval writes only a record that is
// still as it was read, so a change by another workstation in between is
// never overwritten.
namespace ReportActions {

// The record id in column 0 of the current row; none when the grid has no
// data row, column 0 is not headed "ID" (a grouped grid) or the cell holds no
// whole number (a heading row of the grouping).
std::optional<qint64> SelectedRecordID(const VSFlexGrid &grid);

// A payment plan line as the approval command read it.
struct PaymentLine {
    qint64 id = 0;
    qint64 contractID = 0;
    int issp = 0;
    std::optional<qint64> dueCents;
    std::optional<qint64> settledCents;

    bool approved() const { return issp != 0; }
    // An empty settled amount never equals the due amount.
    bool amountsEqual() const { return settledCents && dueCents == settledCents; }
};

// False when the line is gone.
bool ReadPaymentLine(qint64 id, PaymentLine *line);
// Approves or withdraws the approval of the line, as long as its flag and both
// amounts are what was read; false when nothing was written. Throws
// Pub_Common::Refusal, writing nothing, for an operator without the item.
bool SetPaymentLineApproval(const PaymentLine &seen, bool approve);

} // namespace ReportActions
