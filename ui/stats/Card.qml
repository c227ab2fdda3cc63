import QtQuick
import Sorimo

// A rounded card of the progress screen: its children stack in a padded column.
Rectangle {
    id: card
    default property alias contents: column.data
    property alias spacing: column.spacing
    property real padding: 12
    // A card that opens something: a tap anywhere on it.
    property bool tappable: false
    signal tapped()
    width: parent ? parent.width : 0
    height: column.height + 2 * padding
    radius: 12
    color: Theme.secondaryBackground

    TapHandler { enabled: card.tappable; onTapped: card.tapped() }
    // A card that opens something is a button to the keyboard and screen readers.
    property string accessibleName
    activeFocusOnTab: tappable
    Keys.onReturnPressed: if (tappable) card.tapped()
    Keys.onSpacePressed: if (tappable) card.tapped()
    FocusRing { control: card; radius: card.radius }
    Accessible.role: tappable ? Accessible.Button : Accessible.Grouping
    Accessible.name: accessibleName
    Accessible.onPressAction: if (tappable) card.tapped()

    Column {
        id: column
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: 6
    }
}
