// The commands of the main toolbar, the settings list and the menus.
#include "shell/frmMDIForm.h"

#include "admin/frmUser.h"
#include "categories/frmCategoryEditor.h"
#include "contracts/records/frmPactMdy.h"
#include "core/AppFolder.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/common/Purview.h"
#include "documents/frmContractTemplate.h"
#include "platform/ui/Desktop.h"
#include "shell/frmTest.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "shell/AppTitle.h"
#include "shell/ShellImages.h"
#include "shell/frmAbout.h"
#include "shell/frmLoginFirst.h"
#include "shell/frmMdyPwd.h"
#include "shell/frmWnl.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

const QString TutorialAddress = u"http://www.zentaro.com.cn/jc/"_s;

// The notepad file is read by the desktop's text editor, which expects UTF-8.
// It is created in UTF-8 with its heading; a file that an earlier version
// wrote in code page 936 is turned into UTF-8 once, its text unchanged.
void prepareNotepad(const QString &path)
{
    // Works in one of three ways: a missing file is created, a file that is already valid UTF-8 is
    // left alone, and other bytes are decoded as GBK and rewritten. A failed step ends the
    // function with no message, and the caller goes on to open the path regardless.
    QFile file(path);
    if (!file.exists()) {
        // NewOnly makes the open fail if the file has appeared since the exists() test, so notes
        // are not overwritten by the heading.
        if (file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            file.write((u"记事本(临时记录一些重要信息)\r\n"_s + QString(34, u'=') + u"\r\n"_s).toUtf8());
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    // This test is what makes the conversion happen once: converted text passes it on the next
    // call. Plain ASCII and an empty file pass too. A GBK "中" is D6 D0, where D0 cannot follow D6
    // in UTF-8, so such a file goes on to be decoded and "中" becomes E4 B8 AD.
    if (bytes.isValidUtf8())
        return;
    QStringDecoder gbk("GBK");
    // Qt may have been built without this codec; the file then keeps its old bytes.
    if (!gbk.isValid())
        return;
    const QString text = gbk.decode(bytes);
    // Bytes that do not decode would be replaced for good by a rewrite, so the file stays as it
    // is.
    if (gbk.hasError())
        return;
    // QSaveFile writes to a temporary file and replaces the notes only at commit(), so a failed
    // write leaves the old text whole.
    QSaveFile converted(path);
    if (converted.open(QIODevice::WriteOnly) && converted.write(text.toUtf8()) >= 0)
        converted.commit();
}

} // namespace

// Gives false both when the permission is missing and when the check itself could not be run; only
// the first case shows the no-permission message. Callers just stop on false and add no message of
// their own.
bool frmMDIForm::allowed(qint32 purviewId) const
{
    bool granted = false;
    if (!RunCommand([&] { granted = Pub_Common::HasPurview(gUserAccount, purviewId); }))
        return false;
    if (granted)
        return true;
    MsgBox(QString::fromUtf16(Pub_Common::NoPurviewText), vbCritical | vbOKOnly, gSysTitle);
    return false;
}

// The question is asked here because closeEvent asks nothing: a close() from elsewhere shuts the
// window and its work windows directly.
void frmMDIForm::askExit()
{
    if (MsgBox(u"确定退出系统吗？"_s, vbYesNo | vbQuestion, gSysTitle) == vbYes)
        close();
}

// Dispatches on the button's key; a key that matches no branch does nothing.
void frmMDIForm::Toolbar1_ButtonClick(const QString &key)
{
    if (key == u"showhidden"_s) {
        // isVisibleTo(this) tells whether the pane itself is hidden, even while the main window is
        // not on screen. The button names the next action: hiding the pane gives shown = false,
        // the caption 显示导航 and picture 12.
        Picture1->setVisible(!Picture1->isVisibleTo(this));
        QAction *button = Toolbar1->button(key);
        const bool shown = Picture1->isVisibleTo(this);
        button->setText(shown ? u"隐藏导航"_s : u"显示导航"_s);
        button->setIcon(ShellImage(shown ? 19 : 12));
    } else if (key == u"zkfl"_s) {
        // One flag serves all the trees, whatever the user opened or closed by hand. It starts
        // false, so the first click expands every node and turns the button to 收缩分类 with picture
        // 5. The tree pointers must be set by then, as each is dereferenced.
        const bool expand = !m_treesExpanded;
        for (TreeView *tree : TreeView1) {
            for (QTreeWidgetItem *node : tree->allNodes())
                node->setExpanded(expand);
        }
        m_treesExpanded = expand;
        QAction *button = Toolbar1->button(key);
        button->setIcon(ShellImage(expand ? 5 : 8));
        button->setText(expand ? u"收缩分类"_s : u"展开分类"_s);
        button->setToolTip(button->text());
    } else if (key == u"sxfl"_s) {
        RunCommand([this] { FillNavigationTrees(); });
    } else if (key == u"xzht"_s) {
        if (allowed(18))
            frmPactMdy::OpenNew(this);
    } else if (key == u"xzxm"_s) {
        if (allowed(41))
            Seam::current().newProject();
    } else if (key == u"xzkh"_s) {
        if (allowed(19))
            RunCommand([] { Seam::current().newCustomer(); });
    } else if (key == u"htmb"_s) {
        // The navigation selection moves before the templates load, so it stays moved even when
        // ShowTemplates() fails and no window is shown.
        if (QTreeWidgetItem *node = TreeView1[5]->node(u"Child83"_s))
            TreeView1[5]->setCurrentItem(node);
        frmContractTemplate &library = frmContractTemplate::instance();
        if (!library.ShowTemplates())
            return;
        ShowWorkWindow(&library);
        library.setFocus();
    } else if (key == u"xgmm"_s) {
        frmMdyPwd::Open(this);
    } else if (key == u"wdzm"_s) {
        frmTest::Open();
    } else if (key == u"exit"_s) {
        askExit();
    }
}

void frmMDIForm::ListView1_ItemClick(QTreeWidgetItem *item)
{
    // The null test comes first, so a click on no item never raises the permission message.
    // Permission 40 covers the user window and the category editors alike; a key that belongs to
    // neither opens nothing.
    if (!item || !allowed(40))
        return;
    if (ListView::keyOf(item) == u"yhqx"_s)
        frmUser::Open(this);
    else if (const auto kind = CategoryKindForSettingsKey(ListView::keyOf(item)))
        frmCategoryEditor::Open(this, *kind);
}

void frmMDIForm::gsxx_Click()
{
    if (!allowed(40))
        return;
    frmLoginFirst::Open(this, false);
}

void frmMDIForm::tcxt_Click()
{
    askExit();
}

void frmMDIForm::wnl_Click()
{
    frmWnl &calendar = m_calendar.get();
    calendar.setWindowTitle(u"万年历"_s);
    calendar.Navigate();
    ShowWorkWindow(&calendar);
    calendar.setFocus();
}

void frmMDIForm::jsb_Click()
{
    const QString path = AppFolder::file(u"jsb.txt"_s);
    // Must run before the file is opened, so that the editor finds an existing file, already in
    // UTF-8 where it could be converted.
    prepareNotepad(path);
    OpenOrShowPath(path, AppTitle());
}

void frmMDIForm::jsj_Click()
{
    // The desktop's calculator, whichever is installed.
    for (const QString &name : {u"gnome-calculator"_s, u"kcalc"_s, u"galculator"_s,
             u"qalculate-gtk"_s, u"mate-calc"_s, u"xcalc"_s}) {
        // The order of the names is the order of preference: with both kcalc and xcalc installed,
        // kcalc starts. The message is reached only when none of them is found.
        const QString program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty()) {
            StartProgram(program, {}, true);
            return;
        }
    }
    MsgBox(u"没有找到计算器程序。"_s, vbInformation | vbOKOnly, gSysTitle);
}

void frmMDIForm::spjc_Click()
{
    OpenWithAssociated(TutorialAddress);
}

void frmMDIForm::rhsy_Click()
{
    OpenOrShowPath(AppFolder::file(u"help.doc"_s), gSysTitle);
}

void frmMDIForm::gywm_Click()
{
    frmAbout about(this);
    ShowModal(&about);
}

void frmMDIForm::closeEvent(QCloseEvent *event)
{
    // Closing the main window closes every work window with it; nothing is saved.
    MDIClient->closeAllSubWindows();
    QMainWindow::closeEvent(event);
}
