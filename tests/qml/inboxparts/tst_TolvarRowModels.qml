import QtQuick
import QtTest
import Vorlane

// The typed rows of the social and live-chat messages and conversations: every field a row lacks reads as its empty value of its
// type, numbers and nested fields as text, and a changed row changes in place.
TestCase {
    id: testCase
    name: "TolvarRowModels"

    TolvarSocialMessageRows {
        id: social
    }

    TolvarLiveChatMessageRows {
        id: livechat
    }

    TolvarSocialThreadRows {
        id: socialThreads
    }

    TolvarLiveChatThreadRows {
        id: livechatThreads
    }

    function test_threadFields() {
        const social = Object.assign({}, socialThreads.typed({id: 3, title: "Carla"}))
        compare(social.key, "3")
        compare(social.title, "Carla")
        compare(social.preview, "")
        compare(social.activityAt, "")
        const visitor = Object.assign({}, livechatThreads.typed({id: "c1", site_name: "Shop",
                                                                  updated_at: "2026-12-19T10:00:00Z"}))
        compare(visitor.key, "c1")
        compare(visitor.siteName, "Shop")
        compare(visitor.updated, "2026-12-19T10:00:00Z")
        compare(visitor.name, "")
        compare(visitor.summary, "")
    }

    function test_socialFields() {
        const values = Object.assign({}, social.typed({id: 17, direction: "outbound", text: "Hi"}))
        compare(values.mid, "17")
        compare(values.text, "Hi")
        compare(values.senderName, "")
        compare(values.unavailable, false)
        compare(values.attachments.length, 0)
        compare(values.deliveryStatus, "")
        compare(values.row.id, 17)
    }

    function test_liveChatFields() {
        const values = Object.assign({}, livechat.typed({id: 5, private: true, sender: {name: "Sam"},
                                                         context: {entryPage: "/a"}}))
        compare(values.messageId, "5")
        compare(values.isPrivate, true)
        compare(values.senderName, "Sam")
        compare(values.entryPage, "/a")
        compare(values.content, "")
        compare(values.contextLine, "")
        compare(Object.assign({}, livechat.typed({sender: null})).senderName, "")
    }

    function test_rowsChangeInPlace() {
        social.rows = [{id: "a", text: "one"}, {id: "b", text: "two"}]
        compare(social.count, 2)
        compare(social.valueAt(1, "text"), "two")
        social.rows = [{id: "a", text: "one"}, {id: "b", text: "three"}, {id: "c"}]
        compare(social.count, 3)
        compare(social.valueAt(1, "text"), "three")
        compare(social.valueAt(2, "text"), "")
        social.rows = []
    }
}
