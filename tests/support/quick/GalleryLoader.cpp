/*
 * Opens one gallery page in its own QML engine and hands back the window. The page name is checked
 * first, then locale, translator, engine registrations and initial properties are set up before
 * the QML loads, since that load already evaluates the page's bindings. The engine owns the
 * window, so the returned pointer is good until the loader is destroyed or opens another page.
 */
#include "support/quick/GalleryLoader.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTranslator>
#include <QUrl>

#include "support/TestBuildPaths.hpp"
#include "support/quick/QmlTestSetup.hpp"

namespace {

// A hover event straight to the item: several samples show their hovered look at once, whatever the pointer does.
void hoverSamples(QQuickItem *item) {
    if (item->objectName() == QLatin1String("hoveredSample")) {
        QHoverEvent enter(QEvent::HoverEnter, QPointF(1, 1), QPointF(1, 1), QPointF());
        QCoreApplication::sendEvent(item, &enter);
    }
    // Walks the visual tree, so samples nested in layouts or other samples are reached too.
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        hoverSamples(child);
}

} // namespace

GalleryLoader::GalleryLoader() = default;

GalleryLoader::~GalleryLoader() {
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    // Members go in reverse order of declaration, which would delete the translator before the
    // engine; the explicit reset takes the engine and its window down first.
    m_engine.reset();
}

QString GalleryLoader::galleryDir() {
    return QStringLiteral(TOLVAR_GALLERY_DIR);
}

QStringList GalleryLoader::pageNames() {
    QStringList names;
    // The last four characters are ".qml": "ButtonPage.qml" becomes "ButtonPage", which is the
    // form that Options::page must have.
    for (const QString &file : QDir(galleryDir()).entryList({QStringLiteral("*Page.qml")}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    return names;
}

QQuickWindow *GalleryLoader::open(const Options &options) {
    if (!pageNames().contains(options.page)) {
        m_error = QStringLiteral("No gallery page named \"%1\"").arg(options.page);
        return nullptr;
    }
    if (!options.language.isEmpty())
        QLocale::setDefault(QLocale(options.language));
    // English by default, as the application: the catalogue turns text ids into texts.
    m_translator = std::make_unique<QTranslator>();
    const QString language = options.language.isEmpty() ? QStringLiteral("en") : options.language;
    if (m_translator->load(language, QStringLiteral(":/data/languages/")))
        QCoreApplication::installTranslator(m_translator.get());
    m_engine = std::make_unique<QQmlApplicationEngine>();
    QmlTestSetup setup;
    setup.qmlEngineAvailable(m_engine.get());
    m_engine->setInitialProperties({{QStringLiteral("page"), options.page},
                                    {QStringLiteral("mirrored"), options.mirrored},
                                    {QStringLiteral("language"), options.language},
                                    {QStringLiteral("showcase"), options.showcase}});
    m_engine->load(QUrl::fromLocalFile(galleryDir() + QStringLiteral("/Gallery.qml")));
    // A local file loads synchronously, so an empty list here means that the load failed.
    const QList<QObject *> roots = m_engine->rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
    if (!window) {
        m_error = QStringLiteral("The gallery window for \"%1\" did not load").arg(options.page);
        return nullptr;
    }
    // Reaches the items that exist by now; an item created later gets no hover event.
    if (options.showcase)
        hoverSamples(window->contentItem());
    return window;
}
