pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Sorimo

Item {
    id: menu
    objectName: "mainMenu"
    property AppModel app
    property Router router

    TodayModel {
        id: today
        app: menu.app
    }
    // Back from a quiz: the counts have moved. The card's one read also
    // gives the rows' due badges.
    StackView.onActivated: today.reload()

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: "Sorimo"
        showBack: false
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.height + 16
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: column
            y: 8
            width: Math.min(496, menu.width - 16)
            x: (menu.width - width) / 2
            TodayCard {
                x: 8
                width: column.width - 16
                today: today
                router: menu.router
            }
            Item { width: 1; height: 8 }
            Repeater {
                model: Menus.mainRows
                MenuButton {
                    required property var modelData
                    objectName: "menu_" + modelData.key
                    width: column.width
                    japanese: modelData.japanese
                    label: modelData.label
                    minor: modelData.minor
                    badge: today.dueTexts[modelData.key] ?? ""
                    fontFamily: Theme.jpFamily(menu.app ? menu.app.fontType : Choices.Mincho)
                    onClicked: menu.router.push(modelData.route)  // the row carries its route
                }
            }
        }
    }
}
