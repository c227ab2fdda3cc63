#include "tools/dictgen/EntryChoice.h"

#include <algorithm>

namespace dictgen {

bool isPriorityTag(const std::string& t) {
    return startsWith(t, "news") || startsWith(t, "ichi") || startsWith(t, "spec") || startsWith(t, "gai") ||
           startsWith(t, "nf");
}

// A form with a priority tag.
bool prioritised(const FdForm& f) { return std::any_of(f.tags.begin(), f.tags.end(), isPriorityTag); }

namespace {

// How fit a spelling is to be the headword: 0 regular, 1 ateji (a common
// spelling all the same, as 試合), 2 irregular, outdated or rare. Marked so in
// the entry, or by EDICT for one of this entry's readings.
int spellingIssue(const FdForm& f, const Edict& edict, const std::vector<const FdForm*>& readings) {
    int issue = 0;
    for (const std::string& a : f.annotations) {
        if (a.find("irregular") != std::string::npos || a.find("out-dated") != std::string::npos ||
            a.find("outdated") != std::string::npos || a.find("rarely") != std::string::npos ||
            a.find("search-only") != std::string::npos)
            return 2;
        if (a.find("ateji") != std::string::npos) issue = 1;
    }
    int best = -1;
    for (const FdForm* r : readings) {
        auto it = edict.byPair.find({f.text, r->text});
        if (it == edict.byPair.end()) continue;
        int here = 0;
        for (const std::string& t : it->second.formTags) {
            if (t == "iK" || t == "oK" || t == "io" || t == "rK" || t == "sK") here = 2;
            else if (t == "ateji") here = std::max(here, 1);
        }
        best = best < 0 ? here : std::min(best, here);
    }
    return std::max(issue, best < 0 ? 0 : best);
}

}  // namespace

bool readingAllowed(const FdForm& reading, const std::string& spelling) {
    if (reading.restrictedTo.empty()) return true;
    return std::find(reading.restrictedTo.begin(), reading.restrictedTo.end(), spelling) != reading.restrictedTo.end();
}

std::optional<Choice> choose(const FdEntry& e, const Edict& edict, const std::string& preferItem,
                             const std::string& preferReading) {
    std::vector<const FdForm*> kanji, kana;
    for (const FdForm& f : e.forms) (f.kana ? kana : kanji).push_back(&f);
    if (kana.empty()) return std::nullopt;
    const FdForm* item = nullptr;
    if (!preferItem.empty()) {
        for (const FdForm* f : kanji)
            if (f->text == preferItem) item = f;
    }
    if (!item && (preferItem.empty() || !isKanaText(preferItem))) {
        for (int allowed = 0; allowed <= 1 && !item; ++allowed)
            for (const FdForm* f : kanji)
                if (prioritised(*f) && spellingIssue(*f, edict, kana) <= allowed) {
                    item = f;
                    break;
                }
        // Words added from the JLPT lists may carry no priority tag at all.
        if (!item && !preferItem.empty() && !isKanaText(preferItem))
            for (const FdForm* f : kanji)
                if (spellingIssue(*f, edict, kana) <= 1) {
                    item = f;
                    break;
                }
    }
    // A kana list row whose reading the kanji form does not take (コーヒー beside the
    // ateji 珈琲, which goes with こーひー only) is the kana word itself.
    if (item && !preferReading.empty() && (preferItem.empty() || isKanaText(preferItem)))
        for (const FdForm* r : kana)
            if (r->text == preferReading && !readingAllowed(*r, item->text)) item = nullptr;
    Choice c;
    const FdForm* reading = nullptr;
    auto pick = [&](bool needPriority, bool needEdict) {
        for (const FdForm* r : kana) {
            if (needPriority && !prioritised(*r)) continue;
            if (item && !readingAllowed(*r, item->text)) continue;
            if (!item && !r->restrictedTo.empty() && r->restrictedTo != std::vector<std::string>{""}) continue;
            if (needEdict && item && !edict.byPair.count({item->text, r->text})) continue;
            return r;
        }
        return static_cast<const FdForm*>(nullptr);
    };
    if (!preferReading.empty())
        for (const FdForm* r : kana)
            if (r->text == preferReading && (!item || readingAllowed(*r, item->text))) reading = r;
    if (!reading) reading = pick(true, true);
    if (!reading) reading = pick(true, false);
    if (!reading) reading = pick(false, false);
    if (!reading) reading = kana.front();
    c.reading = reading->text;
    c.item = item ? item->text : reading->text;
    if (item) c.tags.insert(item->tags.begin(), item->tags.end());
    c.tags.insert(reading->tags.begin(), reading->tags.end());
    return c;
}

}  // namespace dictgen
