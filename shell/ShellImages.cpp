#include "shell/ShellImages.h"

#include <QApplication>
#include <QStyle>

QIcon ShellImage(int number)
{
    QStyle *s = QApplication::style();
    switch (number) {
    case 1: // closed category; also the exit button
        return s->standardIcon(QStyle::SP_DirClosedIcon);
    case 3: // open category
        return s->standardIcon(QStyle::SP_DirOpenIcon);
    case 5: // collapse
        return s->standardIcon(QStyle::SP_ArrowUp);
    case 8: // expand
        return s->standardIcon(QStyle::SP_ArrowDown);
    case 12: // show the pane
        return s->standardIcon(QStyle::SP_ArrowRight);
    case 14: // tree roots
        return s->standardIcon(QStyle::SP_ComputerIcon);
    case 18: // groups
        return s->standardIcon(QStyle::SP_DirLinkIcon);
    case 19: // hide the pane
        return s->standardIcon(QStyle::SP_ArrowLeft);
    case 26: // reports
        return s->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 45: // goods
        return s->standardIcon(QStyle::SP_DriveFDIcon);
    case 48: // contracts
        return s->standardIcon(QStyle::SP_FileIcon);
    case 56: // documents
        return s->standardIcon(QStyle::SP_FileDialogContentsView);
    case 60: // statistics
        return s->standardIcon(QStyle::SP_FileDialogInfoView);
    case 66: // password
        return s->standardIcon(QStyle::SP_DialogApplyButton);
    case 67: // refresh
        return s->standardIcon(QStyle::SP_BrowserReload);
    case 74: // templates
        return s->standardIcon(QStyle::SP_FileDialogListView);
    case 101: // settings
        return s->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 115: // the desktop
        return s->standardIcon(QStyle::SP_DesktopIcon);
    case 117: // customers
        return s->standardIcon(QStyle::SP_DirHomeIcon);
    case 118: // projects
        return s->standardIcon(QStyle::SP_DriveNetIcon);
    default:
        return {};
    }
}

QHash<int, QIcon> TreeImages()
{
    QHash<int, QIcon> images;
    for (int n : {1, 3, 14, 18, 26})
        images.insert(n, ShellImage(n));
    return images;
}
