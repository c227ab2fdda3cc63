pragma ComponentBehavior: Bound

import QtQuick
import Sorimo

// Bad, meh and good counts side by side; widths from the C++ sections. The
// bar's ends are rounded: clipping to a rounded rectangle would clip to its
// box, so the first and last segments round their own outer corners.
Item {
    id: bar
    property var sections: []
    property string accessibleText
    readonly property real radius: 3
    implicitHeight: 20

    Row {
        anchors.fill: parent
        Repeater {
            model: bar.sections
            Item {
                id: segment
                required property var modelData
                required property int index
                readonly property bool first: index === 0
                readonly property bool last: index === bar.sections.length - 1
                objectName: "statsSegment_" + index
                width: modelData.width * bar.width
                height: bar.height
                Rectangle {
                    anchors.fill: parent
                    radius: segment.first || segment.last ? bar.radius : 0
                    color: segment.modelData.color
                }
                // Square off the inner side of an end segment.
                Rectangle {
                    visible: segment.first !== segment.last
                    x: segment.first ? Math.max(0, parent.width - bar.radius) : 0
                    width: Math.min(bar.radius, parent.width)
                    height: parent.height
                    color: segment.modelData.color
                }
                Text {
                    anchors.fill: parent
                    anchors.leftMargin: 2
                    anchors.rightMargin: 2
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: segment.modelData.count
                    font.pixelSize: Math.round(12 * Theme.textScale)
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 7
                    color: Theme.label
                }
            }
        }
    }
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleText
}
