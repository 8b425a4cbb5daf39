#include "core/GuardedApplication.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "platform/ui/Desktop.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Qt's file chooser writes a file's date in the system's form, which Qt reads
// from the environment once, at its first use: it reads the Chinese form,
// before the application sets up the C library's locale from the same
// environment, which is then put back as it was, for the C library and for
// the programs started from here.
int &withChineseDates(int &argc)
{
    const QByteArray all = qgetenv("LC_ALL");
    const QByteArray time = qgetenv("LC_TIME");
    qunsetenv("LC_ALL");
    qputenv("LC_TIME", "zh_CN.UTF-8");
    (void)QLocale::system();
    if (all.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", all);
    if (time.isNull())
        qunsetenv("LC_TIME");
    else
        qputenv("LC_TIME", time);
    return argc;
}

} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv, QString caption)
    : QApplication(withChineseDates(argc), argv)
    , m_caption(std::move(caption))
{
    // Qt's own dialogs, buttons and context menus (the file chooser, the input
    // box, a text box's menu) speak the interface's language, from the
    // translations that the system's Qt packages install, and write the sizes,
    // types and dates they list in its forms, whatever the system's locale.
    // The numbers that the program writes through the locale (file sizes,
    // merged amounts) keep their forms: its decimal point is "." and they are
    // written without group separators.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto *qtTexts = new QTranslator(this);
    if (qtTexts->load(chinese, u"qtbase"_s, u"_"_s,
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        MsgBox(CommandGuard::Describe(e), vbCritical | vbOKOnly,
            m_caption.isEmpty() ? gSysTitle : m_caption);
        return false;
    }
}
