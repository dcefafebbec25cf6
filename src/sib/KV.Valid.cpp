/*
 * Checks identifiers, dates, names and e-mail addresses given as text, by length, character set,
 * check digits or a state machine. The checks that leave messages start by emptying the one static
 * text FErrors and append to it through AddError, so a caller must read GetErrors before running
 * the next check. Identifier checks go from cheap tests to arithmetic, since digit positions mean
 * something only once length and content are known. The CNS functions do not touch FErrors and
 * answer by their return value alone.
 */
#include "KV.Valid.h"

#include <QStringList>

#include "KV.System.Date.h"
#include "KV.System.Strings.h"
#include "KV.TextFile.h"
#include "KV.Valid.Helpers.h"

QString KVValid::FErrors;

using namespace KVValidDetail;

namespace {

// The search is case-sensitive, so a set must list both cases where both are allowed.
bool inLatin1Set(QChar c, const QString& set)
{
    return c.unicode() <= 255 && set.contains(c);
}

const QString& nameSet()
{
    // Built on the first call and kept for the run, so the returned reference stays valid. Digits,
    // hyphen and full stop are not in the set.
    static const QString set = QStringLiteral(" 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                              "ÀÁÂÃÄÇÈÉÊËÍÑÓÔÕÖÚÜàáâãäçèéêëíñóôõöúü");
    return set;
}

const QString& companyNameSet()
{
    // Wider than nameSet in digits and signs such as & and /, but not in letters: Ñ and ñ are
    // accepted there and refused here. The doubled backslash stands for one character.
    static const QString set = QStringLiteral(" &'+,-./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\\]"
                                              "abcdefghijklmnopqrstuvwxyz"
                                              "ÀÁÂÃÄÇÈÉÊËÍÓÔÕÖÚÜàáâãäçèéêëíóôõöúü");
    return set;
}

bool isEmailAtomChar(QChar c)
{
    const char16_t u = c.unicode();
    // Refuses control characters, space, DEL and code points above Latin-1; accented letters such
    // as é (233) pass. Dot, quote and @ are excluded below because ValidEmail gives them
    // transitions of their own.
    if (u < 33 || u > 255 || u == 127)
        return false;
    return !QStringLiteral("()<>@,;:\\/\".[]").contains(c);
}

} // namespace

// ---- Messages --------------------------------------------------------------------------

void KVValid::ClearErrors() { FErrors.clear(); }

QString KVValid::GetErrors() { return FErrors; }

// Appends without a separator, so a second message would run on from the first; the checks here
// return after adding one.
void KVValid::AddError(const QString& message) { FErrors += message; }

QString KVValid::GetRequeridMSG(const QString& FieldName)
{
    return QStringLiteral("O preenchimento do campo ") + FieldName + QStringLiteral(" é obrigatório");
}

QString KVValid::GetInvalidMSG(const QString& FieldName, const QString& FieldValue)
{
    return FieldName + QLatin1Char(' ') + FieldValue + QStringLiteral(" é inválido");
}

// ---- Identifiers -----------------------------------------------------------------------

bool KVValid::ValidCPF(const QString& CPF, bool Requerid)
{
    static const QString mask = QStringLiteral("###.###.###-##");
    ClearErrors();
    if (KVString::Empty(CPF)) {
        if (!Requerid)
            return true;
        AddError(GetRequeridMSG(QStringLiteral("CPF")));
        return false;
    }
    if (CPF.size() < 11) {
        AddError(QStringLiteral("CPF inválido, deve ter no minímo 11 dígitos"));
        return false;
    }
    // Looked at before the punctuation goes: eleven equal digits are refused here only.
    if (CPF.count(CPF.at(0)) == CPF.size() || CPF == QLatin1String("00000000191")) {
        // Refused by rule, because the arithmetic would accept repeated digits: nine 1s weigh 54,
        // which leaves remainder 10 and digit 1, and the next sum of 65 gives 1 again.
        AddError(GetInvalidMSG(QStringLiteral("CPF"), layIntoMask(CPF, mask)));
        return false;
    }
    const QString cleaned = removeChars(CPF, QStringLiteral(".-"));
    // The digit arithmetic runs only when this holds, so it does not meet a letter or a missing
    // position.
    bool valid = cleaned.size() == 11 && KVString::IsNumeric(cleaned);
    if (valid) {
        const int dv1 = mod11Digit(cleaned, {10, 9, 8, 7, 6, 5, 4, 3, 2});
        QString expected = cleaned.left(9) + QString::number(dv1);
        // The second digit is worked out over the computed dv1, not the tenth digit given, so a
        // wrong tenth digit fails the final comparison whatever the eleventh is.
        const int dv2 = mod11Digit(expected, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
        expected += QString::number(dv2);
        valid = expected == cleaned;
    }
    if (!valid)
        AddError(GetInvalidMSG(QStringLiteral("CPF"), layIntoMask(cleaned, mask)));
    return valid;
}

bool KVValid::ValidCNPJ(const QString& CNPJ, bool Requerid)
{
    static const QString mask = QStringLiteral("##.###.###.####/##");
    ClearErrors();
    if (KVString::Empty(CNPJ) && Requerid) {
        AddError(GetRequeridMSG(QStringLiteral("CNPJ")));
        return false;
    }
    if (CNPJ.size() < 14) {
        AddError(QStringLiteral("CNPJ inválido, deve ter no minímo 14 dígitos."));
        return false;
    }
    // Zeros satisfy the check digits, since a weighted sum of 0 gives 0 twice, so this number has
    // to be refused by comparison.
    if (CNPJ == QLatin1String("00000000000000")) {
        AddError(QStringLiteral("O CNPJ ") + layIntoMask(CNPJ, mask) + QStringLiteral(" é inválido."));
        return false;
    }
    const QString cleaned = removeChars(CNPJ, QStringLiteral(".-/"));
    bool valid = cleaned.size() == 14 && KVString::IsNumeric(cleaned);
    if (valid) {
        // Weights fall from 5 to 2 and start again at 9 over twelve digits. For the second digit
        // they start at 6, because the computed first digit joins at the right end with weight 2.
        const int dv1 = mod11Digit(cleaned, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
        QString expected = cleaned.left(12) + QString::number(dv1);
        const int dv2 = mod11Digit(expected, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
        expected += QString::number(dv2);
        valid = expected == cleaned;
    }
    if (!valid)
        AddError(QStringLiteral("O CNPJ ") + layIntoMask(cleaned, mask) + QStringLiteral(" é inválido."));
    return valid;
}

bool KVValid::ValidCEI(const QString& CEI, bool Required)
{
    ClearErrors();
    if (KVString::Empty(CEI)) {
        if (!Required)
            return true;
        AddError(GetRequeridMSG(QStringLiteral("CEI")));
        return false;
    }
    const QString value = KVString::Trim(CEI);
    // Tests the trimmed value, so outer blanks are accepted; ten leading zeros are refused even
    // when the check digit fits.
    bool valid = value.size() == 12 && KVString::IsNumeric(value) && value.left(10) != QLatin1String("0000000000");
    if (valid) {
        static const int weights[11] = {7, 4, 1, 8, 5, 2, 1, 6, 3, 7, 4};
        int sum = 0;
        for (int i = 0; i < 11; ++i)
            sum += digitAt(value, i) * weights[i];
        // Adds the units and tens digits of the sum, drops any hundreds, and takes what is missing
        // to the next ten. For 12345678901 the sum is 173: 3 + 7 = 10, t is 0 and so is the check
        // digit, which makes 123456789010 valid.
        const int t = (sum % 10 + (sum / 10) % 10) % 10;
        const int dv = t == 0 ? 0 : 10 - t;
        valid = dv == digitAt(value, 11);
    }
    if (!valid)
        AddError(QStringLiteral("CEI inválido. Informado: ") + value);
    return valid;
}

bool KVValid::ValidPIS(const QString& PIS)
{
    ClearErrors();
    const QString value = KVString::Trim(PIS);
    if (value.isEmpty())
        return true;
    if (value.size() < 11 || !KVString::IsNumeric(value))
        return false;
    if (mod11Digit(value, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(value, 10))
        return true;
    AddError(GetInvalidMSG(QStringLiteral("PIS"), value));
    return false;
}

bool KVValid::ValidCEP(const QString& CEP, bool Requerid)
{
    ClearErrors();
    if (KVString::Empty(CEP)) {
        if (!Requerid)
            return true;
        AddError(GetRequeridMSG(QStringLiteral("CEP")));
        return false;
    }
    // The value is neither trimmed nor stripped of punctuation: 12345-678 has nine characters and
    // is refused here.
    if (CEP.size() != 8) {
        AddError(QStringLiteral("CEP inválido, deve conter 8 dígitos"));
        return false;
    }
    if (!KVString::IsNumeric(CEP)) {
        AddError(QStringLiteral("CEP inválido, deve conter somente dígitos numéricos."));
        return false;
    }
    if (CEP == QLatin1String("00000000")) {
        AddError(QStringLiteral("CEP inválido. Informado: ") + CEP);
        return false;
    }
    return true;
}

bool KVValid::CNSProvisorioValido(const QString& CNS)
{
    if (KVString::Trim(CNS).size() != 15 || CNS.size() < 15 || !KVString::IsNumeric(CNS.left(15)))
        return false;
    int sum = 0;
    for (int i = 0; i < 15; ++i)
        sum += digitAt(CNS, i) * (15 - i);
    return sum % 11 == 0;
}

bool KVValid::CNSDefinitivoValido(const QString& CNS)
{
    if (KVString::Trim(CNS).size() != 15 || CNS.size() < 11 || !KVString::IsNumeric(CNS.left(11)))
        return false;
    const QString pis = CNS.left(11);
    int sum = 0;
    for (int i = 0; i < 11; ++i)
        sum += digitAt(pis, i) * (15 - i);
    // Brings the weighted sum up to a multiple of 11. For 10000000000 the sum is 15, the remainder
    // 4 and dv 7, which gives 100000000000007.
    int dv = 11 - sum % 11;
    if (dv == 11)
        dv = 0;
    QString built;
    // Ten does not fit in one digit, so the filler becomes 001. Its final 1 stands at weight 2,
    // hence the 2 added to sum; the remainder goes from 1 to 3 and dv is 8. For 10000001000 the
    // sum is 23, then 25, giving 100000010000018.
    if (dv == 10) {
        sum += 2;
        dv = 11 - sum % 11;
        built = pis + QStringLiteral("001") + QString::number(dv);
    } else {
        built = pis + QStringLiteral("000") + QString::number(dv);
    }
    return built == CNS;
}

bool KVValid::CNSValido(const QString& CNS)
{
    // Fifteen zeros have to be refused first, because their provisional sum of 0 is a multiple of
    // 11.
    if (CNS == QLatin1String("000000000000000") || !KVString::IsNumeric(KVString::Trim(CNS)))
        return false;
    return CNSProvisorioValido(CNS) || CNSDefinitivoValido(CNS);
}

// ---- Dates, names and e-mail -----------------------------------------------------------

bool KVValid::ValidDate(const QString& dateStr, bool canEmpty)
{
    ClearErrors();
    return TTextField::ValidDate(dateStr, canEmpty);
}

bool KVValid::ValidName(const QString& Name)
{
    static const QString singleAtEnds = QStringLiteral("DIOUY");
    static const QString singleInside = QStringLiteral("EY");
    ClearErrors();
    const QString value = KVString::ToUpper(KVString::Trim(Name));
    if (value.isEmpty()) {
        AddError(QStringLiteral("O Nome não foi informado."));
        return false;
    }
    for (const QChar c : value) {
        if (!inLatin1Set(c, nameSet())) {
            AddError(QStringLiteral("Caracter \"") + c + QStringLiteral("na posição\" inválido no nome"));
            return false;
        }
    }
    // Two spaces in a row would give an empty word in the split below, so they are refused first;
    // trimming has already removed those at the ends.
    if (value.contains(QLatin1String("  "))) {
        AddError(QStringLiteral(
            "Mais de um espaço entre palavras e/ou espaços no final ou início do nome."));
        return false;
    }
    const QStringList words = value.split(QLatin1Char(' '));
    if (words.size() < 2) {
        AddError(QStringLiteral("Nome deve ter mais de uma palavra."));
        return false;
    }
    // One-letter words are judged by position: E is accepted between two words but not at the
    // ends, and D at either end but not in the middle.
    if (words.first().size() == 1 && !singleAtEnds.contains(words.first())) {
        AddError(QStringLiteral("Parte Inicial do nome inválida: ") + words.first());
        return false;
    }
    for (qsizetype i = 1; i + 1 < words.size(); ++i) {
        if (words.at(i).size() == 1 && !singleInside.contains(words.at(i))) {
            AddError(QStringLiteral("Parte Intermediária do nome inválida: ") + words.at(i));
            return false;
        }
    }
    if (words.last().size() == 1 && !singleAtEnds.contains(words.last())) {
        AddError(QStringLiteral("Parte final do nome inválida: ") + words.last());
        return false;
    }
    return true;
}

bool KVValid::ValidRazaoSocial(const QString& RazaoSocial, bool IsRequerido)
{
    ClearErrors();
    if (KVString::Empty(RazaoSocial)) {
        if (!IsRequerido)
            return true;
        AddError(GetRequeridMSG(QStringLiteral("Razão Social")));
        return false;
    }
    if (KVString::WordCount(RazaoSocial) <= 1) {
        AddError(QStringLiteral("Razão Social deve ter mais de uma palavra."));
        return false;
    }
    // Empties the error text again, which loses nothing because no message has been added yet. Its
    // messages call the field Nome, as passed here.
    return ValidNameStNome60(RazaoSocial, QStringLiteral("Nome"));
}

bool KVValid::ValidNameStNome60(const QString& Name, const QString& NomeCampo)
{
    ClearErrors();
    const QString informado = QLatin1Char('.') + kCRLF + QStringLiteral("Informado: ") + Name;
    for (const QChar c : Name) {
        if (!inLatin1Set(c, companyNameSet())) {
            AddError(QStringLiteral("Caractere \"") + c + QStringLiteral("\" inválido no ") + NomeCampo
                     + informado);
            return false;
        }
    }
    if (Name.contains(QLatin1String("  "))) {
        AddError(QStringLiteral("Mais de um espaço entre palavras e/ou espaços no final ou início do ")
                 + NomeCampo + informado);
        return false;
    }
    // A leading space gives an empty first piece, which counts; a trailing one gives none.
    QStringList pieces = Name.split(QLatin1Char(' '));
    // "ABC " drops to one piece and is refused below, while " ABC" keeps two and passes.
    if (pieces.size() > 1 && pieces.last().isEmpty())
        pieces.removeLast();
    if (pieces.size() < 2) {
        AddError(NomeCampo + QStringLiteral(" deve ter mais de uma palavra.") + kCRLF
                 + QStringLiteral("Informado: ") + Name);
        return false;
    }
    return true;
}

bool KVValid::ValidEmail(const QString& eMail, bool IsRequerid)
{
    enum State { Start, Atom, Quoted, QuotedPair, AfterQuote, LocalPoint, ExpectSub, Sub, Hyphen };
    ClearErrors();
    const QString value = KVString::Trim(eMail);
    if (value.isEmpty()) {
        if (!IsRequerid)
            return true;
        AddError(GetRequeridMSG(QStringLiteral("Email")));
        return false;
    }
    State state = Start;
    int subdomains = 1;
    bool readAll = true;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        const bool alnum = isAsciiLetter(c) || KVString::IsNumeric(c);
        bool ok = true;
        switch (state) {
        case Start:
            if (isEmailAtomChar(c))
                state = Atom;
            else if (u == '"')
                state = Quoted;
            else
                ok = false;
            break;
        case Atom:
            if (u == '@')
                state = ExpectSub;
            else if (u == '.')
                state = LocalPoint;
            else if (!isEmailAtomChar(c))
                ok = false;
            break;
        case Quoted:
            if (u == '\\')
                state = QuotedPair;
            else if (u == '"')
                state = AfterQuote;
            else if (u > 255 || u == 13)
                ok = false;
            break;
        // The character after a backslash is taken whatever it is, so an escaped quote does not
        // close the quoted part.
        case QuotedPair:
            state = Quoted;
            break;
        case AfterQuote:
            if (u == '@')
                state = ExpectSub;
            else if (u == '.')
                state = LocalPoint;
            else
                ok = false;
            break;
        case LocalPoint:
            if (isEmailAtomChar(c))
                state = Atom;
            else if (u == '"')
                state = Quoted;
            else
                ok = false;
            break;
        case ExpectSub:
            // Each domain piece must begin with an ASCII letter, so two dots in a row, a leading
            // hyphen and a leading digit fail here.
            if (isAsciiLetter(c))
                state = Sub;
            else
                ok = false;
            break;
        case Sub:
            if (u == '.') {
                state = ExpectSub;
                ++subdomains;
            } else if (u == '-') {
                state = Hyphen;
            } else if (!alnum) {
                ok = false;
            }
            break;
        case Hyphen:
            if (alnum)
                state = Sub;
            else if (u != '-')
                ok = false;
            break;
        }
        if (!ok) {
            readAll = false;
            break;
        }
    }
    if (readAll && state == Sub && subdomains >= 2)
        return true;
    AddError(GetInvalidMSG(QStringLiteral("Email"), value));
    return false;
}
