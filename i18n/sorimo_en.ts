<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QuizSummary</name>
    <message numerus="yes">
        <source>in %Ln day(s)</source>
        <translation>
            <numerusform>in %Ln day</numerusform>
            <numerusform>in %Ln days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln answer(s)</source>
        <translation>
            <numerusform>%Ln answer</numerusform>
            <numerusform>%Ln answers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln right</source>
        <translation>
            <numerusform>%Ln right</numerusform>
            <numerusform>%Ln right</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln new item(s) met</source>
        <translation>
            <numerusform>%Ln new item met</numerusform>
            <numerusform>%Ln new items met</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>all %Ln</source>
        <comment>every item met</comment>
        <translation>
            <numerusform>all %Ln</numerusform>
            <numerusform>all %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s)</source>
        <translation>
            <numerusform>%Ln item</numerusform>
            <numerusform>%Ln items</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SelectionScreen</name>
    <message numerus="yes">
        <source>%1, %Ln selected</source>
        <translation>
            <numerusform>%1, %Ln selected</numerusform>
            <numerusform>%1, %Ln selected</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StreakCard</name>
    <message numerus="yes">
        <source>%Ln day(s)</source>
        <translation>
            <numerusform>%Ln day</numerusform>
            <numerusform>%Ln days</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>main</name>
    <message numerus="yes">
        <source>%Ln byte(s)</source>
        <translation>
            <numerusform>%Ln byte</numerusform>
            <numerusform>%Ln bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln answer(s)</source>
        <translation>
            <numerusform>%Ln answer</numerusform>
            <numerusform>%Ln answers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln session(s)</source>
        <translation>
            <numerusform>%Ln session</numerusform>
            <numerusform>%Ln sessions</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln score(s)</source>
        <translation>
            <numerusform>%Ln score</numerusform>
            <numerusform>%Ln scores</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln snapshot(s)</source>
        <translation>
            <numerusform>%Ln snapshot</numerusform>
            <numerusform>%Ln snapshots</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln enabled item(s)</source>
        <translation>
            <numerusform>%Ln enabled item</numerusform>
            <numerusform>%Ln enabled items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln selection(s)</source>
        <translation>
            <numerusform>%Ln selection</numerusform>
            <numerusform>%Ln selections</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln new answer(s)</source>
        <translation>
            <numerusform>%Ln new answer</numerusform>
            <numerusform>%Ln new answers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln member(s)</source>
        <translation>
            <numerusform>%Ln member</numerusform>
            <numerusform>%Ln members</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) of the file are not in this dictionary</source>
        <translation>
            <numerusform>%Ln item of the file is not in this dictionary</numerusform>
            <numerusform>%Ln items of the file are not in this dictionary</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>sorimo::AboutScreenModel</name>
    <message numerus="yes">
        <source>%Ln kanji</source>
        <translation>
            <numerusform>%Ln kanji</numerusform>
            <numerusform>%Ln kanji</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln word(s)</source>
        <translation>
            <numerusform>%Ln word</numerusform>
            <numerusform>%Ln words</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln character(s)</source>
        <translation>
            <numerusform>%Ln character</numerusform>
            <numerusform>%Ln characters</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>sorimo::BackupsScreenModel</name>
    <message numerus="yes">
        <source>%Ln answer(s)</source>
        <translation>
            <numerusform>%Ln answer</numerusform>
            <numerusform>%Ln answers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln score(s)</source>
        <translation>
            <numerusform>%Ln score</numerusform>
            <numerusform>%Ln scores</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln session(s)</source>
        <translation>
            <numerusform>%Ln session</numerusform>
            <numerusform>%Ln sessions</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln new answer(s)</source>
        <translation>
            <numerusform>%Ln new answer</numerusform>
            <numerusform>%Ln new answers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln enabled item(s)</source>
        <translation>
            <numerusform>%Ln enabled item</numerusform>
            <numerusform>%Ln enabled items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln selection(s)</source>
        <translation>
            <numerusform>%Ln selection</numerusform>
            <numerusform>%Ln selections</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) of the file are not in this dictionary.</source>
        <translation>
            <numerusform>%Ln item of the file is not in this dictionary.</numerusform>
            <numerusform>%Ln items of the file are not in this dictionary.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>sorimo::DueCounts</name>
    <message numerus="yes">
        <source>%Ln due</source>
        <extracomment>Reviews due now, on a menu row: &quot;12 due&quot;.</extracomment>
        <translation>
            <numerusform>%Ln due</numerusform>
            <numerusform>%Ln due</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>sorimo::ItemDetailModel</name>
    <message numerus="yes">
        <source>%Ln stroke(s)</source>
        <translation>
            <numerusform>%Ln stroke</numerusform>
            <numerusform>%Ln strokes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>sorimo::SelectionScreenModel</name>
    <message numerus="yes">
        <source>%Ln chosen kanji have no stroke data: the drawing quiz leaves them out.</source>
        <translation>
            <numerusform>%Ln chosen kanji has no stroke data: the drawing quiz leaves it out.</numerusform>
            <numerusform>%Ln chosen kanji have no stroke data: the drawing quiz leaves them out.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln chosen kana have no stroke data: the drawing quiz leaves them out.</source>
        <translation>
            <numerusform>%Ln chosen kana has no stroke data: the drawing quiz leaves it out.</numerusform>
            <numerusform>%Ln chosen kana have no stroke data: the drawing quiz leaves them out.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s)</source>
        <translation>
            <numerusform>%Ln item</numerusform>
            <numerusform>%Ln items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln kanji</source>
        <translation>
            <numerusform>%Ln kanji</numerusform>
            <numerusform>%Ln kanji</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln word(s)</source>
        <translation>
            <numerusform>%Ln word</numerusform>
            <numerusform>%Ln words</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln kana</source>
        <translation>
            <numerusform>%Ln kana</numerusform>
            <numerusform>%Ln kana</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln kanji selected</source>
        <translation>
            <numerusform>%Ln kanji selected</numerusform>
            <numerusform>%Ln kanji selected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln kanji deselected</source>
        <translation>
            <numerusform>%Ln kanji deselected</numerusform>
            <numerusform>%Ln kanji deselected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln word(s) selected</source>
        <translation>
            <numerusform>%Ln word selected</numerusform>
            <numerusform>%Ln words selected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln word(s) deselected</source>
        <translation>
            <numerusform>%Ln word deselected</numerusform>
            <numerusform>%Ln words deselected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln kana selected</source>
        <translation>
            <numerusform>%Ln kana selected</numerusform>
            <numerusform>%Ln kana selected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln kana deselected</source>
        <translation>
            <numerusform>%Ln kana deselected</numerusform>
            <numerusform>%Ln kana deselected</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>sorimo::StartupModel</name>
    <message numerus="yes">
        <source>%Ln answer(s)</source>
        <translation>
            <numerusform>%Ln answer</numerusform>
            <numerusform>%Ln answers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln score(s)</source>
        <translation>
            <numerusform>%Ln score</numerusform>
            <numerusform>%Ln scores</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln session(s)</source>
        <translation>
            <numerusform>%Ln session</numerusform>
            <numerusform>%Ln sessions</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) you had chosen are no longer in the dictionary; their answers stay in your history.</source>
        <translation>
            <numerusform>An item you had chosen is no longer in the dictionary; its answers stay in your history.</numerusform>
            <numerusform>%Ln items you had chosen are no longer in the dictionary; their answers stay in your history.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) new in this dictionary are chosen for your quizzes.</source>
        <translation>
            <numerusform>One item new in this dictionary is chosen for your quizzes.</numerusform>
            <numerusform>%Ln items new in this dictionary are chosen for your quizzes.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>sorimo::StatsScreenModel</name>
    <message numerus="yes">
        <source>%Ln answer(s)</source>
        <translation>
            <numerusform>%Ln answer</numerusform>
            <numerusform>%Ln answers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln correct</source>
        <translation>
            <numerusform>%Ln correct</numerusform>
            <numerusform>%Ln correct</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln new item(s)</source>
        <translation>
            <numerusform>%Ln new item</numerusform>
            <numerusform>%Ln new items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Today: %Ln answer(s)</source>
        <translation>
            <numerusform>Today: %Ln answer</numerusform>
            <numerusform>Today: %Ln answers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln on an average day of practice</source>
        <translation>
            <numerusform>%Ln on an average day of practice</numerusform>
            <numerusform>%Ln on an average day of practice</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln wrong</source>
        <comment>answers that were wrong</comment>
        <translation>
            <numerusform>%Ln wrong</numerusform>
            <numerusform>%Ln wrong</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>sorimo::TodayModel</name>
    <message numerus="yes">
        <source>%Ln day(s)</source>
        <extracomment>The streak&apos;s length, shown large beside &quot;streak&quot;.</extracomment>
        <translation>
            <numerusform>%Ln day</numerusform>
            <numerusform>%Ln days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln answer(s) today</source>
        <translation>
            <numerusform>%Ln answer today</numerusform>
            <numerusform>%Ln answers today</numerusform>
        </translation>
    </message>
</context>
</TS>
