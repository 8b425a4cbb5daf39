#pragma once

#include "platform/db/SqlFilter.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What the customer list and its dialogs do to the stored rows, apart from
// the windows that offer the commands. Each routine that writes tests its
// permission item inside its transaction and throws Pub_Common::Refusal,
// writing nothing, for an operator without it.
namespace CustomerCommands {

struct DeleteOutcome {
    QList<qint64> deleted;
    QList<qint64> kept; // named by a contract as party A or B
};

// Deletes the customers of `ids` that no contract names, with their documents
// and contact records, in one transaction: a failure throws and leaves every
// customer whole. An operator without the delete item gets
// Pub_Common::Refusal thrown and nothing deleted.
DeleteOutcome DeleteCustomers(const QList<qint64> &ids);

// The message after a delete that kept customers; empty when none was kept.
QString KeptReport(const DeleteOutcome &outcome);

// The columns of one T_Customer row as the customer dialog shows them.
struct CustomerRecord {
    qint32 classId = 0;
    qint32 ssbm = 0;
    qint32 customerXZ = 0;
    QString name, address, shortName, tel, fax, person, zip, email, webUrl, bank, account,
        taxNumber, memo;
    bool outOfUse = false;
};

// The row, or none when it is gone. NULL texts come back empty.
std::optional<CustomerRecord> ReadCustomer(qint64 id);

// Adds the record with a new GUID and returns its id; AddTime and ADDREN are
// the save's time and operator.
qint64 AddCustomer(const CustomerRecord &record);
// Writes the record over the row; false when the row is gone.
bool UpdateCustomer(qint64 id, const CustomerRecord &record);

// The condition of the advanced search: in use only unless includeStopped,
// the operator's row visibility, and with a column the column (or the name of
// its category, department or customer type) containing the cleaned text.
// A column that is not one of T_Customer's throws.
SqlFilter SearchFilter(
    bool includeStopped, const std::optional<QString> &column, const QString &text);

// The search text without commas, apostrophes, full stops, percent signs and blanks.
QString CleanSearchText(const QString &text);

// One contact record of T_CustomerJL.
struct ContactRecord {
    qint32 style = 0; // JLStyle
    QString content; // as typed
    qint32 importance = 0; // JLZYD, 0 for none
    std::optional<QDate> reminder; // DayTx when the reminder is set
    QString person; // addren
    QDate contactDate; // AddTime
};

std::optional<ContactRecord> ReadContact(qint64 id);
qint64 AddContact(qint64 customerId, const ContactRecord &record);
// False when the record is gone.
bool UpdateContact(qint64 id, const ContactRecord &record);
void DeleteContacts(const QList<qint64> &ids);

} // namespace CustomerCommands
