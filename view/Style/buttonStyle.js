// Colour styles of the buttons: module VorlaneScripts, reached as ButtonStyle. Each style maps the states of a
// channel (background, text, icon tint, border) to palette colours, read once when the library loads.
// The keyboard-focus state is spelled "keybaordFocused" by every style and every reader.
.pragma library
.import QtQuick as QtQuick
.import Vorlane as Vorlane

var S = Vorlane.DefaultStyle
var TRANSPARENT = "#00000000"

// The base's keys copied onto a light keyboard-focus border, one level deep: the nested objects stay the base's.
function withLightBorder(base) {
    return Object.assign({ borderColor: { keybaordFocused: S.main2_0 } }, base)
}

var main = {
    color: { normal: S.main1_500_main, hovered: S.main1_600, pressed: S.main1_700 },
    text: { normal: S.grey_0, pressed: S.grey_0 },
    image: { normal: S.grey_0, pressed: S.grey_0 }
}
var mainLightBorder = withLightBorder(main)
var secondary = {
    color: { normal: S.grey_0, hovered: S.main1_100, pressed: S.main1_500_main },
    borderColor: { normal: S.main1_500_main, keybaordFocused: S.main2_900 },
    text: { normal: S.main1_500_main, pressed: S.grey_0 },
    // Checked, the icon stays white on the main colour, as the text does.
    image: { normal: S.main1_500_main, pressed: S.grey_0, checked: S.grey_0 }
}
// Pressed and checked, the content turns white on the main colour (in that colour it would vanish).
var player = {
    color: { normal: S.grey_0, hovered: S.main1_100, pressed: S.main1_500_main },
    text: { normal: S.main1_500_main, pressed: S.grey_0 },
    image: { normal: S.main1_500_main, pressed: S.grey_0, checked: S.grey_0 }
}
var tertiary = {
    color: { normal: S.main1_100, hovered: S.main1_200, pressed: S.main1_300 },
    text: { normal: S.main1_500_main, pressed: S.main1_500_main },
    image: { normal: S.main1_500_main, pressed: S.main1_500_main }
}
var grey = {
    color: { normal: S.main2_200, hovered: S.main2_300, pressed: S.main2_400 },
    text: { normal: S.main2_500_main, pressed: S.main2_700 },
    image: { normal: S.main2_500_main, pressed: S.main2_700 }
}
var phoneRed = {
    iconSource: Vorlane.AppIcons.endCall,
    color: { normal: S.danger_500_main, hovered: S.danger_700, pressed: S.danger_900 },
    text: { normal: S.grey_0, pressed: S.grey_0 },
    image: { normal: S.grey_0, pressed: S.grey_0 }
}
var phoneRedLightBorder = withLightBorder(phoneRed)
var phoneGreen = {
    iconSource: Vorlane.AppIcons.phone,
    color: { normal: S.success_500_main, hovered: S.success_700, pressed: S.success_900 },
    text: { normal: S.grey_0, pressed: S.grey_0 },
    image: { normal: S.grey_0, pressed: S.grey_0 }
}
var phoneGreenLightBorder = withLightBorder(phoneGreen)
var checkable = {
    color: { normal: S.grey_500, hovered: S.main2_400, pressed: S.main2_400 },
    text: { normal: S.grey_0, pressed: S.grey_0 },
    borderColor: { keybaordFocused: S.main2_0 },
    image: { normal: S.grey_0, pressed: S.grey_0, checked: S.grey_0 }
}
var callControl = {
    color: { normal: S.main1_100, hovered: S.main1_200, pressed: S.main1_500_main, checked: S.main1_500_main },
    text: { normal: S.main1_700, pressed: S.grey_0 },
    borderColor: { normal: S.main1_200, keybaordFocused: S.main1_600 },
    image: { normal: S.main1_700, hovered: S.main1_700, pressed: S.grey_0, checked: S.grey_0 }
}
var noBackgroundLight = {
    color: { normal: TRANSPARENT, hovered: TRANSPARENT, pressed: TRANSPARENT, checked: TRANSPARENT },
    borderColor: { normal: TRANSPARENT, keybaordFocused: S.main2_900 },
    text: { normal: S.main2_200, hovered: S.main2_300, pressed: S.main2_400, checked: S.main1_500_main },
    image: { normal: S.main2_200, hovered: S.main2_300, pressed: S.main2_400, checked: S.main1_500_main }
}
var noBackground = {
    color: { normal: TRANSPARENT, hovered: TRANSPARENT, pressed: TRANSPARENT, checked: TRANSPARENT },
    borderColor: { normal: TRANSPARENT, keybaordFocused: S.main2_900 },
    text: { normal: S.main2_600, hovered: S.main2_700, pressed: S.main2_800, checked: S.main1_500_main },
    image: { normal: S.main2_600, hovered: S.main2_700, pressed: S.main2_800, checked: S.main1_500_main }
}
var noBackgroundLightBorder = withLightBorder(noBackground)
var noBackgroundRed = {
    color: { normal: TRANSPARENT, hovered: TRANSPARENT, pressed: TRANSPARENT },
    text: { normal: S.danger_500_main, hovered: S.danger_700, pressed: S.danger_900 },
    image: { normal: S.danger_500_main, hovered: S.danger_700, pressed: S.danger_900, checked: S.danger_900 }
}
var noBackgroundOrange = {
    color: { normal: TRANSPARENT, hovered: TRANSPARENT, pressed: TRANSPARENT },
    text: { normal: S.main1_500_main, hovered: S.main1_600, pressed: S.main1_700 },
    image: { normal: S.main1_500_main, hovered: S.main1_600, pressed: S.main1_700 }
}
var popupButton = {
    color: { normal: TRANSPARENT, hovered: S.grey_100, pressed: S.main2_300 },
    text: { normal: S.main2_600, hovered: S.main2_600, pressed: S.main2_600 },
    image: { normal: S.main2_600, hovered: S.main2_600, pressed: S.main2_600 }
}
var hoveredBackground = {
    color: { normal: TRANSPARENT, hovered: S.main2_100, pressed: S.main2_100 },
    text: { normal: S.main2_500_main, hovered: S.main2_500_main, pressed: S.main2_500_main },
    image: { normal: S.main2_500_main, hovered: S.main2_500_main, pressed: S.main2_500_main }
}
var hoveredBackgroundRed = {
    color: { normal: TRANSPARENT, hovered: S.main2_100, pressed: S.main2_100 },
    text: { normal: S.danger_500_main, hovered: S.danger_700, pressed: S.danger_900 },
    image: { normal: S.danger_500_main, hovered: S.danger_700, pressed: S.danger_900 }
}
var numericPad = {
    color: { normal: S.grey_0, hovered: S.grey_200, pressed: S.grey_300 },
    text: { normal: S.main2_600, pressed: S.main2_700 }
}
var toast = {
    color: { normal: S.grey_0, hovered: S.grey_0, pressed: S.grey_0 },
    borderColor: { normal: S.success_500_main, keybaordFocused: S.main2_900 },
    text: { normal: S.success_500_main, pressed: S.success_700 }
}
var securityToast = {
    color: { normal: S.grey_0, hovered: S.grey_0, pressed: S.grey_0 },
    borderColor: { normal: S.info_500_main, keybaordFocused: S.main2_900 },
    text: { normal: S.info_500_main, pressed: S.info_500_main }
}
var securityToastError = {
    color: { normal: S.grey_0, hovered: S.grey_0, pressed: S.grey_0 },
    borderColor: { normal: S.danger_500_main, keybaordFocused: S.main2_900 },
    text: { normal: S.danger_500_main, pressed: S.danger_500_main }
}
var whiteSelected = {
    color: { normal: S.grey_0, hovered: S.main2_100, selected: S.grey_200 },
    borderColor: { keybaordFocused: S.main2_900 }
}
var hoveredBackgroundBis = {
    color: { normal: TRANSPARENT, hovered: S.main2_100, pressed: S.main2_100 }
}
