/*
 * Checks single field values for form: periods, quarters, states, times, phones, plates, IP
 * addresses, document numbers and the like. A check answers true or false and usually explains a
 * refusal with a text given to AddError; the value passed in is not altered. Nearly all begin with
 * ClearErrors, so a caller reads the texts before running another check on the same object.
 * ValidTrimestre builds on ValidPeriodo and ValidCRC on ValidUF; the inner check clears the errors
 * too, so it has to run before the outer one adds a text of its own.
 */
#include "KV.Valid.h"

#include <QStringList>

#include "KV.Data.h"
#include "KV.System.Strings.h"
#include "KV.Valid.Helpers.h"

using namespace KVValidDetail;

// ---- Checks nothing in the application calls -------------------------------------------

bool KVValid::ValidPeriodo(const QString& periodoID, bool canEmpty)
{
    ClearErrors();
    if (canEmpty && KVString::Empty(periodoID))
        return true;
    // The mask shows "202413" as "2024/13"; a value cut short, such as "2024", comes out without
    // the slash, because literals stop with the characters.
    const QString header = QStringLiteral("O Período ") + layIntoMask(periodoID, QStringLiteral("####/##"))
                           + QStringLiteral(" é inválido.") + kCRLF;
    // The length is settled first, so that the year and month cut out below are complete.
    if (periodoID.size() < 6) {
        AddError(header + QStringLiteral("Deve conter no mínimo 6 digítos no formato AAAA/MM, informado: ")
                 + periodoID);
        return false;
    }
    bool valid = true;
    const QString year = periodoID.left(4);
    const QString month = periodoID.mid(4, 2);
    // Comparing as text gives the numeric order here because both sides have four digits; the same
    // holds for the two digits of the month.
    if (!KVString::IsNumeric(year) || year < QLatin1String("2007") || year > QLatin1String("2090")) {
        AddError(header + QStringLiteral("Ano deve ser intervalo de 2007 a 2090, foi informado: ") + year);
        valid = false;
    }
    // The month is checked even when the year failed: "200613" collects both messages in one pass.
    if (!KVString::IsNumeric(month) || month < QLatin1String("01") || month > QLatin1String("12")) {
        AddError(header + QStringLiteral("Mês deve ser intervalo de 01 a 12, foi informado: ") + month);
        valid = false;
    }
    return valid;
}

bool KVValid::ValidTrimestre(const QString& trimestreID)
{
    ClearErrors();
    if (KVString::Empty(trimestreID)) {
        AddError(QStringLiteral("A Competência deve ser informada"));
        return false;
    }
    if (!ValidPeriodo(trimestreID, false)) {
        // Relies on the word "Período" in the header ValidPeriodo builds; if that wording changes,
        // the message here stops speaking of a quarter.
        FErrors.replace(QStringLiteral("Período"), QStringLiteral("Trimestre"));
        return false;
    }
    // For a six-character value these are the digits ValidPeriodo has just held to 01 to 12, so
    // "202405" passes there and is refused here.
    const QString quarter = trimestreID.right(2);
    if (quarter < QLatin1String("01") || quarter > QLatin1String("04") || !KVString::IsNumeric(quarter)) {
        AddError(QStringLiteral("A Competência ") + layIntoMask(trimestreID, QStringLiteral("####/##"))
                 + QStringLiteral(" é inválido.") + kCRLF
                 + QStringLiteral("Competência deve ser intervalo de 01 a 04, foi informado: ") + quarter);
        return false;
    }
    return true;
}

bool KVValid::ValidUF(const QString& UF)
{
    ClearErrors();
    if (KVString::Empty(UF)) {
        AddError(GetRequeridMSG(QStringLiteral("UF")));
        return false;
    }
    // Only the comparison uses upper case, so "sp" is looked up as "SP" while the message below
    // shows the text as it was given.
    if (KVData::GetListUF().contains(KVString::ToUpper(UF)))
        return true;
    AddError(GetInvalidMSG(QStringLiteral("UF"), UF));
    return false;
}

bool KVValid::ValidTime(const QString& valueTime)
{
    ClearErrors();
    QString digits = removeChars(valueTime, QStringLiteral(":"));
    // Missing digits are taken as leading zeros: "9:30:00" becomes "93000", then "093000", and is
    // checked as 09:30:00. An empty value becomes midnight and passes.
    if (digits.size() < 6)
        digits = QString(6 - digits.size(), QLatin1Char('0')) + digits;
    const QString hh = digits.left(2), mm = digits.mid(2, 2), ss = digits.mid(4);
    // The size test still matters after the padding, which lengthens short values but leaves those
    // above six digits as they are.
    const bool valid = digits.size() == 6 && KVString::IsNumeric(digits) && hh.toInt() <= 23 && mm.toInt() <= 59
                       && ss.toInt() <= 59;
    if (!valid)
        AddError(hh + QLatin1Char(':') + mm + QLatin1Char(':') + ss);
    return valid;
}

bool KVValid::ValidTelefone(const QString& Telefone, bool IsRequerido)
{
    ClearErrors();
    const QString value = KVString::Trim(Telefone);
    // An optional phone made only of blanks counts as empty; a required one falls through to the
    // length message.
    if (value.isEmpty() && !IsRequerido)
        return true;
    if (value.size() < 6 || value.size() > 14) {
        AddError(QStringLiteral("Número de telefone com quantidade de dígitos incorretos."));
        return false;
    }
    if (!KVString::IsNumeric(value)) {
        AddError(QStringLiteral("Número de telefone só pode conter dígitos."));
        return false;
    }
    return true;
}

bool KVValid::ValidRegistroANS(const QString& RegistroANS)
{
    // Six zeros mean "not informed". They must be caught here, since the length test below would
    // let them through.
    if (KVString::Empty(RegistroANS) || RegistroANS == QLatin1String("000000")) {
        AddError(QStringLiteral("O registro ANS não foi informado."));
        return false;
    }
    if (!KVString::IsNumeric(RegistroANS)) {
        AddError(QStringLiteral("Registro ANS inválido, deve ser somente números."));
        return false;
    }
    if (RegistroANS.size() < 6) {
        AddError(QStringLiteral("Registro ANS inválido, deve ter tamanho de 6."));
        return false;
    }
    return true;
}

bool KVValid::ValidSimpleName(const QString& Name)
{
    ClearErrors();
    if (KVString::Empty(Name)) {
        AddError(GetRequeridMSG(QStringLiteral("Razão Social")));
        return false;
    }
    if (KVString::WordCount(Name) <= 1) {
        AddError(QStringLiteral("Razão Social deve ter mais de uma palavra."));
        return false;
    }
    return true;
}

bool KVValid::ValidStringFromArray(const QString& Value, const QSet<QChar>& CharacterValids)
{
    ClearErrors();
    for (const QChar c : Value) {
        if (!CharacterValids.contains(c)) {
            // A blank between quotes would be hard to see in the message, so it is spelled out.
            const QString shown = c == QLatin1Char(' ') ? QStringLiteral("(espaço)") : QString(c);
            AddError(QStringLiteral("O caracter \"") + shown + QStringLiteral("\" não é válido"));
            return false;
        }
    }
    return true;
}

bool KVValid::ValidarEmail(const QString& Value)
{
    ClearErrors();
    const auto plain = [](const QString& part) {
        for (const QChar c : part)
            if (!isAsciiLetter(c) && !KVString::IsNumeric(c) && c != QLatin1Char('_') && c != QLatin1Char('-')
                && c != QLatin1Char('.'))
                return false;
        return true;
    };
    const qsizetype at = Value.indexOf(QLatin1Char('@'));
    // Covers both a missing "@" (-1) and one with nothing before it (0).
    if (at <= 0)
        return false;
    const QString local = Value.left(at);
    const QString domain = Value.mid(at + 1);
    const qsizetype point = domain.indexOf(QLatin1Char('.'));
    // Lengths count from the first point of the domain: "ab.co" has 5 characters and 2 after the
    // point, the least accepted. A second "@" stays in the domain, where plain() refuses it.
    return domain.size() >= 5 && point >= 0 && domain.size() - point - 1 >= 2 && plain(local)
           && plain(domain);
}

bool KVValid::ValidPlacaVeiculo(const QString& Placa)
{
    ClearErrors();
    const QString value = KVString::ToUpper(Placa);
    bool valid = value.size() == 7;
    // Testing valid before each step keeps at(i) within the text when the length is not seven.
    for (qsizetype i = 0; valid && i < 7; ++i) {
        const QChar c = value.at(i);
        valid = i < 3 ? (c.unicode() >= 'A' && c.unicode() <= 'Z') : KVString::IsNumeric(c);
    }
    if (!valid)
        AddError(GetInvalidMSG(QStringLiteral("Placa"), Placa));
    return valid;
}

bool KVValid::ValidURL(const QString&)
{
    ClearErrors();
    return true;
}

bool KVValid::ValidIP(const QString& IP)
{
    ClearErrors();
    const QStringList parts = IP.split(QLatin1Char('.'));
    bool valid = parts.size() == 4;
    for (qsizetype i = 0; valid && i < parts.size(); ++i) {
        const QString& p = parts.at(i);
        // The limit of three characters also protects the range test: toInt() answers 0 for a
        // number too large for an int, which would pass as below 256. Empty parts, as in "1..2.3",
        // are kept by split() and refused here.
        valid = !p.isEmpty() && p.size() <= 3 && KVString::IsNumeric(p) && p.toInt() < 256;
        if (valid && p.startsWith(QLatin1Char('0')))
            valid = i > 0 && p == QLatin1String("0");
    }
    if (!valid)
        AddError(GetInvalidMSG(QStringLiteral("IP"), IP));
    return valid;
}

bool KVValid::Contens(const QString& s, const QString& values, const QString& FieldName)
{
    ClearErrors();
    // The accepted values come in one text separated by semicolons: "S;N" gives two items, shown
    // in the message as "S, N".
    const QStringList items = values.split(QLatin1Char(';'));
    for (const QString& item : items)
        if (KVString::Equals(s, item))
            return true;
    AddError(QStringLiteral("Conteúdo do campo ") + FieldName + QStringLiteral(" é inválido, pode conter: ")
             + items.join(QStringLiteral(", ")));
    return false;
}

bool KVValid::ValidCRC(const QString& Value)
{
    // The character before the semicolon is the code compared with the ninth character; the rest
    // is its description, used only in the message.
    static const QStringList kinds = {QStringLiteral("O;Original"), QStringLiteral("T;Transferido"),
                                      QStringLiteral("S;Secundário"), QStringLiteral("P;Provisório")};
    ClearErrors();
    if (Value.size() < 9) {
        AddError(QStringLiteral("O CRC deve ter no minímo 9 dígitos no formato UF-999999-X"));
        return false;
    }
    if (!ValidUF(Value.left(2))) {
        // Drops the text ValidUF left, so that only the one worded for the CRC remains.
        ClearErrors();
        AddError(QStringLiteral("Os 2 primeiros digitos do CRC devem representar a UF, valor inválido: ")
                 + Value.left(2));
        return false;
    }
    if (!KVString::IsNumeric(Value.mid(2, 6))) {
        AddError(QStringLiteral("Os dígitos 3 a 8 do CRC devem ser numéricos, valor inválido: ")
                 + Value.mid(2, 6));
        return false;
    }
    // Positions are fixed and counted without separators: in "SP123456O" the state is at 0 and 1,
    // the number at 2 to 7 and the kind at 8. The kind must be in upper case.
    const QChar kind = Value.at(8);
    for (const QString& item : kinds)
        if (item.at(0) == kind)
            return true;
    QStringList shown;
    for (const QString& item : kinds)
        shown << QString(item).replace(QLatin1Char(';'), QLatin1Char('-'));
    AddError(QStringLiteral("O dígito 9 do CRC não é válido: ") + kind
             + QStringLiteral(". Ele deve ser um dos valores:") + kCRLF + shown.join(kCRLF));
    return false;
}

bool KVValid::ValidMunicipio(int MunicipioID, bool Requerid)
{
    ClearErrors();
    if (MunicipioID == 0 && Requerid) {
        AddError(GetRequeridMSG(QStringLiteral("Município")));
        return false;
    }
    const QString digits = QString::number(MunicipioID);
    // The sign is tested apart because the minus counts as a character: -12345 would otherwise
    // pass as six digits.
    if (MunicipioID > 0 && (digits.size() == 6 || digits.size() == 7))
        return true;
    AddError(QStringLiteral("Quantidade de dígitos no código do Município é inválida"));
    return false;
}

bool KVValid::ValidTituloEleitor(const QString& TituloEleitor)
{
    ClearErrors();
    // Printed titles group the digits with blanks, points or a hyphen.
    const QString digitos = removeChars(KVString::Trim(TituloEleitor), QStringLiteral(" .-"));
    bool valido = !digitos.isEmpty() && digitos.size() <= 12 && KVString::IsNumeric(digitos);
    if (valido) {
        // Restores leading zeros, giving fixed places: 0 to 7 the sequential number, 8 and 9 the
        // state, 10 and 11 the check digits.
        const QString t = digitos.rightJustified(12, QLatin1Char('0'));
        const QString uf = t.mid(8, 2);
        const int codigoUF = uf.toInt();
        // São Paulo and Minas Gerais write 1 where a remainder of 0 gives 0 elsewhere.
        const bool spMg = uf == QLatin1String("01") || uf == QLatin1String("02");
        const auto digito = [spMg](int soma) {
            const int r = soma % 11;
            if (r == 0)
                return spMg ? 1 : 0;
            // A remainder of 1 would give 10, which does not fit in one digit, so it becomes 0.
            return r == 1 ? 0 : 11 - r;
        };
        int soma = 0;
        // Weights run from 9 down to 2. For "123456780191" the sum is 156, remainder 2, so the
        // first digit is 9.
        for (int i = 0; i < 8; ++i)
            soma += digitAt(t, i) * (9 - i);
        const int dv1 = digito(soma);
        // The second digit covers the state and the first digit as calculated, not as typed: in
        // the same example 0*4 + 1*3 + 9*2 = 21, remainder 10, digit 1.
        const int dv2 = digito(digitAt(t, 8) * 4 + digitAt(t, 9) * 3 + dv1 * 2);
        valido = codigoUF >= 1 && codigoUF <= 28 && digitAt(t, 10) == dv1 && digitAt(t, 11) == dv2;
    }
    if (!valido)
        AddError(GetInvalidMSG(QStringLiteral("Título Eleitor"), TituloEleitor));
    return valido;
}
