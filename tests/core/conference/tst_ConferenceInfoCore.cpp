#include <QTest>
#include <QThread>

#include "core/conference/ConferenceInfoCore.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "support/TestRunner.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/ConferenceInfo.hpp>

class TestConferenceInfoCore : public QObject {
    Q_OBJECT
private slots:
    void createdOnAnotherThreadLivesOnTheUiThread();
};

void TestConferenceInfoCore::createdOnAnotherThreadLivesOnTheUiThread() {
    auto info = std::make_shared<vorlane::ConferenceInfo>();
    info->setState(vorlane::ConferenceInfo::State::Cancelled);
    info->setSubject("Review <draft>");
    info->setUri(vorlane::Address::parse("sip:conf-7@meet.test"));

    QSharedPointer<ConferenceInfoCore> core;
    std::unique_ptr<QThread> worker(QThread::create([&] { core = ConferenceInfoCore::create(info); }));
    worker->start();
    QVERIFY(worker->wait(10000));
    QVERIFY(core);
    QCOMPARE(core->thread(), QCoreApplication::instance()->thread());
    QCOMPARE(core->getState(), VorlaneEnums::ConferenceInfoState::Cancelled);
    QCOMPARE(core->getSubject(), QStringLiteral("Review <draft>"));
    QCOMPARE(core->getAddress(), QStringLiteral("sip:conf-7@meet.test"));

    ConferenceInfoGui gui(core);
    QCOMPARE(gui.getCore(), core.get());
    QCOMPARE(ConferenceInfoCore::create(nullptr)->getAddress(), QString());
}

TOLVAR_TEST_GUILESS_MAIN(TestConferenceInfoCore)
#include "tst_ConferenceInfoCore.moc"
