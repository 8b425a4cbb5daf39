#include "core/GuardedApplication.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "platform/ui/Desktop.h"

GuardedApplication::GuardedApplication(int &argc, char **argv, QString caption)
    : QApplication(argc, argv)
    , m_caption(std::move(caption))
{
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
