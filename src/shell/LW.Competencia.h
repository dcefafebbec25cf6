#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "KV.System.Types.h"

// A competence is a monthly reporting period kept as six digits, year then month ("202305"),
// and shown slashed ("2023/05"). Parts that are not numbers raise EKVConvertError.

// Year and slash helpers of competence texts.
class TLWCompetenciaBase
{
public:
    TLWCompetenciaBase() = delete;

    static QString GetAno(const QString& competencia);
    static QString GetAnoAnterior(const QString& competencia);
    static QString ExcluirBarra(const QString& competencia);
    static QString IncluirBarra(const QString& competencia);
    // YYYY/MM from either the six-digit or the slashed form.
    static QString MostrarFormatado(const QString& competencia);
};

// Monthly arithmetic, lists, validation, dates and month names of competence texts.
class TLWVigenciaMensalBase : public TLWCompetenciaBase
{
public:
    TLWVigenciaMensalBase() = delete;

    static QString GetMes(const QString& competencia);
    // The stepping functions accept the slashed form too and answer in the six-digit form.
    static QString GetAnterior(const QString& competencia);
    static QString GetProximo(const QString& competencia);
    static QString GetPrimeiroDoAnoAnterior(const QString& competencia);
    static QString GetUltimoDoAnoAnterior(const QString& competencia);
    static QString GetPrimeiroDoAnoAtual(const QString& competencia);
    static QString GetUltimoDoAnoAtual(const QString& competencia);
    // Months from the first to the last; raises when the first comes after the last.
    static int GetMesesDiferenca(const QString& competenciaInicial, const QString& competenciaFinal);
    // Counts travel as one byte: they are taken modulo 256.
    static QString GetNAnterior(const QString& competencia, int qtdCompetenciasRegredir);
    static QString GetNProximo(const QString& competencia, int qtdCompetenciasAvancar);
    // The first day of the month; raises for a text that makes no date.
    static TDate CompetenciaParaData(const QString& competencia);
    // The quarter code YYYY01..YYYY04; empty for a month outside 1..12.
    static QString ConverterParaTrimestral(const QString& competencia);
    // Every competence from the first to the last, both included, in ascending order; raises
    // when the first comes after the last.
    static QStringList GetLista(const QString& competenciaInicial, const QString& competenciaFinal,
                                bool incluiBarra = false);
    // The same, leaving out the competences of the ignore list; each entry that leaves one out
    // is removed from the list.
    static QStringList GetLista(const QString& competenciaInicial, const QString& competenciaFinal, bool incluiBarra,
                                QStringList& competenciasParaIgnorar);
    static QStringList GetListaNProximas(const QString& competenciaInicial, int qtdCompetenciasAvancar);
    static QStringList GetListaNAnteriores(const QString& competenciaInicial, int qtdCompetenciasRegredir);
    static bool Validar(const QString& competencia, bool podeVazio = false);
    static QString DataParaCompetencia(const QDate& data, bool incluiBarra = false);
    static QString DataParaCompetencia(TDate data, bool incluiBarra = false);
    static QString GetNomeMes(const QString& competencia);
    static QString GetAnoENomeMes(const QString& competencia);

private:
    static QStringList BuildLista(const QString& competenciaInicial, const QString& competenciaFinal, bool incluiBarra,
                                  QStringList* competenciasParaIgnorar);
};
