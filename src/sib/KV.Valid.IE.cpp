#include "KV.Valid.h"

#include <QHash>
#include <QStringList>
#include <functional>

#include "KV.System.Strings.h"
#include "KV.Valid.Helpers.h"

using namespace KVValidDetail;

// State registrations (inscrição estadual): each state fixes the length, some leading digits
// and one or two weighted check digits of its numbers (the rules SINTEGRA publishes per state).
// A state's check answers the message of the first fault, or the empty text.

namespace {

const QString kDigitoVerificador = QStringLiteral("Dígito verificador inválido.");
const QString kTamanho = QStringLiteral("Tamanho Inválido");

int soma(const QString& d, const QList<int>& pesos, qsizetype inicio = 0)
{
    int total = 0;
    for (qsizetype i = 0; i < pesos.size(); ++i)
        total += digitAt(d, inicio + i) * pesos.at(i);
    return total;
}

// 0 for a remainder of 0 or 1, else 11 minus the remainder: most states' digit.
int modulo11(int total)
{
    const int r = total % 11;
    return r < 2 ? 0 : 11 - r;
}

// 11 minus the remainder, less 10 when that gives 10 or 11 (Rondônia, old Pernambuco).
int modulo11MenosDez(int total)
{
    const int dv = 11 - total % 11;
    return dv >= 10 ? dv - 10 : dv;
}

// The weights n, n-1, ..., 2.
QList<int> decrescentes(int n)
{
    QList<int> pesos;
    for (int p = n; p >= 2; --p)
        pesos << p;
    return pesos;
}

bool digitoConfere(const QString& d, qsizetype posicao, int esperado) { return digitAt(d, posicao) == esperado; }

// "1 ou 2", "0, 3, 5, 7 ou 8".
QString alternativas(const QStringList& valores)
{
    if (valores.size() == 1)
        return valores.first();
    return valores.mid(0, valores.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" ou ") + valores.last();
}

QString deveriaSer(int posicao, const QStringList& valores)
{
    return QStringLiteral("Dígito %1 deveria ser %2 ").arg(posicao).arg(alternativas(valores));
}

// The leading digits a state fixes: the first position that differs, with what it may hold.
QString prefixo(const QString& d, const QString& fixo)
{
    for (qsizetype i = 0; i < fixo.size(); ++i)
        if (d.at(i) != fixo.at(i))
            return deveriaSer(int(i) + 1, {QString(fixo.at(i))});
    return QString();
}

// Nine digits, the last a modulo-11 digit of the eight before it with weights 9 to 2.
QString noveDigitos(const QString& d)
{
    if (d.size() != 9)
        return kTamanho;
    return digitoConfere(d, 8, modulo11(soma(d, decrescentes(9)))) ? QString() : kDigitoVerificador;
}

// Thirteen digits after a fixed start, two modulo-11 digits at the end (Acre, Distrito Federal).
QString trezeDigitos(const QString& d, const QString& inicio)
{
    if (d.size() != 13)
        return kTamanho;
    if (const QString p = prefixo(d, inicio); !p.isEmpty())
        return p;
    const int dv1 = modulo11(soma(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int dv2 = modulo11(soma(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return digitoConfere(d, 11, dv1) && digitoConfere(d, 12, dv2) ? QString() : kDigitoVerificador;
}

// Nine digits after a fixed start, checked as noveDigitos.
QString noveComInicio(const QString& d, const QString& inicio)
{
    if (d.size() != 9)
        return kTamanho;
    if (const QString p = prefixo(d, inicio); !p.isEmpty())
        return p;
    return noveDigitos(d);
}

QString acre(const QString& d) { return trezeDigitos(d, QStringLiteral("01")); }

// Alagoas and Rio Grande do Norte: the weighted sum times ten, modulo 11, 10 giving 0.
int vezesDez(const QString& d, int n)
{
    const int r = soma(d, decrescentes(n)) * 10 % 11;
    return r == 10 ? 0 : r;
}

QString alagoas(const QString& d)
{
    if (d.size() != 9)
        return kTamanho;
    if (const QString p = prefixo(d, QStringLiteral("24")); !p.isEmpty())
        return p;
    // The third digit tells the kind of company.
    if (!QStringLiteral("03578").contains(d.at(2)))
        return deveriaSer(3, {QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7"),
                              QStringLiteral("8")});
    return digitoConfere(d, 8, vezesDez(d, 9)) ? QString() : kDigitoVerificador;
}

QString amapa(const QString& d)
{
    if (d.size() != 9)
        return kTamanho;
    if (const QString p = prefixo(d, QStringLiteral("03")); !p.isEmpty())
        return p;
    // The ranges of the number decide a constant added to the sum and the digit that a
    // result of 11 stands for.
    const qint64 numero = d.left(8).toLongLong();
    int p = 0, dd = 0;
    if (numero <= 3017000) {
        p = 5;
        dd = 0;
    } else if (numero <= 3019022) {
        p = 9;
        dd = 1;
    }
    int dv = 11 - (p + soma(d, decrescentes(9))) % 11;
    if (dv == 10)
        dv = 0;
    else if (dv == 11)
        dv = dd;
    return digitoConfere(d, 8, dv) ? QString() : kDigitoVerificador;
}

QString amazonas(const QString& d)
{
    if (d.size() != 9)
        return kTamanho;
    const int total = soma(d, decrescentes(9));
    const int dv = total < 11 ? 11 - total : modulo11(total);
    return digitoConfere(d, 8, dv) ? QString() : kDigitoVerificador;
}

QString bahia(const QString& d)
{
    if (d.size() != 8 && d.size() != 9)
        return kTamanho;
    // The first digit (second for nine-digit numbers) picks modulo 10 or 11; the last digit is
    // worked out first and weighs in the one before it.
    const QChar escolha = d.size() == 8 ? d.at(0) : d.at(1);
    const bool mod10 = !QStringLiteral("679").contains(escolha);
    const auto digito = [mod10](int total) {
        if (mod10) {
            const int r = total % 10;
            return r == 0 ? 0 : 10 - r;
        }
        return modulo11(total);
    };
    const int base = int(d.size()) - 2;
    const int dv2 = digito(soma(d, decrescentes(base + 1)));
    const int dv1 = digito(soma(d, decrescentes(base + 2).mid(0, base)) + dv2 * 2);
    return digitoConfere(d, base, dv1) && digitoConfere(d, base + 1, dv2) ? QString() : kDigitoVerificador;
}

QString distritoFederal(const QString& d) { return trezeDigitos(d, QStringLiteral("07")); }

QString goias(const QString& d)
{
    if (d.size() != 9)
        return kTamanho;
    const QString inicio = d.left(2);
    if (d.at(0) != QLatin1Char('1') && d.at(0) != QLatin1Char('2'))
        return deveriaSer(1, {QStringLiteral("1"), QStringLiteral("2")});
    if (d.at(0) == QLatin1Char('1') && inicio != QLatin1String("10") && inicio != QLatin1String("11")
        && inicio != QLatin1String("15"))
        return deveriaSer(2, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("5")});
    const qint64 numero = d.left(8).toLongLong();
    const int r = soma(d, decrescentes(9)) % 11;
    int dv = 11 - r;
    if (r == 0)
        dv = 0;
    else if (r == 1)
        dv = numero >= 10103105 && numero <= 10119997 ? 1 : 0;
    // One number was issued with either digit.
    if (numero == 11094402 && (d.at(8) == QLatin1Char('0') || d.at(8) == QLatin1Char('1')))
        return QString();
    return digitoConfere(d, 8, dv) ? QString() : kDigitoVerificador;
}

QString maranhao(const QString& d) { return noveComInicio(d, QStringLiteral("12")); }

QString matoGrosso(const QString& d)
{
    if (d.size() != 11)
        return kTamanho;
    return digitoConfere(d, 10, modulo11(soma(d, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))) ? QString() : kDigitoVerificador;
}

QString matoGrossoDoSul(const QString& d)
{
    if (d.size() != 9)
        return kTamanho;
    if (d.at(0) != QLatin1Char('2') && d.at(0) != QLatin1Char('5'))
        return deveriaSer(1, {QStringLiteral("2"), QStringLiteral("5")});
    return noveComInicio(d, d.at(0) == QLatin1Char('2') ? QStringLiteral("28") : QStringLiteral("50"));
}

QString minasGerais(const QString& d)
{
    if (d.size() != 13)
        return kTamanho;
    // First digit: a zero after the three digits of the municipality, weights 1 and 2 in turn,
    // the digits of the products added up; the digit completes the sum to the next ten.
    const QString comZero = d.left(3) + QLatin1Char('0') + d.mid(3, 8);
    int total = 0;
    for (qsizetype i = 0; i < comZero.size(); ++i) {
        const int produto = digitAt(comZero, i) * (i % 2 == 0 ? 1 : 2);
        total += produto / 10 + produto % 10;
    }
    const int dv1 = (10 - total % 10) % 10;
    const int dv2 = modulo11(soma(d.left(11) + QChar(u'0' + dv1), {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return digitoConfere(d, 11, dv1) && digitoConfere(d, 12, dv2) ? QString() : kDigitoVerificador;
}

QString para(const QString& d) { return noveComInicio(d, QStringLiteral("15")); }

QString parana(const QString& d)
{
    if (d.size() != 10)
        return kTamanho;
    const int dv1 = modulo11(soma(d, {3, 2, 7, 6, 5, 4, 3, 2}));
    const int dv2 = modulo11(soma(d, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
    return digitoConfere(d, 8, dv1) && digitoConfere(d, 9, dv2) ? QString() : kDigitoVerificador;
}

QString pernambuco(const QString& d)
{
    if (d.size() == 9) {
        const int dv1 = modulo11(soma(d, decrescentes(8)));
        const int dv2 = modulo11(soma(d, decrescentes(9)));
        return digitoConfere(d, 7, dv1) && digitoConfere(d, 8, dv2) ? QString() : kDigitoVerificador;
    }
    // The fourteen-digit numbers of the former register.
    if (d.size() == 14)
        return digitoConfere(d, 13, modulo11MenosDez(soma(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2})))
                   ? QString()
                   : kDigitoVerificador;
    return kTamanho;
}

QString rioDeJaneiro(const QString& d)
{
    if (d.size() != 8)
        return kTamanho;
    return digitoConfere(d, 7, modulo11(soma(d, {2, 7, 6, 5, 4, 3, 2}))) ? QString() : kDigitoVerificador;
}

QString rioGrandeDoNorte(const QString& d)
{
    if (d.size() != 9 && d.size() != 10)
        return kTamanho;
    if (const QString p = prefixo(d, QStringLiteral("20")); !p.isEmpty())
        return p;
    const int n = int(d.size());
    return digitoConfere(d, n - 1, vezesDez(d, n)) ? QString() : kDigitoVerificador;
}

QString rioGrandeDoSul(const QString& d)
{
    if (d.size() != 10)
        return kTamanho;
    return digitoConfere(d, 9, modulo11(soma(d, {2, 9, 8, 7, 6, 5, 4, 3, 2}))) ? QString() : kDigitoVerificador;
}

QString rondonia(const QString& d)
{
    if (d.size() == 14)
        return digitoConfere(d, 13, modulo11MenosDez(soma(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})))
                   ? QString()
                   : kDigitoVerificador;
    // Numbers issued before 2000: three digits of the municipality, five of the company and the
    // digit of those five.
    if (d.size() == 9)
        return digitoConfere(d, 8, modulo11MenosDez(soma(d, {6, 5, 4, 3, 2}, 3))) ? QString() : kDigitoVerificador;
    return kTamanho;
}

QString roraima(const QString& d)
{
    if (d.size() != 9)
        return kTamanho;
    if (const QString p = prefixo(d, QStringLiteral("24")); !p.isEmpty())
        return p;
    return digitoConfere(d, 8, soma(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9) ? QString() : kDigitoVerificador;
}

// São Paulo's digits are the last digit of the remainder.
int unidadeDoResto(int total) { return total % 11 % 10; }

QString saoPaulo(const QString& d)
{
    // Rural producers: "P", eight digits, their digit and three more.
    if (d.startsWith(QLatin1Char('P'))) {
        if (d.size() != 13)
            return kTamanho;
        return digitoConfere(d, 9, unidadeDoResto(soma(d, {1, 3, 4, 5, 6, 7, 8, 10}, 1))) ? QString()
                                                                                            : kDigitoVerificador;
    }
    if (d.size() != 12)
        return kTamanho;
    const int dv1 = unidadeDoResto(soma(d, {1, 3, 4, 5, 6, 7, 8, 10}));
    const int dv2 = unidadeDoResto(soma(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return digitoConfere(d, 8, dv1) && digitoConfere(d, 11, dv2) ? QString() : kDigitoVerificador;
}

QString tocantins(const QString& d)
{
    if (d.size() == 9)
        return noveDigitos(d);
    if (d.size() != 11)
        return kTamanho;
    // The former numbers carry the kind of company in digits 3 and 4, outside the check.
    const QString tipo = d.mid(2, 2);
    if (tipo != QLatin1String("01") && tipo != QLatin1String("02") && tipo != QLatin1String("03")
        && tipo != QLatin1String("99")) {
        if (d.at(2) != QLatin1Char('0') && d.at(2) != QLatin1Char('9'))
            return deveriaSer(3, {QStringLiteral("0"), QStringLiteral("9")});
        return deveriaSer(4, d.at(2) == QLatin1Char('0')
                                 ? QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}
                                 : QStringList{QStringLiteral("9")});
    }
    const QString semTipo = d.left(2) + d.mid(4);
    return digitoConfere(semTipo, 8, modulo11(soma(semTipo, decrescentes(9)))) ? QString() : kDigitoVerificador;
}

using TRegraIE = std::function<QString(const QString&)>;

const QHash<QString, TRegraIE>& regras()
{
    static const QHash<QString, TRegraIE> tabela = {
        {QStringLiteral("AC"), acre},
        {QStringLiteral("AL"), alagoas},
        {QStringLiteral("AP"), amapa},
        {QStringLiteral("AM"), amazonas},
        {QStringLiteral("BA"), bahia},
        {QStringLiteral("CE"), noveDigitos},
        {QStringLiteral("DF"), distritoFederal},
        {QStringLiteral("ES"), noveDigitos},
        {QStringLiteral("GO"), goias},
        {QStringLiteral("MA"), maranhao},
        {QStringLiteral("MT"), matoGrosso},
        {QStringLiteral("MS"), matoGrossoDoSul},
        {QStringLiteral("MG"), minasGerais},
        {QStringLiteral("PA"), para},
        {QStringLiteral("PB"), noveDigitos},
        {QStringLiteral("PR"), parana},
        {QStringLiteral("PE"), pernambuco},
        {QStringLiteral("PI"), noveDigitos},
        {QStringLiteral("RJ"), rioDeJaneiro},
        {QStringLiteral("RN"), rioGrandeDoNorte},
        {QStringLiteral("RS"), rioGrandeDoSul},
        {QStringLiteral("RO"), rondonia},
        {QStringLiteral("RR"), roraima},
        {QStringLiteral("SC"), noveDigitos},
        {QStringLiteral("SP"), saoPaulo},
        {QStringLiteral("SE"), noveDigitos},
        {QStringLiteral("TO"), tocantins},
    };
    return tabela;
}

} // namespace

bool KVValid::ValidIE(const QString& fsDocto, const QString& fsComplemento)
{
    ClearErrors();
    const QString uf = KVString::ToUpper(KVString::Trim(fsComplemento));
    if (uf.isEmpty()) {
        AddError(QStringLiteral("Informe a UF no campo Complemento"));
        return false;
    }
    const auto regra = regras().constFind(uf);
    const QString invalida = QStringLiteral("Insc.Estadual inválida para ") + uf;
    if (regra == regras().constEnd()) {
        AddError(invalida);
        return false;
    }
    // The printed forms separate the digits with points, hyphens, slashes and blanks.
    const QString numero = KVString::ToUpper(removeChars(KVString::Trim(fsDocto), QStringLiteral(".-/ ")));
    for (qsizetype i = 0; i < numero.size(); ++i) {
        const QChar c = numero.at(i);
        const bool produtorRural = uf == QLatin1String("SP") && i == 0 && c == QLatin1Char('P');
        if (!produtorRural && (c.unicode() < '0' || c.unicode() > '9')) {
            AddError(invalida + kCRLF + QStringLiteral("Caracteres inválidos na Inscrição Estadual"));
            return false;
        }
    }
    const QString falha = (*regra)(numero);
    if (falha.isEmpty())
        return true;
    AddError(invalida + kCRLF + falha);
    return false;
}
