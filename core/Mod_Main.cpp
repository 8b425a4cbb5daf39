#include "core/Mod_Main.h"

#include "core/AppFolder.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/common/Connection.h"
#include "platform/ui/Desktop.h"

using namespace Qt::StringLiterals;

namespace Mod_Main {

namespace {

const QString NumberingHelp = u"四位年份{YYYY} 两位年份{YY} 月{M} 日{D} 随机数{R,位数,增量,R} "
                              u"合同分类编码{htcode} 部门分类编码{bmcode} 项目分类编码{xmcode} "
                              u"项目信息编码{xmxxcode} 注：随机数在默认值中仅能使用一次"_s;

} // namespace

void SeedNumberingRows()
{
    const QStringList columns {u"MC"_s, u"MemoValue"_s, u"UpID"_s, u"Isowner"_s, u"addtime"_s};
    // Nearly every start finds the rows; it reads them without a lock, so a
    // start never waits for another workstation that is writing.
    if (gConn.scalar(u"SELECT ID FROM T_DataDictionary WHERE MC=?"_s, {u"编号设置"_s}).isValid())
        return;
    // One locking transaction: a second workstation starting at the same
    // moment waits here and then finds the rows.
    Transaction tx(gConn);
    const QVariant found = gConn.scalar(
        u"SELECT ID FROM T_DataDictionary"_s + gConn.dialect().lockHint() + u" WHERE MC=?"_s,
        {u"编号设置"_s});
    if (found.isValid()) {
        tx.commit();
        return;
    }
    const QDateTime stamp = Now();
    const QDateTime addtime(
        stamp.date(), QTime(stamp.time().hour(), stamp.time().minute(), stamp.time().second()));
    const qint32 parent = Pub_Common::InsertWithNextID(
        u"T_DataDictionary"_s, columns, {u"编号设置"_s, NumberingHelp, 0, 1, addtime});
    const struct {
        QString name;
        QString rule;
    } rules[] = {
        {u"合同编号"_s, u"0:HT{YYYY}{M}{D}{R,4,1,R}"_s},
        {u"项目编号"_s, u"0:XM{YYYY}{M}{D}{R,4,1,R}"_s},
        {u"货品编号"_s, u"0:HP{YYYY}{M}{D}{R,4,1,R}"_s},
    };
    for (const auto &r : rules)
        Pub_Common::InsertWithNextID(
            u"T_DataDictionary"_s, columns, {r.name, r.rule, parent, 1, addtime});
    tx.commit();
}

void Main()
{
    gSysTitle = QString::fromUtf16(SysTitleText);

    bool busy = false;
    QString notWritable;
    if (!Pub_Common::OpenConnection(&busy, &notWritable)) {
        // Another workstation holds the database for the moment, or the file
        // cannot be written: the settings are right, so the setup tool would
        // not help.
        if (busy) {
            MsgBox(QString::fromUtf16(BusyText), vbExclamation | vbOKOnly, gSysTitle);
            EndProgram(1);
        }
        if (!notWritable.isEmpty()) {
            MsgBox(notWritable, vbCritical | vbOKOnly, gSysTitle);
            EndProgram(1);
        }
        MsgBox(QString::fromUtf16(OpenFailedText), vbCritical | vbOKOnly, gSysTitle);
        StartProgram(AppFolder::programFile(QString::fromUtf16(SetupToolName)));
        EndProgram(0);
    }

    AppFolder::ensureWorkFolders();

    try {
        SeedNumberingRows();
    } catch (const DbError &e) {
        // Nothing can be numbered without these rows; the program cannot go on.
        MsgBox(e.isBusy() ? QString::fromUtf16(BusyText) : e.message(),
            (e.isBusy() ? vbExclamation : vbCritical) | vbOKOnly, gSysTitle);
        EndProgram(1);
    }

    Seam::current().openLoginWindow();
}

} // namespace Mod_Main
