#include "spellings.h"

#include "unicode_text.h"

#include <cwctype>

namespace spelling {

namespace {

using Tokens = std::vector<std::wstring>;

int pick(std::mt19937& random, int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
bool chance(std::mt19937& random, int percent) { return pick(random, 100) < percent; }
template <class T, std::size_t N>
const T& oneOf(std::mt19937& random, const T (&choices)[N]) {
    return choices[pick(random, static_cast<int>(N))];
}

wchar_t lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }
bool sameName(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// One number of the run's sequence whatever the name's length, so that a
// seed gives the same spellings where the names differ (the process's id
// is in the scratch folder's).
std::wstring caseVariant(std::mt19937& random, std::wstring name) {
    std::mt19937 flips(random());
    for (wchar_t& c : name) {
        if (std::iswalpha(c) && chance(flips, 30)) c = std::iswupper(c) ? std::towlower(c) : std::towupper(c);
    }
    return name;
}

std::wstring separator(std::mt19937& random) {
    const int n = pick(random, 100);
    return n < 55 ? L"\\" : n < 80 ? L"/" : n < 90 ? L"\\\\" : n < 95 ? L"//" : L"\\/";
}

// "." and ".." resolved by their text, never above the root.
Tokens resolve(const Tokens& tokens) {
    Tokens names;
    for (const std::wstring& t : tokens) {
        if (t == L".") continue;
        if (t == L"..") {
            if (!names.empty()) names.pop_back();
            continue;
        }
        names.push_back(t);
    }
    return names;
}

// The tokens with noise that resolves away: "." and "name\.." between them.
Tokens withNoise(std::mt19937& random, const Tokens& tokens, std::string& grammar) {
    static const wchar_t* const kNoiseNames[] = {L"victim", L"victim.", L"nul",  L"con.txt",
                                                 L"zz",     L"dir",     L"a b ", L"..."};
    Tokens out;
    for (const std::wstring& t : tokens) {
        if (chance(random, 8)) {
            out.push_back(L".");
            grammar += " dot";
        }
        if (chance(random, 8)) {
            out.push_back(caseVariant(random, oneOf(random, kNoiseNames)));
            out.push_back(L"..");
            grammar += " name-dotdot";
        }
        out.push_back(t);
    }
    return out;
}

std::wstring join(std::mt19937& random, const Tokens& tokens) {
    std::wstring text;
    for (std::size_t i = 0; i < tokens.size(); ++i) text += (i ? separator(random) : L"") + tokens[i];
    return text;
}

}  // namespace

std::wstring Twins::folderPath() const {
    std::wstring path = drive;
    for (const std::wstring& f : folders) path += L"\\" + f;
    return path;
}

std::wstring Twins::pathOf(int entry) const {
    const TwinEntry& e = entries[static_cast<std::size_t>(entry)];
    return folderPath() + (e.parent.empty() ? L"" : L"\\" + e.parent) + L"\\" + e.name;
}

std::vector<TwinEntry> twinEntries() {
    return {
        {L"victim", L"", false, "twenty bytes, plain."},
        {L"victim.", L"", false, "dot"},
        {L"victim ", L"", false, "space 7"},
        {L"nul", L"", false, "file of nul"},
        {L"con.txt", L"", false, "file con.txt"},
        {L"longvictim.data", L"", false, "long name, short"},
        {L"dir", L"", true, ""},
        {L"dir.", L"", true, ""},
        {L"inner", L"dir", false, "inner"},
        {L"inner", L"dir.", false, "dot inner"},
    };
}

namespace {

// What a resolved list of names below the drive's root denotes.
Target classify(const Twins& twins, const Tokens& names) {
    Target target;
    target.path = twins.drive;
    for (const std::wstring& n : names) target.path += L"\\" + n;
    const std::size_t depth = twins.folders.size();
    bool inTwins = names.size() == depth + 1 || names.size() == depth + 2;
    for (std::size_t i = 0; inTwins && i < depth; ++i)
        inTwins = sameName(names[i], twins.folders[i]) || sameName(names[i], twins.shortFolders[i]);
    if (!inTwins) {
        target.kind = Target::Kind::Elsewhere;
        return target;
    }
    std::wstring parent;
    if (names.size() == depth + 2) {
        for (const TwinEntry& e : twins.entries) {
            if (e.folder && sameName(names[depth], e.name)) parent = e.name;
        }
        if (parent.empty()) {
            target.kind = Target::Kind::Elsewhere;  // under no folder of the fixture
            return target;
        }
    }
    target.kind = Target::Kind::NewName;
    target.path = twins.folderPath() + (parent.empty() ? L"" : L"\\" + parent) + L"\\" + names.back();
    for (std::size_t i = 0; i < twins.entries.size(); ++i) {
        const TwinEntry& e = twins.entries[i];
        if (e.parent == parent && (sameName(names.back(), e.name) || sameName(names.back(), twins.shortNames[i]))) {
            target.kind = Target::Kind::Entry;
            target.entry = static_cast<int>(i);
            target.path = twins.pathOf(static_cast<int>(i));
        }
    }
    return target;
}

bool reservedLastName(const std::wstring& name) {
    std::wstring stem = name.substr(0, name.find_first_of(L".:"));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (const wchar_t* device : {L"con", L"prn", L"aux", L"nul", L"conin$", L"conout$", L"com1", L"lpt1"}) {
        if (sameName(stem, device)) return true;
    }
    return false;
}

}  // namespace

Spelling Generator::next(std::wstring* cwd) {
    Spelling s;
    *cwd = twins_.folderPath();
    const int kind = pick(random_, 100);
    const std::wstring pipe = twins_.pipeName;
    if (kind < 8) {
        const std::wstring root = twins_.folderPath();
        const std::wstring devices[] = {
            L"nul",
            L"NUL:",
            L"nul:x",
            L"con:",
            L"CONIN$:",
            L"nul.txt:s",
            twins_.drive + L"nul:",
            L"aux",
            L"com1.log",
            L"dir\\aux:",
            L"\\\\.\\nul",
            L"\\\\.\\pipe\\" + pipe,
            L"//./pipe/" + pipe,
            L"\\\\?\\pipe\\" + pipe,
            L"\\\\.\\" + twins_.drive,
            L"\\\\.\\PhysicalDrive0",
            L"\\\\.\\pipe\\..\\" + root + L"\\victim.",
            L"//./pipe/../" + root + L"/dir.",
        };
        s.text = caseVariant(random_, oneOf(random_, devices));
        s.grammar = "device";
        return s;
    }
    static const wchar_t* const kPrefixes[] = {L"",     L"\\\\?\\", L"\\\\.\\", L"//?/",
                                               L"//./", L"\\??\\",  L"\\\\?/",  L"/\\./"};
    if (kind < 14) {
        // Above the root: the names after ".." are the drive root's own.
        static const wchar_t* const kAbove[] = {L"pipe", L"NUL", L"PhysicalDrive0", L"C:", L"con.txt"};
        Tokens tokens(static_cast<std::size_t>(1 + pick(random_, 3)), L"..");
        tokens.push_back(oneOf(random_, kAbove));
        if (tokens.back() == L"pipe" && chance(random_, 70)) tokens.push_back(pipe);
        const std::wstring prefix = oneOf(random_, kPrefixes);
        s.text = prefix + twins_.drive + separator(random_) + join(random_, tokens);
        s.target = classify(twins_, resolve(tokens));
        s.grammar = "above-root prefix=" + jnicodec::toUtf8(prefix);
        return s;
    }

    // A name in the fixture: an entry, or a name beside them that is none.
    static const wchar_t* const kGaps[] = {L"gap", L"victim..", L"victim. ", L"victim  ", L"dir..", L"nul.", L"gap "};
    std::wstring parent, name;
    bool folder = false;
    if (chance(random_, 80)) {
        const int e = pick(random_, static_cast<int>(twins_.entries.size()));
        const TwinEntry& entry = twins_.entries[static_cast<std::size_t>(e)];
        parent = entry.parent;
        folder = entry.folder;
        const std::wstring& shortName = twins_.shortNames[static_cast<std::size_t>(e)];
        const bool useShort = shortName != entry.name && chance(random_, 30);
        name = caseVariant(random_, useShort ? shortName : entry.name);
        s.grammar = useShort ? "entry short-name" : "entry";
    } else {
        name = oneOf(random_, kGaps);
        if (chance(random_, 20)) parent = L"dir";
        s.grammar = "gap";
    }
    Tokens below;  // from the twins folder
    if (!parent.empty()) below.push_back(caseVariant(random_, parent));
    below.push_back(name);

    Tokens fromRoot;
    for (std::size_t i = 0; i < twins_.folders.size(); ++i) {
        const bool useShort = twins_.shortFolders[i] != twins_.folders[i] && chance(random_, 20);
        fromRoot.push_back(caseVariant(random_, useShort ? twins_.shortFolders[i] : twins_.folders[i]));
    }
    const std::wstring trailing = folder && chance(random_, 30) ? separator(random_) : L"";
    const int form = pick(random_, 100);
    if (form < 70) {
        Tokens tokens;
        if (chance(random_, 20)) tokens.assign(static_cast<std::size_t>(1 + pick(random_, 3)), L"..");
        for (const std::wstring& t : fromRoot) tokens.push_back(t);
        for (const std::wstring& t : below) tokens.push_back(t);
        tokens = withNoise(random_, tokens, s.grammar);
        const std::wstring prefix = form < 45 ? oneOf(random_, kPrefixes) : L"";
        // The drive's root, or (in a device-namespace spelling) its volume's.
        const bool volume = !prefix.empty() && !twins_.volume.empty() && chance(random_, 15);
        const std::wstring root = volume ? caseVariant(random_, twins_.volume) : caseVariant(random_, twins_.drive);
        s.text = prefix + root + separator(random_) + join(random_, tokens) + trailing;
        s.target = classify(twins_, resolve(tokens));
        s.grammar += std::string(volume ? " volume" : "") + " absolute prefix=" + jnicodec::toUtf8(prefix);
        return s;
    }
    // Relative to a current folder: the twins folder, its dir, or its parent.
    Tokens tokens;
    const int start = pick(random_, 3);
    Tokens resolvedStart(twins_.folders.begin(), twins_.folders.end());
    if (start == 1) {
        *cwd += L"\\dir";
        resolvedStart.push_back(L"dir");
        tokens.push_back(L"..");
    } else if (start == 2) {
        *cwd = cwd->substr(0, cwd->rfind(L'\\'));
        resolvedStart.pop_back();
        tokens.push_back(fromRoot.back());
    }
    for (const std::wstring& t : below) tokens.push_back(t);
    tokens = withNoise(random_, tokens, s.grammar);
    Tokens all = resolvedStart;
    std::wstring text = join(random_, tokens);
    if (form < 85) {
        if (chance(random_, 20)) text = L"." + separator(random_) + text;
        s.grammar += " relative";
    } else if (form < 92) {
        text = caseVariant(random_, twins_.drive) + text;
        s.grammar += " drive-relative";
    } else {
        tokens = withNoise(random_, fromRoot, s.grammar);
        for (const std::wstring& t : below) tokens.push_back(t);
        text = (chance(random_, 50) ? L"\\" : L"/") + join(random_, tokens);
        all.clear();
        s.grammar += " root-relative";
    }
    for (const std::wstring& t : tokens) all.push_back(t);
    s.text = text + trailing;
    s.target = classify(twins_, resolve(all));
    // The ordinary form's one rule that the literal form keeps: a relative
    // path's reserved last name is the device.
    if (trailing.empty() && reservedLastName(name)) s.target = Target();
    return s;
}

std::string describe(const Target& target, const Twins& twins) {
    switch (target.kind) {
    case Target::Kind::Entry: return "entry " + jnicodec::toUtf8(twins.pathOf(target.entry)) + "|";
    case Target::Kind::NewName: return "no entry yet: " + jnicodec::toUtf8(target.path) + "|";
    case Target::Kind::Elsewhere: return "outside the fixture: " + jnicodec::toUtf8(target.path) + "|";
    case Target::Kind::Device: return "a device";
    }
    return "?";
}

}  // namespace spelling
