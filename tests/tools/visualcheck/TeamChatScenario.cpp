/*
 * Brings the business singleton of the QML engine to a signed-in state with one team conversation
 * loaded. The order matters: the fake is seeded before sign-in, and the directory is awaited
 * before the conversation opens. The first step that fails prints its reason and ends the run.
 */
#include "TeamChatScenario.hpp"

#include <QQmlApplicationEngine>

#include <cstdio>

#include "app/App.hpp"
#include "service/TolvarService.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/business/TeamChatSeed.hpp"

namespace {

bool fail(const char *reason) {
    std::fprintf(stderr, "%s\n", reason);
    return false;
}

// Yields the instance the QML pages use too, made on first request; an unregistered type gives
// null.
TolvarService *singleton(QQmlEngine *engine) {
    const int type = qmlTypeId("Vorlane", 1, 0, "Tolvar");
    return type < 0 ? nullptr : engine->singletonInstance<TolvarService *>(type);
}

} // namespace

bool TeamChatScenario::run(App &app, VorlanePeer &) {
    // The fake the business scenarios start before the application reads its configuration.
    auto *fake = app.findChild<BusinessFake *>();
    if (!fake)
        return fail("The business fake is missing");
    TeamChatSeed::seed(*fake, TeamChatSeed::servePicture(*fake));

    QQmlEngine *engine = app.getEngine();
    TolvarService *service = engine ? singleton(engine) : nullptr;
    if (!service)
        return fail("The business singleton could not be made");
    if (!ServiceBench::signInDemo(*service) || !ServiceBench::waitDirectory(*service))
        return fail("The business singleton did not sign in");
    service->setConversationVisible(true);
    // The exact count of seeded messages is required, so a partly loaded conversation fails.
    if (!MessagingProbe::openLoaded(*service, QStringLiteral("301"), false) ||
        service->property("messages").toList().size() != TeamChatSeed::kMessages)
        return fail("The conversation did not load");
    return true;
}
