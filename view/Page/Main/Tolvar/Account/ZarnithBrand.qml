import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts

// The product's brand mark: the symbol in a square of `markSize`, then the product word.
RowLayout {
    id: brand

    property color textColor: "white"
    property int pixelSize: 27
    property int markSize: 44

    spacing: 6

    Image {
        objectName: "zarnithSymbol"
        Layout.alignment: Qt.AlignVCenter
        Layout.preferredWidth: brand.markSize
        Layout.minimumWidth: brand.markSize
        Layout.maximumWidth: brand.markSize
        Layout.preferredHeight: brand.markSize
        Layout.minimumHeight: brand.markSize
        Layout.maximumHeight: brand.markSize
        source: "image://internal/zarnith-symbol.svg"
        sourceSize.width: brand.markSize * 2
        sourceSize.height: brand.markSize * 2
        fillMode: Image.PreserveAspectFit
        smooth: true
        Accessible.ignored: true
    }

    Basic.Label {
        objectName: "zarnithWord"
        Layout.alignment: Qt.AlignVCenter
        Layout.minimumWidth: implicitWidth
        text: "Zarnith"
        textFormat: Text.PlainText
        color: brand.textColor
        font.pixelSize: brand.pixelSize
        font.weight: Font.DemiBold
        Accessible.name: "Zarnith"
    }
}
