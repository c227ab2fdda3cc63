import QtQuick
import Sorimo

// The item detail screen as a sheet, shown while `target` holds an item. The
// detail screen is loaded by URL: it holds sheets of this kind itself.
Sheet {
    id: sheet
    property var target
    property string meaningsLocale: "en"
    signal dismissed()
    visible: !!target && target.valid
    onClosed: sheet.dismissed()

    Loader {
        id: loader
        anchors.fill: parent
        active: sheet.visible
        source: active ? Qt.resolvedUrl("ItemDetailView.qml") : ""
        onLoaded: {
            item.locale = Qt.binding(() => sheet.meaningsLocale)
            item.item = Qt.binding(() => sheet.target)
            item.done.connect(sheet.close)
        }
    }
}
