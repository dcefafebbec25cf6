#pragma once

#include "KV.Data.h"
#include "KVWorkingDatabaseTest.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Spool.h"
#include "KV.Windows.Application.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <cstdio>
#include <ostream>

inline void PrintTo(const QString& value, std::ostream* os) { *os << '"' << value.toStdString() << '"'; }
inline void PrintTo(const QStringList& value, std::ostream* os)
{
    *os << "[\n";
    for (const QString& line : value)
        *os << "  \"" << line.toStdString() << "\"\n";
    *os << ']';
}

namespace kvrpt {

// A report prepared into its page store, with the SELECTs its preparation ran.
struct TPreparado
{
    std::unique_ptr<TKVReportDocument> Documento;
    quint64 Consultas = 0;

    const TKVReportSpool& Spool() const { return *Documento->Spool(); }
    int Paginas() const { return Spool().PageCount(); }
    QStringList Pagina(int i) const { return Spool().ReadPage(i).TextLines(Spool().Context(i)); }
    // Every page's lines, one list.
    QStringList Linhas() const
    {
        QStringList all;
        for (int i = 0; i < Paginas(); ++i)
            all << Pagina(i);
        return all;
    }
    // The lines of every page that follow the page header (the rule below "lblPeriodo").
    QStringList Corpo(const QString& ultimaLinhaCabecalho) const
    {
        QStringList all;
        for (int i = 0; i < Paginas(); ++i) {
            const QStringList page = Pagina(i);
            const int start = int(page.indexOf(ultimaLinhaCabecalho));
            all << page.mid(start + 1);
        }
        return all;
    }
};

inline TPreparado Preparar(const TKVReportDefinition& def)
{
    TPreparado p;
    p.Documento = std::make_unique<TKVReportDocument>(def);
    const quint64 antes = KVData::ConsultasAbertas();
    p.Documento->Prepare();
    p.Consultas = KVData::ConsultasAbertas() - antes;
    // KV_RPT_DUMP=1 prints every prepared report while a test is written.
    if (qEnvironmentVariableIsSet("KV_RPT_DUMP"))
        for (const QString& l : p.Linhas())
            std::fprintf(stderr, "  %s\n", qPrintable(l));
    return p;
}

// The pair's Operadora row with that name and CNPJ (made when missing): the header of every
// report reads them there.
inline void SetOperadora(const QString& nome, const QString& cnpj, const TParTrabalho& par = kPar)
{
    auto q = KVData::CreateQuery();
    q->SQL() << QStringLiteral("update or insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME, CNPJ) "
                               "values (:pop, :ptri, :pnome, :pcnpj) matching (ID_OPERADORA, ID_TRIMESTRE)");
    q->SetParam(QStringLiteral("pop"), par.Operadora);
    q->SetParam(QStringLiteral("ptri"), par.Competencia);
    q->SetParam(QStringLiteral("pnome"), nome);
    q->SetParam(QStringLiteral("pcnpj"), cnpj);
    q->ExecSQL();
}

} // namespace kvrpt
