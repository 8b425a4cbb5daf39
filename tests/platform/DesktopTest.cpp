#include "platform/ui/Desktop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The desktop's opener answers whether it found a program for the file; a
// stand-in opener on the path plays each answer.
TEST(SystemDesktopTest, OpenerThatFindsNoProgramMeansTheFileDidNotOpen)
{
    QTemporaryDir bin, files;
    ASSERT_TRUE(bin.isValid() && files.isValid());
    const QString document = files.filePath(u"导出 1.xlsx"_s);
    QFile(document).open(QIODevice::WriteOnly);
    const QByteArray previousPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + previousPath);

    const struct {
        const char *script;
        bool opened;
    } openers[] = {
        {"exit 0", true},
        {"exit 3", false}, // no program for the file's type
        {"exit 4", false}, // the program failed to start
        {"kill -9 $$", false},
        // Still running after the verdict's time: it runs the program itself.
        {"sleep 5; exit 3", true},
    };
    SystemDesktop desktop;
    for (const auto &o : openers) {
        SCOPED_TRACE(o.script);
        QFile opener(bin.filePath(u"xdg-open"_s));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
        opener.write("#!/bin/sh\nprintf '%s' \"$1\" > \"" + QFile::encodeName(bin.filePath(u"arg"_s))
            + "\"\n" + o.script + "\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(bin.filePath(u"arg"_s));

        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(desktop.openWithAssociated(document), o.opened);
        EXPECT_LT(clock.elapsed(), 4500);
        QFile arg(bin.filePath(u"arg"_s));
        ASSERT_TRUE(arg.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(arg.readAll()), document);
    }
    qputenv("PATH", previousPath);
}

} // namespace
