// The contract dialog as an operator opens it from the main window's 新增合同
// button: the first open of the program's life and the ones after it, each
// from the call to the dialog shown and painted, split into the making of
// the dialog, its preparation (captions, number rule, dictionary lists) and
// its first show. The main window is shown first, as after the login, and
// the desktop's counts are let finish.
//
// bench_dialogs [FILE [OPENS]]   (FILE: a generated database, default
// bench-data/contracts-20000.db beside the program, made when missing;
// OPENS: how many opens, default 5)
#include "bench/BenchDesktop.h"
#include "bench/DataGenerator.h"
#include "contracts/records/frmPactMdy.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/common/Purview.h"
#include "core/common/Settings.h"
#include "platform/db/ConnectionString.h"
#include "platform/protect/PasswordHash.h"
#include "shell/frmMDIForm.h"
#include "shell/frmMDIForm_Seam.h"
#include "shell/frmTest.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// The dialog is shown as the program shows it, but without blocking: the
// time runs until it is exposed and painted, then it is closed.
class ShowingDesktop : public BenchDesktop {
public:
    const QElapsedTimer *clock = nullptr;
    double shownMs = -1;
    int showModal(QDialog *dialog) override
    {
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog))
            qFatal("the dialog was not shown");
        QCoreApplication::processEvents();
        shownMs = msSince(*clock);
        dialog->reject();
        return 0;
    }
};

QString defaultPath()
{
    QString folder = qEnvironmentVariable("ZENTARO_BENCH_DATA");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + u"/bench-data"_s;
    QDir().mkpath(folder);
    return folder + u"/contracts-20000.db"_s;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path = args.size() > 1 ? args.at(1) : defaultPath();
    const int opens = args.size() > 2 ? args.at(2).toInt() : 5;
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "generating 20000 contracts into %s ...\n", qPrintable(path));
        GeneratorOptions options;
        options.contracts = 20000;
        options.password = PasswordHash::generate();
        QString error;
        if (!GenerateDatabaseFile(path, options, nullptr, &error))
            qFatal("%s", qPrintable(error));
    }
    QTemporaryDir home;
    qputenv("ZENTARO_HOME", home.path().toUtf8());
    Pub_Common::WriteIni(u"soft"_s, u"logincount"_s, u"1"_s, home.path() + u"/sys.ini"_s);
    gSysTitle = QString::fromUtf16(SysTitleText);
    auto ownDesktop = std::make_unique<ShowingDesktop>();
    ShowingDesktop *desktop = ownDesktop.get();
    Desktop::install(std::move(ownDesktop));
    Seam::install(std::make_unique<MainWindowSeam>());

    QElapsedTimer clock;
    clock.start();
    QString error;
    if (!gConn.open(ConnectionString::build({}, {}, path, u"sqlite"_s), {}, &error))
        qFatal("%s", qPrintable(error));
    gIsManager = true;
    gUserAccount = u"Admin"_s;
    gUserDeptID = u"-1"_s;
    Pub_Common::SetScopes(Pub_Common::BuildScopes(true, gUserDeptID, gUserAccount));
    frmMDIForm &main = frmMDIForm::instance();
    main.resize(1280, 800);
    main.show();
    if (!QTest::qWaitForWindowExposed(&main))
        qFatal("the main window was not shown");
    QCoreApplication::processEvents();
    std::printf("main window shown: %.1f ms (%s)\n", msSince(clock), qPrintable(path));
    // The desktop's counts run beside the window; the first dialog is timed
    // once they are in, so that it is not timed against them.
    if (frmTest::isLoaded())
        frmTest::Open().FinishCounts();
    std::printf("desktop counted: %.1f ms\n", msSince(clock));

    desktop->clock = &clock;
    for (int i = 0; i < opens; ++i) {
        clock.restart();
        {
            frmPactMdy dialog(&main);
            const double made = msSince(clock);
            if (!dialog.PrepareNew(frmPactMdy::Origin::MainWindow))
                qFatal("the dialog could not be prepared");
            const double prepared = msSince(clock);
            ShowModal(&dialog);
            std::printf("open %d: %.1f ms (made %.1f, prepared %.1f, shown %.1f)\n", i + 1,
                desktop->shownMs, made, prepared - made, desktop->shownMs - prepared);
        }
        QCoreApplication::processEvents();
    }
    frmMDIForm::unload();
    gConn.close();
    return desktop->messages == 0 ? 0 : 1;
}
