/*
 * Checks that a failure inside a command or an event handler ends in a message box and not in the
 * end of the program. Commands are run through RunCommand, which returns false after an exception,
 * while slots throw straight into the event loop. The scripted desktop collects the messages, and
 * expectMessages compares the whole list, so a surplus message fails a test as well. The last test
 * stands apart and reads what Qt's own file chooser displays.
 */
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The constructor's body runs after both members are built. It sets the title that expectMessages
// looks for on each message.
class CommandGuardTest : public ::testing::Test {
protected:
    Workstation ws;
    ScriptedDesktopGuard desktop;
    CommandGuardTest() { gSysTitle = QString::fromUtf16(SysTitleText); }

    // The prompts must come in the order given, but each need only contain the expected piece, so
    // the wording around it is free. The count is asserted first, which keeps the indexing below
    // in range.
    void expectMessages(const QStringList &prompts)
    {
        ASSERT_EQ(desktop->messages.size(), prompts.size());
        for (int i = 0; i < prompts.size(); ++i) {
            const auto &m = desktop->messages[i];
            EXPECT_TRUE(m.prompt.contains(prompts[i])) << m.prompt.toStdString();
            EXPECT_EQ(m.icon(), vbCritical);
            EXPECT_EQ(m.buttons(), vbOKOnly);
            EXPECT_EQ(m.title, u"Zentaro合同管理系统(商业版)"_s);
        }
    }
};

TEST_F(CommandGuardTest, FailureShowsItsDescriptionAndLeavesTheDataAsItWas)
{
    const auto count = [] { return gConn.scalar(u"SELECT count(*) FROM T_PactKind"_s).toInt(); };
    const int before = count();
    bool reachedTheEnd = false;
    EXPECT_FALSE(RunCommand([&] {
        Transaction tx(gConn);
        gConn.insert(u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {3, 0, u"销售合同"_s});
        // This throws, so the commit is skipped and the transaction is destroyed uncommitted. The
        // insert before it had succeeded, and the count afterwards shows that it was undone.
        gConn.execute(u"UPDATE T_Missing SET x=1"_s);
        tx.commit();
        reachedTheEnd = true;
    }));
    EXPECT_FALSE(reachedTheEnd);
    EXPECT_EQ(count(), before);

    EXPECT_FALSE(RunCommand([] { throw std::runtime_error("磁盘已满"); }));
    // A command that succeeds shows nothing: three runs, two messages.
    EXPECT_TRUE(RunCommand([] {}));
    expectMessages({u"T_Missing"_s, u"磁盘已满"_s});
}

TEST_F(CommandGuardTest, ExceptionLeavingASlotIsShownAndTheEventLoopGoesOn)
{
    // Slots that the event loop delivers. A throw through Qt's own mouse
    // handling is caught too, but leaves Qt's event objects behind.
    QPushButton button(u"刷新分类"_s);
    // Queued, so that the slot runs from the event loop and not inside click().
    QObject::connect(
        &button, &QPushButton::clicked, &button,
        [] { throw DbError(u"no such table: T_ShopKind"_s); }, Qt::QueuedConnection);
    button.click();
    bool later = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("磁盘已满"); });
    // Due after the other timer, so its flag shows that the loop was still delivering events after
    // a throw.
    QTimer::singleShot(20, [&later] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&later] { return later; }));
    expectMessages({u"no such table: T_ShopKind"_s, u"磁盘已满"_s});

    // The button still answers.
    desktop->messages.clear();
    button.click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !desktop->messages.isEmpty(); }));
    expectMessages({u"T_ShopKind"_s});
}

// The interface is Chinese whatever the system's locale (the tests run under
// C.UTF-8): Qt's file chooser lists a file's type, size and date, and a
// folder's type, in Chinese.
TEST(GuardedApplication, QtsFileChooserSpeaksChineseWhateverTheSystemsLocale)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    EXPECT_EQ(QLocale(), chinese);
    QTemporaryDir dir;
    QFile file(dir.filePath(u"合同.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("合同正文");
    // Flushed before the time is set, since text written out later would change the modification
    // time again.
    file.flush();
    const QDateTime modified(QDate(2024, 3, 5), QTime(14, 30));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"附件"_s));

    QFileDialog dialog(nullptr, u"打开"_s, dir.path());
    // The platform's own chooser would have no QTreeView to look into.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto *view = dialog.findChild<QTreeView *>(u"treeView"_s);
    ASSERT_NE(view, nullptr);
    auto *model = qobject_cast<QFileSystemModel *>(view->model());
    ASSERT_NE(model, nullptr);
    const QModelIndex folder = model->index(dir.path());
    // The model reads the folder in the background, so its rows, the file and the subfolder,
    // appear only while events are processed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(folder) == 2; }, 5000));
    // Rows are found by path, so the sort order does not matter. The columns used are 1 for size,
    // 2 for type and 3 for date. The four characters written take three bytes each in UTF-8, hence
    // 12 bytes.
    const auto cell = [&](const QString &name, int column) {
        const QModelIndex row = model->index(dir.filePath(name));
        return model->index(row.row(), column, folder).data().toString().toStdString();
    };
    EXPECT_EQ(cell(u"合同.txt"_s, 1), "12 字节");
    EXPECT_EQ(cell(u"合同.txt"_s, 2), "纯文本文档");
    EXPECT_EQ(cell(u"合同.txt"_s, 3), "2024/3/5 14:30");
    EXPECT_EQ(cell(u"附件"_s, 2), "文件夹");
}

} // namespace
