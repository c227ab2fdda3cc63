/*
 * Turns a TestRunner's state into the properties a QML quiz screen binds to, and passes the
 * screen's commands back to the runner. Test types come in as codes, and once QML has completed
 * the object, start() builds the runner from them and starts it. From then on the getters compute
 * their values from the runner at each read, and the runner's signals are passed on as coarse
 * notify signals. Before a runner exists the getters fall back to empty, zero or saved values. The
 * exiting_ flag holds back commands while a session closes, until the runner refuses the exit.
 */
#include "ui/quiz/TestScreenModel.h"

#include "dictionary/Pitch.h"
#include "ui/shell/Speaker.h"

#include "ui/shell/Router.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QVariantMap>

#include "dictionary/ItemText.h"
#include "engine/Clock.h"
#include "ui/shell/Numbers.h"
#include "ui/shell/Palette.h"
#include "ui/quiz/QuestionStyle.h"
#include "ui/shell/StatsBarSections.h"
#include "ui/shell/Services.h"
#include "settings/Translations.h"

namespace sorimo {

TestScreenModel::TestScreenModel(QObject* parent) : QObject(parent) {
    // The score, the labels and the debug figures are made here: a new language reads them again.
    connect(&Translations::instance(), &Translations::changed, this, [this] {
        // A menu's quiz goes by its name in the new language.
        if (const QString name = quizName(testTypes_); !name.isEmpty() && name != title_) {
            // An empty name leaves the present title alone, so a title given from outside survives
            // for a quiz that quizName has no name for.
            title_ = name;
            emit titleChanged();
        }
        emit runnerStateChanged();
        emit questionChanged();
        emit sheetsChanged();
    });
}
TestScreenModel::~TestScreenModel() = default;

// May return fewer codes than were set, since unknown ones are dropped on the way in.
QList<int> TestScreenModel::testTypeCodes() const {
    QList<int> codes;
    for (TestType t : testTypes_) codes.append(static_cast<int>(code(t)));
    return codes;
}

// Replaces the whole list, keeping the given order and skipping codes that match no test type. The
// types must be in place before the runner is made, because ensureRunner hands them over once.
void TestScreenModel::setTestTypeCodes(const QList<int>& codes) {
    if (runner_) return;  // fixed once the quiz runs
    testTypes_.clear();
    for (int c : codes)
        if (auto t = testTypeFromCode(c)) testTypes_.push_back(*t);
    emit testTypesChanged();
    // Before completion nothing starts here: the title and app may still be unset, and
    // componentComplete will call start() itself.
    if (completed_) start();  // set after the screen was made (from C++)
}

void TestScreenModel::setApp(AppModel* app) {
    app_ = app;
    emit appChanged();
}

// Does nothing when a runner exists or no test type is set, which lets start() be called again at
// any time. The signals are connected before start() runs the runner, so nothing it emits while
// starting is missed.
void TestScreenModel::ensureRunner() {
    if (runner_ || testTypes_.empty()) return;
    runner_ = std::make_unique<TestRunner>(testTypes_, AppSettings::load(), nullptr, uiDatabase());
    TestRunner* r = runner_.get();
    connect(r, &TestRunner::questionChanged, this, [this] {
        // A change that brings no question leaves the flag unset, so the log entry waits for the
        // first real question.
        if (!firstQuestionLogged_ && runner_ && runner_->question()) {
            firstQuestionLogged_ = true;
            Router::logWhenDrawn("First question");
        }
        emit questionChanged();
        emit runnerStateChanged();
    });
    // Phase, error, score and stats share one notify signal, so any of these changes makes QML
    // read all of them again.
    for (auto signal : {&TestRunner::errorChanged, &TestRunner::statsChanged, &TestRunner::countsChanged,
                        &TestRunner::endingChanged, &TestRunner::swapErrorChanged, &TestRunner::caughtUpChanged})
        connect(r, signal, this, &TestScreenModel::runnerStateChanged);
    connect(r, &TestRunner::historyChanged, this, &TestScreenModel::historyChanged);
    // A new answer (not a re-grade of the last): its reading is said when chosen.
    connect(r, &TestRunner::historyChanged, this, [this] {
        if (!runner_ || runner_->history().empty()) return;
        const TestRunner::HistoryEntry& e = runner_->history().back();
        if (e.id == lastSaid_) return;
        // Remembered before the setting is looked at. If speech is off when an answer arrives and
        // is turned on later, swapping that old answer does not suddenly say it.
        lastSaid_ = e.id;
        if (app_ && app_->settings().speakAfterAnswer && !e.item.isKanji())
            if (Speaker* speaker = Speaker::instance()) speaker->sayItem(QVariant::fromValue(ItemHandle(e.item)));
    });
    connect(r, &TestRunner::exited, this, &TestScreenModel::exited);
    // The last answer could not be saved: the quiz stays, and can be ended again.
    connect(r, &TestRunner::exitRefused, this, [this] {
        // Without this reset endSession() would return early for good, and swaps, "Got it" and
        // "Keep practising" would stay blocked.
        exiting_ = false;
        emit runnerStateChanged();
    });
    // Values such as fontFamily now come from the runner instead of the saved settings, so they
    // have to be read again.
    emit runnerStateChanged();
}

// The order of the checks is the priority: an error hides everything else, even a question still
// held, and being caught up comes before any question. Introducing is reported only when there is
// a question to introduce.
TestScreenModel::Phase TestScreenModel::phase() const {
    if (!runner_) return Loading;
    if (runner_->error()) return Failed;
    if (runner_->caughtUp()) return CaughtUp;
    if (!runner_->question()) return Loading;
    if (runner_->introducing()) return Introducing;
    return Asking;
}

// Gives a clock time for today and tomorrow, and only the date for other days. When the runner
// knows no next due time, the text says that nothing is due and mentions none.
QString TestScreenModel::caughtUpText() const {
    if (!runner_ || !runner_->caughtUp()) return {};
    const auto due = runner_->nextDue();
    if (!due) return tr("Nothing is due, and today's new items are met.");
    // The due time is in seconds since the epoch, and the cast drops any fraction. The result is
    // in local time, which the comparison with today's date relies on.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(*due));
    const QDate today = QDate::currentDate();
    // Hours and minutes: a locale whose short format keeps the seconds (C, POSIX) says too much.
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // For example "HH:mm:ss" becomes "HH:mm"; a format without ":ss" is left as it is.
    format.remove(QStringLiteral(":ss"));
    const QString time = QLocale().toString(when.time(), format);
    if (when.date() == today) return tr("Nothing is due now. The next review falls due at %1.").arg(time);
    if (when.date() == today.addDays(1))
        return tr("Nothing is due now. The next review falls due tomorrow at %1.").arg(time);
    return tr("Nothing is due now. The next review falls due on %1.")
        .arg(QLocale().toString(when.date(), QLocale::ShortFormat));
}

// The question is dereferenced on the strength of introducing() alone, here and in the other card
// getters, so the runner must hold a question whenever that is true.
ItemHandle TestScreenModel::cardItem() const {
    if (!runner_ || !runner_->introducing()) return {};
    return ItemHandle{runner_->question()->item};
}

QString TestScreenModel::cardText() const {
    if (!runner_ || !runner_->introducing()) return {};
    return QString::fromStdString(chipText(runner_->question()->item));
}

QString TestScreenModel::cardDetails() const {
    if (!runner_ || !runner_->introducing()) return {};
    return QString::fromStdString(itemDescription(runner_->question()->item));
}

bool TestScreenModel::cardShowsStrokes() const {
    if (!runner_ || !runner_->introducing()) return false;
    const TestType t = runner_->question()->testType;
    return t == TestType::hiraganaDrawing || t == TestType::katakanaDrawing || t == TestType::kanjiDrawing;
}

void TestScreenModel::keepPractising() {
    if (runner_ && !exiting_) runner_->keepPractising();
}

void TestScreenModel::gotIt() {
    if (runner_ && !exiting_) runner_->gotIt();
}

// Returns true in the two phases it handles, even if the command itself is ignored because the
// session is closing; false leaves the key to others.
bool TestScreenModel::activateDefault() {
    switch (phase()) {
    case Introducing: gotIt(); return true;
    case CaughtUp: keepPractising(); return true;
    default: return false;
    }
}

// A failed load or recording takes precedence over a failed swap. retry() checks in the same
// order, so it acts on the error whose text is shown.
QString TestScreenModel::errorText() const {
    if (!runner_) return {};
    return runner_->hasError() ? runner_->errorText() : runner_->swapError();
}

QString TestScreenModel::sessionScore() const {
    return QString::fromStdString(
        S::sessionScore(runner_ ? runner_->correctCount() : 0, runner_ ? runner_->questionCount() : 0));
}

QVariantList TestScreenModel::statsSections() const {
    return statsSectionsVariant(runner_ ? runner_->stats() : ViewStats{});
}

QString TestScreenModel::statsAccessibleText() const {
    return sorimo::statsAccessibleText(runner_ ? runner_->stats() : ViewStats{});
}

// Built from the runner's serial for the question, not from the item, so the key says nothing
// about which item is asked.
QString TestScreenModel::questionKey() const {
    if (!runner_ || !runner_->question()) return {};
    return QString::number(runner_->questionSerial());
}

// The switch has no default, so a compiler can warn when a new test type lacks a label. A free
// function has no tr() of its own; borrowing the class's files these strings under the
// TestScreenModel context.
QString askLabel(TestType t) {
    using T = TestType;
    switch (t) {
    case T::hiraganaToRomaji:
    case T::hiraganaToRomajiText:
    case T::katakanaToRomaji:
    case T::katakanaToRomajiText: return TestScreenModel::tr("Romaji");
    case T::romajiToHiragana:
    case T::romajiToKatakana: return TestScreenModel::tr("Kana for the romaji");
    case T::kanjiToReading:
    case T::wordToReading: return TestScreenModel::tr("Reading");
    case T::kanjiToMeaning:
    case T::wordToMeaning: return TestScreenModel::tr("Meaning");
    case T::readingToKanji: return TestScreenModel::tr("Kanji for the reading");
    case T::meaningToKanji: return TestScreenModel::tr("Kanji for the meaning");
    case T::readingToWord: return TestScreenModel::tr("Word for the reading");
    case T::meaningToWord: return TestScreenModel::tr("Word for the meaning");
    case T::kanjiComposition: return TestScreenModel::tr("Its parts", "what a composition question asks for: the kanji's parts");
    case T::hiraganaDrawing:
    case T::katakanaDrawing:
    case T::kanjiDrawing: return TestScreenModel::tr("Draw it");
    }
    return {};
}

QString TestScreenModel::askLabel() const {
    if (testTypes_.size() < 2 || !runner_ || !runner_->question()) return {};
    return sorimo::askLabel(runner_->question()->testType);
}

// A test type not listed here is shown as multiple choice, so a new type with its own way of
// answering needs a case, and a new body kind needs a URL in bodyView().
TestScreenModel::BodyKind TestScreenModel::bodyKind() const {
    if (!runner_ || !runner_->question()) return NoBody;
    switch (runner_->question()->testType) {
    case TestType::hiraganaDrawing:
    case TestType::katakanaDrawing:
    case TestType::kanjiDrawing: return DrawingBody;
    case TestType::hiraganaToRomajiText:
    case TestType::katakanaToRomajiText: return TextBody;
    case TestType::kanjiComposition: return CompositionBody;
    default: return ChoiceBody;
    }
}

QUrl TestScreenModel::bodyView() const {
    switch (bodyKind()) {
    case NoBody: return {};
    case ChoiceBody: return QUrl("qrc:/qt/qml/Sorimo/quiz/QuizTestView.qml");
    case TextBody: return QUrl("qrc:/qt/qml/Sorimo/quiz/TextTestView.qml");
    case CompositionBody: return QUrl("qrc:/qt/qml/Sorimo/quiz/CompositionTestView.qml");
    case DrawingBody: return QUrl("qrc:/qt/qml/Sorimo/quiz/DrawingTestView.qml");
    }
    return {};
}

bool TestScreenModel::hasLastAnswer() const { return runner_ && !runner_->history().empty(); }

LastAnswer TestScreenModel::lastAnswer() const {
    if (!hasLastAnswer()) return {};
    const TestRunner::HistoryEntry& e = runner_->history().back();
    // A flipped copy answers what a swap would lead to, its colour and its icon, without touching
    // the runner's history.
    TestRunner::HistoryEntry after = e;
    after.swapped = !e.swapped;
    LastAnswer a;
    a.id = e.id.toString();
    a.item = ItemHandle(e.item);
    // Once swapped, the wrong pick is no longer shown; historyLines() follows the same rule.
    a.hasWrongItem = e.wrongItem.has_value() && !e.swapped;
    if (a.hasWrongItem) a.wrongItem = ItemHandle(*e.wrongItem);
    a.wrongColor = Palette::itemBad2();
    a.color = certaintyColor(e.effectiveCertainty());
    a.swapColor = certaintyColor(after.effectiveCertainty());
    a.swapIcon = after.countsAsCorrect() ? "checkmark" : "xmark";
    a.description = QString::fromStdString(itemDescription(e.item));
    a.restText = a.description;
    a.speakable = !e.item.isKanji();
    // Only a word whose reading and accent yield a pitch pattern gets here. Its reading is then
    // drawn separately, so restText is cut down to the meanings to avoid showing the reading
    // twice.
    if (const WordData* w = e.item.word(); w && pitchPattern(w->reading, w->accent)) {
        a.reading = QString::fromStdString(w->reading);
        a.accent = QString::fromStdString(w->accent);
        a.restText = QString::fromStdString(joined(w->meanings, ", "));
    }
    a.swapped = e.swapped;
    // LastAnswer's equality looks at this key and the id alone. A swap turns the ending from ":o"
    // to ":s", which makes the same answer compare as different.
    a.stateKey = e.id.toString() + (e.swapped ? ":s" : ":o");
    return a;
}

// Joins role, item type code and id, as in "wrong-2-15". The role prefix keeps the two lines of
// one answer apart.
QString TestScreenModel::HistoryLine::identity() const {
    return QString(isWrongPick ? "wrong" : "asked") + "-" + QString::number(item.itemTypeCode()) + "-" +
           QString::number(item.id());
}

// One line when there was no wrong pick or the answer was swapped, coloured by its effective
// certainty; otherwise the asked item first and the wrong pick second, in two shades of bad.
std::vector<TestScreenModel::HistoryLine> TestScreenModel::historyLines(const TestRunner::HistoryEntry& e) {
    if (e.swapped || !e.wrongItem) return {{e.item, certaintyColor(e.effectiveCertainty()), false}};
    return {{e.item, Palette::itemBad(), false}, {*e.wrongItem, Palette::itemBad2(), true}};
}

QVariantList TestScreenModel::historyEntries() const {
    QVariantList out;
    if (!runner_) return out;
    const auto& h = runner_->history();
    for (auto it = h.rbegin(); it != h.rend(); ++it) {
        QVariantList lines;
        for (const HistoryLine& l : historyLines(*it))
            lines.append(QVariant::fromValue(HistoryLineRow{ItemHandle(l.item), l.color, l.isWrongPick, l.identity(),
                                                            QString::fromStdString(itemDescription(l.item))}));
        out.append(QVariant::fromValue(HistoryRow{it->id.toString(), lines}));
    }
    return out;
}

void TestScreenModel::setShowStopDialog(bool v) {
    // Only opening is refused while the session closes; closing must still work, as endSession()
    // relies on it.
    if (v && exiting_) return;
    if (showStopDialog_ == v) return;
    showStopDialog_ = v;
    emit sheetsChanged();
}

void TestScreenModel::setShowHistory(bool v) {
    if (showHistory_ == v) return;
    showHistory_ = v;
    // Otherwise the history sheet would open next time with the old detail still set.
    if (!v) historyDetailTarget_.reset();
    emit sheetsChanged();
}

QVariant TestScreenModel::detailTarget() const {
    return detailTarget_ ? QVariant::fromValue(ItemHandle(*detailTarget_)) : QVariant();
}

QVariant TestScreenModel::historyDetailTarget() const {
    return historyDetailTarget_ ? QVariant::fromValue(ItemHandle(*historyDetailTarget_)) : QVariant();
}

// Reads the copy taken by requestDebug(), so the rows keep explaining that question even after the
// quiz moves on. The weighting figures are added only when the question carries them.
QVariantList TestScreenModel::debugRows() const {
    QVariantList rows;
    if (!debugQuestion_) return rows;
    const PreparedQuestion& q = *debugQuestion_;
    auto add = [&](const QString& label, const QString& value) { rows.append(QVariant::fromValue(DebugRow{label, value})); };
    // The memory model's view of the item: what spaced review goes by.
    if (q.spaced) {
        switch (q.spaced->pick) {
        case SpacedPick::review: add(tr("chosen"), tr("due for review")); break;
        case SpacedPick::newItem:
            add(tr("chosen"), tr("new item (%1 of %2 met today)")
                                  .arg(QLocale().toString(q.spaced->newToday), QLocale().toString(q.spaced->newAllowance)));
            break;
        case SpacedPick::caughtUp: add(tr("chosen"), tr("nothing due")); break;
        }
        add(tr("due now"), QLocale().toString(qlonglong(q.spaced->due)));
    } else {
        add(tr("chosen"), tr("adaptive weighting"));
    }
    QLocale locale;
    if (q.memory) {
        // Taken at each read, so the predicted recall is that of the moment the rows are built.
        // recallAt gives a fraction: 0.9 is passed on as 90 percent.
        const double now = currentTime();
        add(tr("stability"), tr("%1 days", "a stability in days, with decimals").arg(locale.toString(q.memory->stability, 'f', 2)));
        add(tr("difficulty"), locale.toString(q.memory->difficulty, 'f', 2));
        add(tr("predicted recall"), percentText(100 * recallAt(*q.memory, now)));
        add(tr("reviews"), locale.toString(qlonglong(q.memory->reviews)));
    } else {
        add(tr("memory"), tr("never answered"));
    }
    if (!q.debug) return rows;
    const QuestionDebug& d = *q.debug;
    // The adaptive weighting's figures, by their names in the weighting's description.
    const std::pair<const char*, double> values[] = {
        {QT_TR_NOOP("days since asked"), d.daysSinceAsked}, {QT_TR_NOOP("days end"), d.daysEnd},
        {QT_TR_NOOP("short score"), d.shortScore},          {QT_TR_NOOP("short weight"), d.shortWeight},
        {QT_TR_NOOP("long score"), d.longScore},            {QT_TR_NOOP("long weight"), d.longWeight},
        {QT_TR_NOOP("min proba short"), d.minProbaShort},   {QT_TR_NOOP("short coefficient"), d.shortCoefficient},
        {QT_TR_NOOP("long coefficient"), d.longCoefficient}, {QT_TR_NOOP("final weight"), d.finalWeight},
        {QT_TR_NOOP("total weight"), d.totalWeight}};
    // Four significant digits, so 0.123456 shows as 0.1235.
    for (auto& [label, value] : values) add(tr(label), locale.toString(value, 'g', 4));
    return rows;
}

QString TestScreenModel::locale() const {
    return app_ ? app_->locale() : QString::fromStdString(std::string(text(AppSettings::load().locale)));
}

QString TestScreenModel::fontFamily() const {
    return jpFontFamily(runner_ ? runner_->settings().fontType : AppSettings::load().fontType);
}

// completed_ is set first: if no test types are known yet, start() does nothing, and
// setTestTypeCodes() sees the flag and starts the quiz later.
void TestScreenModel::componentComplete() {
    completed_ = true;
    // The start page's "Continue" reopens the quiz last started.
    if (app_ && !testTypes_.empty()) app_->setLastQuiz(testTypes_);
    start();
}

void TestScreenModel::start() {
    ensureRunner();
    if (runner_) runner_->start();
}

void TestScreenModel::retry() {
    if (!runner_) return;
    if (runner_->hasError()) runner_->retry();
    else if (!runner_->swapError().isEmpty()) runner_->retrySwap();  // the failed swipe again
}

void TestScreenModel::swapLast() {
    if (exiting_) return;
    if (runner_) runner_->swapLast();
}

// Closes the dialog even on a repeated call. With no runner there is nothing to save or wait for,
// so exited is emitted at once.
void TestScreenModel::endSession() {
    setShowStopDialog(false);
    if (exiting_) return;  // a second confirm while the first closes
    // Set before doExit(), so that an exitRefused emitted during that call clears the flag and is
    // not overwritten afterwards.
    exiting_ = true;
    emit runnerStateChanged();
    if (runner_) runner_->doExit();
    else emit exited();
}

QuizSummary TestScreenModel::summary() const {
    if (!runner_ || !runner_->summary()) return {};
    return describeSummary(title_, *runner_->summary(), currentTime());
}

void TestScreenModel::continueQuiz() { setShowStopDialog(false); }

void TestScreenModel::requestDebug() {
    if (!runner_ || !runner_->question()) return;
    // A copy, whose presence is also what showDebug() reports.
    debugQuestion_ = runner_->question();
    emit sheetsChanged();
}

void TestScreenModel::closeDebug() {
    debugQuestion_.reset();
    emit sheetsChanged();
}

// An item that gives no valid handle is ignored, and a detail already open stays. The history
// sheet has its own target, so the two details open and close independently.
void TestScreenModel::openDetail(const QVariant& item) {
    ItemHandle h = handleOf(item);
    if (!h.valid()) return;
    detailTarget_ = h.data;
    emit sheetsChanged();
}

void TestScreenModel::closeDetail() {
    detailTarget_.reset();
    emit sheetsChanged();
}

void TestScreenModel::openHistoryDetail(const QVariant& item) {
    ItemHandle h = handleOf(item);
    if (!h.valid()) return;
    historyDetailTarget_ = h.data;
    emit sheetsChanged();
}

void TestScreenModel::closeHistoryDetail() {
    historyDetailTarget_.reset();
    emit sheetsChanged();
}

// The qualification is needed: a plain dragSwaps(dx) would find this member and call itself
// without end.
bool TestScreenModel::dragSwaps(double dx) const { return sorimo::dragSwaps(dx); }

}  // namespace sorimo
