/*
 * Gives a test a social channel that is separate from the one inside the service but uses the same
 * scope, data folder and transport. start() must succeed before channel(), row() or open() is
 * used, since it creates the channel. Requests are counted in a wire of this bench, so settled()
 * tells nothing about the service's own traffic.
 */
#include "support/business/SocialPartsBench.hpp"

#include <QJsonArray>
#include <QUrlQuery>

#include "service/social/SocialReplies.hpp"
#include "service/social/TolvarSocialService.hpp"
#include "service/social/thread/SocialThread.hpp"
#include "support/TestWait.hpp"

SocialPartsBench::SocialPartsBench()
    : m_bench(std::make_unique<SocialServiceBench>()) {}

SocialPartsBench::~SocialPartsBench() = default;

bool SocialPartsBench::start() {
    if (!m_bench->start())
        return false;
    // A new wire starts both counts at zero, and late answers of an earlier run go to the old one.
    m_wire = std::make_shared<SocialServiceBench::Wire>();
    m_page.clear();
    m_channel = std::make_unique<SocialChannel>();
    TolvarSocialService *social = m_bench->social();
    m_channel->setContext(social->scope(), social->dataFolder(), m_bench->counted(m_wire));
    return m_channel->isSignedIn();
}

// The channel goes first because its transport comes from the service that the bench then drops.
void SocialPartsBench::stop() {
    m_channel.reset();
    m_bench->stop();
}

// Asks for up to 100 direct-message rows and picks the one with this id. The result is an empty
// object when the id is not listed or no answer came in time.
QJsonObject SocialPartsBench::row(const QString &id) {
    // The answer may come after the wait gave up: it writes into a state of its own.
    const auto found = std::make_shared<std::pair<bool, QJsonObject>>();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("kind"), QStringLiteral("dms"));
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("100"));
    m_channel->request(
        QStringLiteral("inbox"), query, QJsonObject(), false, [found, id](int, const QJsonObject &reply) {
            for (const QJsonValue &item : SocialReplies::dataOf(reply).value(QLatin1String("items")).toArray())
                if (item.toObject().value(QLatin1String("id")) == QJsonValue(id))
                    found->second = item.toObject();
            found->first = true;
        });
    (void)TestWait::until([found] { return found->first; }, SocialServiceBench::kWait);
    return found->second;
}

// A ready history is not enough: opening may start further requests, so the wait also asks for the
// counts to be even.
bool SocialPartsBench::open(SocialThread &thread, const QString &id) {
    thread.open(row(id));
    return TestWait::until([this, &thread] { return thread.isHistoryReady() && !thread.isHistoryBusy() && settled(); },
                           SocialServiceBench::kWait);
}
