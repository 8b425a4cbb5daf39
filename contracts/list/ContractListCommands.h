#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class VSFlexGrid;

// What the contract list's command toolbar does to whole contracts, apart
// from the window that offers the buttons.
namespace ContractListCommands {

// The ids of the selected rows, from the smaller to the larger of the current
// row and the selection end; empty when the selection is not usable (no row
// below the "ID" header, or an empty id cell in the current row). Cells that
// are not whole numbers, the header row among them, are never taken as ids.
QList<qint64> SelectedIds(const VSFlexGrid *grid);

struct DeleteOutcome {
    QList<qint64> deleted;
};

// Each routine below tests its permission item inside its transaction and
// throws Pub_Common::Refusal, writing nothing, for an operator without it.

// Deletes the contracts of `ids` that are neither approved nor archived, with
// their plan lines, execution records, reminders, change entries, goods lines,
// deliveries with their goods and their documents, in one transaction: a
// failure throws and leaves every contract whole.
DeleteOutcome DeleteContracts(const QList<qint64> &ids);

struct ArchiveOutcome {
    QStringList archived; // contract numbers
    QStringList unarchived;
    QStringList notArchivable; // not approved or not completed
};

// Archives the contracts of `ids` that are approved and completed and takes
// archived ones out of the archive, in one transaction.
ArchiveOutcome ArchiveContracts(const QList<qint64> &ids);

// The message that ends an archive command.
QString ArchiveReport(const ArchiveOutcome &outcome);

} // namespace ContractListCommands
