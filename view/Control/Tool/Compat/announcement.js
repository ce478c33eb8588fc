.pragma library
.import AccessibilityHelperCpp 1.0 as Helper

// Stands in for Accessible.announce: the application's helper tells assistive technology (it logs on this Qt).
function announce(message, item) {
    Helper.AccessibilityHelperCpp.announceMessage(message, item || null)
}
