/*
 * Gathers desktop helpers: showing windows and popups, the override cursor, the clipboard and
 * starting other programs. Window calls go to UiContext; while none exists they do nothing or
 * return null, except that showCallsWindow falls back to smartShowWindow. Opening a calls window
 * runs from openCallsWindow through getOrCreateCallsWindow to showCallsWindow, and smartShowWindow
 * also records its window as the last active one.
 */
#include "framework/utils/Utils.hpp"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QUrl>

#include "framework/navigation/Navigation.hpp"
#include "framework/qml/UiContext.hpp"

bool Utils::hasApplication() {
    return UiContext::get() != nullptr;
}

void Utils::setScreenRatio(float ratio) {
    if (UiContext *context = UiContext::get())
        context->setScreenRatio(ratio);
}

QQuickWindow *Utils::getMainWindow() {
    UiContext *context = UiContext::get();
    return context ? context->getMainWindow() : nullptr;
}

QQuickWindow *Utils::getLastActiveWindow() {
    UiContext *context = UiContext::get();
    return context ? context->getLastActiveWindow() : nullptr;
}

void Utils::setLastActiveWindow(QQuickWindow *data) {
    if (UiContext *context = UiContext::get())
        context->setLastActiveWindow(data);
}

QQuickWindow *Utils::getOrCreateCallsWindow(CallGui *callGui) {
    UiContext *context = UiContext::get();
    return context ? context->getOrCreateCallsWindow(callGui) : nullptr;
}

void Utils::closeCallsWindow() {
    if (UiContext *context = UiContext::get())
        context->closeCallsWindow();
}

void Utils::openCallsWindow(CallGui *call) {
    if (!call)
        return;
    // The window can be null here when there is no context; showCallsWindow ignores it.
    showCallsWindow(getOrCreateCallsWindow(call));
}

void Utils::showCallsWindow(QQuickWindow *window) {
    if (!window)
        return;
    if (UiContext *context = UiContext::get())
        context->showCallsWindow(window);
    else
        smartShowWindow(window);
}

void Utils::setupConference(ConferenceInfoGui *confGui) {
    if (!confGui)
        return;
    if (UiContext *context = UiContext::get())
        context->setupConference(confGui);
}

void Utils::smartShowWindow(QQuickWindow *window) {
    if (!window)
        return;
    // The current state is applied again so that a maximized or full-screen window stays as it is,
    // while a minimized one is brought back to normal size. A hidden window matches no branch and
    // is left to show().
    if (window->visibility() == QWindow::Maximized)
        window->showMaximized();
    else if (window->visibility() == QWindow::FullScreen)
        window->showFullScreen();
    else if (window->visibility() == QWindow::Minimized)
        window->showNormal();
    window->show();
    window->raise();
    setLastActiveWindow(window);
    qInfo() << "[Utils] : raise window" << window;
    window->raise();
    qInfo() << "[Utils] : request activate";
    // raise() changes only the stacking order; keyboard focus has to be asked for separately, and
    // the window system may refuse it.
    window->requestActivate();
}

void Utils::showInformationPopup(const QString &title, const QString &description, bool isSuccess,
                                 QQuickWindow *window) {
    Navigation::instance()->showInformation(title, description, isSuccess, window);
}

void Utils::showLastingInformationPopup(const QString &title, const QString &description, bool isSuccess,
                                        QQuickWindow *window) {
    Navigation::instance()->showLastingInformation(title, description, isSuccess, window);
}

void Utils::setGlobalCursor(Qt::CursorShape cursor) {
    // Override cursors form a stack. Pushing the same shape twice would leave one behind after a
    // single restoreGlobalCursor.
    if (const QCursor *current = QGuiApplication::overrideCursor(); current && current->shape() == cursor)
        return;
    QGuiApplication::setOverrideCursor(QCursor(cursor));
}

void Utils::restoreGlobalCursor() {
    QGuiApplication::restoreOverrideCursor();
}

bool Utils::copyToClipboard(const QString &text) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Clearing first keeps older content from being read back and taken for success. The result
    // tells whether the clipboard holds text afterwards, so copying an empty string returns false.
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
    const QString readBack = clipboard->text(QClipboard::Clipboard);
    if (readBack.isEmpty())
        qDebug() << "[Utils] Clipboard is empty!";
    return !readBack.isEmpty();
}

QString Utils::getClipboardText() {
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void Utils::openNativeDialog(const QString &currentFolder) {
    const QString folder = currentFolder.isEmpty() ? QDir::homePath() : currentFolder;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::toNativeSeparators(folder)));
}

void Utils::useFetchConfig(const QString &configUrl) {
    if (UiContext *context = UiContext::get())
        context->useFetchConfig(configUrl);
}

bool Utils::runCommandLine(const QString &program, const QStringList &arguments) {
    if (program.isEmpty())
        return false;
    qint64 pid = 0;
    // Success means only that the program was started; it runs on its own, and its exit code is
    // not known here.
    if (!QProcess::startDetached(program, arguments, QString(), &pid)) {
        qWarning() << "Failed to start process. GetLastError() =" << errno;
        return false;
    }
    return true;
}
