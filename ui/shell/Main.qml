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
    // The singletons this window uses, for tests that drive it.
    readonly property QtObject themeObject: Theme
    readonly property QtObject layoutObject: WindowLayout
    // The interface language: made here, it re-reads every text when the language changes.
    readonly property string language: Language.code
    // The program places and shows the window (first start: 1000 x 760, fitted to the screen and centred;
    // then where the user left it).
    width: 1000
    height: 760
    minimumWidth: 360
    minimumHeight: 560
    // The window names the screen on show: any screen, each with its pageTitle.
    title: stack.currentItem && stack.currentItem.pageTitle ? stack.currentItem.pageTitle + " \u2013 Sorimo" : "Sorimo" // qmllint disable
    // Wider than a screen's readable width: the screens stay in a centred column.
    // An open detail panel takes the right edge: the column keeps to the rest.
    readonly property real contentWidth: Math.min(width - WindowLayout.reserved, 720)
    Binding { target: WindowLayout; property: "windowWidth"; value: window.width }
    color: width > contentWidth ? Theme.gray6 : Theme.background

    // The settings' appearance and text size hold for every screen.
    Binding { target: Theme; property: "appearance"; value: window.app ? window.app.appearance : Choices.System }
    Binding { target: Theme; property: "textSize"; value: window.app ? window.app.textSize : Choices.Normal }
    // The controls' own colours (fields, menus, scroll bars) follow the scheme.
    palette.window: Theme.background
    palette.base: Theme.background
    palette.alternateBase: Theme.secondaryBackground
    palette.text: Theme.label
    palette.windowText: Theme.label
    palette.buttonText: Theme.label
    palette.button: Theme.secondaryBackground
    palette.mid: Theme.gray3
    palette.dark: Theme.secondaryLabel
    palette.light: Theme.background
    palette.highlight: Theme.primary
    palette.highlightedText: Theme.onPrimary
    palette.placeholderText: Theme.secondaryLabel
    palette.toolTipBase: Theme.secondaryBackground
    palette.toolTipText: Theme.label

    // Speech follows the settings' speed.
    Component.onCompleted: Speaker.setApp(window.app)
    // A reading that could not be said: one line for a few seconds, over whatever is on show.
    Rectangle {
        objectName: "speechError"
        z: 100
        visible: Speaker.errorText !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 72
        width: Math.min(parent.width - 32, speechErrorText.implicitWidth + 32)
        height: speechErrorText.implicitHeight + 20
        radius: 10
        color: Theme.secondaryBackground
        border.color: Theme.separator
        Text {
            id: speechErrorText
            anchors.centerIn: parent
            width: parent.width - 32
            wrapMode: Text.Wrap
            text: Speaker.errorText
            font.pixelSize: Math.round(13 * Theme.textScale)
            color: Theme.label
        }
        Timer { running: parent.visible; interval: 5000; onTriggered: Speaker.dismissError() }
        Accessible.role: Accessible.AlertMessage
        Accessible.name: Speaker.errorText
    }
    // F1 or "?": the keys of the quizzes.
    Shortcut {
        sequences: ["F1", "?"]
        onActivated: keysSheet.open()
    }
    // Ctrl+Q: quit as closing the window does (a quiz on show ends on the way).
    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut  // a modal sheet blocks the window's own shortcuts
        onActivated: window.close()
    }
    KeysSheet {
        id: keysSheet
        screenRows: stack.currentItem && stack.currentItem.keyHelp ? stack.currentItem.keyHelp : [] // qmllint disable
        screenName: stack.currentItem && stack.currentItem.pageTitle ? stack.currentItem.pageTitle : "Sorimo" // qmllint disable
    }
    // Back: the screen's own back (a quiz asks first), else the previous screen.
    function goBack() {
        const page = stack.currentItem
        if (page && typeof page.goBack === "function") page.goBack() // qmllint disable
        else if (appRouter.depth > 0) appRouter.pop()
    }
    Shortcut {
        sequence: "Alt+Left"
        onActivated: window.goBack()
    }
    // Backspace goes back only outside text fields: a field takes the key first.
    Shortcut {
        sequence: "Backspace"
        onActivated: {
            if (window.activeFocusItem instanceof TextInput || window.activeFocusItem instanceof TextEdit) return
            window.goBack()
        }
    }
    Shortcut {
        sequence: "Ctrl+,"
        onActivated: {
            const page = stack.currentItem
            if (page && page.objectName === "settingsScreen") return
            appRouter.push(Menus.settingsRoute())
        }
    }
    Shortcut {
        sequence: "Ctrl+F"
        onActivated: {
            const page = stack.currentItem
            if (page && typeof page.focusSearch === "function") page.focusSearch() // qmllint disable
        }
    }
    property alias keysSheet: keysSheet

    Router {
        id: appRouter
        // The stack makes the page of a route and destroys it when it is
        // popped: a closed quiz takes its runner with it.
        onPushed: route => stack.push(route.page, Object.assign({ app: window.app, router: appRouter }, route.pageProperties))
        onPopped: stack.pop()
    }

    // The column's own ground (pages without a background of their own show it),
    // edged by a hairline on a wide window.
    Rectangle {
        anchors.fill: stack
        anchors.leftMargin: stack.width < window.width ? -0.5 : 0
        anchors.rightMargin: anchors.leftMargin
        color: Theme.background
        border.width: stack.width < window.width ? 0.5 : 0
        border.color: Theme.separator
    }

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.horizontalCenterOffset: -WindowLayout.reserved / 2
        width: window.contentWidth
        clip: true
        initialItem: MainMenu { app: window.app; router: appRouter }
        popExit: Transition { NumberAnimation { property: "x"; from: 0; to: stack.width; duration: 180; easing.type: Easing.OutCubic } }
        popEnter: Transition { NumberAnimation { property: "x"; from: -stack.width * 0.3; to: 0; duration: 180; easing.type: Easing.OutCubic } }
        pushEnter: Transition { NumberAnimation { property: "x"; from: stack.width; to: 0; duration: 200; easing.type: Easing.OutCubic } }
        pushExit: Transition { NumberAnimation { property: "x"; from: 0; to: -stack.width * 0.3; duration: 200; easing.type: Easing.OutCubic } }
    }
}
