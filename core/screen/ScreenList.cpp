/*
 * Replaces all rows on each update() with maps of the screens or of the windows, depending on the
 * mode; the constructor only connects the triggers, so the rows come with the first update, mode
 * change or screen change.
 */
#include "core/screen/ScreenList.hpp"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

#include "framework/qml/DesktopTools.hpp"

ScreenList::ScreenList(QObject *parent)
    : AbstractListProxy<QVariantMap>(parent) {
    // Connected before any outside receiver, so the rows already fit the new mode when those learn
    // of it.
    connect(this, &ScreenList::modeChanged, this, &ScreenList::update);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, &ScreenList::update);
        connect(app, &QGuiApplication::screenRemoved, this, &ScreenList::update);
    }
}

ScreenList::~ScreenList() = default;

void ScreenList::setMode(Mode mode) {
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged();
}

void ScreenList::update() {
    QList<QVariantMap> entries;
    if (m_mode == WINDOWS) {
        const QVariantList windows = DesktopTools::getWindowList();
        qDebug().noquote() << logFormat().arg(QStringLiteral("Windows:")) << windows;
        for (const QVariant &window : windows)
            entries.append(window.toMap());
    } else {
        // The index is the number of entries made so far: 0 for the first screen, 1 for the
        // second.
        for (const QScreen *screen : QGuiApplication::screens())
            entries.append({{QStringLiteral("name"), screen->name()},
                            {QStringLiteral("screenIndex"), QVariant::fromValue<qint64>(entries.size())}});
    }
    resetData(entries);
}
