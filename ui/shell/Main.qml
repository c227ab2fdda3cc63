import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// The one window: a navigation stack over the routes of the router, rooted at
// the main menu.
ApplicationWindow {
    id: window
    required property AppModel app
    property alias router: appRouter
    property alias stack: stack
    width: 390
    height: 844
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    title: "Sorimo"
    color: Theme.background

    Router {
        id: appRouter
        onPushed: route => stack.push(window.pageFor(route))
        onPopped: stack.pop()
    }

    function pageFor(route) {
        switch (route.kind) {
        case "section":
            return sectionPage.createObject(null, { section: route.section })
        case "test":
            return testPage.createObject(null, { title: route.title, testTypes: route.testTypes })
        case "selection":
            return selectionPage.createObject(null, { table: route.table })
        case "stats":
            return statsPage.createObject(null)
        default:
            return settingsPage.createObject(null)
        }
    }

    Component { id: sectionPage; SectionMenu { app: window.app; router: appRouter } }
    Component { id: testPage; TestScreen { app: window.app; router: appRouter } }
    Component { id: selectionPage; SelectionScreen { app: window.app; router: appRouter } }
    Component { id: statsPage; StatsScreen { app: window.app; router: appRouter } }
    Component { id: settingsPage; SettingsScreen { app: window.app; router: appRouter } }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: MainMenu { app: window.app; router: appRouter }
        // Pages made for a route are owned by the stack and destroyed when popped.
        popExit: Transition { NumberAnimation { property: "x"; from: 0; to: stack.width; duration: 180; easing.type: Easing.OutCubic } }
        popEnter: Transition { NumberAnimation { property: "x"; from: -stack.width * 0.3; to: 0; duration: 180; easing.type: Easing.OutCubic } }
        pushEnter: Transition { NumberAnimation { property: "x"; from: stack.width; to: 0; duration: 200; easing.type: Easing.OutCubic } }
        pushExit: Transition { NumberAnimation { property: "x"; from: 0; to: -stack.width * 0.3; duration: 200; easing.type: Easing.OutCubic } }
    }
}
