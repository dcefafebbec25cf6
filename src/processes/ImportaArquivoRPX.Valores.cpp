#include "ImportaArquivoRPX.Valores.h"

#include <QRegularExpression>

#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"

namespace KVRpx {

// Element names are matched without regard to case or surrounding blanks.
QString Key(QStringView name)
{
    // Names are ASCII: lowered as copied, in one allocation; any other goes the long way.
    const QStringView t = name.trimmed();
    QString k(t.size(), Qt::Uninitialized);
    QChar* out = k.data();
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= 0x80)
            return t.toString().toLower();
        out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    return k;
}

// A value cut to the width of its column, so that a long text from the regulator is stored
// rather than failing the whole return.
QString Cut(const QString& value, int width)
{
    return value.size() > width ? value.left(width) : value;
}

std::optional<qint64> ToInteger(const QString& text, const QString& element)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        throw EKVConvertError(QStringLiteral("O valor \"%1\" do elemento %2 não é um número inteiro válido.")
                                  .arg(text, element));
    return v;
}

// The decimal text rounded to two places, ties to even, done on the digits themselves so that
// 97.455 is not pulled down by its binary form; the result is "[-]digits.dd".
QString RoundPercent(const QString& text, const QString& element)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    const auto fail = [&]() {
        return EKVConvertError(QStringLiteral("O valor \"%1\" do elemento %2 não é um número válido.").arg(text, element));
    };
    int i = 0;
    bool negative = false;
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')) {
        negative = t.at(0) == QLatin1Char('-');
        ++i;
    }
    QString whole, frac;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() < 128)
            (point ? frac : whole).append(c);
        else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !point)
            point = true;
        else
            throw fail();
    }
    if (whole.isEmpty() && frac.isEmpty())
        throw fail();
    if (whole.size() > 13)
        throw fail();
    qint64 scaled = whole.toLongLong() * 100;
    const QString kept = frac.left(2).leftJustified(2, QLatin1Char('0'));
    scaled += kept.toLongLong();
    const QString rest = frac.mid(2);
    if (!rest.isEmpty()) {
        const int first = rest.at(0).digitValue();
        const bool beyond = rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
        if (first > 5 || (first == 5 && (beyond || scaled % 2 != 0)))
            ++scaled;
    }
    const QString digits = QString::number(scaled).rightJustified(3, QLatin1Char('0'));
    QString out = digits.left(digits.size() - 2) + QLatin1Char('.') + digits.right(2);
    if (negative && scaled != 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

// The regulator's movement text can arrive with question marks for its accented letters.
QString RepararTipoMovimento(QString value)
{
    value.replace(QStringLiteral("S?O"), QStringLiteral("são"), Qt::CaseInsensitive);
    value.replace(QStringLiteral("A??O"), QStringLiteral("ação"), Qt::CaseInsensitive);
    return KVString::Capitalize(value);
}

// SQL equality ignores trailing blanks; the in-memory lookup of the register does the same.
QString LookupKey(const QString& value)
{
    qsizetype n = value.size();
    while (n > 0 && value.at(n - 1) == QLatin1Char(' '))
        --n;
    return value.left(n);
}

namespace {
const TKindEntry kKinds[] = {
    {"consolidadoinclusao", 1, "Inclusão"},
    {"consolidadoretificacao", 2, "Retificação"},
    {"consolidadomudancacontratual", 3, "Mudança Contratual"},
    {"consolidadocancelamento", 4, "Cancelamento"},
    {"consolidadoreativacao", 5, "Reativação"},
    {"consolidadosemmovimentacao", 6, "Sem Movimento"},
    {"consolidadototal", 7, "Total"},
};
} // namespace

const TKindEntry* FindKind(const QString& key)
{
    for (const TKindEntry& k : kKinds)
        if (key == QLatin1String(k.element))
            return &k;
    return nullptr;
}

} // namespace KVRpx
