/*
 * Runs a separate window in which a prepared draft opens on the CRM's web page. Opening deletes
 * the current window, and a new one is made, shown and started only if the caller's validity check
 * passes. The window first loads the dashboard, Continue then runs the draft's script there, and a
 * finished load of the exact draft URL marks the draft as open. The validity check is asked again
 * at each of these steps, on every navigation and on every page message, because the account or
 * plan can change while the window is open.
 */
#include "service/supervisor/ZarnithSupervisorBuilder.hpp"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/WebView.hpp"
#include "service/supervisor/replies/WorkflowPlan.hpp"

namespace {
// Counted in UTF-16 units of the received string, before it is parsed.
constexpr int kMaxMessage = 4096;
constexpr int kMaxHint = 500;
const auto kTitleSuffix = QStringLiteral(" · Zarnith");
const auto kInitialHint =
    QStringLiteral("Sign in to the same CRM account, then click Continue. Saving and activation are separate.");
const auto kStartFailed = QStringLiteral("The secure builder could not start. Install or update Microsoft Edge "
                                         "WebView2 Runtime, then reopen this draft.");
const auto kChanged =
    QStringLiteral("Your account or plan changed. Close this draft and reopen it from the right chat.");
const auto kOutside = QStringLiteral("This link is outside the CRM builder.");
const auto kLoadFailed = QStringLiteral("The builder could not load. Check your connection and try again.");
const auto kSignIn = QStringLiteral("Sign in to the matching CRM account, then click Continue.");
const auto kScriptFailed = QStringLiteral("The draft could not open. Sign in to the matching account and try again.");
const auto kDraftOpen = QStringLiteral("Save any changes you want to keep. Activation is separate.");
} // namespace

ZarnithSupervisorBuilder::ZarnithSupervisorBuilder(QObject *parent)
    : QObject(parent) {}

ZarnithSupervisorBuilder::~ZarnithSupervisorBuilder() {
    // The window is created without a parent, so Qt's object tree would not delete it.
    delete m_browser;
}

void ZarnithSupervisorBuilder::open(const QJsonObject &pageData, const StillValid &stillValid) {
    close();
    if (pageData.isEmpty() || !stillValid || !stillValid())
        return;
    m_browser = new Browser(pageData, stillValid, m_accountHost, m_authorities);
    // A closed window is deleted, and its private profile folder with it.
    connect(m_browser, &Browser::closed, this, [this, browser = m_browser] {
        if (m_browser == browser) {
            // The signal is emitted from the window's own `closeEvent`, which is still running
            // here. An immediate delete would return into a destroyed object.
            m_browser->deleteLater();
            m_browser = nullptr;
            emit browserChanged();
        }
    });
    m_browser->show();
    m_browser->start();
    emit browserChanged();
}

void ZarnithSupervisorBuilder::close() {
    if (!m_browser)
        return;
    // A direct delete does not run `Browser::closeEvent`, so there is no question and no `closed`
    // signal. The QPointer is null afterwards, so listeners of `browserChanged` already see no
    // window.
    delete m_browser;
    emit browserChanged();
}

ZarnithSupervisorBuilder::Browser::Browser(const QJsonObject &pageData, const StillValid &stillValid,
                                           const QString &accountHost, const QList<QSslCertificate> &authorities)
    : QWidget(nullptr)
    , m_data(pageData)
    , m_stillValid(stillValid)
    , m_accountHost(accountHost)
    , m_authorities(authorities) {
    setObjectName(QStringLiteral("supervisorBuilder"));
    setWindowTitle(m_data.value(QLatin1String("title")).toString() + kTitleSuffix);
    resize(1060, 760);
    m_hint = new QLabel(kInitialHint, this);
    m_hint->setObjectName(QStringLiteral("builderHint"));
    m_hint->setWordWrap(true);
    // Remote text never becomes markup.
    m_hint->setTextFormat(Qt::PlainText);
    m_continueButton = new QPushButton(QStringLiteral("Continue"), this);
    m_continueButton->setObjectName(QStringLiteral("builderContinue"));
    // Stays disabled until `ready` has a view to run the script in.
    m_continueButton->setEnabled(false);
    connect(m_continueButton, &QPushButton::clicked, this, &Browser::continueToDraft);
    m_host = new QWidget(this);
    m_host->setObjectName(QStringLiteral("builderHost"));
    auto *hostLayout = new QVBoxLayout(m_host);
    hostLayout->setContentsMargins(0, 0, 0, 0);

    auto *row = new QHBoxLayout;
    row->addWidget(m_hint, 1);
    row->addWidget(m_continueButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_host, 1);
}

ZarnithSupervisorBuilder::Browser::~Browser() {
    // Set first, so that `allowNavigation` refuses whatever the page still tries to load during
    // teardown.
    m_closing = true;
    if (m_view)
        m_view->stop();
    // The page and its profile go before the profile folder.
    delete m_view;
    m_view = nullptr;
    m_profileDir.remove();
    m_stillValid = nullptr;
}

QString ZarnithSupervisorBuilder::Browser::hintText() const {
    return m_hint->text();
}

bool ZarnithSupervisorBuilder::Browser::canContinue() const {
    return m_continueButton->isEnabled();
}

// An unset check counts as a failed one. After a failure Continue stays disabled even if a later
// check passes, since only `ready` enables it.
bool ZarnithSupervisorBuilder::Browser::checkStillValid() {
    if (m_stillValid && m_stillValid())
        return true;
    m_hint->setText(kChanged);
    m_continueButton->setEnabled(false);
    return false;
}

void ZarnithSupervisorBuilder::Browser::startFailure() {
    m_hint->setText(kStartFailed);
    m_continueButton->setEnabled(false);
}

void ZarnithSupervisorBuilder::Browser::start() {
    if (!m_profileDir.isValid()) {
        startFailure();
        return;
    }
    if (!checkStillValid())
        return;
    QList<QByteArray> authorities;
    for (const QSslCertificate &authority : m_authorities)
        authorities.append(authority.toDer());
    m_view = desktop::WebView::create({m_profileDir.path(), authorities}, m_host);
    // A view without a widget also counts as a start failure. It stays in `m_view`, where the
    // destructor deletes it.
    if (!m_view || !m_view->widget()) {
        startFailure();
        return;
    }
    ready();
}

void ZarnithSupervisorBuilder::Browser::ready() {
    const QPointer<Browser> self(this);
    // Installed before the first `navigate`, so that the dashboard load is checked too. The
    // QPointer makes the guard refuse navigation once the window is gone.
    m_view->setNavigationGuard([self](const QUrl &url) { return self && self->allowNavigation(url); });
    connect(m_view, &desktop::WebView::loadFinished, this, &Browser::navigationFinished);
    connect(m_view, &desktop::WebView::messageReceived, this, &Browser::pageMessage);
    m_host->layout()->addWidget(m_view->widget());
    m_view->navigate(QUrl(m_data.value(QLatin1String("origin")).toString() + QStringLiteral("/app/dashboard")));
    m_continueButton->setEnabled(true);
}

// Refusing only stops this navigation and changes the hint; the window stays open and Continue
// keeps its state, unless the validity check itself failed.
bool ZarnithSupervisorBuilder::Browser::allowNavigation(const QUrl &url) {
    if (m_closing || !checkStillValid())
        return false;
    if (builderNavigationAllowed(url, QUrl(m_data.value(QLatin1String("origin")).toString()), m_accountHost))
        return true;
    m_hint->setText(kOutside);
    return false;
}

void ZarnithSupervisorBuilder::Browser::navigationFinished(bool ok) {
    if (!checkStillValid())
        return;
    if (!ok) {
        m_hint->setText(kLoadFailed);
        return;
    }
    // The whole URL must match, including query and fragment. After a successful load of another
    // page, such as the dashboard, Continue and the hint stay as they are. Once set,
    // `m_draftOpened` is not cleared: it blocks a second script run and makes closing ask first.
    if (m_view->url() == QUrl(m_data.value(QLatin1String("url")).toString())) {
        m_draftOpened = true;
        m_continueButton->setEnabled(false);
        m_hint->setText(kDraftOpen);
    }
}

void ZarnithSupervisorBuilder::Browser::continueToDraft() {
    if (!checkStillValid() || !m_view || m_draftOpened)
        return;
    // The script carries the draft, so the page shown at this moment is checked rather than the
    // one loaded at the start: the user may have moved to the sign-in host in between.
    if (!isBuilderOrigin(m_view->url(), QUrl(m_data.value(QLatin1String("origin")).toString()))) {
        m_hint->setText(kSignIn);
        return;
    }
    QString script = m_data.value(QLatin1String("script")).toString();
    // The script posts its messages through the WebKit handler, which WebView2 does not have.
    // Every occurrence is redirected to WebView2's own channel; without this the page's messages
    // would not reach `pageMessage`.
    script.replace(QStringLiteral("window.webkit.messageHandlers.zarnithBuilder.postMessage"),
                   QStringLiteral("window.chrome.webview.postMessage"));
    // Success here does not mean that the draft is open; `navigationFinished` decides that when
    // the draft URL has loaded.
    if (!m_view->runScript(script))
        m_hint->setText(kScriptFailed);
}

// Messages from another origin, longer than the limit, or not a JSON object are dropped without a
// hint, so such content cannot change the window's text.
void ZarnithSupervisorBuilder::Browser::pageMessage(const QString &json, const QUrl &source) {
    if (!checkStillValid())
        return;
    if (!isBuilderOrigin(source, QUrl(m_data.value(QLatin1String("origin")).toString())) || json.size() > kMaxMessage)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (!document.isObject())
        return;
    const QJsonObject message = document.object();
    // An error text of 800 units is shown as its first 500. The message is emitted below in full,
    // errors included.
    if (message.value(QLatin1String("type")).toString() == QLatin1String("error"))
        m_hint->setText(message.value(QLatin1String("message")).toString().left(kMaxHint));
    emit messageAccepted(message);
}

void ZarnithSupervisorBuilder::Browser::closeEvent(QCloseEvent *event) {
    if (!m_closing && m_draftOpened) {
        QMessageBox question(QMessageBox::Question, QStringLiteral("Close this draft?"),
                             QStringLiteral("Save any changes you want to keep before closing."),
                             QMessageBox::Close | QMessageBox::Cancel, this);
        question.setObjectName(QStringLiteral("builderCloseQuestion"));
        // Enter keeps the window open, so a stray key press does not discard unsaved changes.
        question.setDefaultButton(QMessageBox::Cancel);
        if (question.exec() != QMessageBox::Close) {
            event->ignore();
            return;
        }
    }
    if (m_view)
        m_view->stop();
    if (m_view && m_view->widget())
        m_view->widget()->hide();
    event->accept();
    // The owner answers this signal by scheduling the window's deletion.
    emit closed();
}
