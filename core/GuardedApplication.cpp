#include "core/GuardedApplication.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "platform/ui/Desktop.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

void restore(const char *name, const QByteArray &value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

// Qt's file chooser writes a file's size and date through the system's
// locale, which Qt reads from the environment once, at its first use: it reads
// the Chinese one (its language from LC_MESSAGES, its dates from LC_TIME),
// before the application sets up the C library's locale from the same
// environment, which is then put back as it was, for the C library and for
// the programs started from here.
int &withChineseSystemLocale(int &argc)
{
    const QByteArray all = qgetenv("LC_ALL");
    const QByteArray messages = qgetenv("LC_MESSAGES");
    const QByteArray time = qgetenv("LC_TIME");
    qunsetenv("LC_ALL");
    qputenv("LC_MESSAGES", "zh_CN.UTF-8");
    qputenv("LC_TIME", "zh_CN.UTF-8");
    (void)QLocale::system();
    restore("LC_ALL", all);
    restore("LC_MESSAGES", messages);
    restore("LC_TIME", time);
    return argc;
}

// Qt's own texts in Chinese. Qt 6 asks for the chooser's type of a folder
// ("Folder", "Drive") under the icon provider's name, while the Chinese texts
// that the system's Qt installs still hold them under the file dialog's.
class QtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText,
        const char *disambiguation = nullptr, int n = -1) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QAbstractFileIconProvider") == 0)
            text = QTranslator::translate("QFileDialog", sourceText, nullptr, n);
        return text;
    }
};

} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv, QString caption)
    : QApplication(withChineseSystemLocale(argc), argv)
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
    auto *qtTexts = new QtTexts(this);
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
