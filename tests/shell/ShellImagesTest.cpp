#include "shell/ShellImages.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every picture the main window asks for comes from the installed theme; a
// stand-in from the desktop style means the theme or one of its icons is missing.
TEST(ShellImagesTest, EveryPictureComesFromTheInstalledTheme)
{
    QSet<QString> toolbarNames;
    for (int n : {1, 5, 8, 12, 19, 45, 48, 56, 60, 66, 67, 74, 101, 115, 117, 118}) {
        const QIcon icon = ShellImage(n);
        SCOPED_TRACE(n);
        EXPECT_FALSE(icon.name().isEmpty());
        EXPECT_TRUE(QIcon::hasThemeIcon(icon.name()));
        toolbarNames << icon.name();
    }
    EXPECT_EQ(toolbarNames.size(), 16); // no two meanings share a picture
    for (int n : {1, 3, 14, 18, 26}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(QIcon::hasThemeIcon(TreeImage(n).name()));
    }
    for (const QString &key :
        {u"yhqx"_s, u"cssz"_s, u"htbm"_s, u"htfl"_s, u"khfl"_s, u"xmfl"_s, u"hpfl"_s}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(QIcon::hasThemeIcon(SettingImage(key).name()));
    }
    EXPECT_TRUE(ShellImage(2).isNull());
}

} // namespace
