import QtQuick
import Sorimo

// "Sure" / "Not sure" inside an answer cell: 12 semibold, corner 6.
Rectangle {
    id: button
    property string text
    property color textColor: "black"
    property color background
    signal clicked()
    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 12
    radius: 6
    color: background
    opacity: area.pressed ? 0.7 : 1

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: button.textColor
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()
}
