#include "Globals.h"
#include "Mod_Main.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Mod_Main::Main();
    const int rc = QApplication::topLevelWidgets().isEmpty() ? 0 : app.exec();
    gConn.close();
    return rc;
}
