#pragma once

#include <QTimer>
#include <optional>
#include <set>
#include <qqmlintegration.h>
#include <vector>

#include "strokecheck/StrokeGeometry.h"
#include "ui/quiz/TestViewModel.h"

namespace sorimo {

// The drawing test: strokes drawn one by one and checked against the stroke
// data; a fading hint of the next stroke; giving up shows the glyph.
// Order: the strokes are read once per question on the read pool (again only
// on "Retry" after a failed read); until they are there nothing can be
// answered and "Next" stays away; the answer goes through the runner.
class DrawingTestModel : public sorimo::TestViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int strokeCount READ strokeCount NOTIFY stateChanged)
    Q_PROPERTY(int currentStroke READ currentStroke NOTIFY stateChanged)
    Q_PROPERTY(double hintOpacity READ hintOpacity NOTIFY hintChanged)
    Q_PROPERTY(int missCount READ missCount NOTIFY stateChanged)
    Q_PROPERTY(bool gaveUp READ gaveUp NOTIFY stateChanged)
    Q_PROPERTY(bool isFinished READ isFinished NOTIFY stateChanged)
    Q_PROPERTY(bool canvasEnabled READ canvasEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    // Why the strokes could not be read ("" when they were, or are on their way).
    Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged)
    // The glyph being drawn, for the reference shown once it is done.
    Q_PROPERTY(QString glyphText READ glyphText NOTIFY stateChanged)
    // The last rejected stroke's reason ("wrong direction", ...), fading out
    // with rejectionOpacity; the canvas shows the expected stroke meanwhile.
    Q_PROPERTY(QString rejectionText READ rejectionText NOTIFY rejectionChanged)
    Q_PROPERTY(double rejectionOpacity READ rejectionOpacity NOTIFY rejectionChanged)

public:
    explicit DrawingTestModel(QObject* parent = nullptr);
    ~DrawingTestModel() override;

    int strokeCount() const { return static_cast<int>(strokes_.size()); }
    int currentStroke() const { return currentStroke_; }
    double hintOpacity() const { return hintOpacity_; }
    int missCount() const { return missCount_; }
    bool gaveUp() const { return gaveUp_; }
    bool finished() const { return finished_; }
    // Answered: drawn to the end or given up. Never while the strokes are still loading.
    bool isFinished() const { return finished_ || (loaded_ && !strokes_.empty() && currentStroke_ >= strokeCount()); }
    bool canvasEnabled() const { return !isFinished() && !strokes_.empty(); }
    bool loaded() const { return loaded_; }
    QString loadError() const { return loadError_; }
    // The hint is fading (its timer runs).
    bool hintFading() const { return hintTimer_.isActive(); }
    const std::vector<std::vector<Polyline>>& parsedStrokes() const { return parsed_; }
    const std::vector<std::string>& strokes() const { return strokes_; }

    QString glyphText() const;
    QString rejectionText() const;
    StrokeFault rejection() const { return rejection_; }
    double rejectionOpacity() const { return rejectionOpacity_; }
    bool rejectionFading() const { return rejectionTimer_.isActive(); }
    // The checking level: the quiz's settings, unless a test set one.
    StrokeStrictness strictness() const;
    void setStrictness(StrokeStrictness s) { strictness_ = s; }

    // A finished stroke in stroke units (the 109-unit box).
    void onStrokeFinished(const Polyline& points);
    // The grade of a glyph drawn to its end, by the help it took: "Sure"
    // without any, "Not sure" after a hint or a rejected stroke, "Don't know"
    // when hints were asked for at least half of the strokes.
    static Certainty gradeOf(int strokeCount, int hintedStrokes, int rejectedStrokes);
    Q_INVOKABLE void showHint();
    Q_INVOKABLE void giveUp();
    Q_INVOKABLE void next();
    // Reads the strokes again after a failed read.
    Q_INVOKABLE void retryLoad();
    // Space asks for a hint while drawing; Space or Return moves on once done.
    Q_INVOKABLE bool keyPressed(int key, bool autoRepeat = false);
    // For tests and the loader: set the strokes directly.
    void setStrokes(std::vector<std::string> strokes);

signals:
    void hintChanged();
    void rejectionChanged();

protected:
    void questionBound() override;

private:
    void loadStrokes();
    void fadeHint();
    void fadeRejection();
    void clearRejection();

    std::vector<std::string> strokes_;
    std::vector<std::vector<Polyline>> parsed_;
    int currentStroke_ = 0;
    double hintOpacity_ = 0.0;
    int missCount_ = 0;
    std::set<int> hintedStrokes_;
    int rejections_ = 0;
    bool gaveUp_ = false;
    bool finished_ = false;
    bool loaded_ = false;
    bool loading_ = false;
    QString loadError_;
    QTimer hintTimer_;
    StrokeFault rejection_ = StrokeFault::none;
    double rejectionOpacity_ = 0.0;
    QTimer rejectionTimer_;
    std::optional<StrokeStrictness> strictness_;
};

}  // namespace sorimo
