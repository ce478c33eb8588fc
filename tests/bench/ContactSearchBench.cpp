// Contact search over 50 000 contacts in "app_friends": a typed text that matches a hundred of them, and
// every contact shown in a view's sections.
// Run: build/tests/bench_contact_search [QtTest options]; not part of ctest.
//
// Measured on a Release build (8 cores shared with other builds, load 15 to 25), several runs, -iterations 10:
// - typed text, engine texts current:          3.7 to 9 ms      (before: 25.7 to 31 ms; target 20 ms)
// - first search after one contact was edited:   2 to 7 ms
// - first search after the members changed:    16 to 38 ms      (every contact's texts laid again)
// - showing all 50 000 on the UI thread:        64 to 95 ms, one run of 118 ms under the heaviest load
//                                                                 (before: 230 to 440 ms; target 100 ms)
// The search models' debug lines are filtered out, and "app_friends" subscribes to no presence here: neither is
// the search's work.
#include <QDateTime>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include "core/friend/FriendCore.hpp"
#include "core/search/MagicSearchList.hpp"
#include "core/search/MagicSearchProxy.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestHome.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/TestFriends.hpp>
#include <vorlane/Vcard.hpp>

namespace {
constexpr std::size_t kContacts = 50000;
// One of the 500 generated names: a hundred contacts.
const QString kTypedText = QStringLiteral("mirela novak");
constexpr int kMatches = int(kContacts / 500);
using Kind = MagicSearchProxy::FilteringTypes;
} // namespace

class ContactSearchBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typedTextMatchingAHundred();
    void firstSearchAfterAMemberChange();
    void firstSearchAfterAnEdit();
    void showingEveryContact();

private:
    // The library and the test share this thread: one iterate() runs the posted search and hands its
    // contacts to the list, without the wait for the core model's next tick.
    void searchNow(MagicSearchList &list, const QString &text);

    std::unique_ptr<CoreModelFixture> m_fixture;
};

void ContactSearchBench::initTestCase() {
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    // Announced (with no member yet) before the contacts come.
    QSignalSpy announced(m_fixture->model().get(), &CoreModel::friendListCreated);
    const auto app = ToolModel::getAppFriendList();
    [[maybe_unused]] const auto ldap = ToolModel::getLdapFriendList();
    QTRY_COMPARE(announced.count(), 2);
    // Without a presence server, 50 000 subscriptions would keep retransmitting in every iterate(): work of the
    // core's tick, not of the search.
    app->enableSubscriptions(false);
    QCOMPARE(vorlane::TestFriends::fillAppFriends(m_fixture->core(), kContacts), kContacts);
    // Every 250th contact is a favourite.
    int index = 0;
    for (const auto &contact : ToolModel::getAppFriendList()->getFriends())
        if (index++ % 250 == 0)
            contact->setStarred(true);
}

void ContactSearchBench::searchNow(MagicSearchList &list, const QString &text) {
    list.setSearchText(text);
    m_fixture->core()->iterate();
}

void ContactSearchBench::typedTextMatchingAHundred() {
    // Initialised at once: both sides run on this thread.
    auto list = MagicSearchList::create();
    // The engine lays its texts of the address book once after its members changed, and renews those of edited
    // contacts: the next two benchmarks measure both.
    searchNow(*list, kTypedText);
    QBENCHMARK {
        searchNow(*list, kTypedText);
    }
    QCOMPARE(list->rowCount(), kMatches);
    QCoreApplication::processEvents();
}

void ContactSearchBench::firstSearchAfterAMemberChange() {
    auto list = MagicSearchList::create();
    const auto app = ToolModel::getAppFriendList();
    // The last contact leaves and comes back: the same members, in the same order.
    const auto contact = app->getFriends().back();
    QCOMPARE(app->removeFriend(contact), vorlane::FriendList::Status::OK);
    QCOMPARE(app->addFriend(contact), vorlane::FriendList::Status::OK);
    m_fixture->core()->iterate();
    QCoreApplication::processEvents();
    QBENCHMARK_ONCE {
        searchNow(*list, kTypedText);
    }
    QCOMPARE(list->rowCount(), kMatches);
    QCoreApplication::processEvents();
}

void ContactSearchBench::firstSearchAfterAnEdit() {
    auto list = MagicSearchList::create();
    const auto contact = ToolModel::getAppFriendList()->getFriends().front();
    contact->getVcard()->setOrganization("Edited " + std::to_string(QDateTime::currentMSecsSinceEpoch()));
    m_fixture->core()->iterate();
    QCoreApplication::processEvents();
    QBENCHMARK_ONCE {
        searchNow(*list, kTypedText);
    }
    QCOMPARE(list->rowCount(), kMatches);
    QCoreApplication::processEvents();
}

void ContactSearchBench::showingEveryContact() {
    MagicSearchProxy main;
    MagicSearchProxy favorites;
    favorites.setFilterType(int(Kind::Favorites));
    favorites.setParentProxy(&main);
    MagicSearchProxy contacts;
    contacts.setFilterType(int(Kind::App) | int(Kind::Ldap) | int(Kind::CardDAV));
    contacts.setHideListProxy(&favorites);
    contacts.setParentProxy(&main);
    auto list = main.getList();
    main.setSearchText(QStringLiteral("*"));
    m_fixture->core()->iterate();
    QCOMPARE(list->rowCount(), int(kContacts));
    const auto everyone = list->getSharedList<FriendCore>();
    QCoreApplication::processEvents();

    // The UI thread's share: the swap, the sections' filters with the hide test, and their order.
    QBENCHMARK {
        list->setResults(everyone);
        QCOMPARE(favorites.rowCount(), int(kContacts / 250));
        QCOMPARE(contacts.rowCount(), int(kContacts - kContacts / 250));
    }
}

int main(int argc, char **argv) {
    if (TestHome::isolate().isEmpty())
        return 1;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The search models log each result they record: the lines are not the search's work.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QGuiApplication app(argc, argv);
    ContactSearchBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "ContactSearchBench.moc"
