import QtQuick
import Sorimo

// The heading of a section of the progress screen, with an optional line under it.
Column {
    id: heading
    property string text
    property string subtitle
    width: parent ? parent.width : 0
    spacing: 8

    Text { text: heading.text; font.pixelSize: Math.round(15 * Theme.textScale); font.weight: Font.DemiBold; color: Theme.label }
    Text {
        objectName: "sectionSubtitle"
        visible: heading.subtitle !== ""
        width: heading.width
        wrapMode: Text.Wrap
        text: heading.subtitle
        font.pixelSize: Math.round(12 * Theme.textScale)
        color: Theme.secondaryLabel
    }
}
