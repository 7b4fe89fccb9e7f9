/*
 * Flattens a script and its includes into one token list while filling the symbol table. Include
 * tokenizes a file, copies ordinary tokens to the shared output and hands each directive line to
 * Directive, which either calls Include again or evaluates a #define. Because this happens in
 * reading order, an included file's tokens land where its #include stood, and a #define can use
 * only names defined before it. Finish comes last and adds the single End token.
 */
#include "tools/rc/Preprocessor.h"

namespace rc {

namespace {

// Deeper than any real header chain; stops an include cycle.
constexpr int MaxIncludeDepth = 16;
// Far more than any real script includes, in files and in tokens; bounds the work of a fan-out
// (files that each include the next many times) that the depth alone does not.
constexpr int MaxIncludes = 4096;
constexpr std::size_t MaxTokens = std::size_t{1} << 22;

class Preprocessor {
public:
    Preprocessor(SourceFiles& files, Symbols& symbols) : files(files), symbols(symbols) {}

    // from is the #include line that asked for the file, null only for the main script. That call
    // has depth 0 and is the first counted, so neither limit can trip and *from is not reached
    // with a null pointer. A file included twice is read twice.
    void Include(const std::string& path, const SourcePosition* from, int depth) {
        if (depth > MaxIncludeDepth) throw CompileError(*from, "#include nested too deeply");
        if (++includes > MaxIncludes) {
            throw CompileError(*from, "too many #include lines carried out (more than " + std::to_string(MaxIncludes) + ")");
        }
        auto text = files.Read(path);
        if (!text) {
            if (from) throw CompileError(*from, "cannot read '" + path + "'");
            throw CompileError({path, 0}, "cannot read the file");
        }
        const std::vector<Token> tokens = Tokenize(*text, path);
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const Token& token = tokens[i];
            // Each file's own End token is dropped; Finish adds one for the whole stream.
            if (token.kind == TokenKind::End) break;
            if (token.kind != TokenKind::Directive) {
                if (output.size() == MaxTokens) throw CompileError(token.where, "the script and its includes are too long");
                output.push_back(token);
                continue;
            }
            // This scan has no bound of its own: it relies on Tokenize closing each directive with
            // a DirectiveEnd.
            std::size_t end = i + 1;
            while (tokens[end].kind != TokenKind::DirectiveEnd) ++end;
            Directive(path, token, std::vector<Token>(tokens.begin() + i + 1, tokens.begin() + end), depth);
            i = end;
        }
    }

    // Moves the output away, so it is to be called once, after Include.
    std::vector<Token> Finish(const std::string& path) {
        Token end;
        end.kind = TokenKind::End;
        end.text = "end of file";
        end.where = {path, output.empty() ? 1 : output.back().where.line};
        output.push_back(end);
        return std::move(output);
    }

private:
    void Directive(const std::string& path, const Token& directive, std::vector<Token> line, int depth) {
        if (directive.text == "pragma") return;
        // The added End token lets the value expression stop at the line's end and makes line[0]
        // exist even for a bare directive.
        Token end;
        end.kind = TokenKind::End;
        end.text = "end of line";
        end.where = directive.where;
        line.push_back(end);
        if (directive.text == "include") {
            // Two tokens: the quoted name and the End added above.
            if (line.size() != 2 || line[0].kind != TokenKind::String)
                throw CompileError(directive.where, "#include needs one quoted file name");
            std::string name;
            for (char16_t c : line[0].string) {
                if (c >= 0x80) throw CompileError(directive.where, "#include file name must be ASCII");
                name.push_back(static_cast<char>(c));
            }
            // The position pointer stays valid during the recursion, since the token belongs to
            // the calling Include's own list.
            Include(ResolveRelative(path, name), &directive.where, depth + 1);
            return;
        }
        if (directive.text == "define") {
            Define(directive, line);
            return;
        }
        throw CompileError(directive.where, "unsupported directive #" + directive.text);
    }

    // Evaluates the value at once and stores the result, not the tokens. After '#define A 5',
    // '#define B A+1' stores 6.
    void Define(const Token& directive, const std::vector<Token>& line) {
        if (line[0].kind != TokenKind::Identifier) throw CompileError(directive.where, "#define needs a name");
        const std::string& name = line[0].text;
        if (line[1].kind == TokenKind::End) throw CompileError(directive.where, "#define " + name + " needs a value");
        std::vector<Token> valueTokens(line.begin() + 1, line.end());
        TokenCursor cursor(valueTokens, symbols);
        const Value value = cursor.Expression("a value");
        if (!cursor.AtEnd()) cursor.Fail("unexpected " + Describe(cursor.Peek()) + " after the value of " + name);
        auto found = symbols.find(name);
        // Repeating a name with an equal number is accepted, so a header of #defines may be
        // included more than once.
        if (found != symbols.end() && found->second.number != value.number)
            throw CompileError(directive.where, "'" + name + "' is defined again with another value");
        symbols[name] = value;
    }

    SourceFiles& files;
    Symbols& symbols;
    std::vector<Token> output;
    int includes = 0;
};

}  // namespace

std::vector<Token> Preprocess(const std::string& path, SourceFiles& files, Symbols& symbols) {
    Preprocessor preprocessor(files, symbols);
    preprocessor.Include(path, nullptr, 0);
    return preprocessor.Finish(path);
}

}  // namespace rc
