#include "core/loaders/Aside.h"

#include "core/Globals.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <optional>

namespace Mod_DataManager {

bool RunAside(QThreadPool &pool, const std::function<void(Database &)> &work)
{
    struct Outcome {
        bool opened = false;
        std::optional<QString> error;
    };
    auto outcome = std::make_shared<Outcome>();
    const Database::CopySettings connection = gConn.copySettings();
    QEventLoop wait;
    const QPointer<QEventLoop> waiting(&wait);
    pool.start([=, &work] {
        try {
            Database db;
            if (db.openCopy(connection)) {
                outcome->opened = true;
                work(db);
            }
        } catch (const DbError &e) {
            outcome->error = e.message();
        } catch (const std::exception &e) {
            outcome->error = QString::fromUtf8(e.what());
        }
        PostToInterface([waiting] {
            if (waiting)
                waiting->quit();
        });
    });
    wait.exec();
    if (outcome->error)
        throw DbError(*outcome->error);
    return outcome->opened;
}

void PostToInterface(std::function<void()> work)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace Mod_DataManager
