pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane

// Developer prototype: the countries of the dial plans with their flags; a click logs the entry.
ListView {
    id: mainItem

    model: PhoneNumberProxy {}

    delegate: Item {
        id: row

        required property var modelData

        height: 20
        width: mainItem.width

        RowLayout {
            anchors.fill: parent
            Text {
                text: row.modelData.flag
                font.family: DefaultStyle.emojiFont
            }
            Text {
                text: row.modelData.country
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: console.debug("[ProtoPhoneNumber] Phone number Select: " + [row.modelData.flag,
                row.modelData.nationalNumberLength, row.modelData.countryCallingCode, row.modelData.isoCountryCode,
                row.modelData.internationalCallPrefix, row.modelData.country].join(" / "))
        }
    }
}
