pragma Singleton
import QtQuick

// Named colour themes: shades of main colour 1 by theme name.
QtObject {
    property var themes: ({
            "navy": {
                "main100": "#EEF1FF",
                "main200": "#D6DEFA",
                "main300": "#A9B8F0",
                "main500": "#4053C8",
                "main600": "#2E419F",
                "main700": "#142B50"
            }
        })
}
