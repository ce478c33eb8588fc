#pragma once

#include <QJsonObject>

#include <memory>

#include "service/TolvarServiceConfig.hpp"
#include "service/account/BusinessHttp.hpp"
#include "service/account/CrmSession.hpp"
#include "support/TestEnvironment.hpp"
#include "support/business/BusinessFake.hpp"

// The local fake servers of a test case and, made anew for each test, the request road to them: the requests and
// the CRM session, signed in with the fake's token when a test asks.
struct BusinessRoad {
    // In initTestCase: false when the fake servers did not start.
    bool start() {
        env = std::make_unique<TestEnvironment>();
        if (!fake.start())
            return false;
        config = fake.config();
        return true;
    }
    // In init: new requests and a new session, not signed in.
    void open() {
        close();
        http = std::make_unique<BusinessHttp>(config);
        crm = std::make_unique<CrmSession>(*http, config.timing.request);
    }
    // The session signed in with the fake's token and the other sections given.
    void signIn(QJsonObject sections) {
        sections.insert(QStringLiteral("tokens"),
                        QJsonObject{{QStringLiteral("access_token"), BusinessFakeAccount::kAccessToken}});
        crm->setSession(sections);
    }
    void close() {
        crm.reset();
        http.reset();
    }

    std::unique_ptr<TestEnvironment> env;
    BusinessFake fake;
    TolvarServiceConfig config;
    std::unique_ptr<BusinessHttp> http;
    std::unique_ptr<CrmSession> crm;
};
