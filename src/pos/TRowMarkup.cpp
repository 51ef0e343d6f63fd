/*
 * Rewrites color="clName" attributes in filled row templates into hex colours and copies
 * everything between the matches unchanged.
 */
#include "pos/TRowMarkup.h"

#include "pos/TColorCodec.h"

#include <QRegularExpression>

namespace vesk {

QString TRowMarkup::ToRichText(const std::string& filled) {
    QString text = QString::fromStdString(filled);
    // Matches any color attribute whose value starts with "cl", in any letter case, with spaces
    // allowed around "=".
    static const QRegularExpression colorName(QStringLiteral("color\\s*=\\s*\"(cl[A-Za-z]+)\""),
                                              QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype last = 0;
    auto matches = colorName.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        result += text.mid(last, match.capturedStart() - last);
        const auto color = TColorCodec::FromName(match.captured(1).toStdString());
        if (color) {
            result += QStringLiteral("color=\"#%1%2%3\"")
                          .arg(TColorCodec::Red(*color), 2, 16, QLatin1Char('0'))
                          .arg(TColorCodec::Green(*color), 2, 16, QLatin1Char('0'))
                          .arg(TColorCodec::Blue(*color), 2, 16, QLatin1Char('0'));
        } else {
            // An unknown colour name is kept exactly as written.
            result += match.captured(0);
        }
        last = match.capturedEnd();
    }
    // The text after the last match, or all of the text when nothing matched.
    result += text.mid(last);
    return result;
}

} // namespace vesk
