/*
 * Turns expression text into a tree of nodes by recursive descent. The lexer cuts the text into
 * tokens on demand, and the parser holds one token of lookahead in current_. Its rule methods call
 * one another from the loosest binding to the tightest: OR, AND, NOT, comparison, sum, product,
 * sign, single operand. Names are looked up through the caller's callback while parsing, so a
 * finished tree holds only resolved fields. Any failure throws DataSetError, and the nodes built
 * so far are freed by their unique_ptr owners.
 */
#include <initializer_list>
#include <optional>
#include <utility>

#include "platform/dataset/ExpressionNodes.h"

namespace platform::expression {

namespace {

// For Text and QuotedName, text is the content without its quotes. End, LParen, RParen and Comma
// leave it empty. position counts from 0; the messages add 1.
struct Token {
    enum Kind { End, Name, QuotedName, Number, Text, Op, LParen, RParen, Comma } kind = End;
    QString text;
    int position = 0;
};

// Reads forward only: pos_ never moves back, so a token can't be read twice. Once the end is
// reached, next() keeps returning End.
class Lexer {
public:
    explicit Lexer(const QString& text) : text_(text) {}

    Token next()
    {
        while (pos_ < text_.size() && text_.at(pos_).isSpace())
            ++pos_;
        Token t;
        // Taken after the blanks are skipped, so an error points at the token and not at the space
        // before it.
        t.position = pos_;
        if (pos_ >= text_.size())
            return t;
        const QChar c = text_.at(pos_);
        // Dots and dollar signs count inside a name, so Orders.Total is one token. Keywords come
        // out as plain names too; the parser decides by context which they are.
        if (c.isLetter() || c == QLatin1Char('_')) {
            int end = pos_;
            while (end < text_.size() &&
                   (text_.at(end).isLetterOrNumber() || text_.at(end) == QLatin1Char('_') ||
                    text_.at(end) == QLatin1Char('$') || text_.at(end) == QLatin1Char('.')))
                ++end;
            t.kind = Token::Name;
            t.text = text_.mid(pos_, end - pos_);
            pos_ = end;
            return t;
        }
        // A dot starts a number only when a digit follows, as in .5; a lone dot ends in the error
        // below. Signs are never part of a number, so A-1 gives three tokens.
        if (c.isDigit() ||
            (c == QLatin1Char('.') && pos_ + 1 < text_.size() && text_.at(pos_ + 1).isDigit())) {
            int end = pos_;
            while (end < text_.size() &&
                   (text_.at(end).isDigit() || text_.at(end) == QLatin1Char('.')))
                ++end;
            // The exponent is taken only if at least one digit follows it. 1e+5 is one number,
            // while 2e gives the number 2 and then the name e.
            if (end < text_.size() &&
                (text_.at(end) == QLatin1Char('e') || text_.at(end) == QLatin1Char('E'))) {
                int e = end + 1;
                if (e < text_.size() &&
                    (text_.at(e) == QLatin1Char('+') || text_.at(e) == QLatin1Char('-')))
                    ++e;
                if (e < text_.size() && text_.at(e).isDigit()) {
                    end = e;
                    while (end < text_.size() && text_.at(end).isDigit())
                        ++end;
                }
            }
            t.kind = Token::Number;
            t.text = text_.mid(pos_, end - pos_);
            pos_ = end;
            return t;
        }
        if (c == QLatin1Char('\'')) {
            QString value;
            int i = pos_ + 1;
            for (;;) {
                if (i >= text_.size())
                    throw DataSetError(QStringLiteral("Unterminated text at position %1 in '%2'")
                                           .arg(t.position + 1)
                                           .arg(text_));
                if (text_.at(i) == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one quote inside the text and don't end it:
                    // 'it''s' yields it's.
                    if (i + 1 < text_.size() && text_.at(i + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text_.at(i++);
            }
            t.kind = Token::Text;
            t.text = value;
            pos_ = i;
            return t;
        }
        // Everything up to the closing character belongs to the name, blanks included, and there
        // is no escape for the closer itself. Being QuotedName, it never matches a keyword, so
        // [NOT] is a field name.
        if (c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']');
            const int end = text_.indexOf(close, pos_ + 1);
            if (end < 0)
                throw DataSetError(QStringLiteral("Unterminated name at position %1 in '%2'")
                                       .arg(t.position + 1)
                                       .arg(text_));
            t.kind = Token::QuotedName;
            t.text = text_.mid(pos_ + 1, end - pos_ - 1);
            pos_ = end + 1;
            return t;
        }
        if (c == QLatin1Char('(')) {
            ++pos_;
            t.kind = Token::LParen;
            return t;
        }
        if (c == QLatin1Char(')')) {
            ++pos_;
            t.kind = Token::RParen;
            return t;
        }
        if (c == QLatin1Char(',')) {
            ++pos_;
            t.kind = Token::Comma;
            return t;
        }
        // Tried before the single characters, or <= would come out as < followed by =.
        static const char* twoCharOps[] = {"<>", "!=", "<=", ">="};
        for (const char* op : twoCharOps) {
            if (text_.mid(pos_, 2) == QLatin1String(op)) {
                pos_ += 2;
                t.kind = Token::Op;
                t.text = QLatin1String(op);
                return t;
            }
        }
        if (QStringLiteral("=<>+-*/").contains(c)) {
            ++pos_;
            t.kind = Token::Op;
            t.text = c;
            return t;
        }
        throw DataSetError(QStringLiteral("Unexpected character '%1' at position %2 in '%3'")
                               .arg(c)
                               .arg(t.position + 1)
                               .arg(text_));
    }

private:
    // A reference, not a copy: the text must outlive the lexer.
    const QString& text_;
    int pos_ = 0;
};

// Each rule method starts with current_ on its first token and leaves it on the first token it
// didn't take. New rules must keep to this, since callers look at current_ right after a rule
// returns.
class Parser {
public:
    Parser(const QString& text, bool aggregates,
           const std::function<Field*(const QString&)>& resolve)
        : text_(text), lexer_(text), aggregates_(aggregates), resolve_(resolve)
    {
        // Loads the first token, which every rule expects to find in current_. It can already
        // throw, for instance when the text opens with an unterminated quote.
        advance();
    }

    std::unique_ptr<Node> parseAll()
    {
        auto node = orExpr();
        // A rule stops quietly at a token it can't use, so leftovers have to be caught here. In A
        // = 1 = 2 the comparison ends after the first 1 and the second = is reported.
        if (current_.kind != Token::End)
            error(QStringLiteral("Unexpected '%1'").arg(tokenText()));
        return node;
    }

private:
    void advance() { current_ = lexer_.next(); }

    QString tokenText() const
    {
        // Brackets, commas and the end carry no text of their own, so messages need it spelled out
        // here.
        switch (current_.kind) {
            case Token::LParen:
                return QStringLiteral("(");
            case Token::RParen:
                return QStringLiteral(")");
            case Token::Comma:
                return QStringLiteral(",");
            case Token::End:
                return QStringLiteral("end of text");
            default:
                return current_.text;
        }
    }

    // Reports the position of current_, so call it before advancing past the token at fault.
    [[noreturn]] void error(const QString& what) const
    {
        throw DataSetError(QStringLiteral("%1 at position %2 in '%3'")
                               .arg(what)
                               .arg(current_.position + 1)
                               .arg(text_));
    }

    bool isKeyword(const char* word) const
    {
        return current_.kind == Token::Name &&
               current_.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    bool isOp(const char* op) const
    {
        return current_.kind == Token::Op && current_.text == QLatin1String(op);
    }

    void expect(Token::Kind kind, const char* what)
    {
        if (current_.kind != kind)
            error(QStringLiteral("Expected %1 instead of '%2'")
                      .arg(QLatin1String(what), tokenText()));
        advance();
    }

    // The nesting a recursive rule adds, held for as long as the rule reads.
    class Nesting {
    public:
        explicit Nesting(Parser& parser) : parser_(parser)
        {
            // Tested before the increment: when this throws, the destructor doesn't run and depth_
            // is still right. The outermost orExpr takes one of the 128 levels, so 127 nested
            // parentheses fit and one more fails.
            if (parser_.depth_ == kDeepestExpression)
                parser_.error(QStringLiteral("Expression nested deeper than %1 levels")
                                  .arg(kDeepestExpression));
            ++parser_.depth_;
        }
        // Also runs when an exception leaves the rule, which keeps the count balanced.
        ~Nesting() { --parser_.depth_; }
        // A copy would lower depth_ twice for a single increment.
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& parser_;
    };

    static std::unique_ptr<Node> binary(BinaryNode::Op op, std::unique_ptr<Node> l,
                                        std::unique_ptr<Node> r)
    {
        auto node = std::make_unique<BinaryNode>();
        node->ops.push_back(op);
        node->children.push_back(std::move(l));
        node->children.push_back(std::move(r));
        return node;
    }

    // What `operand` reads, then every operator of `operators` (a symbol or a keyword) with
    // the operand after it: one chain, or the first operand alone when no operator follows.
    template <typename Operand>
    std::unique_ptr<Node> chain(
        Operand operand, std::initializer_list<std::pair<const char*, BinaryNode::Op>> operators)
    {
        // Only looks at current_ and consumes nothing, so a token that isn't in the list stays for
        // the calling rule.
        const auto next = [&]() -> std::optional<BinaryNode::Op> {
            for (const auto& [text, op] : operators)
                if (isOp(text) || isKeyword(text))
                    return op;
            return std::nullopt;
        };
        std::unique_ptr<Node> first = operand();
        std::optional<BinaryNode::Op> op = next();
        // Returning the bare operand matters beyond saving a node: in X = NULL the right side
        // passes through additive and term, and isNullLiteral recognises it only as an unwrapped
        // LiteralNode.
        if (!op)
            return first;
        auto node = std::make_unique<BinaryNode>();
        node->children.push_back(std::move(first));
        // Keeps children one longer than ops. Each operand is finished before the next one starts,
        // so the length of a chain adds nothing to depth_.
        for (; op; op = next()) {
            advance();
            node->ops.push_back(*op);
            node->children.push_back(operand());
        }
        return node;
    }

    std::unique_ptr<Node> orExpr()
    {
        // Parentheses, function arguments and aggregate arguments all come back through this rule,
        // so this one guard counts them all. NOT and minus recurse without passing here and hold
        // their own.
        const Nesting nesting(*this);
        return chain([&] { return andExpr(); }, {{"OR", BinaryNode::Or}});
    }

    std::unique_ptr<Node> andExpr()
    {
        return chain([&] { return notExpr(); }, {{"AND", BinaryNode::And}});
    }

    std::unique_ptr<Node> notExpr()
    {
        // Sits above the comparisons, so NOT X = 1 negates the whole of X = 1 and not just X.
        if (isKeyword("NOT")) {
            const Nesting nesting(*this);
            advance();
            auto node = std::make_unique<UnaryNode>();
            node->op = UnaryNode::Not;
            node->children.push_back(notExpr());
            return node;
        }
        return predicate();
    }

    static bool isNullLiteral(const Node& node)
    {
        // True only for a NULL written in the text, not for an expression that may turn out null.
        // (NULL) counts as well, because parentheses leave no node.
        const auto* literal = dynamic_cast<const LiteralNode*>(&node);
        return literal && literal->value.isNull();
    }

    std::unique_ptr<Node> predicate()
    {
        // Takes at most one comparison or suffix such as IS NULL; comparing its result again needs
        // parentheses.
        auto left = additive();
        static const struct {
            const char* text;
            BinaryNode::Op op;
        } comparisons[] = {{"=", BinaryNode::Eq}, {"<>", BinaryNode::Ne}, {"!=", BinaryNode::Ne},
                           {"<", BinaryNode::Lt}, {"<=", BinaryNode::Le}, {">", BinaryNode::Gt},
                           {">=", BinaryNode::Ge}};
        for (const auto& c : comparisons) {
            if (isOp(c.text)) {
                advance();
                auto right = additive();
                // X = NULL becomes a null test and X <> NULL a negated one, with NULL on either
                // side. The other comparisons with NULL, such as X < NULL, stay ordinary
                // BinaryNodes.
                if ((c.op == BinaryNode::Eq || c.op == BinaryNode::Ne) &&
                    (isNullLiteral(*right) || isNullLiteral(*left))) {
                    auto node = std::make_unique<IsNullNode>();
                    node->negated = c.op == BinaryNode::Ne;
                    node->children.push_back(isNullLiteral(*right) ? std::move(left)
                                                                   : std::move(right));
                    return node;
                }
                return binary(c.op, std::move(left), std::move(right));
            }
        }
        if (isKeyword("IS")) {
            advance();
            auto node = std::make_unique<IsNullNode>();
            if (isKeyword("NOT")) {
                node->negated = true;
                advance();
            }
            if (!isKeyword("NULL"))
                error(QStringLiteral("Expected NULL instead of '%1'").arg(tokenText()));
            advance();
            node->children.push_back(std::move(left));
            return node;
        }
        bool negated = false;
        if (isKeyword("NOT")) {
            negated = true;
            advance();
            // Insisting on LIKE or IN guarantees that one of the two branches below runs and uses
            // negated; otherwise the NOT would be dropped silently.
            if (!isKeyword("LIKE") && !isKeyword("IN"))
                error(QStringLiteral("Expected LIKE or IN instead of '%1'").arg(tokenText()));
        }
        if (isKeyword("LIKE")) {
            advance();
            auto node = std::make_unique<LikeNode>();
            node->negated = negated;
            node->children.push_back(std::move(left));
            node->children.push_back(additive());
            return node;
        }
        if (isKeyword("IN")) {
            advance();
            auto node = std::make_unique<InNode>();
            node->negated = negated;
            // children[0] is the value looked for and the rest are the list. The list needs at
            // least one item: X IN () fails on the closing parenthesis.
            node->children.push_back(std::move(left));
            expect(Token::LParen, "(");
            node->children.push_back(additive());
            while (current_.kind == Token::Comma) {
                advance();
                node->children.push_back(additive());
            }
            expect(Token::RParen, ")");
            return node;
        }
        return left;
    }

    std::unique_ptr<Node> additive()
    {
        return chain([&] { return term(); }, {{"+", BinaryNode::Add}, {"-", BinaryNode::Sub}});
    }

    std::unique_ptr<Node> term()
    {
        return chain([&] { return unary(); }, {{"*", BinaryNode::Mul}, {"/", BinaryNode::Div}});
    }

    std::unique_ptr<Node> unary()
    {
        // Plus signs have no effect, so they are skipped in a loop without a node or a nesting
        // level.
        while (isOp("+"))
            advance();
        // A minus binds tighter than * and /, so -A * B is (-A) * B.
        if (isOp("-")) {
            const Nesting nesting(*this);
            advance();
            auto node = std::make_unique<UnaryNode>();
            node->op = UnaryNode::Minus;
            node->children.push_back(unary());
            return node;
        }
        return primary();
    }

    std::unique_ptr<Node> fieldNode(const QString& name)
    {
        Field* field = resolve_(name);
        if (!field)
            error(QStringLiteral("Field '%1' not found").arg(name));
        auto node = std::make_unique<FieldNode>();
        // A plain pointer: the tree doesn't own the field, which must still exist when the tree is
        // evaluated.
        node->field = field;
        return node;
    }

    std::unique_ptr<Node> primary()
    {
        // A copy, because advance() overwrites current_ while the token's text is still needed.
        const Token token = current_;
        switch (token.kind) {
            case Token::Number: {
                advance();
                auto node = std::make_unique<LiteralNode>();
                bool ok = false;
                // Whole numbers that fit 64 bits stay integers; the rest become double. So 12 is
                // an integer, while 1.5, 1e3 and 9223372036854775808, one above the largest, are
                // doubles.
                const qlonglong whole = token.text.toLongLong(&ok);
                node->value.data = ok ? QVariant(whole) : QVariant(token.text.toDouble());
                return node;
            }
            case Token::Text: {
                advance();
                auto node = std::make_unique<LiteralNode>();
                node->value.data = token.text;
                return node;
            }
            case Token::LParen: {
                advance();
                auto node = orExpr();
                expect(Token::RParen, ")");
                return node;
            }
            case Token::QuotedName:
                advance();
                return fieldNode(token.text);
            case Token::Name: {
                const QString upper = token.text.toUpper();
                // Checked before calls and fields, so a field with one of these names can be
                // reached only in quotes. NULL leaves data unset, which is what isNull() tests.
                if (upper == QLatin1String("NULL") || upper == QLatin1String("TRUE") ||
                    upper == QLatin1String("FALSE")) {
                    advance();
                    auto node = std::make_unique<LiteralNode>();
                    if (upper != QLatin1String("NULL"))
                        node->value.data = upper == QLatin1String("TRUE");
                    return node;
                }
                advance();
                // Only the parenthesis tells a call from a field, so a field may share a
                // function's name: YEAR is a field, YEAR(D) a call.
                if (current_.kind == Token::LParen)
                    return call(upper, token);
                return fieldNode(token.text);
            }
            // Empty text ends up here too and gives "Unexpected 'end of text'". error() never
            // returns, so no value is needed after it.
            default:
                error(QStringLiteral("Unexpected '%1'").arg(tokenText()));
        }
    }

    // Entered with current_ on the opening parenthesis. name is in upper case for matching;
    // nameToken keeps the spelling and position from the text.
    std::unique_ptr<Node> call(const QString& name, const Token& nameToken)
    {
        static const struct {
            const char* name;
            AggregateNode::Kind kind;
        } aggregateNames[] = {{"SUM", AggregateNode::Sum},
                              {"MIN", AggregateNode::Min},
                              {"MAX", AggregateNode::Max},
                              {"AVG", AggregateNode::Avg},
                              {"COUNT", AggregateNode::Count}};
        for (const auto& a : aggregateNames) {
            if (name == QLatin1String(a.name)) {
                if (!aggregates_)
                    error(QStringLiteral("Aggregate %1 is not allowed here").arg(name));
                advance();  // (
                auto node = std::make_unique<AggregateNode>();
                node->kind = a.kind;
                // Only COUNT takes a star, and its node then has no children, so check countAll
                // before using children[0]. SUM(*) fails in primary, where * is no operand.
                if (a.kind == AggregateNode::Count && isOp("*")) {
                    node->countAll = true;
                    advance();
                } else {
                    node->children.push_back(orExpr());
                }
                expect(Token::RParen, ")");
                return node;
            }
        }
        static const char* functions[] = {"UPPER",     "LOWER", "TRIM",  "TRIMLEFT", "TRIMRIGHT",
                                          "SUBSTRING", "YEAR",  "MONTH", "DAY"};
        bool known = false;
        for (const char* f : functions)
            known = known || name == QLatin1String(f);
        // Thrown directly instead of through error(), since current_ is already on the parenthesis
        // and the message should point at the name.
        if (!known)
            throw DataSetError(QStringLiteral("Unknown function %1 at position %2 in '%3'")
                                   .arg(nameToken.text)
                                   .arg(nameToken.position + 1)
                                   .arg(text_));
        advance();  // (
        auto node = std::make_unique<FunctionNode>();
        node->name = name;
        // An empty argument list is accepted and leaves children empty. Arguments are full
        // expressions, AND and OR included, unlike the items of an IN list.
        if (current_.kind != Token::RParen) {
            node->children.push_back(orExpr());
            while (current_.kind == Token::Comma) {
                advance();
                node->children.push_back(orExpr());
            }
        }
        expect(Token::RParen, ")");
        return node;
    }

    const QString& text_;
    Lexer lexer_;
    Token current_;
    bool aggregates_;
    // Held by reference like text_, so the callback must live as long as the parser.
    const std::function<Field*(const QString&)>& resolve_;
    int depth_ = 0;
};

}  // namespace

std::unique_ptr<Node> parse(const QString& text, bool aggregates,
                            const std::function<Field*(const QString&)>& resolve)
{
    // Checked before the first token is read, so an oversized text costs no parsing; exactly
    // 1,000,000 characters still pass.
    if (text.size() > kLongestExpression)
        throw DataSetError(QStringLiteral("Expression of %1 characters is longer than %2")
                               .arg(text.size())
                               .arg(kLongestExpression));
    // The parser lives only for this call, so its references to the arguments stay valid. The tree
    // returned is never null and keeps no reference to the text.
    Parser parser(text, aggregates, resolve);
    return parser.parseAll();
}

}  // namespace platform::expression
