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
        // The stack makes the page from its component and destroys it when it
        // is popped: a closed quiz takes its runner with it.
        onPushed: route => window.pushPage(route)
        onPopped: stack.pop()
    }

    function pushPage(route) {
        switch (route.kind) {
        case "section":
            return stack.push(sectionPage, { section: route.section })
        case "test":
            return stack.push(testPage, { title: route.title, testTypes: route.testTypes })
        case "selection":
            return stack.push(selectionPage, { table: route.table })
        case "stats":
            return stack.push(statsPage)
        default:
            return stack.push(settingsPage)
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
        popExit: Transition { NumberAnimation { property: "x"; from: 0; to: stack.width; duration: 180; easing.type: Easing.OutCubic } }
        popEnter: Transition { NumberAnimation { property: "x"; from: -stack.width * 0.3; to: 0; duration: 180; easing.type: Easing.OutCubic } }
        pushEnter: Transition { NumberAnimation { property: "x"; from: stack.width; to: 0; duration: 200; easing.type: Easing.OutCubic } }
        pushExit: Transition { NumberAnimation { property: "x"; from: 0; to: -stack.width * 0.3; duration: 200; easing.type: Easing.OutCubic } }
    }
}
