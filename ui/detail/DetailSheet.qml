import QtQuick
import Sorimo

// The item detail screen as a sheet, shown while `target` holds an item.
Sheet {
    id: sheet
    property var target
    property string meaningsLocale: "en"
    signal dismissed()
    visible: !!target && target.valid
    onClosed: if (visible === false) sheet.dismissed()

    Loader {
        anchors.fill: parent
        active: sheet.visible
        sourceComponent: ItemDetailView {
            item: sheet.target
            locale: sheet.meaningsLocale
            onDone: sheet.close()
        }
    }
}
