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
    // On a wide window, a panel beside the screen: all of the detail in view.
    side: WindowLayout.wide
    // Counted once per showing, also when the screen goes with the sheet open.
    property bool counted: false
    onOpened: {
        if (!counted) WindowLayout.panelOpened()
        counted = true
    }
    onClosed: {
        if (counted) WindowLayout.panelClosed()
        counted = false
        sheet.dismissed()
    }
    Component.onDestruction: if (counted) WindowLayout.panelClosed()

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
