import QtQuick
import Sorimo

Item {
    id: page
    property AppModel app
    property Router router
    NavBar {
        anchors.left: parent.left
        anchors.right: parent.right
        title: "Progress"
        onBack: page.router.pop()
    }
}
