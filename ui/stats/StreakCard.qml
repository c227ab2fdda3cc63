import QtQuick
import Sorimo

// The streak, whether today counts yet, and today's answers.
Card {
    id: card
    required property StatsScreenModel stats
    objectName: "streakCard"

    // A narrow card puts "Practised today" on a line of its own.
    Flow {
        width: parent.width
        spacing: 24
        Column {
            Text { objectName: "currentStreak"; text: qsTr("%Ln day(s)", "", card.stats.currentStreak); font.pixelSize: Math.round(24 * Theme.textScale); font.weight: Font.DemiBold; color: Theme.label }
            Text { text: qsTr("current streak"); font.pixelSize: Math.round(11 * Theme.textScale); color: Theme.secondaryLabel }
        }
        Column {
            Text { objectName: "longestStreak"; text: qsTr("%Ln day(s)", "", card.stats.longestStreak); font.pixelSize: Math.round(24 * Theme.textScale); font.weight: Font.DemiBold; color: Theme.label }
            Text { text: qsTr("longest streak"); font.pixelSize: Math.round(11 * Theme.textScale); color: Theme.secondaryLabel }
        }
        Text {
            objectName: "practisedToday"
            height: 42
            verticalAlignment: Text.AlignVCenter
            text: card.stats.practisedToday ? qsTr("✓ Practised today") : qsTr("Not practised yet today")
            font.pixelSize: Math.round(13 * Theme.textScale)
            font.weight: card.stats.practisedToday ? Font.DemiBold : Font.Normal
            color: card.stats.practisedToday ? Theme.greenText : Theme.secondaryLabel
        }
    }
    Text { objectName: "todayText"; width: parent.width; wrapMode: Text.Wrap; text: card.stats.todayText; font.pixelSize: Math.round(12 * Theme.textScale); color: Theme.secondaryLabel }
}
