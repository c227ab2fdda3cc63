import QtQuick
import Sorimo

// A toolbar button: a symbol or a short text in the tint colour.
Item {
    id: button
    property string icon
    property string text
    property int fontSize: 13
    property bool bold: true
    property color tint: Theme.primary
    property string accessibleName: text
    signal clicked()
    implicitWidth: icon ? 32 : label.implicitWidth + 8
    implicitHeight: 32
    opacity: tap.pressed ? 0.5 : 1

    Icon {
        visible: button.icon !== ""
        anchors.centerIn: parent
        name: button.icon
        size: 20
        weight: 2.4
        color: button.tint
    }
    Text {
        id: label
        visible: button.icon === ""
        anchors.centerIn: parent
        text: button.text
        font.pixelSize: button.fontSize
        font.weight: button.bold ? Font.DemiBold : Font.Normal
        color: button.tint
        wrapMode: Text.NoWrap
    }
    TapHandler {
        id: tap
        onTapped: button.clicked()
    }
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: button.clicked()
}
