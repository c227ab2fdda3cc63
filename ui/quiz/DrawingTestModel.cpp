#include "ui/quiz/DrawingTestModel.h"
#include "dictionary/Dictionary.h"

#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>

#include "dictionary/ItemText.h"
#include "tasks/Background.h"
#include "ui/shell/Palette.h"
#include "ui/shell/Services.h"
#include "settings/Translations.h"

namespace sorimo {

DrawingTestModel::DrawingTestModel(QObject* parent) : TestViewModel(parent) {
    hintTimer_.setInterval(50);
    connect(&hintTimer_, &QTimer::timeout, this, &DrawingTestModel::fadeHint);
    rejectionTimer_.setInterval(50);
    connect(&rejectionTimer_, &QTimer::timeout, this, &DrawingTestModel::fadeRejection);
    connect(&Translations::instance(), &Translations::changed, this, &DrawingTestModel::rejectionChanged);
}

QString DrawingTestModel::glyphText() const {
    return question_ ? QString::fromStdString(chipText(question_->item)) : QString();
}

StrokeStrictness DrawingTestModel::strictness() const {
    if (strictness_) return *strictness_;
    return runner_ ? runner_->settings().strokeChecking : StrokeStrictness::standard;
}

// The timer is a member: it stops when the view (and its model) goes.
DrawingTestModel::~DrawingTestModel() = default;

void DrawingTestModel::questionBound() {
    if (!question_ || loaded_ || !strokes_.empty()) return;
    loadStrokes();
}

void DrawingTestModel::loadStrokes() {
    if (loading_ || loaded_ || !question_) return;
    loading_ = true;
    std::int64_t id = question_->item.id();
    SorimoDatabase* db = &uiDatabase();
    runInBackground(
        readPool(), this, [db, id] { return Dictionary::of(*db).getStrokes(id); },
        [](DrawingTestModel& self, Outcome<std::vector<std::string>> r) {
            self.loading_ = false;
            if (!r.value) {
                // Nothing can be drawn or skipped unrecorded: the view offers "Retry".
                self.loadError_ = tr("The strokes could not be read: %1").arg(r.error);
                emit self.stateChanged();
                return;
            }
            self.loadError_.clear();
            self.setStrokes(std::move(*r.value));
        });
}

void DrawingTestModel::retryLoad() {
    if (loadError_.isEmpty()) return;
    loadError_.clear();
    emit stateChanged();
    loadStrokes();
}

void DrawingTestModel::setStrokes(std::vector<std::string> strokes) {
    strokes_ = std::move(strokes);
    parsed_.clear();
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
    // The strokes were parsed once when they loaded; a text that gave no
    // polyline can never be drawn right (the user can still give up).
    const auto& lines = parsed_[static_cast<size_t>(currentStroke_)];
    const StrokeCheck check = lines.empty() ? StrokeCheck{false, StrokeFault::wrongShape}
                                            : checkStrokeLine(points, lines.front(), strictness());
    if (!check.accepted) {
        ++rejections_;
        // Shown over the canvas and fading; the next stroke can start at once.
        rejection_ = check.fault;
        rejectionOpacity_ = 1.0;
        rejectionTimer_.start();
        emit rejectionChanged();
        return;
    }
    clearRejection();
    ++currentStroke_;
    hintOpacity_ = 0.0;
    hintTimer_.stop();
    emit hintChanged();
    if (currentStroke_ >= strokeCount() && !finished_) {
        finished_ = true;
        viewChanged();
        if (runner_)
            runner_->submitAnswer(gradeOf(strokeCount(), static_cast<int>(hintedStrokes_.size()), rejections_),
                                  std::nullopt);
    }
    emit stateChanged();
}

Certainty DrawingTestModel::gradeOf(int strokeCount, int hintedStrokes, int rejectedStrokes) {
    if (hintedStrokes > 0 && hintedStrokes * 2 >= strokeCount) return Certainty::dontKnow;
    if (hintedStrokes > 0 || rejectedStrokes > 0) return Certainty::maybe;
    return Certainty::sure;
}

void DrawingTestModel::showHint() {
    if (finished_ || currentStroke_ >= strokeCount()) return;  // also while loading: no stroke to show
    ++missCount_;
    hintedStrokes_.insert(currentStroke_);
    clearRejection();  // the hint shows the same stroke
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

// About 1.7 s from full to gone: long enough to read the reason.
void DrawingTestModel::fadeRejection() {
    if (rejectionOpacity_ <= 0.03) {
        clearRejection();
        return;
    }
    rejectionOpacity_ -= 0.03;
    emit rejectionChanged();
}

void DrawingTestModel::clearRejection() {
    rejectionTimer_.stop();
    if (rejection_ == StrokeFault::none && rejectionOpacity_ == 0.0) return;
    rejection_ = StrokeFault::none;
    rejectionOpacity_ = 0.0;
    emit rejectionChanged();
}

void DrawingTestModel::giveUp() {
    // Not before the strokes are there: the answer needs the glyph to show.
    if (finished_ || !loaded_ || isFinished()) return;
    gaveUp_ = true;
    finished_ = true;
    clearRejection();
    viewChanged();
    emit stateChanged();
    if (runner_) runner_->submitAnswer(Certainty::dontKnow, std::nullopt);
}

void DrawingTestModel::next() {
    // Only an answered question moves on: never one skipped while its strokes load.
    if (runner_ && isFinished()) runner_->loadNext();
}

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

QString DrawingTestModel::rejectionText() const {
    switch (rejection_) {
    case StrokeFault::wrongDirection: return tr("wrong direction", "why a drawn stroke was rejected");
    case StrokeFault::wrongPlace: return tr("wrong place", "why a drawn stroke was rejected");
    case StrokeFault::wrongShape: return tr("wrong shape", "why a drawn stroke was rejected");
    case StrokeFault::tooShort: return tr("too short", "why a drawn stroke was rejected");
    case StrokeFault::none: break;
    }
    return {};
}

}  // namespace sorimo
