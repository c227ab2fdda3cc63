#pragma once

#include <QColor>
#include <QObject>
#include <QUuid>
#include <QUrl>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>
#include <QQmlParserStatus>
#include <qqmlintegration.h>

#include "settings/AppModel.h"
#include "ui/shell/QuizSummary.h"
#include "ui/shell/ItemHandle.h"
#include "runner/TestRunner.h"

namespace sorimo {

// What a question of a test type asks, in a word or three: said above the
// question when a quiz mixes test types.
QString askLabel(TestType t);


// The newest answer as the last-answer row shows it, and what a swap would make of it.
struct LastAnswer {
    Q_GADGET
    QML_VALUE_TYPE(lastAnswer)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(sorimo::ItemHandle item MEMBER item)
    Q_PROPERTY(bool hasWrongItem MEMBER hasWrongItem)
    Q_PROPERTY(sorimo::ItemHandle wrongItem MEMBER wrongItem)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor wrongColor MEMBER wrongColor)
    Q_PROPERTY(QColor swapColor MEMBER swapColor)
    Q_PROPERTY(QString swapIcon MEMBER swapIcon)
    Q_PROPERTY(QString description MEMBER description)
    // A word with a known pitch accent: its reading drawn with the pitch, and
    // the description without the reading.
    Q_PROPERTY(QString reading MEMBER reading)
    Q_PROPERTY(QString accent MEMBER accent)
    Q_PROPERTY(QString restText MEMBER restText)
    // Kana and words have a reading to say.
    Q_PROPERTY(bool speakable MEMBER speakable)
    Q_PROPERTY(bool swapped MEMBER swapped)
    Q_PROPERTY(QString stateKey MEMBER stateKey)

public:
    QString id;
    ItemHandle item;
    bool hasWrongItem = false;
    ItemHandle wrongItem;
    QColor color, wrongColor, swapColor;
    QString swapIcon;
    QString description;
    QString reading, accent, restText;
    bool speakable = false;
    bool swapped = false;
    QString stateKey;
    bool operator==(const LastAnswer& o) const { return stateKey == o.stateKey && id == o.id; }
};

// One row of the history sheet.
struct HistoryLineRow {
    Q_GADGET
    Q_PROPERTY(sorimo::ItemHandle item MEMBER item)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(bool isWrongPick MEMBER isWrongPick)
    Q_PROPERTY(QString identity MEMBER identity)
    Q_PROPERTY(QString description MEMBER description)

public:
    ItemHandle item;
    QColor color;
    bool isWrongPick = false;
    QString identity, description;
};

// One answer of the history sheet: its id and its one or two lines.
struct HistoryRow {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QVariantList lines MEMBER lines)  // of HistoryLineRow

public:
    QString id;
    QVariantList lines;
};

// One row of the debug sheet.
struct DebugRow {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString label, value;
};

// The screen of one quiz: owns its runner and turns the runner's state into
// what the screen shows; holds which sheet or dialog is open. The quiz starts
// once, when QML has set the screen's properties, and ends once.
// Order: the runner's results, in the order of its one queue.
class TestScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString title MEMBER title_ NOTIFY titleChanged)
    Q_PROPERTY(QList<int> testTypes READ testTypeCodes WRITE setTestTypeCodes NOTIFY testTypesChanged)
    Q_PROPERTY(sorimo::AppModel* app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY runnerStateChanged)
    Q_PROPERTY(bool ending READ ending NOTIFY runnerStateChanged)
    // The one error channel: a failed load or recording (the quiz waits on
    // "Retry"), else a failed swap (shown beside the question).
    Q_PROPERTY(QString errorText READ errorText NOTIFY runnerStateChanged)
    Q_PROPERTY(QString sessionScore READ sessionScore NOTIFY runnerStateChanged)
    Q_PROPERTY(QVariantList statsSections READ statsSections NOTIFY runnerStateChanged)
    Q_PROPERTY(QString statsAccessibleText READ statsAccessibleText NOTIFY runnerStateChanged)
    Q_PROPERTY(QString questionKey READ questionKey NOTIFY questionChanged)
    Q_PROPERTY(BodyKind bodyKind READ bodyKind NOTIFY questionChanged)
    // The view the question's kind is answered in, made by the screen's loader.
    Q_PROPERTY(QUrl bodyView READ bodyView NOTIFY questionChanged)
    // In a quiz of several test types, what this question asks ("Reading",
    // "Meaning", "Draw it"); "" in a quiz of one.
    Q_PROPERTY(QString askLabel READ askLabel NOTIFY questionChanged)
    Q_PROPERTY(bool hasLastAnswer READ hasLastAnswer NOTIFY historyChanged)
    Q_PROPERTY(sorimo::LastAnswer lastAnswer READ lastAnswer NOTIFY historyChanged)
    Q_PROPERTY(QVariantList historyEntries READ historyEntries NOTIFY historyChanged)
    Q_PROPERTY(bool showStopDialog READ showStopDialog WRITE setShowStopDialog NOTIFY sheetsChanged)
    Q_PROPERTY(bool showHistory READ showHistory WRITE setShowHistory NOTIFY sheetsChanged)
    Q_PROPERTY(QVariant detailTarget READ detailTarget NOTIFY sheetsChanged)
    Q_PROPERTY(QVariant historyDetailTarget READ historyDetailTarget NOTIFY sheetsChanged)
    Q_PROPERTY(bool showDebug READ showDebug NOTIFY sheetsChanged)
    Q_PROPERTY(QVariantList debugRows READ debugRows NOTIFY sheetsChanged)
    Q_PROPERTY(QString locale READ locale NOTIFY appChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY runnerStateChanged)
    // Spaced review: "All caught up" and when the next item falls due.
    Q_PROPERTY(QString caughtUpText READ caughtUpText NOTIFY runnerStateChanged)
    // Spaced review: the new item's card (its glyph or word, readings and meanings).
    Q_PROPERTY(sorimo::ItemHandle cardItem READ cardItem NOTIFY questionChanged)
    Q_PROPERTY(QString cardText READ cardText NOTIFY questionChanged)
    Q_PROPERTY(QString cardDetails READ cardDetails NOTIFY questionChanged)
    Q_PROPERTY(bool cardShowsStrokes READ cardShowsStrokes NOTIFY questionChanged)

public:
    enum Phase { Loading, Asking, Failed, CaughtUp, Introducing };
    Q_ENUM(Phase)

    explicit TestScreenModel(QObject* parent = nullptr);
    ~TestScreenModel() override;

    void classBegin() override {}
    void componentComplete() override;

    QList<int> testTypeCodes() const;
    void setTestTypeCodes(const QList<int>& codes);
    AppModel* app() const { return app_; }
    void setApp(AppModel* app);

    Phase phase() const;
    bool ending() const { return exiting_; }
    QString errorText() const;
    QString sessionScore() const;
    QVariantList statsSections() const;
    QString statsAccessibleText() const;
    QString questionKey() const;
    enum BodyKind { NoBody, ChoiceBody, TextBody, CompositionBody, DrawingBody };
    Q_ENUM(BodyKind)
    BodyKind bodyKind() const;
    QUrl bodyView() const;
    QString askLabel() const;
    bool hasLastAnswer() const;
    LastAnswer lastAnswer() const;
    QVariantList historyEntries() const;  // of HistoryRow, newest first
    bool showStopDialog() const { return showStopDialog_; }
    void setShowStopDialog(bool v);
    bool showHistory() const { return showHistory_; }
    void setShowHistory(bool v);
    QVariant detailTarget() const;
    QVariant historyDetailTarget() const;
    bool showDebug() const { return debugQuestion_.has_value(); }
    QVariantList debugRows() const;  // of DebugRow
    QString locale() const;
    QString fontFamily() const;
    QString caughtUpText() const;
    ItemHandle cardItem() const;
    QString cardText() const;
    QString cardDetails() const;
    bool cardShowsStrokes() const;

    // The runner of this quiz; made at the first start with the settings as last saved.
    TestRunner* runner() const { return runner_.get(); }

    // Lines of one history entry: the asked item, and the wrong pick unless swapped.
    struct HistoryLine {
        ItemData item;
        QColor color;
        bool isWrongPick = false;
        QString identity() const;
    };
    static std::vector<HistoryLine> historyLines(const TestRunner::HistoryEntry& entry);

    // Makes the runner and prepares the first question; idempotent.
    void start();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void swapLast();
    Q_INVOKABLE void endSession();
    // After exited: what the session came to, for the menu it returns to.
    Q_INVOKABLE sorimo::QuizSummary summary() const;
    Q_INVOKABLE void continueQuiz();
    Q_INVOKABLE void requestDebug();
    Q_INVOKABLE void closeDebug();
    Q_INVOKABLE void openDetail(const QVariant& item);
    Q_INVOKABLE void closeDetail();
    Q_INVOKABLE void openHistoryDetail(const QVariant& item);
    Q_INVOKABLE void closeHistoryDetail();
    Q_INVOKABLE bool dragSwaps(double dx) const;
    Q_INVOKABLE void keepPractising();
    Q_INVOKABLE void gotIt();
    // Return on the screen itself: "Got it" on a card, "Keep practising" when caught up.
    Q_INVOKABLE bool activateDefault();

signals:
    void titleChanged();
    void testTypesChanged();
    void appChanged();
    void runnerStateChanged();
    void questionChanged();
    void historyChanged();
    void sheetsChanged();
    // The session has been closed: the screen goes.
    void exited();

private:
    bool firstQuestionLogged_ = false;
    void ensureRunner();

    QString title_;
    std::vector<TestType> testTypes_;
    QPointer<AppModel> app_;
    QUuid lastSaid_;  // the answer whose reading was last said (or not, by the settings)
    std::unique_ptr<TestRunner> runner_;
    bool completed_ = false;
    bool exiting_ = false;
    bool showStopDialog_ = false;
    bool showHistory_ = false;
    std::optional<ItemData> detailTarget_;
    std::optional<ItemData> historyDetailTarget_;
    // The question whose choice the debug sheet explains.
    std::optional<PreparedQuestion> debugQuestion_;
};


}  // namespace sorimo
