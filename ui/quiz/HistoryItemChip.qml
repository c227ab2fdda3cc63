import QtQuick
import Sorimo

// An item's glyph on its colour: jpFont 22, at least 44 x 40, corner 8.
Rectangle {
    id: chip
    property itemHandle item
    property string fontFamily
    property bool tappable: false
    signal tapped()
    implicitWidth: Math.max(44, Math.min(label.implicitWidth, 160) + 16)
    implicitHeight: 40
    radius: 8

    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: chip.item.glyph
        font.family: chip.fontFamily
        font.pixelSize: Math.round(22 * Theme.textScale)
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
        color: Theme.label
        visible: !drawn.visible
    }
    StrokeGlyph {
        id: drawn
        anchors.centerIn: parent
        width: 26
        height: 26
        visible: strokes.length > 0
        strokes: chip.item.drawnStrokes
        color: Theme.label
    }
    MouseArea {
        anchors.fill: parent
        enabled: chip.tappable
        onClicked: chip.tapped()
    }
}
