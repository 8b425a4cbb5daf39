/*
 * Pairs image numbers 1, 3 and 14 with folder and home icons, calling UseIconTheme before the
 * lookups and falling back to the application style's standard pictures.
 */
#include "categories/PickerTreeImages.h"

#include "platform/ui/IconTheme.h"

#include <QApplication>
#include <QStyle>

using namespace Qt::StringLiterals;

QHash<int, QIcon> PickerTreeImages()
{
    UseIconTheme();
    const QStyle *style = QApplication::style();
    return {
        {1, QIcon::fromTheme(u"folder"_s, style->standardIcon(QStyle::SP_DirClosedIcon))},
        {3, QIcon::fromTheme(u"folder-open"_s, style->standardIcon(QStyle::SP_DirOpenIcon))},
        {14, QIcon::fromTheme(u"user-home"_s, style->standardIcon(QStyle::SP_DirHomeIcon))},
    };
}
