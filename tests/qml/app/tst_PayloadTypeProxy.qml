import QtQuick
import QtTest
import Vorlane 1.0

TestCase {
    name: "PayloadTypeProxy"

    Component {
        id: proxyComponent
        PayloadTypeProxy {}
    }
    Component {
        id: codecComponent
        PayloadTypeCore {}
    }
    SignalSpy { id: changedSpy; signalName: "changed" }
    SignalSpy { id: enabledSpy; signalName: "enabledChanged" }

    function mimeTypes(proxy) {
        const types = []
        for (let row = 0; row < proxy.count; ++row)
            types.push(proxy.getAt(row).core.mimeType)
        return types
    }

    function view(filterType) {
        return proxyComponent.createObject(this, { filterType: filterType })
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
    }

    // The settings page's three views.
    function test_views() {
        const audio = view(PayloadTypeProxy.Audio | PayloadTypeProxy.NotDownloadable)
        const video = view(PayloadTypeProxy.Video | PayloadTypeProxy.NotDownloadable)
        const offered = view(PayloadTypeProxy.Video | PayloadTypeProxy.Downloadable)
        tryCompare(audio, "count", 5, 5000)
        compare(mimeTypes(audio), ["opus", "PCMU", "PCMA", "G722", "telephone-event"])
        compare(audio.getAt(0).core.clockRate, 48000)
        compare(audio.getAt(0).core.family, PayloadTypeCore.Audio)
        tryCompare(video, "count", 1, 5000)
        compare(video.getAt(0).core.mimeType, "VP8")
        compare(video.getAt(0).core.family, PayloadTypeCore.Video)
        tryCompare(offered, "count", 1, 5000)
        const codec = offered.getAt(0).core
        compare(codec.mimeType, "H264")
        compare(codec.encoderDescription, "Provided by CISCO SYSTEM,INC")
        compare(codec.enabled, false)
        verify(typeof codec.downloadAndExtract === "function")
        const all = view(PayloadTypeProxy.All)
        tryCompare(audio, "count", 5, 5000)
        compare(all.count, 0)
        for (const proxy of [audio, video, offered, all])
            proxy.destroy()
    }

    // The switch stays on the codec until save() sends it across to the library.
    function test_switchSavedToTheLibrary() {
        const audio = view(PayloadTypeProxy.Audio | PayloadTypeProxy.NotDownloadable)
        tryCompare(audio, "count", 5, 5000)
        const codec = audio.getAt(1).core
        compare(codec.mimeType, "PCMU")
        const initial = codec.enabled
        changedSpy.target = codec
        enabledSpy.target = codec
        codec.enabled = initial
        compare(changedSpy.count, 0)
        codec.enabled = !initial
        compare(changedSpy.count, 1)
        compare(enabledSpy.count, 0)
        compare(codec.enabled, !initial)

        // A rebuilt list reads the library again: the choice has not reached it yet.
        audio.reload()
        tryVerify(() => audio.getAt(1).core !== codec, 5000)
        compare(audio.getAt(1).core.enabled, initial)

        codec.save()
        audio.reload()
        tryVerify(() => audio.getAt(1).core.enabled === !initial, 5000)
        const fresh = audio.getAt(1).core
        fresh.enabled = initial
        fresh.save()
        audio.reload()
        tryVerify(() => audio.getAt(1).core.enabled === initial, 5000)
        audio.destroy()
    }

    function test_createdWithoutCodec() {
        const codec = codecComponent.createObject(this)
        compare(codec.mimeType, "")
        codec.enabled = true
        compare(codec.enabled, false)
        codec.save()
        codec.destroy()
    }
}
