/*
 * Checks the lookups that turn names and enum values into colours, icon addresses and status
 * texts. The expected colours and file names are written out as literals, so they have to change
 * together with the styles they are compared with. Most slots run through a table whose last rows
 * hold unknown names or values, which must not pick up the result of a known one. The English
 * catalogue is loaded once at the start, because the presence texts are compared in English.
 */
#include <QColor>
#include <QTranslator>
#include <QTest>

#include "support/TestRunner.hpp"
#include "framework/utils/Utils.hpp"

using Presence = VorlaneEnums::Presence;
using RegistrationState = VorlaneEnums::RegistrationState;

// The style lookups, against the style files of the views.
class tst_UtilsStyle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void styleColor_data();
    void styleColor();
    void appIcon();
    void presence_data();
    void presence();
    void registrationIcon_data();
    void registrationIcon();

private:
    QTranslator m_translator;
};

void tst_UtilsStyle::initTestCase() {
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void tst_UtilsStyle::styleColor_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("badge disc") << "main1_100" << QColor("#EEF1FF");
    QTest::newRow("badge digits") << "main1_500_main" << QColor("#4053C8");
    QTest::newRow("success") << "success_500_main" << QColor("#4FAE80");
    QTest::newRow("warning") << "warning_600" << QColor("#DBB820");
    QTest::newRow("danger") << "danger_500_main" << QColor("#DD5F5F");
    QTest::newRow("main2") << "main2_500_main" << QColor("#6C7A87");
    QTest::newRow("link") << "info_500_main" << QColor("#4AA8FF");
    // QColor itself accepts "transparent" as a colour name. The invalid result shows that only the
    // style's own properties count and that the name isn't parsed as a colour.
    QTest::newRow("transparent is no property") << "transparent" << QColor();
    QTest::newRow("unknown name") << "no_such_colour" << QColor();
}

void tst_UtilsStyle::styleColor() {
    QFETCH(QString, name);
    QFETCH(QColor, expected);
    const QColor color = Utils::getDefaultStyleColor(name);
    // An invalid QColor has all its channels at zero and could pass for black, so validity is
    // checked by itself. For names that aren't found, this is the whole test.
    QCOMPARE(color.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(color, expected);
}

void tst_UtilsStyle::appIcon() {
    QCOMPARE(Utils::getAppIcon(QStringLiteral("logo")), QUrl("image://internal/zarnith-app-icon.svg"));
    QCOMPARE(Utils::getAppIcon(QStringLiteral("phone")), QUrl("image://internal/phone.svg"));
    // Icon names and file names differ here, so a name is looked up and not simply turned into a
    // file name.
    QCOMPARE(Utils::getAppIcon(QStringLiteral("endCall")), QUrl("image://internal/phone-disconnect.svg"));
    // An unknown name gives an empty address instead of one that points to a file that doesn't
    // exist.
    QCOMPARE(Utils::getAppIcon(QStringLiteral("noSuchIcon")), QUrl());
    // The three logo names share the application icon's file.
    QCOMPARE(Utils::getAppIcon(QStringLiteral("welcomeVorlaneLogo")), Utils::getAppIcon(QStringLiteral("logo")));
    QCOMPARE(Utils::getAppIcon(QStringLiteral("splashscreenLogo")), Utils::getAppIcon(QStringLiteral("logo")));
    QCOMPARE(Utils::getAppIcon(QStringLiteral("trustedMask")), QUrl("image://internal/trusted-mask.svg"));
}

void tst_UtilsStyle::presence_data() {
    QTest::addColumn<Presence>("presence");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QUrl>("icon");
    QTest::addColumn<QString>("status");
    QTest::newRow("undefined") << Presence::Undefined << QColor() << QColor() << QUrl() << QString();
    QTest::newRow("online") << Presence::Online << QColor("#2A7050") << QColor("#E4F4EC")
                            << QUrl("image://internal/presence_online.svg") << "Available";
    QTest::newRow("busy") << Presence::Busy << QColor("#B03A3A") << QColor("#FBE9E9")
                          << QUrl("image://internal/presence_busy.svg") << "Busy";
    // Both colours equal those of Busy, so only the icon and the text tell the two states apart.
    QTest::newRow("do not disturb has the busy colour")
        << Presence::DoNotDisturb << QColor("#B03A3A") << QColor("#FBE9E9")
        << QUrl("image://internal/presence_do_not_disturb.svg") << "Do not disturb";
    QTest::newRow("offline") << Presence::Offline << QColor("#37475A") << QColor("#E9EDF1")
                             << QUrl("image://internal/presence_offline.svg") << "Offline";
    QTest::newRow("away") << Presence::Away << QColor("#776208") << QColor("#F8F1D4")
                          << QUrl("image://internal/presence_away.svg") << "Idle/Away";
    // Undefined gives invalid colours, while an unknown number gives valid ones that are fully
    // transparent. QColor's comparison tells the two apart, so the expected values can't be
    // swapped.
    QTest::newRow("unknown value") << static_cast<Presence>(42) << QColor(0, 0, 0, 0) << QColor(0, 0, 0, 0) << QUrl()
                                   << QString();
}

void tst_UtilsStyle::presence() {
    QFETCH(Presence, presence);
    QFETCH(QColor, color);
    QFETCH(QColor, background);
    QCOMPARE(Utils::getPresenceColor(presence), color);
    QCOMPARE(Utils::getPresenceBackgroundColor(presence), background);
    // QTEST fetches the expected value from the named column itself, so icon and status need no
    // QFETCH above.
    QTEST(Utils::getPresenceIcon(presence), "icon");
    QTEST(Utils::getPresenceStatus(presence), "status");
}

void tst_UtilsStyle::registrationIcon_data() {
    QTest::addColumn<RegistrationState>("state");
    QTest::addColumn<QUrl>("icon");
    // Two states share each of these icons: None and Cleared the first, Progress and Refreshing
    // the second.
    const QUrl deactivated("image://internal/registration_deactivated.svg");
    const QUrl progress("image://internal/registration_progress.svg");
    QTest::newRow("none") << RegistrationState::None << deactivated;
    QTest::newRow("cleared") << RegistrationState::Cleared << deactivated;
    QTest::newRow("progress") << RegistrationState::Progress << progress;
    QTest::newRow("refreshing") << RegistrationState::Refreshing << progress;
    QTest::newRow("failed") << RegistrationState::Failed << QUrl("image://internal/registration_error.svg");
    // A working registration shows no icon. An unknown value gives the same empty address, so an
    // empty result doesn't prove that the state is Ok.
    QTest::newRow("ok") << RegistrationState::Ok << QUrl();
    QTest::newRow("unknown value") << static_cast<RegistrationState>(42) << QUrl();
}

void tst_UtilsStyle::registrationIcon() {
    QFETCH(RegistrationState, state);
    QTEST(Utils::getRegistrationStateIcon(state), "icon");
}

TOLVAR_TEST_MAIN(tst_UtilsStyle)
#include "tst_UtilsStyle.moc"
