/*
 * Implements the record handling that list windows and record dialogs share: permission tests,
 * deletion, printing, record numbers, field checks and numeric input. Database work started by a
 * command runs inside RunCommand, whose false result makes the helper stop. Deletion goes from the
 * selection through a question to DeleteUnused, which does all its work in one transaction. The
 * number helpers work together through the box's "Tag" property: PresetNumberBox sets it and
 * NumberToSave reads it to decide whether the text is still a template.
 */
#include "projects/RecordListCommon.h"

#include "contracts/list/ContractListCommands.h"
#include "contracts/list/frame/ListFrame.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/Numbering.h"
#include "core/common/Purview.h"
#include "core/print/frmVSPrintReport.h"
#include "documents/store/DocumentStore.h"
#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VSFlexGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Keeps every statement well below the engines' limits on bound values.
constexpr qsizetype IdsPerStatement = 500;

template <class T> QVariantList bindsOf(const QList<T> &values)
{
    QVariantList binds;
    for (const T &v : values)
        binds << QVariant::fromValue(v);
    return binds;
}

} // namespace

namespace RecordList {

bool Granted(qint32 item)
{
    bool allowed = false;
    // A failed read returns false from RunCommand, and allowed starts as false, so only a
    // completed test with a positive answer grants.
    return RunCommand([&] { allowed = Pub_Common::CheckPurview(item); }) && allowed;
}

DeleteOutcome DeleteUnused(
    const QString &table, const QList<qint64> &ids, const QString &usedTerm, qint32 purview)
{
    DeleteOutcome outcome;
    Transaction transaction(gConn);
    // A refusal throws here, before any row is read, and leaves the transaction without a commit.
    Pub_Common::RequirePurview(purview);
    // The deletable rows are taken once, under the lock; every statement
    // below works on exactly these.
    QList<qint64> deletable;
    QStringList guids;
    // 1200 ids are read in parts of 500, 500 and 200; mid() shortens the last part by itself.
    for (qsizetype from = 0; from < ids.size(); from += IdsPerStatement) {
        const QList<qint64> part = ids.mid(from, IdsPerStatement);
        QSqlQuery q = gConn.query(u"SELECT ID, GUID, CASE WHEN "_s + usedTerm
                + u" THEN 1 ELSE 0 END FROM "_s + table + gConn.dialect().lockHint() + u" WHERE "_s
                + SqlDialect::inList(u"ID"_s, part.size()),
            bindsOf(part));
        // An id whose row no longer exists returns nothing here and is counted neither as kept nor
        // as deleted.
        while (q.next()) {
            if (q.value(2).toInt() != 0) {
                ++outcome.kept;
                continue;
            }
            deletable << q.value(0).toLongLong();
            // An empty owner key would take documents that belong to no record.
            const QString guid = q.value(1).toString().trimmed();
            if (!guid.isEmpty())
                guids << guid;
        }
    }
    // Runs before the rows go and inside the open transaction, so an exception here also skips the
    // row deletion and the commit.
    DocumentStore::DeleteDocumentsOf(guids);
    for (qsizetype from = 0; from < deletable.size(); from += IdsPerStatement) {
        const QList<qint64> part = deletable.mid(from, IdsPerStatement);
        outcome.deleted += gConn.execute(
            u"DELETE FROM "_s + table + u" WHERE "_s + SqlDialect::inList(u"ID"_s, part.size()),
            bindsOf(part));
    }
    // Reached only when every part succeeded; any exception before this point leaves without
    // committing.
    transaction.commit();
    return outcome;
}

void DeleteSelected(ListFrame &frame, qint32 purview, bool permissionFirst, const QString &table,
    const QString &usedTerm, const QString &keptText, const std::function<void()> &refresh)
{
    if (permissionFirst && !Granted(purview))
        return;
    // An empty selection ends the command without a message; with permissionFirst a refusal would
    // already have been shown.
    const QList<qint64> ids = ContractListCommands::SelectedIds(frame.grid());
    if (ids.isEmpty())
        return;
    if (!permissionFirst && !Granted(purview))
        return;
    if (MsgBox(u"确定删除此记录吗?"_s, vbYesNo | vbQuestion, gSysTitle) != vbYes)
        return;
    DeleteOutcome outcome;
    // The permission is tested again inside DeleteUnused, since it can change while the question
    // is open. On failure the list is not refreshed.
    if (!RunCommand([&] { outcome = DeleteUnused(table, ids, usedTerm, purview); }))
        return;
    // The first arg() fills "%1" and the second "%2": of 5 selected rows with 2 in use, the text
    // gets 3 and 2. When all rows were deleted there is no message.
    if (outcome.kept > 0)
        MsgBox(
            keptText.arg(outcome.deleted).arg(outcome.kept), vbInformation | vbOKOnly, gSysTitle);
    refresh();
}

void PrintGrid(VSFlexGrid *grid, const QString &title1, const QString &title2)
{
    // A missing grid or one with only its header goes straight to the report, because the steps
    // below dereference the grid and change its fixed rows.
    if (!grid || grid->Rows() < 2) {
        frmVSPrintReport::PrintGrid(grid, title1, title2, Now().date(), 1);
        return;
    }
    // The preview prints the header as an ordinary first row.
    const int fixed = grid->FixedRows();
    grid->setFixedRows(0);
    frmVSPrintReport::PrintGrid(grid, title1, title2, Now().date(), 1);
    grid->setFixedRows(fixed);
}

void CloseWindow(QWidget *window)
{
    // qobject_cast gives null for a missing parent too, so a window without a subwindow is deleted
    // directly. deleteLater waits for the event loop, which lets the toolbar click that led here
    // return first.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->deleteLater();
}

QString CleanSearchText(const QString &text)
{
    QString clean = text;
    // "HT-2024.017, 50%" becomes "HT-202401750". Only the plain space is removed below; tabs and
    // full-width blanks stay.
    for (QChar c : {u',', u'\'', u'.', u'%'})
        clean.remove(c);
    clean.remove(u' ');
    return clean;
}

NumberRuleRow ReadNumberRule(const QString &ruleName)
{
    NumberRuleRow row;
    const QVariant memo = gConn.scalar(
        u"SELECT MemoValue FROM T_DataDictionary WHERE MC=? ORDER BY ID"_s, {ruleName});
    // The returned row then has found and on both false, which lets AutoNumber tell a missing rule
    // from one that is switched off.
    if (!memo.isValid())
        return row;
    const Pub_Common::NumberRule rule = Pub_Common::ParseNumberRule(memo.toString());
    row.found = true;
    row.on = rule.on;
    row.numberTemplate = rule.numberTemplate;
    return row;
}

void PresetNumberBox(QLineEdit *box, const QString &ruleName)
{
    // The box is reset first, so a rule that is off or missing leaves nothing of an earlier preset
    // behind.
    box->clear();
    box->setEnabled(true);
    box->setProperty("Tag", u"0"_s);
    const NumberRuleRow rule = ReadNumberRule(ruleName);
    if (!rule.on)
        return;
    box->setText(rule.numberTemplate);
    box->setProperty("Tag", u"1"_s);
    // Disabled so that the template cannot be edited before NumberToSave expands it; PassChecks
    // allows for a disabled box.
    box->setEnabled(false);
}

void AutoNumber(QLineEdit *box, int kind, const QString &ruleName, qint32 classId)
{
    // 0 is what CategoryOfKey gives for the top node or an unreadable key, so it stands for "no
    // category chosen".
    if (classId == 0) {
        MsgBox(u"自动生成编号需要先选择好信息所属分类。"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    RunCommand([&] {
        const NumberRuleRow rule = ReadNumberRule(ruleName);
        if (!rule.found)
            return;
        if (!rule.on) {
            MsgBox(u"暂未开启自动编号。请在设置》参数》编号设置中进行修改"_s, vbCritical | vbOKOnly,
                gSysTitle);
            return;
        }
        QString failure;
        const QString number = Pub_Common::MakeNumber(kind, rule.numberTemplate, classId, &failure);
        // The reason comes back as text rather than as an exception; the box keeps its content in
        // that case.
        if (!failure.isEmpty()) {
            MsgBox(failure, vbCritical | vbOKOnly, gSysTitle);
            return;
        }
        box->setText(number);
    });
}

std::optional<QString> NumberToSave(QLineEdit *box, int kind, qint32 classId)
{
    // A typed number is returned as it is, even when empty. An empty string is therefore a result,
    // while nullopt means that the save has to stop.
    if (box->property("Tag").toString() != u"1"_s)
        return box->text().trimmed();
    QString failure;
    const QString number = Pub_Common::MakeNumber(kind, box->text(), classId, &failure);
    if (!failure.isEmpty()) {
        MsgBox(failure, vbCritical | vbOKOnly, gSysTitle);
        return std::nullopt;
    }
    return number.trimmed();
}

bool PassChecks(std::initializer_list<FieldCheck> checks)
{
    // The caller has evaluated all conditions before this loop starts, so a later condition must
    // not rely on an earlier one having passed. The order of the list decides which message is
    // shown.
    for (const FieldCheck &c : checks) {
        if (!c.failed)
            continue;
        MsgBox(QString::fromUtf16(c.message), vbQuestion | vbOKOnly, gSysTitle);
        // A disabled control, such as a preset number box, cannot take the focus.
        if (c.focus->isEnabled())
            c.focus->setFocus();
        return false;
    }
    return true;
}

bool NumberTaken(
    const QString &table, const QString &number, qint64 exceptId, const QString &refusal)
{
    // Excluding exceptId lets a record be saved again with its own number.
    if (gConn
            .scalar(
                u"SELECT COUNT(*) FROM "_s + table + u" WHERE Bh=? AND ID<>?"_s, {number, exceptId})
            .toInt()
        == 0)
        return false;
    MsgBox(refusal, vbCritical | vbOKOnly, gSysTitle);
    return true;
}

qint32 CategoryOfKey(const QString &key)
{
    if (!key.startsWith(u"Child"_s))
        return 0;
    bool ok = false;
    // Skips the five letters of "Child": "Child12" gives 12, while "Child12a" fails to convert and
    // gives 0.
    const qint32 id = key.mid(5).toInt(&ok);
    return ok ? id : 0;
}

void PlaceTwips(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(
        twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

bool IsNumeric(const QString &text)
{
    // Every part of the pattern is optional. "1,234.5e3" matches, "1,23" does not because a
    // separator needs three digits after it, but "." and "e5" match too and are left to the digit
    // test below.
    static const QRegularExpression number(
        u"^\\s*[+-]?(\\d{1,3}(,\\d{3})+|\\d+)?(\\.\\d*)?([eE][+-]?\\d+)?\\s*$"_s);
    const QString t = text.trimmed();
    if (t.isEmpty() || !number.match(t).hasMatch())
        return false;
    // At least one digit before the exponent.
    const qsizetype e = t.indexOf(u'e', 0, Qt::CaseInsensitive);
    // For "e5" the mantissa is empty and for "." it has no digit, so both are refused.
    const QString mantissa = e < 0 ? t : t.left(e);
    return std::any_of(mantissa.begin(), mantissa.end(), [](QChar c) { return c.isDigit(); });
}

double NumericValue(const QString &text)
{
    QString t = text.trimmed();
    t.remove(u',');
    return t.toDouble();
}

namespace {

class DigitsAndDots : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning false lets the key through to the box; returning true swallows it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Backspace carries a control character as its text, so it has to pass before the text is
        // examined.
        if (key->key() == Qt::Key_Backspace)
            return false;
        const QString text = key->text();
        if (text.size() == 1
            && (text == u"."_s || (text.at(0).unicode() >= u'0' && text.at(0).unicode() <= u'9')))
            return false;
        if (text.isEmpty() && !key->matches(QKeySequence::Paste)
            && (key->modifiers() & Qt::ControlModifier) == 0 && key->key() != Qt::Key_Return
            && key->key() != Qt::Key_Enter)
            return false; // moving keys: arrows, Home, End, Delete
        QApplication::beep();
        return true;
    }
};

} // namespace

void AcceptDigitsAndDots(QLineEdit *box)
{
    // The box is the parent of the filter and deletes it. Each call adds another filter, so one
    // call per box is enough.
    box->installEventFilter(new DigitsAndDots(box));
}

} // namespace RecordList
