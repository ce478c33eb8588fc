/*
 * Builds the link and mention expressions once and cuts texts into matched and unmatched pieces
 * with them. The first call that needs a pattern goes through instance, which assembles the link
 * expression from small strings and compiles both; later calls only read them. The extract methods
 * choose a pattern and leave the loop to splitByPattern. The link expression accepts any scheme,
 * so isClickableLink is a separate test for a link that was found.
 */
#include "framework/text/UriPatterns.hpp"

#include <QStringList>

namespace {

// With Unicode properties on, \w and \d also match letters and digits beyond ASCII.
constexpr auto kOptions = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

QString group(const QStringList &alternatives) {
    return QStringLiteral("(?:") + alternatives.join(QLatin1Char('|')) + QLatin1Char(')');
}

// The IRI grammar (RFC 3987 over RFC 3986), piece by piece; every group is non-capturing.
QString buildLinkPattern() {
    // Longer forms come first because an alternation takes the first branch that fits: with \d in
    // front, "255" would first be read as "2".
    const QString decOctet = group({QStringLiteral("25[0-5]"), QStringLiteral("2[0-4]\\d"), QStringLiteral("1\\d{2}"),
                                    QStringLiteral("[1-9]\\d"), QStringLiteral("\\d")});
    const QString h16 = QStringLiteral("[0-9A-Fa-f]{1,4}");
    const QString pctEncoded = QStringLiteral("%[A-Fa-f\\d]{2}");
    const QString port = QStringLiteral("\\d*");
    const QString scheme = QStringLiteral("[a-zA-Z][\\w+\\.\\-]*");
    // Each class of characters is one bracket: an alternation of overlapping classes (\w and the ranges
    // above U+00A0, which also match "s" and "k" caselessly) backtracks exponentially on a run of letters.
    const QString subDelims = QStringLiteral("!$&'()*+,;=");
    // The hyphen is escaped because this piece is joined with others inside one bracket, where a
    // bare one would form a range with the character that follows.
    const QString unreserved = QStringLiteral("\\w\\._~\\-");
    const QString ucschar =
        QStringLiteral("\\x{00A0}-\\x{D7FF}\\x{F900}-\\x{FDCF}\\x{FDF0}-\\x{FFEF}\\x{10000}-\\x{1FFFD}"
                       "\\x{20000}-\\x{2FFFD}\\x{30000}-\\x{3FFFD}\\x{40000}-\\x{4FFFD}\\x{50000}-\\x{5FFFD}"
                       "\\x{60000}-\\x{6FFFD}\\x{70000}-\\x{7FFFD}\\x{80000}-\\x{8FFFD}\\x{90000}-\\x{9FFFD}"
                       "\\x{A0000}-\\x{AFFFD}\\x{B0000}-\\x{BFFFD}\\x{C0000}-\\x{CFFFD}\\x{D0000}-\\x{DFFFD}"
                       "\\x{E1000}-\\x{EFFFD}");
    const QString iprivate = QStringLiteral("\\x{E000}-\\x{F8FF}\\x{F0000}-\\x{FFFFD}\\x{100000}-\\x{10FFFD}");
    // One character of those classes, or a percent-encoded octet.
    const auto oneOf = [&pctEncoded](const QString &classes) {
        return group({QLatin1Char('[') + classes + QLatin1Char(']'), pctEncoded});
    };
    const QString ipv4 = decOctet + QStringLiteral("\\.") + decOctet + QStringLiteral("\\.") + decOctet +
                         QStringLiteral("\\.") + decOctet;
    const QString ls32 = group({h16 + QLatin1Char(':') + h16, ipv4});
    // Chained arg calls also scan the text inserted before, so h16 must not contain a percent sign
    // followed by a digit.
    const auto repeat = [&h16](int count) { return QStringLiteral("(?:%1:){%2}").arg(h16).arg(count); };
    // [ *n( h16 ":" ) h16 ] before a double colon.
    const auto head = [&h16](int max) {
        // head(n) allows up to n + 1 groups, or none: head(1) fits "", "a" and "a:b". A negative
        // max stands for at most one group.
        return max < 0 ? QStringLiteral("(?:%1)?").arg(h16) : QStringLiteral("(?:(?:%1:){0,%2}%1)?").arg(h16).arg(max);
    };
    // The first row is the full form of eight groups, with ls32 counting as two. Each later row
    // has at most seven beside its double colon, which thus stands for at least one: head(2) gives
    // 3, repeat(2) gives 2 and ls32 gives 2. "2001:db8::1" is matched by the head(5) row, with two
    // groups before and one after.
    const QString ipv6 = group({
        repeat(6) + ls32,
        QStringLiteral("::") + repeat(5) + ls32,
        head(-1) + QStringLiteral("::") + repeat(4) + ls32,
        head(1) + QStringLiteral("::") + repeat(3) + ls32,
        head(2) + QStringLiteral("::") + repeat(2) + ls32,
        head(3) + QStringLiteral("::") + h16 + QLatin1Char(':') + ls32,
        head(4) + QStringLiteral("::") + ls32,
        head(5) + QStringLiteral("::") + h16,
        head(6) + QStringLiteral("::"),
    });
    const QString ipvFuture = QStringLiteral("v[0-9A-Fa-f]+\\.[") + unreserved + subDelims + QStringLiteral(":]+");
    const QString ipLiteral = QStringLiteral("\\[") + group({ipv6, ipvFuture}) + QStringLiteral("\\]");
    const QString ipchar = oneOf(unreserved + ucschar + subDelims + QStringLiteral(":@"));
    const QString iuserinfo = oneOf(unreserved + ucschar + subDelims + QStringLiteral(":")) + QLatin1Char('*');
    const QString iregName = oneOf(unreserved + ucschar + subDelims) + QLatin1Char('*');
    // The IP literal is tried first: a registered name may be empty, and an empty host followed by an empty
    // path would end the link before "[".
    const QString ihost = group({ipLiteral, iregName, ipv4});
    // The user part has no "@" in its class and the registered name no ":", so "a@b:80" splits
    // into user "a", host "b" and port "80". Without an "@" the optional first group backs off and
    // the same characters are read as the host.
    const QString iauthority = QStringLiteral("(?:%1@)?").arg(iuserinfo) + ihost + QStringLiteral("(?::%1)?").arg(port);
    const QString isegment = ipchar + QLatin1Char('*');
    const QString isegmentNz = ipchar + QLatin1Char('+');
    const QString ipathAbempty = QStringLiteral("(?:/%1)*").arg(isegment);
    const QString ipathAbsolute = QStringLiteral("/(?:%1(?:/%2)*)?").arg(isegmentNz, isegment);
    const QString ipathRootless = isegmentNz + QStringLiteral("(?:/%1)*").arg(isegment);
    const QString ihierPart = group({QStringLiteral("//") + iauthority + ipathAbempty, ipathAbsolute, ipathRootless});
    const QString iquery =
        oneOf(unreserved + ucschar + iprivate + subDelims + QStringLiteral(":@/?")) + QLatin1Char('*');
    const QString ifragment = oneOf(unreserved + ucschar + subDelims + QStringLiteral(":@/?")) + QLatin1Char('*');
    return group({scheme + QLatin1Char(':'), QStringLiteral("www\\.")}) + ihierPart +
           QStringLiteral("(?:\\?%1)?").arg(iquery) + QStringLiteral("(?:#%1)?").arg(ifragment);
}

} // namespace

UriPatterns::UriPatterns()
    : m_link(buildLinkPattern(), kOptions)
    , m_mention(QStringLiteral("@[A-Za-z0-9.-_]+"), kOptions) {
    // Compiles now rather than at the first match, so the cost falls into construction.
    m_link.optimize();
    m_mention.optimize();
}

// Built on first use, so that no other static initialiser can see it unbuilt.
const UriPatterns &UriPatterns::instance() {
    // The language runs this initialisation once even if several threads arrive together; the
    // others wait until it is done.
    static const UriPatterns patterns;
    return patterns;
}

const QRegularExpression &UriPatterns::linkPattern() {
    return instance().m_link;
}

const QRegularExpression &UriPatterns::mentionPattern() {
    return instance().m_mention;
}

// Joined in order, the pieces give back the whole text. With the mention pattern "hi @bob bye"
// becomes (false, "hi "), (true, "@bob"), (false, " bye"). An empty text gives a single unmatched
// empty piece.
UriPatterns::Pieces UriPatterns::splitByPattern(const QString &text, const QRegularExpression &pattern) {
    Pieces pieces;
    qsizetype position = 0;
    // Neither pattern has anchors or look-behind, so matching from an offset equals matching the remainder.
    while (true) {
        const QRegularExpressionMatch match = pattern.match(text, position);
        // An empty match would leave position where it is and loop forever, so it ends the search
        // and the rest counts as unmatched.
        if (!match.hasMatch() || match.capturedLength() == 0) {
            pieces.append({false, text.mid(position)});
            break;
        }
        // Skipped when a match starts right at position, so no empty piece appears before or
        // between matches.
        if (match.capturedStart() > position)
            pieces.append({false, text.mid(position, match.capturedStart() - position)});
        pieces.append({true, match.captured()});
        position = match.capturedEnd();
        // A text that ends with a match gets no empty last piece.
        if (position >= text.size())
            break;
    }
    return pieces;
}

UriPatterns::Pieces UriPatterns::extractLinks(const QString &text) {
    return splitByPattern(text, linkPattern());
}

UriPatterns::Pieces UriPatterns::extractMentions(const QString &text) {
    return splitByPattern(text, mentionPattern());
}

// Looks only at the beginning of the link: "SIPS:bob" passes because "SIPS" is lowered before the
// lookup, and "foo:bar" does not.
bool UriPatterns::isClickableLink(const QString &link) {
    if (link.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return true;
    const qsizetype colon = link.indexOf(QLatin1Char(':'));
    // Covers both a missing colon (-1) and a colon in first place (0), which leaves no scheme to
    // look up.
    if (colon <= 0)
        return false;
    static const QStringList allowed = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("sip"),
                                        QStringLiteral("sips"), QStringLiteral("tel"),   QStringLiteral("mailto")};
    return allowed.contains(link.left(colon).toLower());
}
