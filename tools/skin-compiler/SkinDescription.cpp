/*
 * Reads the text of a skin description into a SkinDescription in two passes. Lexer splits the
 * whole text into words, quoted texts and braces, each with its position, and ends the list with
 * an End token. Parser then walks that list by recursive descent with one token of lookahead,
 * filling records for templates, forms and their controls. Both report to the same Diagnostics:
 * the lexer goes on after a bad escape, while the parser stops at its first error. The caller must
 * test the diagnostics before using the result.
 */
#include "tools/skin-compiler/SkinDescription.h"

#include "platform/core/wtext.h"

#include <charconv>
#include <cstdlib>

namespace skincompiler {

using skinner::format::NodeKind;

void Diagnostics::error(const SourcePos& pos, const std::string& message)
{
    messages.push_back(pos.file + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) + ": error: " + message);
}

void Diagnostics::error(const std::string& message)
{
    messages.push_back("error: " + message);
}

namespace {

// Quoted texts are kept apart from words, so a quoted "}" or "name" is not taken for a brace or a
// keyword.
enum class TokenKind { Word, String, Open, Close, End };

struct Token {
    TokenKind kind { TokenKind::End };
    std::u16string text;
    SourcePos pos;
};

// Keeps a reference to the text, which must outlive the lexer; the tokens hold their own UTF-16
// copies.
class Lexer {
public:
    Lexer(const std::string& text, const std::string& file, Diagnostics& diagnostics)
        : m_text(text)
        , m_file(file)
        , m_diagnostics(diagnostics)
    {
    }

    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        for (;;) {
            skip_space_and_comments();
            Token t;
            t.pos = here();
            // A new token has the kind End, so the one pushed here closes the list. The parser
            // needs it, as it does not check for running past the last token.
            if (m_at >= m_text.size()) {
                tokens.push_back(t);
                return tokens;
            }
            char c = m_text[m_at];
            if (c == '{' || c == '}') {
                t.kind = c == '{' ? TokenKind::Open : TokenKind::Close;
                advance();
            } else if (c == '"') {
                t.kind = TokenKind::String;
                if (!read_string(t.text)) {
                    tokens.push_back(Token { TokenKind::End, {}, here() });
                    return tokens;
                }
            } else {
                t.kind = TokenKind::Word;
                size_t start = m_at;
                // A '#' inside a word belongs to it, so 'a#b' is one word, while a '#' where a
                // token would start opens a comment. Quotes and braces end a word without a space.
                while (m_at < m_text.size() && !is_space(m_text[m_at]) && m_text[m_at] != '{' && m_text[m_at] != '}'
                       && m_text[m_at] != '"')
                    advance();
                t.text = platform::from_host_utf8(std::string_view(m_text).substr(start, m_at - start));
            }
            tokens.push_back(t);
        }
    }

private:
    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    SourcePos here() const { return SourcePos { m_file, m_line, m_column }; }

    // Each move of m_at goes through here to keep line and column right. UTF-8 continuation bytes
    // (10xxxxxx) add no column, so a two-byte character counts as one. m_at must lie inside the
    // text.
    void advance()
    {
        if (m_text[m_at] == '\n') {
            ++m_line;
            m_column = 1;
        } else if ((static_cast<unsigned char>(m_text[m_at]) & 0xC0) != 0x80) {
            ++m_column;
        }
        ++m_at;
    }

    void skip_space_and_comments()
    {
        while (m_at < m_text.size()) {
            if (is_space(m_text[m_at])) {
                advance();
            } else if (m_text[m_at] == '#') {
                while (m_at < m_text.size() && m_text[m_at] != '\n')
                    advance();
            } else {
                return;
            }
        }
    }

    // Expects m_at on the opening quote and leaves it after the closing one. Stretches without
    // escapes are converted from UTF-8 in one piece: for "a\tb", 'a' is flushed at the backslash,
    // the tab appended, and 'b' flushed at the closing quote. Cuts fall only at ASCII characters,
    // so no multi-byte character is split.
    bool read_string(std::u16string& out)
    {
        SourcePos start = here();
        advance(); // opening quote
        size_t run = m_at;
        auto flush = [&] { out += platform::from_host_utf8(std::string_view(m_text).substr(run, m_at - run)); };
        while (m_at < m_text.size()) {
            char c = m_text[m_at];
            if (c == '"') {
                flush();
                advance();
                return true;
            }
            // A text must close on its own line, so a forgotten quote is reported where the text
            // opened instead of swallowing the lines after it.
            if (c == '\n') {
                break;
            }
            if (c != '\\') {
                advance();
                continue;
            }
            flush();
            SourcePos escape = here();
            advance();
            if (m_at >= m_text.size())
                break;
            char e = m_text[m_at];
            advance();
            switch (e) {
            case '"': out += u'"'; break;
            case '\\': out += u'\\'; break;
            case 'n': out += u'\n'; break;
            case 't': out += u'\t'; break;
            case 'r': out += u'\r'; break;
            case 'u': {
                unsigned value = 0;
                int digits = 0;
                for (; digits < 4 && m_at < m_text.size(); ++digits) {
                    char h = m_text[m_at];
                    int v = (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10 : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
                    if (v < 0)
                        break;
                    value = value * 16 + unsigned(v);
                    advance();
                }
                if (digits != 4)
                    m_diagnostics.error(escape, "\\u needs four hex digits");
                out += char16_t(value);
                break;
            }
            default:
                m_diagnostics.error(escape, std::string("unknown escape \\") + e);
            }
            run = m_at;
        }
        m_diagnostics.error(start, "text not closed on its line");
        return false;
    }

    const std::string& m_text;
    std::string m_file;
    Diagnostics& m_diagnostics;
    size_t m_at { 0 };
    int m_line { 1 };
    int m_column { 1 };
};

std::string utf8(std::u16string_view s) { return platform::to_host_utf8(s); }

// After the first error ok() turns false and the loops end, so helpers can return 0 or an empty
// text on failure without their callers testing for it.
class Parser {
public:
    Parser(std::vector<Token> tokens, Diagnostics& diagnostics)
        : m_tokens(std::move(tokens))
        , m_diagnostics(diagnostics)
    {
    }

    // Statements may come in any order and repeat: a second 'name' or 'devices' replaces the
    // first, while screens, pictures, fonts, templates and forms add up.
    SkinDescription run()
    {
        SkinDescription d;
        while (ok() && peek().kind != TokenKind::End) {
            Token t = next();
            if (t.kind != TokenKind::Word) {
                fail(t.pos, "expected a statement");
                break;
            }
            if (t.text == u"name") {
                d.name = text_value("skin name");
            } else if (t.text == u"devices") {
                d.devices = text_value("device letters");
            } else if (t.text == u"screen") {
                int w = integer("screen width", 1, 32767);
                int h = integer("screen height", 1, 32767);
                d.screens.emplace_back(w, h);
            } else if (t.text == u"pictures") {
                expect_open();
                // End of input needs no test of its own: End is neither a word nor a string, so it
                // fails as a missing name and the loop stops.
                while (ok() && peek().kind != TokenKind::Close) {
                    Token n = next();
                    if (n.kind != TokenKind::Word && n.kind != TokenKind::String) {
                        fail(n.pos, "expected a picture name");
                        break;
                    }
                    d.pictures.push_back(PictureEntry { n.text, n.pos });
                }
                expect_close();
            } else if (t.text == u"fonts") {
                expect_open();
                while (ok() && peek().kind != TokenKind::Close) {
                    Token label = next();
                    if (label.kind != TokenKind::Word && label.kind != TokenKind::String) {
                        fail(label.pos, "expected a font label");
                        break;
                    }
                    std::u16string text = text_value("font text");
                    d.fonts.push_back(FontEntry { label.text, text, label.pos });
                }
                expect_close();
            } else if (t.text == u"template") {
                Record r;
                r.pos = t.pos;
                r.name = text_value("template name");
                expect_open();
                while (ok() && peek().kind != TokenKind::Close)
                    property(r);
                expect_close();
                d.templates.push_back(std::move(r));
            } else if (t.text == u"form") {
                d.forms.push_back(form(t.pos));
            } else {
                fail(t.pos, "unknown statement '" + utf8(t.text) + "'");
            }
        }
        return d;
    }

private:
    bool ok() const { return !m_failed; }
    const Token& peek() const { return m_tokens[m_at]; }
    // Stays on End once it is reached, so further reads keep returning End and m_at does not leave
    // the list.
    Token next()
    {
        Token t = m_tokens[m_at];
        if (t.kind != TokenKind::End)
            ++m_at;
        return t;
    }

    // Only the first error is recorded, since later ones could merely follow from it; m_failed
    // then stays set.
    void fail(const SourcePos& pos, const std::string& message)
    {
        if (!m_failed)
            m_diagnostics.error(pos, message);
        m_failed = true;
    }

    void expect_open()
    {
        Token t = next();
        if (t.kind != TokenKind::Open)
            fail(t.pos, "expected '{'");
    }

    void expect_close()
    {
        Token t = next();
        if (t.kind != TokenKind::Close)
            fail(t.pos, "expected '}'");
    }

    std::u16string text_value(const char* what)
    {
        Token t = next();
        if (t.kind != TokenKind::Word && t.kind != TokenKind::String) {
            fail(t.pos, std::string("expected the ") + what);
            return {};
        }
        return t.text;
    }

    // The whole word must be used up: '-0x10' skips the sign and prefix, reads 16 and gives -16,
    // while '12px' gives nothing. A bare '0x' stays in base 10 and fails at the x.
    static std::optional<long long> parse_integer(std::u16string_view text)
    {
        std::string s = utf8(text);
        bool negative = false;
        size_t at = 0;
        if (at < s.size() && (s[at] == '-' || s[at] == '+'))
            negative = s[at++] == '-';
        int base = 10;
        if (s.size() - at > 2 && s[at] == '0' && (s[at + 1] == 'x' || s[at + 1] == 'X')) {
            base = 16;
            at += 2;
        }
        if (at >= s.size())
            return std::nullopt;
        long long value = 0;
        auto [end, ec] = std::from_chars(s.data() + at, s.data() + s.size(), value, base);
        if (ec != std::errc() || end != s.data() + s.size())
            return std::nullopt;
        return negative ? -value : value;
    }

    bool next_is_integer() const { return peek().kind == TokenKind::Word && parse_integer(peek().text).has_value(); }

    // Quoted numbers are refused, since only a word is parsed. The bounds are inclusive and
    // compared as long long, so a value too large for int is reported before the cast could cut it
    // off; callers must pass bounds that fit an int.
    int integer(const char* what, long long lo, long long hi)
    {
        Token t = next();
        std::optional<long long> v;
        if (t.kind == TokenKind::Word)
            v = parse_integer(t.text);
        if (!v) {
            fail(t.pos, std::string("expected a number for the ") + what);
            return 0;
        }
        if (*v < lo || *v > hi) {
            fail(t.pos, std::string("the ") + what + " " + std::to_string(*v) + " is outside " + std::to_string(lo) + " to "
                     + std::to_string(hi));
            return 0;
        }
        return static_cast<int>(*v);
    }

    std::array<int, 4> four(const char* what)
    {
        std::array<int, 4> v {};
        for (int& i : v)
            i = integer(what, 0, 65535);
        return v;
    }

    // Reads one property by its leading kind keyword and appends it to the record, for templates,
    // forms and controls alike. An unknown kind returns before the append; a bad value does not,
    // but the error it records ends the parse.
    void property(Record& r)
    {
        Token t = next();
        if (t.kind != TokenKind::Word) {
            fail(t.pos, "expected a property");
            return;
        }
        Property p;
        p.pos = t.pos;
        if (t.text == u"int") {
            p.kind = NodeKind::Integer;
            p.name = text_value("property name");
            p.integer = integer("integer", INT32_MIN, INT32_MAX);
        } else if (t.text == u"point") {
            p.kind = NodeKind::Point;
            p.name = text_value("property name");
            p.x = integer("x", INT16_MIN, INT16_MAX);
            p.y = integer("y", INT16_MIN, INT16_MAX);
        } else if (t.text == u"string") {
            p.kind = NodeKind::String;
            p.name = text_value("property name");
            p.text = text_value("string value");
        } else if (t.text == u"colour") {
            p.kind = NodeKind::Colour;
            p.name = text_value("property name");
            for (int i = 0; i < 3; ++i)
                p.colour[size_t(i)] = static_cast<uint8_t>(integer("colour byte", 0, 255));
            // The fourth byte is optional. No property keyword parses as a number, so a number
            // here must belong to this colour; without one the default stays.
            if (next_is_integer())
                p.colour[3] = static_cast<uint8_t>(integer("colour byte", 0, 255));
        } else if (t.text == u"picture") {
            p.kind = NodeKind::Picture;
            p.name = text_value("property name");
            p.picture.picture = text_value("picture name");
            // Options may come in any order, and a repeated one replaces the earlier value. A word
            // that is no option, such as 'int', stays unread because it begins the next property.
            while (ok() && peek().kind == TokenKind::Word) {
                const std::u16string& option = peek().text;
                if (option == u"rect") {
                    next();
                    p.picture.rect = four("rectangle coordinate");
                } else if (option == u"border") {
                    next();
                    p.picture.border = four("border");
                } else if (option == u"inner") {
                    next();
                    p.picture.inner = four("inner rectangle coordinate");
                } else if (option == u"stretch") {
                    next();
                    p.picture.stretch = true;
                } else if (option == u"tile") {
                    next();
                    p.picture.stretch = false;
                } else {
                    break;
                }
            }
            // Tested after the loop because the two may come in either order.
            if (p.picture.border && p.picture.inner)
                fail(p.pos, "a picture takes either 'border' or 'inner', not both");
        } else if (t.text == u"font") {
            p.kind = NodeKind::Font;
            p.name = text_value("property name");
            p.font = text_value("font label");
        } else {
            fail(t.pos, "unknown property kind '" + utf8(t.text) + "' (int, point, string, colour, picture, font)");
            return;
        }
        r.properties.push_back(std::move(p));
    }

    FormVariant form(const SourcePos& pos)
    {
        FormVariant f;
        f.record.pos = pos;
        f.kind = text_value("form kind");
        // The variant is optional, and an opening brace here leaves it empty. Kind 'Button' with
        // variant '2' gives the record name 'Button2', without one just 'Button'.
        if (peek().kind == TokenKind::Word || peek().kind == TokenKind::String)
            f.variant = next().text;
        f.record.name = f.kind + f.variant;
        expect_open();
        while (ok() && peek().kind != TokenKind::Close && peek().kind != TokenKind::End) {
            const Token& t = peek();
            // 'auto' and 'control' must be caught before property(), which would reject them as
            // unknown kinds. Anything else is read as a property of the form itself.
            if (t.kind == TokenKind::Word && t.text == u"auto") {
                AutoControl a;
                a.pos = next().pos;
                a.class_name = text_value("control class");
                a.id = text_value("control id");
                f.autos.push_back(std::move(a));
            } else if (t.kind == TokenKind::Word && t.text == u"control") {
                Record c;
                c.pos = next().pos;
                c.name = text_value("control id");
                expect_open();
                while (ok() && peek().kind != TokenKind::Close)
                    property(c);
                expect_close();
                f.controls.push_back(std::move(c));
            } else {
                property(f.record);
            }
        }
        expect_close();
        return f;
    }

    std::vector<Token> m_tokens;
    Diagnostics& m_diagnostics;
    size_t m_at { 0 };
    bool m_failed { false };
};

}

SkinDescription parse_description(const std::string& text, const std::string& file_name, Diagnostics& diagnostics)
{
    Lexer lexer(text, file_name, diagnostics);
    std::vector<Token> tokens = lexer.run();
    // A text with lexer errors is not parsed, because its token list may be cut short. An error
    // recorded before this call has the same effect and gives an empty description.
    if (!diagnostics.ok())
        return {};
    Parser parser(std::move(tokens), diagnostics);
    return parser.run();
}

}
