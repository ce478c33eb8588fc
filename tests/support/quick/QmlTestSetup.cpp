#include "support/quick/QmlTestSetup.hpp"

#include <QQmlContext>
#include <QQmlEngine>

#include "framework/provider/AvatarProvider.hpp"
#include "framework/provider/EmojiProvider.hpp"
#include "framework/provider/ImageProvider.hpp"
#include "framework/provider/ScreenProvider.hpp"
#include "framework/provider/ThumbnailProvider.hpp"
#include "framework/provider/WindowIconProvider.hpp"
#include "framework/provider/WindowProvider.hpp"
#include "support/quick/ImageTestHelper.hpp"

void QmlTestSetup::qmlEngineAvailable(QQmlEngine *engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Image providers, as the application registers them; thumbnails and avatars come from the test's folder.
    auto *images = new ImageTestHelper(engine);
    engine->rootContext()->setContextProperty(QStringLiteral("imageTestHelper"), images);
    engine->addImageProvider(QLatin1String(ImageProvider::ProviderId), new ImageProvider());
    engine->addImageProvider(QLatin1String(EmojiProvider::ProviderId), new EmojiProvider());
    engine->addImageProvider(QLatin1String(AvatarProvider::ProviderId), new AvatarProvider(images->getFolder() + '/'));
    engine->addImageProvider(QLatin1String(ScreenProvider::ProviderId), new ScreenProvider());
    engine->addImageProvider(QLatin1String(WindowProvider::ProviderId), new WindowProvider());
    engine->addImageProvider(QLatin1String(WindowIconProvider::ProviderId), new WindowIconProvider());
    engine->addImageProvider(QLatin1String(ThumbnailProvider::ProviderId), new ThumbnailProvider({images->getFolder()}));
}
