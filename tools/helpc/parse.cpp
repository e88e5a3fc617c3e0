// parse.cpp -- reading text topics and resolving their links.
//
// A source file is UTF-8 text, one or more topics, each starting with a
// .topic line:
//
//   ; a comment (a line that starts with ";")
//   .topic CommandCentre          the topic's name: letters, digits, "_"
//   .context 0                    its context number (optional; unique)
//   .title Command Centre         required
//   .keywords command centre; centres; menus
//   .contents                     this is the Contents topic (one at most)
//   .helponhelp                   this is How to Use Help (one at most)
//   # A heading                   a heading, one line
//   Lines of a paragraph, joined with single spaces until a blank
//   line. A link is {shown text|Target}, the target a topic's name or
//   a context number; "{{" and "}}" stand for "{" and "}".
//
// Texts become Windows-1252; a character that Windows-1252 lacks, or a
// control character, is an error (a tab counts as a space). Every limit of
// helpfile.h is checked here, with the line that passes it.
#include <cstdlib>

#include "tools/helpc/helpc.h"
#include "win16/kernel/dosname.h"

namespace {

struct PendingLink {
    size_t topic, block, span;
    std::string target;
    std::string where;   // "file:line: "
};

struct TopicSource {
    std::string where;     // of its .topic line
    bool hasTitle = false;
};

struct Parser {
    HelpFile* out = nullptr;
    std::vector<std::string>* errors = nullptr;
    std::vector<PendingLink> links;
    std::vector<TopicSource> sources;
    std::string where;                // of the line being read
    bool inParagraph = false;
    bool toldNoTopic = false;         // "before the first .topic" is said once a file
    std::string contentsWhere, helpOnHelpWhere;

    void Error(const std::string& message) { errors->push_back(where + message); }
    bool topicInFile = false;         // a topic of this source is open
    // The topic being read; none until the source starts one, so that
    // text never runs on into a topic of the source before.
    HelpTopic* Current() { return topicInFile ? &out->topics.back() : nullptr; }
};

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// UTF-8 to Windows-1252, refusing what does not convert both ways.
bool ToWin1252(Parser* p, const std::string& utf8, std::string* text) {
    *text = Win1252FromUtf8String(utf8);
    if (Utf8FromWin1252String(text->c_str()) != utf8 || text->size() != std::string(text->c_str()).size()) {
        p->Error("a character that Windows-1252 lacks");
        return false;
    }
    for (unsigned char c : *text) {
        if (c < 0x20) {
            p->Error("a control character in the text");
            return false;
        }
    }
    return true;
}

bool IsName(const std::string& s) {
    if (s.empty() || s.size() > kHelpMaxName) return false;
    for (char c : s) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool IsNumber(const std::string& s, uint32_t* value) {
    if (s.empty() || s.size() > 10) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (uint64_t)(c - '0');
    }
    if (v > 0xFFFFFFFFu) return false;
    *value = (uint32_t)v;
    return true;
}

void NoTopicYet(Parser* p) {
    if (!p->toldNoTopic) p->Error("text before the first .topic");
    p->toldNoTopic = true;
}

// --- directives -------------------------------------------------------------------

void StartTopic(Parser* p, const std::string& name) {
    p->topicInFile = false;
    p->toldNoTopic = true;   // the fault of the .topic line is said instead
    if (!IsName(name)) {
        p->Error(".topic needs a name of letters, digits and \"_\" (at most 64)");
        return;
    }
    for (size_t i = 0; i < p->out->topics.size(); ++i) {
        if (p->out->topics[i].name == name) {
            p->Error("topic " + name + " is already defined at " + p->sources[i].where);
            return;
        }
    }
    if (p->out->topics.size() == kHelpMaxTopics) {
        p->Error("more than 4096 topics");
        return;
    }
    HelpTopic t;
    t.name = name;
    p->out->topics.push_back(t);
    p->sources.push_back({p->where});
    p->topicInFile = true;
}

void SetContext(Parser* p, HelpTopic* t, const std::string& arg) {
    uint32_t value;
    if (!IsNumber(arg, &value)) {
        p->Error(".context needs a number from 0 to 4294967295");
        return;
    }
    if (t->hasContext) {
        p->Error("the topic has a context number already");
        return;
    }
    for (size_t i = 0; i + 1 < p->out->topics.size(); ++i) {
        const HelpTopic& o = p->out->topics[i];
        if (o.hasContext && o.context == value) {
            p->Error("context " + arg + " is already topic " + o.name + "'s");
            return;
        }
    }
    t->hasContext = true;
    t->context = value;
}

void SetTitle(Parser* p, HelpTopic* t, const std::string& arg) {
    std::string title;
    if (p->sources.back().hasTitle) {
        p->Error("the topic has a title already");
    } else if (arg.empty() || arg.size() > kHelpMaxTitle * 4) {
        p->Error(".title needs a title of 1 to 128 characters");
    } else if (ToWin1252(p, arg, &title)) {
        if (title.size() > kHelpMaxTitle) {
            p->Error(".title needs a title of 1 to 128 characters");
            return;
        }
        t->title = title;
        p->sources.back().hasTitle = true;
    }
}

void AddKeywords(Parser* p, HelpTopic* t, const std::string& arg) {
    size_t at = 0;
    while (at <= arg.size()) {
        size_t end = arg.find(';', at);
        if (end == std::string::npos) end = arg.size();
        std::string word = Trim(arg.substr(at, end - at));
        at = end + 1;
        std::string k;
        if (word.empty()) continue;
        if (!ToWin1252(p, word, &k)) continue;
        if (k.size() > kHelpMaxKeyword) {
            p->Error("keyword \"" + word + "\" is longer than 80 characters");
        } else if (t->keywords.size() == kHelpMaxKeywords) {
            p->Error("more than 256 keywords in one topic");
            return;
        } else {
            t->keywords.push_back(k);
        }
    }
}

void MarkSpecial(Parser* p, uint16_t* slot, std::string* slotWhere, const char* directive) {
    if (*slot != kHelpNoTopic) {
        p->Error(std::string(directive) + " is given already at " + *slotWhere);
        return;
    }
    *slot = (uint16_t)(p->out->topics.size() - 1);
    *slotWhere = p->where;
}

void Directive(Parser* p, const std::string& line) {
    size_t space = line.find(' ');
    std::string word = line.substr(0, space);
    std::string arg = space == std::string::npos ? "" : Trim(line.substr(space));
    p->inParagraph = false;
    if (word == ".topic") return StartTopic(p, arg);
    HelpTopic* t = p->Current();
    if (!t) return NoTopicYet(p);
    if (word == ".context") return SetContext(p, t, arg);
    if (word == ".title") return SetTitle(p, t, arg);
    if (word == ".keywords") return AddKeywords(p, t, arg);
    if (word == ".contents") return MarkSpecial(p, &p->out->contentsTopic, &p->contentsWhere, ".contents");
    if (word == ".helponhelp") {
        return MarkSpecial(p, &p->out->helpOnHelpTopic, &p->helpOnHelpWhere, ".helponhelp");
    }
    p->Error("unknown directive " + word);
}

// --- text and links -----------------------------------------------------------------

// Appends text to the block's last span when it is plain text too.
bool AppendText(Parser* p, HelpBlock* block, const std::string& utf8) {
    std::string text;
    if (utf8.empty()) return true;
    if (!ToWin1252(p, utf8, &text)) return false;
    if (!block->spans.empty() && block->spans.back().kind == HelpSpanKind::Text) {
        block->spans.back().text += text;
    } else {
        HelpSpan span;
        span.text = text;
        block->spans.push_back(span);
    }
    return true;
}

bool AddLink(Parser* p, HelpBlock* block, const std::string& body) {
    size_t bar = body.rfind('|');
    if (bar == std::string::npos) {
        p->Error("a link needs {text|target}");
        return false;
    }
    std::string shown = Trim(body.substr(0, bar));
    std::string target = Trim(body.substr(bar + 1));
    std::string text;
    if (shown.empty() || target.empty()) {
        p->Error("a link needs {text|target}");
        return false;
    }
    if (!ToWin1252(p, shown, &text)) return false;
    HelpSpan span;
    span.kind = HelpSpanKind::Link;
    span.text = text;
    block->spans.push_back(span);
    HelpFile* f = p->out;
    p->links.push_back({f->topics.size() - 1, f->topics.back().blocks.size() - 1, block->spans.size() - 1, target,
                        p->where});
    return true;
}

// Splits a line into text and {links} and adds them to the block.
void AddLine(Parser* p, HelpBlock* block, const std::string& line) {
    std::string text;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if ((c == '{' || c == '}') && i + 1 < line.size() && line[i + 1] == c) {
            text += c;
            i += 2;
        } else if (c == '{') {
            size_t end = line.find('}', i);
            if (end == std::string::npos) return p->Error("a link has no closing \"}\"");
            if (!AppendText(p, block, text)) return;
            text.clear();
            if (!AddLink(p, block, line.substr(i + 1, end - i - 1))) return;
            i = end + 1;
        } else if (c == '}') {
            return p->Error("a \"}\" outside a link (write \"}}\" for one)");
        } else {
            text += c;
            ++i;
        }
    }
    AppendText(p, block, text);
}

void TextLine(Parser* p, const std::string& line) {
    HelpTopic* t = p->Current();
    if (!t) return NoTopicYet(p);
    bool heading = line[0] == '#';
    if (heading && Trim(line.substr(1)).empty()) return p->Error("a heading without text");
    if (heading || !p->inParagraph) {
        if (t->blocks.size() == kHelpMaxBlocks) return p->Error("more than 4096 headings and paragraphs in a topic");
        HelpBlock block;
        block.kind = heading ? HelpBlockKind::Heading : HelpBlockKind::Paragraph;
        t->blocks.push_back(block);
    } else {
        AppendText(p, &t->blocks.back(), " ");
    }
    AddLine(p, &t->blocks.back(), heading ? Trim(line.substr(1)) : line);
    p->inParagraph = !heading;
}

void ParseSource(Parser* p, const HelpSource& source) {
    size_t at = 0;
    int number = 0;
    p->inParagraph = false;
    p->toldNoTopic = false;
    p->topicInFile = false;
    while (at < source.text.size()) {
        size_t end = source.text.find('\n', at);
        if (end == std::string::npos) end = source.text.size();
        std::string line = source.text.substr(at, end - at);
        at = end + 1;
        p->where = source.name + ":" + std::to_string(++number) + ": ";
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (char& c : line) {
            if (c == '\t') c = ' ';
        }
        line = Trim(line);
        if (line.empty()) {
            p->inParagraph = false;
        } else if (line[0] == ';') {
            continue;
        } else if (line[0] == '.') {
            Directive(p, line);
        } else {
            TextLine(p, line);
        }
    }
}

// --- after every source -------------------------------------------------------------

int TopicOfTarget(const HelpFile& f, const std::string& target) {
    uint32_t context;
    bool byNumber = IsNumber(target, &context);
    for (size_t i = 0; i < f.topics.size(); ++i) {
        const HelpTopic& t = f.topics[i];
        if (byNumber ? (t.hasContext && t.context == context) : t.name == target) return (int)i;
    }
    return -1;
}

void ResolveLinks(Parser* p) {
    for (const PendingLink& l : p->links) {
        int topic = TopicOfTarget(*p->out, l.target);
        if (topic < 0) {
            p->errors->push_back(l.where + "link to " + l.target + ": no topic has that name or context number");
            continue;
        }
        p->out->topics[l.topic].blocks[l.block].spans[l.span].target = (uint16_t)topic;
    }
}

// Limits that only the finished topic shows.
void CheckTopics(Parser* p) {
    for (size_t i = 0; i < p->out->topics.size(); ++i) {
        const HelpTopic& t = p->out->topics[i];
        const std::string& where = p->sources[i].where;
        if (!p->sources[i].hasTitle) p->errors->push_back(where + "topic " + t.name + " has no .title");
        for (const HelpBlock& b : t.blocks) {
            if (b.spans.size() > kHelpMaxSpans) {
                p->errors->push_back(where + "topic " + t.name + " has a paragraph of more than 1024 links");
            }
            for (const HelpSpan& s : b.spans) {
                if (s.text.size() > kHelpMaxSpanText) {
                    p->errors->push_back(where + "topic " + t.name +
                                         " has a paragraph of more than 4096 characters between links");
                }
            }
        }
    }
}

}  // namespace

bool CompileHelpSources(const std::vector<HelpSource>& sources, const std::string& title, HelpFile* out,
                        std::vector<std::string>* errors) {
    *out = HelpFile{};
    errors->clear();
    Parser p;
    p.out = out;
    p.errors = errors;
    if (title.size() > kHelpMaxTitle) errors->push_back("helpc: the title is longer than 128 characters");
    out->title = Win1252FromUtf8String(title);
    for (const HelpSource& s : sources) ParseSource(&p, s);
    if (out->topics.empty() && errors->empty()) errors->push_back("helpc: no topics");
    ResolveLinks(&p);
    CheckTopics(&p);
    if (!errors->empty()) *out = HelpFile{};
    return errors->empty();
}
