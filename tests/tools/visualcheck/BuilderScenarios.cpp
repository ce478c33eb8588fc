/*
 * Takes the builder window from the dashboard through a sign-in to an opened draft, then provokes
 * two warnings in it and saves three pictures on the way. openDraft has to run first, because
 * guardAndSwitch works on the page and the conversation that it leaves behind. Steps are chained
 * by waiting for a page load, a signal or a hint text, and the first one that fails prints its
 * reason and ends the chain. The window and the bench are shut down after that chain whether it
 * succeeded or not.
 */
#include "BuilderScenarios.hpp"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include "VisualCheck.hpp"
#include "desktop/WebView.hpp"
#include "desktop/webengine/WebEngineSetup.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorBuilder.hpp"
#include "service/supervisor/replies/WorkflowPlan.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/SupervisorBench.hpp"
#include "support/business/WorkflowPlanFixture.hpp"

namespace {
// Milliseconds for one wait, not for the whole scenario: every load, hint and picture gets this
// time afresh.
constexpr int kWait = 30000;
// The plan is appended to the conversation kFirst; kSecond is opened later only to take the user
// away from it.
const QString kFirst = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
const QString kSecond = QStringLiteral("5a1d3c7e-2b4f-4e6a-8d0c-9f1e2a3b4c5d");
const QString kOrigin = QStringLiteral("https://app.zarnith.example");

using Browser = ZarnithSupervisorBuilder::Browser;

// The constant false lets callers write "return fail(...)", or "check || fail(...)", which prints
// only when the check did not hold.
bool fail(const QString &reason) {
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return false;
}

// Only the last extension is dropped: "out/a.b.png" with "-draft" becomes "out/a.b-draft.png".
QString sibling(const QString &screenshot, const QString &suffix) {
    const QFileInfo info(screenshot);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + suffix + QStringLiteral(".png");
}

// The window as the screen shows it (the page is drawn by the engine's own compositor), once its page area
// shows more than a plain colour.
bool grabWindow(Browser *browser, const QString &path) {
    // Declared outside the wait, so the grab that passed the content test is the very one written
    // to the file.
    QImage image;
    // The hint row is drawn now, not at the next event loop pass.
    browser->repaint();
    const bool drawn = TestWait::until(
        [&] {
            // The whole window is grabbed, but only the area of builderHost decides: a drawn hint
            // row alone would not count as a page.
            image = browser->screen()->grabWindow(browser->winId()).toImage();
            const QWidget *host = browser->findChild<QWidget *>(QStringLiteral("builderHost"));
            return host && VisualCheck::hasContent(image.copy(host->geometry()));
        },
        kWait);
    if (!drawn)
        return fail(QStringLiteral("The builder window shows no page"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    return VisualCheck::writePng(image, path) || fail(QStringLiteral("Cannot write %1").arg(path));
}

// The spy exists before the script runs, so a quick load is not missed. When several loads have
// finished by the time of the check, the last one's success flag is the result.
bool loadAfter(Browser *browser, const QString &script) {
    QSignalSpy loads(browser->webView(), &desktop::WebView::loadFinished);
    browser->webView()->runScript(script);
    return TestWait::until([&] { return !loads.isEmpty(); }, kWait) && loads.last().first().toBool();
}

bool hintBecomes(Browser *browser, const QString &text) {
    return TestWait::until([&] { return browser->hintText() == text; }, kWait) ||
           fail(QStringLiteral("The hint reads \"%1\", not \"%2\"").arg(browser->hintText(), text));
}

// Leaves the window with the draft of kFirst open, which guardAndSwitch relies on. The plan is put
// into the conversation before it is opened, and the id returned for it is what the supervisor
// gets to start the builder.
bool openDraft(SupervisorBench &bench, const QString &screenshot) {
    ZarnithSupervisor *supervisor = bench.supervisor();
    const qint64 user = supervisor->identity().toLongLong();
    const QJsonObject design = WorkflowPlanFixture::design(user, user);
    const QStringList ids = WorkflowPlanFixture::append(bench.assistant(), kFirst, {design});
    if (!bench.open(kFirst))
        return fail(QStringLiteral("The conversation with the plan did not open"));
    supervisor->workflow(ids.first(), QStringLiteral("workflow"));
    Browser *browser = supervisor->builder()->browser();
    if (!browser || !browser->webView())
        return fail(QStringLiteral("The builder window did not start its page"));
    browser->move(0, 0);
    QSignalSpy loads(browser->webView(), &desktop::WebView::loadFinished);
    // The order matters: the address is compared only after a load has finished, and the picture
    // is taken only when that load ended on the dashboard.
    if (!TestWait::until([&] { return !loads.isEmpty(); }, kWait) ||
        browser->webView()->url() != QUrl(kOrigin + "/app/dashboard") ||
        !grabWindow(browser, sibling(screenshot, QStringLiteral("-dashboard"))))
        return fail(QStringLiteral("The dashboard did not show"));

    // Signs in on the account host, then Continue: the CRM reviews the plan and opens its builder.
    if (!loadAfter(browser, QStringLiteral("document.getElementById('signin').click()")) ||
        !loadAfter(browser, QStringLiteral("document.getElementById('form').submit()")))
        return fail(QStringLiteral("The sign-in did not lead back to the dashboard"));
    // The CRM's answer has to be in place before Continue is pressed, since the press starts the
    // review.
    bench.bench().fake().crmPages().setReviewedDesign(normalisePlan(design));
    // Created before the click so that the first message of the builder page is caught.
    QSignalSpy messages(browser, &Browser::messageAccepted);
    browser->findChild<QPushButton *>(QStringLiteral("builderContinue"))->click();
    if (!TestWait::until([&] { return browser->isDraftOpened(); }, kWait))
        return fail(QStringLiteral("The builder page did not open: %1").arg(browser->hintText()));
    // Comparing with a list of one checks number and content together: a second review or an
    // altered plan fails as well.
    if (bench.bench().fake().crmPages().reviewedPlans() != QList<QJsonObject>{design.value("plan").toObject()})
        return fail(QStringLiteral("The CRM did not review the plan once"));
    if (messages.isEmpty() || messages.first().first().toJsonObject().value("type") != QJsonValue("opening"))
        return fail(QStringLiteral("The window did not receive the opening message"));
    // The hint is awaited before the grab, so the picture carries the final text.
    return hintBecomes(browser, QStringLiteral("Save any changes you want to keep. Activation is separate.")) &&
           grabWindow(browser, sibling(screenshot, QStringLiteral("-draft")));
}

bool guardAndSwitch(SupervisorBench &bench, const QString &screenshot) {
    Browser *browser = bench.supervisor()->builder()->browser();
    // The page itself starts this navigation to another host; the hint shows that the window
    // noticed it.
    browser->webView()->runScript(QStringLiteral("window.location.assign('https://outside.example/offer')"));
    if (!hintBecomes(browser, QStringLiteral("This link is outside the CRM builder.")))
        return false;
    if (!bench.open(kSecond))
        return fail(QStringLiteral("The second conversation did not open"));
    // Posted only after the switch: the hint has to report the changed conversation and not the
    // message's own text "x".
    browser->webView()->runScript(QStringLiteral("window.chrome.webview.postMessage({type: 'error', message: 'x'})"));
    return hintBecomes(browser, QStringLiteral("Your account or plan changed. Close this draft and reopen it "
                                               "from the right chat.")) &&
           grabWindow(browser, sibling(screenshot, QStringLiteral("-changed")));
}
} // namespace

bool BuilderScenarios::builder(QQuickWindow *window, const QString &screenshot) {
    Q_UNUSED(window)
    SupervisorBench bench;
    if (!bench.isReady())
        return fail(QStringLiteral("The local business fake did not start"));
    // Set before openDraft creates the page, so the engine's first request already goes through
    // the fake's proxy.
    desktop::WebEngineSetup::setProxy(bench.bench().fake().config().proxy);
    bench.start();
    if (!bench.enter())
        return fail(QStringLiteral("The assistant did not open"));
    // A failed openDraft skips guardAndSwitch. The result is kept instead of returned so that the
    // closing steps below still run.
    const bool shown = openDraft(bench, screenshot) && guardAndSwitch(bench, screenshot);
    // An open draft asks before closing: the scenario closes it.
    bench.supervisor()->builder()->close();
    bench.stop();
    return shown;
}
