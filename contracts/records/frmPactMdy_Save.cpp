// The OK button of the contract dialog: checks, numbering, insert, update and
// the change rows of a modification.
#include "contracts/records/frmPactMdy.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/CategoryTree.h"
#include "core/common/Numbering.h"
#include "core/common/Purview.h"
#include "core/common/UniCaption.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Desktop.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtNumeric>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString DuplicateText = u"合同编号不能重复。"_s;

// The dynamic property Tag carries what a box stands for: the id of the chosen record in a lookup
// box, or "1" in Text1 while it holds a numbering template. A property that was never set reads as
// empty text.
QString tagOf(const QWidget *box)
{
    return box->property("Tag").toString();
}

qint32 tagId(const QWidget *box)
{
    return tagOf(box).trimmed().toInt();
}

// The value of a box that must hold a number; none for anything else.
std::optional<double> numberOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !qIsFinite(value))
        return std::nullopt;
    return value;
}

// Text bound as typed: a name that looks like a date stays as the operator wrote it.
QVariant text(const QString &value)
{
    return Database::verbatim(value);
}

QString storedText(const QSqlRecord &row, const QString &column)
{
    return row.value(column).toString();
}

qint32 storedId(const QSqlRecord &row, const QString &column)
{
    return row.value(column).toInt();
}

// Amounts in whole cents and custom numbers in ten-thousandths, as the columns keep them.
qint64 scaled(double value, int factor)
{
    // Rounding instead of truncating absorbs binary fractions: 99.99 * 100 may come out just under
    // 9999 and still gives 9999.
    return qRound64(value * factor);
}

// True when the database refused a second contract with the same number
// through its unique index (another workstation inserted it first).
bool isDuplicateNumber(const DbError &e)
{
    // One form of the message names the index, the other the table and column, so either text
    // counts. If the index or the column is renamed, these texts must follow, or a duplicate
    // surfaces as a general database error.
    return e.message().contains(u"UX_Contract_Bh"_s, Qt::CaseInsensitive)
        || e.message().contains(u"T_Contract.Bh"_s, Qt::CaseInsensitive);
}

// Looks for other contracts with this number. saveModify passes its own ID, so a contract that
// keeps its number does not clash with itself; saveNew passes 0 because its row has no ID yet.
// Call it inside the transaction that stores the number.
bool numberTaken(const QString &bh, qint64 exceptId)
{
    return gConn
               .scalar(u"SELECT count(*) FROM T_Contract"_s + gConn.dialect().lockHint()
                       + u" WHERE Bh=? AND ID<>?"_s,
                   {text(bh), exceptId})
               .toInt()
        > 0;
}

} // namespace

void frmPactMdy::refuse(const QString &message, QWidget *focus)
{
    MsgBox(message, vbInformation | vbOKOnly, gSysTitle);
    // An emptied number box that was locked for a template must take a number again.
    if (focus == Text1 && !Text1->isEnabled()) {
        Text1->setEnabled(true);
        // With the tag at 0 the next save takes the text as typed and does not send it through
        // ExpandNumber.
        Text1->setProperty("Tag", u"0"_s);
    }
    focus->setFocus();
}

// Stops at the first failing box, so one click gives one message. Both saves rely on a true
// result: they dereference numberOf(Text13) without testing it again. The project box is not
// tested because Command2_Click accepts it empty.
bool frmPactMdy::checkEntries()
{
    // A lookup box counts as filled only with both a name and an id in its tag; a name without an
    // id would be stored as id 0.
    const auto noChoice
        = [](const QLineEdit *box) { return box->text().isEmpty() || tagOf(box).isEmpty(); };
    const auto noItem = [](const ComboBox *list) {
        return list->currentIndex() < 0 || list->currentText().isEmpty();
    };
    if (Text1->text().trimmed().isEmpty())
        refuse(u"请填写合同编号。"_s, Text1);
    else if (Text4->text().trimmed().isEmpty())
        refuse(u"请填写合同名称。"_s, Text4);
    else if (noChoice(Text2))
        refuse(u"请选择合同分类。"_s, Text2);
    else if (noItem(Combo1))
        refuse(u"请选择业务员。"_s, Combo1);
    else if (!numberOf(Text13->text()))
        refuse(u"合同金额必须为数值型。"_s, Text13);
    else if (noItem(Combo4))
        refuse(u"请选择币种。"_s, Combo4);
    else if (noChoice(Text10))
        refuse(u"请选择合同所属部门。"_s, Text10);
    else if (noChoice(Text16))
        refuse(u"请选择甲方单位。"_s, Text16);
    else if (noChoice(Text12))
        refuse(u"请选择乙方单位。"_s, Text12);
    else if (noItem(Combo2))
        refuse(u"请选择合同收付类型。"_s, Combo2);
    else
        return true;
    return false;
}

void frmPactMdy::Command2_Click()
{
    if (!checkEntries())
        return;
    // The project is optional. With no name in the box, an id left from an earlier choice is
    // replaced by 0, so XmID cannot point at a project the operator no longer sees.
    if (Text8->text().isEmpty() || tagOf(Text8).isEmpty())
        Text8->setProperty("Tag", u"0"_s);
    if (Tag == u"Add"_s)
        saveNew();
    else if (Tag == u"Mdy"_s)
        saveModify();
}

// Turns a numbering template into a number for saveNew. It fills the two placeholders known here
// and hands the rest, with the category id, to MakeNumber, whose complaint comes back through
// failure. With a project Bh of P7, {xmxxcode}-01 is passed on as P7-01; if no row matches, the
// placeholder stays in the text.
QString frmPactMdy::ExpandNumber(const QString &number, QString *failure) const
{
    QString expanded = number;
    // The project's number and the department's code; the rest is the numbering routine's.
    if (expanded.contains(u"{xmxxcode}"_s)) {
        QSqlQuery q = gConn.query(u"SELECT Bh FROM T_Project WHERE ID=?"_s, {tagId(Text8)});
        if (q.next())
            expanded.replace(u"{xmxxcode}"_s, q.value(0).toString());
    }
    if (expanded.contains(u"{bmcode}"_s)) {
        QSqlQuery q
            = gConn.query(u"SELECT MemoValue FROM T_PactDeptKind WHERE ID=?"_s, {tagId(Text10)});
        if (q.next())
            expanded.replace(u"{bmcode}"_s, q.value(0).toString());
    }
    return Pub_Common::MakeNumber(0, expanded, tagId(Text2), failure);
}

// Keeps a stored time of day that the picker's date does not carry. A loaded 5 March 14:30 comes
// back whole while the picker is on 5 March; moved to 6 March it becomes 6 March 00:00. The UPDATE
// and PrepareChanges both use this, so the row and its change entries agree.
QDateTime frmPactMdy::pickerValue(const DatePicker *picker) const
{
    const QDateTime loaded = m_loaded.value(picker);
    if (loaded.isValid() && loaded.date() == picker->date())
        return loaded;
    return picker->date().startOfDay();
}

// Works in three stages: remember what was typed, do the database work inside RunCommand, then
// report the outcome. The messages for each outcome wait until the lambda has ended, so they do
// not hold the transaction open while the operator reads.
void frmPactMdy::saveNew()
{
    const bool fromTemplate = tagOf(Text1) == u"1"_s;
    const QString typed = Text1->text();
    enum class Outcome { Saved, Duplicate, Empty, Template } outcome = Outcome::Saved;
    QString failure;
    qint64 newId = 0;
    const bool ran = RunCommand([&] {
        // The number is tested and taken under one lock, so two workstations
        // saving at once cannot both store it.
        Transaction transaction(gConn);
        Pub_Common::RequirePurview(18);
        QString bh = fromTemplate ? ExpandNumber(typed, &failure) : typed;
        if (!failure.isEmpty()) {
            outcome = Outcome::Template;
            return;
        }
        bh = bh.trimmed();
        if (bh.isEmpty()) {
            outcome = Outcome::Empty;
            return;
        }
        if (numberTaken(bh, 0)) {
            outcome = Outcome::Duplicate;
            return;
        }
        const QDate today = Now().date();
        // The amount is rounded to cents before it is stored: 1234.567 becomes 123457 and then
        // 1234.57. An unreadable custom number, in contrast, is stored as 0 and does not stop the
        // save.
        const double amount = scaled(*numberOf(Text13->text()), 100) / 100.0;
        const auto custom
            = [](const QLineEdit *box) { return numberOf(box->text()).value_or(0.0); };
        try {
            // Names and values are matched by position, so a new column needs the same place in
            // both lists. F1 to F5 come from Text11, 14, 15, 17 and 18, and D1 to D3 from
            // DTPicker1, 2 and 6; saveModify and PrepareChanges must keep the same pairing.
            newId = gConn.insert(u"T_Contract"_s,
                {u"Bh"_s, u"ClassID"_s, u"MC"_s, u"XmID"_s, u"YWY"_s, u"ZJE"_s, u"PZ"_s, u"QDRQ"_s,
                    u"KSRQ"_s, u"JSRQ"_s, u"SSBM"_s, u"JFKHID"_s, u"YFKHID"_s, u"QDDZ"_s,
                    u"JFFZR"_s, u"YFFZR"_s, u"SFLX"_s, u"HTZYNR"_s, u"HTYCMS"_s, u"HTBZXX"_s,
                    u"F1"_s, u"F2"_s, u"F3"_s, u"F4"_s, u"F5"_s, u"S1"_s, u"S2"_s, u"S3"_s, u"D1"_s,
                    u"D2"_s, u"D3"_s, u"HTZT"_s, u"ISSP"_s, u"ISGD"_s, u"ADDREN"_s, u"ADDTIME"_s,
                    u"GUID"_s},
                {text(bh), tagId(Text2), text(Text4->text().trimmed()), tagId(Text8),
                    Combo1->selectedItemData(), amount, Combo4->selectedItemData(),
                    DTPicker3->date(), DTPicker4->date(), DTPicker5->date(), tagId(Text10),
                    tagId(Text16), tagId(Text12), text(Text22->text().trimmed()),
                    text(Text7->text().trimmed()), text(Text9->text().trimmed()),
                    Combo2->selectedItemData(), text(Text3->toPlainText()),
                    text(Text5->toPlainText()), text(Text6->toPlainText()),
                    text(Text11->text().trimmed()), text(Text14->text().trimmed()),
                    text(Text15->text().trimmed()), text(Text17->text().trimmed()),
                    text(Text18->text().trimmed()), custom(Text19), custom(Text20), custom(Text21),
                    DTPicker1->date(), DTPicker2->date(), DTPicker6->date(), 116, 0, 0,
                    text(gUserAccount), today, text(modUniCaption::NewGuidString())});
        } catch (const DbError &e) {
            if (!isDuplicateNumber(e))
                throw;
            outcome = Outcome::Duplicate;
            return;
        }
        transaction.commit();
        outcome = Outcome::Saved;
    });
    // outcome starts as Saved, so it means nothing unless the command ran to its end; without this
    // test a failed save would be reported as done.
    if (!ran)
        return;
    switch (outcome) {
    case Outcome::Template:
        MsgBox(failure, vbCritical | vbOKOnly, gSysTitle);
        return;
    case Outcome::Empty:
        refuse(u"请填写合同编号。"_s, Text1);
        return;
    case Outcome::Duplicate:
        MsgBox(DuplicateText, vbCritical | vbOKOnly, gSysTitle);
        return;
    case Outcome::Saved:
        break;
    }
    MsgBox(u"新增成功(请刷新)。"_s, vbOKOnly, gSysTitle);
    emit saved(newId, true);
    if (Check2->isChecked())
        clearForNext();
    else
        accept();
}

// Prepares the dialog for another contract. The category in Text2, the address in Text22 and the
// currency in Combo4 are not in the lists below and so carry over.
void frmPactMdy::clearForNext()
{
    // A template stays for the next contract, so the number box is never left
    // empty and locked.
    if (tagOf(Text1) != u"1"_s)
        Text1->clear();
    for (QLineEdit *box : {Text4, Text8, Text13, Text10, Text16, Text12, Text7, Text9, Text11,
             Text14, Text15, Text17, Text18, Text19, Text20, Text21})
        box->clear();
    // The ids must go with the names, or a name entered later could be saved under the previous
    // contract's record.
    for (QLineEdit *box : {Text8, Text10, Text16, Text12})
        box->setProperty("Tag", QString());
    for (QPlainTextEdit *box : {Text3, Text5, Text6})
        box->clear();
    for (ComboBox *list : {Combo1, Combo2})
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    const QDate today = Now().date();
    for (DatePicker *p : {DTPicker3, DTPicker4, DTPicker5, DTPicker1, DTPicker2, DTPicker6})
        p->setDate(today);
    Text4->setFocus();
}

// Updates the contract named by SaveID. The old row is read before the UPDATE because it supplies
// the before texts of the change rows, and those rows are written before commit() so that both are
// kept or neither is.
void frmPactMdy::saveModify()
{
    const qint64 id = SaveID->text().toLongLong();
    const QString bh = Text1->text().trimmed();
    enum class Outcome { Saved, Duplicate, Gone } outcome = Outcome::Saved;
    const bool ran = RunCommand([&] {
        // The update and its change rows are one change.
        Transaction transaction(gConn);
        Pub_Common::RequirePurview(16);
        if (numberTaken(bh, id)) {
            outcome = Outcome::Duplicate;
            return;
        }
        QSqlQuery q = gConn.query(
            u"SELECT * FROM T_Contract"_s + gConn.dialect().lockHint() + u" WHERE ID=?"_s, {id});
        if (!q.next()) {
            outcome = Outcome::Gone;
            return;
        }
        // record() gives a copy, so the values outlive the query, which is released next to free
        // its result before further statements use the connection.
        const QSqlRecord stored = q.record();
        q = QSqlQuery();
        // An approved contract is changed only by those who may approve.
        if (stored.value(u"ISSP"_s).toInt() == 1)
            Pub_Common::RequirePurview(15);
        const QList<ContractChange> changes = PrepareChanges(stored);
        const auto custom
            = [](const QLineEdit *box) { return numberOf(box->text()).value_or(0.0); };
        try {
            // Values match the columns by position, with the id last for the WHERE. Approval,
            // archive and creation columns are not listed and keep what they hold. Dates go
            // through pickerValue, unlike in saveNew, to keep a stored time of day.
            gConn.execute(u"UPDATE T_Contract SET Bh=?, ClassID=?, MC=?, XmID=?, YWY=?, ZJE=?, "
                          u"PZ=?, QDRQ=?, KSRQ=?, JSRQ=?, SSBM=?, JFKHID=?, YFKHID=?, QDDZ=?, "
                          u"JFFZR=?, YFFZR=?, SFLX=?, HTZYNR=?, HTYCMS=?, HTBZXX=?, F1=?, F2=?, "
                          u"F3=?, F4=?, F5=?, S1=?, S2=?, S3=?, D1=?, D2=?, D3=? WHERE ID=?"_s,
                {text(bh), tagId(Text2), text(Text4->text().trimmed()), tagId(Text8),
                    Combo1->selectedItemData(), scaled(*numberOf(Text13->text()), 100) / 100.0,
                    Combo4->selectedItemData(), pickerValue(DTPicker3), pickerValue(DTPicker4),
                    pickerValue(DTPicker5), tagId(Text10), tagId(Text16), tagId(Text12),
                    text(Text22->text().trimmed()), text(Text7->text().trimmed()),
                    text(Text9->text().trimmed()), Combo2->selectedItemData(),
                    text(Text3->toPlainText()), text(Text5->toPlainText()),
                    text(Text6->toPlainText()), text(Text11->text().trimmed()),
                    text(Text14->text().trimmed()), text(Text15->text().trimmed()),
                    text(Text17->text().trimmed()), text(Text18->text().trimmed()), custom(Text19),
                    custom(Text20), custom(Text21), pickerValue(DTPicker1), pickerValue(DTPicker2),
                    pickerValue(DTPicker6), id});
        } catch (const DbError &e) {
            if (!isDuplicateNumber(e))
                throw;
            outcome = Outcome::Duplicate;
            return;
        }
        // The list is worked out in either case but stored only when Check1 is ticked.
        if (Check1->isChecked())
            ContractChangeLog::Insert(id, changes, gUserAccount);
        transaction.commit();
        outcome = Outcome::Saved;
    });
    if (!ran)
        return;
    switch (outcome) {
    case Outcome::Duplicate:
        MsgBox(DuplicateText, vbCritical | vbOKOnly, gSysTitle);
        Text1->setFocus();
        return;
    case Outcome::Gone:
        return;
    case Outcome::Saved:
        break;
    }
    MsgBox(u"修改成功(请刷新)。"_s, vbOKOnly, gSysTitle);
    emit saved(id, false);
    accept();
}

// Compares the stored row with the boxes and returns one entry per difference found, in the order
// of the calls below. It writes nothing itself; saveModify decides whether the entries are stored.
QList<ContractChange> frmPactMdy::PrepareChanges(const QSqlRecord &stored) const
{
    QList<ContractChange> rows;
    const auto add = [&rows](const QString &label, const QString &before, const QString &after) {
        rows.append({label, before, after});
    };
    // A stored NULL reads as empty text, as no record (id 0) and as 0; filling
    // it is a change like any other.
    const auto textField = [&](const QString &label, const QString &column, const QString &compared,
                               const QString &after) {
        // compared decides whether there is a change, while after is only what the entry shows.
        // That lets a trimmed text be compared and the box still be shown as it stands.
        const QString before = storedText(stored, column);
        if (before != compared)
            add(label, before, after);
    };
    const auto idField = [&](const QString &label, const QString &column, qint32 chosen,
                             const std::function<QString(qint32)> &name, const QString &after) {
        // Ids are compared, not names, so a record that was merely renamed does not count as a
        // change. For id 0 the before text is left empty without a lookup.
        const qint32 before = storedId(stored, column);
        if (before != chosen)
            add(label, before == 0 ? QString() : name(before), after);
    };
    const auto dateField = [&](const QString &label, const QString &column, const DatePicker *p) {
        const QDateTime before = Database::toDateTime(stored.value(column));
        const QDateTime after = pickerValue(p);
        // A column without a valid date gives an entry even if the picker was not touched, since
        // the save fills it with the picker's date.
        if (!before.isValid() || before != after)
            add(label, ContractChangeLog::DateText(before), ContractChangeLog::DateText(after));
    };
    const auto dictName = [](qint32 id) { return Pub_Common::GetMC(id, u"T_DataDictionary"_s); };
    const auto customLabel
        = [](qint32 row) { return Pub_Common::GetMC(row, u"T_DataDictionary"_s); };

    textField(u"合同编号"_s, u"Bh"_s, Text1->text().trimmed(), Text1->text().trimmed());
    textField(u"合同名称"_s, u"MC"_s, Text4->text().trimmed(), Text4->text().trimmed());
    idField(
        u"项目名称"_s, u"XmID"_s, tagId(Text8),
        [](qint32 id) { return Pub_Common::GetFieldByID(id, u"T_Project"_s, u"XMMC"_s); },
        Text8->text().trimmed());
    idField(u"业务员"_s, u"YWY"_s, qint32(Combo1->selectedItemData()), dictName,
        Combo1->currentText().trimmed());
    {
        const QVariant before = stored.value(u"ZJE"_s);
        // Compared in cents: a stored 100 and a typed 100.00 are both 10000 and give no entry,
        // while 100.01 is 10001 and does.
        const qint64 chosen = scaled(numberOf(Text13->text()).value_or(0.0), 100);
        if (scaled(before.toDouble(), 100) != chosen)
            add(u"总金额"_s, ContractChangeLog::NumberText(before), Text13->text());
    }
    idField(
        u"币种"_s, u"PZ"_s, qint32(Combo4->selectedItemData()), dictName, Combo4->currentText());
    dateField(u"签定日期"_s, u"QDRQ"_s, DTPicker3);
    dateField(u"开始日期"_s, u"KSRQ"_s, DTPicker4);
    dateField(u"结束日期"_s, u"JSRQ"_s, DTPicker5);
    idField(
        u"所属部门"_s, u"SSBM"_s, tagId(Text10),
        [](qint32 id) { return Pub_Common::GetClassPath(id, u"T_PactDeptKind"_s); },
        Text10->text());
    const auto customerName = [](qint32 id) {
        return Pub_Common::GetFieldByID(id, u"T_Customer"_s, u"Customer_Name"_s);
    };
    idField(u"甲方单位"_s, u"JFKHID"_s, tagId(Text16), customerName, Text16->text());
    idField(u"乙方单位"_s, u"YFKHID"_s, tagId(Text12), customerName, Text12->text());
    textField(u"甲方负责人"_s, u"JFFZR"_s, Text7->text().trimmed(), Text7->text());
    textField(u"乙方负责人"_s, u"YFFZR"_s, Text9->text().trimmed(), Text9->text());
    idField(u"收付类型"_s, u"SFLX"_s, qint32(Combo2->selectedItemData()), dictName,
        Combo2->currentText());
    textField(u"合同主要内容"_s, u"HTZYNR"_s, Text3->toPlainText().trimmed(), Text3->toPlainText());
    textField(u"合同异常描述"_s, u"HTYCMS"_s, Text5->toPlainText().trimmed(), Text5->toPlainText());
    textField(u"合同备注信息"_s, u"HTBZXX"_s, Text6->toPlainText().trimmed(), Text6->toPlainText());
    const QLineEdit *texts[] = {Text11, Text14, Text15, Text17, Text18};
    // Labels of the custom fields are looked up by fixed dictionary ids: F1 to F5 use 90 to 94, S1
    // to S3 use 95 to 97, D1 to D3 use 98 to 100. For i = 2 this reads label 92, column F3 and
    // Text15.
    for (int i = 0; i < 5; ++i)
        textField(customLabel(90 + i), u"F"_s + QString::number(i + 1), texts[i]->text().trimmed(),
            texts[i]->text());
    const QLineEdit *numbers[] = {Text19, Text20, Text21};
    for (int i = 0; i < 3; ++i) {
        // Letters store 0 and are not a change of their own.
        const std::optional<double> chosen = numberOf(numbers[i]->text());
        if (!chosen)
            continue;
        const QVariant before = stored.value(u"S"_s + QString::number(i + 1));
        // Four decimals decide: a stored 1.5 and a typed 1.50001 both give 15000 and no entry,
        // while 1.5001 gives 15001.
        if (scaled(before.toDouble(), 10000) != scaled(*chosen, 10000))
            add(customLabel(95 + i), ContractChangeLog::NumberText(before), numbers[i]->text());
    }
    const DatePicker *dates[] = {DTPicker1, DTPicker2, DTPicker6};
    for (int i = 0; i < 3; ++i)
        dateField(customLabel(98 + i), u"D"_s + QString::number(i + 1), dates[i]);
    // The address is stored trimmed, so only a change of what is stored is one.
    textField(u"签定地址"_s, u"QDDZ"_s, Text22->text().trimmed(), Text22->text());
    return rows;
}
