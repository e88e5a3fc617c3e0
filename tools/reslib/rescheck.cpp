// rescheck.cpp -- cross-resource checks (see rescheck.h).
#include "tools/reslib/rescheck.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "tools/reslib/cp1252.h"

namespace {

using Index = std::map<std::pair<std::string, int>, const ResSource*>;

struct Checker {
    Index index;
    Diagnostics* diag;

    const ResSource* Find(const std::string& type, int64_t id) const {
        auto it = index.find({type, int(id)});
        return it == index.end() ? nullptr : it->second;
    }
    // The resource when it exists and is written in its structured form.
    const ResSource* FindStructured(const std::string& type, int64_t id) const {
        const ResSource* r = Find(type, id);
        return r && !r->raw ? r : nullptr;
    }
    void Error(const ResSource& r, int line, const std::string& text) const {
        diag->Error(r.file, line ? line : r.lineNo, r.type + " " + std::to_string(r.id) + ": " + text);
    }
    void Require(const ResSource& r, int line, const std::string& type, int64_t id,
                 const std::string& what) const {
        if (!Find(type, id))
            Error(r, line, what + " " + type + " " + std::to_string(id) + " does not exist");
    }
};

std::string RectText(const std::vector<int64_t>& r) {
    return "(" + std::to_string(r[0]) + ", " + std::to_string(r[1]) + ", " + std::to_string(r[2]) +
           ", " + std::to_string(r[3]) + ")";
}

const char* ItemTarget(const std::string& wlstKeyword) {
    if (wlstKeyword == "Dbtn" || wlstKeyword == "Cbtn") return "CNTL";
    return nullptr;
}

bool IsLabelType(const std::string& t) { return t == "Labl" || t == "LabS" || t == "Mlbl" || t == "MLbs"; }
bool IsScrollingType(const std::string& t) { return t == "DisS" || t == "MdsS" || t == "LabS" || t == "MLbs"; }

// One rectangle of a window item, with the line that placed it.
struct PlacedRect {
    int line;
    std::string what;
    std::vector<int64_t> rect;  // top, left, bottom, right
};

// Every rectangle an item resource puts in its window; repeated items give
// one rectangle per repetition.
std::vector<PlacedRect> RectsOf(const ResSource& r) {
    std::vector<PlacedRect> out;
    if (r.type == "CNTL" || r.type == "Scrl") {
        const Line& rect = SingleLine(r, "rect");
        out.push_back({rect.lineNo, "the rectangle", rect.lead.list});
        return out;
    }
    for (const Line& line : r.lines) {
        if (line.keyword != "item" && line.keyword != "label") continue;
        std::vector<int64_t> rect = Val(line, "rect").list;
        int64_t repeat = r.type[0] == 'M' ? std::max<int64_t>(1, Num(line, "repeat")) : 1;
        std::vector<int64_t> step = r.type[0] == 'M' ? Val(line, "step").list : std::vector<int64_t>{0, 0};
        for (int64_t k = 0; k < repeat; ++k) {
            std::vector<int64_t> moved = {rect[0] + k * step[1], rect[1] + k * step[0],
                                          rect[2] + k * step[1], rect[3] + k * step[0]};
            out.push_back({line.lineNo, line.keyword + " " + std::to_string(line.lead.number + k), moved});
        }
    }
    return out;
}

void CheckInside(const Checker& c, const ResSource& item, const std::vector<PlacedRect>& rects,
                 const std::string& container, int64_t width, int64_t height) {
    for (const PlacedRect& p : rects) {
        const std::vector<int64_t>& r = p.rect;
        if (r[0] < 0 || r[1] < 0 || r[2] > height || r[3] > width)
            c.Error(item, p.line,
                    p.what + " at " + RectText(r) + " lies outside " + container + " (" +
                        std::to_string(width) + " wide, " + std::to_string(height) + " high)");
    }
}

void CheckWindowList(const Checker& c, const ResSource& wlst) {
    const ResSource* wind = c.FindStructured("WIND", wlst.id);
    std::vector<const ResSource*> lists;
    for (const Line& line : wlst.lines)
        if (line.keyword == "Scrl")
            if (const ResSource* s = c.FindStructured("Scrl", line.lead.number)) lists.push_back(s);
    int64_t ownBars = 0;
    if (wind) {
        const Line& refcon = SingleLine(*wind, "refcon");
        ownBars = refcon.lead.number ? (uint32_t(refcon.lead.number) >> 16) & 3
                                     : SingleLine(*wind, "scroll").lead.number;
    }
    int64_t highestLabel = 0;
    int labelLine = 0;
    for (const Line& line : wlst.lines) {
        const char* target = ItemTarget(line.keyword);
        std::string type = target ? target : line.keyword;
        c.Require(wlst, line.lineNo, type, line.lead.number, "the item");
        const ResSource* item = c.FindStructured(type, line.lead.number);
        if (!item) continue;
        if (wind && !ownBars) {
            const std::vector<int64_t>& w = SingleLine(*wind, "rect").lead.list;
            CheckInside(c, *item, RectsOf(*item), "window " + std::to_string(wind->id), w[3] - w[1],
                        w[2] - w[0]);
        }
        if (IsScrollingType(type)) {
            for (const Line& l : item->lines) {
                if (l.keyword != "item" && l.keyword != "label") continue;
                int64_t id = Num(l, "list");
                int64_t full = id < 4096 ? 4096 + id : id;
                bool found = (full == 4097 && (ownBars & 1)) || (full == 4098 && (ownBars & 2));
                for (const ResSource* s : lists) found |= SingleLine(*s, "id").lead.number == full;
                if (!found)
                    c.Error(*item, l.lineNo,
                            "list " + std::to_string(id) + " is not a list of window " +
                                std::to_string(wlst.id) + " (no Scrl of its item list has that id)");
            }
        }
        if (IsLabelType(type)) {
            for (const Line& l : item->lines) {
                if (l.keyword != "label") continue;
                int64_t repeat = type[0] == 'M' ? std::max<int64_t>(1, Num(l, "repeat")) : 1;
                if (l.lead.number + repeat - 1 > highestLabel) {
                    highestLabel = l.lead.number + repeat - 1;
                    labelLine = line.lineNo;
                }
            }
        }
    }
    if (highestLabel > 0) {
        const ResSource* texts = c.Find("STR#", wlst.id);
        if (!texts) {
            c.Error(wlst, labelLine, "the window has labels, so STR# " + std::to_string(wlst.id) +
                                         " must hold their texts");
        } else if (!texts->raw) {
            int64_t count = 0;
            for (const Line& l : texts->lines) count += l.keyword.empty();
            if (count < highestLabel)
                c.Error(wlst, labelLine, "label " + std::to_string(highestLabel) + " has no text: STR# " +
                                             std::to_string(wlst.id) + " holds " + std::to_string(count) +
                                             " items");
        }
    }
}

// A push button item (type 4) that is not disabled: Return, Escape or a
// click on it is what ends a dialog or an alert.
bool IsEnabledButton(const Line& item) {
    bool button = item.keyword == "button" || (item.keyword == "item" && Num(item, "type") == 4);
    return button && !Num(item, "disabled");
}

void CheckDialog(const Checker& c, const ResSource& dialog) {
    const Line& items = SingleLine(dialog, "items");
    c.Require(dialog, items.lineNo, "DITL", items.lead.number, "the item list");
    const ResSource* ditl = c.FindStructured("DITL", items.lead.number);
    if (!ditl) return;
    if (std::none_of(ditl->lines.begin(), ditl->lines.end(), IsEnabledButton))
        c.Error(dialog, items.lineNo,
                "the item list DITL " + std::to_string(items.lead.number) +
                    " has no enabled button, so nothing could close the " +
                    (dialog.type == "ALRT" ? "alert" : "dialog"));
    const std::vector<int64_t>& d = SingleLine(dialog, "rect").lead.list;
    std::vector<PlacedRect> rects;
    int n = 0;
    for (const Line& l : ditl->lines)
        rects.push_back({l.lineNo, "item " + std::to_string(++n), Val(l, "rect").list});
    CheckInside(c, *ditl, rects, dialog.type + " " + std::to_string(dialog.id), d[3] - d[1], d[2] - d[0]);
}

// The text that a `check same-text` reference names; false when it names
// nothing (reported).
bool TextOf(const Checker& c, const CheckDirective& check, const std::vector<std::string>& ref,
            std::string* text) {
    auto fail = [&](const std::string& why) {
        c.diag->Error(check.file, check.lineNo, "check same-text: " + why);
        return false;
    };
    auto number = [](const std::string& s, int64_t* out) {
        char* end = nullptr;
        *out = std::strtoll(s.c_str(), &end, 0);
        return !s.empty() && end && !*end;
    };
    int64_t id = 0, index = 0;
    std::string joined;
    for (const std::string& w : ref) joined += (joined.empty() ? "" : " ") + w;
    if (ref.size() < 2 || !number(ref[1], &id)) return fail("'" + joined + "' is not a reference");
    const std::string& type = ref[0];
    bool indexed = type == "STR#" || type == "DITL" || type == "RInd";
    bool titled = type == "CNTL" || type == "WIND" || type == "DLOG";
    if ((!indexed && !titled) || ref.size() != (indexed ? 3u : 2u) || (indexed && !number(ref[2], &index)))
        return fail("'" + joined + "': write STR# id item, DITL id item, RInd id entry, CNTL id, WIND id or DLOG id");
    const ResSource* r = c.Find(type, id);
    if (!r) return fail(type + " " + std::to_string(id) + " does not exist");
    if (r->raw) return fail(type + " " + std::to_string(id) + " is written as raw bytes");
    if (titled) {
        *text = SingleLine(*r, "title").lead.text;
        return true;
    }
    int64_t n = 0;
    for (const Line& l : r->lines) {
        if (type == "STR#" && !l.keyword.empty()) continue;
        if (++n == index) {
            *text = type == "RInd" ? l.lead.text : Val(l, "text").text;
            return true;
        }
    }
    return fail(joined + " does not exist (the resource holds " + std::to_string(n) + ")");
}

void CheckSameText(const Checker& c, const CheckDirective& check) {
    std::vector<std::string> texts;
    for (const auto& ref : check.refs) {
        std::string t;
        if (!TextOf(c, check, ref, &t)) return;
        texts.push_back(t);
    }
    for (size_t i = 1; i < texts.size(); ++i)
        if (texts[i] != texts[0]) {
            std::string a, b;
            for (const std::string& w : check.refs[0]) a += (a.empty() ? "" : " ") + w;
            for (const std::string& w : check.refs[i]) b += (b.empty() ? "" : " ") + w;
            c.diag->Error(check.file, check.lineNo,
                          "check same-text: " + a + " is \"" + Cp1252ToUtf8(texts[0]) + "\" but " + b +
                              " is \"" + Cp1252ToUtf8(texts[i]) + "\"");
        }
}

}  // namespace

void CheckResources(const std::vector<ResSource>& resources,
                    const std::vector<CheckDirective>& checks, Diagnostics* diag) {
    Checker c{{}, diag};
    for (const ResSource& r : resources) c.index.insert({{r.type, r.id}, &r});
    for (const ResSource& r : resources) {
        if (r.raw) continue;
        if (r.type == "Wlst") CheckWindowList(c, r);
        if (r.type == "DLOG" || r.type == "ALRT") CheckDialog(c, r);
        if (r.type == "Fset")
            for (const Line& l : r.lines)
                if (Num(l, "window")) c.Require(r, l.lineNo, "WIND", Num(l, "window"), "the window");
        if (r.type == "RInd")
            for (const Line& l : r.lines)
                if (Num(l, "format")) c.Require(r, l.lineNo, "Rfmt", Num(l, "format"), "the format");
    }
    for (const CheckDirective& check : checks) CheckSameText(c, check);
}
