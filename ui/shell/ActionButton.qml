import QtQuick
import Sorimo

// Full-width action button: label 16 semibold, at least 44 high, corner 10,
// drawn at 70 % while pressed.
Item {
    id: button
    property string text
    property color background: Theme.backgroundDontKnow
    property color textColor: Theme.label
    property bool uppercase: true
    signal clicked()
    implicitHeight: Math.max(44, label.implicitHeight + 20)
    implicitWidth: label.implicitWidth + 24

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: button.background
        opacity: tap.pressed ? 0.7 : 1
    }
    Text {
        id: label
        anchors.centerIn: parent
        width: parent.width - 16
        horizontalAlignment: Text.AlignHCenter
        text: button.uppercase ? button.text.toUpperCase() : button.text
        font.pixelSize: Math.round(16 * Theme.textScale)
        font.weight: Font.DemiBold
        color: button.textColor
        // Large text wraps rather than cutting the label short.
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }
    TapHandler {
        id: tap
        onTapped: button.clicked()
    }
    // Keyboard: Tab reaches it, Return or Space presses it, the arrows step to the next control.
    activeFocusOnTab: true
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    Keys.onSpacePressed: button.clicked()
    Keys.onDownPressed: button.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onUpPressed: button.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    FocusRing { inset: 1 }
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()
}
