// The builder window on the real web engine against the local CRM pages: signing in, Continue and the plan's
// review, the navigation guard, refused new windows, the checks on page messages, a conversation switch and
// the question before closing an open draft.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "desktop/WebView.hpp"
#include "desktop/webengine/WebEngineSetup.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorBuilder.hpp"
#include "service/supervisor/replies/WorkflowPlan.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/SupervisorBench.hpp"
#include "support/business/WorkflowPlanFixture.hpp"

namespace {
// Generous: the engine starts a process of its own on a shared machine.
constexpr int kWait = 30000;
const QString kFirst = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
const QString kSecond = QStringLiteral("5a1d3c7e-2b4f-4e6a-8d0c-9f1e2a3b4c5d");
const QString kOrigin = QStringLiteral("https://app.zarnith.example");
const QString kOutside = QStringLiteral("This link is outside the CRM builder.");
const QString kChanged =
    QStringLiteral("Your account or plan changed. Close this draft and reopen it from the right chat.");

using Browser = ZarnithSupervisorBuilder::Browser;

// Answers the next question box of the builder with the button.
void answerCloseQuestion(QMessageBox::StandardButton button) {
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->objectName() != QLatin1String("builderCloseQuestion"))
            return;
        timer->stop();
        timer->deleteLater();
        box->button(button)->click();
    });
    timer->start(50);
}
} // namespace

class TestZarnithBuilderWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void signInContinueAndClose();
    void guardsThePage();
    void closingBeforeTheDraftAsksNothing();

private:
    // Signs in, puts a plan into the first conversation, opens it and waits for the CRM dashboard.
    Browser *openOnDashboard();
    // Runs the script in the page and waits until the page loaded again.
    bool runAndWaitForLoad(Browser *browser, const QString &script);
    [[nodiscard]] ZarnithSupervisor *supervisor() const { return m_bench->supervisor(); }
    [[nodiscard]] BusinessFakeCrmPages &pages() { return m_bench->bench().fake().crmPages(); }

    std::unique_ptr<SupervisorBench> m_bench;
    QJsonObject m_design;
};

void TestZarnithBuilderWindow::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
    // The engine reaches the CRM's host names through the fake's proxy.
    desktop::WebEngineSetup::setProxy(m_bench->bench().fake().config().proxy);
}

void TestZarnithBuilderWindow::cleanup() {
    pages().reset();
    m_bench->stop();
}

Browser *TestZarnithBuilderWindow::openOnDashboard() {
    m_bench->start();
    if (!m_bench->enter())
        return nullptr;
    const qint64 user = supervisor()->identity().toLongLong();
    m_design = WorkflowPlanFixture::design(user, user);
    const QStringList ids = WorkflowPlanFixture::append(m_bench->assistant(), kFirst, {m_design});
    if (!m_bench->open(kFirst))
        return nullptr;
    supervisor()->workflow(ids.first(), QStringLiteral("workflow"));
    Browser *browser = supervisor()->builder()->browser();
    if (!browser || !browser->webView())
        return nullptr;
    QSignalSpy loads(browser->webView(), &desktop::WebView::loadFinished);
    if (!TestWait::until([&] { return !loads.isEmpty(); }, kWait) || !loads.first().first().toBool())
        return nullptr;
    return browser->webView()->url() == QUrl(kOrigin + "/app/dashboard") ? browser : nullptr;
}

bool TestZarnithBuilderWindow::runAndWaitForLoad(Browser *browser, const QString &script) {
    QSignalSpy loads(browser->webView(), &desktop::WebView::loadFinished);
    browser->webView()->runScript(script);
    return TestWait::until([&] { return !loads.isEmpty(); }, kWait) && loads.last().first().toBool();
}

void TestZarnithBuilderWindow::signInContinueAndClose() {
    Browser *browser = openOnDashboard();
    QVERIFY(browser);
    QCOMPARE(browser->windowTitle(), QStringLiteral("Workflow draft · Zarnith"));
    QVERIFY(browser->canContinue());
    auto *continueButton = browser->findChild<QPushButton *>(QStringLiteral("builderContinue"));
    QVERIFY(continueButton);
    QSignalSpy messages(browser, &Browser::messageAccepted);

    // Not signed in yet: the review refuses and the page script's error becomes the hint.
    continueButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(browser->hintText(),
                              QStringLiteral("Sign in to the matching CRM account, then tap Continue."), kWait);
    QCOMPARE(pages().reviewedPlans().size(), 1);

    // On the account host, Continue runs nothing.
    QVERIFY(runAndWaitForLoad(browser, "document.getElementById('signin').click()"));
    QCOMPARE(browser->webView()->url().host(), QStringLiteral("account.zarnith.example"));
    continueButton->click();
    QCOMPARE(browser->hintText(), QStringLiteral("Sign in to the matching CRM account, then click Continue."));
    QVERIFY(runAndWaitForLoad(browser, "document.getElementById('form').submit()"));
    QCOMPARE(browser->webView()->url(), QUrl(kOrigin + "/app/dashboard"));

    pages().setReviewedDesign(normalisePlan(m_design));
    continueButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(browser->isDraftOpened(), kWait);
    QCOMPARE(browser->webView()->url(), QUrl(kOrigin + "/app/workflow/new"));
    QCOMPARE(pages().reviewedPlans().size(), 2);
    QCOMPARE(pages().reviewedPlans().last(), m_design.value("plan").toObject());
    QVERIFY(std::any_of(messages.begin(), messages.end(), [](const QList<QVariant> &arguments) {
        return arguments.first().toJsonObject().value("type") == QJsonValue("opening");
    }));
    QCOMPARE(browser->hintText(), QStringLiteral("Save any changes you want to keep. Activation is separate."));
    QVERIFY(!browser->canContinue());

    // With the draft open, Cancel keeps the window and Close closes it and removes its profile.
    const QString profile = browser->profilePath();
    QVERIFY(QFileInfo(profile).isDir());
    answerCloseQuestion(QMessageBox::Cancel);
    QVERIFY(!browser->close());
    QVERIFY(browser->isVisible());
    QCOMPARE(supervisor()->builder()->browser(), browser);
    answerCloseQuestion(QMessageBox::Close);
    QVERIFY(browser->close());
    QTRY_VERIFY_WITH_TIMEOUT(!supervisor()->builder()->browser(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(profile), kWait);
}

void TestZarnithBuilderWindow::guardsThePage() {
    QPointer<Browser> browser = openOnDashboard();
    QVERIFY(browser);
    desktop::WebView *view = browser->webView();
    QSignalSpy refused(view, &desktop::WebView::navigationRefused);
    QSignalSpy newWindows(view, &desktop::WebView::newWindowRefused);
    QSignalSpy messages(browser, &Browser::messageAccepted);
    const int windowsBefore = int(QApplication::topLevelWidgets().size());

    view->runScript("document.getElementById('outside').click()");
    QTRY_COMPARE_WITH_TIMEOUT(refused.size(), 1, kWait);
    QCOMPARE(refused.first().first().toUrl().host(), QStringLiteral("outside.example"));
    QCOMPARE(browser->hintText(), kOutside);
    view->runScript("document.getElementById('api').click()");
    QTRY_COMPARE_WITH_TIMEOUT(refused.size(), 2, kWait);
    view->runScript("document.getElementById('newtab').click()");
    QTRY_COMPARE_WITH_TIMEOUT(newWindows.size(), 1, kWait);
    QCOMPARE(int(QApplication::topLevelWidgets().size()), windowsBefore);
    QCOMPARE(view->url(), QUrl(kOrigin + "/app/dashboard"));

    // Messages arrive in order: the checked one after each refused one shows the refused one changed nothing.
    view->runScript("window.chrome.webview.postMessage({type: 'error', message: 'x'.repeat(5000)});"
                    "window.chrome.webview.postMessage({type: 'error', message: 'From the CRM'});");
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, kWait);
    QCOMPARE(browser->hintText(), QStringLiteral("From the CRM"));
    const QString longText = QString(600, 'm');
    view->runScript(QStringLiteral("window.chrome.webview.postMessage({type: 'error', message: '%1'})").arg(longText));
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, kWait);
    QCOMPARE(browser->hintText(), longText.left(500));
    // From the account host: another origin.
    QVERIFY(runAndWaitForLoad(browser, "document.getElementById('signin').click()"));
    view->runScript("window.chrome.webview.postMessage({type: 'error', message: 'From the sign-in page'})");
    QVERIFY(runAndWaitForLoad(browser, QStringLiteral("window.location.assign('%1/app/dashboard')").arg(kOrigin)));
    view->runScript("window.chrome.webview.postMessage({type: 'opening', message: ''})");
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 3, kWait);
    QCOMPARE(browser->hintText(), longText.left(500));

    // Another conversation: every page event tells the user to reopen the draft.
    QVERIFY(m_bench->open(kSecond));
    QVERIFY(browser);
    view->runScript("window.chrome.webview.postMessage({type: 'error', message: 'Ignored'})");
    QTRY_COMPARE_WITH_TIMEOUT(browser->hintText(), kChanged, kWait);
    QVERIFY(!browser->canContinue());
    QCOMPARE(messages.size(), 3);
    view->runScript("document.getElementById('outside').click()");
    QTRY_COMPARE_WITH_TIMEOUT(refused.size(), 3, kWait);
    QCOMPARE(browser->hintText(), kChanged);
}

void TestZarnithBuilderWindow::closingBeforeTheDraftAsksNothing() {
    Browser *browser = openOnDashboard();
    QVERIFY(browser);
    const QString profile = browser->profilePath();
    QVERIFY(browser->close());
    QTRY_VERIFY_WITH_TIMEOUT(!supervisor()->builder()->browser(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(profile), kWait);
}

int main(int argc, char **argv) {
    desktop::WebEngineSetup::install();
    QApplication app(argc, argv);
    TestZarnithBuilderWindow test;
    return TestRunner::exec(&test, argc, argv);
}

#include "tst_ZarnithBuilderWindow.moc"
