import QtQuick
import Sorimo

Item {
    id: view
    property var item
    property string locale
    signal done()
    Text { anchors.centerIn: parent; text: view.item ? view.item.glyph : ""; font.pixelSize: 84 }
}
