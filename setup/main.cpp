#include "setup/frmSysStep.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    frmSysStep form;
    form.show();
    return app.exec();
}
