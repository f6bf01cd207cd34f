/*
 * Turns a skin description into the binary blob the engine reads. A first pass checks the whole
 * description and builds the indexes of pictures and fonts; only if no errors are reported does a
 * second pass lay out the bytes. The layout appends to one growing buffer and refers to everything
 * by its offset from the start: header, short texts, forms, templates, record names, and last the
 * list of picture names and font texts. Offsets known only later are filled in afterwards. Both
 * passes work out picture rectangles with the same function, so what is checked is what is
 * written.
 */
#include "tools/skin-compiler/SkinBlobWriter.h"

#include "platform/core/wtext.h"

#include <algorithm>
#include <map>
#include <set>

namespace skincompiler {

using namespace skinner::format;

namespace {

std::string utf8(std::u16string_view s) { return platform::to_host_utf8(s); }

// The one order used for nodes, records, forms and templates. A search through the arrays and
// trees must compare names the same way, or it would miss entries.
bool less_name(const std::u16string& a, const std::u16string& b) { return compare_names(a, b) < 0; }

const char* kind_word(NodeKind kind)
{
    switch (kind) {
    case NodeKind::Integer: return "int";
    case NodeKind::Point: return "point";
    case NodeKind::String: return "string";
    case NodeKind::Picture: return "picture";
    case NodeKind::Colour: return "colour";
    case NodeKind::Font: return "font";
    }
    return "?";
}

// The font grammar the engine parses: four integers, then the face (the rest).
bool font_text_ok(std::u16string_view text, std::string& reason)
{
    size_t at = 0;
    auto space = [&](char16_t c) { return c == u' ' || c == u'\t'; };
    // Each number may have blanks and one sign before it but needs at least one digit. In "-11 0 0
    // 0 Tahoma" the four rounds end at index 9, and after the blank the face starts at 10, leaving
    // 6 characters.
    for (int i = 0; i < 4; ++i) {
        while (at < text.size() && space(text[at]))
            ++at;
        if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
            ++at;
        size_t digits = at;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
            ++at;
        if (at == digits) {
            reason = "needs four numbers (height, bold, italic, underline) before the face name";
            return false;
        }
    }
    while (at < text.size() && space(text[at]))
        ++at;
    // A Windows LOGFONT has room for 32 characters of face name, the closing zero included.
    if (text.size() - at > 31) {
        reason = "has a face name longer than 31 characters";
        return false;
    }
    return true;
}

// Everything the blob refers to by index or by name, checked once.
class Checker {
public:
    Checker(const SkinDescription& d, const std::vector<PictureSet>& pictures, Diagnostics& diagnostics)
        : m_d(d)
        , m_pictures(pictures)
        , m_diagnostics(diagnostics)
    {
    }

    // Reports problems and goes on, so one run shows as many as possible. Pictures and fonts come
    // first because the record checks look their names up in the two indexes filled here. Call it
    // once, before the indexes are read.
    void run()
    {
        SourcePos top { "", 0, 0 };
        check_field(m_d.name, "skin name");
        check_field(m_d.devices, "device letters");
        check_devices(m_d.devices, "device letters", top);
        if (m_d.screens.size() > ScreenEntries)
            m_diagnostics.error("a skin lists at most " + std::to_string(ScreenEntries) + " screen sizes");
        // A picture node stores its picture's index in a single byte, which is why the list is
        // limited.
        if (m_d.pictures.size() > MaxPictures)
            m_diagnostics.error("a skin holds at most " + std::to_string(MaxPictures) + " pictures");
        for (size_t i = 0; i < m_d.pictures.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                // Compared without regard to case, so "Button" and "button" clash. The index below
                // is exact: a property must spell the name just as the list does.
                if (platform::equal_nocase(m_d.pictures[i].name, m_d.pictures[j].name))
                    m_diagnostics.error(m_d.pictures[i].pos, "picture " + utf8(m_d.pictures[i].name) + " is listed twice");
            }
            picture_index[m_d.pictures[i].name] = i;
        }
        for (size_t i = 0; i < m_d.fonts.size(); ++i) {
            const FontEntry& f = m_d.fonts[i];
            std::string reason;
            // Tested before the label is entered below, otherwise each font would be its own
            // duplicate.
            if (font_index.count(f.label))
                m_diagnostics.error(f.pos, "font " + utf8(f.label) + " is listed twice");
            if (!font_text_ok(f.text, reason))
                m_diagnostics.error(f.pos, "font text '" + utf8(f.text) + "' " + reason);
            check_text(f.text, "font text", f.pos);
            font_index[f.label] = i;
        }

        std::set<std::u16string> names;
        for (const Record& t : m_d.templates) {
            // Inserting into the set fails for a name already there, which finds duplicates
            // without a second search. The same is done for forms, controls and auto-controls.
            if (!names.insert(t.name).second)
                m_diagnostics.error(t.pos, "template " + utf8(t.name) + " is defined twice");
            check_record(t, false);
        }

        std::set<std::u16string> kinds;
        // The set is emptied for the forms, so a form and a template may share a name.
        names.clear();
        for (const FormVariant& f : m_d.forms) {
            kinds.insert(f.kind);
            if (!names.insert(f.record.name).second)
                m_diagnostics.error(f.record.pos, "form " + utf8(f.record.name) + " is defined twice");
            check_record(f.record, true);
            // Control names need to be unique within their form only. The set is complete before
            // the auto-controls are checked, since each of them must name a control of the same
            // form.
            std::set<std::u16string> controls;
            for (const Record& c : f.controls) {
                if (!controls.insert(c.name).second)
                    m_diagnostics.error(c.pos, "control " + utf8(c.name) + " is defined twice in form " + utf8(f.record.name));
                check_record(c, false);
            }
            std::set<std::u16string> auto_ids;
            for (const AutoControl& a : f.autos) {
                if (std::find(AutoControlClasses.begin(), AutoControlClasses.end(), a.class_name) == AutoControlClasses.end())
                    m_diagnostics.error(a.pos, "unknown auto-control class " + utf8(a.class_name));
                if (!controls.count(a.id))
                    m_diagnostics.error(a.pos, "auto-control " + utf8(a.id) + " has no control block in form " + utf8(f.record.name));
                if (!auto_ids.insert(a.id).second)
                    m_diagnostics.error(a.pos, "auto-control " + utf8(a.id) + " is listed twice");
            }
        }
        // The variant search takes every record whose name begins with the kind.
        for (const std::u16string& a : kinds) {
            // An empty kind would be a prefix of every other one; it is reported once and left out
            // of the comparison.
            if (a.empty()) {
                m_diagnostics.error("a form kind must not be empty");
                continue;
            }
            for (const std::u16string& b : kinds) {
                // With the kinds "Main" and "MainMenu", a search for "Main" would also take the
                // records of "MainMenu".
                if (a != b && b.starts_with(a))
                    m_diagnostics.error("form kind " + utf8(a) + " is a prefix of form kind " + utf8(b)
                                        + ": the variants of " + utf8(b) + " would be variants of " + utf8(a) + " too");
            }
        }
    }

    // Name to position in the description's lists. The layout reads both maps after run to turn
    // names into the indexes it stores.
    std::map<std::u16string, size_t> picture_index;
    std::map<std::u16string, size_t> font_index;

private:
    void check_text(std::u16string_view s, const std::string& what, const SourcePos& pos)
    {
        // Texts are written with a closing zero, so a zero inside would end them early for a
        // reader.
        if (s.find(u'\0') != std::u16string_view::npos)
            m_diagnostics.error(pos, what + " must not hold the character U+0000");
    }

    void check_field(std::u16string_view s, const std::string& what)
    {
        // The field has a fixed size and one unit must stay free for the closing zero, so a text
        // of exactly NameFieldUnits is already too long.
        if (s.size() >= NameFieldUnits)
            m_diagnostics.error(what + " '" + utf8(s) + "' is longer than " + std::to_string(NameFieldUnits - 1) + " characters");
        check_text(s, what, SourcePos { "", 0, 0 });
    }

    // Reports once for each wrong letter. An empty text passes.
    void check_devices(std::u16string_view s, const std::string& what, const SourcePos& pos)
    {
        for (char16_t c : s) {
            if (c != u'S' && c != u'P')
                m_diagnostics.error(pos, what + " '" + utf8(s) + "' may hold only S (Smartphone) and P (Pocket PC)");
        }
    }

    void check_record(const Record& r, bool is_form)
    {
        if (r.name.empty())
            m_diagnostics.error(r.pos, "a record name must not be empty");
        check_text(r.name, "a record name", r.pos);
        // Keyed by kind and name together: each kind has its own array in the record, so an
        // integer and a colour may share a name, but two integers may not.
        std::set<std::pair<int, std::u16string>> seen;
        for (const Property& p : r.properties) {
            if (p.name.empty())
                m_diagnostics.error(p.pos, "a property name must not be empty");
            check_text(p.name, "a property name", p.pos);
            if (!seen.insert({ static_cast<int>(p.kind), p.name }).second)
                m_diagnostics.error(p.pos, std::string(kind_word(p.kind)) + " property " + utf8(p.name) + " is given twice in "
                                        + utf8(r.name));
            if (is_form)
                check_form_property(p);
            switch (p.kind) {
            case NodeKind::String:
                check_text(p.text, "a string value", p.pos);
                break;
            case NodeKind::Font:
                if (!font_index.count(p.font))
                    m_diagnostics.error(p.pos, "font " + utf8(p.font) + " is not in the font list");
                break;
            case NodeKind::Picture:
                check_picture(p);
                break;
            // The remaining kinds carry plain numbers and refer to nothing that could be missing.
            default:
                break;
            }
        }
    }

    // The variant choice reads these from each form record by kind.
    void check_form_property(const Property& p)
    {
        struct Known {
            std::u16string_view name;
            NodeKind kind;
        };
        static constexpr Known known[] { { u"Size", NodeKind::Point }, { u"SizeNoButtons", NodeKind::Point },
                                         { u"Devices", NodeKind::String }, { u"Fullscreen", NodeKind::Integer } };
        // A property of the wrong kind would land in another array than the one searched for it:
        // "Size" given as a string is reported here, as it would not be found among the points.
        // Other names are free.
        for (const Known& k : known) {
            if (p.name == k.name && p.kind != k.kind)
                m_diagnostics.error(p.pos, "form property " + utf8(p.name) + " is read as " + kind_word(k.kind) + ", not as "
                                        + kind_word(p.kind));
        }
        if (p.name == u"Devices" && p.kind == NodeKind::String)
            check_devices(p.text, "Devices", p.pos);
    }

    void check_picture(const Property& p)
    {
        auto it = picture_index.find(p.picture.picture);
        if (it == picture_index.end()) {
            m_diagnostics.error(p.pos, "picture " + utf8(p.picture.picture) + " is not in the picture list");
            return;
        }
        // Without a file there is no size to compare with, and the rectangle check would only add
        // a misleading second error.
        if (it->second >= m_pictures.size() || m_pictures[it->second].files.empty())
            return; // its missing file is reported already
        const PictureSet& set = m_pictures[it->second];
        std::array<uint16_t, 8> c = coordinates(p.picture, set);
        // The even entries are x and the odd ones y, each running from outer to inner to inner to
        // outer edge. A border of 12 on both sides of a picture 20 wide gives 0, 12, 8, 20 and
        // fails, because the inner edges cross.
        bool ok = c[0] <= c[2] && c[2] <= c[4] && c[4] <= c[6] && c[6] <= set.width && c[1] <= c[3] && c[3] <= c[5]
            && c[5] <= c[7] && c[7] <= set.height;
        if (!ok)
            m_diagnostics.error(p.pos, "picture rectangles of " + utf8(p.name) + " do not lie inside each other and inside "
                                    + utf8(set.name) + " (" + std::to_string(set.width) + "x" + std::to_string(set.height) + ")");
    }

public:
    // Gives outer left and top, inner left and top, inner right and bottom, outer right and
    // bottom. An outer rectangle of 0, 0, 20, 10 with a border of 3, 2, 3, 2 gives 0, 0, 3, 2, 17,
    // 8, 20, 10.
    static std::array<uint16_t, 8> coordinates(const PictureValue& v, const PictureSet& set)
    {
        // Without a rectangle the whole picture is used. An explicit inner rectangle wins over a
        // border, and with neither the inner one equals the outer one.
        std::array<int, 4> outer = v.rect.value_or(std::array<int, 4> { 0, 0, set.width, set.height });
        std::array<int, 4> inner = outer;
        if (v.inner)
            inner = *v.inner;
        else if (v.border)
            inner = { outer[0] + (*v.border)[0], outer[1] + (*v.border)[1], outer[2] - (*v.border)[2], outer[3] - (*v.border)[3] };
        // The blob holds 16-bit coordinates; clamping keeps an out-of-range value from wrapping
        // round to an unrelated one.
        auto u = [](int i) { return static_cast<uint16_t>(std::clamp(i, 0, 65535)); };
        return { u(outer[0]), u(outer[1]), u(inner[0]), u(inner[1]), u(inner[2]), u(inner[3]), u(outer[2]), u(outer[3]) };
    }

private:
    const SkinDescription& m_d;
    const std::vector<PictureSet>& m_pictures;
    Diagnostics& m_diagnostics;
};

// Writes the blob for a description that has passed the Checker, and relies on that: each font and
// picture name must be in the indexes. Positions are kept as offsets, not pointers, because the
// buffer may move whenever it grows. An object serves for one run, which gives its buffer away at
// the end.
class Layout {
public:
    Layout(const SkinDescription& d, const std::vector<PictureSet>& pictures, const Checker& checker, Diagnostics& diagnostics)
        : m_d(d)
        , m_pictures(pictures)
        , m_checker(checker)
        , m_diagnostics(diagnostics)
    {
    }

    std::vector<uint8_t> run()
    {
        // Reserves the header as zeros; it is filled last, when the roots and the name list have
        // their offsets. Since it lies at the start, no record has offset 0, which is free to mean
        // "none" in the trees.
        m_bytes.assign(HeaderSize, 0);
        write_short_texts();
        // Must come before any record is written: nodes keep the offsets of these texts in 16
        // bits, and a larger one would be cut off silently.
        if (m_bytes.size() > ShortOffsetLimit) {
            m_diagnostics.error("the texts that properties name take " + std::to_string(m_bytes.size())
                                + " bytes with the header, more than the 64 KiB that 16-bit offsets reach;"
                                  " use fewer or shorter names and strings");
            return {};
        }

        std::vector<const FormVariant*> forms;
        for (const FormVariant& f : m_d.forms)
            forms.push_back(&f);
        // write_tree splits a sorted range, so the order has to be set first. Pointers are sorted
        // and the description stays as it is.
        std::sort(forms.begin(), forms.end(), [](auto* a, auto* b) { return less_name(a->record.name, b->record.name); });
        std::vector<const Record*> templates;
        for (const Record& t : m_d.templates)
            templates.push_back(&t);
        std::sort(templates.begin(), templates.end(), [](auto* a, auto* b) { return less_name(a->name, b->name); });

        uint32_t forms_root = write_tree<const FormVariant*>(forms, 0, forms.size(), [this](const FormVariant* f) { return write_form(*f); });
        uint32_t templates_root
            = write_tree<const Record*>(templates, 0, templates.size(), [this](const Record* r) { return write_record(*r, RecordSize); });

        // Record names are reached by 32-bit offsets; they go after the records.
        std::map<std::u16string, uint32_t> long_texts;
        // The fields were noted while the records were written. Each distinct name is stored once,
        // and each record of that name gets the same offset. The field is addressed after the text
        // is appended, because appending may move the buffer.
        for (auto& [field, text] : m_name_fields) {
            auto it = long_texts.find(text);
            if (it == long_texts.end())
                it = long_texts.emplace(text, append_text(text)).first;
            put_u32(&m_bytes[field], it->second);
        }

        // The texts follow in list order without a table of offsets, so an entry is reached by
        // counting. With three pictures, the font of index 1 is the fifth text.
        uint32_t name_list = static_cast<uint32_t>(m_bytes.size());
        for (const PictureEntry& p : m_d.pictures)
            append_text(p.name);
        for (const FontEntry& f : m_d.fonts)
            append_text(f.text);

        // This pointer is taken only now because nothing is appended from here on; growth would
        // leave it dangling.
        uint8_t* h = m_bytes.data();
        for (size_t i = 0; i < Magic.size(); ++i)
            put_u16(h + MagicOffset + 2 * i, Magic[i]);
        put_field(SkinNameOffset, m_d.name);
        put_u32(h + FormsRootOffset, forms_root);
        put_u32(h + TemplatesRootOffset, templates_root);
        put_u32(h + PictureCountOffset, static_cast<uint32_t>(m_d.pictures.size()));
        put_u32(h + FontCountOffset, static_cast<uint32_t>(m_d.fonts.size()));
        put_u32(h + NameListOffset, name_list);
        for (size_t i = 0; i < m_d.screens.size() && i < ScreenEntries; ++i) {
            put_u32(h + ScreenTableOffset + ScreenEntrySize * i, static_cast<uint32_t>(m_d.screens[i].first));
            put_u32(h + ScreenTableOffset + ScreenEntrySize * i + 4, static_cast<uint32_t>(m_d.screens[i].second));
        }
        put_field(DeviceLettersOffset, m_d.devices);
        // The buffer is a member, so it would be copied without the move.
        return std::move(m_bytes);
    }

private:
    void put_field(size_t offset, std::u16string_view s)
    {
        // Stops one unit before the end of the field, so the last unit keeps the zero it was
        // reserved with.
        for (size_t i = 0; i < s.size() && i + 1 < NameFieldUnits; ++i)
            put_u16(&m_bytes[offset + 2 * i], s[i]);
    }

    void align(size_t to)
    {
        // Pads with zeros up to a multiple of to: from 13 bytes with to = 4 it adds three and
        // reaches 16.
        while (m_bytes.size() % to)
            m_bytes.push_back(0);
    }

    // Returns the offset after any padding, where the text really starts. "ab" takes six bytes:
    // two units and the closing zero.
    uint32_t append_text(std::u16string_view s)
    {
        align(2);
        uint32_t at = static_cast<uint32_t>(m_bytes.size());
        for (char16_t c : s)
            platform::append_le16(m_bytes, c);
        m_bytes.push_back(0);
        m_bytes.push_back(0);
        return at;
    }

    // Equal texts share one copy, which saves room within the reach of the 16-bit offsets.
    void short_text(const std::u16string& s)
    {
        if (!m_short.count(s))
            m_short[s] = append_text(s);
    }

    // Takes property names and string values, the texts that nodes refer to. Record names are left
    // out, as they have 32-bit offsets and are written later.
    void collect(const Record& r)
    {
        for (const Property& p : r.properties) {
            short_text(p.name);
            if (p.kind == NodeKind::String)
                short_text(p.text);
        }
    }

    // Must visit each text that write_node or write_form later looks up, in forms, auto-controls,
    // controls and templates. A text left out here makes short_offset throw. A new kind of node
    // with a text has to be added in collect too.
    void write_short_texts()
    {
        for (const FormVariant& f : m_d.forms) {
            collect(f.record);
            for (const AutoControl& a : f.autos) {
                short_text(a.class_name);
                short_text(a.id);
            }
            for (const Record& c : f.controls)
                collect(c);
        }
        for (const Record& t : m_d.templates)
            collect(t);
    }

    // The cast loses nothing, because run has compared the end of the short texts with the limit
    // before the first call.
    uint16_t short_offset(const std::u16string& s) const { return static_cast<uint16_t>(m_short.at(s)); }

    // Writes a balanced search tree and returns its root's offset, or 0 for an empty range. The
    // middle record becomes the root and the halves its subtrees: of five records, 2 is the root,
    // 1 its left child with 0 below, and 4 its right child with 3 below. A search then takes few
    // steps.
    template<typename T, typename F>
    uint32_t write_tree(const std::vector<T>& sorted, size_t lo, size_t hi, F write_one)
    {
        if (lo >= hi)
            return 0;
        size_t mid = lo + (hi - lo) / 2;
        uint32_t at = write_one(sorted[mid]);
        uint32_t left = write_tree(sorted, lo, mid, write_one);
        uint32_t right = write_tree(sorted, mid + 1, hi, write_one);
        // The record was written before its children, so its links are set now. It is addressed
        // through its offset again, since writing the subtrees may have moved the buffer.
        put_u32(&m_bytes[at + RecordLeftOffset], left);
        put_u32(&m_bytes[at + RecordRightOffset], right);
        return at;
    }

    // Reserves the record, then appends one array of nodes for each kind and stores where it
    // begins and ends. A kind without properties gets equal offsets. Forms pass a larger
    // record_size to keep room for their auto-control entries.
    uint32_t write_record(const Record& r, size_t record_size)
    {
        align(4);
        uint32_t at = static_cast<uint32_t>(m_bytes.size());
        m_bytes.resize(m_bytes.size() + record_size, 0);
        // The name has no offset yet; run fills this field in once all records are written.
        m_name_fields.emplace_back(at + RecordNameOffset, r.name);
        for (int k = 0; k < NodeKindCount; ++k) {
            NodeKind kind = static_cast<NodeKind>(k);
            std::vector<const Property*> nodes;
            for (const Property& p : r.properties) {
                if (p.kind == kind)
                    nodes.push_back(&p);
            }
            std::sort(nodes.begin(), nodes.end(), [](auto* a, auto* b) { return less_name(a->name, b->name); });
            // Padding comes before begin is taken, so that begin is the address of the first node
            // and not of the padding.
            align(4);
            uint32_t begin = static_cast<uint32_t>(m_bytes.size());
            for (const Property* p : nodes)
                write_node(*p);
            put_u32(&m_bytes[at + array_begin_offset(kind)], begin);
            put_u32(&m_bytes[at + array_end_offset(kind)], static_cast<uint32_t>(m_bytes.size()));
        }
        return at;
    }

    // The auto-control entries lie inside the form's own record, each a pair of 16-bit offsets to
    // class and id, in the order of the description. The controls follow after the form's nodes as
    // a tree of their own, whose root the form stores.
    uint32_t write_form(const FormVariant& f)
    {
        uint32_t at = write_record(f.record, FormRecordSize + AutoEntrySize * f.autos.size());
        put_u32(&m_bytes[at + FormAutoCountOffset], static_cast<uint32_t>(f.autos.size()));
        for (size_t i = 0; i < f.autos.size(); ++i) {
            put_u16(&m_bytes[at + FormAutoEntriesOffset + AutoEntrySize * i], short_offset(f.autos[i].class_name));
            put_u16(&m_bytes[at + FormAutoEntriesOffset + AutoEntrySize * i + 2], short_offset(f.autos[i].id));
        }
        std::vector<const Record*> controls;
        for (const Record& c : f.controls)
            controls.push_back(&c);
        std::sort(controls.begin(), controls.end(), [](auto* a, auto* b) { return less_name(a->name, b->name); });
        uint32_t root = write_tree<const Record*>(controls, 0, controls.size(), [this](const Record* r) { return write_record(*r, RecordSize); });
        put_u32(&m_bytes[at + FormControlsRootOffset], root);
        return at;
    }

    // Appends one node of its kind's fixed size, zeroed first so that unused bytes are the same in
    // each build.
    void write_node(const Property& p)
    {
        size_t at = m_bytes.size();
        m_bytes.resize(at + node_size(p.kind), 0);
        // Stays valid for the whole function only because nothing below appends: texts are merely
        // looked up here, never added.
        uint8_t* n = &m_bytes[at];
        put_u16(n, short_offset(p.name));
        switch (p.kind) {
        case NodeKind::Integer:
            put_u32(n + IntegerValueOffset, static_cast<uint32_t>(p.integer));
            break;
        case NodeKind::Point:
            // Keeps the low 16 bits, so a negative value is stored in two's complement: -1 becomes
            // 0xFFFF.
            put_u16(n + PointXOffset, static_cast<uint16_t>(p.x));
            put_u16(n + PointYOffset, static_cast<uint16_t>(p.y));
            break;
        case NodeKind::Colour:
            std::copy(p.colour.begin(), p.colour.end(), n + ColourBytesOffset);
            break;
        case NodeKind::String:
            put_u16(n + StringValueOffset, short_offset(p.text));
            break;
        case NodeKind::Picture: {
            // The same index picks the measured set, whose size stands in for a rectangle that was
            // not given, and is stored in the node. This needs the sets in the order of the
            // picture list.
            size_t index = m_checker.picture_index.at(p.picture.picture);
            std::array<uint16_t, 8> c = Checker::coordinates(p.picture, m_pictures[index]);
            for (size_t i = 0; i < 8; ++i)
                put_u16(n + PictureCoordsOffset + 2 * i, c[i]);
            n[PictureIndexOffset] = static_cast<uint8_t>(index);
            n[PictureStretchOffset] = p.picture.stretch ? 1 : 0;
            break;
        }
        case NodeKind::Font:
            // A font is stored by its position in the font list, the order in which run appends
            // the font texts.
            put_u32(n + FontIndexOffset, static_cast<uint32_t>(m_checker.font_index.at(p.font)));
            break;
        }
    }

    const SkinDescription& m_d;
    const std::vector<PictureSet>& m_pictures;
    const Checker& m_checker;
    Diagnostics& m_diagnostics;
    std::vector<uint8_t> m_bytes;
    // Each short text and its offset in the blob, filled before any record is written and only
    // read afterwards.
    std::map<std::u16string, uint32_t> m_short;
    // The offset of each record's name field with the name that belongs there, waiting to be
    // filled in at the end of run.
    std::vector<std::pair<size_t, std::u16string>> m_name_fields;
};

}

// An empty result means that errors were reported, either by the checks or because the short texts
// grew too large. Expects one picture set for each listed picture, in list order.
std::vector<uint8_t> build_blob(const SkinDescription& description, const std::vector<PictureSet>& pictures,
                                Diagnostics& diagnostics)
{
    Checker checker(description, pictures, diagnostics);
    checker.run();
    if (!diagnostics.ok())
        return {};
    // The layout keeps references to the checker and the description, so both must live until run
    // returns.
    Layout layout(description, pictures, checker, diagnostics);
    return layout.run();
}

}
