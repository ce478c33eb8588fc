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

    // The settings page's three views. H.264 comes from the system's openh264, so nothing is left to download.
    function test_views() {
        const audio = view(PayloadTypeProxy.Audio | PayloadTypeProxy.NotDownloadable)
        const video = view(PayloadTypeProxy.Video | PayloadTypeProxy.NotDownloadable)
        const offered = view(PayloadTypeProxy.Video | PayloadTypeProxy.Downloadable)
        tryCompare(audio, "count", 5, 5000)
        compare(mimeTypes(audio), ["opus", "PCMU", "PCMA", "G722", "telephone-event"])
        compare(audio.getAt(0).core.clockRate, 48000)
        compare(audio.getAt(0).core.family, PayloadTypeCore.Audio)
        tryCompare(video, "count", 2, 5000)
        compare(mimeTypes(video), ["VP8", "H264"])
        compare(video.getAt(0).core.family, PayloadTypeCore.Video)
        const h264 = video.getAt(1).core
        verify(h264.encoderDescription.startsWith("H.264 video codec (libopenh264 "), h264.encoderDescription)
        compare(h264.clockRate, 90000)
        compare(h264.enabled, true)
        verify(typeof h264.downloadAndExtract === "undefined")
        // Built after the others, the view of the downloadable codecs is filled once they are: none.
        const filled = view(PayloadTypeProxy.Video | PayloadTypeProxy.NotDownloadable)
        tryCompare(filled, "count", 2, 5000)
        compare(offered.count, 0)
        filled.destroy()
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
