/*
 * Drives the application's main window into states with notices or a dialog and checks them
 * through the object names and properties of the QML items. Some scenarios need a step before the
 * core starts (a damaged store, a held port, a small data folder); the port and the folder are
 * remembered in file-level variables that the later scenario tests first. The follow-ups continue
 * from the window state their scenario left behind. Waiting is done by polling with a time limit,
 * and a missed condition mostly ends in a printed reason and false.
 */
#include "WindowScenarios.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUdpSocket>

#include <cstdio>

#include <sys/mount.h>
#include <unistd.h>

#include "Scenarios.hpp"
#include "VisualCheck.hpp"
#include "app/App.hpp"
#include "core/friend/FriendCore.hpp"
#include "core/friend/FriendGui.hpp"
#include "core/utils/LibraryUtils.hpp"
#include "framework/file/Paths.hpp"
#include "model/core/CoreModel.hpp"
#include "support/VorlanePeer.hpp"

#include "support/TestWait.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Core.hpp>

namespace {

constexpr const char *kDomain = "tolvar.test";
// Has to equal the space the window's popup layout leaves between notices: the stacking check and
// the follow-up both calculate positions with it.
constexpr int kGap = 15;

// Returns false so that a check can print its reason and leave in one statement. It writes to
// stderr itself, since the application's logger keeps qCritical from the terminal.
bool fail(const QString &reason) {
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return false;
}

// Reads the layout's current list on every call, oldest notice first. Without a layout the list is
// empty, so a caller that polls for a count just keeps waiting. Fetch it again after closing a
// notice instead of keeping the old pointers.
QList<QObject *> notices(QQuickWindow *window) {
    QList<QObject *> out;
    auto *layout = window->property("popupLayout").value<QObject *>();
    if (!layout)
        return out;
    for (const QVariant &entry : layout->property("popupList").toList())
        out << entry.value<QObject *>();
    return out;
}

// Searches the whole object tree below the window, so it also finds a popup that is closed but not
// yet destroyed. The checks that nothing is left depend on this.
QList<QObject *> named(QQuickWindow *window, const QString &name) {
    return window->findChildren<QObject *>(name);
}

// An empty list counts as opened, which is why callers test the number of popups as well.
bool allOpened(const QList<QObject *> &popups) {
    return std::all_of(popups.begin(), popups.end(),
                       [](const QObject *popup) { return popup && popup->property("opened").toBool(); });
}

// Each notice lies 15 above the one before it, the oldest lowest.
bool stackedOldestLowest(const QList<QObject *> &list) {
    for (qsizetype i = 1; i < list.size(); ++i) {
        const qreal below = list[i - 1]->property("y").toReal();
        // y grows downwards and marks a notice's top edge: with the older notice at 600 and this
        // one 80 high, 600 - 15 - 80 puts it at 505.
        const qreal expected = below - kGap - list[i]->property("height").toReal();
        // qFuzzyCompare compares relative to the size of its values and is of no use against 0;
        // adding 1 to both sides lets a notice lie at y 0.
        if (!qFuzzyCompare(list[i]->property("y").toReal() + 1, expected + 1))
            return fail(QStringLiteral("Notice %1 lies at %2, not at %3")
                            .arg(i)
                            .arg(list[i]->property("y").toReal())
                            .arg(expected));
    }
    return true;
}

// Gives the popup only when exactly one of that name exists and is open; two of them run into the
// time-out and give null, just like none.
QObject *openedOne(QQuickWindow *window, const QString &name) {
    QObject *found = nullptr;
    const bool opened = TestWait::until(
        [&] {
            const auto popups = named(window, name);
            found = popups.size() == 1 && allOpened(popups) ? popups.first() : nullptr;
            return found != nullptr;
        },
        10000);
    return opened ? found : nullptr;
}

QString sibling(const QString &screenshot, const QString &suffix) {
    const QFileInfo info(screenshot);
    // completeBaseName drops only the last extension: "out/a.b.png" with "-x" becomes
    // "out/a.b-x.png".
    return info.path() + QLatin1Char('/') + info.completeBaseName() + suffix + QStringLiteral(".png");
}

} // namespace

// Three notices raised by the application logic, a long German failure among them.
bool WindowScenarios::notices(App &app, VorlanePeer &peer) {
    if (!Scenarios::startWithPeer(app, peer))
        return false;
    LibraryUtils::showInformationPopup(QStringLiteral("Contact saved"),
                                       QStringLiteral("Alice Martin was added to your contacts."), true);
    LibraryUtils::showInformationPopup(
        QStringLiteral("Anruf fehlgeschlagen"),
        QStringLiteral("Die Verbindung zur Gegenstelle konnte wegen einer Zeitüberschreitung der "
                       "Registrierungsanfrage beim Vermittlungsserver nicht hergestellt werden."),
        false);
    LibraryUtils::showInformationPopup(QStringLiteral("Recording ended"), QStringLiteral("Saved in your captures."),
                                       true);
    QQuickWindow *window = app.getMainWindow();
    // The leading :: is needed here: inside this namespace a plain `notices` names the scenario
    // function, not the helper that lists the popups.
    if (!TestWait::until([&] { return ::notices(window).size() == 3 && allOpened(::notices(window)); }, 10000))
        return fail(QStringLiteral("The three notices did not open"));
    return stackedOldestLowest(::notices(window));
}

void WindowScenarios::damageMessageStore() {
    // The folder may not exist before the first start. WriteOnly empties an existing file, so the
    // store holds nothing but 65536 equal bytes.
    QDir().mkpath(Paths::getAppLocalDirPath());
    QFile file(QDir(Paths::getAppLocalDirPath()).filePath(QStringLiteral("chat.db")));
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(64 * 1024, '\x5a'));
}

namespace {
// The notice stays until the user closes it: its closing timer never runs.
bool staysUntilClosed(QObject *notice) {
    // A lifetime of 0 is not enough: the timer must also be found by its name and stand still, so
    // renaming it in QML fails the check.
    const auto *timer = notice->findChild<QObject *>(QStringLiteral("autoClosePopup"));
    return notice->property("lifetime").toInt() == 0 && timer && !timer->property("running").toBool();
}
} // namespace

bool WindowScenarios::damagedStoreNotice(App &app, VorlanePeer &peer) {
    if (!Scenarios::startWithPeer(app, peer))
        return false;
    QQuickWindow *window = app.getMainWindow();
    if (!TestWait::until([&] { return ::notices(window).size() == 1 && allOpened(::notices(window)); }, 15000))
        return fail(QStringLiteral("The notice of the damaged store did not open"));
    if (!staysUntilClosed(::notices(window).constFirst()))
        return fail(QStringLiteral("The notice of the damaged store closes by itself"));
    return true;
}

namespace {
// The SIP port the application is to listen on, held by another socket for the scenario.
QUdpSocket *heldPort = nullptr;
} // namespace

bool WindowScenarios::holdSipPort() {
    // Owned by the application object, so the port stays taken after this function returns.
    heldPort = new QUdpSocket(QCoreApplication::instance());
    // Port 0 lets the system pick a free one, and DontShareAddress keeps other sockets from
    // binding it too. The address is the one written as bind_address below.
    if (!heldPort->bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress))
        return fail(QStringLiteral("No port to hold"));
    const QString config = qEnvironmentVariable("TOLVAR_DATA_DIR") + QStringLiteral("/config");
    QFile rc(config + QStringLiteral("/vorlanerc"));
    // The order matters: the folder, then the file in it, then the text, where write reports
    // failure as -1. The file is closed on return, so its content is there before the core starts.
    if (!QDir().mkpath(config) || !rc.open(QIODevice::WriteOnly) ||
        rc.write(QStringLiteral("[sip]\nnetwork=udp\nbind_address=127.0.0.1\nsip_port=%1\n")
                     .arg(heldPort->localPort())
                     .toUtf8()) < 0)
        return fail(QStringLiteral("Cannot write the application's configuration"));
    return true;
}

bool WindowScenarios::sipPortTakenNotice(App &app, VorlanePeer &) {
    // Without holdSipPort before it there is no port to compare with.
    if (!heldPort)
        return false;
    QQuickWindow *window = app.getMainWindow();
    if (!TestWait::until([&] { return ::notices(window).size() == 1 && allOpened(::notices(window)); }, 15000))
        return fail(QStringLiteral("The notice of the taken SIP port did not open"));
    const QString port = QString::number(heldPort->localPort());
    if (!::notices(window).constFirst()->property("description").toString().contains(port))
        return fail(QStringLiteral("The notice does not name the port"));
    if (!staysUntilClosed(::notices(window).constFirst()))
        return fail(QStringLiteral("The notice of the taken SIP port closes by itself"));
    return true;
}

// Closing the middle notice moves the newest down by its height and the gap; fifty closed notices leave none.
bool WindowScenarios::noticesFollowUp(QQuickWindow *window, const QString &screenshot) {
    auto list = ::notices(window);
    // Needs the three open notices of the scenario: 0 is the oldest, 2 the newest. Both measures
    // are taken before the middle notice closes, as they describe the old stack.
    const qreal newestY = list[2]->property("y").toReal();
    const qreal middle = list[1]->property("height").toReal();
    QMetaObject::invokeMethod(list[1], "close");
    list = ::notices(window);
    // No wait comes before this: close must take the notice off the list and restack the others
    // within the call. With the newest at 400 and a middle one 80 high, the new place is 400 + 80
    // + 15 = 495.
    if (list.size() != 2 || !qFuzzyCompare(list[1]->property("y").toReal(), newestY + middle + kGap))
        return fail(QStringLiteral("The newest notice did not move down by the middle one's height and the gap"));
    if (!VisualCheck::grabTo(window, sibling(screenshot, QStringLiteral("-middle-closed"))))
        return false;
    for (int i = 0; i < 50; ++i)
        LibraryUtils::showInformationPopup(QStringLiteral("Notice %1").arg(i), QString(), i % 2 == 0);
    // The two notices left from before plus the fifty new ones.
    if (!TestWait::until([&] { return ::notices(window).size() == 52; }, 10000))
        return fail(QStringLiteral("The fifty notices did not stack"));
    // The list is read anew in each pass, and the loop ends only because close takes the notice
    // off it at once.
    while (!::notices(window).isEmpty())
        QMetaObject::invokeMethod(::notices(window).constFirst(), "close");
    // An empty list does not prove the popups are gone, so this waits until no object of that name
    // is left in the window.
    if (!TestWait::until([&] { return named(window, QStringLiteral("informationPopup")).isEmpty(); }, 10000))
        return fail(QStringLiteral("Closed notices are left: %1").arg(named(window, "informationPopup").size()));
    return true;
}

// A page's titled question with a detail line.
bool WindowScenarios::lambdaConfirmation(App &app, VorlanePeer &peer) {
    if (!Scenarios::startWithPeer(app, peer))
        return false;
    QQuickWindow *window = app.getMainWindow();
    QVariant dialog;
    // An untyped QML function takes and returns QVariant, so every argument is wrapped as one, the
    // four empty ones included.
    QMetaObject::invokeMethod(window, "showConfirmationLambdaPopup", Q_RETURN_ARG(QVariant, dialog),
                              Q_ARG(QVariant, QStringLiteral("Anrufverlauf löschen")),
                              Q_ARG(QVariant, QStringLiteral("Möchten Sie den gesamten Anrufverlauf dieses Kontos "
                                                             "unwiderruflich löschen?")),
                              Q_ARG(QVariant, QStringLiteral("Betroffen: alice@tolvar.test")), Q_ARG(QVariant, {}),
                              Q_ARG(QVariant, {}), Q_ARG(QVariant, {}), Q_ARG(QVariant, {}));
    return openedOne(window, QStringLiteral("confirmationPopup")) != nullptr;
}

// A contact with a SIP address and a different phone number: calling it opens the address chooser.
bool WindowScenarios::addressChooser(App &app, VorlanePeer &peer) {
    if (!Scenarios::startWithPeer(app, peer))
        return false;
    const auto number = peer.addAccount(kNumberUser, kDomain, "secret");
    // A call to the number can only ring at the peer once this account is registered.
    if (!number || !peer.iterateUntil([&] { return number->getState() == vorlane::RegistrationState::Ok; }, 10000))
        return fail(QStringLiteral("The numbered peer did not register"));
    QQuickWindow *window = app.getMainWindow();
    auto *contact = new FriendGui(window);
    FriendCore *core = contact->getCore();
    core->setGivenName(QStringLiteral("Bob"));
    core->setFamilyName(QStringLiteral("Brenner"));
    core->appendAddress(QStringLiteral("sip:bob@") + QLatin1String(kDomain));
    core->appendPhoneNumber(QStringLiteral("Mobile"), QString::fromLatin1(kNumberUser));
    // The SIP address and the phone number count together, 1 + 1; calling earlier could find a
    // contact with just one of them.
    if (!TestWait::until([core] { return core->getAllAddresses().size() == 2; }, 10000))
        return fail(QStringLiteral("The contact's addresses did not arrive"));
    QMetaObject::invokeMethod(window, "startCallWithContact", Q_ARG(QVariant, QVariant::fromValue(contact)),
                              Q_ARG(QVariant, false), Q_ARG(QVariant, {}));
    QObject *chooser = openedOne(window, QStringLiteral("addressChooser"));
    if (!chooser)
        return fail(QStringLiteral("The address chooser did not open"));
    auto *list = chooser->findChild<QQuickItem *>(QStringLiteral("popuplist"));
    // The follow-up sends its key to the window, so the list must hold the focus before this
    // scenario is done.
    return list && TestWait::until([list] { return list->hasActiveFocus(); }, 10000);
}

// Return takes the first entry: the peer account behind it rings.
bool WindowScenarios::addressChooserFollowUp(QQuickWindow *window, const QString &) {
    window->requestActivate();
    QTest::keyClick(window, Qt::Key_Return);
    const auto ringing = [] {
        auto peerCore = Scenarios::peerCore();
        if (!peerCore)
            return false;
        // Any incoming call at the peer will do; which of its accounts rings is not examined.
        for (const auto &call : peerCore->getCalls())
            if (call->getState() == vorlane::Call::State::IncomingReceived)
                return true;
        return false;
    };
    if (!TestWait::until(ringing, 10000))
        return fail(QStringLiteral("No peer account rings"));
    if (!TestWait::until([window] { return named(window, QStringLiteral("addressChooser")).isEmpty(); }, 10000))
        return fail(QStringLiteral("The chooser stayed"));
    return true;
}

namespace {
// The application's data folder as a small tmpfs of its own, while mounted.
QByteArray mountedDataFolder;
QString fillerPath() {
    return QDir(Paths::getAppLocalDirPath()).filePath(QStringLiteral("filler"));
}
} // namespace

bool WindowScenarios::mountDataFolder() {
    const QString folder = Paths::getAppLocalDirPath();
    const QByteArray path = QFile::encodeName(folder);
    // The mount needs an existing folder as its target, and a user other than root is turned away
    // before trying.
    if (!QDir().mkpath(folder) || ::geteuid() != 0 ||
        ::mount("tolvar-visualcheck", path.constData(), "tmpfs", 0, "size=8m") != 0)
        return fail(QStringLiteral("This scenario mounts a tmpfs as the data folder: it needs root"));
    // Set only after a successful mount: a non-empty path tells the scenario and the release that
    // the tmpfs is there.
    mountedDataFolder = path;
    return true;
}

void WindowScenarios::releaseDataFolder() {
    if (mountedDataFolder.isEmpty())
        return;
    // Removed while the path still leads into the tmpfs. MNT_DETACH then takes the mount away even
    // if files on it are still open, where a plain unmount would report it busy.
    QFile::remove(fillerPath());
    ::umount2(mountedDataFolder.constData(), MNT_DETACH);
    // Makes a second release do nothing.
    mountedDataFolder.clear();
}

bool WindowScenarios::historyFullDiskNotice(App &app, VorlanePeer &peer) {
    // The application starts while the folder still has room and can create its files; the disk is
    // filled only afterwards.
    if (mountedDataFolder.isEmpty() || !Scenarios::startWithPeer(app, peer))
        return false;
    // The disk fills up; then the peer's call rings and is given up: the history cannot store it.
    {
        QFile filler(fillerPath());
        // Unbuffered, so that the result of each write tells what the file system took, not what a
        // buffer accepted.
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(QStringLiteral("No filler on the data folder"));
        // At most 2048 such blocks fit into 8 MiB, fewer with the application's own files there;
        // the single bytes below then use up any rest.
        while (filler.write(QByteArray(4096, 'f')) == 4096) {
        }
        while (filler.write("f", 1) == 1) {
        }
    }
    const auto call =
        peer.core()->inviteAddressWithParams(vorlane::Address::parse(std::string("sip:alice@") + kDomain), nullptr);
    // The call has to ring at the application before it is given up, or there would be no missed
    // call to store.
    if (!call || !peer.iterateUntil([&] { return call->getState() == vorlane::Call::State::OutgoingRinging; }, 10000))
        return fail(QStringLiteral("The peer's call did not ring"));
    call->terminate();
    QQuickWindow *window = app.getMainWindow();
    const auto failureNotice = [&] {
        // Found by the same translation key the core model uses, so the check holds in any
        // interface language.
        for (QObject *notice : ::notices(window))
            if (notice->property("title").toString() == CoreModel::tr("storage_write_failed_title"))
                return notice;
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        return static_cast<QObject *>(nullptr);
    };
    if (!TestWait::until([&] { return failureNotice() && allOpened(::notices(window)); }, 15000))
        return fail(QStringLiteral("The notice of the history that cannot be saved did not open"));
    if (!staysUntilClosed(failureNotice()))
        return fail(QStringLiteral("The notice of the history that cannot be saved closes by itself"));
    // The other notices of the missed call (its toast in the window) go; this one stays.
    for (QObject *notice : ::notices(window))
        if (notice != failureNotice())
            QMetaObject::invokeMethod(notice, "close");
    // Only the others were told to close, so the one left is the storage notice.
    return TestWait::until([&] { return ::notices(window).size() == 1; }, 10000) ||
           fail(QStringLiteral("The other notices did not close"));
}
