import QtQuick
import Sorimo

Item {
    id: page
    property AppModel app
    property Router router
    property string table
    NavBar {
        anchors.left: parent.left
        anchors.right: parent.right
        title: page.table + " selection"
        onBack: page.router.pop()
    }
}
