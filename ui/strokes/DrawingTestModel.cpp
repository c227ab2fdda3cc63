/*
 * Runs a stroke-by-stroke writing question: it loads the strokes, compares each drawn one with the
 * next expected, and reports the answer to the runner. currentStroke_ counts the strokes done and
 * is also the index of the one expected. The question finishes either when that count reaches the
 * total or through giveUp, and finished_ keeps the answer from being submitted twice.
 */
#include "ui/strokes/DrawingTestModel.h"

#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>

#include "tasks/Background.h"
#include "ui/shell/Palette.h"
#include "ui/shell/Services.h"

namespace sorimo {

DrawingTestModel::DrawingTestModel(QObject* parent) : TestViewModel(parent) {
    // The hint loses 0.06 every 50 ms, so it goes from 1.0 to nothing in 17 ticks, about 0.85
    // seconds.
    hintTimer_.setInterval(50);
    connect(&hintTimer_, &QTimer::timeout, this, &DrawingTestModel::fadeHint);
}

// The timer is a member: it stops when the view (and its model) goes.
DrawingTestModel::~DrawingTestModel() = default;

void DrawingTestModel::questionBound() {
    // Strokes already set or loaded are kept, so binding again starts no second load.
    if (!question_ || loaded_ || !strokes_.empty()) return;
    std::int64_t id = question_->item.id();
    SorimoDatabase* db = &uiDatabase();
    // A failed load leaves no strokes: the view offers only "Next".
    runInBackground(
        readPool(), this, [db, id] { return db->getStrokes(id); },
        [](DrawingTestModel& self, Outcome<std::vector<std::string>> r) {
            self.setStrokes(r.value ? std::move(*r.value) : std::vector<std::string>{});
        });
}

void DrawingTestModel::setStrokes(std::vector<std::string> strokes) {
    strokes_ = std::move(strokes);
    parsed_.clear();
    // parsed_ must match strokes_ index by index: the canvas draws from one, while matching reads
    // the other.
    for (const std::string& s : strokes_) parsed_.push_back(parseSvgPath(s));
    loaded_ = true;
    emit stateChanged();
}

void DrawingTestModel::onStrokeFinished(const Polyline& points) {
    if (isFinished() || points.size() < 2) {
        hintOpacity_ = 0.0;
        emit hintChanged();
        return;
    }
    // A mismatch changes nothing: the same stroke is still expected, and no miss is counted.
    if (!strokeMatchesPath(points, kStrokeBox, strokes_[static_cast<size_t>(currentStroke_)])) return;
    ++currentStroke_;
    hintOpacity_ = 0.0;
    hintTimer_.stop();
    emit hintChanged();
    if (currentStroke_ >= strokeCount() && !finished_) {
        finished_ = true;
        viewChanged();
        if (runner_) runner_->submitAnswer(Certainty::sure, std::nullopt);
    }
    emit stateChanged();
}

// Each hint counts as a miss, even while an earlier one is fading.
void DrawingTestModel::showHint() {
    if (finished_ || currentStroke_ >= strokeCount()) return;
    ++missCount_;
    hintOpacity_ = 1.0;
    hintTimer_.start();  // restarts a running fade
    emit hintChanged();
    emit stateChanged();
}

void DrawingTestModel::fadeHint() {
    if (hintOpacity_ <= 0.06) {
        hintOpacity_ = 0.0;
        hintTimer_.stop();
    } else {
        hintOpacity_ -= 0.06;
    }
    emit hintChanged();
}

void DrawingTestModel::giveUp() {
    if (finished_ || currentStroke_ >= strokeCount()) return;
    gaveUp_ = true;
    finished_ = true;
    viewChanged();
    emit stateChanged();
    if (runner_) runner_->submitAnswer(Certainty::dontKnow, std::nullopt);
}

void DrawingTestModel::next() {
    if (runner_) runner_->loadNext();
}

// Return, Enter and Space give true even when they do nothing. A held Space asks for one hint, not
// a series of misses.
bool DrawingTestModel::keyPressed(int key, bool autoRepeat) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (isFinished() && freshKey(autoRepeat)) next();
        return true;
    }
    if (key == Qt::Key_Space) {
        if (isFinished()) {
            if (freshKey(autoRepeat)) next();
        } else if (!autoRepeat) {
            showHint();
        }
        return true;
    }
    return false;
}

}  // namespace sorimo
