/*
 * Shows the connection setup window and runs until it is closed.
 */
#include "core/GuardedApplication.h"
#include "setup/frmSysStep.h"

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv, QString::fromUtf16(SetupMsgTitle));
    frmSysStep form;
    form.show();
    return app.exec();
}
