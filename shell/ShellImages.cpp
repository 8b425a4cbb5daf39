#include "shell/ShellImages.h"

#include "platform/ui/IconTheme.h"

#include <QApplication>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

struct Picture {
    int number;
    const char16_t *themeName;
    QStyle::StandardPixmap standIn;
};

constexpr Picture ToolbarPictures[] = {
    {1, u"application-exit", QStyle::SP_DialogCloseButton}, // leave the program
    {5, u"go-up", QStyle::SP_ArrowUp}, // collapse the trees
    {8, u"go-down", QStyle::SP_ArrowDown}, // expand the trees
    {12, u"go-next", QStyle::SP_ArrowRight}, // show the pane
    {19, u"go-previous", QStyle::SP_ArrowLeft}, // hide the pane
    {45, u"package-x-generic", QStyle::SP_DriveFDIcon}, // goods
    {48, u"x-office-document", QStyle::SP_FileIcon}, // contracts
    {56, u"folder-documents", QStyle::SP_DirIcon}, // documents
    {60, u"x-office-spreadsheet", QStyle::SP_FileDialogInfoView}, // statistics
    {66, u"dialog-password", QStyle::SP_DialogApplyButton}, // password
    {67, u"view-refresh", QStyle::SP_BrowserReload}, // refresh the trees
    {74, u"folder-templates", QStyle::SP_FileDialogListView}, // contract templates
    {101, u"preferences-system", QStyle::SP_ComputerIcon}, // settings
    {115, u"user-desktop", QStyle::SP_DesktopIcon}, // the dashboard
    {117, u"x-office-address-book", QStyle::SP_DirHomeIcon}, // customers and suppliers
    {118, u"applications-engineering", QStyle::SP_DriveNetIcon}, // projects
};

constexpr Picture TreePictures[] = {
    {1, u"folder", QStyle::SP_DirClosedIcon}, // a category
    {3, u"folder-open", QStyle::SP_DirOpenIcon}, // the selected category
    {14, u"user-home", QStyle::SP_DirHomeIcon}, // a tree's root
    {18, u"folder-saved-search", QStyle::SP_DirLinkIcon}, // a grouping of contracts
    {26, u"x-office-spreadsheet", QStyle::SP_FileDialogDetailedView}, // a report
};

struct Setting {
    const char16_t *key;
    const char16_t *themeName;
    QStyle::StandardPixmap standIn;
};

constexpr Setting SettingPictures[] = {
    {u"yhqx", u"system-users", QStyle::SP_DirHomeIcon}, // operators and rights
    {u"cssz", u"document-properties", QStyle::SP_FileDialogDetailedView}, // parameters
    {u"htbm", u"network-workgroup", QStyle::SP_DirIcon}, // departments
    {u"htfl", u"x-office-document", QStyle::SP_FileIcon}, // contract categories
    {u"khfl", u"x-office-address-book", QStyle::SP_DirIcon}, // customer categories
    {u"xmfl", u"applications-engineering", QStyle::SP_DirIcon}, // project categories
    {u"hpfl", u"package-x-generic", QStyle::SP_DirIcon}, // goods categories
};

QIcon themed(const char16_t *themeName, QStyle::StandardPixmap standIn)
{
    UseIconTheme();
    // The stand-in is made only where the theme lacks the picture: making it
    // reads its files at every size, on the way to the main window.
    QIcon icon = QIcon::fromTheme(QString::fromUtf16(themeName));
    if (icon.isNull() || icon.availableSizes().isEmpty())
        return QApplication::style()->standardIcon(standIn);
    return icon;
}

template <typename Table> QIcon pictureOf(const Table &table, int number)
{
    for (const Picture &p : table) {
        if (p.number == number)
            return themed(p.themeName, p.standIn);
    }
    return {};
}

} // namespace

QIcon ShellImage(int number)
{
    return pictureOf(ToolbarPictures, number);
}

QIcon TreeImage(int number)
{
    return pictureOf(TreePictures, number);
}

QHash<int, QIcon> TreeImages()
{
    QHash<int, QIcon> images;
    for (const Picture &p : TreePictures)
        images.insert(p.number, TreeImage(p.number));
    return images;
}

QIcon SettingImage(const QString &key)
{
    for (const Setting &s : SettingPictures) {
        if (key == QStringView(s.key))
            return themed(s.themeName, s.standIn);
    }
    return {};
}
