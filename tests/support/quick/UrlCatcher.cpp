/*
 * Registers itself with QDesktopServices for each listed scheme and appends the URLs that arrive
 * to a list, until the schemes change or the object is destroyed.
 */
#include "support/quick/UrlCatcher.hpp"

#include <QDesktopServices>

UrlCatcher::UrlCatcher(QObject *parent)
    : QObject(parent) {}

UrlCatcher::~UrlCatcher() {
    release();
}

void UrlCatcher::setSchemes(const QStringList &schemes) {
    if (schemes == m_schemes)
        return;
    // Has to run before m_schemes is replaced, since release() unregisters the schemes it finds
    // there.
    release();
    m_schemes = schemes;
    for (const QString &scheme : std::as_const(m_schemes))
        QDesktopServices::setUrlHandler(scheme, this, "open");
    emit schemesChanged();
}

void UrlCatcher::clear() {
    m_opened.clear();
    emit openedChanged();
}

void UrlCatcher::open(const QUrl &url) {
    m_opened << url.toString();
    emit openedChanged();
}

void UrlCatcher::release() {
    for (const QString &scheme : std::as_const(m_schemes))
        QDesktopServices::unsetUrlHandler(scheme);
}
