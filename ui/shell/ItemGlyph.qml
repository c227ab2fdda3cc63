import QtQuick
import Sorimo

// An item's glyph: its text, or its strokes when no font has its character.
Item {
    id: glyph
    property string text
    property var strokes: []
    property string fontFamily
    property int pixelSize: 32
    property color color: Theme.label
    readonly property bool drawn: strokes !== undefined && strokes !== null && strokes.length > 0
    implicitWidth: drawn ? pixelSize : label.implicitWidth
    implicitHeight: drawn ? pixelSize * 1.2 : label.implicitHeight

    Text {
        id: label
        visible: !glyph.drawn
        anchors.fill: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: glyph.drawn ? "" : glyph.text
        font.family: glyph.fontFamily
        font.pixelSize: glyph.pixelSize
        color: glyph.color
    }
    StrokeGlyph {
        objectName: "strokeGlyph"
        visible: glyph.drawn
        anchors.centerIn: parent
        width: glyph.pixelSize
        height: glyph.pixelSize
        strokes: glyph.drawn ? glyph.strokes : []
        color: glyph.color
    }
}
