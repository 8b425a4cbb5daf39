/*
 * Follows the popup library through registration, creation by ProgID, removal and unload counting.
 * The fixture points ZENTARO_REGISTRY at a file in a temporary folder, both for this process and
 * for the programs that Start runs, so registering, creating and unregistering meet in one file.
 * The tests read that file back or create objects through it. The last test uses no registry: it
 * resolves the library's entry points and calls its class factory directly.
 */
#include "popup/PopupApi.h"
#include "popup/PopupCreator.h"
#include "popup/PopupRegistry.h"

#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace Popup;

namespace {

// Each case has a private registry file, named to the library and to the
// programs it starts through the environment.
class Registration : public testing::Test {
protected:
    // Only names the file; its folder does not exist yet, so a test that writes before registering
    // has to make it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registry = dir.filePath(u"config/zentaro/registry.ini"_s);
        qputenv("ZENTARO_REGISTRY", registry.toLocal8Bit());
    }
    void TearDown() override { qunsetenv("ZENTARO_REGISTRY"); }

    struct Run {
        int exitCode = -1;
        QString out;
    };
    // Runs a program to its end and returns its exit code and standard output. A crash reads as
    // -1, which cannot be mistaken for the 0 or 1 that the tests expect.
    Run Start(const QString &program, const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ZENTARO_REGISTRY"_s, registry);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        p.setProcessEnvironment(env);
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput())};
    }
    static QString Library() { return QString::fromUtf8(POPUP_LIBRARY); }

    QTemporaryDir dir;
    QString registry;
};

TEST_F(Registration, RegisterCreateFromAnotherProgramUnregister)
{
    // An entry of some other class must survive both commands.
    QDir().mkpath(dir.filePath(u"config/zentaro"_s));
    {
        // The block ends before any program starts, because QSettings writes pending changes to
        // disk at the latest when it is destroyed.
        QSettings other(registry, QSettings::IniFormat);
        other.setValue(u"Other.Thing/CLSID"_s, u"{00000000-0000-0000-0000-000000000001}"_s);
    }
    // Creation is refused when the group or others may write the registry file, as the next test
    // shows, so only the owner keeps access.
    QFile::setPermissions(registry, QFile::ReadOwner | QFile::WriteOwner);

    const QString regsvr = QString::fromUtf8(POPUP_REGSVR);
    const QString demo = QString::fromUtf8(POPUP_DEMO);
    Run r = Start(regsvr, {Library()});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
    {
        // Opened after the command has ended, so the values are those that program left on disk.
        // The ProgID leads to the class id, and the class id to the library path.
        QSettings reg(registry, QSettings::IniFormat);
        const QString cls = u"CLSID/{9E171472-459C-416F-AE6B-1A15C5B05BE5}/"_s;
        EXPECT_EQ(reg.value(cls + u"InprocServer32"_s).toString(), Library());
        EXPECT_EQ(reg.value(cls + u"ThreadingModel"_s).toString(), u"Apartment"_s);
        EXPECT_EQ(reg.value(cls + u"ProgID"_s).toString(), u"Popup.DisplayMsg"_s);
        EXPECT_EQ(
            reg.value(cls + u"TypeLib"_s).toString(), u"{21C276B2-1E17-4027-84E0-C3E805F9EAF6}"_s);
        EXPECT_EQ(reg.value(u"Popup.DisplayMsg/CLSID"_s).toString(),
            u"{9E171472-459C-416F-AE6B-1A15C5B05BE5}"_s);
        const QString lib = u"TypeLib/{21C276B2-1E17-4027-84E0-C3E805F9EAF6}/1.0/"_s;
        EXPECT_EQ(reg.value(lib + u"HelpString"_s).toString(), u"Msgbox Popup "_s);
        EXPECT_EQ(reg.value(lib + u"Path"_s).toString(), Library());
        EXPECT_EQ(reg.value(u"Interface/{E55DC118-5BD0-4F18-9CCA-0716E17371F8}/Name"_s).toString(),
            u"_DisplayMsg"_s);
    }

    r = Start(demo, {u"--create"_s});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(u"created Popup.DisplayMsg\n"_s)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"MsgBack: MiscEv\n"_s)) << r.out.toStdString();

    r = Start(regsvr, {u"-u"_s, Library()});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
    {
        QSettings reg(registry, QSettings::IniFormat);
        // The foreign entry must be the only group left, so removing too much and leaving a CLSID
        // or TypeLib group behind both fail here.
        EXPECT_EQ(reg.childGroups(), QStringList {u"Other.Thing"_s});
    }

    r = Start(demo, {u"--create"_s});
    EXPECT_EQ(r.exitCode, 1);
    // 0x80040154 is REGDB_E_CLASSNOTREG.
    EXPECT_EQ(r.out, u"CreateObject 0x80040154\n"_s);
}

TEST_F(Registration, OnlyATrustedRegistryFileNamesTheLibrary)
{
    ASSERT_EQ(PopupRegistry::RegisterPopup(Library()), S_OK);
    EXPECT_EQ(QFile::permissions(registry) & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(PopupRegistry::FindProgID(u"Popup.DisplayMsg"_s).hr, S_OK);
    EXPECT_EQ(PopupRegistry::FindProgID(u"Popup.Other"_s).hr, REGDB_E_CLASSNOTREG);

    const struct {
        const char *name;
        QFile::Permissions permissions;
        QString path;
        HRESULT hr;
    } cases[] = {
        {"writable by the group", QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup,
            Library(), E_ACCESSDENIED},
        {"writable by others", QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther, Library(),
            E_ACCESSDENIED},
        {"relative library path", QFile::ReadOwner | QFile::WriteOwner, u"libPopup.so"_s,
            E_ACCESSDENIED},
        {"missing library", QFile::ReadOwner | QFile::WriteOwner,
            dir.filePath(u"gone/libPopup.so"_s), CO_E_DLLNOTFOUND},
    };
    // Each case rewrites both path and permissions, so none inherits the state of the one before.
    // The first two keep a valid library path, which leaves the permissions as the only ground for
    // E_ACCESSDENIED.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QSettings reg(registry, QSettings::IniFormat);
            reg.setValue(u"CLSID/{9E171472-459C-416F-AE6B-1A15C5B05BE5}/InprocServer32"_s, c.path);
        }
        // Comes after the settings object is gone, since a later write could alter the permissions
        // again.
        QFile::setPermissions(registry, c.permissions);
        // A non-null start value shows that CreateObject clears the pointer on failure.
        void *object = reinterpret_cast<void *>(1);
        EXPECT_EQ(
            PopupCreator::CreateObject(u"Popup.DisplayMsg"_s, IID__DisplayMsg, &object), c.hr);
        EXPECT_EQ(object, nullptr);
    }
}

TEST(PopupLibrary, FactoryServesOnlyItsClassAndCountsObjectsAndLocks)
{
    QLibrary library(QString::fromUtf8(POPUP_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    auto getClassObject
        = reinterpret_cast<DllGetClassObjectFn>(library.resolve("DllGetClassObject"));
    auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(library.resolve("DllCanUnloadNow"));
    // Stops here if an entry point is absent, because the calls below would go through a null
    // pointer.
    ASSERT_TRUE(getClassObject && canUnloadNow);
    EXPECT_TRUE(library.resolve("DllRegisterServer") && library.resolve("DllUnregisterServer"));

    void *ppv = reinterpret_cast<void *>(1);
    EXPECT_EQ(
        getClassObject(QUuid(u"{11111111-2222-3333-4444-555555555555}"), IID_IClassFactory, &ppv),
        CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(ppv, nullptr);

    EXPECT_EQ(canUnloadNow(), S_OK);
    ASSERT_EQ(getClassObject(CLSID_DisplayMsg, IID_IClassFactory, &ppv), S_OK);
    auto *factory = static_cast<IClassFactory *>(ppv);
    // The factory is held at this point but does not count as an object.
    EXPECT_EQ(canUnloadNow(), S_OK);

    void *first = nullptr, *second = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID__DisplayMsg, &first), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &second), S_OK);
    // The failed request must leave nothing counted: the count stays at two, and the second
    // Release brings it to zero, where S_OK returns. The factory has its own pointer, so ppv may
    // be overwritten.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &ppv), E_NOINTERFACE);
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    static_cast<IUnknown *>(first)->Release();
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    static_cast<IUnknown *>(second)->Release();
    EXPECT_EQ(canUnloadNow(), S_OK);

    EXPECT_EQ(factory->LockServer(true), S_OK);
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    EXPECT_EQ(factory->LockServer(false), S_OK);
    EXPECT_EQ(canUnloadNow(), S_OK);
    // Balances the reference that getClassObject handed out.
    factory->Release();
}

} // namespace
