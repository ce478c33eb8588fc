#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;
class QTranslator;

// Opens a page of the control gallery (tests/gallery/<name>.qml) in a window of its own, with the module's
// types, image providers and fonts set up as the tests have them.
class GalleryLoader {
public:
    struct Options {
        QString page;
        bool mirrored = false;
        // Language of the translation catalogues ("de", "en", "fr"); empty is English, as in the application.
        QString language;
        // Shows every sample state at once, for pictures: the page's showcase property is set and the items
        // named "hoveredSample" are hovered.
        bool showcase = false;
    };

    GalleryLoader();
    ~GalleryLoader();

    // The folder of the gallery pages.
    [[nodiscard]] static QString galleryDir();
    // The names of every gallery page, sorted.
    [[nodiscard]] static QStringList pageNames();

    // Creates the window; null (with errorString()) when the page is unknown or does not load.
    QQuickWindow *open(const Options &options);
    [[nodiscard]] QString errorString() const { return m_error; }
    [[nodiscard]] QQmlApplicationEngine *engine() const { return m_engine.get(); }

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<QTranslator> m_translator;
    QString m_error;
};
