import QtQuick
import Sorimo

// A main-menu row: the Japanese text (jpFont 30) over its label (14 semibold,
// letter spacing 1.2) in a rounded border; pressed: opacity 0.85, scale 0.98.
Item {
    id: row
    property string japanese
    property string label
    property bool minor: false
    property string fontFamily
    // A short note in the corner ("12 due"), hidden when empty.
    property string badge
    signal clicked()
    implicitHeight: frame.implicitHeight + 16
    implicitWidth: 200

    Rectangle {
        id: frame
        anchors.fill: parent
        anchors.margins: 8
        implicitHeight: column.implicitHeight + 16
        radius: 8
        color: "transparent"
        border.width: row.minor ? 1 : 2
        border.color: row.minor ? Theme.separator : Theme.primary
        opacity: tap.pressed ? 0.85 : 1
        scale: tap.pressed ? 0.98 : 1

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: 2
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: row.japanese
                font.family: row.fontFamily
                font.pixelSize: Math.round(30 * Theme.textScale)
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 18
                color: Theme.label
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: row.label
                font.pixelSize: Math.round(14 * Theme.textScale)
                font.weight: Font.DemiBold
                font.letterSpacing: 1.2
                color: Theme.label
            }
        }
        Text {
            objectName: "menuBadge"
            visible: row.badge !== ""
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 8
            text: row.badge
            font.pixelSize: Math.round(12 * Theme.textScale)
            font.weight: Font.DemiBold
            color: Theme.tint
        }
        TapHandler {
            id: tap
            onTapped: row.clicked()
        }
    }
    // Keyboard: Tab reaches it, Return or Space presses it, the arrows step to the next control.
    activeFocusOnTab: true
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()
    Keys.onSpacePressed: row.clicked()
    Keys.onDownPressed: row.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onUpPressed: row.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    FocusRing { inset: 8 }
    Accessible.role: Accessible.Button
    Accessible.name: badge === "" ? label : label + ", " + badge
    Accessible.onPressAction: row.clicked()
}
