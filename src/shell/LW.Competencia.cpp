/*
 * Does calendar arithmetic on year-and-month texts such as "202405", shown to users as "2024/05".
 * GetAno and GetMes cut the text by position and the other conversions build on them; steps go
 * through GetAnterior and GetProximo, and lists through BuildLista. Those three strip the slash
 * first, whereas GetMes and the methods that pass it their text directly need the form without
 * one. Nothing is stored between calls.
 */
#include "LW.Competencia.h"

#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"

namespace {
// An empty or non-numeric part raises instead of counting as 0, so a malformed text stops the
// calculation that uses it.
int toInt(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw EKVConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return value;
}

// Pads but does not cut: 5 at width 2 gives "05", while 10000 at width 4 keeps its five digits.
QString strZero(int value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }

// The fixed width makes text order the same as time order, which the comparisons further down rely
// on.
QString compose(int ano, int mes) { return strZero(ano, 4) + strZero(mes, 2); }

bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Compared with "0" to "9" directly, so digits of other scripts are refused.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

const char* const kNomesMes[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                   "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
} // namespace

QString TLWCompetenciaBase::GetAno(const QString& competencia) { return competencia.left(4); }

// Works with or without the slash, since the year is the first four characters in both forms.
QString TLWCompetenciaBase::GetAnoAnterior(const QString& competencia)
{
    return strZero(toInt(GetAno(competencia)) - 1, 4);
}

QString TLWCompetenciaBase::ExcluirBarra(const QString& competencia)
{
    QString result = competencia;
    return result.remove(QLatin1Char('/'));
}

// Expects a text without a slash: "202405" gives "2024/05".
QString TLWCompetenciaBase::IncluirBarra(const QString& competencia)
{
    return competencia.left(4) + QLatin1Char('/') + competencia.mid(4, 2);
}

QString TLWCompetenciaBase::MostrarFormatado(const QString& competencia)
{
    // Stripping first lets both forms in without doubling the slash.
    return IncluirBarra(ExcluirBarra(competencia));
}

QString TLWVigenciaMensalBase::GetMes(const QString& competencia) { return competencia.mid(4, 2); }

QString TLWVigenciaMensalBase::GetAnterior(const QString& competencia)
{
    const QString c = ExcluirBarra(competencia);
    const int ano = toInt(GetAno(c));
    const int mes = toInt(GetMes(c));
    // January steps back into December of the year before: "202401" gives "202312". The result has
    // no slash even when the input had one.
    return mes == 1 ? compose(ano - 1, 12) : compose(ano, mes - 1);
}

QString TLWVigenciaMensalBase::GetProximo(const QString& competencia)
{
    const QString c = ExcluirBarra(competencia);
    const int ano = toInt(GetAno(c));
    const int mes = toInt(GetMes(c));
    // December steps into January of the next year: "202312" gives "202401".
    return mes == 12 ? compose(ano + 1, 1) : compose(ano, mes + 1);
}

QString TLWVigenciaMensalBase::GetPrimeiroDoAnoAnterior(const QString& competencia)
{
    return GetAnoAnterior(competencia) + QStringLiteral("01");
}

QString TLWVigenciaMensalBase::GetUltimoDoAnoAnterior(const QString& competencia)
{
    return GetAnoAnterior(competencia) + QStringLiteral("12");
}

QString TLWVigenciaMensalBase::GetPrimeiroDoAnoAtual(const QString& competencia)
{
    return GetAno(competencia) + QStringLiteral("01");
}

QString TLWVigenciaMensalBase::GetUltimoDoAnoAtual(const QString& competencia)
{
    return GetAno(competencia) + QStringLiteral("12");
}

int TLWVigenciaMensalBase::GetMesesDiferenca(const QString& competenciaInicial, const QString& competenciaFinal)
{
    // A text comparison, so both arguments need the same form for it to follow time.
    if (competenciaInicial > competenciaFinal)
        throw EKVException(
            QStringLiteral("Período Inicial maior que final enviando para método TCompetencia.GetMesesDiferenca()"));
    int count = 0;
    QString current = competenciaInicial;
    // Past year 9999 the text grows a digit; a longer text can no longer be a competence, so
    // stepping stops there instead of running on forever against a malformed final text.
    while (current < competenciaFinal && current.size() <= 6) {
        current = GetProximo(current);
        ++count;
    }
    // The number of steps between the two, not of months covered: "202311" to "202402" gives 3,
    // and equal texts give 0.
    return count;
}

QString TLWVigenciaMensalBase::GetNAnterior(const QString& competencia, int qtdCompetenciasRegredir)
{
    QString result = competencia;
    // Only the low eight bits of the count are used, which leaves 0 to 255 as given. With 0 the
    // text comes back unchanged, slash included.
    for (int i = 0; i < (qtdCompetenciasRegredir & 0xFF); ++i)
        result = GetAnterior(result);
    return result;
}

QString TLWVigenciaMensalBase::GetNProximo(const QString& competencia, int qtdCompetenciasAvancar)
{
    QString result = competencia;
    for (int i = 0; i < (qtdCompetenciasAvancar & 0xFF); ++i)
        result = GetProximo(result);
    return result;
}

TDate TLWVigenciaMensalBase::CompetenciaParaData(const QString& competencia)
{
    // The first day of the month stands for the whole: "202405" is read as "01/05/2024". An
    // impossible month raises.
    const QString text = QStringLiteral("01/") + GetMes(competencia) + QLatin1Char('/') + GetAno(competencia);
    TDate date = 0;
    if (!KVDate::TryStrToDate(text, date))
        throw EKVConvertError(QStringLiteral("'%1' não é uma data válida").arg(text));
    return date;
}

QString TLWVigenciaMensalBase::ConverterParaTrimestral(const QString& competencia)
{
    const int mes = toInt(GetMes(competencia));
    if (mes < 1 || mes > 12)
        return QString();
    // Months 1 to 3 give 1, 4 to 6 give 2, and so on: "202405" has (5 - 1) / 3 + 1 = 2 and becomes
    // "202402", where the last two digits are now the quarter.
    return GetAno(competencia) + strZero((mes - 1) / 3 + 1, 2);
}

QStringList TLWVigenciaMensalBase::GetLista(const QString& competenciaInicial, const QString& competenciaFinal,
                                            bool incluiBarra)
{
    return BuildLista(competenciaInicial, competenciaFinal, incluiBarra, nullptr);
}

QStringList TLWVigenciaMensalBase::GetLista(const QString& competenciaInicial, const QString& competenciaFinal,
                                            bool incluiBarra, QStringList& competenciasParaIgnorar)
{
    return BuildLista(competenciaInicial, competenciaFinal, incluiBarra, &competenciasParaIgnorar);
}

// Lists each month from the first to the last, both included. Entries of competenciasParaIgnorar
// are skipped and also removed from the caller's list, so what remains there afterwards was not
// matched.
QStringList TLWVigenciaMensalBase::BuildLista(const QString& competenciaInicial, const QString& competenciaFinal,
                                              bool incluiBarra, QStringList* competenciasParaIgnorar)
{
    // Compared as given, so both must come in the same form.
    if (competenciaInicial > competenciaFinal)
        throw EKVException(
            QStringLiteral("Competência Inicial maior que Competência final informada no método "
                            "TCompetenciaMensalBase.GetLista().\r\n\r\nCompetência Inicial: ")
             + MostrarFormatado(competenciaInicial) + QStringLiteral("\r\nCompetência Final: ")
             + MostrarFormatado(competenciaFinal));
    const QString inicial = ExcluirBarra(competenciaInicial);
    const QString final_ = ExcluirBarra(competenciaFinal);
    const int anoInicial = toInt(GetAno(inicial));
    const int mesInicial = toInt(GetMes(inicial));
    const int anoFinal = toInt(GetAno(final_));
    const int mesFinal = toInt(GetMes(final_));

    QStringList result;
    for (int ano = anoInicial; ano <= anoFinal; ++ano) {
        // Only the first year starts at the given month and only the last one ends at it: "202311"
        // to "202402" runs 11 to 12 in 2023, then 1 to 2 in 2024.
        const int primeiro = ano == anoInicial ? mesInicial : 1;
        const int ultimo = ano == anoFinal ? qMin(mesFinal, 12) : 12;
        for (int mes = primeiro; mes <= ultimo; ++mes) {
            const QString competencia = compose(ano, mes);
            if (competenciasParaIgnorar) {
                bool ignorada = false;
                for (qsizetype i = 0; i < competenciasParaIgnorar->size(); ++i) {
                    // Entries to ignore may carry a slash, as they are compared without it.
                    if (ExcluirBarra(competenciasParaIgnorar->at(i)) == competencia) {
                        competenciasParaIgnorar->removeAt(i);
                        ignorada = true;
                        // Leaves at once, since removeAt has shifted the entries; a duplicate
                        // entry stays in the list.
                        break;
                    }
                }
                if (ignorada)
                    continue;
            }
            result.append(incluiBarra ? IncluirBarra(competencia) : competencia);
        }
    }
    return result;
}

QStringList TLWVigenciaMensalBase::GetListaNProximas(const QString& competenciaInicial, int qtdCompetenciasAvancar)
{
    // The starting month is included, so "202411" with 3 gives four entries, up to "202502".
    return GetLista(competenciaInicial, GetNProximo(competenciaInicial, qtdCompetenciasAvancar));
}

QStringList TLWVigenciaMensalBase::GetListaNAnteriores(const QString& competenciaInicial,
                                                       int qtdCompetenciasRegredir)
{
    // Steps back first, so the list still runs forward in time and ends with the given month.
    return GetLista(GetNAnterior(competenciaInicial, qtdCompetenciasRegredir), competenciaInicial);
}

// An empty text is valid only if podeVazio says so. The form with a slash fails the digit test, so
// it has to be stripped before the call.
bool TLWVigenciaMensalBase::Validar(const QString& competencia, bool podeVazio)
{
    if (KVString::Empty(competencia))
        return podeVazio;
    if (competencia.size() < 5 || !allDigits(competencia))
        return false;
    const int ano = GetAno(competencia).toInt();
    const int mes = GetMes(competencia).toInt();
    return ano >= 2007 && ano <= 2099 && mes >= 1 && mes <= 12;
}

QString TLWVigenciaMensalBase::DataParaCompetencia(const QDate& data, bool incluiBarra)
{
    const QString competencia = compose(data.year(), data.month());
    return incluiBarra ? IncluirBarra(competencia) : competencia;
}

QString TLWVigenciaMensalBase::DataParaCompetencia(TDate data, bool incluiBarra)
{
    return DataParaCompetencia(KVDate::ToQDate(data), incluiBarra);
}

QString TLWVigenciaMensalBase::GetNomeMes(const QString& competencia)
{
    const QString mes = GetMes(competencia);
    // Matches the two-digit text, so a month outside "01" to "12" gives an empty name rather than
    // an error.
    for (int i = 0; i < 12; ++i)
        if (mes == strZero(i + 1, 2))
            return QString::fromUtf8(kNomesMes[i]);
    return QString();
}

QString TLWVigenciaMensalBase::GetAnoENomeMes(const QString& competencia)
{
    // "202403" gives "2024/Mar"; with an unknown month only the year and the slash remain.
    return GetAno(competencia) + QLatin1Char('/') + GetNomeMes(competencia).left(3);
}
