/*
 * Passes the QML tests' calls on to two fixtures that live outside this object, a fake that holds
 * the templates and a PulseAudio daemon driven through pactl. The QML engine makes the backend
 * through create(), which has no way to take the fixtures, so install() leaves them in file-wide
 * pointers. It therefore has to run before the first template or microphone call;
 * startMicrophone() takes its daemon as an argument and the two file helpers need neither.
 */
#include "support/quick/ComposerTestBackend.hpp"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QQmlEngine>

#include "support/PulseAudioServer.hpp"
#include "support/business/BusinessFakeTemplates.hpp"

namespace {
// Borrowed pointers: nothing here deletes them, so both fixtures must outlive the tests.
BusinessFakeTemplates *s_templates = nullptr;
PulseAudioServer *s_pulse = nullptr;
constexpr auto kMicrophone = "tolvar_microphone";
} // namespace

ComposerTestBackend *ComposerTestBackend::create(QQmlEngine *, QJSEngine *) {
    auto *backend = new ComposerTestBackend();
    QQmlEngine::setObjectOwnership(backend, QQmlEngine::JavaScriptOwnership);
    return backend;
}

void ComposerTestBackend::install(BusinessFakeTemplates *templates, PulseAudioServer *pulse) {
    s_templates = templates;
    s_pulse = pulse;
}

void ComposerTestBackend::resetTemplates(int count, bool create, bool update, bool remove) {
    s_templates->reset();
    s_templates->setPermissions(create, update, remove);
    for (int i = 1; i <= count; ++i)
        s_templates->add(QStringLiteral("Template %1").arg(i), QStringLiteral("Text %1").arg(i));
}

QString ComposerTestBackend::addTemplate(const QString &title, const QString &content) {
    return s_templates->add(title, content);
}

void ComposerTestBackend::answerNext(int status, const QVariantMap &body) {
    s_templates->answerNext(status, QJsonObject::fromVariantMap(body));
}

void ComposerTestBackend::holdNext() {
    s_templates->holdNext();
}

int ComposerTestBackend::releaseHeld() {
    return s_templates->releaseHeld();
}

int ComposerTestBackend::heldCount() const {
    return s_templates->heldCount();
}

int ComposerTestBackend::listRequests(const QString &search) const {
    int count = 0;
    for (const auto &request : s_templates->received("GET")) {
        // A request with an id is about a single template, so only those without one count as list
        // requests.
        if (request.id.isEmpty() && request.queryValue(QStringLiteral("search")) == search)
            ++count;
    }
    return count;
}

int ComposerTestBackend::requests(const QString &method) const {
    return int(s_templates->received(method.toLatin1()).size());
}

void ComposerTestBackend::clearRequests() {
    s_templates->clearReceived();
}

namespace {
// The source is made the default only once its module is loaded, since the name does not exist
// earlier.
bool loadMicrophone(PulseAudioServer *pulse) {
    return pulse->pactl({QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
                         QStringLiteral("source_name=%1").arg(kMicrophone), QStringLiteral("rate=48000"),
                         QStringLiteral("frequency=440")}) &&
           pulse->pactl({QStringLiteral("set-default-source"), QString::fromLatin1(kMicrophone)});
}
} // namespace

// The loop-back source goes last, when the sine source is already the default.
bool ComposerTestBackend::startMicrophone(PulseAudioServer *pulse) {
    // The daemon's loop-back source would count as an input too, and be the default one.
    return loadMicrophone(pulse) &&
           pulse->pactl({QStringLiteral("unload-module"), QStringLiteral("module-remap-source")});
}

bool ComposerTestBackend::setMicrophone(bool present) {
    if (!present)
        return s_pulse->pactl({QStringLiteral("unload-module"), QStringLiteral("module-sine-source")});
    return loadMicrophone(s_pulse);
}

bool ComposerTestBackend::fileExists(const QUrl &file) const {
    return file.isLocalFile() && QFileInfo::exists(file.toLocalFile());
}

// Subfolders are left out and the names sorted, so a test can compare the result with a fixed
// list.
QStringList ComposerTestBackend::filesBeside(const QUrl &file) const {
    return QFileInfo(file.toLocalFile()).dir().entryList(QDir::Files, QDir::Name);
}
