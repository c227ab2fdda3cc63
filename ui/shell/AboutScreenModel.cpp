/*
 * Turns the dictionary's facts and the NOTICE resource into the text of the about screen. Two
 * paths feed it: reload reads the build info and counts on the read pool and stores the finished
 * text in dictionaryText_, while sources parses NOTICE anew at each call and translates what it
 * finds. dictionaryText_ and errorText_ are written in reload's completion, which emits changed on
 * success and failure alike. The constructor ties reload to the language change, because the
 * stored text is already translated.
 */
#include "ui/shell/AboutScreenModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QThreadPool>
#include <QVariantMap>

#include "dictionary/Dictionary.h"
#include "tasks/Background.h"
#include "ui/shell/Services.h"
#include "settings/Translations.h"

namespace sorimo {

// Nothing counts until the sources heading; then each "* " line opens a source, and the lines
// below it fill the last one opened. Text without that heading gives an empty list.
std::vector<DataSource> parseNoticeSources(const QString& notice) {
    std::vector<DataSource> out;
    bool inSources = false;
    for (const QString& raw : notice.split('\n')) {
        if (raw.startsWith("Sources of the dictionary")) {
            inSources = true;
            continue;
        }
        if (!inSources) continue;
        // An unindented line ends the list only once a source exists, so an introduction between
        // the heading and the first source is passed over.
        if (!raw.isEmpty() && !raw.startsWith(' ') && !raw.startsWith('*') && !raw.startsWith('-') &&
            !raw.startsWith('(') && !out.empty())
            break;  // the next section's heading
        if (raw.startsWith("* ")) {
            out.push_back({raw.mid(2).trimmed(), {}, {}, {}});
            continue;
        }
        if (out.empty()) continue;
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        DataSource& s = out.back();
        // Lines with neither prefix are joined by one space: "  a" and "  b" become "a b".
        if (line.startsWith("Licence:")) s.licence = line.mid(8).trimmed();
        else if (line.startsWith("Link:")) s.link = line.mid(5).trimmed();
        else s.description += (s.description.isEmpty() ? "" : " ") + line;
    }
    return out;
}

QString noticeText() {
    QFile f(":/sorimo/NOTICE");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

namespace {
// The builder stamps the day as an ISO date.
QString builtOn(const QString& iso) {
    const QDate day = QDate::fromString(iso, Qt::ISODate);
    return day.isValid() ? QLocale().toString(day, QLocale::ShortFormat) : iso;
}
}  // namespace

AboutScreenModel::AboutScreenModel(QObject* parent) : QObject(parent) {
    // The dictionary's line is made when read: a new language reads it again.
    connect(&Translations::instance(), &Translations::changed, this, &AboutScreenModel::reload);
}

QString AboutScreenModel::version() const { return QStringLiteral(SORIMO_VERSION); }

QString AboutScreenModel::appLicence() const {
    return tr("Sorimo is free software under the MIT licence. Its dictionary is shared under CC BY-SA 3.0, as its "
              "sources ask.");
}

QVariantList AboutScreenModel::sources() const {
    QVariantList out;
    // translate returns its source text when there is no translation. The key is the whole parsed
    // text, so joining the lines differently would miss existing translations.
    auto shown = [](const QString& text) { return QCoreApplication::translate("NOTICE", text.toUtf8().constData()); };
    for (DataSource s : parseNoticeSources(noticeText())) {
        s.name = shown(s.name);
        s.licence = shown(s.licence);
        s.description = shown(s.description);
        out.append(QVariant::fromValue(s));
    }
    return out;
}

void AboutScreenModel::reload() {
    SorimoDatabase* db = &uiDatabase();
    struct Info {
        std::map<std::string, std::string> info;
        DictionaryCounts counts;
    };
    runInBackground(
        readPool(), this,
        [db] {
            Info i;
            i.info = db->dictionaryInfo();
            i.counts = dictionaryCounts(*db);
            return i;
        },
        [](AboutScreenModel& self, Outcome<Info> r) {
            // A failed read keeps the dictionary text of the last good one beside the error.
            if (!r.value) {
                self.errorText_ = r.error;
                emit self.changed();
                return;
            }
            auto get = [&](const char* k) {
                // A missing key gives an empty string, which for build_id selects the "not
                // recorded" head.
                auto it = r.value->info.find(k);
                return it == r.value->info.end() ? QString() : QString::fromStdString(it->second);
            };
            const QString build = get("build_id");
            const QString head = build.isEmpty() ? tr("Dictionary (build not recorded)")
                                                 : tr("Dictionary build %1, built on %2").arg(build, builtOn(get("built_on")));
            //: The dictionary's size: three counts.
            self.dictionaryText_ = head + "\n" +
                                   tr("%1, %2, strokes for %3")
                                       .arg(tr("%Ln kanji", nullptr, int(r.value->counts.kanji)),
                                            tr("%Ln word(s)", nullptr, int(r.value->counts.words)),
                                            tr("%Ln character(s)", nullptr, int(r.value->counts.withStrokes)));
            self.errorText_.clear();
            emit self.changed();
        });
}

}  // namespace sorimo
