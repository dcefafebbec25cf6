#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "Dominio.ParTrabalho.h"
#include "KV.Patterns.h"
#include "KV.TabelaModel.h"

// Deletes one imported return (protocol) of the pair's operator and competence: the rows of the
// five record tables in chunks, then the protocol row, in one transaction, so a return of a
// million included records is deleted with the window notified between chunks. Its window offers
// no cancel; an observer's cancel rolls everything back. Progress: Max = rows to delete, Position
// and VarText the rows deleted.
class TExcluiProtocoloRPX : public TSubject, public TComParTrabalho
{
public:
    explicit TExcluiProtocoloRPX(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    // True when the return is gone and committed. Throws EKVException, after rolling back, on a
    // database error.
    bool Executar(const QString& protocolo);

    // The record tables of a return, whose rows go with their protocol.
    static const QStringList& TabelasDoProtocolo();
};

// One line of a return's error summary.
struct TLinhaResumoErroRPX
{
    int CodigoErro = 0;
    QString MsgErro;
    int QtdErro = 0;
    double Percentual = 0;
};

// The error summary of one return of the pair's operator and competence, in the order the
// database gives the rows, each with its share of the occurrences.
class TResumoErroRPX
{
public:
    static QList<TLinhaResumoErroRPX> Ler(const TParTrabalho& par, const QString& protocolo);
    // qtd as a percentage of total; 0 when the total is 0 (a return whose counts are all empty).
    static double Percentual(int qtd, int total);
};

// One field error of a record the regulator rejected.
struct TErroRejeitadoRPX
{
    int Campo = 0;
    QString Descricao;
    QString Valor;
    int Codigo = 0;
    QString Mensagem;
};

// The reads of the return screens: each of the pair's operator and competence (bound as text)
// and, but for the protocol list, of one protocol. Each gives the rows copied out of its query;
// none writes. Throws EKVDatabaseError.
class TConsultaRetornoRPX
{
public:
    explicit TConsultaRetornoRPX(TParTrabalho par) : FPar(std::move(par)) {}

    // Every column of RPX_PROTOCOLO, by protocol.
    TKVLinhas Protocolos() const;
    // Every column of the protocol's processing totals, by movement kind.
    TKVLinhas Consolidado(const QString& protocolo) const;
    // ID_BENEFICIARIO, CCO and NOME_BENEFICIARIO of the included records, by name and code.
    TKVLinhas Incluidos(const QString& protocolo) const;
    // ID, DESCRICAO_MOVIMENTO, ID_BENEFICIARIO, CCO and NOME of the rejected records, by ID.
    TKVLinhas Rejeitados(const QString& protocolo) const;
    // The field errors of every rejected record of the protocol by the record's ID, read at
    // once, so that a move through the rejected list reads nothing.
    QHash<int, QList<TErroRejeitadoRPX>> ErrosRejeitados(const QString& protocolo) const;

private:
    TParTrabalho FPar;
};
