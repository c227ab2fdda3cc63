import QtQuick
import Sorimo

// A titled group of a grouped, inset form.
Column {
    id: section
    property string title
    default property alias rows: card.data
    spacing: 6
    width: parent ? parent.width : 0

    Text {
        visible: section.title !== ""
        x: 16
        text: section.title.toUpperCase()
        font.pixelSize: Math.round(13 * Theme.textScale)
        color: Theme.secondaryLabel
    }
    Rectangle {
        width: parent.width
        height: card.height
        radius: 10
        color: Theme.background
        Column {
            id: card
            width: parent.width
        }
    }
}
