#include "core/Globals.h"
#include "core/Mod_Main.h"
#include "shell/AppTitle.h"
#include "shell/frmLogin.h"
#include "shell/frmMDIForm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppTitle());

    Mod_Main::SetLoginWindowOpener([] {
        auto *login = new frmLogin;
        login->Form_Load();
        login->show();
    });
    Mod_Main::Main();
    const int rc = app.exec();
    frmMDIForm::unload();
    gConn.close();
    return rc;
}
