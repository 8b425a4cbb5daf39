/*
 * Starts the program, runs its event loop and returns the loop's exit code.
 */
#include "core/Globals.h"
#include "core/GuardedApplication.h"
#include "core/Mod_Main.h"
#include "shell/AppTitle.h"
#include "shell/frmMDIForm.h"
#include "shell/frmMDIForm_Seam.h"

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(AppTitle());

    Seam::install(std::make_unique<MainWindowSeam>());
    Mod_Main::Main();
    const int rc = app.exec();
    // Runs while app still exists, as app is destroyed only on return.
    frmMDIForm::endOfProgram();
    return rc;
}
