import QtQuick
import Sorimo

// Bad, meh and good counts side by side; widths from the C++ sections.
Item {
    id: bar
    property var sections: []
    property string accessibleText
    implicitHeight: 20

    Rectangle {
        anchors.fill: parent
        radius: 3
        color: "transparent"
        clip: true
        Row {
            anchors.fill: parent
            Repeater {
                model: bar.sections
                Rectangle {
                    required property var modelData
                    width: modelData.width * bar.width
                    height: bar.height
                    color: modelData.color
                    Text {
                        anchors.fill: parent
                        anchors.leftMargin: 2
                        anchors.rightMargin: 2
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: modelData.count
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 7
                        color: Theme.label
                    }
                }
            }
        }
    }
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleText
}
