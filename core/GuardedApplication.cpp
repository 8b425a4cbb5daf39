#include "core/GuardedApplication.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "platform/ui/Desktop.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

GuardedApplication::GuardedApplication(int &argc, char **argv, QString caption)
    : QApplication(argc, argv)
    , m_caption(std::move(caption))
{
    // Qt's own dialogs, buttons and context menus (the file chooser, the input
    // box, a text box's menu) speak the interface's language, from the
    // translations that the system's Qt packages install.
    auto *qtTexts = new QTranslator(this);
    if (qtTexts->load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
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
