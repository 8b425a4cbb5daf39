/*
 * Carries out the four toolbar commands of the category editor against the table that table()
 * names, with the wording and per-table differences taken from m_info. SaveID decides what a save
 * means: "0", set by newRow, inserts a row, and another number updates the row with that id.
 * Saving and deleting follow one pattern: test the input, run a transaction inside RunCommand that
 * records an outcome, then report it once the transaction is over. When the row was written,
 * deleted, kept or found gone, the tree is read again from the table.
 */
#include "categories/frmCategoryEditor.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/Connection.h"
#include "core/common/Purview.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/TreeView.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The settings item, which opens the editors; every save and delete tests it again.
constexpr qint32 SettingsPurview = 40;

// Missing covers two cases: a parent whose chain reaches an id with no row, and a chain that runs
// in a circle without meeting the edited row.
enum class ParentCheck { Ok, Missing, InOwnSubtree };

// The parent must be the top level or a row whose chain of parents reaches
// the top without passing through the row itself: otherwise the row would
// close a loop or hang below nothing, and drop out of every tree.
ParentCheck checkParent(const QString &table, qint32 parent, qint32 row)
{
    // The lock hint keeps the rows read here from changing before the caller writes, so this has
    // to run inside the caller's transaction.
    const QString sql
        = u"SELECT UpID FROM "_s + table + gConn.dialect().lockHint() + u" WHERE ID=?"_s;
    QSet<qint32> seen;
    // Climbs one UpID at a time until 0, the top level. With row 7 under 3 and 3 under 0, parent 7
    // is Ok for a new row (7, 3, 0), but for row 3 the second step meets 3 itself and gives
    // InOwnSubtree.
    for (qint32 current = parent; current != 0;) {
        // Row 0 stands for a category not yet inserted; nothing can hang below it, so the subtree
        // test is left out.
        if (row != 0 && current == row)
            return ParentCheck::InOwnSubtree;
        if (seen.contains(current))
            return ParentCheck::Missing; // a loop above the parent: not connected to the top
        // Remembering each id visited ends the climb even when stored parents already form a loop.
        seen.insert(current);
        const QVariant up = gConn.scalar(sql, {current});
        if (!up.isValid())
            return ParentCheck::Missing;
        current = up.toInt();
    }
    return ParentCheck::Ok;
}

// Cuts the milliseconds off rather than rounding, so 10:15:30.900 is stored as 10:15:30.
QDateTime nowToTheSecond()
{
    const QDateTime now = Now();
    const QTime t = now.time();
    return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

} // namespace

// A key other than these four does nothing.
void frmCategoryEditor::Toolbar1_ButtonClick(const QString &key)
{
    if (key == u"new"_s)
        newRow();
    else if (key == u"save"_s)
        save();
    else if (key == u"del"_s)
        deleteSelected();
    else if (key == u"exit"_s)
        close();
}

void frmCategoryEditor::newRow()
{
    // The parent list is refilled before the boxes are cleared, so a failed read leaves the form
    // as it was.
    if (m_info.newRefillsParents && !RunCommand([&] { Get_CSList(0); }))
        return;
    Text1->clear();
    Text3->clear();
    Frame3->setTitle(QString::fromUtf16(m_info.frame3New));
    // This is what turns the next save into an insert.
    SaveID->setText(u"0"_s);
}

// The tests before the transaction need no database; those inside it depend on rows that other
// workstations can change, so they run under the lock.
void frmCategoryEditor::save()
{
    const QString name = Text1->text().trimmed();
    if (name.isEmpty()) {
        MsgBox(QString::fromUtf16(m_info.emptyName), vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    const qint32 saveId = SaveID->text().toInt();
    // Item data 0 means the top level, which checkParent accepts without reading a row.
    const qint32 parent = static_cast<qint32>(Combo1->selectedItemData());
    // Catches the plainest loop early with its own message; longer loops, such as a parent two
    // levels below the row, need the table and are left to checkParent.
    if (saveId != 0 && parent == saveId) {
        MsgBox(u"上级分类不能为本身。"_s, vbCritical | vbOKOnly, gSysTitle);
        Combo1->setFocus();
        return;
    }
    const QString memo = Text3->toPlainText().trimmed();

    enum class Outcome { Added, Updated, RowGone, ParentMissing, ParentInOwnSubtree };
    Outcome outcome = Outcome::RowGone;
    const bool ran = RunCommand([&] {
        // The parent test, the id and the write hold the table locked together,
        // so a parent deleted or a row added by another workstation meanwhile is seen.
        Transaction tx(gConn);
        Pub_Common::RequirePurview(SettingsPurview);
        // An edit first makes sure its row still exists. Each early return from here on leaves
        // before tx.commit(), with nothing written.
        if (saveId != 0
            && !gConn
                    .scalar(u"SELECT ID FROM "_s + table() + gConn.dialect().lockHint()
                            + u" WHERE ID=?"_s,
                        {saveId})
                    .isValid()) {
            outcome = Outcome::RowGone;
            return;
        }
        switch (checkParent(table(), parent, saveId)) {
        case ParentCheck::Missing:
            outcome = Outcome::ParentMissing;
            return;
        case ParentCheck::InOwnSubtree:
            outcome = Outcome::ParentInOwnSubtree;
            return;
        case ParentCheck::Ok:
            break;
        }
        const QDateTime now = nowToTheSecond();
        if (saveId == 0) {
            // The id is taken inside the same transaction as the insert, so two workstations
            // adding at once do not settle on the same number.
            const qint32 id = Pub_Common::NextID(table());
            if (id > LargestCategoryId)
                throw DbError(u"编号已达上限 %1，不能再新增。"_s.arg(LargestCategoryId));
            QStringList columns {u"ID"_s, u"MC"_s, u"MemoValue"_s, u"UpID"_s, u"addtime"_s};
            QVariantList values {id, name, memo, parent, now};
            // An Isowner of 0 is the value deleteSelected asks for, so a category added here can
            // be deleted later.
            if (m_info.writesIsowner) {
                columns << u"Isowner"_s;
                values << 0;
            }
            gConn.insert(table(), columns, values);
            outcome = Outcome::Added;
        } else {
            // ID and Isowner stay as they are, while addtime is overwritten: after an edit it
            // holds the time of the last save.
            gConn.execute(
                u"UPDATE "_s + table() + u" SET MC=?, MemoValue=?, UpID=?, addtime=? WHERE ID=?"_s,
                {name, memo, parent, now, saveId});
            outcome = Outcome::Updated;
        }
        tx.commit();
    });
    if (!ran)
        return;

    // The two parent errors return without reloading, which keeps the typed name and memo for
    // another try. RowGone shows no message, and the reload below brings the tree up to date.
    switch (outcome) {
    case Outcome::ParentMissing:
        MsgBox(u"上级分类已不存在，请刷新。"_s, vbCritical | vbOKOnly, gSysTitle);
        Combo1->setFocus();
        return;
    case Outcome::ParentInOwnSubtree:
        MsgBox(u"不能选择本分类或其下级分类作为上级分类。"_s, vbCritical | vbOKOnly, gSysTitle);
        Combo1->setFocus();
        return;
    case Outcome::Added:
        MsgBox(u"新增成功。"_s, vbOKOnly, gSysTitle);
        if (m_info.clearNameAfterAdd)
            Text1->clear();
        break;
    case Outcome::Updated:
        MsgBox(u"修改成功。"_s, vbOKOnly, gSysTitle);
        break;
    case Outcome::RowGone:
        break;
    }
    // Runs apart from the save, so a failed reload does not undo a row already committed.
    RunCommand([&] { GetCSClass(TreeView1); });
}

void frmCategoryEditor::deleteSelected()
{
    const QString key = TreeView1->selectedKey();
    if (key.isEmpty() || key == u"Root"_s)
        return;
    // The second button, No, is the default, so pressing Enter by habit does not delete.
    if (MsgBox(QString::fromUtf16(m_info.deleteQuestion), vbYesNo | vbDefaultButton2, gSysTitle)
        != vbYes)
        return;
    // Skips the five letters of the prefix: "Child12" gives 12.
    const qint64 id = key.mid(5).toLongLong();

    enum class Outcome { HasChildren, Deleted, Kept };
    Outcome outcome = Outcome::Kept;
    const bool ran = RunCommand([&] {
        // The children test and the guarded delete run under one lock, so a
        // child or a reference added by another workstation meanwhile keeps the row.
        Transaction tx(gConn);
        Pub_Common::RequirePurview(SettingsPurview);
        const QString hint = gConn.dialect().lockHint();
        if (gConn.scalar(u"SELECT COUNT(*) FROM "_s + table() + hint + u" WHERE UpID=?"_s, {id})
                .toLongLong()
            > 0) {
            outcome = Outcome::HasChildren;
            return;
        }
        // COALESCE lets a row with a null Isowner be deleted like one with 0.
        QString sql = u"DELETE FROM "_s + table() + u" WHERE ID=? AND COALESCE(Isowner, 0)=0"_s;
        QVariantList binds {id};
        // Adds one NOT EXISTS and one bound id for each reference, so marks and values stay equal
        // in number: two references make three marks, with the id bound three times. Table and
        // column names cannot be bound and are therefore joined into the text.
        for (const CategoryReference &ref : m_info.references) {
            sql += u" AND NOT EXISTS (SELECT 1 FROM "_s + QString::fromLatin1(ref.table) + hint
                + u" WHERE "_s + QString::fromLatin1(ref.column) + u"=?)"_s;
            binds << id;
        }
        // No row affected means the category is marked by Isowner, still referenced or already
        // gone; the statement does not tell these apart, and all three count as Kept.
        outcome = gConn.execute(sql, binds) > 0 ? Outcome::Deleted : Outcome::Kept;
        tx.commit();
    });
    if (!ran)
        return;
    if (outcome == Outcome::HasChildren) {
        MsgBox(QString::fromUtf16(m_info.hasChildren), vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    if (outcome == Outcome::Deleted)
        MsgBox(u"删除成功。"_s, vbOKOnly, gSysTitle);
    RunCommand([&] { GetCSClass(TreeView1); });
}
